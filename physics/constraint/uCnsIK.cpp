// The IK unit: its records, properties, chain hooking, resource and targets.
#include "physics/constraint/uCnsIK.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"
#include "physics/constraint/rCnsIK.h"

KX_DEFINE_CLASS(uCnsIK, uConstraint, 0);
KX_DEFINE_CLASS_NAMED(uCnsIK::uCnsJoint, "uCnsIK::uCnsJoint", uConstraint, KxDTI::HIDDEN);
KX_DEFINE_CLASS_NAMED(uCnsIK::JointInfo, "uCnsIK::JointInfo", KxObject, 0);

namespace {

// Carried as registered; the property system gives it no meaning here.
constexpr u32 FLAG_CARRIED = 0x8000000;

}  // namespace

// ---- Joint records ----

uCnsIK::JointInfo::JointInfo(uCnsIK* owner, s32 index) : mpOwner(owner), mIndex(index) {
    mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mCnsJoint.mpIK = owner;
}

void uCnsIK::JointInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = JointInfo;
    list.add(KxProperty::accessor<&T::getJointNo, &T::setJointNoValue>(this, "mJntNo", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mRotMin", KX_PROP_TYPE_F32, &mRotMin));
    list.add(KxProperty::field(this, "mRotMax", KX_PROP_TYPE_F32, &mRotMax));
    list.add(KxProperty::field(this, "mReverse", KX_PROP_TYPE_BOOL, &mReverse));
    list.add(KxProperty::field(this, "mOffset", KX_PROP_TYPE_F32, &mOffset));
    list.add(KxProperty::field(this, "mScaleOffset", KX_PROP_TYPE_F32, &mScaleOffset));
    list.add(KxProperty::field(this, "mLen", KX_PROP_TYPE_F32, &mLen, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mCnsJoint", KX_PROP_TYPE_CLASS, &mCnsJoint, KX_PROP_TRANSIENT));
    if (mpJoint != nullptr) {
        list.add(KxProperty::field(this, "mpJoint", KX_PROP_TYPE_CLASSREF, &mpJoint,
                                   KX_PROP_REFERENCE | KX_PROP_TRANSIENT));
    }
}

uConstraint* uCnsIK::JointInfo::getConstraint() {
    if (mIndex == 0 && mpOwner != nullptr) return mpOwner;
    return &mCnsJoint;
}

bool uCnsIK::JointInfo::setJointNo(s32 no) {
    mJntNo = no < 0 ? -1 : no;
    // The next chain build finds the parent again.
    mpParentWorld = nullptr;
    if (mpOwner == nullptr) return true;
    if (uModel* model = mpOwner->getModel()) getConstraint()->attachJointNo(model, u32(mJntNo));
    mpOwner->recount();
    return true;
}

void uCnsIK::uCnsJoint::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mIsEffector", KX_PROP_TYPE_BOOL, &mIsEffector));
}

// ---- Life ----

uCnsIK::uCnsIK() {
    mCollisionParam.copy(kxCollisionDefaultParam);
    for (s32 i = 0; i < s32(JOINT_RECORDS); ++i) mJointInfo[i].setJointNo(i + 1 < s32(JOINT_RECORDS) ? i + 1 : -1);
}

uCnsIK::~uCnsIK() {
    exchangeHeldResource(mpCnsIKRes, nullptr);
}

void uCnsIK::recount() {
    s32 n = 0;
    while (n < s32(JOINT_RECORDS) && mJointInfo[n].mJntNo != -1) ++n;
    mJointNum = n;
    if (n > 0) mEffNo = n - 1;
}

// ---- Properties ----

void uCnsIK::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsIK;
    const auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(custom, this, "mpCnsIKRes",
                                                                                  "resource", 0));
    field("Dir", KX_PROP_TYPE_S32, &mDir);
    field("Up", KX_PROP_TYPE_S32, &mUp);
    field("mUseScale", KX_PROP_TYPE_BOOL, &mUseScale);
    field("mJointNum", KX_PROP_TYPE_S32, &mJointNum, KX_PROP_READONLY);
    field("mEffNo", KX_PROP_TYPE_S32, &mEffNo, KX_PROP_READONLY);
    list.add(KxProperty::arrayAccessor<&T::getJointInfoValue, &T::setJointInfoValue, &T::getJointInfoCount,
                                       &T::resizeNothing>(this, "mJointInfo", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getStatusValue>(this, "IK Status", KX_PROP_TYPE_U32,
                                                      KX_PROP_TRANSIENT | KX_PROP_READONLY));
    field("mEffectorControl", KX_PROP_TYPE_U32, &mEffectorControl);
    field("mOffsetMat", KX_PROP_TYPE_MATRIX44, &mOffsetMat);
    field("mCenterRefJntNo", KX_PROP_TYPE_S32, &mCenterRefJntNo);
    field("mCenterPosOffset", KX_PROP_TYPE_VECTOR3, &mCenterPosOffset);
    field("mTransScale", KX_PROP_TYPE_VECTOR3, &mTransScale);
    field("Manipulate EffectorPos", KX_PROP_TYPE_BOOL, &mManipulateEffectorPos);
    field("Manipulate Up Vector", KX_PROP_TYPE_BOOL, &mManipulateUpVector);
    field("mEffectorPos", KX_PROP_TYPE_VECTOR3, &mEffectorPos);
    field("mUpVectorPos", KX_PROP_TYPE_VECTOR3, &mUpVectorPos);
    field("Manipulate EffectorRot", KX_PROP_TYPE_BOOL, &mManipulateEffectorRot);
    list.add(KxProperty::accessor<&T::getEffectorRotValue, &T::setEffectorRotValue>(
        this, "mEffectorRot", KX_PROP_TYPE_MATRIX44, FLAG_CARRIED));
    field("mEffectorTargetModelEnable", KX_PROP_TYPE_BOOL, &mEffectorTargetModelEnable);
    field("mUpVectorTargetModelEnable", KX_PROP_TYPE_BOOL, &mUpVectorTargetModelEnable);
    list.add(KxProperty::accessor<&T::getEffectorTargetModelValue, &T::setEffectorTargetModelValue>(
        this, "mpEffectorTargetModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getUpVectorTargetModelValue, &T::setUpVectorTargetModelValue>(
        this, "mpUpVectorTargetModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getEffectorTargetJointNoValue, &T::setEffectorTargetJointNoValue>(
        this, "mEffectorTargetJointNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getUpVectorTargetJointNoValue, &T::setUpVectorTargetJointNoValue>(
        this, "mUpVectorTargetJointNo", KX_PROP_TYPE_U32));
    field("mEffectorLimitEnable", KX_PROP_TYPE_BOOL, &mEffectorLimitEnable, FLAG_CARRIED);
    field("mJointLimitEnable", KX_PROP_TYPE_BOOL, &mJointLimitEnable, FLAG_CARRIED);
    field("mEffPitchMin", KX_PROP_TYPE_F32, &mEffPitchMin);
    field("mEffPitchMax", KX_PROP_TYPE_F32, &mEffPitchMax);
    field("mEffRotMin", KX_PROP_TYPE_F32, &mEffRotMin);
    field("mEffRotMax", KX_PROP_TYPE_F32, &mEffRotMax);
    field("mEffDistMin", KX_PROP_TYPE_F32, &mEffDistMin);
    field("mEffDistMax", KX_PROP_TYPE_F32, &mEffDistMax);
    field("Effector Limit Mode", KX_PROP_TYPE_S32, &mEffLimitMode, FLAG_CARRIED);
    field("Joint Limit Mode", KX_PROP_TYPE_S32, &mJointLimitMode, FLAG_CARRIED);
    field("Limit Coordinate", KX_PROP_TYPE_S32, &mLimitCoord);
    field("Limit Coordinate Offset", KX_PROP_TYPE_VECTOR3, &mLimitCoordOffset);
    field("Effector Behavior", KX_PROP_TYPE_S32, &mEffectorBehavior, FLAG_CARRIED);
    field("mCollisionEnable", KX_PROP_TYPE_BOOL, &mCollisionEnable, FLAG_CARRIED);
    field("Collision Mode", KX_PROP_TYPE_S32, &mCollisionMode, FLAG_CARRIED);
    field("mHeelOffset", KX_PROP_TYPE_F32, &mHeelOffset, FLAG_CARRIED);
    field("mHeelHeight", KX_PROP_TYPE_F32, &mHeelHeight, FLAG_CARRIED);
    field("Fit Heel", KX_PROP_TYPE_BOOL, &mFit);
    field("Ground Distance Adapt", KX_PROP_TYPE_BOOL, &mGroundDistAdapt);
    field("mFitDir", KX_PROP_TYPE_S32, &mFitDir);
    field("mFitUp", KX_PROP_TYPE_S32, &mFitUp);
    field("Check Upper", KX_PROP_TYPE_F32, &mCheckGroundLengthUpper, FLAG_CARRIED);
    field("Check Lower", KX_PROP_TYPE_F32, &mCheckGroundLengthLower, FLAG_CARRIED);
    field("Ground Level", KX_PROP_TYPE_F32, &mGroundLevel, FLAG_CARRIED);
    field("Ground Normal", KX_PROP_TYPE_VECTOR3, &mGroundNormal, FLAG_CARRIED);
    field("mGroundDistance", KX_PROP_TYPE_F32, &mGroundDistance, KX_PROP_TRANSIENT | KX_PROP_READONLY);
}

void uCnsIK::buildCollisionPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "CollisionType", KX_PROP_TYPE_U32, &mCollisionParam.mTypeMask));
    list.add(KxProperty::field(this, "CollisionFilter", KX_PROP_TYPE_U32, &mCollisionParam.mAttributeMask));
    list.add(KxProperty::field(this, "CollisionCheckGroupBit", KX_PROP_TYPE_U32, &mCollisionParam.mGroupMask));
}

