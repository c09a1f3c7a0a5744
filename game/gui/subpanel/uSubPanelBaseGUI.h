#pragma once
// uSubPanelBaseGUI: the base of every sub-panel GUI of the lower screen: its
// routine step, the controller that made it and the busy query the
// controller waits on before it changes state.
#include "game/gui/framework/uAppGUI.h"

class uSubPanelCtrlGUI;

class uSubPanelBaseGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelBaseGUI)

public:
    explicit uSubPanelBaseGUI(uSubPanelCtrlGUI* owner = nullptr, const char* path = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    // The GUI's set-up, drawn in view 1 only.
    void init() override;
    // Steps 0 and 1 are idle.
    virtual bool isBusy() const { return mRoutineNo > 1; }
    // The routine number to and from one record word.
    void storeRoutine(u8* word) const;
    void restoreRoutine(const u8* word);

    s32 mRoutineNo = 0;
    uSubPanelCtrlGUI* mpCtrl = nullptr;
    bool mSetupDone = false;
};
