#include "game/gui/subpanel/cSubPanelButtonTouch.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/uSubPanelCtrlGUI.h"

// Created only as a member of its panel.
KX_DEFINE_CLASS(cSubPanelButtonTouch, KxObject, KxDTI::ABSTRACT);

namespace {

constexpr u32 SUB_PANEL_GUI = 33;

bool isInputOpen() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) && static_cast<uSubPanelCtrlGUI*>(unit)->isInputOpen();
}

const sInputAction* actions() { return sInputAction::getInstance(); }

}  // namespace

bool cSubPanelButtonTouch::testFlag(u32 mask) const { return (mFlag[0] & mask) != 0 && isInputOpen(); }

bool cSubPanelButtonTouch::isFlickLeft() const { return isClicked() && actions() != nullptr && actions()->isFlickLeft(); }

bool cSubPanelButtonTouch::isFlickRight() const { return isClicked() && actions() != nullptr && actions()->isFlickRight(); }

bool cSubPanelButtonTouch::isTap() const {
    const sInputAction* input = actions();
    return isClicked() && input != nullptr && input->isTap() && !input->isFlickLeft() && !input->isFlickRight();
}
