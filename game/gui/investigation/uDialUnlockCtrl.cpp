#include "game/gui/investigation/uDialUnlockCtrl.h"

#include <cmath>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uDial.h"
#include "game/gui/investigation/uDialUnlockGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "model/resource/rModel.h"
#include "render/camera/rCameraList.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(uDialUnlockCtrl, uAppUnit, 0);

uDialUnlockCtrl* uDialUnlockCtrl::mpInstance = nullptr;

namespace {

constexpr f32 kTouchScale = 1.0f, kFramesPerNotch = 2.125f, kPadHold = 4.0f;
constexpr u32 kAutoPlayLevel = 2;

bool autoPlayRuns() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode >= kAutoPlayLevel;
}

f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 60.0f;
}

template <class T>
T* resourceOf(const char* path) {
    sResource* resources = sResource::getInstance();
    cResource* resource = resources != nullptr ? resources->getResource(&T::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (resource == nullptr || resource->isKindOf(&T::DTI)) return static_cast<T*>(resource);
    resources->release(resource);
    return nullptr;
}

void releaseResource(cResource* resource) {
    if (sResource* resources = sResource::getInstance(); resources != nullptr && resource != nullptr) resources->release(resource);
}

bool fileUnit(cUnit* unit, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    return unit != nullptr && units != nullptr && units->addUnit(line, unit, nullptr);
}

}  // namespace

uDialUnlockCtrl::uDialUnlockCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
    setStep(STEP_IDLE);
    setPointerPhase(POINTER_PAD);
    mCursorSpacing = isJapaneseGUI() ? mCursorStepJpn : mCursorStep;
}

uDialUnlockCtrl::~uDialUnlockCtrl() {
    deleteDials();
    if (cUnit* frame = mpFrameGUI.get()) frame->requestDelete();
    if (mpInstance == this) mpInstance = nullptr;
}

bool uDialUnlockCtrl::open() {
    if (mpInstance != nullptr) return false;
    auto* ctrl = kxNew<uDialUnlockCtrl>();
    if (ctrl == nullptr) return false;
    ctrl->mResetOnInit = true;
    // Without a unit manager (a bare set-up) the lock stays unfiled.
    if (sAppUnit::getInstance() != nullptr && !fileUnit(ctrl, sAppUnit::LINE_GUI)) {
        kxDelete(ctrl);
        return false;
    }
    return true;
}

bool uDialUnlockCtrl::isJapaneseGUI() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

u32 uDialUnlockCtrl::getDialCount() const {
    const u32 count = isJapaneseGUI() ? mDialCountJpn : mDialCount;
    return count < DIAL_MAX ? count : DIAL_MAX;
}

uDial* uDialUnlockCtrl::getDial(u32 index) const {
    return index < DIAL_MAX ? static_cast<uDial*>(mDials[index].get()) : nullptr;
}

uDialUnlockGUI* uDialUnlockCtrl::getFrameGUI() const { return static_cast<uDialUnlockGUI*>(mpFrameGUI.get()); }

uCamera* uDialUnlockCtrl::getCamera() const { return static_cast<uCamera*>(mpCamera.get()); }

// ---- Set-up ----

void uDialUnlockCtrl::init() {
    uAppUnit::init();
    rModel* model = resourceOf<rModel>(DIAL_MODEL);
    if (model == nullptr) return;
    createDials();
    for (u32 i = 0; i < DIAL_MAX; ++i) {
        if (uDial* dial = getDial(i)) dial->setModel(model);
    }
    releaseResource(model);
    createCameraAndFrame();
    placeHitRects();
    if (mResetOnInit) reset(kTouchScale, kFramesPerNotch, kPadHold);
}

void uDialUnlockCtrl::createDials() {
    const bool japanese = isJapaneseGUI();
    const u32 count = getDialCount();
    const f32 spacing = japanese ? mDialSpacingJpn : mDialSpacing;
    f32 x = f32(count / 2) * spacing - (japanese ? 2.5f : 0.0f);
    for (u32 i = 0; i < count; ++i, x -= spacing) {
        auto* dial = kxNew<uDial>();
        if (dial == nullptr) return;
        dial->mPos = KxVector3{x, 0.0f, 0.0f, 0.0f};
        dial->mIndex = u8(i);
        dial->setShown(false);
        if (!fileUnit(dial, sAppUnit::LINE_GUI_00)) {
            kxDelete(dial);
            return;
        }
        mDials[i].set(dial);
    }
}

