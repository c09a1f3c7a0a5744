#include "game/gui/framework/uMsgInput.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"

KX_DEFINE_CLASS(uMsgInput, uAppUnit, 0);

uMsgInput* uMsgInput::mpCurrent = nullptr;

uMsgInput::uMsgInput() { mpCurrent = this; }

uMsgInput::~uMsgInput() {
    if (mpCurrent == this) mpCurrent = nullptr;
}

void uMsgInput::move() {
    uAppUnit::move();
    mFlags = 0;
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    if (pad->isOn(0)) mFlags |= DECIDE_HELD;
    if (pad->isTrigger(0)) mFlags |= DECIDE_PRESSED;
    if (pad->isOn(1)) mFlags |= CANCEL_HELD;
    if (pad->isTrigger(1)) mFlags |= CANCEL_PRESSED;
}