KxObject* uCnsIK::getJointInfoValue(u32 index) { return index < JOINT_RECORDS ? &mJointInfo[index] : nullptr; }

void uCnsIK::setJointInfoValue(KxObject* record, u32 index) {
    // Only a record of this class carries a joint number to take.
    if (index >= JOINT_RECORDS || record == nullptr || !record->isKindOf(&JointInfo::DTI)) return;
    mJointInfo[index].setJointNo(static_cast<JointInfo*>(record)->mJntNo);
}

KxMatrix44 uCnsIK::getEffectorRotValue() const {
    KxMatrix44 m = mEffectorRot;
    m.m[3][0] = mEffectorPos.x;
    m.m[3][1] = mEffectorPos.y;
    m.m[3][2] = mEffectorPos.z;
    m.m[3][3] = 1.0f;
    return m;
}

void uCnsIK::setEffectorTargetModelValue(KxObject* object) {
    setEffectorTargetModel(kxCast<uModel>(object));
    mManipulateEffectorPos = false;
}

void uCnsIK::setUpVectorTargetModelValue(KxObject* object) {
    setUpVectorTargetModel(kxCast<uModel>(object));
    mManipulateUpVector = false;
}

// ---- Targets ----

uModel* uCnsIK::getEffectorTargetModel() const { return static_cast<uModel*>(mEffectorTargetModel.get()); }
uModel* uCnsIK::getUpVectorTargetModel() const { return static_cast<uModel*>(mUpVectorTargetModel.get()); }
void uCnsIK::setEffectorTargetModel(uModel* model) { mEffectorTargetModel.set(model); }
void uCnsIK::setUpVectorTargetModel(uModel* model) { mUpVectorTargetModel.set(model); }

