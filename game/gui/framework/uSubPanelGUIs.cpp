#include "game/gui/framework/uSubPanelGUIs.h"

#include "core/object/KxDefineClass.h"

// Each set's panels derive from these.
KX_DEFINE_CLASS_NO_CREATE(uSubPanelExamMultiGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelBattleGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
// Created by tests and by the controller when its panels come, abstract in the class tree.
KX_DEFINE_CLASS(uSubPanelPageClearGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleHitGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleWindowGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleLightGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelPursueGUI, uSubPanelBaseGUI, 0);
KX_DEFINE_CLASS(uSubPanelMimawasuCancelGUI, uSubPanelBaseGUI, 0);

bool uSubPanelTopicGUI::allTopicsHeard() const {
    for (u32 i = 0; i < getTopicCount(); ++i) {
        if (!mHeard[i]) return false;
    }
    return true;
}

void uSubPanelTopicGUI::setMode(s32 n) {
    if (n == 3 && mState == 0) return;
    if (n != mState) {
        mState = n;
        mShowNewCursor = false;
    }
    mRoutineNo = n == 0 ? 0 : n == 1 || n == 8 ? 1 : 2;
}

void uSubPanelBattleHitGUI::move() {
    uSubPanelBaseGUI::move();
    if (mHitLeft > 0) --mHitLeft;
}
