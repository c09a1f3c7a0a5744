#pragma once
// uBattleHitDemoGUI (GUI id 13): the jury-battle thrust at one of the six
// jurors. prepare binds the juror's demo paused (it does not move before
// run), puts character 1 of the scene at the juror's row of the set's
// jury-battle table and the spotlight at the row's thrust position, and
// takes the routine to 1; run plays the demo in routine 2 until its frames
// are played.
#include "game/gui/story/uDemoGUI.h"

class uBattleHitDemoGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uBattleHitDemoGUI)

public:
    static constexpr s32 JUROR_NUM = 6;

    // Jurors outside 0-5 bind no demo; set 3 only takes the routine.
    void prepare(s32 juror);
    void run();
    void move() override;
    bool isBusy() const override { return getRoutineNo() != 0; }
    // "scene\demo\demo_battle_0n" for jurors 0-5, else "".
    static const char* demoPath(s32 juror);
};