uModel::Joint* uCnsIK::targetJoint(uModel* model, u32 jointNo) {
    if (model == nullptr || !model->isAlive()) return nullptr;
    return model->findJoint(jointNo & 0xFF);
}

uModel::Joint* uCnsIK::effectorTargetJoint() const {
    return mEffectorTargetModelEnable ? targetJoint(getEffectorTargetModel(), mEffectorTargetJointNo) : nullptr;
}

uModel::Joint* uCnsIK::upVectorTargetJoint() const {
    return mUpVectorTargetModelEnable ? targetJoint(getUpVectorTargetModel(), mUpVectorTargetJointNo) : nullptr;
}

u32 uCnsIK::getDependJointNum() {
    return (effectorTargetJoint() != nullptr ? 1u : 0u) + (upVectorTargetJoint() != nullptr ? 1u : 0u);
}

uModel::Joint* uCnsIK::getDependJoint(u32 index) {
    if (mEffectorTargetModelEnable && mUpVectorTargetModelEnable) {
        uModel::Joint* effector = effectorTargetJoint();
        if (index == 0) return effector != nullptr ? effector : upVectorTargetJoint();
        return index == 1 ? upVectorTargetJoint() : nullptr;
    }
    if (mEffectorTargetModelEnable) return effectorTargetJoint();
    if (mUpVectorTargetModelEnable) return upVectorTargetJoint();
    return nullptr;
}

void uCnsIK::setEffectorPos(const KxVector3& p) {
    mEffectorPos = KxVector3{p.x, p.y, p.z, 0.0f};
    mManipulateEffectorPos = true;
}

void uCnsIK::setUpVectorPos(const KxVector3& p) {
    mUpVectorPos = KxVector3{p.x, p.y, p.z, 0.0f};
    mManipulateUpVector = true;
}

void uCnsIK::addPosition(const KxVector3& offset, const KxVector3&) {
    mEffectorPos = mEffectorPos + offset;
    mUpVectorPos = mUpVectorPos + offset;
}

const char* uCnsIK::getName() {
    if (mpCnsIKRes != nullptr) return mpCnsIKRes->getPath();
    return cUnit::getName();
}

// ---- Model, chain and priority ----

void uCnsIK::setModel(uModel* model) {
    uConstraint::setModel(model);
    setEffectorTargetModel(model);
    setUpVectorTargetModel(model);
}

void uCnsIK::setup(uModel* model, rCnsIK* resource) {
    setModel(model);
    setResourceParams(resource);
    mGroundLevel = -1e8f;
}

void uCnsIK::setPriority(u32 priority) {
    uConstraint::setPriority(priority);
    if (mJointInfo[0].mJntNo == -1) return;
    for (u32 i = 1; i < JOINT_RECORDS && mJointInfo[i].mJntNo != -1; ++i) mJointInfo[i].mCnsJoint.setPriority(priority);
}

