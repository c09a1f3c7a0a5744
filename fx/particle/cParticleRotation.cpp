// The per-node values the drawing kinds animate after the move: rotation,
// growth and texture scroll. Each follows a curve of the type block or a
// rate that decays every update, as the node's mode bits set at birth say;
// every update writes only the current slot (the scroll's wrap moves both,
// so interpolation between them stays continuous).
#include <algorithm>

#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

// Frame flags of the move step.
constexpr u32 kRotationHeld = 0x8;
constexpr u32 kRotationBounced = 0x2000;
// Type block: the growth curve and the growth rate's decay.
constexpr u32 kGrowthCurveAt = 58;
constexpr u32 kGrowthDecayAt = 28;
// Scroll block: curve offsets and add words per axis; the node's area.
constexpr u32 kScrollCurveAt = 48;
constexpr u32 kScrollAddAt = 56;
constexpr u32 kScrollBlockBytes = 64;
constexpr u32 kScrollAreaBytes = 32;
constexpr u32 kScrollSpeedAt = 4;
constexpr u32 kScrollDecayAt = 7;
constexpr f32 kScrollWrap = 2.0f;

u32 rotationSlot(const cParticleNodeBase* node, u32 bit) { return (node->mFlags & bit) != 0 ? 1 : 0; }

// Both slots move together once both lie beyond the same bound.
void scrollWrap(f32& a, f32& b) {
    if (a > kScrollWrap && b > kScrollWrap) {
        a -= kScrollWrap;
        b -= kScrollWrap;
    } else if (a < -kScrollWrap && b < -kScrollWrap) {
        a += kScrollWrap;
        b += kScrollWrap;
    }
}

}  // namespace

void cParticleGenerator::updateParticleRotation(cParticleRotationNode* node, u32 curveOffset, f32 damping) {
    const u32 current = rotationSlot(node, cParticleNodeBase::FLAG_CURRENT_SLOT);
    const u32 previous = rotationSlot(node, cParticleNodeBase::FLAG_PREVIOUS_SLOT);
    updateRotationVector(node, node->mRotation[current], node->mRotation[previous], node->mAngularSpeed, curveOffset,
                         damping);
}

void cParticleGenerator::updateRotationVector(cParticleNodeBase* node, KxVector3& current, const KxVector3& previous,
                                              f32* speed, u32 curveOffset, f32 damping) {
    if ((node->mFlags & kRotationHeld) != 0) {
        node->mMode &= ~(NODE_SPIN | NODE_ROTATION_CURVE);
        current = previous;
        return;
    }
    if ((node->mMode & NODE_ROTATION_CURVE) != 0) {
        const cEffectCurve* curve =
            curveOffset != 0 ? mDrawParam.curveAt(curveOffset, cEffectCurve::VECTOR_KEY) : nullptr;
        if (curve == nullptr) {
            current = previous;
            return;
        }
        KxVector4 out{};
        particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge), speed);
        const f32 mirror = (mNodeInitWord & NODE_MIRRORED) != 0 ? -1.0f : 1.0f;
        current = {out.x, out.y * mirror, out.z * mirror, 0.0f};
        return;
    }
    if ((node->mMode & NODE_SPIN) != 0) {
        current = {previous.x + speed[0], previous.y + speed[1], previous.z + speed[2], 0.0f};
        if ((node->mFlags & kRotationBounced) != 0) damping *= getMotionRecord(node->mIndex)->mRestitution;
        for (u32 i = 0; i < 3; ++i) speed[i] *= damping;
    }
}

bool cParticleGenerator::updateParticleGrowth(cParticleNodeBase* node, f32 floor) {
    const u32 current = rotationSlot(node, cParticleNodeBase::FLAG_CURRENT_SLOT);
    const u32 previous = rotationSlot(node, cParticleNodeBase::FLAG_PREVIOUS_SLOT);
    if ((node->mMode & NODE_GROWTH_CURVE) != 0) {
        const cEffectCurve* curve = mDrawParam.curve(kGrowthCurveAt, cEffectCurve::FLOAT_KEY);
        const f32 value = curve != nullptr ? particleEvalCurve(curve, curveTime(curve, node->mAge), node->mGrowthRate)
                                           : node->mGrowth[previous];
        node->mGrowth[current] = std::max(value, floor);
        return true;
    }
    if ((node->mMode & NODE_GROWTH_RATE) != 0) {
        const f32 grown = node->mGrowth[previous] + node->mGrowthRate;
        node->mGrowth[current] = std::max(grown, floor);
        node->mGrowthRate *= mDrawParam.f32At(kGrowthDecayAt);
        return grown >= floor;
    }
    return true;
}

void cParticleGenerator::updateParticleUvScroll(cParticleNodeBase* node, u32 blockOffset, u32 areaOffset) {
    if (u64(areaOffset) + kScrollAreaBytes > mNodeStride || !mDrawParam.holds(u64(blockOffset), kScrollBlockBytes)) {
        return;
    }
    auto* area = reinterpret_cast<f32*>(reinterpret_cast<u8*>(node) + areaOffset);
    const u32 current = rotationSlot(node, cParticleNodeBase::FLAG_CURRENT_SLOT);
    const u32 previous = rotationSlot(node, cParticleNodeBase::FLAG_PREVIOUS_SLOT);
    const u32 curveBits[2] = {NODE_SCROLL_U_CURVE, NODE_SCROLL_V_CURVE};
    const u32 speedBits[2] = {NODE_SCROLL_U, NODE_SCROLL_V};
    for (u32 axis = 0; axis < 2; ++axis) {
        f32& now = area[2 * current + axis];
        f32& before = area[2 * previous + axis];
        f32& speed = area[kScrollSpeedAt + axis];
        if ((node->mMode & curveBits[axis]) != 0) {
            const cEffectCurve* curve =
                mDrawParam.curve32(blockOffset + kScrollCurveAt + 4 * axis, cEffectCurve::FLOAT_KEY);
            if (curve == nullptr) continue;
            now = particleEvalCurve(curve, curveTime(curve, node->mAge), speed);
            if (mDrawParam.u32At(blockOffset + kScrollAddAt + 4 * axis) == 0) continue;
            now += before;
        } else if ((node->mMode & speedBits[axis]) != 0) {
            now = before + speed;
            speed *= area[kScrollDecayAt];
        } else {
            continue;
        }
        scrollWrap(area[axis], area[2 + axis]);
    }
}
