#include "game/setqk/stage/uAppLayout.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/model/uBg.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/AppLayoutParts.inc"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/unit/AppStageUnits.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcArrayBP.h"

template class uAppLayoutParts<nQK::LayoutTypes>;

KX_DEFINE_CLASS(nQK::uAppLayout, uAppUnit, 0);

namespace nQK {

namespace {

// Positions whose characters are shown on viewport 2 only from these camera
// positions.
constexpr s32 kBackPositions[] = {24, 25, 26, 27, 28, 29, 30, 44, 45};
constexpr s32 kFrontCameraPositions[] = {0, 7, 9, 10, 11, 13, 15, 16, 17, 18};

}  // namespace

void LayoutTypes::hideCutIn() {
    sAppGUI* guis = sAppGUI::getInstance();
    cUnit* gui = guis != nullptr ? guis->getObjectionGUI() : nullptr;
    if (gui != nullptr && gui->isKindOf(&uObjectionGUI::DTI)) static_cast<uObjectionGUI*>(gui)->hide();
}

// ---- The frame step ----

void uAppLayout::move() {
    if (getLayoutParameter() == nullptr) return;
    updateOrnamentMasks();
    if (mRno == RNO_CHANGING) settleCameraPosition();
}

void uAppLayout::updateOrnamentMasks() {
    const rLayoutParameter* parameter = getLayoutParameter();
    const s32 cut0 = getStageCameraCut();
    s32 cut1 = -1;
    if (const sAppCamera* cameras = sAppCamera::getInstance()) {
        const uCamera* viewport1 = cameras->getViewportCamera(1);
        if (viewport1 != nullptr && viewport1->isKindOf(&uAppMotionCamera::DTI))
            cut1 = s32(static_cast<const uAppMotionCamera*>(viewport1)->mCut);
    }
    const u32 stageBit = getStageBit();
    // Entries past the 32 ornament units have no unit to steer.
    const u32 count = std::min(parameter->getOrnamentNum(), ORNAMENT_NUM);
    for (u32 i = 0; i < count; ++i) {
        uOrnament* ornament = getOrnament(i);
        const rLayoutParameter::cOrnamentInfo* info = parameter->getOrnament(i);
        if (ornament == nullptr || info == nullptr) continue;
        u32 mask = ALL_VIEWS;
        if (!info->isVisible(cut0)) mask &= ~stageBit;
        if (!info->isVisible(cut1)) mask &= ~VIEW_1;
        ornament->mViewMask = mask;
    }
}

void uAppLayout::settleCameraPosition() {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr || !settlePositionCut(*camera)) return;
    hideFollowModel();
    mRno = 0;
}

// ---- Camera motions and positions ----

void uAppLayout::playCameraMotion(s32 cut, s32 type) {
    uAppMotionCamera* camera = chooseCamera();
    if (camera == nullptr) return;
    LayoutTypes::hideCutIn();
    resetCamera();
    startCameraMotion(*camera, cut, type);
}

bool uAppLayout::changeCameraPosition(s32 position, bool immediate, bool freeMove) {
    if (!startPositionChange(position, immediate, freeMove)) return true;
    mRno = RNO_CHANGING;
    return getCameraSpeed() == 0.0f;
}

void uAppLayout::resetCamera() {
    uAppMotionCamera* camera = chooseCamera();
    if (camera == nullptr) return;
    mCameraPosition = 0;
    mRno = 0;
    clearCameraOffsets(*camera);
}

void uAppLayout::setCameraCut(s32 cut) {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    resetCamera();
    camera->mSpeed = 0.0f;
    camera->mCut = u32(cut);
    camera->mFrame = 0.0f;
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene != nullptr && scene->isKindOf(&uScene::DTI)) static_cast<uScene*>(scene)->applyCutPlacements();
}

void uAppLayout::activateStageCamera() {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    if (sAppCamera* cameras = sAppCamera::getInstance()) {
        cameras->setStageCamera(camera);
        cameras->activateMotionCamera();
    }
    camera->mDefaultNear = camera->mNearPlane;
    camera->mDefaultFar = camera->mFarPlane;
}

f32 uAppLayout::getCameraCutLength() const {
    return getCamera(0) != nullptr ? getCamera(0)->uMotionCamera::getCutLength() : 0.0f;
}

// ---- Place data ----

u32 uAppLayout::getCharacterViewMask(s32 position) const {
    static_assert(GENERAL_CUT == rLayoutParameter::cPositionInfo::GENERAL_RULE);
    // Without a layout parameter no rule of the place hides a character.
    if (getLayoutParameter() == nullptr) return characterViewMask(position, {}, {});
    return characterViewMask(position, kBackPositions, kFrontCameraPositions);
}

void uAppLayout::applyHitList(u32 sbcHandle, s32 cut) const {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || sbcHandle >= collision->getSbcNum()) return;
    sCollision::Sbc* sbc = collision->getSbcArray().getBody(s32(sbcHandle));
    if (sbc == nullptr) return;
    // A part's identifier is its group number; 64 and above stay off.
    for (u32 k = 0; k < sbc->mPartsNum; ++k) sbc->mpParts[k].mFlgActive = u32(sbc->mpParts[k].getId()) < 64 ? 1 : 0;
    const rLayoutParameter* parameter = getLayoutParameter();
    if (parameter == nullptr || sbc->mpResource == nullptr) return;
    for (u32 j = 0; j < parameter->getHitNum(); ++j) {
        const rLayoutParameter::cHitInfo* hit = parameter->getHit(j);
        if (hit == nullptr) continue;
        const u8 active = hit->isActive(cut) ? 1 : 0;
        for (u32 k = 0; k < sbc->mPartsNum; ++k) {
            if (u32(sbc->mpParts[k].getId()) == j) sbc->mpParts[k].mFlgActive = active;
        }
    }
}

}  // namespace nQK
