#include "game/setvx/stage/uAppLayout.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uFog.h"
#include "fx/filter/PostFilters.h"
#include "fx/light/uLight.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/LayoutRules.h"
#include "game/setqk/stage/StageResourceRef.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/rCameraPosition.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "game/util/cInterpolator.h"
#include "physics/collision/rCollision.h"

KX_DEFINE_CLASS(nVX::uAppLayout, uAppUnit, 0);

namespace nVX {

using namespace nLayoutRules;

namespace {

constexpr u32 VIEW_0 = 0x1;
constexpr u32 VIEW_1 = 0x2;
constexpr u32 VIEW_2 = 0x4;
constexpr u32 ALL_VIEWS = 0xFFFFFFFF;
constexpr f32 INSTANT_FRAMES = 0.01f;
constexpr f32 EASED_FRAMES = 14.0f;
// Characters at these positions show on viewport 2 only while the camera
// comes from or stands at one of the front camera positions.
constexpr s32 kBackPositions[] = {24, 25, 26, 27, 28, 29, 30, 42, 50};
constexpr s32 kFrontCameraPositions[] = {0, 7, 9, 11, 13, 14, 15, 16, 17, 25};

// The bit a hidden model loses for the stage camera: viewport 0 while the
// menu screen shows the stage on top, else viewport 2.
u32 stageBit() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr && cameras->mStageOnTop ? VIEW_0 : VIEW_2;
}

}  // namespace

uAppLayout::uAppLayout() {
    if (sResource* resources = sResource::getInstance())
        mpCameraPositionTable = resources->getResource(&rCameraPosition::DTI, CAMERA_POSITION_PATH, 1);
    createCameras();
    createModels();
    createScreenUnits();
    createFollowModel();
    mType = 0;
    mPlayType = 0;
    mDepthRange = 9.0f;
    mDepthBias = 1.0f;
}

uAppLayout::~uAppLayout() {
    sResource* resources = sResource::getInstance();
    for (cResource** held : {&mpCameraPositionTable, &mpMysteryCollision, &mpCollision, &mpLayoutParameter}) {
        if (*held != nullptr && resources != nullptr) resources->release(*held);
        *held = nullptr;
    }
}

void uAppLayout::createCameras() {
    for (cUnitRef& ref : mpCamera)
        ref.set(fileOwned(madeWithBits<uAppMotionCamera>(false), sAppUnit::LINE_CAMERA, sAppUnit::GROUP_KEEP));
}

void uAppLayout::createModels() {
    mpBg.set(fileOwned(madeWithBits<uBg>(true), sAppUnit::LINE_BG, sAppUnit::GROUP_KEEP));
    for (cUnitRef& ref : mpOrnament)
        ref.set(fileOwned(madeWithBits<uOrnament>(true), sAppUnit::LINE_BG, sAppUnit::GROUP_KEEP));
}

void uAppLayout::createScreenUnits() {
    mpBloomFilter.set(fileScreenUnit(kxNew<uBloomFilter>()));
    mpColorFog.set(fileScreenUnit(kxNew<uColorFog>()));
    mpHemiSphereLight.set(fileScreenUnit(kxNew<uHemiSphereLight>()));
    mpInfiniteLight.set(fileScreenUnit(kxNew<uInfiniteLight>()));
}

