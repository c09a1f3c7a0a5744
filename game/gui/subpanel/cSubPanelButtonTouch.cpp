#include "game/gui/subpanel/cSubPanelButtonTouch.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObjPolygon.h"

KX_DEFINE_CLASS(cSubPanelButtonTouch, KxObject, KxDTI::ABSTRACT);

namespace {

const sAppPad::cPad* pad() { return sAppPad::getReader(); }

bool pointerOn() { return pad() != nullptr && pad()->isOn(sAppPad::BUTTON_POINTER); }
bool pointerTriggered() { return pad() != nullptr && pad()->isTrigger(sAppPad::BUTTON_POINTER); }

}  // namespace

void cSubPanelButtonTouch::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::fieldArray(this, "mFlag", KX_PROP_TYPE_U32, mFlag, 1));
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mRepeatTimer", KX_PROP_TYPE_F32, &mRepeatTimer));
    list.add(KxProperty::field(this, "mRepeatStart", KX_PROP_TYPE_F32, &mRepeatStart));
    list.add(KxProperty::field(this, "mRepeatNext", KX_PROP_TYPE_F32, &mRepeatNext));
}

void cSubPanelButtonTouch::bind(uAppGUI* owner, cGUIInstance* instance) {
    mpOwner = owner;
    mpInst = instance;
    clear();
    mEnable = true;
    mpPolygon = nullptr;
    if (instance == nullptr) return;
    instance->setMouseReaction(true);
    cGUIObject* object = owner != nullptr ? owner->findChild(instance, "pg_touch") : nullptr;
    if (object != nullptr && object->isKindOf(&cGUIObjPolygon::DTI)) mpPolygon = static_cast<cGUIObjPolygon*>(object);
}

bool cSubPanelButtonTouch::isPointerOn() {
    if (mpInst == nullptr || mpOwner == nullptr) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    const KxVector2 point{f32(input->getTouchX()), f32(input->getTouchY())};
    // A GUI drawn in 3D (bit 10 of its flag word) picks through its 3D hit test.
    const bool altPick = mpOwner->is3D();
    const s32 picked = altPick ? mpOwner->hitTest3D(point) : mpOwner->hitTest(point);
    if (picked < 0 || u32(picked) != mpInst->mId) return false;
    if (altPick || mpPolygon == nullptr) return true;
    return mpInst->hitTestObject(mpPolygon, point, 1.0f);
}

bool cSubPanelButtonTouch::test(u32 bit) const { return uSubPanelCtrlGUI::isInputAllowed() && (mFlag[0] & bit) != 0; }

void cSubPanelButtonTouch::stopRepeat() {
    mRepeatTimer = 0.0f;
    mFlag[0] &= ~(FLAG_PULSE | FLAG_REPEATING);
}

void cSubPanelButtonTouch::stepRepeat() {
    mRepeatTimer += mpOwner != nullptr ? mpOwner->mDeltaTime : 1.0f;
    if ((mFlag[0] & FLAG_REPEATING) == 0) {
        if (mRepeatTimer > mRepeatStart) {
            mFlag[0] |= FLAG_REPEATING | FLAG_PULSE;
            mRepeatTimer = 0.0f;
        }
    } else if (mRepeatTimer > mRepeatNext) {
        mFlag[0] |= FLAG_PULSE;
        mRepeatTimer = 0.0f;
    } else {
        mFlag[0] &= ~FLAG_PULSE;
    }
}

void cSubPanelButtonTouch::update(bool forceOff, bool useHitTest) {
    if (mpInst == nullptr || forceOff || !mEnable) {
        clear();
        return;
    }
    u32& flags = mFlag[0];
    const bool down = uSubPanelCtrlGUI::isInputAllowed() && (pointerOn() || pointerTriggered());
    if (!down) {
        flags = (flags & (FLAG_HELD | FLAG_FIRST)) != 0 ? u32(FLAG_CLICKED) : 0u;
        stopRepeat();
        return;
    }
    const bool hit = useHitTest ? isPointerOn() : pointerOn();
    const sAppGUI* gui = sAppGUI::getInstance();
    if (!hit || (gui != nullptr && gui->isPointerOnButtonGuide())) {
        const bool wasHeld = (flags & (FLAG_HELD | FLAG_FIRST)) != 0;
        flags &= ~(FLAG_HELD | FLAG_CLICKED | FLAG_FIRST | FLAG_FRESH | FLAG_SLID_OFF);
        if (wasHeld) flags |= FLAG_SLID_OFF;
        stopRepeat();
    } else if ((flags & (FLAG_HELD | FLAG_FIRST | FLAG_FRESH)) != 0) {
        flags = (flags | FLAG_HELD) & ~(FLAG_FIRST | FLAG_FRESH | FLAG_CLICKED | FLAG_SLID_OFF);
        stepRepeat();
    } else {
        flags = (flags | FLAG_HELD | FLAG_FIRST) & ~(FLAG_CLICKED | FLAG_SLID_OFF | FLAG_FRESH);
        if (pointerTriggered()) flags |= FLAG_FRESH;
        stopRepeat();
    }
}

void cSubPanelButtonTouch::updateByGesture(bool forceOff) {
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(mpOwner);
    if (ctrl != nullptr && ctrl->isExamMultiActive()) {
        mGestureLatch = false;
        update(forceOff, false);
        return;
    }
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr || input->isFlick()) return;
    if (input->isTouchRelease() && !mGestureLatch)
        mFlag[0] |= FLAG_FRESH;
    else
        mFlag[0] &= ~FLAG_FRESH;
    mGestureLatch = input->isHold();
    mFlag[0] = mGestureLatch ? (mFlag[0] | FLAG_HELD) : (mFlag[0] & ~FLAG_HELD);
}

bool cSubPanelButtonTouch::isFlickLeft() const {
    const sInputAction* input = sInputAction::getInstance();
    return isClicked() && input != nullptr && input->isFlickLeft();
}

bool cSubPanelButtonTouch::isFlickRight() const {
    const sInputAction* input = sInputAction::getInstance();
    return isClicked() && input != nullptr && input->isFlickRight();
}

bool cSubPanelButtonTouch::isTap() const {
    const sInputAction* input = sInputAction::getInstance();
    return isClicked() && input != nullptr && input->isTap() && !input->isFlickLeft() && !input->isFlickRight();
}
