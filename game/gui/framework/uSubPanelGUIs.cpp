#include "game/gui/framework/uSubPanelGUIs.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uSubPanelBaseGUI, uAppGUI, KxDTI::ABSTRACT);
// Each set's panels derive from these.
KX_DEFINE_CLASS_NO_CREATE(uSubPanelExamMultiGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelBattleGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NO_CREATE(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
// Created by tests and by the controller when its panels come, abstract in the class tree.
KX_DEFINE_CLASS(uSubPanelPageClearGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelButtonGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleHitGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleWindowGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelBattleLightGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

uSubPanelButtonGUI::uSubPanelButtonGUI() {
    for (s32 kind = 0; kind < KIND_NUM; ++kind) mButtons[kind].mType = kind;
}

uSubPanelBaseGUI::uSubPanelBaseGUI(uSubPanelCtrlGUI* owner, const char* path) : uAppGUI(path), mpCtrl(owner) {}

void uSubPanelBaseGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mRoutineNo", KX_PROP_TYPE_S32, &mRoutineNo));
    uAppGUI::buildPropertyList(list);
}

void uSubPanelBaseGUI::init() {
    uAppGUI::init();
    setDrawView(1);
    mSetupDone = true;
}

void uSubPanelBaseGUI::storeRoutine(u8* word) const { std::memcpy(word, &mRoutineNo, sizeof(mRoutineNo)); }

void uSubPanelBaseGUI::restoreRoutine(const u8* word) { std::memcpy(&mRoutineNo, word, sizeof(mRoutineNo)); }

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
