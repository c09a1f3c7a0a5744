#pragma once
// uSubPanelBattleLightGUI: the spot and background light of the speaking
// juror in the jury battle; the spot shows which juror the battle cursor
// points at. The page end makes it appear and leave.
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSubPanelBattleLightGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelBattleLightGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\32_battle\\battle_light";
    static constexpr u32 JUROR_NUM = 6;
    static constexpr u32 DRAW_PRIORITY = 110;
    enum Routine : u32 { ROUTINE_NONE = 0, ROUTINE_ANIMATION_END, ROUTINE_IDLE };
    enum Sequence : u32 {
        SEQ_IDLE = 1,
        SEQ_APPEAR = 2,
        SEQ_LEAVE = 3,
        SEQ_SPOT_REST = 7,
        SEQ_AFTER_HIT = 10009,
        SEQ_OFF = 10012,
        SEQ_SPOT_CURSOR = 1000000,
    };
    // The GUI sequence that each lit juror starts.
    static constexpr u32 JUROR_FLOWS[JUROR_NUM] = {3, 4, 6, 7, 8, 9};

    explicit uSubPanelBattleLightGUI(uSubPanelCtrlGUI* owner = nullptr);
    void init() override;
    // Nothing while the options screen is open; else the routine, then the unit step.
    void move() override;

    // Lights the speaker's juror (juror 0 when the speaker has no slot 0-5).
    void appear();
    void leave();
    void leaveAfterHit();
    bool isAnimating() const { return mRoutine == ROUTINE_ANIMATION_END; }

    cGUIInstAnimation* mpSpots[JUROR_NUM] = {};
    cGUIInstAnimation* mpBgs[JUROR_NUM] = {};
    cGUIInstNull* mpNull = nullptr;
    s32 mJurorIdx = 0;
    u32 mRoutine = ROUTINE_NONE;

private:
    bool findParts();
    void play(cGUIInstAnimation* part, u32 sequence);
    void stepAnimationEnd();
    void stepIdle();
};
