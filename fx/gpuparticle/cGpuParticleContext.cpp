#include "fx/gpuparticle/cGpuParticleContext.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cGpuParticleContext, KxObject, 0);
