#pragma once
// uJudgeGUI (GUI id 44) and uJudgeUKGUI (GUI id 45): the judge of the home
// court and of the other courtroom. Least form: the last verdict played
// (0 guilty, 1 not guilty), playing for mPlayFrames moves.
#include "game/gui/framework/uAppGUI.h"

class uJudgeGUI : public uAppGUI {
    KX_DECLARE_CLASS(uJudgeGUI)

public:
    void play(s32 verdict);
    void start(s32 verdict) { play(verdict); }
    bool isPlaying() const { return mPlayLeft > 0; }
    void move() override;
    s32 mVerdict = -1;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;
};

class uJudgeUKGUI : public uAppGUI {
    KX_DECLARE_CLASS(uJudgeUKGUI)

public:
    void play(s32 verdict);
    void start(s32 verdict) { play(verdict); }
    bool isPlaying() const { return mPlayLeft > 0; }
    void move() override;
    s32 mVerdict = -1;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;
};
