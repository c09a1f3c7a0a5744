#include "physics/constraint/uCnsMatrix.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(rCnsMatrix, rConstraint, 0);
KX_DEFINE_CLASS(uCnsMatrix, uConstraint, 0);

void rCnsMatrix::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mJoint", KX_PROP_TYPE_U32, &mJoint));
    list.add(KxProperty::field(this, "mMat", KX_PROP_TYPE_MATRIX44, &mMat));
}

bool rCnsMatrix::loadOwnKind(rConstraint& resource, KxStream& stream) {
    return resource.loadSerialized(stream, FILE_TYPE, resource.getDTI());
}

bool rCnsMatrix::save(KxStream& stream) { return saveSerialized(stream, FILE_TYPE, getDTI()); }

uCnsMatrix::uCnsMatrix() = default;

uCnsMatrix::~uCnsMatrix() = default;

void uCnsMatrix::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpCnsMatrixRes");
    addJointProperty(list, false);
    list.add(KxProperty::field(this, "mMat", KX_PROP_TYPE_MATRIX44, &mMat));
}

void uCnsMatrix::addPosition(const KxVector3& offset, const KxVector3&) {
    mMat.m[3][0] += offset.x;
    mMat.m[3][1] += offset.y;
    mMat.m[3][2] += offset.z;
}

void uCnsMatrix::setup(uModel* model, u32 jointNo, u32 priority) {
    uConstraint::setModel(model);
    uConstraint::setPriority(priority);
    mJointNo = jointNo;
    if (model != nullptr) attachJointNo(model, jointNo);
}

void uCnsMatrix::applyResource(cResource* resource) {
    const auto* matrix = static_cast<rCnsMatrix*>(resource);
    mMat = matrix->mMat;
    setJointNo(matrix->mJoint);
}

bool uCnsMatrix::replacesWorld(const uModel::Joint* joint, const uModel* model) const {
    return mEnable && joint != nullptr && model != nullptr && mBlendWeight >= 1.0f && mUseTrans && mUseRot;
}

void uCnsMatrix::updateJoint(uModel::Joint* joint, uModel* model) {
    if (!mEnable || joint == nullptr || model == nullptr) return;
    KxMatrix44& world = joint->mWorldMatrix;
    const KxMatrix44 animated = world;
    if (mBlendWeight >= 1.0f) {
        world = mMat;
    } else {
        const KxMatrix44& parent = parentMatrixOf(*joint, model);
        const KxMatrix44 inverse = kxInverseOrIdentity(parent);
        KxMatrix44 local;
        local.blend(mMat * inverse, animated * inverse, mBlendWeight);
        world = local * parent;
    }
    if (!mUseTrans)
        for (int c = 0; c < 4; ++c) world.m[3][c] = animated.m[3][c];
    if (!mUseRot)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) world.m[r][c] = animated.m[r][c];
}
