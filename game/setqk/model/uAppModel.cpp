#include "game/setqk/model/uAppModel.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/model/StageModelRules.h"

KX_DEFINE_CLASS(nQK::uAppModel, uActorModel, 0);
KX_DEFINE_CLASS(nQK::uAppModel::cRotConstraint, uActorModel::Constraint, 0);

namespace nQK {

using namespace StageModelRules;

namespace {

// The model's draw mode once an application model owns it.
constexpr u32 kDrawMode = 1;

// View types that draw on the stage camera's viewport 2 (0 too, masked).
bool drawsOnStage(s32 viewType) { return viewType >= 0 && viewType <= 4 && viewType != 1; }

}  // namespace

uAppModel::uAppModel() {
    for (cRotConstraint& constraint : mRotConstraints) constraint.attachOwner(this);
    setDrawView(VIEW_MOTION);
    setCacheMode(0);
    setFlatTransparency(true);
    setDrawMode(kDrawMode);
}

uAppModel::~uAppModel() { detachConstraints(); }

void uAppModel::buildPropertyList(KxPropertyList& list) {
    using T = uAppModel;
    addSharedProperties(list);
    list.add(KxProperty::accessor<&T::getDefaultViewType, &T::setDefaultViewType>(this, "mDefaultViewType",
                                                                                 KX_PROP_TYPE_S32));
    uActorModel::buildPropertyList(list);
}

void uAppModel::init() {
    uActorModel::init();
    setup();
}

void uAppModel::setup() { setDrawView(VIEW_STAGE); }

KxVector4 uAppModel::getJointPosition(u8 jointNo) {
    if (const uModel::Joint* joint = findJoint(jointNo)) {
        const f32* row = joint->mWorldMatrix.m[3];
        return {row[0], row[1], row[2], row[3]};
    }
    return {mPos.x, mPos.y, mPos.z, 0.0f};
}

void uAppModel::resetConstraintOrders() {
    for (cRotConstraint& constraint : mRotConstraints) {
        if (!constraint.mOrderGiven) constraint.mOrder = -1;
    }
}

void uAppModel::tintWithBgFader() {
    if (mCheckBgFader && !hasMaterialPattern()) StageModelRules::tintWithBgFader(*this);
}

void uAppModel::move() {
    tintWithBgFader();
    updateDrawView();
    uActorModel::move();
}

u32 uAppModel::chooseViews() {
    if (qkFlag(19)) return VIEW_MOTION | VIEW_STAGE;
    if (qkFlag(28)) return testPairReasoningRow() ? VIEW_MOTION : 0;
    if (qkFlag(40)) {
        mLayoutVisibility = 0xFFFFFFFF;
        return VIEW_MOTION;
    }
    const u32 views = drawsOnStage(mDefaultViewType) ? VIEW_STAGE : VIEW_MOTION;
    if (mDefaultViewType != 0) markLowestViewportVisible(views);
    return views;
}

void uAppModel::updateDrawView() {
    if (!mUpdateDrawView) return;
    u32 views = chooseViews();
    if (isEpisodeSetCurrent() && isEventcutSpecialPictureShown() && getEventcutLayer() == 0) views &= ~VIEW_STAGE;
    if (mDefaultViewType == 0) views &= mLayoutVisibility;
    if (mCancelCamera) {
        if (qkFlag(28)) {
            views = VIEW_STAGE;
        } else {
            markLowestViewportVisible(VIEW_MOTION);
            views = VIEW_MOTION;
        }
    }
    if (getDrawView() != views) setDrawView(views);
}

void uAppModel::updateDepthLevel() {
    if (!updateViewZ()) return;
    setDepthLevelOrParents(depthLevelOf(mViewZ, mDepthLevelRadius, isDepthLevelLinear(), mDefaultDepthLevel));
}

}  // namespace nQK
