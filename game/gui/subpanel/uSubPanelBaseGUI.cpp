#include "game/gui/subpanel/uSubPanelBaseGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uSubPanelBaseGUI, uAppGUI, KxDTI::ABSTRACT);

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

void uSubPanelBaseGUI::move() {
    uAppGUI::move();
    if (mLeastBusyLeft > 0) --mLeastBusyLeft;
}

void uSubPanelBaseGUI::storeRoutine(u8* word) const { std::memcpy(word, &mRoutineNo, sizeof(mRoutineNo)); }

void uSubPanelBaseGUI::restoreRoutine(const u8* word) { std::memcpy(&mRoutineNo, word, sizeof(mRoutineNo)); }
