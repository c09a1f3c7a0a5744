#pragma once
// uStartProductionGUI (GUI id 43): the trial-start GUI. Least form: it
// keeps the face picture chosen for it and whether it plays; showing the
// trial start comes later.
#include "game/gui/framework/uAppGUI.h"

class uStartProductionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uStartProductionGUI)

public:
    void setFace(s32 index) { mFace = index; }
    s32 getFace() const { return mFace; }
    bool isPlaying() const { return mPlaying; }
    bool mPlaying = false;

    // ---- The trial start's sequences (least form) ----
    // Sequence 0-5 plays for mPlayFrames moves; others play nothing.
    void play(s32 sequence);
    void move() override;
    s32 mSequence = -1;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;

private:
    s32 mFace = 0;
};
