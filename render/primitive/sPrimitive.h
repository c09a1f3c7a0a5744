#pragma once
// Least form of the primitive renderer: one instance, with its buffer sizes
// and the frame's start that sizes the per-thread buffers.
#include "app/unit/cSystem.h"

class sPrimitive : public cSystem {
    KX_DECLARE_CLASS(sPrimitive)

public:
    sPrimitive() : sPrimitive(0, 0) {}
    sPrimitive(u32 bufferBytes, u32 vertexBytes);
    ~sPrimitive() override;
    static sPrimitive* getInstance() { return mpInstance; }

    void update() override;
    virtual void beginFrame();
    virtual void endFrame();

    u32 mBufferBytes = 0;
    u32 mVertexBytes = 0;

private:
    static sPrimitive* mpInstance;
};
