#pragma once
// uSubPanelExamMultiGUI: the witness row of a multi-witness
// cross-examination. Two to six icons along the bar, a talk marker on the
// speaker, a cursor on the witness the stage camera shows, per-slot state
// icons and the exclamation mark the balloons raise. The player moves the
// cursor with the pad, the wheel or the pointer; the camera follows it, and
// at rest the panel asks the controller for the pursue state (8) away from
// the speaker or the multi-witness state (7) on him.
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;

class uSubPanelExamMultiGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelExamMultiGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\31_exam\\exam_sub00";
    static constexpr u32 SLOT_NUM = 6;
    static constexpr u32 RECORD_BYTES = 24;
    static constexpr u32 DRAW_PRIORITY = 200;
    static constexpr f32 GLIDE_STEP = 1.0f / 6.0f;
    static constexpr s32 DRAG_START_PIXELS = 5;
    // The pad buttons that glide the cursor one witness on.
    static constexpr u32 BUTTON_RIGHT = 59;
    static constexpr u32 BUTTON_LEFT = 60;
    enum Stat : u32 {
        STAT_HIDDEN = 0,
        STAT_APPEARING,
        STAT_LEAVING,
        STAT_REST,
        STAT_GLIDE,
        STAT_STICK,
        STAT_DRAG,
    };
    enum Sequence : u32 {
        SEQ_IDLE = 1,
        SEQ_APPEAR = 2,
        SEQ_LEAVE = 3,
        SEQ_NO_WITNESS = 7,
        SEQ_MOVING = 10006,
        SEQ_OFF = 10012,
        SEQ_JUDGE_0 = 1000001,
        SEQ_JUDGE_1 = 1000002,
        SEQ_JUDGE_0_OFF = 1000003,
        SEQ_JUDGE_1_OFF = 1000004,
    };
    enum MarkState : u32 { MARK_IDLE = 0, MARK_APPEARING = 1, MARK_CLOSING = 2 };

    explicit uSubPanelExamMultiGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    // The parts, hidden, two icons, at rest on slot 0.
    void init() override;
    // The per-frame step, then the late step (the cursor).
    void move() override;
    void update() override;
    void updateCursor();

    // ---- What the controller's elements call ----
    // `fromCrossExamination`: shown from state 4 or 9, so the no-witness
    // look stays until the camera has once shown no witness.
    void show(bool fromCrossExamination = false);
    void hide();
    // 2-6 icons; other counts are ignored.
    void setIconCount(s32 count);
    // The 24-byte record.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // ---- Marks (script commands) ----
    void raiseMarkQK(s32 character) { raiseMark(character); }
    void raiseMarkVX(s32 character) { raiseMark(character); }
    // 0 when a mark closes, else -1.
    s32 closeMark();
    void clearMarks();

    // ---- Other operations and queries ----
    void setScriptDisable(bool on);
    void setTutorialMode(s32 mode) { mTutorialMode = mode; }
    void clearCursorMoving() { mIsCursorMoving = false; }
    void setDisableCursorMove(bool on) { mDisableCursorMoveFlag = on; }
    s32 getCursorPos() const { return mCursorPos; }
    bool isScriptDisabled() const { return mDisableFlag_script; }
    bool canMoveLeft() const { return mCursorPos > 0; }
    bool canMoveRight() const { return mCursorPos < s32(mIconNum) - 1; }
    bool isInactive() const { return mIsIconDisable || !isShown(); }
    bool isCursorOff() const;
    bool isPursuing() const;
    bool isCursorMoving() const { return mStat >= STAT_GLIDE && mStat <= STAT_DRAG; }
    bool isPointerOver();
    // No counterpart in the panel's rules: the page end lets the wheel
    // through as it always did.
    bool isWheelFree() const { return true; }
    bool isWheelPassed() const { return false; }
    u32 getMarkState() const { return (mRno >> 8) & 0xFFu; }

    // ---- Parts ----
    cGUIInstAnimation* mpTalk = nullptr;
    cGUIInstAnimation* mpBar = nullptr;
    cGUIInstAnimation* mpCursor = nullptr;
    cSubPanelButtonTouch mCursorTouch;
    cGUIInstAnimation* mpIcons[SLOT_NUM] = {};
    cSubPanelButtonTouch mIconTouch[SLOT_NUM];
    cGUIInstAnimation* mpJudges[SLOT_NUM] = {};
    cGUIObjChildAnimationRoot* mpMarks[SLOT_NUM] = {};
    cGUIInstNull* mpNull = nullptr;
    cGUIInstNull* mpNullSub = nullptr;

    // ---- Properties, in the list's order ----
    u32 mStat = STAT_HIDDEN;
    u32 mIconNum = 2;
    s32 mCursorPos = 0;
    s32 mCursorPosNext = 0;
    f32 mCursorMoveRate = 0.0f;
    s32 mCursorTouchStartX = 0;
    bool mCursorTouchStartFlag = false;
    s32 mOldCameraPos = -1;
    bool mIsCursorMoving = false;
    bool mChangeDrawForceFlag = false;
    s32 mReqChangePanel = 0;
    bool mStopCursor = true;
    s32 mTutorialMode = 0;
    bool mDisableCursorMoveFlag = false;
    bool mIsIconDisable = false;
    bool mDisableFlag_script = false;
    bool mOldWitnessNoView = false;

    bool mWaitNoWitnessView = false;
    u8 mTalkSlot = 0;
    s32 mMarkIndex = -1;
    bool mMarkActive = false;
    bool mBarAnimating = false;

private:
    bool findParts();
    void setStat(u32 stat);
    void setMarkState(u32 state) { mRno = (mRno & ~0xFF00u) | (state & 0xFFu) << 8; }
    void stepBarAnimation();
    void stepMarks();
    void raiseMark(s32 character);
    void showMarkAt(u32 slot, u32 sequence);
    void hideMark(u32 slot);
    void refresh();
    // The cursor's witness, as auto clear's choice target.
    void tellAutoPlayTheWitness() const;
    void applyRefresh(s32 slot, bool noWitnessView);
    void refreshJudges(bool disabled);
    void placeOnIcon(cGUIInstAnimation* part, s32 slot);
    bool lateStepAllowed(s32 speakerSlot);
    void stepRest(s32 speakerSlot);
    void startMove(u32 stat, s32 target);
    void stepGlide(f32 step);
    void stepDrag();
    void followCursor(s32 speakerSlot);
    f32 iconX(s32 slot) const;
    f32 iconY(s32 slot) const;
    bool pointerInPanel(s32* x);
};
