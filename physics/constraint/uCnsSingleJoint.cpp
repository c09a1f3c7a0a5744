#include "physics/constraint/uCnsSingleJoint.h"

#include <cmath>

#include "app/unit/uCoord.h"
#include "geometry/shape/KxMatrixOps.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"

uCnsSingleJoint::~uCnsSingleJoint() { exchangeHeldResource(mpResource, nullptr); }

void uCnsSingleJoint::setResourceParams(cResource* resource) {
    if (resource != nullptr && !resource->isKindOf(&getResourceClass())) return;
    if (resource == mpResource) return;
    exchangeHeldResource(mpResource, resource);
    if (resource == nullptr) return;
    uConstraint::setResourceParams(resource);
    applyResource(resource);
}

void uCnsSingleJoint::relink() {
    if (isValidJointNo(getModel(), mJointNo)) attachJointNo(getModel(), mJointNo);
}

void uCnsSingleJoint::setJoints(uModel::Joint* joints, u32 count) {
    if (joints != nullptr && count != 0) setJointNo(joints[0].mNo);
}

bool uCnsSingleJoint::setJointNoCheckFirst(u32 jointNo) {
    if (!isValidJointNo(getModel(), jointNo)) return false;
    mJointNo = jointNo;
    if (getModel() != nullptr) attachJointNo(getModel(), jointNo);
    return true;
}

bool uCnsSingleJoint::setJointNoStoreFirst(u32 jointNo, bool hook) {
    mJointNo = jointNo;
    if (!hook && getModel() == nullptr) return true;
    return attachJointNo(getModel(), jointNo);
}

void uCnsSingleJoint::addResourceProperty(KxPropertyList& list, const char* name) {
    KxProperty custom;
    using T = uCnsSingleJoint;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(custom, this, name, "resource", 0));
}

void uCnsSingleJoint::addJointProperty(KxPropertyList& list, bool checkFirst) {
    using T = uCnsSingleJoint;
    if (checkFirst) {
        list.add(KxProperty::accessor<&T::getJointNoValue, &T::setJointNoValue>(this, "Joint", KX_PROP_TYPE_U32));
    } else {
        list.add(KxProperty::accessor<&T::getJointNoSigned, &T::setJointNoSigned>(this, "Joint", KX_PROP_TYPE_S32));
    }
}

KxMatrix44 uCnsSingleJoint::rotationOfOrder(const KxVector3& angles, u32 order) {
    return uCoord::rotationOfAngles(angles, order <= uCoord::ORDER_ZYX ? u16(order) : u16(uCoord::ORDER_XYZ));
}

KxVector3 uCnsSingleJoint::anglesOfOrder(const KxMatrix44& matrix, u32 order) {
    switch (order) {
        case uCoord::ORDER_XZY: return matrix.toEulerXZY();
        case uCoord::ORDER_YXZ: return matrix.toEulerYXZ();
        case uCoord::ORDER_YZX: return matrix.toEulerYZX();
        case uCoord::ORDER_ZXY: return matrix.toEulerZXY();
        case uCoord::ORDER_ZYX: return matrix.toEulerZYX();
        default: return matrix.toEulerXYZ();
    }
}

bool uCnsSingleJoint::applyBlend(KxMatrix44& world, const KxMatrix44& constrained, f32 weight, BlendUse use) {
    switch (use) {
        case BlendUse::NONE:
            world = constrained;
            return true;
        case BlendUse::ALWAYS:
            world.blend(constrained, world, weight);
            return true;
        case BlendUse::ZERO_SKIPS:
            if (weight == 0.0f) return false;
            [[fallthrough]];
        case BlendUse::EXACT_ONE_COPIES:
            if (weight == 1.0f) {
                world = constrained;
            } else {
                world.blend(constrained, world, weight);
            }
            return true;
    }
    return false;
}

const KxMatrix44& uCnsSingleJoint::parentMatrixOf(const uModel::Joint& joint, uModel* model) {
    const uModel::Joint* parent = joint.mParent != uModel::NO_JOINT ? model->getJoint(joint.mParent) : nullptr;
    return parent != nullptr ? parent->mWorldMatrix : *model->getJointMatrix(-1);
}

KxMatrix44 uCnsSingleJoint::followMatrix(const KxMatrix44& own, const KxMatrix44& followed, bool rotation,
                                         bool translation, bool scale) {
    KxMatrix44 out = own;
    if (rotation != scale) {
        // One of direction and length from each matrix.
        const KxMatrix44& directions = rotation ? followed : own;
        const KxMatrix44& lengths = rotation ? own : followed;
        for (int r = 0; r < 3; ++r) {
            const f32 length = std::sqrt(kxRowLengthSq(directions, r));
            const f32 factor = length < DEGENERATE ? 0.0f : std::sqrt(kxRowLengthSq(lengths, r)) / length;
            for (int c = 0; c < 4; ++c) out.m[r][c] = directions.m[r][c] * factor;
        }
    } else if (rotation) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) out.m[r][c] = followed.m[r][c];
    }
    if (translation)
        for (int c = 0; c < 4; ++c) out.m[3][c] = followed.m[3][c];
    return out;
}
