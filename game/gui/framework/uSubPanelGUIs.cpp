#include "game/gui/framework/uSubPanelGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uSubPanelBaseGUI, uAppGUI, KxDTI::ABSTRACT);
// Each set's panels derive from these.
KX_DEFINE_CLASS_NO_CREATE(uSubPanelExamMultiGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelBattleGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
// Created by tests and by the controller when its panels come, abstract in the class tree.
KX_DEFINE_CLASS(uSubPanelPageClearGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelButtonGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cSubPanelButtonAnime, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cSubPanelButton, cSubPanelButtonAnime, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleHitGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleWindowGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleLightGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

uSubPanelButtonGUI::uSubPanelButtonGUI() {
    for (s32 kind = 0; kind < KIND_NUM; ++kind) mButtons[kind].mKind = kind;
}

bool uSubPanelTopicGUI::allTopicsHeard() const {
    for (u32 i = 0; i < getTopicCount(); ++i) {
        if (!mHeard[i]) return false;
    }
    return true;
}

void uSubPanelBattleHitGUI::move() {
    uSubPanelBaseGUI::move();
    if (mHitLeft > 0) --mHitLeft;
}

void uSubPanelButtonGUI::move() {
    uSubPanelBaseGUI::move();
    for (cSubPanelButton& button : mButtons) {
        if (button.mProc == cSubPanelButton::PROC_APPEARING) button.mProc = cSubPanelButton::PROC_SHOWN;
        else if (button.mProc == cSubPanelButton::PROC_DISAPPEARING) button.mProc = cSubPanelButton::PROC_HIDDEN;
    }
}
