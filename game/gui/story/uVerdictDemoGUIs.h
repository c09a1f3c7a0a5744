#pragma once
// uGuiltyDemoGUI (GUI id 10) and uNotGuiltyDemoGUI (GUI id 12): the verdict
// demos. Least form: the demo number started, its routine (the unit's
// routine byte, 1 while the demo plays, 0 once it is over) for mPlayFrames
// moves; the timelines come later.
#include "game/gui/story/uDemoGUI.h"

class uGuiltyDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uGuiltyDemoGUI)

public:
    void start() {
        mRno = 1;
        mPlayLeft = mPlayFrames;
        ++mStarts;
    }
    void move() override;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;
    u32 mStarts = 0;
};

class uNotGuiltyDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uNotGuiltyDemoGUI)

public:
    void start(s32 demo) {
        mDemo = demo;
        mRno = 1;
        mPlayLeft = mPlayFrames;
    }
    u32 getRoutine() const { return mRno & 0xFFu; }
    void move() override;
    s32 mDemo = -1;
    s32 mPlayFrames = 1;
    s32 mPlayLeft = 0;
};
