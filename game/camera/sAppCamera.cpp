#include "game/camera/sAppCamera.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/AppGUICameras.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/rCameraList.h"

KX_DEFINE_CLASS(sAppCamera, sCamera, 0);

namespace {

constexpr u32 CAMERA_LINE = 6;
constexpr u64 KEEP_MASK = sAppUnit::GROUP_KEEP;
// The QK flag that splits viewports 1 and 2 into the lower and upper halves.
constexpr s32 FLAG_SPLIT_VIEWPORTS = 4;
constexpr f32 QK_DEFAULT_NEAR = 55.0f;

bool isEpisodeSet(s32 set) {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr && launcher->getEpisodeSet() == set;
}

void copyView(const uCamera& from, uCamera& to) {
    to.mCameraPos = from.mCameraPos;
    to.mTargetPos = from.mTargetPos;
    to.mCameraUp = from.mCameraUp;
    to.mFov = from.mFov;
    to.mAspect = from.mAspect;
}

}  // namespace

sAppCamera::sAppCamera() = default;

sAppCamera::~sAppCamera() {
    for (cUnitRef* ref : {&mpDefaultCamera, &mpStageCamera, &mpBottomGUICamera}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
    }
}

void sAppCamera::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::event<&sAppCamera::resetGUICamera>(this, "Reset GUI Camera"));
    list.add(KxProperty::field(this, "mDraw3DSBottomGUI", KX_PROP_TYPE_BOOL, &mDraw3DSBottomGUI));
    // "Switch upper and lower camera" and "GUI camera on/off".
    list.add(KxProperty::event<&sAppCamera::swapUpperLowerCamera>(
        this, "\x8F\xE3\x89\xBA\x83J\x83\x81\x83\x89\x90\xD8\x82\xE8\x91\xD6\x82\xA6"));
    list.add(KxProperty::event<&sAppCamera::toggleGUICamera>(this, "GUI\x83J\x83\x81\x83\x89ON/OFF"));
    sCamera::buildPropertyList(list);
}

void sAppCamera::update() {
    kxTraceCall("sAppCamera", "update");
    sCamera::update();
}

cUnit* sAppCamera::fileCameraUnit(cUnit* unit, const u64* mask) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units != nullptr && units->addUnit(CAMERA_LINE, unit, mask)) return unit;
    kxDelete(unit);
    return nullptr;
}

void sAppCamera::putOnViewport(u32 index, cUnit* camera) { setViewportCamera(index, kxCast<uCamera>(camera)); }

void sAppCamera::setupCameras() {
    initViewports();
    mpDefaultCamera.set(fileCameraUnit(kxNew<uFreeCamera>(), &KEEP_MASK));
    mpTopGUICamera.set(fileCameraUnit(kxNew<uAppTopGUICamera>(), &KEEP_MASK));
    mpBottomGUICamera.set(fileCameraUnit(kxNew<uAppBottomGUICamera>(), &KEEP_MASK));
    mpVoiceModelGUICamera.set(fileCameraUnit(kxNew<uAppVoiceModelGUICamera>(), &KEEP_MASK));
    if (cUnit* camera = mpDefaultCamera.get()) camera->setDrawView(1);
    putOnViewport(0, mpTopGUICamera.get());
    setViewportVisible(0, true);
    mBottomScreenMode = 0;
    auto* motion = static_cast<uAppMotionCamera*>(fileCameraUnit(kxNew<uAppMotionCamera>(), &KEEP_MASK));
    mpMotionCamera.set(motion);
    if (motion != nullptr && isEpisodeSet(sLauncher::EPISODE_QK)) motion->mDefaultNear = QK_DEFAULT_NEAR;
    mBGColor = 0xFF000000;
}

void sAppCamera::loadCommonCameraList() {
    sAppResource* resources = sAppResource::getInstance();
    uAppMotionCamera* motion = getMotionCamera();
    if (resources == nullptr || motion == nullptr) return;
    cResource* list = resources->getResource(&rCameraList::DTI, COMMON_CAMERA_LIST, 1);
    if (list == nullptr) return;
    motion->setCameraList(static_cast<rCameraList*>(list));
    motion->mCut = 0;
    resources->release(list);
}

void sAppCamera::resetViewports() {
    if (cUnit* camera = mpDefaultCamera.get()) camera->setDrawView(1);
    putOnViewport(0, mpTopGUICamera.get());
    setViewportVisible(0, true);
    if (auto* bottom = static_cast<uAppBottomGUICamera*>(mpBottomGUICamera.get())) bottom->resetParameters();
    mBottomScreenMode = 0;
}

