#include "game/setqk/stage/uAppLayout.h"

#include <algorithm>
#include <iterator>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uFog.h"
#include "fx/filter/PostFilters.h"
#include "fx/light/uLight.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/camera/uCameraModel.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/model/uBg.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/LayoutRules.h"
#include "game/setqk/stage/StageResourceRef.h"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"

KX_DEFINE_CLASS(nQK::uAppLayout, uAppUnit, 0);

namespace nQK {

using namespace nLayoutRules;

namespace {

constexpr u32 VIEW_1 = 0x2;
constexpr u32 VIEW_2 = 0x4;
constexpr f32 INSTANT_FRAMES = 0.01f;
// Positions whose characters are shown on viewport 2 only from these camera
// positions.
constexpr s32 kBackPositions[] = {24, 25, 26, 27, 28, 29, 30, 44, 45};
constexpr s32 kFrontCameraPositions[] = {0, 7, 9, 10, 11, 13, 15, 16, 17, 18};

bool isNewOrAlive(const cUnit& unit) {
    return unit.getBeFlag() == cUnit::BE_NEW || unit.getBeFlag() == cUnit::BE_ALIVE;
}

}  // namespace

uAppLayout::uAppLayout() {
    mpCameraPositionTable = nullptr;
    if (sResource* resources = sResource::getInstance())
        mpCameraPositionTable = resources->getResource(&rCameraPosition::DTI, CAMERA_POSITION_PATH, 1);
    mRno = 0;
    createCameras();
    createModels();
    createScreenUnits();
    createFollowModel();
}

uAppLayout::~uAppLayout() {
    sResource* resources = sResource::getInstance();
    for (cResource** held : {&mpCameraPositionTable, &mpMysteryCollision, &mpCollision, &mpLayoutParameter}) {
        if (*held != nullptr && resources != nullptr) resources->release(*held);
        *held = nullptr;
    }
}

void uAppLayout::createCameras() {
    for (cUnitRef& ref : mpCamera) {
        uAppMotionCamera* camera = kxNew<uAppMotionCamera>();
        if (camera != nullptr) {
            camera->setMove(false);
            camera->setDraw(false);
        }
        ref.set(fileOwned(camera, sAppUnit::LINE_CAMERA, sAppUnit::GROUP_KEEP));
    }
}

void uAppLayout::createModels() {
    uBg* bg = kxNew<uBg>();
    if (bg != nullptr) {
        bg->setMove(true);
        bg->setDraw(true);
    }
    mpBg.set(fileOwned(bg, sAppUnit::LINE_BG, sAppUnit::GROUP_KEEP));
    for (cUnitRef& ref : mpOrnament) {
        uOrnament* ornament = kxNew<uOrnament>();
        if (ornament != nullptr) {
            ornament->setMove(true);
            ornament->setDraw(true);
        }
        ref.set(fileOwned(ornament, sAppUnit::LINE_BG, sAppUnit::GROUP_KEEP));
    }
}

void uAppLayout::createScreenUnits() {
    mpBloomFilter.set(fileScreenUnit(kxNew<uBloomFilter>()));
    mpColorFog.set(fileScreenUnit(kxNew<uColorFog>()));
    mpHemiSphereLight.set(fileScreenUnit(kxNew<uHemiSphereLight>()));
    mpInfiniteLight.set(fileScreenUnit(kxNew<uInfiniteLight>()));
}

void uAppLayout::createFollowModel() {
    uCameraFollowModel* model = kxNew<uCameraFollowModel>();
    if (model != nullptr) {
        model->setDrawView(1);
        model->mOffsetAngle = {0.0f, 180.0f, 0.0f, 0.0f};
        model->mTransparency = 0.0f;
        model->setShown(false);
    }
    mpCameraFollowModel.set(fileOwned(model, sAppUnit::LINE_BG, 0));
    mType = 0;
    mPlayType = 0;
}

void uAppLayout::buildPropertyList(KxPropertyList& list) {
    addLayoutProperties(this, list);
    uAppUnit::buildPropertyList(list);
}

void uAppLayout::init() {
    uAppUnit::init();
    if (uBg* bg = getBg()) bg->setDrawView(VIEW_1);
    for (u32 i = 0; i < ORNAMENT_NUM; ++i)
        if (uOrnament* ornament = getOrnament(i)) ornament->setDrawView(VIEW_1);
    if (uCameraFollowModel* model = getCameraFollowModel()) model->setCamera(getCamera(0));
}

// ---- Owned units and resources ----

uAppMotionCamera* uAppLayout::getCamera(u32 index) const {
    return index < CAMERA_NUM ? unitAs<uAppMotionCamera>(mpCamera[index]) : nullptr;
}
uBg* uAppLayout::getBg() const { return unitAs<uBg>(mpBg); }
uOrnament* uAppLayout::getOrnament(u32 index) const {
    return index < ORNAMENT_NUM ? unitAs<uOrnament>(mpOrnament[index]) : nullptr;
}
uCameraFollowModel* uAppLayout::getCameraFollowModel() const {
    return unitAs<uCameraFollowModel>(mpCameraFollowModel);
}
uColorFog* uAppLayout::getColorFog() const { return unitAs<uColorFog>(mpColorFog); }
void uAppLayout::setColorFog(uColorFog* fog) { mpColorFog.set(fog); }

rLayoutParameter* uAppLayout::getLayoutParameter() const {
    return stageResourceAs<rLayoutParameter>(mpLayoutParameter);
}
rCameraPosition* uAppLayout::getCameraPositionTable() const {
    return stageResourceAs<rCameraPosition>(mpCameraPositionTable);
}
void uAppLayout::setLayoutParameter(cResource* parameter) {
    if (parameter == nullptr || parameter->isKindOf(&rLayoutParameter::DTI))
        holdStageResource(mpLayoutParameter, parameter);
}
void uAppLayout::setCollisionResource(cResource* collision) {
    if (collision == nullptr || collision->isKindOf(&rCollision::DTI)) holdStageResource(mpCollision, collision);
}
void uAppLayout::setMysteryCollision(cResource* collision) { holdStageResource(mpMysteryCollision, collision); }

void uAppLayout::requestDelete() {
    for (cUnitRef* ref : {&mpBloomFilter, &mpColorFog, &mpHemiSphereLight, &mpInfiniteLight})
        AppStageParts::deleteHeld(*ref);
    for (cUnitRef& ref : mpOrnament) AppStageParts::deleteHeld(ref);
    AppStageParts::deleteHeld(mpBg);
    for (cUnitRef& ref : mpCamera) AppStageParts::deleteHeld(ref);
    AppStageParts::deleteHeld(mpCameraFollowModel);
    if (!getFix() && isNewOrAlive(*this)) setBeFlag(BE_DELETE_REQUESTED);
}

// ---- The frame step ----

u32 uAppLayout::getStageBit() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr && cameras->mStageOnTop ? 0x1u : VIEW_2;
}

