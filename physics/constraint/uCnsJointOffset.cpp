#include "physics/constraint/uCnsJointOffset.h"

#include <cmath>

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(rCnsJointOffset, rConstraint, 0);
KX_DEFINE_CLASS(uCnsJointOffset, uConstraint, 0);

namespace {

constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;

// The unit quaternion of a rotation matrix of row vectors, and back.
KxQuaternion quaternionOfRotation(const KxMatrix44& m) {
    const f32 trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    KxQuaternion q{};
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m.m[1][2] - m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s, (m.m[0][1] - m.m[1][0]) / s, 0.25f * s};
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        const f32 s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
        q = {0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] - m.m[2][1]) / s};
    } else if (m.m[1][1] > m.m[2][2]) {
        const f32 s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
        q = {(m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s, (m.m[2][0] - m.m[0][2]) / s};
    } else {
        const f32 s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
        q = {(m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s, (m.m[0][1] - m.m[1][0]) / s};
    }
    return q;
}

KxMatrix44 rotationOfQuaternion(const KxQuaternion& q) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m.m[0][1] = 2.0f * (q.x * q.y + q.w * q.z);
    m.m[0][2] = 2.0f * (q.x * q.z - q.w * q.y);
    m.m[1][0] = 2.0f * (q.x * q.y - q.w * q.z);
    m.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m.m[1][2] = 2.0f * (q.y * q.z + q.w * q.x);
    m.m[2][0] = 2.0f * (q.x * q.z + q.w * q.y);
    m.m[2][1] = 2.0f * (q.y * q.z - q.w * q.x);
    m.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return m;
}

// From none to q at weight w, normalised, along the shorter arc.
KxQuaternion partialRotation(KxQuaternion q, f32 w) {
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    KxQuaternion r{w * q.x, w * q.y, w * q.z, (1.0f - w) + w * q.w};
    const f32 length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (!(length >= uConstraint::DEGENERATE)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return {r.x / length, r.y / length, r.z / length, r.w / length};
}

}  // namespace

void rCnsJointOffset::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOrder", KX_PROP_TYPE_U32, &mOrder));
    list.add(KxProperty::field(this, "mRot", KX_PROP_TYPE_VECTOR3, &mRot));
    list.add(KxProperty::field(this, "mScl", KX_PROP_TYPE_VECTOR3, &mScl));
    list.add(KxProperty::field(this, "mTrans", KX_PROP_TYPE_VECTOR3, &mTrans));
    list.add(KxProperty::field(this, "mJoint", KX_PROP_TYPE_U32, &mJoint));
}

void uCnsJointOffset::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpCnsJointOffsetRes");
    addJointProperty(list, false);
    list.add(KxProperty::field(this, "mScl", KX_PROP_TYPE_VECTOR3, &mScl));
    list.add(KxProperty::field(this, "mOrder", KX_PROP_TYPE_U32, &mOrder));
    list.add(KxProperty::field(this, "mRot", KX_PROP_TYPE_VECTOR3, &mRot));
    list.add(KxProperty::field(this, "mTrans", KX_PROP_TYPE_VECTOR3, &mTrans));
}

void uCnsJointOffset::applyResource(cResource* resource) {
    const auto* offset = static_cast<rCnsJointOffset*>(resource);
    mOrder = offset->mOrder;
    mScl = offset->mScl;
    mRot = offset->mRot;
    mTrans = offset->mTrans;
    setJointNo(offset->mJoint);
}

KxMatrix44 uCnsJointOffset::offsetLocal(const KxMatrix44& local, f32 w) const {
    // An order the codes do not name turns nothing.
    const KxMatrix44 rotation = mOrder <= uCoord::ORDER_ZYX
                                    ? rotationOfOrder(mRot * DEGREES_TO_RADIANS, mOrder)
                                    : KxMatrix44::identity();
    KxMatrix44 directions = KxMatrix44::identity();
    f32 lengths[3];
    for (int r = 0; r < 3; ++r) {
        lengths[r] = std::sqrt(kxRowLengthSq(local, r));
        const f32 inverse = lengths[r] < DEGENERATE ? 0.0f : 1.0f / lengths[r];
        for (int c = 0; c < 4; ++c) directions.m[r][c] = local.m[r][c] * inverse;
    }
    const KxMatrix44 turned = rotationOfQuaternion(partialRotation(quaternionOfRotation(rotation), w));
    const f32 scales[3] = {mScl.x, mScl.y, mScl.z};
    KxMatrix44 out = local;
    for (int r = 0; r < 3; ++r) {
        const f32 factor = lengths[r] < DEGENERATE ? 0.0f : lengths[r] * (1.0f + (scales[r] - 1.0f) * w);
        for (int c = 0; c < 4; ++c) {
            const f32 v = turned.m[r][0] * directions.m[0][c] + turned.m[r][1] * directions.m[1][c] +
                          turned.m[r][2] * directions.m[2][c];
            out.m[r][c] = v * factor;
        }
    }
    out.m[3][0] += w * mTrans.x;
    out.m[3][1] += w * mTrans.y;
    out.m[3][2] += w * mTrans.z;
    return out;
}

void uCnsJointOffset::updateJoint(uModel::Joint* joint, uModel* model) {
    if (!mEnable || joint == nullptr || model == nullptr) return;
    const KxMatrix44& parent = parentMatrixOf(*joint, model);
    const KxMatrix44 local = joint->mWorldMatrix * kxInverseOrIdentity(parent);
    joint->mWorldMatrix = offsetLocal(local, mBlendWeight) * parent;
}