void uDialUnlockCtrl::createCameraAndFrame() {
    rCameraList* list = resourceOf<rCameraList>(LOCK_CAMERA);
    if (list == nullptr) return;
    auto* camera = kxNew<uAppMotionCamera>();
    if (camera != nullptr) camera->setCameraList(list);
    if (fileUnit(camera, sAppUnit::LINE_CAMERA))
        mpCamera.set(camera);
    else
        kxDelete(camera);
    releaseResource(list);
    auto* frame = kxNew<uDialUnlockGUI>();
    if (fileUnit(frame, sAppUnit::LINE_GUI_00))
        mpFrameGUI.set(frame);
    else
        kxDelete(frame);
    if (sAppSound* sound = sAppSound::getInstance()) sound->loadSeBankQK(SE_BANK);
    setDrawView(1u << LOCK_VIEWPORT);
}

// ---- The camera on viewport 1 ----

void uDialUnlockCtrl::takeViewport() {
    sCamera* cameras = sCamera::getInstance();
    uCamera* camera = getCamera();
    if (cameras == nullptr || camera == nullptr) return;
    uCamera* current = cameras->getViewportCamera(LOCK_VIEWPORT);
    if (current == camera) return;
    if (mSavedViewportCamera.get() == nullptr) mSavedViewportCamera.set(current);
    cameras->setViewportCamera(LOCK_VIEWPORT, camera);
}

// A viewport that had no camera gets none back rather than keeping the lock
// camera, which goes with the lock.
void uDialUnlockCtrl::giveViewportBack() {
    cUnit* saved = mSavedViewportCamera.get();
    sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return;
    if (saved != nullptr) {
        cameras->setViewportCamera(LOCK_VIEWPORT, saved->isKindOf(&uCamera::DTI) ? static_cast<uCamera*>(saved) : nullptr);
    } else if (uCamera* camera = getCamera(); camera != nullptr && cameras->getViewportCamera(LOCK_VIEWPORT) == camera) {
        cameras->setViewportCamera(LOCK_VIEWPORT, nullptr);
    }
    mSavedViewportCamera.set(nullptr);
}

// ---- Reset, showing, closing ----

void uDialUnlockCtrl::reset(f32 touchScale, f32 framesPerNotch, f32 padHold) {
    takeViewport();
    mTouchTurnScale = touchScale;
    mFramesPerNotch = framesPerNotch;
    mPadTurnHold = padHold;
    mTurnTimer = mSelectTimer = 0.0f;
    mCurrentDial = 0;
    setStep(STEP_RESET);
    placeHitRects();
    mAnswer = isJapaneseGUI() ? mCodeJpn : mCode;
    mResetOnInit = false;
}

KxRect uDialUnlockCtrl::firstHitRect(f32 s, bool japanese) {
    const s32 width = japanese ? HIT_WIDTH_JPN : HIT_WIDTH;
    const s32 left = s32(std::floor(s * HIT_LEFT)), top = s32(std::floor(s * HIT_TOP));
    return {left, top, left + s32(std::ceil(s * f32(width))), top + s32(std::ceil(s * HIT_HEIGHT))};
}

// The frame layout's design size onto the screen; 1 while either is unknown.
void uDialUnlockCtrl::placeHitRects() {
    f32 s = 1.0f;
    const uDialUnlockGUI* frame = getFrameGUI();
    const rGUI* layout = frame != nullptr ? frame->getLayout() : nullptr;
    const sCamera* cameras = sCamera::getInstance();
    if (layout != nullptr && cameras != nullptr && layout->getWidth() != 0 && layout->getHeight() != 0) {
        const KxRect& screen = cameras->mScreenRect;
        s = std::fmin(f32(screen.bottom - screen.top) / f32(layout->getHeight()), f32(screen.right - screen.left) / f32(layout->getWidth()));
    }
    KxRect rect = firstHitRect(s, isJapaneseGUI());
    for (u32 i = 0; i < DIAL_MAX; ++i) {
        uDial* dial = getDial(i);
        if (dial == nullptr) break;
        dial->mHitRect = rect;
        const s32 width = rect.right - rect.left;
        rect.left += width, rect.right += width;
    }
}

void uDialUnlockCtrl::setDialsVisible(bool shown) {
    mDialsShown = shown;
    for (u32 i = 0; i < DIAL_MAX; ++i) {
        uDial* dial = getDial(i);
        if (dial == nullptr) break;
        dial->setShown(shown);
    }
    uDialUnlockGUI* frame = getFrameGUI();
    if (frame == nullptr) return;
    if (shown) {
        // The frame's layout, and with it the screen scale, is there by now.
        placeHitRects();
        takeViewport();
        setStep(STEP_ACTIVE);
        frame->show();
    } else {
        giveViewportBack();
        setStep(STEP_HIDDEN);
        frame->hide();
    }
}

void uDialUnlockCtrl::close() {
    setStep(STEP_CLOSING);
    requestDelete();
}

