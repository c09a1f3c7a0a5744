#pragma once
// Least form of a GPU particle stream context: the record a particle node
// owns, linked into the GPU particle system's context list. The GPU particle
// issue gives it its draw slots and constants.
#include "core/object/KxObject.h"

class cGpuParticleContext : public KxObject {
    KX_DECLARE_CLASS(cGpuParticleContext)

public:
    u32 getCapacity() const { return mCapacity; }

private:
    friend class sGpuParticle;
    u32 mCapacity = 0;
    cGpuParticleContext* mpPrev = nullptr;
    cGpuParticleContext* mpNext = nullptr;
};
