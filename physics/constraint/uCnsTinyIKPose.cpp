// The tiny IK's pose application: the solved positions written into the
// chain's world matrices, the effector's rotation and ground fit, and the
// blend of the result back toward the animation.
#include <cmath>
#include <cstring>

#include "model/animated/MotionMath.h"
#include "physics/chain/nChainMath.h"
#include "physics/constraint/uCnsIKMath.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

using nCnsIK::Lanes;
using nCnsIK::row;
using nCnsIK::setRow;

void scaleRows(KxMatrix44& m, f32 factor) {
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) m.m[r][c] *= factor;
    }
}

void setTranslation(KxMatrix44& m, const KxVector3& p) { setRow(m, 3, p, 1.0f); }

KxQuaternion rotationOf(const KxMatrix44& m) { return uModel::Joint::quaternionOf(m); }

// Rotation rows of q, leaving the translation row.
void writeRotation(KxMatrix44& m, const KxQuaternion& q) { nCnsIK::writeRotation(m, q); }

// Rotation rows of a (x) quat(rows): the current rotation turned by a.
void turnRows(KxMatrix44& m, const KxQuaternion& a) { writeRotation(m, nMotionMath::multiply(a, rotationOf(m))); }

// The x, y, z lanes summed as KxVector3::dot sums their products.
f32 sum3(const Lanes& p) { return p[0] + p[1] + p[2]; }

KxVector3 vectorOf(const Lanes& v) { return {v[0], v[1], v[2], 0.0f}; }
// The vector's four floats in one load, its fourth as stored.
Lanes lanesOfVector(const KxVector3& v) {
    Lanes out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}
// KxVector3::normalized in lanes.
Lanes normalizedLanes(const Lanes& v) {
    const f32 length = std::sqrt(sum3(v * v));
    return length >= KX_NORMALIZE_EPSILON ? v / nCnsIK::splat(length) : v;
}

// turnRows by the shortest arc from the direction `from` to the direction `to`
// (neither need be unit; their fourth lanes are not read). Each rotation row
// is the image of a basis axis, so the arc turns the rows themselves. In
// Rodrigues' form, with k = from x to, d = from . to and n = |from| |to|, the
// turn of v is
//     (d v + k x v) / n + k (k . v) / (n (n + d)):
// one square root and one division, where normalising both directions, the
// arc's quaternion and the quaternion round trip take four roots and several
// divisions. Short or nearly opposite directions take the arc's own path,
// which keeps its choice of axis. Every lane takes the scalar form's
// operations in its order: the same bits, the directions kept in lanes.
[[gnu::always_inline]] inline void turnRowsByArc(KxMatrix44& m, const Lanes& from, const Lanes& to) {
    const f32 fromSq = sum3(from * from), toSq = sum3(to * to);
    const f32 shortest = KX_NORMALIZE_EPSILON * KX_NORMALIZE_EPSILON;
    const f32 n = std::sqrt(fromSq * toSq);
    const f32 d = sum3(from * to);
    if (!(fromSq >= shortest && toSq >= shortest && d >= -0.999f * n)) {
        turnRows(m, nChain::shortestArc(vectorOf(from).normalized(), vectorOf(to).normalized()));
        return;
    }
    const Lanes kl = nChain::crossLanes(from, to);
    const f32 outer = 1.0f / (n * (n + d));
    const f32 inverse = (n + d) * outer;
    const Lanes kYZX = __builtin_shufflevector(kl, kl, 1, 2, 0, 3);
    const Lanes kZXY = __builtin_shufflevector(kl, kl, 2, 0, 1, 3);
    for (u32 r = 0; r < 3; ++r) {
        const Lanes v = nCnsIK::lanesOf(m, r);
        const Lanes kCrossV = kYZX * __builtin_shufflevector(v, v, 2, 0, 1, 3) -
                              kZXY * __builtin_shufflevector(v, v, 1, 2, 0, 3);
        const f32 kDotV = sum3(kl * v);
        const Lanes turned =
            (v * nCnsIK::splat(d) + kCrossV) * nCnsIK::splat(inverse) + kl * nCnsIK::splat(kDotV * outer);
        // The fourth lane 0 by a mask: one operation, not a lane's shuffles in and out.
        nCnsIK::storeLanes(m, r, Lanes(nCnsIK::LaneWords(turned) & nCnsIK::LaneWords{-1, -1, -1, 0}));
    }
}

// The signed axis of m for a code 1-7 (zero for 0 and 4), fourth lane not meant to be read.
Lanes signedAxis(const KxMatrix44& m, u32 code) {
    if ((code & 3) == 0) return nCnsIK::splat(0.0f);
    const Lanes axis = nCnsIK::lanesOf(m, (code & 3) - 1);
    return (code & 4) != 0 ? -axis : axis;
}

}  // namespace

void uCnsTinyIK::applyPositions(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal) {
    applyPositions(bones, joints, planeNormal, modelScale());
}

