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

private:
    s32 mFace = 0;
};
