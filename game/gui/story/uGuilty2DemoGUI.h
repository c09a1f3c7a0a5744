#pragma once
// uGuilty2DemoGUI: the verdict demo that opens the game-over menu (GUI id
// 11). Least form: started and stopped, busy for a number of moves after
// its start (mBusyFrames, one by default); the demo's timeline comes later.
#include "game/gui/story/uDemoGUI.h"

class uGuilty2DemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uGuilty2DemoGUI)

public:
    void init() override {}
    void move() override;
    void start();
    void stop() { mPlaying = false; }
    bool isBusy() const { return mBusyLeft > 0; }
    bool isPlaying() const { return mPlaying; }

    s32 mBusyFrames = 1;
    s32 mBusyLeft = 0;
    bool mPlaying = false;
    u32 mStarts = 0;
};
