#include "game/gui/framework/uSubPanelCtrlGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uSubPanelGUIs.h"
#include "game/screen/sAppFade.h"

// Abstract in the class tree (no data file names it), yet the GUI system
// creates it by name for GUI id 33.
KX_DEFINE_CLASS(uSubPanelCtrlGUI, uAppGUI, KxDTI::ABSTRACT);

uSubPanelCtrlGUI::uSubPanelCtrlGUI() : uAppGUI(nGameGUILayout::SUB_PANEL_CTRL) {}

void uSubPanelCtrlGUI::move() {
    uAppGUI::move();
    if (mChangeLeft > 0 && --mChangeLeft == 0) finishStateChange();
}

uSubPanelButtonGUI* uSubPanelCtrlGUI::getButtonGUI() const {
    cUnit* unit = mButtonPanel.get();
    return unit != nullptr && unit->isKindOf(&uSubPanelButtonGUI::DTI) ? static_cast<uSubPanelButtonGUI*>(unit) : nullptr;
}

uSubPanelPageClearGUI* uSubPanelCtrlGUI::getPageClearGUI() const {
    cUnit* unit = mPageClear.get();
    return unit != nullptr && unit->isKindOf(&uSubPanelPageClearGUI::DTI) ? static_cast<uSubPanelPageClearGUI*>(unit) : nullptr;
}

namespace {

template <class T>
T* attachedPanel(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return unit != nullptr && unit->isKindOf(&T::DTI) ? static_cast<T*>(unit) : nullptr;
}

}  // namespace

uSubPanelBattleGUI* uSubPanelCtrlGUI::getBattleGUI() const { return attachedPanel<uSubPanelBattleGUI>(mBattle); }
uSubPanelBattleHitGUI* uSubPanelCtrlGUI::getBattleHitGUI() const { return attachedPanel<uSubPanelBattleHitGUI>(mBattleHit); }
uSubPanelBattleWindowGUI* uSubPanelCtrlGUI::getBattleWindowGUI() const {
    return attachedPanel<uSubPanelBattleWindowGUI>(mBattleWindow);
}
uSubPanelBattleLightGUI* uSubPanelCtrlGUI::getBattleLightGUI() const {
    return attachedPanel<uSubPanelBattleLightGUI>(mBattleLight);
}

bool uSubPanelCtrlGUI::isInputOpen() const {
    const sAppFade* fade = sAppFade::getInstance();
    return !mInputClosed && (fade == nullptr || !fade->isFading());
}