void uDialUnlockCtrl::deleteDials() {
    for (cUnitRef& ref : mDials) {
        if (cUnit* dial = ref.get()) dial->requestDelete();
        ref.set(nullptr);
    }
    if (cUnit* camera = mpCamera.get()) camera->requestDelete();
    mpCamera.set(nullptr);
}

void uDialUnlockCtrl::requestDelete() {
    giveViewportBack();
    if (sAppSound* sound = sAppSound::getInstance()) sound->releaseSeBankQK(SE_BANK);
    deleteDials();
    if (cUnit* frame = mpFrameGUI.get()) frame->requestDelete();
    mpFrameGUI.set(nullptr);
    uAppUnit::requestDelete();
    if (mpInstance == this) mpInstance = nullptr;
}

void uDialUnlockCtrl::showDialGuide() {
    mGuide = GUIDE_FIRST;
    if (uDialUnlockGUI* frame = getFrameGUI()) frame->requestDialGuide();
}

void uDialUnlockCtrl::showPanelGuide() {
    mGuide = GUIDE_SECOND;
    if (uDialUnlockGUI* frame = getFrameGUI()) frame->requestPanelGuide();
}

void uDialUnlockCtrl::removeButtonGuide() {
    mGuide = GUIDE_NONE;
    if (uDialUnlockGUI* frame = getFrameGUI()) frame->removeButtonGuide();
}

// ---- Queries ----

bool uDialUnlockCtrl::isSolved() const {
    s32 rest = mAnswer;
    u32 count = 0;
    while (count < DIAL_MAX && getDial(count) != nullptr) ++count;
    if (count == 0) return false;
    for (u32 i = count; i > 0; --i) {
        if (getDial(i - 1)->mDigit != rest % 10) return false;
        rest /= 10;
    }
    return true;
}

bool uDialUnlockCtrl::isAnyDialTurning() const {
    for (u32 i = 0; i < DIAL_MAX; ++i) {
        if (const uDial* dial = getDial(i); dial != nullptr && dial->isTurning()) return true;
    }
    return false;
}

bool uDialUnlockCtrl::isBusy() const {
    return getPointerPhase() == POINTER_HELD ? getDragState() != DRAG_IGNORED : isAnyDialTurning();
}

// ---- Per frame ----

void uDialUnlockCtrl::move() {
    mBusy = false;
    switch (getStep()) {
    case STEP_ACTIVE: stepActive(); break;
    case STEP_HIDDEN:
        if (autoPlayRuns()) sAutoPlay::getInstance()->pressButton(BUTTON_INPUT, true);
        break;
    case STEP_RESET:
        for (u32 i = 0; i < DIAL_MAX; ++i) {
            if (uDial* dial = getDial(i)) dial->setDigit(0), dial->mIndex = u8(i);
        }
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->loadDialAnswer(u32(mAnswer));
        mAutoPlayTimer = mAutoPlayDelay;
        setStep(STEP_IDLE);
        break;
    default: break;
    }
    mBusy = isBusy();
}

void uDialUnlockCtrl::stepActive() {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (panel != nullptr && panel->mState == uSubPanelCtrlGUI::STATE_BACKLOG) return;
    updateInput();
    if (uDialUnlockGUI* frame = getFrameGUI()) {
        frame->setCursorX(cursorXOf(u32(mCurrentDial)));
        const u32 state = isAnyDialTurning()                         ? uDialUnlockGUI::FRAME_DECIDE
                          : getPointerPhase() == POINTER_HELD ? uDialUnlockGUI::FRAME_DISABLE
                                                                     : uDialUnlockGUI::FRAME_DEFAULT;
        frame->setFrameState(state);
    }
    stepAutoPlay();
}

void uDialUnlockCtrl::stepAutoPlay() {
    if (!autoPlayRuns()) return;
    if (mAutoPlayTimer >= 0.0f) {
        mAutoPlayTimer -= frameSeconds();
        return;
    }
    u8 digits[DIAL_MAX] = {};
    for (u32 i = 0; i < DIAL_MAX; ++i) {
        if (const uDial* dial = getDial(i)) digits[i] = u8(dial->mDigit);
    }
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sAutoPlay::cDialView view{true, u32(mCurrentDial), digits};
    if (autoPlay->stepDial(view)) autoPlay->pressButtonWhenReady(BUTTON_CONFIRM);
}

// ---- Input ----

KxPoint uDialUnlockCtrl::touchPoint() {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return {};
    const sCamera* cameras = sCamera::getInstance();
    const KxRect view = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    return {s32(std::floor(input->getTouchPosX())) - view.left, s32(std::floor(input->getTouchPosY())) - view.top};
}

void uDialUnlockCtrl::playSe(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(SE_TYPE, number, nullptr, false);
}

