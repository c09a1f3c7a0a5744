// The chain of motion kind 4 in the kind data: its record laid out on the
// first kind-data frame step and kept on the later ones. The chain set-up
// draws and solvers are not here yet: the least chain lies straight along
// the first direction of its base angles at its base length, and keeps
// that layout and length until they step it.
#include <algorithm>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cEffectCurve.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// The chain record, 32 bytes into the kind data.
constexpr u32 kKindChainAt = 32;
constexpr u32 kKindChainLength = 0;
constexpr u32 kKindChainCurrentLength = 8;
constexpr u32 kKindChainFlags = 28;
constexpr u32 kKindChainCurveTimes = 32;
constexpr u32 kKindChainRestLength = 76;
constexpr u32 kKindChainDirection = 80;
constexpr u32 kKindChainStoredFirst = 96;
constexpr u32 kKindChainAnchor = 128;
constexpr u32 kKindChainBuffers = 144;
constexpr u32 kKindChainJointSpace = 0x1000;
constexpr u32 kKindChainCurveFlags = 0x3C;
// Motion block: the point count, the chain parameters and the curve offsets.
constexpr u32 kKindChainPointCount = 120;
constexpr u32 kKindChainParams = 128;
constexpr u32 kKindChainRootRamp = 134;
// Chain parameter block fields.
constexpr u32 kKindChainParamFlags = 0;
constexpr u32 kKindChainParamAxes = 4;
constexpr u32 kKindChainParamLength = 8;
constexpr u32 kKindChainParamAngles = 56;
constexpr u32 kKindChainScaleOnly = 1u << 0;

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

void kindChainStoreVector(u8* chain, u32 at, const KxVector3& v) {
    const f32 words[4] = {v.x, v.y, v.z, 0.0f};
    kindChainStore(chain, at, words, sizeof(words));
}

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
    const f32 length = std::max(mMotionParam.f32At(kKindChainParams + kKindChainParamLength), 0.0f);
    // The kind data's overall factor (its eighth float) times the generator scale.
    f32 overall;
    std::memcpy(&overall, mpKindData + 28, 4);
    const f32 segment = n > 1 ? overall * mUniformScale * (length / f32(n - 1)) : 0.0f;
    // The first direction from the base angles of its ranges, in joint space
    // by the joint's rows times its world scale, or scaled only.
    const u32 axes = mMotionParam.u32At(kKindChainParams + kKindChainParamAxes);
    const u32 base = kKindChainParams + kKindChainParamAngles;
    const KxVector3 angles{mMotionParam.f32At(base), mMotionParam.f32At(base + 8), mMotionParam.f32At(base + 16), 0.0f};
    KxVector3 first;
    effectRotateAxis(first, angles, axes >> 4 & 0xFu, axes & 0xFu);
    const KxVector3 scale = jointScaleVector();
    const KxVector3 scaled{first.x * scale.x, first.y * scale.y, first.z * scale.z, 0.0f};
    const bool scaleOnly = (mMotionParam.u32At(kKindChainParams + kKindChainParamFlags) & kKindChainScaleOnly) != 0;
    const KxVector3 u = scaleOnly ? scaled : particleRowsRotate(scaled, jointWorld());
    const f32 current = f32(n > 0 ? n - 1 : 0) * segment;
    kindChainStore(chain, kKindChainLength, &length, 4);
    kindChainStore(chain, kKindChainCurrentLength, &current, 4);
    kindChainStore(chain, kKindChainRestLength, &length, 4);
    kindChainStoreVector(chain, kKindChainDirection, u);
    kindChainStoreVector(chain, kKindChainStoredFirst, first);
    kindChainStoreVector(chain, kKindChainAnchor, mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{});
    // Velocities zero; both point buffers from the anchor along u, one
    // segment apart, so either frame slot reads the same chain.
    std::memset(chain + kKindChainBuffers, 0, size_t(16) * n);
    for (u32 buffer = 1; buffer <= 2; ++buffer) {
        for (u32 i = 0; i < n; ++i) {
            kindChainStoreVector(chain, kKindChainBuffers + 16 * (buffer * n + i), u * (segment * f32(i)));
        }
    }
}

void cParticleGenerator::stepKindChain() {
    u8* chain = kindChain();
    if (chain == nullptr) return;
    // The times of the curves the set-up kept flagged; the least step keeps
    // the layout and the lengths until the solvers step the chain.
    u32 flags;
    std::memcpy(&flags, chain + kKindChainFlags, 4);
    storeKindChainCurveTimes(chain, flags);
}
