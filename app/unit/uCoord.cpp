#include "app/unit/uCoord.h"

#include <cmath>

#include "app/unit/uCoordRotation.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uCoord, cUnit, KxDTI::ABSTRACT);

namespace {

constexpr f32 kDegenerateLength = 1.1920929e-7f;

f32 rowLength(const KxMatrix44& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

}  // namespace

uCoord::uCoord() = default;

KxMatrix44 uCoord::rotationOf(const KxQuaternion& q) {
    KxMatrix44 r = KxMatrix44::identity();
    f32 rows[3][3];
    kxRotationRows(q, rows);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r.m[i][k] = rows[i][k];
    return r;
}

KxQuaternion uCoord::quaternionOf(const KxMatrix44& m) {
    f32 q[4];  // x, y, z, w
    const f32 trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f);
        const f32 f = 0.5f / s;
        q[3] = s * 0.5f;
        q[0] = (m.m[1][2] - m.m[2][1]) * f;
        q[1] = (m.m[2][0] - m.m[0][2]) * f;
        q[2] = (m.m[0][1] - m.m[1][0]) * f;
    } else {
        int i = 0;
        if (m.m[1][1] > m.m[0][0]) i = 1;
        if (m.m[2][2] > m.m[i][i]) i = 2;
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const f32 root = std::sqrt(m.m[i][i] - m.m[j][j] - m.m[k][k] + 1.0f);
        const f32 f = 0.5f / root;
        q[i] = root * 0.5f;
        q[j] = (m.m[i][j] + m.m[j][i]) * f;
        q[k] = (m.m[i][k] + m.m[k][i]) * f;
        q[3] = (m.m[j][k] - m.m[k][j]) * f;
    }
    const f32 sign = q[3] < 0.0f ? -1.0f : 1.0f;
    return {q[0] * sign, q[1] * sign, q[2] * sign, q[3] * sign};
}

KxMatrix44 uCoord::rotationOfAngles(const KxVector3& angles, u16 order) {
    const KxMatrix44 x = KxMatrix44::rotationX(angles.x);
    const KxMatrix44 y = KxMatrix44::rotationY(angles.y);
    const KxMatrix44 z = KxMatrix44::rotationZ(angles.z);
    switch (order) {
        case ORDER_XYZ: return x * y * z;
        case ORDER_XZY: return x * z * y;
        case ORDER_YXZ: return y * x * z;
        case ORDER_YZX: return y * z * x;
        case ORDER_ZXY: return z * x * y;
        case ORDER_ZYX: return z * y * x;
        default: return KxMatrix44::identity();
    }
}

KxVector3 uCoord::getAngle() {
    const KxMatrix44 r = rotationOf(mQuat);
    switch (mOrder) {
        case ORDER_XYZ: return r.toEulerXYZ();
        case ORDER_XZY: return r.toEulerXZY();
        case ORDER_YXZ: return r.toEulerYXZ();
        case ORDER_YZX: return r.toEulerYZX();
        case ORDER_ZXY: return r.toEulerZXY();
        case ORDER_ZYX: return r.toEulerZYX();
        default: return KxVector3{};
    }
}

void uCoord::setAngle(KxVector3 angles) { mQuat = quaternionOf(rotationOfAngles(angles, mOrder)); }

void uCoord::setAngleY(f32 angle) {
    KxVector3 angles = getAngle();
    angles.y = angle;
    setAngle(angles);
}

void uCoord::setParent(uCoord* parent, s32 joint) {
    mParent.set(parent);
    mParentNo = joint;
}

void uCoord::addPosition(const KxVector3& offset, const KxVector3&) {
    mWorld.m[3][0] += offset.x;
    mWorld.m[3][1] += offset.y;
    mWorld.m[3][2] += offset.z;
    if (getParent() == nullptr) mPos = mPos + offset;
}

void uCoord::updateLocalMatrix() {
    mLocal = rotationOf(mQuat);
    mLocal.m[3][0] = mPos.x;
    mLocal.m[3][1] = mPos.y;
    mLocal.m[3][2] = mPos.z;
    mLocal.m[3][3] = 1.0f;
}

void uCoord::updateWorldMatrix() {
    uCoord* parent = getParent();
    if (parent != nullptr && parent->isAlive()) {
        const KxMatrix44* joint = mParentNo < 0 ? nullptr : parent->getWorldMatrix(mParentNo);
        mWorld = mLocal * (joint != nullptr ? *joint : parent->mWorld);
        applyParentFlags();
    } else {
        mParent.set(nullptr);
        mWorld = mLocal;
    }
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) mWorld.m[row][column] *= scale[row];
    }
}

void uCoord::applyParentFlags() {
    switch (mParentFlags) {
        case PARENT_TRANSLATION:
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 4; ++column) mWorld.m[row][column] = row == column ? 1.0f : 0.0f;
            }
            break;
        case PARENT_ROTATION:
            for (int row = 0; row < 3; ++row) {
                const f32 length = rowLength(mWorld, row);
                if (length < kDegenerateLength) continue;
                for (int column = 0; column < 3; ++column) mWorld.m[row][column] /= length;
            }
            break;
        case PARENT_SCALE:
            for (int row = 0; row < 3; ++row) {
                const f32 length = rowLength(mWorld, row);
                for (int column = 0; column < 4; ++column) mWorld.m[row][column] = row == column ? length : 0.0f;
            }
            break;
        default:
            break;
    }
}

const KxMatrix44* uCoord::getWorldMatrix(s32) { return &mWorld; }

void uCoord::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::accessor<&uCoord::getAngle, &uCoord::setAngle>(this, "mAngle", KX_PROP_TYPE_VECTOR3,
                                                                        KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_VECTOR3, &mScale, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat, KX_PROP_CONFIG_AND_NORMAL));
    list.add(KxProperty::accessor<&uCoord::getParentFlagsValue, &uCoord::setParentFlagsValue>(this, "mParentFlags",
                                                                                              KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uCoord::getOrderValue, &uCoord::setOrderValue>(this, "mOrder", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mParent.targetSlot(), KX_PROP_REFERENCE));
}
