#include "game/setvx/stage/uAppLayout.h"

#include "core/object/KxDefineClass.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/AppLayoutParts.inc"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/rCameraPosition.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/unit/AppStageUnits.h"
#include "game/util/cInterpolator.h"

template class uAppLayoutParts<nVX::LayoutTypes>;

KX_DEFINE_CLASS(nVX::uAppLayout, uAppUnit, 0);

namespace nVX {

namespace {

constexpr f32 EASED_FRAMES = 14.0f;
// Characters at these positions show on viewport 2 only while the camera
// comes from or stands at one of the front camera positions.
constexpr s32 kBackPositions[] = {24, 25, 26, 27, 28, 29, 30, 42, 50};
constexpr s32 kFrontCameraPositions[] = {0, 7, 9, 11, 13, 14, 15, 16, 17, 25};

}  // namespace

// ---- The frame step ----

void uAppLayout::move() {
    if (getLayoutParameter() == nullptr) return;
    updateOrnamentLimits();
    if (mMoveState == MOVE_TO_POSITION) {
        settlePositionMove();
    } else if (mMoveState == MOVE_FINISHING) {
        hideFollowModel();
        mMoveState = MOVE_IDLE;
    }
}

void uAppLayout::updateOrnamentLimits() {
    const rLayoutParameter* parameter = getLayoutParameter();
    const s32 cut = getCameraMotion();
    s32 otherCut = -1;
    if (const sAppCamera* cameras = sAppCamera::getInstance()) {
        if (const uAppMotionCamera* motion = cameras->getMotionCamera()) otherCut = s32(motion->mCut);
    }
    // The bit a hidden model loses for the stage camera.
    const u32 hiddenBit = getStageBit();
    // Entries past the 32 ornament units have no unit to steer.
    const u32 count = std::min(parameter->getOrnamentNum(), ORNAMENT_NUM);
    for (u32 i = 0; i < count; ++i) {
        uOrnament* ornament = getOrnament(i);
        const rLayoutParameter::cOrnamentInfo* info = parameter->getOrnamentInfo(i);
        if (ornament == nullptr || info == nullptr) continue;
        u32 mask = ALL_VIEWS;
        if (!info->isVisible(cut)) mask &= ~hiddenBit;
        if (!info->isVisible(otherCut)) mask &= ~VIEW_1;
        ornament->mViewLimit = s32(mask);
    }
}

void uAppLayout::settlePositionMove() {
    uAppMotionCamera* camera = getCamera(0);
    if (camera != nullptr && !settlePositionCut(*camera)) return;
    hideFollowModel();
    mMoveState = MOVE_IDLE;
}

// ---- Camera motions and positions ----

void uAppLayout::setStageCamera() {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->setStageCamera(camera);
    camera->mDefaultNear = camera->mNearPlane;
    camera->mDefaultFar = camera->mFarPlane;
}

void uAppLayout::playCameraMotion(s32 cut, s32 type) {
    uAppMotionCamera* camera = chooseCamera();
    if (camera == nullptr) return;
    stopCameraMove();
    startCameraMotion(*camera, cut, type);
}

void uAppLayout::changeCameraPosition(s32 position, bool direct, bool linear) {
    if (startPositionChange(position, direct, linear)) mMoveState = MOVE_TO_POSITION;
}

void uAppLayout::stopCameraMove() {
    mMoveState = MOVE_IDLE;
    mCameraPosition = 0;
    if (uAppMotionCamera* camera = getCamera(0)) clearCameraOffsets(*camera);
}

void uAppLayout::setCameraCut(s32 cut) {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    stopCameraMove();
    camera->mCut = u32(cut);
    camera->mFrame = 0.0f;
    camera->mSpeed = 0.0f;
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene != nullptr && scene->isKindOf(&uScene::DTI)) static_cast<uScene*>(scene)->applyCharacterCutPositions();
}

void uAppLayout::moveCamera(const KxVector3& eye, const KxVector3& target, f32 frame) {
    moveCameraOffsets(eye, target, frame, EASED_FRAMES, s32(nInterpolator::KIND_EASE_IN_OUT));
}

// ---- Place data ----

u32 uAppLayout::getDrawViewMask(s32 position) const {
    static_assert(GENERAL_CUT == rLayoutParameter::cPositionInfo::MOTION_CAMERA);
    // No position stands nowhere in particular: every viewport.
    if (position < 0) return ALL_VIEWS;
    return characterViewMask(position, kBackPositions, kFrontCameraPositions);
}

}  // namespace nVX
