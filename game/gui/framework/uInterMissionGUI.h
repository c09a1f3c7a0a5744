#pragma once
// uInterMissionGUI: the intermission screen between chapters (GUI id 29).
// Least form: the text it shows (4 or 5) and its animation, which runs
// mAnimationFrames moves (one by default) after showing a text and after
// hiding; drawing comes later.
#include "game/gui/framework/uAppGUI.h"

class uInterMissionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInterMissionGUI)

public:
    void init() override {}
    void move() override;
    void showText(s32 text);
    // Hides the screen with its animation.
    void hide();
    bool isAnimationDone() const { return mAnimationLeft <= 0; }
    // A text is shown and its animation has ended.
    bool isTextShown() const { return mText >= 0 && !mHidden && isAnimationDone(); }

    s32 mText = -1;
    bool mHidden = false;
    s32 mAnimationFrames = 1;
    s32 mAnimationLeft = 0;
};
