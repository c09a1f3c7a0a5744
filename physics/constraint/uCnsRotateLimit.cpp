#include "physics/constraint/uCnsRotateLimit.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxString.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(rCnsRotateLimit, rConstraint, 0);
KX_DEFINE_CLASS(uCnsRotateLimit, uConstraint, 0);

void rCnsRotateLimit::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mData.jointNo", KX_PROP_TYPE_U8, &mData.jointNo));
    list.add(KxProperty::field(this, "mData.order", KX_PROP_TYPE_U8, &mData.order));
    list.add(KxProperty::field(this, "mData.axis", KX_PROP_TYPE_U8, &mData.axis));
    list.add(KxProperty::field(this, "mData.rotMax", KX_PROP_TYPE_FLOAT3, &mData.rotMax));
    list.add(KxProperty::field(this, "mData.rotMin", KX_PROP_TYPE_FLOAT3, &mData.rotMin));
}

bool rCnsRotateLimit::load(KxStream& stream) {
    Data data;
    if (!loadTagged(stream, TAG, VERSION, &data, sizeof(data))) return false;
    mData = data;
    return true;
}

namespace {

// The warning a limit outside its range would show: formatted, then dropped,
// since the engine has no output for warnings that are not fatal.
void dropRangeWarning(const char* format) {
    KxString text;
    text.format(format, 180);
}

bool anyOutside(const KxVector3& v, f32 low, f32 high) {
    return !(v.x >= low && v.x <= high) || !(v.y >= low && v.y <= high) || !(v.z >= low && v.z <= high);
}

// The maximum is limited to pi first, then to 0; the minimum to -pi first,
// then to 0. Not a number fails the first test and ends at that bound, so a
// typed NaN leaves its axis unlimited instead of reaching a joint.
f32 maxRadians(f32 degrees) {
    f32 radians = degrees * uCnsRotateLimit::TO_RADIANS;
    if (!(radians <= uCnsRotateLimit::PI)) radians = uCnsRotateLimit::PI;
    return radians < 0.0f ? 0.0f : radians;
}

f32 minRadians(f32 degrees) {
    f32 radians = degrees * uCnsRotateLimit::TO_RADIANS;
    if (!(radians >= -uCnsRotateLimit::PI)) radians = -uCnsRotateLimit::PI;
    return radians > 0.0f ? 0.0f : radians;
}

// The rotation rows of a local matrix at unit length: the Euler functions
// read sines off single elements, which a scaled row would push past 1.
KxMatrix44 unitRotationRows(const KxMatrix44& local) {
    KxMatrix44 rows = local;
    for (int r = 0; r < 3; ++r) {
        const f32 length = std::sqrt(local.m[r][0] * local.m[r][0] + local.m[r][1] * local.m[r][1] +
                                     local.m[r][2] * local.m[r][2]);
        if (length < uConstraint::DEGENERATE) continue;
        for (int c = 0; c < 3; ++c) rows.m[r][c] = local.m[r][c] / length;
    }
    return rows;
}

}  // namespace

uCnsRotateLimit::uCnsRotateLimit() = default;

void uCnsRotateLimit::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpResouce");
    using T = uCnsRotateLimit;
    list.add(KxProperty::accessor<&T::getJointValue, &T::setJointValue>(this, "Joint", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getOrder, &T::setOrder>(this, "Order", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getAxis, &T::setAxis>(this, "Axis", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getRotMax, &T::setRotMax>(this, "RotMax", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getRotMin, &T::setRotMin>(this, "RotMin", KX_PROP_TYPE_VECTOR3));
}

bool uCnsRotateLimit::setJointNo(u32 jointNo) {
    if (!setJointNoCheckFirst(jointNo)) return false;
    mLimitWord = (mLimitWord & ~JOINT_MASK) | (jointNo & JOINT_MASK);
    return true;
}

void uCnsRotateLimit::applyResource(cResource* resource) {
    const rCnsRotateLimit::Data& data = static_cast<rCnsRotateLimit*>(resource)->mData;
    mJointNo = data.jointNo;
    mLimitWord = (mLimitWord & ~JOINT_MASK) | data.jointNo;
    setOrder(data.order);
    setAxis(data.axis);
    mRotMax = {data.rotMax.x, data.rotMax.y, data.rotMax.z, 0.0f};
    mRotMin = {data.rotMin.x, data.rotMin.y, data.rotMin.z, 0.0f};
}

void uCnsRotateLimit::setRotMax(const KxVector3& degrees) {
    if (anyOutside(degrees, 0.0f, 180.0f)) dropRangeWarning("Max limit ( %d >= limit >= 0 )");
    mRotMax = {maxRadians(degrees.x), maxRadians(degrees.y), maxRadians(degrees.z), 0.0f};
}

void uCnsRotateLimit::setRotMin(const KxVector3& degrees) {
    if (anyOutside(degrees, -180.0f, 0.0f)) dropRangeWarning("Min limit ( -%d <= limit <= 0 )");
    mRotMin = {minRadians(degrees.x), minRadians(degrees.y), minRadians(degrees.z), 0.0f};
}

void uCnsRotateLimit::setRangesXY(const KxVector3& minDegrees, const KxVector3& maxDegrees) {
    const f32 minZ = mRotMin.z, maxZ = mRotMax.z;
    setRotMin(minDegrees);
    setRotMax(maxDegrees);
    mRotMin.z = minZ;
    mRotMax.z = maxZ;
}

KxVector3 uCnsRotateLimit::getRotMax() const {
    return {mRotMax.x * TO_DEGREES, mRotMax.y * TO_DEGREES, mRotMax.z * TO_DEGREES, 0.0f};
}

KxVector3 uCnsRotateLimit::getRotMin() const {
    return {mRotMin.x * TO_DEGREES, mRotMin.y * TO_DEGREES, mRotMin.z * TO_DEGREES, 0.0f};
}

void uCnsRotateLimit::limitAngles(KxVector3& angles) const {
    f32* value[3] = {&angles.x, &angles.y, &angles.z};
    const f32 low[3] = {mRotMin.x, mRotMin.y, mRotMin.z};
    const f32 high[3] = {mRotMax.x, mRotMax.y, mRotMax.z};
    for (u32 axis = 0; axis < 3; ++axis) {
        if ((getAxis() & (1u << axis)) == 0) continue;
        // A resource's limits are taken as they stand; one that is not
        // finite would carry NaN or infinity into the joint.
        if (!std::isfinite(low[axis]) || !std::isfinite(high[axis])) continue;
        if (*value[axis] < low[axis]) {
            *value[axis] = low[axis];
        } else if (*value[axis] > high[axis]) {
            *value[axis] = high[axis];
        }
    }
}

void uCnsRotateLimit::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr) return;
    const uModel::Joint* parentJoint = joint->getParent();
    if (parentJoint == nullptr) return;
    const KxMatrix44 parent = parentJoint->mWorldMatrix;
    const KxMatrix44 local = joint->mWorldMatrix * kxInverseOrIdentity(parent);
    KxMatrix44 next = local * parent;
    if (getOrder() <= 5) {
        KxVector3 angles = anglesOfOrder(unitRotationRows(local), getOrder());
        angles.w = 0.0f;
        limitAngles(angles);
        KxMatrix44 rebuilt = rotationOfOrder(angles, getOrder());
        for (int r = 0; r < 3; ++r) rebuilt.m[r][3] = 0.0f;
        for (int c = 0; c < 4; ++c) rebuilt.m[3][c] = local.m[3][c];
        next = rebuilt * parent;
    }
    applyBlend(joint->mWorldMatrix, next, mBlendWeight, BlendUse::ALWAYS);
}
