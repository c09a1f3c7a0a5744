#pragma once
// Least form of the particle generator base (abstract): its active bit,
// the emitter matrix with three scale factors, the half extents of its
// emitter box and its live particles, each with two position slots.
#include <vector>

#include "core/math/KxMatrix44.h"
#include "fx/particle/cParticleManager.h"

class cParticleGenerator : public cParticleManager {
    KX_DECLARE_CLASS(cParticleGenerator)

public:
    // A particle flag: set when slot 1 holds the current position.
    static constexpr u32 PARTICLE_SLOT_1 = 0x01;

    struct Particle {
        KxVector3 mPos[2];
        u32 mFlags = 0;

        KxVector3& current() { return mPos[(mFlags & PARTICLE_SLOT_1) != 0 ? 1 : 0]; }
        KxVector3& other() { return mPos[(mFlags & PARTICLE_SLOT_1) != 0 ? 0 : 1]; }
    };

    bool isEnabled() const { return (mState & STATE_ACTIVE) != 0; }

    // The least generator draws and moves nothing.
    void updateTransform() override {}
    void translate(const KxVector3&) override {}
    bool emitStep() override { return false; }
    void refreshParticles() override {}
    void postUpdate() override {}
    void draw(cDraw&) override {}
    // The emitter matrix with its rows scaled by the three scale factors.
    KxMatrix44 getScaledEmitterMatrix() const;

    KxMatrix44 mEmitterMatrix = KxMatrix44::identity();
    KxVector3 mEmitterScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mHalfExtent{};
    std::vector<Particle> mParticles;
};
