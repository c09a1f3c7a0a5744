#include "game/gui/framework/cTouchCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"

KX_DEFINE_CLASS(cTouchCtrl, KxObject, 0);

bool cTouchCtrl::updateHeld() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad != nullptr && pad->isTrigger(sAppPad::BUTTON_POINTER)) mHeld = true;
    if (mHeld && pad != nullptr && pad->isOn(sAppPad::BUTTON_POINTER)) return true;
    mHeld = false;
    return false;
}

bool cTouchCtrl::isClicked(u32 item) const {
    if (item >= ITEM_NUM) return false;
    const sAppPad::cPad* pad = sAppPad::getReader();
    const sInputAction* input = sInputAction::getInstance();
    const bool released = (pad != nullptr && pad->isRelease(sAppPad::BUTTON_POINTER)) ||
                          (input != nullptr && input->isTouchRelease());
    return released && (mMask >> item & 1u) != 0;
}

void cTouchCtrl::setBit(u32 item) {
    if (item < ITEM_NUM) mMask |= 1u << item;
}

void cTouchCtrl::clearBit(u32 item) {
    if (item < ITEM_NUM) mMask &= ~(1u << item);
}
