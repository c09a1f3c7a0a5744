#include "game/setqk/model/uAppModel.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/model/StageModelRules.h"
#include "render/material/DrawMaterial.h"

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

f32 uAppModel::mDefaultDepthLevelRadius = 10.0f;
f32 uAppModel::mDefaultDepthLevel = 146.0f;

uAppModel::uAppModel() {
    for (cRotConstraint& constraint : mRotConstraints) constraint.attachOwner(this);
    setDrawView(VIEW_MOTION);
    setCacheMode(0);
    setFlatTransparency(true);
    setDrawMode(kDrawMode);
}

uAppModel::~uAppModel() {
    for (u32 i = 0; i < getJointNum(); ++i) {
        uModel::Joint* joint = getJoint(i);
        for (const cRotConstraint& constraint : mRotConstraints) {
            if (joint->mpConstraint == &constraint) joint->mpConstraint = nullptr;
        }
    }
}

void uAppModel::buildPropertyList(KxPropertyList& list) {
    using T = uAppModel;
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::arrayAccessor<&T::getRotConstraintValue, nullptr, &T::getRotConstraintCount,
                                       &T::resizeNothing>(this, "mRotConstraints", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::field(this, "mCancelCamera", KX_PROP_TYPE_BOOL, &mCancelCamera));
    list.add(KxProperty::field(this, "mUpdateDrawView", KX_PROP_TYPE_BOOL, &mUpdateDrawView));
    list.add(KxProperty::field(this, "mCheckBgFader", KX_PROP_TYPE_BOOL, &mCheckBgFader));
    list.add(KxProperty::field(this, "mUseConstraint", KX_PROP_TYPE_BOOL, &mUseConstraint));
    list.add(KxProperty::field(this, "mDepthLevel", KX_PROP_TYPE_F32, &mDepthLevel));
    list.add(KxProperty::field(this, "mDepthBias", KX_PROP_TYPE_F32, &mDepthBias));
    list.add(KxProperty::field(this, "mDefaultDepthLevelRadius", KX_PROP_TYPE_F32, &mDefaultDepthLevelRadius));
    list.add(KxProperty::field(this, "mDepthLevelRadius", KX_PROP_TYPE_F32, &mDepthLevelRadius));
    list.add(KxProperty::field(this, "mDefaultDepthLevel", KX_PROP_TYPE_F32, &mDefaultDepthLevel));
    list.add(KxProperty::field(this, "mViewZ", KX_PROP_TYPE_F32, &mViewZ));
    list.add(KxProperty::accessor<&T::getDefaultViewType, &T::setDefaultViewType>(this, "mDefaultViewType",
                                                                                 KX_PROP_TYPE_S32));
    uActorModel::buildPropertyList(list);
}

void uAppModel::init() {
    uActorModel::init();
    setup();
}

void uAppModel::setup() { setDrawView(VIEW_STAGE); }

void uAppModel::setBaseColor(KxVector4 colour) {
    for (u32 i = 0; i < getMaterialNum(); ++i) {
        if (nDraw::Material* material = getMaterial(i)) material->setBaseColor(colour);
    }
    mBaseColor = colour;
}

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
    const sAppCamera* cameras = sAppCamera::getInstance();
    uAppMotionCamera* camera = cameras != nullptr ? cameras->getMotionCamera() : nullptr;
    if (camera == nullptr) return;
    const KxMatrix44 view = camera->getViewMatrix();
    const f32 z = mPos.x * view.m[0][2] + mPos.y * view.m[1][2] + mPos.z * view.m[2][2] + view.m[3][2];
    mViewZ = z;
    f32 depth = depthLevelOf(z, mDepthLevelRadius, isDepthLevelLinear(), mDefaultDepthLevel);
    const uCoord* parent = getParent();
    if (parent != nullptr && parent->isKindOf(&uAppModel::DTI)) depth = static_cast<const uAppModel*>(parent)->mDepthLevel;
    mDepthLevel = depth;
}

}  // namespace nQK
