#pragma once
// Least form of the GPU particle system: one instance at a time, with the
// per-frame buffer set-up and completion the main system calls.
#include "app/unit/cSystem.h"

class sGpuParticle : public cSystem {
    KX_DECLARE_CLASS(sGpuParticle)

public:
    sGpuParticle() : sGpuParticle(0, 0) {}
    sGpuParticle(u32 bufferBytes, u32 workBytes);
    ~sGpuParticle() override;
    static sGpuParticle* getInstance() { return mpInstance; }

    void update() override;
    virtual void beginFrame();
    virtual void endFrame();

    u32 mBufferBytes = 0;
    u32 mWorkBytes = 0;

private:
    static sGpuParticle* mpInstance;
};