void uAppLayout::createFollowModel() {
    uCameraFollowModel* model = kxNew<uCameraFollowModel>();
    if (model != nullptr) model->setDrawView(VIEW_0);
    model = fileOwned(model, sAppUnit::LINE_BG, 0);
    mpCameraFollowModel.set(model);
    if (model == nullptr) return;
    model->mOffsetAngle = {0.0f, 180.0f, 0.0f, 0.0f};
    model->mTransparency = 0.0f;
    model->setShown(false);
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

void uAppLayout::requestDelete() {
    for (cUnitRef* ref : {&mpBloomFilter, &mpColorFog, &mpHemiSphereLight, &mpInfiniteLight})
        AppStageParts::deleteHeld(*ref);
    for (cUnitRef& ref : mpOrnament) AppStageParts::deleteHeld(ref);
    AppStageParts::deleteHeld(mpBg);
    for (cUnitRef& ref : mpCamera) AppStageParts::deleteHeld(ref);
    AppStageParts::deleteHeld(mpCameraFollowModel);
    const u32 be = getBeFlag();
    if (!getFix() && (be == BE_NEW || be == BE_ALIVE)) setBeFlag(BE_DELETE_REQUESTED);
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
    return nQK::stageResourceAs<rLayoutParameter>(mpLayoutParameter);
}
rCameraPosition* uAppLayout::getCameraPositionTable() const {
    return nQK::stageResourceAs<rCameraPosition>(mpCameraPositionTable);
}
void uAppLayout::setLayoutParameter(cResource* parameter) {
    if (parameter == nullptr || parameter->isKindOf(&rLayoutParameter::DTI))
        nQK::holdStageResource(mpLayoutParameter, parameter);
}
void uAppLayout::setCollisionResource(cResource* collision) {
    if (collision == nullptr || collision->isKindOf(&rCollision::DTI)) nQK::holdStageResource(mpCollision, collision);
}
void uAppLayout::setMysteryCollision(cResource* collision) { nQK::holdStageResource(mpMysteryCollision, collision); }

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
    const u32 hiddenBit = stageBit();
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
    if (uAppMotionCamera* camera = getCamera(0)) {
        if (camera->isMoving()) return;
        if (camera->mSpeed != 0.0f && isCutRunning(*camera)) return;
        const rCameraPosition* table = getCameraPositionTable();
        camera->mCut = u32(table != nullptr ? table->getCut(mCameraPosition) : -1);
        camera->mSpeed = 0.0f;
    }
    hideFollowModel();
    mMoveState = MOVE_IDLE;
}

void uAppLayout::hideFollowModel() {
    if (uCameraFollowModel* model = getCameraFollowModel()) model->setShown(false);
}

// ---- Camera motions and positions ----

uAppMotionCamera* uAppLayout::chooseCamera() const {
    uAppMotionCamera* second = getCamera(1);
    if (second != nullptr && second->getBeFlag() == BE_ALIVE && second->getDraw() && second->isShown()) return second;
    return getCamera(0);
}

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
    return mMoveState == MOVE_TO_POSITION ? isCutRunning(*camera) : isPlayTypeRunning(mPlayType, *camera);
}

void uAppLayout::changeCameraPosition(s32 position, bool direct, bool linear) {
    const rCameraPosition* table = getCameraPositionTable();
    if (position == mCameraPosition || table == nullptr) return;
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    camera->stopMoves(false);
    CutStart start;
    if (!choosePositionCut(*table, *camera, mCameraPosition, position, direct, start)) return;
    camera->mCut = u32(start.cut);
    camera->mFrame = start.frame;
    camera->mSpeed = start.speed;
    camera->mEyeOffsetFreeMove = linear;
    camera->mTargetOffsetFreeMove = linear;
    mPreviousCameraPosition = mCameraPosition;
    mCameraPosition = position;
    mMoveState = MOVE_TO_POSITION;
}

