#pragma once
// Least form of the GPU particle system: one instance at a time, with the
// per-frame buffer set-up and completion the main system calls, and the list
// of the stream contexts it has handed out.
#include "app/unit/cSystem.h"

class cGpuParticleContext;
class cGpuParticleSimContext;
class cGpuStripContext;
class cGpuLineContext;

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

    // A stream context of `capacity` records, linked into the list under
    // the lock; null when it cannot be allocated.
    cGpuParticleContext* createContext(u32 capacity);
    // The same for a device-simulated context; the capacity is clamped to
    // 65535.
    cGpuParticleSimContext* createSimContext(u32 capacity);
    // A ribbon context for `points` ribbon points per draw context, linked
    // at the head of the list (under the lock: the system runs threaded);
    // null when it cannot be allocated.
    cGpuStripContext* createStripContext(u32 points);
    // A line-segment context of `capacity` 64-byte records per draw
    // context, linked under the lock; null when it cannot be allocated.
    cGpuLineContext* createLineContext(u32 capacity);
    // Unlinks and deletes a context of this system under the lock; nothing
    // for null, for a context not in the list, or when the count is 0.
    void destroyContext(cGpuParticleContext* context);
    u32 getContextNum() const { return mContextNum; }

    u32 mBufferBytes = 0;
    u32 mWorkBytes = 0;

private:
    template <class Context>
    Context* linkContext(u32 capacity);
    bool holds(const cGpuParticleContext* context) const;

    static sGpuParticle* mpInstance;
    cGpuParticleContext* mpContexts = nullptr;
    u32 mContextNum = 0;
};