void uCnsIK::setJoints(uModel::Joint* joints, u32 count) {
    if (joints == nullptr) return;
    for (u32 i = 0; i < count && i < JOINT_RECORDS; ++i) mJointInfo[i].setJointNo(joints[i].mNo);
}

void uCnsIK::unlink() {
    for (JointInfo& info : mJointInfo) {
        info.getConstraint()->detachJoint();
        info.mpParentWorld = nullptr;
    }
    mManipulateEffectorPos = false;
}

void uCnsIK::relink() {
    unlink();
    recount();
    for (s32 j = 0; j < mJointNum; ++j) mJointInfo[j].setJointNo(mJointInfo[j].mJntNo);
    for (s32 j = mJointNum; j < s32(JOINT_RECORDS); ++j) mJointInfo[j].setJointNo(-1);
}

// ---- Resource ----

cResource* uCnsIK::getResource() { return mpCnsIKRes; }

void uCnsIK::setResourceParams(cResource* resource) {
    if (resource != nullptr && !resource->isKindOf(&rCnsIK::DTI)) return;
    // The same resource again keeps its reference and is applied again.
    if (resource != mpCnsIKRes) exchangeHeldResource(mpCnsIKRes, resource);
    if (resource == nullptr) return;
    uConstraint::setResourceParams(resource);
    const rCnsIK& res = *static_cast<const rCnsIK*>(resource);
    for (JointInfo& info : mJointInfo) info.setJointNo(-1);
    for (s32 j = 0; j < res.mJointNum && j < s32(JOINT_RECORDS); ++j) {
        JointInfo& info = mJointInfo[j];
        const rCnsIK::JointInfo& source = res.mJoint[j];
        info.setJointNo(source.mJntNo);
        info.mRotMin = source.mRotMin;
        info.mRotMax = source.mRotMax;
        info.mReverse = source.mReverse;
        info.mOffset = source.mOffset;
        info.mScaleOffset = source.mScaleOffset;
    }
    mUseScale = res.mUseScale;
    mDir = res.mDir;
    mUp = res.mUp;
    mFitDir = res.mFitDir;
    mFitUp = res.mFitUp;
    mEffectorLimitEnable = res.mEffectorLimitEnable;
    mEffPitchMin = res.mEffPitchMin;
    mEffPitchMax = res.mEffPitchMax;
    mEffRotMin = res.mEffRotMin;
    mEffRotMax = res.mEffRotMax;
    mEffDistMin = res.mEffDistMin;
    mEffDistMax = res.mEffDistMax;
    mJointLimitEnable = res.mJointLimitEnable;
    mEffectorTargetModelEnable = res.mEffectorTargetModelEnable;
    mEffectorTargetJointNo = res.mEffectorTargetJointNo;
    if (res.mEffectorTargetModel) {
        setEffectorTargetModel(nullptr);
        mManipulateEffectorPos = false;
    }
    mUpVectorTargetModelEnable = res.mUpVectorTargetModelEnable;
    mUpVectorTargetJointNo = res.mUpVectorTargetJointNo;
    if (res.mUpVectorTargetModel) {
        setUpVectorTargetModel(nullptr);
        mManipulateUpVector = false;
    }
    mCollisionEnable = res.mCollisionEnable;
    mHeelOffset = res.mHeelOffset;
    // Not below 0 (a height that is not a number too).
    mHeelHeight = res.mHeelHeight > 0.0f ? res.mHeelHeight : 0.0f;
    mFit = res.mFit;
    mCheckGroundLengthUpper = res.mCheckGroundLengthUpper;
    mCheckGroundLengthLower = res.mCheckGroundLengthLower;
    mGroundLevel = res.mGroundLevel;
    mGroundDistAdapt = res.mGroundDistAdapt;
    mLastGroundValid = false;
    mEffLimitMode = res.mEffLimitMode;
    mJointLimitMode = res.mJointLimitMode;
    mCollisionMode = res.mCollisionMode;
    mEffectorBehavior = res.mEffectorBehavior;
    mFixedSplit = false;
    mLimitCoord = res.mLimitCoord;
    mLimitCoordOffset = KxVector3{res.mLimitCoordOffset.x, res.mLimitCoordOffset.y, res.mLimitCoordOffset.z, 0.0f};
    mEffectorControl = res.mEffectorControl;
    mOffsetMat = res.mOffsetMat;
    mCenterRefJntNo = res.mCenterRefJntNo;
    mCenterPosOffset = KxVector3{res.mCenterPosOffset.x, res.mCenterPosOffset.y, res.mCenterPosOffset.z, 0.0f};
    mTransScale = KxVector3{res.mTransScale.x, res.mTransScale.y, res.mTransScale.z, 0.0f};
}
