#pragma once
// uSubPanelBattleHitGUI: the "hit" input of the jury cross-examination
// (sub-panel state 9) and of the jury battle (state 10). It is never drawn
// by the unit draw pass: it serves through the sequences of its one part,
// its pointer tracker and its routines, and the page end polls it for the
// hit (app pad button 30).
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSubPanelBattleHitGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelBattleHitGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\32_battle\\battle_hit00";
    static constexpr u32 RECORD_BYTES = 1;
    static constexpr u32 DRAW_PRIORITY = 400;
    static constexpr u32 HIT_BUTTON = 30;
    enum Routine : u32 { ROUTINE_NONE = 0, ROUTINE_ANIMATION_END, ROUTINE_IDLE };
    enum Sequence : u32 {
        SEQ_IDLE = 1,
        SEQ_APPEAR = 2,
        SEQ_LEAVE = 3,
        SEQ_PRESS_LOOK = 7,
        SEQ_DECIDE = 10009,
        SEQ_OFF = 10012,
        SEQ_EXAM_TO_BATTLE = 1000001,
        SEQ_BATTLE_TO_EXAM = 1000002,
        SEQ_BATTLE_IDLE = 1000003,
        SEQ_BATTLE_APPEAR = 1000004,
        SEQ_BATTLE_LEAVE = 1000005,
    };

    explicit uSubPanelBattleHitGUI(uSubPanelCtrlGUI* owner = nullptr);
    void init() override;
    // The routine, the pointer tracker, then the unit step.
    void move() override;

    // ---- What the controller's elements call on entering and leaving ----
    void enterExam();
    void enterExamFromBattle();
    void enterBattle();
    void enterBattleFromExam();
    void leaveExam();
    void leaveExamToBattle();
    void leaveBattle();
    void leaveBattleToExam();

    // ---- What the page end calls ----
    // The hit this frame: app pad button 30 while the panel may take it.
    bool pollHit();
    // After a hit; the only operation that leaves the display bit alone.
    void confirmHit();
    bool isAnimating() const { return mRoutine == ROUTINE_ANIMATION_END; }

    // ---- Save record: the display bit ----
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    cGUIInstAnimation* mpPanel = nullptr;
    cSubPanelButtonTouch mPanelTouch;
    cGUIInstNull* mpNull = nullptr;
    s32 mMode = 0;
    bool mPressLook = false;
    u32 mRoutine = ROUTINE_NONE;
    // The sequence last asked of the part (what a panel without it plays).
    u32 mPanelSequence = SEQ_OFF;

private:
    // The form operations: the panel's sequence, the mode, the routine and
    // the display bit cleared unless `keepShown`.
    void playForm(u32 sequence, s32 mode, u32 routine, bool keepShown = false);
    void setMode(s32 mode);
    void stepAnimationEnd();
    void stepIdle();
    void playPanel(u32 sequence);
    u32 panelSequence() const;
    bool inBattleState() const;
};