void uAppLayout::move() {
    if (getLayoutParameter() == nullptr) return;
    updateOrnamentMasks();
    if (mRno == RNO_CHANGING) settleCameraPosition();
}

void uAppLayout::updateOrnamentMasks() {
    const rLayoutParameter* parameter = getLayoutParameter();
    const uAppMotionCamera* stage = getCamera(0);
    const s32 cut0 = stage != nullptr ? s32(stage->mCut) : -1;
    s32 cut1 = -1;
    if (const sAppCamera* cameras = sAppCamera::getInstance()) {
        const uCamera* viewport1 = cameras->getViewportCamera(1);
        if (viewport1 != nullptr && viewport1->isKindOf(&uAppMotionCamera::DTI))
            cut1 = s32(static_cast<const uAppMotionCamera*>(viewport1)->mCut);
    }
    const u32 stageBit = getStageBit();
    // Entries past the 32 ornament units have no unit to steer.
    const u32 count = parameter->getOrnamentNum() < ORNAMENT_NUM ? parameter->getOrnamentNum() : ORNAMENT_NUM;
    for (u32 i = 0; i < count; ++i) {
        uOrnament* ornament = getOrnament(i);
        const rLayoutParameter::cOrnamentInfo* info = parameter->getOrnament(i);
        if (ornament == nullptr || info == nullptr) continue;
        u32 mask = 0xFFFFFFFF;
        if (!info->isVisible(cut0)) mask &= ~stageBit;
        if (!info->isVisible(cut1)) mask &= ~VIEW_1;
        ornament->mViewMask = mask;
    }
}

