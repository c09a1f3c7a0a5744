#pragma once
// uJudgeGUI (GUI id 44) and uJudgeUKGUI (GUI id 45): the judge's one-shot
// cut-in in two takes, the same code on two layouts. start (0 or 1) plays a
// take and shows the unit; when the take ends the unit hides again.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;

class uJudgeGUI : public uAppGUI {
    KX_DECLARE_CLASS(uJudgeGUI)

public:
    static constexpr u32 DRAW_PRIORITY = 3000;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 SEQ_TAKE[2] = {1000000, 1000001};

    uJudgeGUI();
    void init() override;
    void move() override;
    // Takes 0 and 1; any other number does nothing.
    void start(s32 take);
    bool isPlaying() const { return mStep == STEP_WAIT_END; }
    // The name the script players use.
    void play(s32 take) { start(take); }

    cGUIInstAnimation* mpInstJudge = nullptr;

protected:
    explicit uJudgeGUI(const char* path);

private:
    enum Step : u8 { STEP_IDLE = 0, STEP_WAIT_END = 1 };
    void waitForEnd();
    u8 mStep = STEP_IDLE;
};

class uJudgeUKGUI : public uJudgeGUI {
    KX_DECLARE_CLASS(uJudgeUKGUI)

public:
    uJudgeUKGUI();
};
