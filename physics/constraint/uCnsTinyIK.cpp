#include "physics/constraint/uCnsTinyIK.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/units/HeldResource.h"
#include "physics/constraint/rCnsTinyIK.h"

KX_DEFINE_CLASS(uCnsTinyIK, uConstraint, 0);

namespace {

constexpr u32 TINY_IK_COLLISION_FLAG = 0x8000000;
// mIKDir 6, mIKUp 3, mFitDir 2, mFitUp 7, mBlendMode 1, mJntRotMode 1, mEffRotMode 1, mFitMode 1.
constexpr u32 TINY_IK_DEFAULT_ATTR = 6u << 12 | 3u << 15 | 2u << 18 | 7u << 21 | 1u << 24 | 1u << 25 | 1u << 26 |
                                     1u << 28;

}  // namespace

uCnsTinyIK::uCnsTinyIK() { mAttrWord = TINY_IK_DEFAULT_ATTR; }

uCnsTinyIK::~uCnsTinyIK() {
    cResource* held = mpResource;
    exchangeHeldResource(held, nullptr);
    mpResource = nullptr;
}

void uCnsTinyIK::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    using T = uCnsTinyIK;
    const auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(custom, this, "mpResource",
                                                                                  "resource", 0));
    list.add(KxProperty::arrayAccessor<&T::getJointNoValue, &T::setJointNoValue, &T::getJointNoCount,
                                       &T::resizeNothing>(this, "mJointNo", KX_PROP_TYPE_U8, KX_PROP_ARRAY));
    list.add(KxProperty::accessor<&T::getIKDir, &T::setIKDir>(this, "mIKDir", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getIKUp, &T::setIKUp>(this, "mIKUp", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFitDir, &T::setFitDir>(this, "mFitDir", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFitUp, &T::setFitUp>(this, "mFitUp", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getAttr, &T::setAttr>(this, "mAttr", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBlendMode, &T::setBlendMode>(this, "mBlendMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getJntRotMode, &T::setJntRotMode>(this, "mJntRotMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getEffRotMode, &T::setEffRotMode>(this, "mEffRotMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFitMode, &T::setFitMode>(this, "mFitMode", KX_PROP_TYPE_U32));
    list.add(
        KxProperty::accessor<&T::getFitBlendMode, &T::setFitBlendMode>(this, "mFitBlendMode", KX_PROP_TYPE_U32));
    field("mFitBlendRate", KX_PROP_TYPE_F32, &mFitBlendRate);
    field("mEffPos", KX_PROP_TYPE_VECTOR3, &mEffPos);
    field("m3BonePushResist", KX_PROP_TYPE_F32, &m3BonePushResist);
    field("m3BonePullResist", KX_PROP_TYPE_F32, &m3BonePullResist);
    field("mCollisionMode", KX_PROP_TYPE_U32, &mCollisionMode);
    field("mGroundLevel", KX_PROP_TYPE_F32, &mGroundLevel);
    field("mGroundOffset", KX_PROP_TYPE_F32, &mGroundOffset);
    field("mGroundBlendDist", KX_PROP_TYPE_F32, &mGroundBlendDist);
    field("mCheckGroundLengthUpper", KX_PROP_TYPE_F32, &mCheckGroundLengthUpper);
    field("mCheckGroundLengthLower", KX_PROP_TYPE_F32, &mCheckGroundLengthLower);
    list.add(KxProperty::accessor<&T::getCashShareValue, &T::setCashShareIK>(this, "mpCashShareIK",
                                                                            KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    field("mCashTargetJntNo", KX_PROP_TYPE_U32, &mCashTargetJntNo);
    field("mCashRange", KX_PROP_TYPE_F32, &mCashRange);
    field("col_type", KX_PROP_TYPE_U32, &mCollisionParam.mTypeMask, TINY_IK_COLLISION_FLAG);
    field("col_group", KX_PROP_TYPE_U32, &mCollisionParam.mGroupMask, TINY_IK_COLLISION_FLAG);
    field("col_filter", KX_PROP_TYPE_U32, &mCollisionParam.mAttributeMask, TINY_IK_COLLISION_FLAG);
}

u32 uCnsTinyIK::crossAxisCode(u32 dir, u32 up) {
    static constexpr u8 TABLE[3][3] = {{0, 7, 2}, {3, 0, 5}, {6, 1, 0}};
    const u32 d = dir & 3;
    const u32 u = up & 3;
    if (dir > 7 || up > 7 || d == 0 || u == 0) return 0;
    const u32 code = TABLE[d - 1][u - 1];
    if (code == 0) return 0;
    return ((dir ^ up) & 4) != 0 ? code ^ 4 : code;
}

void uCnsTinyIK::updateAxisCodes() {
    mAxisCodes = crossAxisCode(getIKDir(), getIKUp()) | crossAxisCode(getFitDir(), getFitUp()) << 3;
}

void uCnsTinyIK::setJointNo(u32 value, u32 index) {
    if (index >= JOINT_COUNT) return;
    mJointNo[index] = u8(value);
    relink();
}

u32 uCnsTinyIK::countChain(uModel::Joint** joints) const {
    uModel* model = getModel();
    if (model == nullptr) return 0;
    u32 count = 0;
    for (; count < JOINT_COUNT; ++count) {
        const u32 jointNo = mJointNo[count];
        if (jointNo == NO_JOINT) break;
        // Null for a number the joint map does not map (isValidJointNo's
        // test for numbers below 255) as for a missing record.
        uModel::Joint* joint = model->findJoint(jointNo);
        if (joint == nullptr) break;
        if (joints != nullptr) joints[count] = joint;
    }
    return count;
}

void uCnsTinyIK::relink() {
    unlink();
    uModel* model = getModel();
    if (model == nullptr) return;
    uModel::Joint* joints[JOINT_COUNT] = {};
    const u32 count = countChain(joints);
    for (u32 i = 1; i < count; ++i) mBoneLength[i - 1] = joints[i]->mOffset.length();
    if (count == 3 || count == 4) attachJointNo(model, mJointNo[count - 1]);
}

void uCnsTinyIK::unlink() { detachJoint(); }

void uCnsTinyIK::setResourceParams(cResource* resource) {
    if (resource == nullptr || resource->isKindOf(&rCnsTinyIK::DTI)) setResource(static_cast<rCnsTinyIK*>(resource));
}

cResource* uCnsTinyIK::getResource() { return mpResource; }

void uCnsTinyIK::setResource(rCnsTinyIK* resource) {
    if (resource == mpResource) return;
    cResource* held = mpResource;
    exchangeHeldResource(held, resource);
    mpResource = resource;
    if (resource == nullptr) {
        unlink();
        return;
    }
    const rCnsTinyIK& res = *resource;
    for (u32 i = 0; i < JOINT_COUNT; ++i) mJointNo[i] = u8(res.mJointNo[i]);
    setField(0, 12, res.mAttr);
    setField(12, 3, res.mIKDir);
    setField(15, 3, res.mIKUp);
    setField(18, 3, res.mFitDir);
    setField(21, 3, res.mFitUp);
    setField(24, 1, res.mBlendMode);
    setField(25, 1, res.mJntRotMode);
    setField(26, 2, res.mEffRotMode);
    setField(28, 2, res.mFitMode);
    setField(30, 2, res.mFitBlendMode);
    m3BonePushResist = res.m3BonePushResist;
    m3BonePullResist = res.m3BonePullResist;
    mCollisionMode = res.mCollisionMode;
    mGroundOffset = res.mGroundOffset;
    mGroundBlendDist = res.mGroundBlendDist;
    mCheckGroundLengthUpper = res.mCheckGroundLengthUpper;
    mCheckGroundLengthLower = res.mCheckGroundLengthLower;
    mCollisionParam.mTypeMask = res.mColType;
    mCollisionParam.mGroupMask = res.mColGroup;
    mCollisionParam.mAttributeMask = res.mColFilter;
    mCashTargetJntNo = u32(res.mCashTargetJntNo);
    mCashRange = res.mCashRange;
    updateAxisCodes();
    relink();
}

KxObject* uCnsTinyIK::getCashShareValue() const { return mCashShareIK.get(); }

void uCnsTinyIK::setCashShareIK(KxObject* object) {
    const bool tinyIK = object != nullptr && object->isKindOf(&uCnsTinyIK::DTI);
    mCashShareIK.set(tinyIK ? static_cast<uCnsTinyIK*>(object) : nullptr);
}

uCnsTinyIK* uCnsTinyIK::getCacheOwner() {
    auto* shared = static_cast<uCnsTinyIK*>(mCashShareIK.get());
    return shared != nullptr && shared->getModel() != nullptr ? shared : this;
}

void uCnsTinyIK::updateJoint(uModel::Joint*, uModel*) {
    if (!mEnable) return;
    uModel::Joint* joints[JOINT_COUNT] = {};
    const u32 count = countChain(joints);
    if (count == 3 || count == 4) solveBones(count - 1, joints);
}