void uAppLayout::settleCameraPosition() {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr || camera->isMoving()) return;
    if (camera->mSpeed != 0.0f && isTransitionRunning(*camera)) return;
    const rCameraPosition* table = getCameraPositionTable();
    const s32 cut = table != nullptr ? table->getCut(mCameraPosition) : -1;
    camera->mCut = u32(cut);
    camera->mSpeed = 0.0f;
    if (uCameraFollowModel* model = getCameraFollowModel()) model->setShown(false);
    mRno = 0;
}

bool uAppLayout::isForwardRunning(const uAppMotionCamera& camera) { return nLayoutRules::isForwardRunning(camera); }
bool uAppLayout::isBackwardRunning(const uAppMotionCamera& camera) { return nLayoutRules::isBackwardRunning(camera); }
bool uAppLayout::isTransitionRunning(const uAppMotionCamera& camera) { return isCutRunning(camera); }

// ---- Camera motions and positions ----

uAppMotionCamera* uAppLayout::chooseCamera() const {
    uAppMotionCamera* second = getCamera(1);
    if (second != nullptr && second->getBeFlag() == BE_ALIVE && second->getDraw() && second->isShown()) return second;
    return getCamera(0);
}

void uAppLayout::hideCutIn() {
    sAppGUI* guis = sAppGUI::getInstance();
    cUnit* gui = guis != nullptr ? guis->getObjectionGUI() : nullptr;
    if (gui != nullptr && gui->isKindOf(&uObjectionGUI::DTI)) static_cast<uObjectionGUI*>(gui)->hide();
}

void uAppLayout::playCameraMotion(s32 cut, s32 type) {
    uAppMotionCamera* camera = chooseCamera();
    if (camera == nullptr) return;
    hideCutIn();
    resetCamera();
    const f32 previous = camera->mFrame;
    camera->mCut = u32(cut);
    const f32 last = camera->uMotionCamera::getCutLength() - 1.0f;
    f32 frame = 0.0f;
    f32 speed = 0.0f;
    playTypeStart(type, previous, last, frame, speed);
    camera->mFrame = frame;
    camera->mSpeed = speed;
    mPlayType = type;
}

bool uAppLayout::isCameraMotionPlaying() const {
    const uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return false;
    if (camera->isMoving()) return true;
    if (camera->mSpeed == 0.0f) return false;
    return mRno == RNO_CHANGING ? isTransitionRunning(*camera) : isPlayTypeRunning(mPlayType, *camera);
}

bool uAppLayout::changeCameraPosition(s32 position, bool immediate, bool freeMove) {
    const rCameraPosition* table = getCameraPositionTable();
    uAppMotionCamera* camera = getCamera(0);
    if (position == mCameraPosition || table == nullptr || camera == nullptr) return true;
    hideCutIn();
    camera->stopMoves(false);
    CutStart start;
    if (!choosePositionCut(*table, *camera, mCameraPosition, position, immediate, start)) return true;
    const f32 speed = start.speed;
    camera->mCut = u32(start.cut);
    camera->mSpeed = speed;
    camera->mFrame = start.frame;
    camera->mEyeOffsetFreeMove = freeMove;
    camera->mTargetOffsetFreeMove = freeMove;
    mPreviousCameraPosition = mCameraPosition;
    mCameraPosition = position;
    mRno = RNO_CHANGING;
    return speed == 0.0f;
}

