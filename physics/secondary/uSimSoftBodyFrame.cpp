// The soft body's base-joint frame: where the base joint is now and how far
// it moved since the last step. Only a share of that motion (the world
// coefficients) reaches the simulation; with mLocalOnly it is measured in
// the model's own space, so moving the whole model does not count.
#include <cmath>

#include "app/unit/uCoord.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/uSimSoftBody.h"

namespace {

constexpr KxQuaternion IDENTITY_ROTATION{0.0f, 0.0f, 0.0f, 1.0f};

KxVector3 translationOf(const KxMatrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f}; }

// q scaled to unit length; the identity for a zero or non-finite length.
KxQuaternion normalised(const KxQuaternion& q) {
    const f32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 0.0f) || !std::isfinite(length)) return IDENTITY_ROTATION;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// c (x) p, the Hamilton product: p applied first.
KxQuaternion product(const KxQuaternion& c, const KxQuaternion& p) {
    return {c.w * p.x + c.x * p.w + c.y * p.z - c.z * p.y, c.w * p.y - c.x * p.z + c.y * p.w + c.z * p.x,
            c.w * p.z + c.x * p.y - c.y * p.x + c.z * p.w, c.w * p.w - c.x * p.x - c.y * p.y - c.z * p.z};
}

// The share `weight` of rotation d, taken the shorter way round.
KxQuaternion blendFromIdentity(KxQuaternion d, f32 weight) {
    if (d.w < 0.0f) d = {-d.x, -d.y, -d.z, -d.w};
    return normalised({d.x * weight, d.y * weight, d.z * weight, 1.0f + (d.w - 1.0f) * weight});
}

}  // namespace

void uSimSoftBody::captureBaseMatrix() { mBaseMatrix = currentBaseMatrix(); }

const KxMatrix44& uSimSoftBody::currentBaseMatrix() {
    const KxMatrix44* matrix = getJointMatrix(getJointIndex(BaseJointNo));
    return matrix != nullptr ? *matrix : mBaseMatrix;
}

KxMatrix44 uSimSoftBody::getFrameMatrix(u32 index) const {
    return index < FRAME_MATRICES ? nSoftBody::readColumns(mFrameMatrix[index]) : KxMatrix44::identity();
}

void uSimSoftBody::computeFrame(u32 mode) {
    const KxMatrix44 base = mode == POSE_NO_STEP ? mBaseMatrix : currentBaseMatrix();
    KxMatrix44 motion = KxMatrix44::identity();
    if (mode == POSE_STEP) {
        KxQuaternion rotation;
        KxVector3 translation;
        if (mLocalOnly) {
            KxMatrix44 local;
            getJointModelMatrix(local, getJointIndex(BaseJointNo));
            const KxQuaternion now = uCoord::quaternionOf(local);
            const KxQuaternion before = normalised(mBaseRot);
            rotation = product(now, {-before.x, -before.y, -before.z, before.w});
            const KxVector3 position = translationOf(local);
            translation = {position.x - mBasePos.x, position.y - mBasePos.y, position.z - mBasePos.z, 0.0f};
            mBasePos = position;
            mBaseRot = now;
        } else {
            const KxMatrix44 moved = base * kxInverseOrIdentity(mBaseMatrix);
            rotation = uCoord::quaternionOf(moved);
            translation = translationOf(moved);
        }
        motion = chainQuatMatrix(blendFromIdentity(rotation, mWorldCoeffRot));
        for (u32 c = 0; c < 3; ++c) motion.m[3][c] = (&translation.x)[c] * mWorldCoeffTrans;
    }
    nSoftBody::writeColumns(mFrameMatrix[FRAME_INVERSE_BASE], kxInverseOrIdentity(base));
    nSoftBody::writeColumns(mFrameMatrix[FRAME_MOTION], motion);
    nSoftBody::writeColumns(mFrameMatrix[FRAME_INVERSE_MOTION], kxInverseOrIdentity(motion));
    nSoftBody::writeColumns(mFrameMatrix[FRAME_BASE], base);
    if (mode == POSE_NO_STEP) return;
    mBaseMatrix = base;
    if (mode != POSE_INITIALISE) return;
    KxMatrix44 local;
    getJointModelMatrix(local, getJointIndex(BaseJointNo));
    mBasePos = translationOf(local);
    mBaseRot = uCoord::quaternionOf(local);
}
