#include "game/gui/subpanel/uSubPanelGUIs.h"

#include "core/object/KxDefineClass.h"

// Abstract in the class tree (each set's panels derive from some of them),
// yet the controller's set-up creates each through its class record.
KX_DEFINE_CLASS(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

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

