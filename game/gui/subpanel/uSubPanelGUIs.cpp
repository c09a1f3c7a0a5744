#include "game/gui/subpanel/uSubPanelGUIs.h"

#include "core/object/KxDefineClass.h"

// Abstract in the class tree (each set's panels derive from some of them),
// yet the controller's set-up creates each through its class record.
KX_DEFINE_CLASS(uSubPanelBattleGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

void uSubPanelBattleGUI::tapJuror(const s32 (&states)[nJuryCursor::JUROR_NUM], s32 juror) {
    if (mDisableFlag || !nJuryCursor::canTakeCursor(states, mSelectJurorIdx, juror)) return;
    mCursorPos = juror;
}

void uSubPanelBattleGUI::stepCursor(const s32 (&states)[nJuryCursor::JUROR_NUM], s32 step) {
    if (mDisableFlag) return;
    mCursorPos = nJuryCursor::stepCursor(states, mSelectJurorIdx, mCursorPos, step);
}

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

