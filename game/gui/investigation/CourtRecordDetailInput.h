#pragma once
// The detail view's reads of the pad and the pointer, shared by its kinds:
// every read asks the sub-panel first (a refused read is no press).
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nDetailInput {

inline const sAppPad::cPad* pad() { return sAppPad::getReader(); }
inline bool allowed() { return pad() != nullptr && uSubPanelCtrlGUI::isInputAllowed(); }
inline bool held(u32 button) { return allowed() && pad()->isOn(button); }
inline bool padHeld(u32 button) { return allowed() && pad()->isPadOn(button); }
inline bool keyHeld(u32 button) { return allowed() && pad()->isKeyOn(button) != 0; }
inline bool triggered(u32 button) { return allowed() && pad()->isTrigger(button); }
inline bool released(u32 button) { return allowed() && pad()->isRelease(button); }
inline bool repeated(u32 button) { return allowed() && pad()->isRepeat(button); }

inline bool fullAutoPlay() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode >= 2;
}

// The pointer in screen pixels and relative to the screen's centre.
inline KxVector2 pointerOnScreen() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr ? KxVector2{f32(input->getTouchX()), f32(input->getTouchY())} : KxVector2{};
}
inline KxVector2 pointerFromCentre() {
    const KxRect view = nInvestigation::viewport();
    const KxVector2 at = pointerOnScreen();
    return {at.x - f32(view.right - view.left) / 2.0f, at.y - f32(view.bottom - view.top) / 2.0f};
}

inline bool onButtonGuide() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr && gui->isPointerOnButtonGuide();
}

}  // namespace nDetailInput
