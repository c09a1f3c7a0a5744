#pragma once
// The chain parameters of a polyline particle (path type 5): the state at
// the start of the particle's extra area that the path code writes at birth
// and every update and the chain kernels read. The layout after the anchor
// depends on the chain mode: 192 bytes for the simulated chain (mode 0), 96
// for the bent line (1), 176 for the bent line with offsets (2) and the
// anchor alone (16) for the straight line (3). Values with two slots follow
// the particle's position slots.
#include <cstddef>

#include "core/math/KxVector.h"

struct cParticleChainDynamic {
    // mChainFlags bits.
    static constexpr u8 FAR_END_HELD = 1u << 7;
    static constexpr u8 BOTH_ENDS_HELD = 1u << 6;

    KxVector3 mChainForceA[2];
    KxVector3 mChainForceB[2];
    f32 mChainLength[2];
    u8 mPad0[8];
    u8 mChainFlags;
    u8 mPad1;
    u16 mSettleSteps;
    f32 mForceScale;
    f32 mVelocityKeep;
    f32 mCorrection;
    u8 mPad2[60];
    f32 mWindScale;
    f32 mWindFalloff;
    u8 mPad3[12];
};

struct cParticleChainBent {
    // mNoiseFlags bit 0: the offsets are drawn anew at the next step.
    static constexpr u16 NOISE_REGENERATE = 1u << 0;

    KxVector3 mBend[2];
    u8 mPad0[32];
    f32 mBendAmount;
    u8 mBendShape;
    u8 mPad1;
    u16 mNoiseFlags;
    u8 mPad2[8];
    // Mode 2 only from here.
    KxVector3 mNoiseAmp[2];
    u8 mPad3[16];
    f32 mNoiseScale[3];
    u8 mPad4[4];
    u32 mNoiseCounter;
    u8 mPad5[12];
};

struct alignas(16) cParticleChainData {
    KxVector3 mChainAnchor;
    union {
        cParticleChainDynamic mDynamic;
        cParticleChainBent mBent;
    };
};

static_assert(offsetof(cParticleChainData, mDynamic) == 16);
static_assert(offsetof(cParticleChainData, mDynamic.mChainLength) == 80 &&
              offsetof(cParticleChainData, mDynamic.mChainFlags) == 96 &&
              offsetof(cParticleChainData, mDynamic.mSettleSteps) == 98 &&
              offsetof(cParticleChainData, mDynamic.mCorrection) == 108 &&
              offsetof(cParticleChainData, mDynamic.mWindScale) == 172 &&
              offsetof(cParticleChainData, mDynamic.mWindFalloff) == 176);
static_assert(offsetof(cParticleChainData, mBent.mBendAmount) == 80 &&
              offsetof(cParticleChainData, mBent.mNoiseFlags) == 86 &&
              offsetof(cParticleChainData, mBent.mNoiseAmp) == 96 &&
              offsetof(cParticleChainData, mBent.mNoiseScale) == 144 &&
              offsetof(cParticleChainData, mBent.mNoiseCounter) == 160 && sizeof(cParticleChainBent) == 160);
static_assert(sizeof(cParticleChainData) == 192);
