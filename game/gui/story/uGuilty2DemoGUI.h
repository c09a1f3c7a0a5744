#pragma once
// uGuilty2DemoGUI (GUI id 11): the second guilty demo that leads to the
// game-over list (command 361's continuation). After its demo the master
// fader fades out over 24 frames, stays for 20 time units and fades back
// in over 16 frames in its own colour.
#include "game/gui/story/uDemoGUI.h"

class uGuilty2DemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uGuilty2DemoGUI)

public:
    static constexpr f32 FADE_OUT_FRAMES = 24.0f;
    static constexpr f32 WAIT_TIME = 20.0f;
    static constexpr f32 FADE_IN_FRAMES = 16.0f;

    // The demo of the set, place and scenario, unpaused; routine 1.
    void start();
    // Drops the demo; routine 0.
    void stop();
    void move() override;
    bool isBusy() const override { return getRoutineNo() != 0; }
    static const char* demoPath(s32 set, s32 place, u32 scenarioNo);

    f32 mWaitTime = 0.0f;
};
