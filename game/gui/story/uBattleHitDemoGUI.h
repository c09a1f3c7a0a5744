#pragma once
// uBattleHitDemoGUI (GUI id 13): the demo played when the player's hit on
// the jury lands. Least form: it starts for a seat, stays active until it
// is finished and for mActiveFrames moves after that (the demo's timeline
// comes later).
#include "game/gui/story/uDemoGUI.h"

class uBattleHitDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uBattleHitDemoGUI)

public:
    void start(s32 seat) {
        mSeat = seat;
        mStarted = true;
        ++mStarts;
    }
    void finish() {
        if (!mStarted) return;
        mStarted = false;
        mActiveLeft = mActiveFrames;
    }
    bool isActive() const { return mStarted || mActiveLeft > 0; }
    s32 getSeat() const { return mSeat; }
    void move() override;

    s32 mSeat = -1;
    bool mStarted = false;
    u32 mStarts = 0;
    s32 mActiveFrames = 0;
    s32 mActiveLeft = 0;
};