void sAppCamera::setStageCamera(cUnit* camera) {
    cUnit* fallback = mpDefaultCamera.get();
    putOnViewport(0, camera != nullptr ? mpTopGUICamera.get() : fallback);
    putOnViewport(1, camera != nullptr ? mpMotionCamera.get() : fallback);
    putOnViewport(2, camera != nullptr ? camera : fallback);
    putOnViewport(3, camera != nullptr ? camera : fallback);
    for (u32 i = 0; i < GAME_VIEWPORT_NUM; ++i) setViewportVisible(i, true);
    mpStageCamera.set(camera);
    mpAltStageCamera.set(nullptr);
}

void sAppCamera::setAltStageCamera(cUnit* camera) {
    cUnit* stage = mpStageCamera.get() != nullptr ? mpStageCamera.get() : mpDefaultCamera.get();
    putOnViewport(2, camera != nullptr ? camera : stage);
    mpAltStageCamera.set(camera);
}

uAppMotionCamera* sAppCamera::getMotionCamera() const { return static_cast<uAppMotionCamera*>(mpMotionCamera.get()); }

uFreeCamera* sAppCamera::getDefaultCamera() const { return static_cast<uFreeCamera*>(mpDefaultCamera.get()); }

void sAppCamera::activateMotionCamera() {
    uAppMotionCamera* motion = getMotionCamera();
    if (mCameraMode == MODE_MOTION || motion == nullptr) return;
    mCameraMode = MODE_MOTION;
    uCamera* stage = kxCast<uCamera>(mpStageCamera.get());
    if (getViewport(2).getCamera() != stage) getViewport(2).setCamera(stage);
    getViewport(1).setCamera(motion);
}

void sAppCamera::releaseMotionCamera() {
    if (mCameraMode == MODE_RELEASED || getViewport(2).getCamera() == nullptr) return;
    mCameraMode = MODE_RELEASED;
}

void sAppCamera::splitStageCuts(u32 first, u32 second) {
    cUnit* stage = mpStageCamera.get();
    if (mCameraMode == MODE_SPLIT || stage == nullptr || !stage->isKindOf(&uAppMotionCamera::DTI)) return;
    mCameraMode = MODE_SPLIT;
    rCameraList* list = static_cast<uAppMotionCamera*>(stage)->getCameraList();
    const u32 cuts[2] = {first, second};
    const u32 viewports[2] = {2, 1};
    for (u32 i = 0; i < 2; ++i) {
        auto* camera = static_cast<uAppMotionCamera*>(fileCameraUnit(kxNew<uAppMotionCamera>(), nullptr));
        if (camera == nullptr) continue;
        camera->setCameraList(list);
        camera->mCut = cuts[i];
        getViewport(viewports[i]).setCamera(camera);
    }
}

void sAppCamera::setBottomScreenMode(u32 mode) {
    mBottomScreenMode = mode;
    if (mode > 1) return;
    getViewport(2).mVisible = mode == 0;
    getViewport(1).mVisible = mode == 1;
}

f32 sAppCamera::getScreenScaleX() const {
    const KxRect& region = getViewport(0).mRegion;
    return static_cast<f32>(region.right - region.left) * 0.00052083336f;
}

f32 sAppCamera::getScreenScaleY() const {
    const KxRect& region = getViewport(0).mRegion;
    return static_cast<f32>(region.bottom - region.top) * 0.0009259259f;
}

void sAppCamera::resetGUICamera() {
    auto* top = static_cast<uAppTopGUICamera*>(mpTopGUICamera.get());
    if (top == nullptr) return;
    top->resetParameters();
    if (uFreeCamera* camera = getDefaultCamera()) copyView(*top, *camera);
}

void sAppCamera::toggleGUICamera() { getViewport(0).mVisible = !getViewport(0).mVisible; }

void sAppCamera::swapUpperLowerCamera() {
    Viewport& lower = getViewport(2);
    lower.mVisible = !lower.mVisible;
    getViewport(1).mVisible = !lower.mVisible;
}

void sAppCamera::updateViewports() {
    uCamera* gui = getViewport(0).getCamera();
    if (uAppMotionCamera* motion = getMotionCamera(); gui != nullptr && motion != nullptr) {
        motion->mAspect = gui->mAspect;
    }
    const sAppFlag* flags = sAppFlag::getInstance();
    if (isEpisodeSet(sLauncher::EPISODE_QK) && flags != nullptr) {
        const bool split = flags->getFlag(0, FLAG_SPLIT_VIEWPORTS);
        if (split != mLastViewportModeFlag) {
            getViewport(2).mMode = split ? MODE_UPPER : MODE_FULL;
            getViewport(1).mMode = split ? MODE_LOWER : MODE_FULL;
            mLastViewportModeFlag = split;
        }
    }
    sCamera::updateViewports();
}
