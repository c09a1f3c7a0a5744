#pragma once
// uGuiltyDemoGUI (GUI id 10) and uNotGuiltyDemoGUI (GUI id 12): the verdict
// demos of commands 199 and 201. Each plays the scene demo of its set and
// courtroom (the not-guilty one by its type) in routine 1; the not-guilty
// demo then fades the master fader to white (black for set VX type 3) and
// lights the second courtroom's first ornament while it plays.
#include "game/gui/story/uDemoGUI.h"

class uGuiltyDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uGuiltyDemoGUI)

public:
    // The demo of the set and place, unpaused from frame 0; routine 1.
    void start();
    void move() override;
    bool isBusy() const override { return getRoutineNo() != 0; }
    // The demo file of the set at the place; "" where there is none.
    static const char* demoPath(s32 set, s32 place);
};

class uNotGuiltyDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uNotGuiltyDemoGUI)

public:
    static constexpr f32 FADE_FRAMES = 80.0f;

    void init() override;
    // `type`: the command's first argument (set VX) or the scenario number
    // (set QK).
    void start(s32 type);
    void move() override;
    bool isBusy() const override { return getRoutineNo() != 0; }
    static const char* demoPath(s32 set, s32 type);
    // The end fade is black only for set VX type 3.
    static bool fadesToBlack(s32 set, s32 type) { return set == 1 && type == 3; }

    s32 mType = 0;
};
