// The chain of motion kind 4 in the kind data: a joint-space chain set up
// by the chain set-up on the first kind-data frame step and stepped by the
// chain step on the later ones, hanging from the generator frame's
// position along Z.
#include <cstring>

#include "fx/particle/cEffectCurve.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// The chain record, 32 bytes into the kind data.
constexpr u32 kKindChainAt = 32;
constexpr u32 kKindChainFlags = 28;
constexpr u32 kKindChainCurveTimes = 32;
constexpr u32 kKindChainBuffers = 144;
constexpr u32 kKindChainJointSpace = 0x1000;
constexpr u32 kKindChainCurveFlags = 0x3C;
// Motion block: the point count, the chain parameters and the root ramp.
constexpr u32 kKindChainPointCount = 120;
constexpr u32 kKindChainParams = 128;
constexpr u32 kKindChainRootRamp = 134;
// The chain hangs from the generator frame's position along Z.
constexpr KxVector3 kKindChainDirection{0.0f, 0.0f, 1.0f, 0.0f};

struct KindChainCurve {
    u32 at;
    bool wide;
    u32 keySize;
    u32 flag;
    u32 slot;
};
// Length, bend, first and second direction curves: offset field, flag bit
// and the slot of the stored time.
constexpr KindChainCurve kKindChainCurves[4] = {{260, false, cEffectCurve::FLOAT_KEY, 0x4, 0},
                                                {262, false, cEffectCurve::FLOAT_KEY, 0x20, 3},
                                                {264, true, cEffectCurve::VECTOR_KEY, 0x8, 1},
                                                {268, true, cEffectCurve::VECTOR_KEY, 0x10, 2}};

void kindChainStore(u8* chain, u32 at, const void* value, u32 bytes) { std::memcpy(chain + at, value, bytes); }

}  // namespace

u8* cParticleGenerator::kindChain() const {
    // The record and its three buffers of n points must lie in the kind data.
    const u32 n = mMotionParam.u8At(kKindChainPointCount);
    if (mpKindData == nullptr || n == 0) return nullptr;
    const u64 end = u64(mpKindData - mpOwnBuffer) + kKindChainAt + kKindChainBuffers + u64(48) * n;
    return end <= mOwnBufferSize ? mpKindData + kKindChainAt : nullptr;
}

u32 cParticleGenerator::storeKindChainCurveTimes(u8* chain, u32 mask) const {
    u32 flags = 0;
    for (const KindChainCurve& c : kKindChainCurves) {
        if ((mask & c.flag) == 0) continue;
        const cEffectCurve* curve = c.wide ? mMotionParam.curve32(c.at, c.keySize) : mMotionParam.curve(c.at, c.keySize);
        if (curve == nullptr) continue;
        flags |= c.flag;
        const u16 time = u16(ownCurveTime(curve));
        kindChainStore(chain, kKindChainCurveTimes + 2 * c.slot, &time, 2);
    }
    return flags;
}

void cParticleGenerator::setupKindChain() {
    u8* chain = kindChain();
    if (chain == nullptr) return;
    const u32 n = mMotionParam.u8At(kKindChainPointCount);
    const u32 flags = u32(mMotionParam.u8At(kKindChainRootRamp)) << 24 | n << 16 | kKindChainJointSpace |
                      storeKindChainCurveTimes(chain, kKindChainCurveFlags);
    kindChainStore(chain, kKindChainFlags, &flags, 4);
    setupStrand(reinterpret_cast<cParticleStrandState*>(chain), mMotionParam.view(kKindChainParams),
                       kindChainAnchor(), kKindChainDirection, 0, cParticleStrandState::recordBytes(n, 2));
}

void cParticleGenerator::stepKindChain() {
    u8* chain = kindChain();
    if (chain == nullptr) return;
    u32 flags;
    std::memcpy(&flags, chain + kKindChainFlags, 4);
    storeKindChainCurveTimes(chain, flags);
    stepStrand(reinterpret_cast<cParticleStrandState*>(chain), mMotionParam.view(kKindChainParams),
                        kindChainAnchor(), kKindChainDirection, 0,
                        cParticleStrandState::recordBytes(mMotionParam.u8At(kKindChainPointCount), 2));
}

KxVector3 cParticleGenerator::kindChainAnchor() const {
    return {mMatrix.m[3][0], mMatrix.m[3][1], mMatrix.m[3][2], 0.0f};
}
