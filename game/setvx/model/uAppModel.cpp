#include "game/setvx/model/uAppModel.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/model/RotConstraintMath.h"
#include "game/setqk/model/StageModelRules.h"

KX_DEFINE_CLASS(nVX::uAppModel, uActorModel, 0);
KX_DEFINE_CLASS(nVX::uAppModel::cRotConstraint, uActorModel::Constraint, 0);

namespace nVX {

using namespace nQK::StageModelRules;

namespace {

constexpr s32 kJointNoMax = 254;

// The Japanese property names, as Shift-JIS bytes.
constexpr const char kRotRatio[] = "\x89\xF1\x93\x5D\x94\xE4\x97\xA6";  // 回転比率
constexpr const char kRotOrder[] = "\x89\xF1\x93\x5D\x8F\x87\x8F\x98";  // 回転順序
// X軸回転上限, X軸回転下限 and the Y and Z twins.
constexpr const char kUpperLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                           "\x59\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                           "\x5A\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0"};
constexpr const char kLowerLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                           "\x59\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                           "\x5A\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0"};

}  // namespace

// ---- The constraint ----

void uAppModel::cRotConstraint::buildPropertyList(KxPropertyList& list) {
    uActorModel::Constraint::buildPropertyList(list);
    list.add(KxProperty::field(this, kRotRatio, KX_PROP_TYPE_VECTOR3, &mRotRatio));
    for (u32 axis = 0; axis < 3; ++axis) {
        list.add(KxProperty::field(this, kUpperLimit[axis], KX_PROP_TYPE_F32, &mUpperLimit[axis]));
        list.add(KxProperty::field(this, kLowerLimit[axis], KX_PROP_TYPE_F32, &mLowerLimit[axis]));
    }
    list.add(KxProperty::field(this, kRotOrder, KX_PROP_TYPE_S32, &mOrder));
    list.add(KxProperty::field(this, "mOrder", KX_PROP_TYPE_S32, &mOrder));
}

void uAppModel::cRotConstraint::copySettings(const cRotConstraint& other) {
    mParentJntNo = other.mParentJntNo;
    mJntNo = other.mJntNo;
    mOrder = other.mOrder;
    mRotRatio = other.mRotRatio;
    for (u32 axis = 0; axis < 3; ++axis) {
        mUpperLimit[axis] = other.mUpperLimit[axis];
        mLowerLimit[axis] = other.mLowerLimit[axis];
    }
}

void uAppModel::cRotConstraint::updateJoint(uModel::Joint* joint, uModel* model) {
    if (joint == nullptr || model == nullptr || !model->isKindOf(&uAppModel::DTI)) return;
    if (!static_cast<const uAppModel*>(model)->mUseConstraint) return;
    const uModel::Joint* parent = joint->getParent();
    const uModel::Joint* base = mParentJntNo <= u32(kJointNoMax) ? model->findJoint(mParentJntNo) : nullptr;
    if (parent == nullptr || base == nullptr) return;
    const KxMatrix44 rotation = uCoord::rotationOf(base->mQuat);
    const s32 order = mOrder >= 0 ? mOrder : s32(model->mOrder);
    KxMatrix44 local = nQK::nRotConstraint::constrainedRotation(rotation, order, model->mOrder, mRotRatio,
                                                                mUpperLimit, mLowerLimit);
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    joint->mWorldMatrix = local * parent->mWorldMatrix;
}

// ---- The model ----

uAppModel::uAppModel() {
    for (cRotConstraint& constraint : mRotConstraints) constraint.attachOwner(this);
    setDrawView(VIEW_MOTION);
    setCacheMode(0);
}

uAppModel::~uAppModel() { detachConstraints(); }

void uAppModel::buildPropertyList(KxPropertyList& list) {
    addSharedProperties(list);
    uActorModel::buildPropertyList(list);
}

void uAppModel::init() {
    uActorModel::init();
    setDrawView(VIEW_STAGE);
}

void uAppModel::resetConstraintOrders() {
    for (cRotConstraint& constraint : mRotConstraints) constraint.mOrder = -1;
}

void uAppModel::tintWithBgFader() {
    if (mCheckBgFader && !isBgFaderTintSkipped()) nQK::StageModelRules::tintWithBgFader(*this);
}

void uAppModel::move() {
    tintWithBgFader();
    updateDrawView();
    uActorModel::move();
}

u32 uAppModel::chooseDrawView() {
    u32 views = VIEW_STAGE;
    if (vxFlag(19)) {
        views = VIEW_MOTION | VIEW_STAGE;
    } else if (vxFlag(28)) {
        views = testPairReasoningRow() ? VIEW_MOTION : 0;
    } else if (vxFlag(40)) {
        views = VIEW_MOTION;
        mViewLimit = NO_VIEW_LIMIT;
    }
    if (isEventcutSpecialPictureShown() && getEventcutPictureMode() == 0) views &= ~VIEW_STAGE;
    views &= u32(mViewLimit);
    if (mCancelCamera) {
        if (!vxFlag(28)) {
            markLowestViewportVisible(VIEW_MOTION);
            return VIEW_MOTION;
        }
        return VIEW_STAGE;
    }
    return views;
}

void uAppModel::updateDrawView() {
    if (!mUpdateDrawView) return;
    const u32 views = chooseDrawView();
    if (getDrawView() != views) setDrawView(views);
}

f32 uAppModel::depthLevelOf(f32 viewZ, f32 radius, bool fromRadius) {
    return nQK::StageModelRules::depthLevelOf(viewZ, radius, fromRadius, mDefaultDepthLevel);
}

void uAppModel::updateDepthLevel() {
    if (!updateViewZ()) return;
    setDepthLevelOrParents(depthLevelOf(mViewZ, mDepthLevelRadius, isDepthFromRadius()));
}

}  // namespace nVX
