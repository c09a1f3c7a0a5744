#pragma once
// Least form of a GPU particle stream context: the record a particle node
// owns, linked into the GPU particle system's context list and allocated
// from the system's class allocator. Its draw slots and constants come with
// the GPU particle drawing.
#include "platform/types.h"

class cGpuParticleContext {
public:
    u32 getCapacity() const { return mCapacity; }

private:
    friend class sGpuParticle;
    u32 mCapacity = 0;
    cGpuParticleContext* mpPrev = nullptr;
    cGpuParticleContext* mpNext = nullptr;
};
