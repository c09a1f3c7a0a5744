#pragma once
// uJudgeGUI (GUI id 44) and uJudgeUKGUI (GUI id 45): the judge's one-shot
// cut-in in two takes, the same code (cJudgeCutIn) on two layouts. start
// (0 or 1) plays a take and shows the unit; when the take ends the unit
// hides again.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;

// The judge's take over the "i_judge" instance of its GUI.
class cJudgeCutIn {
public:
    static constexpr u32 DRAW_PRIORITY = 3000;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 SEQ_TAKE[2] = {1000000, 1000001};

    void setup(uAppGUI& gui);
    // The per-frame step, before the GUI's own update.
    void step(uAppGUI& gui);
    void start(uAppGUI& gui, s32 take);
    bool isPlaying() const { return mStep == STEP_WAIT_END; }

    cGUIInstAnimation* mpInstJudge = nullptr;

private:
    enum Step : u8 { STEP_IDLE = 0, STEP_WAIT_END = 1 };
    u8 mStep = STEP_IDLE;
};

class uJudgeGUI : public uAppGUI {
    KX_DECLARE_CLASS(uJudgeGUI)

public:
    static constexpr u32 DRAW_PRIORITY = cJudgeCutIn::DRAW_PRIORITY;
    static constexpr u32 SEQ_HIDDEN = cJudgeCutIn::SEQ_HIDDEN;

    uJudgeGUI();
    void init() override;
    void move() override;
    // Takes 0 and 1; any other number does nothing.
    void start(s32 take) { mCutIn.start(*this, take); }
    bool isPlaying() const { return mCutIn.isPlaying(); }
    // The name the script players use.
    void play(s32 take) { start(take); }
    cGUIInstAnimation* getJudgeInstance() const { return mCutIn.mpInstJudge; }

    cJudgeCutIn mCutIn;
};

class uJudgeUKGUI : public uAppGUI {
    KX_DECLARE_CLASS(uJudgeUKGUI)

public:
    uJudgeUKGUI();
    void init() override;
    void move() override;
    void start(s32 take) { mCutIn.start(*this, take); }
    bool isPlaying() const { return mCutIn.isPlaying(); }
    void play(s32 take) { start(take); }
    cGUIInstAnimation* getJudgeInstance() const { return mCutIn.mpInstJudge; }

    cJudgeCutIn mCutIn;
};
