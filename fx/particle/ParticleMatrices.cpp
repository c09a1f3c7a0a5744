// The particle matrices and directions of the generator base.
#include <cmath>
#include <cstring>
#include <numbers>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectLanes.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/effectRandomTables.h"

namespace {

constexpr u32 kMatrixHasDirection = 0x80;
constexpr u32 kMatrixWorldDirection = 0x100;
constexpr u32 kMatrixLocalDirection = 0x200;
constexpr u8 kMatrixFollowJoint = 1u << 1;
constexpr u8 kMatrixStretch = 1u << 2;
constexpr u32 kMatrixMirroredJoint = 1u << 14;
constexpr u32 kMatrixNoFacing = 6;
// The common block's direction blend base and range.

// m := rows 0-2 of a × b as 3 × 3 matrices; column 3 and row 3 zero. The
// rows are summed four lanes at once and stored whole: the quad corners
// read the rows in pairs, and a read across single-element stores waits
// for them.
void storeProduct3(KxMatrix44& m, const EffectLanes (&a)[3], const KxMatrix44& b) {
    const EffectLanes b0 = effectLanesOfRow(b, 0), b1 = effectLanesOfRow(b, 1), b2 = effectLanesOfRow(b, 2);
    EffectLanes rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = effectLanesClearW(b0 * effectLanesSplat(a[i][0]) + b1 * effectLanesSplat(a[i][1]) +
                                    b2 * effectLanesSplat(a[i][2]));
    }
    for (int i = 0; i < 3; ++i) effectLanesStoreRow(m, i, rows[i]);
    effectLanesStoreRow(m, 3, EffectLanes{});
}

// m := rows 0-2 of m × b, its rows read whole.
void matrixProduct3(KxMatrix44& m, const KxMatrix44& b) {
    const EffectLanes a[3] = {effectLanesOfRow(m, 0), effectLanesOfRow(m, 1), effectLanesOfRow(m, 2)};
    storeProduct3(m, a, b);
}

// The row scaled four lanes at once and stored whole, for the next whole read.
void matrixScaleRow(KxMatrix44& m, int row, f32 s) {
    effectLanesStoreRow(m, row, effectLanesOfRow(m, row) * effectLanesSplat(s));
}

void matrixScaleColumn(KxMatrix44& m, int column, f32 s) {
    for (int r = 0; r < 4; ++r) m.m[r][column] *= s;
}

KxVector3 matrixComponentProduct(const KxVector3& a, const KxVector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, 0.0f};
}

KxVector3 matrixAxis(u32 type) {
    KxVector3 a;
    return effectAxisVector(a, type);
}

}  // namespace

KxMatrix44& cParticleGenerator::buildParticleMatrix(KxMatrix44& out, u32 flags, const KxVector3& angles,
                                                    const KxVector3& direction, f32 scale) const {
    // Every orientation ends in matrixProduct3, which reads rows 0-2 alone:
    // they are scaled in registers, and in the generator's basis (most
    // particles) multiplied there too.
    EffectLanes rows[3];
    effectEulerRows(rows, angles, mFlags2 >> 16 & 0xFu, out);
    for (EffectLanes& row : rows) row = row * effectLanesSplat(scale);
    if (orientsByGeneratorBasis(flags)) {
        storeProduct3(out, rows, mMatrix);
        return out;
    }
    for (int r = 0; r < 3; ++r) effectLanesStoreRow(out, r, rows[r]);
    orientParticleMatrixTurned(out, flags, direction, false);
    return out;
}

void cParticleGenerator::scaledRotation(KxMatrix44& out, const KxVector3& angles, const KxVector3& scale) const {
    effectEulerToMatrix(out, angles, mFlags2 >> 16 & 0xFu);
    const f32 s[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i) {
        // R × S scales the columns, S × R the rows.
        if ((mFlags3 & FLAGS3_ROTATE_FIRST) != 0) matrixScaleColumn(out, i, s[i]);
        else matrixScaleRow(out, i, s[i]);
    }
}

KxMatrix44& cParticleGenerator::buildParticleMatrixScaled(KxMatrix44& out, u32 flags, const KxVector3& angles,
                                                          const KxVector3& direction, const KxVector3& scale) const {
    scaledRotation(out, angles, scale);
    orientParticleMatrix(out, flags, direction, false);
    return out;
}

KxMatrix44& cParticleGenerator::buildModelParticleMatrix(KxMatrix44& out, u32 flags, const KxVector3& angles,
                                                         const KxVector3& direction, const KxVector3& scale) const {
    scaledRotation(out, angles, scale);
    orientParticleMatrix(out, flags, direction, (mTypeExtra & kMatrixStretch) != 0);
    return out;
}

bool cParticleGenerator::orientsByGeneratorBasis(u32 flags) const {
    const u32 facing = mFlags2 >> 24 & 0xFu;
    return (mTypeExtra & kMatrixFollowJoint) == 0 &&
           ((mFlags3 & FLAGS3_WORLD_BASIS) != 0 || facing == kMatrixNoFacing || (flags & kMatrixHasDirection) == 0);
}

void cParticleGenerator::orientParticleMatrix(KxMatrix44& m, u32 flags, const KxVector3& direction,
                                              bool stretch) const {
    if (orientsByGeneratorBasis(flags)) {
        matrixProduct3(m, mMatrix);
        return;
    }
    orientParticleMatrixTurned(m, flags, direction, stretch);
}

