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
    virtual bool isBusy() const { return mRoutineNo > 1 || mLeastBusyLeft > 0; }
    // The unit step, and the least forms' busy time running out.
    void move() override;
    // The routine number to and from one record word.
    void storeRoutine(u8* word) const;
    void restoreRoutine(const u8* word);

    s32 mRoutineNo = 0;
    uSubPanelCtrlGUI* mpCtrl = nullptr;
    bool mSetupDone = false;

    // ---- The panels that are still least forms ----
    // A show or hide the controller asked for keeps the panel busy for
    // mLeastBusyFrames moves; mLeastMoves counts the requests.
    void playLeastMove() {
        mLeastBusyLeft = mLeastBusyFrames;
        ++mLeastMoves;
    }
    // The same with the panel's state word `word` becoming `value`.
    void playLeastMove(s32& word, s32 value) {
        word = value;
        playLeastMove();
    }
    s32 mLeastBusyFrames = 0;
    s32 mLeastBusyLeft = 0;
    u32 mLeastMoves = 0;
};
