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

    // ---- The cut-ins the page ends show (least form) ----
    // A cut-in of `kind` shouting for `character`; busy for mBusyFrames
    // moves. showAndLog also writes its own back-log line.
    void show(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId);
    void showAndLog(s32 kind, s32 character, bool voice, s32 variant, bool hold, s32 nameId);
    bool isBusy() const { return mBusyLeft > 0; }
    void move() override;
    s32 mKind = -1;
    s32 mCharacter = -1;
    s32 mNameId = -1;
    bool mVoice = false;
    bool mLogged = false;
    u32 mShows = 0;
    s32 mBusyFrames = 1;
    s32 mBusyLeft = 0;
};
