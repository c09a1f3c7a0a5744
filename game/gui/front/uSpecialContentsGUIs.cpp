#include "game/gui/front/uSpecialContentsGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/GameGUILayouts.h"

namespace {

constexpr u32 kBackButton = 1;

bool backTriggered() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(kBackButton);
}

}  // namespace

// ---- cSpecialContentsGUI ----

void cSpecialContentsGUI::init() {
    uAppGUI::init();
    mMessages.load(MESSAGES);
    if (mHiddenUntilStarted) setShown(false);
}

void cSpecialContentsGUI::move() {
    uAppGUI::move();
    tick(mFlowTimer);
}

bool cSpecialContentsGUI::isFlowBusy() { return mFlowTimer > 0.0f || appGuiIsFlowBusy(this); }

void cSpecialContentsGUI::runFlow(s32 flow, f32 frames) {
    mFlow = flow;
    mFlowTimer = frames;
}

bool cSpecialContentsGUI::tick(f32& timer) const {
    if (!(timer > 0.0f)) return false;
    timer -= mDeltaTime;
    return !(timer > 0.0f);
}

bool cSpecialContentsGUI::isPointerOn(const char* instance) {
    cGUIInstance* found = findInstance(instance);
    return found != nullptr && nTitleGUI::isPointerOnHit(*this, found);
}

void cSpecialContentsGUI::showUntilBack(u32 finished) {
    if (getRoutine() == 1) {
        setShown(true);
        setRoutine(2);
    } else if (getRoutine() == 2 && backTriggered()) {
        setShown(false);
        setRoutine(finished);
    }
}
