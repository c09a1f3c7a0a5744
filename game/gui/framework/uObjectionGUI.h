#pragma once
// uObjectionGUI: the court cut-in GUI (GUI id 1). Least form: its layout and
// the hold flag, set when a cut-in starts; while it is clear the cut-in
// hides itself when its animation ends (the cut-ins come later).
#include "game/gui/framework/uAppGUI.h"

class uObjectionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uObjectionGUI)

public:
    uObjectionGUI();
    bool isHeld() const { return mHold; }
    void setHold(bool on) { mHold = on; }
    // Takes the big-font cut-in off the screen; until the cut-ins come the
    // request is only kept.
    void hide() { mHidden = true; }
    bool isHidden() const { return mHidden; }

    bool mHold = false;
    bool mHidden = false;
};