void uCnsTinyIK::applyPositions(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal, f32 s) {
    const bool scaled = s != 1.0f;
    uModel::Joint* effector = joints[bones];
    const KxMatrix44 entry = effector->mWorldMatrix;
    for (u32 i = 0; i < bones; ++i) {
        KxMatrix44& m = joints[i]->mWorldMatrix;
        if (getJntRotMode() == 1) {
            const Lanes to = lanesOfVector(mSolvedPos[i + 1]) - lanesOfVector(mSolvedPos[i]);
            const Lanes from = nCnsIK::lanesOf(joints[i + 1]->mWorldMatrix, 3) - nCnsIK::lanesOf(m, 3);
            if (scaled) scaleRows(m, 1.0f / s);
            turnRowsByArc(m, from, to);
            setTranslation(m, mSolvedPos[i]);
        } else {
            makeAxisMatrix(&m, getIKDir(), getBendAxisCode(), mSolvedPos[i + 1] - mSolvedPos[i], planeNormal,
                           nCnsIK::position(mSolvedPos[i]));
        }
    }
    KxMatrix44& e = effector->mWorldMatrix;
    if (getEffRotMode() == 1) {
        // Every row is written: no identity to start from.
        KxMatrix44 local;
        writeRotation(local, effector->mQuat);
        setTranslation(local, effector->mTrans);
        e = nCnsIK::product(local, joints[bones - 1]->mWorldMatrix);
        if (scaled) scaleRows(e, s);
    }
    if ((getAttr() & ATTR_FIT_GROUND) != 0 && mFitState != 0 && getFitMode() != 3) {
        fitEffector(bones, joints, planeNormal, entry, s);
        if (scaled) scaleRows(e, s);
    }
    // A fit mode that writes nothing still leaves the effector on its solved position.
    setTranslation(e, mSolvedPos[bones]);
    if (scaled) {
        for (u32 i = 0; i < bones; ++i) scaleRows(joints[i]->mWorldMatrix, s);
    }
}

void uCnsTinyIK::fitEffector(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal,
                             const KxMatrix44& entry, f32 s) {
    const bool scaled = s != 1.0f;
    if (getFitBlendMode() != 1) {
        mFitBlendRate = mFitState == 2 || mGroundBlendDist == 0.0f ? 1.0f
                                                                   : 1.0f - mGroundHeight / (mGroundBlendDist * s);
    }
    const f32 r = getBlendMode() == 1 ? mFitBlendRate * mBlendWeight : mFitBlendRate;
    const Lanes groundLanes = normalizedLanes(lanesOfVector(mGroundHitNormal));
    const KxVector3 ground = vectorOf(groundLanes);
    KxMatrix44& e = joints[bones]->mWorldMatrix;
    // Every mode reads the effector's rotation without the model scale; the
    // caller puts the scale back.
    if (scaled) scaleRows(e, 1.0f / s);
    const KxVector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    switch (getFitMode()) {
    case 0: {
        KxMatrix44 m = KxMatrix44::identity();
        makeAxisMatrix(&m, getFitDir(), getFitAxisCode(), ground, planeNormal, origin);
        if (r == 1.0f) {
            // The axis matrix is a rotation already: its rows are the fitted rotation.
            for (u32 i = 0; i < 3; ++i) setRow(e, i, row(m, i));
        } else {
            writeRotation(e, nMotionMath::blendShorter(rotationOf(e), rotationOf(m), r));
        }
        break;
    }
    case 1: {
        const Lanes axis = signedAxis(e, getFitDir());
        if (r == 1.0f) {
            turnRowsByArc(e, axis, groundLanes);
        } else {
            turnRows(e, nMotionMath::partOfIdentity(nChain::shortestArc(vectorOf(axis).normalized(), ground), r));
        }
        break;
    }
    default: {
        KxMatrix44 start = entry;
        if (scaled) scaleRows(start, 1.0f / s);
        const KxQuaternion tilt = nChain::shortestArc({0.0f, 1.0f, 0.0f, 0.0f}, ground);
        const KxQuaternion t = nMotionMath::multiply(tilt, rotationOf(start));
        writeRotation(e, nMotionMath::blendShorter(rotationOf(e), t, r));
        break;
    }
    }
}

void uCnsTinyIK::blendRotations(u32 bones, uModel::Joint** joints) {
    uModel* model = getModel();
    if (model == nullptr) return;
    const f32 w = mBlendWeight;
    const bool scaled = modelScale() != 1.0f;
    const auto invert = [scaled](const KxMatrix44& m) {
        return scaled ? nChain::inverse(m) : nCnsIK::rigidInverse(m);
    };
    const KxMatrix44 parent = nCnsIK::parentWorldOf(joints[0], model);
    KxMatrix44 local[JOINT_COUNT];
    for (u32 i = bones; i >= 1; --i) local[i] = joints[i]->mWorldMatrix * invert(joints[i - 1]->mWorldMatrix);
    local[0] = joints[0]->mWorldMatrix * invert(parent);
    for (u32 i = 0; i <= bones; ++i) {
        writeRotation(local[i], nMotionMath::blendShorter(joints[i]->mQuat, rotationOf(local[i]), w));
    }
    joints[0]->mWorldMatrix = local[0] * parent;
    for (u32 i = 1; i <= bones; ++i) joints[i]->mWorldMatrix = local[i] * joints[i - 1]->mWorldMatrix;
}