void uDialUnlockCtrl::updateInput() {
    if (!mInputEnabled) return;
    const sAppPad::cPad* pad = sAppPad::getReader();
    Input input;
    if (pad != nullptr && pad->isOn(BUTTON_POINTER)) {
        onPointerHeld(touchPoint(), input);
    } else if (getPointerPhase() == POINTER_HELD) {
        onPointerReleased(touchPoint(), input);
    } else {
        setPointerPhase(POINTER_PAD);
        if (pad != nullptr) {
            input.turn = pad->isOn(BUTTON_TURN_UP) ? 1 : pad->isOn(BUTTON_TURN_DOWN) ? -1 : 0;
            if (pad->isRelease(BUTTON_TURN_UP) || pad->isRelease(BUTTON_TURN_DOWN)) mTurnTimer = 0.0f;
            input.select = pad->isOn(BUTTON_NEXT_DIAL) ? 1 : pad->isOn(BUTTON_PREVIOUS_DIAL) ? -1 : 0;
            if (pad->isRelease(BUTTON_NEXT_DIAL) || pad->isRelease(BUTTON_PREVIOUS_DIAL)) mSelectTimer = 0.0f;
        }
    }
    applyInput(input);
}

void uDialUnlockCtrl::onPointerHeld(const KxPoint& p, Input& input) {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (panel != nullptr && panel->isAnyButtonTouched() && getDragState() == DRAG_NONE) {
        setPointerPhase(POINTER_HELD);
        setDragState(DRAG_IGNORED);
        return;
    }
    if (getPointerPhase() != POINTER_HELD) {
        mPrevTouch = p;
        mDragAngle = 0.0f;
        setPointerPhase(POINTER_HELD);
        return;
    }
    if (getDragState() == DRAG_DIAL) {
        input.drag = f32(p.y - mPrevTouch.y);
    } else if (getDragState() == DRAG_NONE) {
        const uDial* current = getDial(u32(mCurrentDial));
        for (u32 i = 0; i < DIAL_MAX; ++i) {
            const uDial* dial = getDial(i);
            if (dial == nullptr) break;
            if (dial->hitTest(p) && !dial->isTurning() && current != nullptr && current->hitTest(p)) {
                setDragState(DRAG_DIAL);
                break;
            }
        }
    }
    mPrevTouch = p;
}

void uDialUnlockCtrl::onPointerReleased(const KxPoint& p, Input& input) {
    setPointerPhase(POINTER_RELEASED);
    if (uDialUnlockGUI* frame = getFrameGUI()) {
        const KxVector2 at{f32(p.x), f32(p.y)};
        input.turn = frame->isArrowTouched(0, at) ? 1 : frame->isArrowTouched(1, at) ? -1 : 0;
    }
    if (mDragAngle == 0.0f) {
        for (u32 i = 0; i < DIAL_MAX; ++i) {
            const uDial* dial = getDial(i);
            if (dial == nullptr) break;
            if (dial->hitTest(p) && !dial->isTurning()) {
                mCurrentDial = s8(i);
                playSe(SE_SELECT);
                break;
            }
        }
    }
    if (getDragState() == DRAG_DIAL)
        setDragReleased(1);
    else if (getDragState() != DRAG_NONE)
        setDragState(DRAG_NONE);
}

void uDialUnlockCtrl::select(s32 step) {
    const s32 count = s32(getDialCount());
    const s32 next = mCurrentDial + step;
    if (next >= count) {
        mCurrentDial = s8(count > 0 ? count - 1 : 0);
    } else if (next < 0) {
        mCurrentDial = 0;
    } else {
        mCurrentDial = s8(next);
        playSe(SE_SELECT);
    }
    mSelectTimer = mSelectFrames;
}

void uDialUnlockCtrl::applyInput(const Input& input) {
    if (mTurnTimer > 0.0f) mTurnTimer -= mDeltaTime;
    if (mSelectTimer > 0.0f) mSelectTimer -= mDeltaTime;
    if (input.select != 0 && input.turn == 0 && mSelectTimer <= 0.0f) select(input.select);
    uDial* dial = getDial(u32(mCurrentDial));
    if (getDragState() == DRAG_DIAL && dial != nullptr) {
        const f32 turned = mTouchTurnScale * input.drag;
        dial->setAngleXDegrees(dial->getAngleXDegrees() - turned);
        mDragAngle -= turned;
        if (getDragReleased() == 1) {
            dial->snapDrag(mDragAngle, mFramesPerNotch);
            setDragState(DRAG_NONE);
            setDragReleased(0);
        }
    }
    if (input.turn != 0 && mTurnTimer <= 0.0f && dial != nullptr) {
        dial->turn(input.turn > 0 ? 0 : 1, mFramesPerNotch);
        mTurnTimer = mPadTurnHold + mFramesPerNotch;
    }
    mSolved = isSolved();
}