void uAppLayout::resetCamera() {
    uAppMotionCamera* camera = chooseCamera();
    if (camera == nullptr) return;
    mCameraPosition = 0;
    mRno = 0;
    camera->mCameraOffset = {};
    camera->mTargetOffset = {};
    camera->mAppFlags &= ~(uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET);
    camera->stopMoves(true);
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

void uAppLayout::moveCameraOffsets(const KxVector3& eye, const KxVector3& target, f32 frame, f32 length, s32 easing) {
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    const bool free = camera->mEyeOffsetFreeMove && camera->mTargetOffsetFreeMove;
    const u32 eased = free ? 0u : u32(easing);
    const u32 offsetBits = uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET;
    if (frame >= 0.0f) {
        camera->mAppFlags &= ~offsetBits;
        if (camera->mSpeed == 0.0f) {
            camera->moveFrame(frame, INSTANT_FRAMES, eased, true);
        } else {
            camera->mSpeed = 0.0f;
            camera->moveFrame(frame, length, eased, false);
        }
        camera->mDeltaTime = INSTANT_FRAMES;
        camera->move();
        return;
    }
    camera->mAppFlags |= offsetBits;
    if (camera->mSpeed == 0.0f) {
        camera->moveCameraOffset(eye, INSTANT_FRAMES, 0, false);
        camera->moveTargetOffset(target, INSTANT_FRAMES, 0, false);
        camera->mDeltaTime = INSTANT_FRAMES;
        camera->move();
        return;
    }
    const f32 cutLength = camera->uMotionCamera::getCutLength();
    const bool ended = camera->mSpeed > 0.0f ? camera->mFrame >= cutLength - 1.0f : camera->mFrame <= 0.0f;
    const f32 frames = ended ? length : cutLength - 1.0f;
    const u32 kind = ended ? eased : 0u;
    camera->moveCameraOffset(eye, frames, kind, false);
    camera->moveTargetOffset(target, frames, kind, false);
}

// ---- Camera 0's values ----

s32 uAppLayout::getCameraCut() const { return getCamera(0) != nullptr ? s32(getCamera(0)->mCut) : -1; }
f32 uAppLayout::getCameraFrame() const { return getCamera(0) != nullptr ? getCamera(0)->mFrame : 0.0f; }
f32 uAppLayout::getCameraCutLength() const {
    return getCamera(0) != nullptr ? getCamera(0)->uMotionCamera::getCutLength() : 0.0f;
}
f32 uAppLayout::getCameraSpeed() const { return getCamera(0) != nullptr ? getCamera(0)->mSpeed : 0.0f; }
f32 uAppLayout::getCameraNearPlane() const { return getCamera(0) != nullptr ? getCamera(0)->mNearPlane : 50.0f; }
bool uAppLayout::isCameraRepeat() const {
    const uAppMotionCamera* camera = getCamera(0);
    return camera != nullptr && camera->mRepeat && camera->mCutRepeat;
}
void uAppLayout::setCameraFrame(f32 frame) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mFrame = frame;
}
void uAppLayout::setCameraNearPlane(f32 nearPlane) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mNearPlane = nearPlane;
}
void uAppLayout::setCameraSpeed(f32 speed) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mSpeed = speed;
}

// ---- Place data ----

bool uAppLayout::isTalkable(s32 id) const {
    const rLayoutParameter* parameter = getLayoutParameter();
    return parameter != nullptr && parameter->isTalkable(id);
}

u32 uAppLayout::getCharacterViewMask(s32 position) const {
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    u32 mask = pair != nullptr && pair->isSubGUIShown() ? 0xFFFFFFFF : ~VIEW_1;
    const rLayoutParameter* parameter = getLayoutParameter();
    if (parameter == nullptr) return mask;
    const u32 cut = u32(getCameraCut());
    const u32 stageBit = getStageBit();
    for (u32 i = 0; i < parameter->getPositionNum(); ++i) {
        const rLayoutParameter::cPositionInfo* info = parameter->getPositionInfo(i);
        if (info == nullptr || info->isVisible(position)) continue;
        if (info->mCutNo == cut) mask &= ~stageBit;
        if (info->mCutNo == rLayoutParameter::cPositionInfo::GENERAL_RULE) mask &= ~VIEW_1;
    }
    if (contains(kBackPositions, position) && !contains(kFrontCameraPositions, mPreviousCameraPosition) &&
        !contains(kFrontCameraPositions, mCameraPosition))
        mask &= ~VIEW_2;
    return mask;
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

void uAppLayout::setCollisionEnable(bool enable) const { nLayoutRules::setCollisionEnable(mpCollision, enable); }

f32 uAppLayout::getFogDensity() const { return AppSceneFog::getDensity(mpColorFog); }
void uAppLayout::setFogDensity(f32 density) { AppSceneFog::setDensity(mpColorFog, density); }

void uAppLayout::clearModelCameras() { nLayoutRules::clearModelCameras(); }

}  // namespace nQK