void cParticleGenerator::orientParticleMatrixTurned(KxMatrix44& m, u32 flags, const KxVector3& direction,
                                                    bool stretch) const {
    const u32 facing = mFlags2 >> 24 & 0xFu;
    const KxMatrix44& joint = jointWorld();
    if ((mTypeExtra & kMatrixFollowJoint) != 0) {
        const KxVector3 position{joint.m[3][0], joint.m[3][1], joint.m[3][2], 0.0f};
        const KxVector3 moved = (mpJoint != nullptr ? mpJoint->mPrevPos : position) - position;
        if (stretch) {
            const int axis = facing <= 1 ? 0 : (facing <= 3 ? 1 : 2);
            matrixScaleRow(m, axis, moved.length() * mStretchRate);
        }
        matrixProduct3(m, effectQuaternionRows(effectShortestArc(matrixAxis(facing), moved.normalized())));
        return;
    }
    const KxVector3 d = (flags & kMatrixWorldDirection) != 0 ? direction : particleRowsRotate(direction, joint);
    KxMatrix44 turn = effectQuaternionRows(effectShortestArc(matrixAxis(facing), d));
    matrixScaleRow(turn, 0, mAxisScale.x);
    matrixScaleRow(turn, 1, mAxisScale.y);
    matrixScaleRow(turn, 2, mAxisScale.z);
    matrixProduct3(m, turn);
}

KxVector3& cParticleGenerator::calcTurnedDirection(KxVector3& out, const KxVector3& angles, const KxVector3& target,
                                                   u32 flags) {
    const u32 axisType = mFlags3 >> 4 & 0xFu;
    const bool mirrored = (mNodeInitWord & kMatrixMirroredJoint) != 0;
    const bool blend = (flags & kMatrixHasDirection) != 0;
    const bool local = (flags & kMatrixLocalDirection) != 0;
    KxVector3 a = angles;
    if (mirrored) {
        if (axisType <= 1) a = {-a.x, std::numbers::pi_v<f32> - a.y, a.z, 0.0f};
        else if (axisType <= 3) a = {a.x, -a.y, -a.z, 0.0f};
        else if (axisType <= 6) a = {a.x, -a.y, a.z, 0.0f};
    }
    const bool turned = a.x != 0.0f || a.y != 0.0f || a.z != 0.0f;
    if (!turned && !blend && mBirthTableHeld) {
        out = local ? mBirthTable.mAxisScaled : mBirthTable.mAxisTurned;
        return out;
    }
    KxVector3 d0;
    // No angle turns nothing: the axis itself, as the turn would give it.
    if (turned) effectRotateAxis(d0, a, mFlags3 & 0xFu, axisType);
    else if (mBirthTableHeld) d0 = mBirthTable.mAxis;
    else effectAxisVector(d0, axisType);
    const f32 g = blend ? birthTable().mBlend[0] + effectRandomFloat(mRandomCounter) * birthTable().mBlend[1] : 0.0f;
    const KxVector3 s = mBirthTableHeld ? mBirthTable.mJointScale : jointScaleVector();
    const KxMatrix44& joint = mBirthTableHeld ? *mBirthTable.mpJointWorld : jointWorld();
    const bool world = (flags & kMatrixWorldDirection) != 0;
    KxVector3 r;
    if (!blend) {
        r = matrixComponentProduct(d0, s);
        if (!local) r = particleRowsRotate(r, joint);
    } else if (world) {
        const KxVector3 own = matrixComponentProduct(d0, s);
        const KxVector3 towards = matrixComponentProduct(target, s);
        r = local ? own * (1.0f - g) + towards * g : towards * g + particleRowsRotate(own, joint) * (1.0f - g);
    } else {
        r = matrixComponentProduct((d0 * (1.0f - g) + target * g).normalized(), s);
        if (!local) r = particleRowsRotate(r, joint);
    }
    out = {r.x, r.y, r.z, 0.0f};
    return out;
}

KxVector3& cParticleGenerator::getFacingDirection(KxVector3& out, const KxVector3& v) const {
    switch (mDirectionMode) {
        case 1: out = v.normalized(); break;
        case 2: out = -v.normalized(); break;
        case 3: out = mpEffect != nullptr ? mpEffect->mDir : KxVector3{}; break;
        default: out = {0.0f, 0.0f, 1.0f, 0.0f}; break;
    }
    out.w = 0.0f;
    return out;
}

KxVector3& cParticleGenerator::calcInitialRotation(KxVector3& out, const cParticleNodeBase& node) const {
    const u32 facing = mFlags2 >> 24 & 0xFu;
    const KxMatrix44& joint = jointWorld();
    KxQuaternion q;
    if (facing != kMatrixNoFacing && (node.mFlags & kMatrixHasDirection) != 0 && mpBuffer != nullptr) {
        KxVector3 d = getMotionRecord(node.mIndex)->mDirection.normalized();
        if ((node.mFlags & kMatrixWorldDirection) == 0) d = particleRowsRotate(d, joint);
        q = effectRowsToQuaternion(effectQuaternionRows(effectShortestArc(matrixAxis(facing), d)));
    } else {
        q = effectRowsToQuaternion(joint);
    }
    return effectQuaternionToEuler(out, q, mFlags2 >> 16 & 0xFu);
}
