#pragma once
// Least form of the GUI system: the per-frame buffer calls the main system
// makes, which map and unmap nothing yet.
#include "app/unit/cSystem.h"

class sGUI : public cSystem {
    KX_DECLARE_CLASS(sGUI)

public:
    struct Param {
        u32 mVertexCount = 32768;
        u32 mVertexBytes = 0x200000;
        u32 mIndexBytes = 0x80000;
        u32 mBufferSets = 1;
    };

    sGUI() = default;
    explicit sGUI(const Param& param) : mParam(param) {}

    void update() override;
    // The frame's vertex and index buffers: advanced and mapped, then unmapped.
    virtual void beginFrame();
    virtual void endFrame();
    // Releases the head of the pending-release list once it has finished.
    void releaseFinished();

    const Param& getParam() const { return mParam; }

private:
    Param mParam;
};
