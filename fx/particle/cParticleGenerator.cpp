#include "fx/particle/cParticleGenerator.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(cParticleGenerator, cParticleManager, KxDTI::ABSTRACT);

KxMatrix44 cParticleGenerator::getScaledEmitterMatrix() const {
    KxMatrix44 scaled = mEmitterMatrix;
    const f32 factors[3] = {mEmitterScale.x, mEmitterScale.y, mEmitterScale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) scaled.m[r][c] *= factors[r];
    }
    return scaled;
}
