// The two constraint kinds that serve only the full-body IK unit: the
// result copy into the target's joints and the limb IKs' up vectors.
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikUpVector.h"
#include "physics/fbik/uFullbodyIKHuman2.h"
#include "physics/secondary/ChainRotation.h"

KX_DEFINE_CLASS_NAMED(uFullbodyIKHuman2::uCnsFBIKMatrix, "uFullbodyIKHuman2::uCnsFBIKMatrix", uConstraint,
                      KxDTI::HIDDEN);
KX_DEFINE_CLASS_NAMED(uFullbodyIKHuman2::uCnsUpVectorCalc, "uFullbodyIKHuman2::uCnsUpVectorCalc", uConstraint,
                      KxDTI::HIDDEN);

namespace {

// What both kinds' "Joint" setters do: store, then attach when there is a model.
bool storeAndAttach(uConstraint& constraint, u32& stored, u32 jointNo) {
    stored = jointNo;
    uModel* model = constraint.getModel();
    return model != nullptr && constraint.attachJointNo(model, jointNo);
}

}  // namespace

// ---- FBIK matrix ----

uFullbodyIKHuman2::uCnsFBIKMatrix::~uCnsFBIKMatrix() { detachJoint(); }

void uFullbodyIKHuman2::uCnsFBIKMatrix::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsFBIKMatrix;
    list.add(KxProperty::accessor<&T::getJointValue, &T::setJointValue>(this, "Joint", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mMat", KX_PROP_TYPE_MATRIX44, &mMat));
    list.add(KxProperty::field(this, "mJoint", KX_PROP_TYPE_U32, &mJoint, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mFBIKJntNo", KX_PROP_TYPE_U32, &mFBIKJntNo, KX_PROP_READONLY));
}

bool uFullbodyIKHuman2::uCnsFBIKMatrix::setJoint(u32 jointNo) { return storeAndAttach(*this, mJoint, jointNo); }

const uModel::Joint* uFullbodyIKHuman2::uCnsFBIKMatrix::source() const {
    return mpOwner != nullptr ? mSource.find(*mpOwner, mFBIKJntNo) : nullptr;
}

bool uFullbodyIKHuman2::uCnsFBIKMatrix::replacesWorld(const uModel::Joint* joint, const uModel*) const {
    return mEnable && joint != nullptr && source() != nullptr;
}

void uFullbodyIKHuman2::uCnsFBIKMatrix::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr) return;
    const uModel::Joint* from = source();
    if (from == nullptr) return;
    fbikCopyKeepingScale(joint->mWorldMatrix, from->mWorldMatrix);
}

// ---- Up vector ----

void uFullbodyIKHuman2::uCnsUpVectorCalc::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsUpVectorCalc;
    list.add(KxProperty::accessor<&T::getJointValue, &T::setJointValue>(this, "Joint", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mJoint", KX_PROP_TYPE_U32, &mJoint, KX_PROP_READONLY));
}

bool uFullbodyIKHuman2::uCnsUpVectorCalc::setJoint(u32 jointNo) { return storeAndAttach(*this, mJoint, jointNo); }

void uFullbodyIKHuman2::uCnsUpVectorCalc::setup(uFullbodyIKHuman2* owner, u32 jointNo, uCnsIK* limbIK, s32 limb,
                                                u32 priority) {
    uConstraint::setModel(owner);
    mLimb = limb;
    mpOwner = owner;
    mpLimbIK = limbIK;
    uConstraint::setPriority(priority);
    mJoint = jointNo;
    if (uModel* model = getModel()) attachJointNo(model, jointNo);
}

uModel::Joint* uFullbodyIKHuman2::uCnsUpVectorCalc::getDependJoint(u32 index) {
    if (index != 0 || mpOwner == nullptr) return nullptr;
    return mpOwner->findJoint(fbikLimbRow(mLimb).mReferenceJoint);
}

void uFullbodyIKHuman2::uCnsUpVectorCalc::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr || mpOwner == nullptr || mpLimbIK == nullptr) return;
    const FbikLimbRow& row = fbikLimbRow(mLimb);
    const uModel::Joint* reference = mReference.find(*mpOwner, row.mReferenceJoint);
    if (reference == nullptr) return;
    const Node& end = mpOwner->getNode(row.mEndNode);
    FbikUpVectorInput in;
    in.mReferenceOrg = mpOwner->getNode(row.mReferenceNode).mOrgMat;
    in.mReferenceNow = reference->mWorldMatrix;
    in.mRootOrg = mpOwner->getNode(row.mRootNode).mOrgMat;
    in.mEndOrg = chainTranslation(end.mOrgMat);
    in.mEndSolved = chainTranslation(end.mWMat);
    in.mEndBlend = end.mBlend;
    in.mJoint = chainTranslation(joint->mWorldMatrix);
    const FbikUpVectorResult out = fbikUpVector(mLimb, in);
    mpLimbIK->setUpVectorPos(out.mUp);
    mpLimbIK->setEffectorPos(out.mEffector);
}
