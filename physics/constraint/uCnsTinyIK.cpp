#include "physics/constraint/uCnsTinyIK.h"

#include <cmath>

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

KxVector3 tinyIKPos(const uModel::Joint* joint) {
    const f32* row = joint->mWorldMatrix.m[3];
    return {row[0], row[1], row[2]};
}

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
    field("col_type", KX_PROP_TYPE_U32, &mColType, TINY_IK_COLLISION_FLAG);
    field("col_group", KX_PROP_TYPE_U32, &mColGroup, TINY_IK_COLLISION_FLAG);
    field("col_filter", KX_PROP_TYPE_U32, &mColFilter, TINY_IK_COLLISION_FLAG);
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
        if (jointNo == NO_JOINT || !isValidJointNo(model, jointNo)) break;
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
    mColType = res.mColType;
    mColGroup = res.mColGroup;
    mColFilter = res.mColFilter;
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

f32 uCnsTinyIK::modelScale() const {
    const uModel* model = getModel();
    return model != nullptr ? model->mScale.x : 1.0f;
}

void uCnsTinyIK::updateJoint(uModel::Joint*, uModel*) {
    if (!mEnable) return;
    uModel::Joint* joints[JOINT_COUNT] = {};
    const u32 count = countChain(joints);
    if (count == 3) solveTwoBone(joints);
}

void uCnsTinyIK::twoBonePositions(const KxVector3& root, const KxVector3& target, const KxVector3& bend, f32 l1,
                                  f32 l2, bool otherSide, KxVector3* joint1, KxVector3* joint2) {
    const KxVector3 d = target - root;
    const f32 dist = d.length();
    const KxVector3 u = d * (1.0f / dist);
    if (dist >= l1 + l2) {
        *joint1 = root + u * l1;
        *joint2 = root + u * (l1 + l2);
    } else if (dist < std::fabs(l1 - l2)) {
        *joint1 = root - u * l1;
        *joint2 = root - u * (l1 - l2);
    } else {
        const f32 x = (l1 * l1 - l2 * l2 + dist * dist) * (0.5f / dist);
        // Rounding can take the square a hair below zero.
        const f32 h = std::sqrt(std::fmax(l1 * l1 - x * x, 0.0f));
        const KxVector3 foot = root + d * (x / dist);
        *joint1 = otherSide ? foot - bend * h : foot + bend * h;
        *joint2 = target;
    }
}

void uCnsTinyIK::solveTwoBone(uModel::Joint** joints) {
    const f32 w = mBlendWeight;
    const f32 s = modelScale();
    if (!(w != 0.0f) || std::isnan(w) || s == 0.0f) return;
    if ((getAttr() & ATTR_MEASURE_TRANS) != 0) {
        for (u32 i = 1; i < 3; ++i) mBoneLength[i - 1] = joints[i]->mTrans.length();
    }
    const KxVector3 root = tinyIKPos(joints[0]);
    mSolvedPos[0] = root;
    const KxVector3 current = tinyIKPos(joints[2]);
    KxVector3 target = (getAttr() & ATTR_EFF_POS) != 0 ? mEffPos : current;
    if (w != 1.0f && getBlendMode() == 1) target = current + (target - current) * w;
    const KxVector3 d = target - root;
    const u32 bendCode = getBendAxisCode();
    if (d.length() < DEGENERATE || (bendCode & 3) == 0) return;
    const f32* row = joints[0]->mWorldMatrix.m[(bendCode & 3) - 1];
    const f32 sign = (bendCode & 4) != 0 ? -1.0f : 1.0f;
    const KxVector3 axis{row[0] * sign, row[1] * sign, row[2] * sign};
    const KxVector3 side = d.cross(axis);
    // A target along the bend axis leaves no bend plane.
    if (side.length() < DEGENERATE) return;
    twoBonePositions(root, target, side.normalized(), mBoneLength[0] * s, mBoneLength[1] * s,
                     (getAttr() & ATTR_BEND_OTHER_SIDE) != 0, &mSolvedPos[1], &mSolvedPos[2]);
    finishSolve();
}

void uCnsTinyIK::finishSolve() {
    ++mSolveCount;
    if (mSolveCallback != nullptr && mSolveCallbackArg != nullptr) mSolveCallback(mSolveCallbackArg, this);
}
