#include "game/app/sInputAction.h"

#include "app/input/sMouse.h"
#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sInputAction, cSystem, 0);

namespace {

constexpr u32 LEFT_BUTTON = 1u << 0;

}  // namespace

sInputAction* sInputAction::mpInstance = nullptr;

sInputAction::sInputAction() { mpInstance = this; }

sInputAction::~sInputAction() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sInputAction::update() {
    kxTraceCall("sInputAction", "update");
    const sMouse* mouse = sMouse::getInstance();
    if (mouse == nullptr) return;
    // The other buffer keeps the previous frame.
    mCurrent ^= 1;
    Touch& touch = mTouch[mCurrent];
    const sMouse::State& state = mouse->getState();
    touch.mOn = (state.buttons & LEFT_BUTTON) != 0;
    touch.mTrigger = (mouse->Trg & LEFT_BUTTON) != 0;
    touch.mRelease = (mouse->Rel & LEFT_BUTTON) != 0;
    touch.mRepeat = (mouse->Rep & LEFT_BUTTON) != 0;
    touch.mWheel = state.wheel;
    touch.mPos = KxVector2{f32(state.x), f32(state.y)};
}

void sInputAction::setup() {
    kxTraceCall("sInputAction", "setup");
    resetTouch();
    mReady = true;
}

void sInputAction::postUpdate() { kxTraceCall("sInputAction", "postUpdate"); }

void sInputAction::resetTouch() {
    for (Touch& touch : mTouch) touch = Touch{};
}
