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
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"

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
    const sScenario* scenario = sScenario::getCurrent();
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

void uAppLayout::applyHitList(const cUnit* collisionUnit, s32 cut) const {
    sCollision* collision = sCollision::getInstance();
    const s32 slot = collision != nullptr ? collision->findSbc(collisionUnit) : -1;
    sCollision::Sbc* sbc = slot >= 0 ? collision->getSbc(u32(slot)) : nullptr;
    if (sbc == nullptr) return;
    for (sCollision::Sbc::Parts& part : sbc->mParts) part.mEnable = part.mGroup < 64;
    const rLayoutParameter* parameter = getLayoutParameter();
    const rCollision* resource = sbc->mpCollision;
    if (parameter == nullptr || resource == nullptr) return;
    const u32 nodes = resource->getNodeNum() < sbc->mParts.size() ? resource->getNodeNum() : u32(sbc->mParts.size());
    for (u32 j = 0; j < parameter->getHitNum(); ++j) {
        const rLayoutParameter::cHitInfo* hit = parameter->getHit(j);
        if (hit == nullptr) continue;
        const bool active = hit->isActive(cut);
        for (u32 k = 0; k < nodes; ++k)
            if (resource->getNodeGroup(k) == j) sbc->mParts[k].mEnable = active;
    }
}

}  // namespace nQK
