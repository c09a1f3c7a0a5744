#include "game/app/sInputAction.h"

#include "app/input/sKeyboard.h"
#include "app/input/sMouse.h"
#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/AppKeyTable.h"
#include "game/gui/front/cTouchBuffer.h"

KX_DEFINE_CLASS(sInputAction, cSystem, 0);

namespace {

// The update runs only while the system is complete.
bool gActive = false;

constexpr u8 KEY_ENTER = 0x0D;
constexpr u8 KEY_ESCAPE = 0x1B;

s32 bit0(u32 mask) { return (mask & 1u) != 0 ? 1 : 0; }

}  // namespace

sInputAction* sInputAction::mpInstance = nullptr;

sInputAction::sInputAction() {
    mpInstance = this;
    gActive = false;
    mpTouchNow = kxNew<cTouchBuffer>();
    mpTouchOld = kxNew<cTouchBuffer>();
    mpTouchNext = kxNew<cTouchBuffer>();
    registerSingleton();
    gActive = true;
}

sInputAction::~sInputAction() {
    gActive = false;
    kxDelete(mpTouchNow);
    kxDelete(mpTouchOld);
    kxDelete(mpTouchNext);
    if (mpInstance == this) mpInstance = nullptr;
}

sInputAction* sInputAction::create() { return kxNew<sInputAction>(); }

bool sInputAction::isActive() { return gActive; }

void sInputAction::registerSingleton() { mpInstance = this; }

void sInputAction::activate() {
    kxTraceCall("sInputAction", "activate");
    registerSingleton();
    gActive = true;
}

// ---- Capture ----

sInputAction::MouseFrame sInputAction::readMouse() {
    MouseFrame frame;
    const sMouse* mouse = sMouse::getInstance();
    if (mouse == nullptr) return frame;
    const sMouse::State& state = mouse->getState();
    frame.mX = state.x;
    frame.mY = state.y;
    frame.mOn = state.buttons;
    frame.mChange = mouse->Chg;
    frame.mOld = state.buttons ^ mouse->Chg;
    frame.mTrigger = mouse->Trg;
    frame.mRelease = mouse->Rel;
    frame.mWheel = state.wheel;
    return frame;
}

void sInputAction::updatePointer() {
    kxTraceCall("sInputAction", "updatePointer");
    updatePointer(readMouse());
}

// A position is taken only while the first button is down, pressed or
// released, so a moving mouse without a button leaves the pointer where it was.
void sInputAction::updatePointer(const MouseFrame& mouse) {
    cTouchBuffer::State& next = mpTouchNext->mState;
    next.mOn = bit0(mouse.mOn);
    next.mOld = bit0(mouse.mOld);
    next.mTrigger = bit0(mouse.mTrigger);
    next.mRelease = bit0(mouse.mRelease);
    next.mChange = bit0(mouse.mChange);
    const KxVector2 position{f32(mouse.mX), f32(mouse.mY)};
    if (next.mTrigger == 1) next.mPressPos = position;
    if (next.mOn > 0 || next.mTrigger == 1 || next.mRelease > 0) next.mNow = position;
    mpTouchNext->update();
}

// ---- The frame ----

bool sInputAction::isPadTriggered() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isAnyTrigger(true, true);
}

bool sInputAction::isKeyDown() {
    const sKeyboard* keyboard = sKeyboard::getInstance();
    if (keyboard == nullptr) return false;
    return nAppKeyTable::isAnyKeyOn() || keyboard->isOn(KEY_ENTER) || keyboard->isOn(KEY_ESCAPE);
}

void sInputAction::update() {
    kxTraceCall("sInputAction", "update");
    if (!gActive) return;
    step(readMouse(), isPadTriggered(), isKeyDown());
}

void sInputAction::step(const MouseFrame& mouse, bool padTriggered, bool keyDown) {
    if (!gActive) return;
    mMouse = mouse;
    mInputModeOld = mInputMode;
    decideMode(padTriggered, keyDown);
    copyTouchState(*mpTouchOld, *mpTouchNow);
    copyTouchState(*mpTouchNow, *mpTouchNext);
}

// The pointer first, then the pad, then the keyboard; no input keeps the mode.
void sInputAction::decideMode(bool padTriggered, bool keyDown) {
    if (mpTouchNow->mState.mTrigger == 1 || mMouse.mWheel != 0 || (mMouse.mOn & MOUSE_BUTTON_2) != 0) {
        mInputMode = MODE_POINTER;
    } else if (padTriggered) {
        mInputMode = MODE_PAD;
    } else if (keyDown) {
        mInputMode = MODE_KEYBOARD;
    }
}

void sInputAction::copyTouchState(cTouchBuffer& to, const cTouchBuffer& from) { to.copyStateFrom(from); }

void sInputAction::resetTouch() {
    mpTouchNow->reset();
    mpTouchOld->reset();
}

void sInputAction::resetFlick() {
    mpTouchNow->resetFlick();
    mpTouchOld->resetFlick();
}

// ---- Queries ----

s32 sInputAction::getTouchX() const { return s32(mpTouchNow->mState.mNow.x); }
s32 sInputAction::getTouchY() const { return s32(mpTouchNow->mState.mNow.y); }
f32 sInputAction::getTouchPosX() const { return mpTouchNow->mState.mNow.x; }
f32 sInputAction::getTouchPosY() const { return mpTouchNow->mState.mNow.y; }
const KxVector2* sInputAction::getTouchPos() const { return &mpTouchNow->mState.mNow; }

const KxVector2* sInputAction::getMove() const {
    const cTouchBuffer::State& s = mpTouchNow->mState;
    return s.mOn == 1 ? &s.mFrameMove : &s.mMoveAverage;
}

bool sInputAction::isTouchOn() const { return mpTouchNow->mState.mOn != 0; }
bool sInputAction::isTouchTrigger() const { return mpTouchNow->mState.mTrigger == 1; }
bool sInputAction::isTouchRelease() const { return mpTouchNow->mState.mRelease != 0; }
bool sInputAction::isHold() const { return mpTouchNow->mState.mHold != 0; }
bool sInputAction::isTap() const { return mpTouchNow->mState.mTap != 0; }
bool sInputAction::isRepeat() const { return mpTouchNow->mState.mRepeat != 0; }

bool sInputAction::isFlick() const {
    const cTouchBuffer::State& s = mpTouchNow->mState;
    return s.mUp == 1 || s.mDown == 1 || s.mLeft == 1 || s.mRight == 1;
}

bool sInputAction::isFlickLeft() const { return mpTouchNow->mState.mLeft != 0; }
bool sInputAction::isFlickRight() const { return mpTouchNow->mState.mRight != 0; }