void uAppLayout::stopCameraMove() {
    mMoveState = MOVE_IDLE;
    mCameraPosition = 0;
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    camera->mCameraOffset = {};
    camera->mTargetOffset = {};
    camera->mAppFlags &= ~(uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET);
    camera->stopMoves(true);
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
    uAppMotionCamera* camera = getCamera(0);
    if (camera == nullptr) return;
    const bool linear = camera->mEyeOffsetFreeMove && camera->mTargetOffsetFreeMove;
    const u32 easing = linear ? 0u : u32(nInterpolator::KIND_EASE_IN_OUT);
    const u32 offsetBits = uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET;
    if (frame >= 0.0f) {
        camera->mAppFlags &= ~offsetBits;
        if (camera->mSpeed != 0.0f) {
            camera->mSpeed = 0.0f;
            camera->moveFrame(frame, EASED_FRAMES, easing, false);
        } else {
            camera->moveFrame(frame, INSTANT_FRAMES, easing, true);
        }
    } else {
        camera->mAppFlags |= offsetBits;
        if (camera->mSpeed != 0.0f) {
            const f32 length = camera->uMotionCamera::getCutLength();
            const bool ended = camera->mSpeed < 0.0f ? camera->mFrame <= 0.0f : camera->mFrame >= length - 1.0f;
            const f32 frames = ended ? EASED_FRAMES : length - 1.0f;
            const u32 kind = ended ? easing : 0u;
            camera->moveCameraOffset(eye, frames, kind, false);
            camera->moveTargetOffset(target, frames, kind, false);
            return;
        }
        camera->moveCameraOffset(eye, INSTANT_FRAMES, 0, false);
        camera->moveTargetOffset(target, INSTANT_FRAMES, 0, false);
    }
    camera->mDeltaTime = INSTANT_FRAMES;
    camera->move();
}

// ---- Camera 0's values ----

s32 uAppLayout::getCameraMotion() const { return getCamera(0) != nullptr ? s32(getCamera(0)->mCut) : -1; }
f32 uAppLayout::getCameraFrame() const { return getCamera(0) != nullptr ? getCamera(0)->mFrame : 0.0f; }
f32 uAppLayout::getCameraSpeed() const { return getCamera(0) != nullptr ? getCamera(0)->mSpeed : 0.0f; }
f32 uAppLayout::getCameraNearPlane() const { return getCamera(0) != nullptr ? getCamera(0)->mNearPlane : 50.0f; }
bool uAppLayout::isCameraRepeat() const {
    const uAppMotionCamera* camera = getCamera(0);
    return camera != nullptr && camera->mRepeat && camera->mCutRepeat;
}
void uAppLayout::setCameraFrame(f32 frame) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mFrame = frame;
}
void uAppLayout::setCameraSpeed(f32 speed) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mSpeed = speed;
}
void uAppLayout::setCameraNearPlane(f32 nearPlane) {
    if (uAppMotionCamera* camera = getCamera(0)) camera->mNearPlane = nearPlane;
}

// ---- Place data ----

bool uAppLayout::isTalkable(s32 id) const {
    const rLayoutParameter* parameter = getLayoutParameter();
    return parameter != nullptr && parameter->isTalkable(id);
}

u32 uAppLayout::getDrawViewMask(s32 position) const {
    // No position stands nowhere in particular: every viewport.
    if (position < 0) return ALL_VIEWS;
    const uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    u32 mask = pair != nullptr && pair->isSubGUIShown() ? ALL_VIEWS : ~VIEW_1;
    if (const rLayoutParameter* parameter = getLayoutParameter()) {
        const u32 cut = u32(getCameraMotion());
        const u32 hiddenBit = stageBit();
        for (u32 i = 0; i < parameter->getPositionNum(); ++i) {
            const rLayoutParameter::cPositionInfo* info = parameter->getPositionInfo(i);
            if (info == nullptr || info->isVisible(position)) continue;
            if (info->mCutNo == cut) mask &= ~hiddenBit;
            if (info->mCutNo == rLayoutParameter::cPositionInfo::MOTION_CAMERA) mask &= ~VIEW_1;
        }
    }
    if (contains(kBackPositions, position) && !contains(kFrontCameraPositions, mPreviousCameraPosition) &&
        !contains(kFrontCameraPositions, mCameraPosition))
        mask &= ~VIEW_2;
    return mask;
}

void uAppLayout::setCollisionEnable(bool enable) const { nLayoutRules::setCollisionEnable(mpCollision, enable); }

f32 uAppLayout::getFogDensity() const { return AppSceneFog::getDensity(mpColorFog); }
void uAppLayout::setFogDensity(f32 density) { AppSceneFog::setDensity(mpColorFog, density); }

void uAppLayout::clearModelCameras() { nLayoutRules::clearModelCameras(); }

}  // namespace nVX
