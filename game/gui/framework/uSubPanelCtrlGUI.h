#pragma once
// uSubPanelCtrlGUI: the sub-panel controller (GUI id 33). Least form: its
// layout, the panel mode the sound front and the back log read, and the
// flag byte of the scenario area's menu sequence, its state numbers, phase,
// busy flag, topic-panel routine and detective-menu reference, a state
// change that takes a number of moves, and
// which of the current panel's eight items are available; it has no
// page-clear panel yet (the panels come later).
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uSubPanelButtonGUI;
class uSubPanelChoiceGUI;
class uSubPanelBacklogBarGUI;
class uSubPanelPageClearGUI;
class uSubPanelBattleGUI;
class uSubPanelExamMultiGUI;
class uSubPanelBattleHitGUI;
class uSubPanelBattleWindowGUI;
class uSubPanelBattleLightGUI;
class uInvestigationGUI;
class uSubPanelPursueGUI;
class uSubPanelMimawasuCancelGUI;
class uMoveCtrl;
class uPointOutCtrl;

class uSubPanelCtrlGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelCtrlGUI)

public:
    uSubPanelCtrlGUI();
    ~uSubPanelCtrlGUI() override;
    // The panels it made go with it.
    void requestDelete() override;
    s32 getPanelMode() const { return mPanelMode; }
    void setPanelMode(s32 mode) { mPanelMode = mode; }
    // The page-clear panel while one is attached, else null.
    uSubPanelPageClearGUI* getPageClearGUI() const;
    cUnitRef mPageClear;
    // The item a court-record notice names: kind (0 evidence, 1 profile),
    // the item and, for a replaced one, the new item.
    s32 mGetItemType = 0;
    s32 mGetItemId = 0;
    s32 mGetItemNewId = 0;
    // The button panel while one is attached, else null; the hold byte and
    // the free flag that the page ends read.
    uSubPanelButtonGUI* getButtonGUI() const;
    cUnitRef mButtonPanel;
    u8 mHold = 0;
    bool mFree = false;

    // Item n (0-15) of the current panel; items outside the panel's row
    // are not available.
    bool isItemAvailable(u32 item) const { return item < 16 && (mAvailableItems >> item & 1u) != 0; }
    void setItemAvailable(u32 item, bool on) {
        if (item < 16) mAvailableItems = on ? mAvailableItems | 1u << item : mAvailableItems & ~(1u << item);
    }

    s32 mPanelMode = 0;
    u8 mMenuFlag = 0;
    // State numbers 0-46 of the controller and the one it moves to next,
    // its phase and whether it is busy; auto-play's guards read them.
    enum Phase : s32 { PHASE_RUN = 0, PHASE_ENTER = 1, PHASE_LEAVE = 2 };
    s32 mState = 0;
    s32 mStateNext = 0;
    s32 mPhase = PHASE_RUN;
    bool mBusy = false;
    // The routine number of the topic panel.
    s32 mTopicRoutine = 0;
    // The detective menu while an investigation shows it (none when absent).
    cUnitRef mDetectiveTop;
    s32 mStatePrev = 0;
    // Requests state n: it becomes the next state and the change runs for
    // mChangeFrames moves (least form of the leave and enter phases).
    void setState(s32 n) {
        mStateNext = n;
        mChangeLeft = mChangeFrames;
        if (mChangeLeft <= 0) finishStateChange();
    }
    bool isChangingState() const { return mChangeLeft > 0; }
    // ---- The detective part's selection and its one-shot open byte ----
    // Forgets the selected index (-1) and the selected entries.
    void clearSelection() {
        mSelectedIndex = -1;
        mSelectedCount = 0;
    }
    s32 mSelectedIndex = -1;
    u32 mSelectedCount = 0;
    // The next opening of the detective panel consumes it.
    u8 mDetectiveOpenOnce = 0;
    void move() override;
    s32 mChangeFrames = 1;
    s32 mChangeLeft = 0;
    // The state change ends: the old state's panels are dropped and the new
    // state's shown (least form: the choice column and the back-log bar).
    void finishStateChange();
    u32 mAvailableItems = 0xFFFF;
    // The back log is state 26; state 42 carries a flag of its own. Least
    // form of the panels' busy query: one flag for all of them.
    static constexpr s32 STATE_BACKLOG = 26;
    static constexpr s32 STATE_42 = 42;
    bool mState42Flag = false;
    bool mAnyPanelBusy = false;
    bool isAnyPanelBusy() const { return mAnyPanelBusy; }
    bool isInStateChangePhase() const { return mPhase == PHASE_ENTER || mPhase == PHASE_LEAVE; }

    // ---- What the auto save asks before it saves (least form) ----
    static constexpr u32 SAVE_BUTTON = 7;
    static constexpr s32 PANEL_RESULT = 20;
    // Menu button 7 is shown, the controller is not blocking, no message
    // window is busy and the input is not owned by a panel (owners 1 and 2).
    bool isSaveAllowed() const {
        return mButtonVisible[SAVE_BUTTON] && !mBlocking && !mMessageWindowBusy && mInputOwner != 1 && mInputOwner != 2;
    }
    // The active panel is at rest; panel 20 also needs its result flag clear.
    bool isActivePanelIdle() const { return !mActivePanelBusy && (mActivePanel != PANEL_RESULT || !mResultFlag); }
    static constexpr u32 MENU_BUTTON_NUM = 16;
    bool mButtonVisible[MENU_BUTTON_NUM] = {};
    bool mBlocking = false;
    bool mMessageWindowBusy = false;
    s32 mInputOwner = 0;
    s32 mActivePanel = -1;
    bool mActivePanelBusy = false;
    bool mResultFlag = false;

    // ---- Its records in the game block, one form per episode set ----
    static constexpr u32 RECORD_BYTES_QK = 2836;
    static constexpr u32 RECORD_BYTES_VX = 5672;
    void storeStateQK(u8* record) const { mRecordQK.store(record); }
    void restoreStateQK(const u8* record) { mRecordQK.restore(record); }
    void storeStateVX(u8* record) const { mRecordVX.store(record); }
    void restoreStateVX(const u8* record) { mRecordVX.restore(record); }
    cStateRecord<RECORD_BYTES_QK> mRecordQK;
    cStateRecord<RECORD_BYTES_VX> mRecordVX;
    // ---- What auto clear reads and writes (least form) ----
    // Event-flag words of each set; bit 0x40 of word 0 tells the court
    // record that the entry to present is selected.
    static constexpr u32 EVENT_SELECTED = 0x40;
    u32 mEventFlagVX[2] = {};
    u32 mEventFlagQK[2] = {};
    // ---- What the present command sets ----
    // The list the court record opens with: 0 evidence, 1 profiles, 2 the
    // examine variant.
    s32 mCourtOpenList = 0;
    // The status byte of the choice panel.
    u8 getChoiceStatus() const { return mChoiceStatus; }
    u8 mChoiceStatus = 0;
    // The multi-witness, jury and topic panels while shown.
    cUnitRef mExamMulti;
    cUnitRef mBattle;
    cUnitRef mTopic;

    // ---- The jury panels a testimony page end drives ----
    // Each while attached, else null.
    uSubPanelBattleGUI* getBattleGUI() const;
    uSubPanelExamMultiGUI* getExamMultiGUI() const;
    uSubPanelBattleHitGUI* getBattleHitGUI() const;
    uSubPanelBattleWindowGUI* getBattleWindowGUI() const;
    uSubPanelBattleLightGUI* getBattleLightGUI() const;
    cUnitRef mBattleHit;
    cUnitRef mBattleWindow;
    cUnitRef mBattleLight;

    // ---- The controller's own button guide (least form) ----
    // Hands the guide back to the GUI manager, and takes it away again;
    // the guide is shown while it is pushed.
    void pushButtonGuide() { mButtonGuidePushed = true; }
    void removeButtonGuide() { mButtonGuidePushed = false; }
    bool isButtonGuidePushed() const { return mButtonGuidePushed; }
    bool mButtonGuidePushed = false;

    // ---- What the investigation commands set and read ----
    // The characters an investigation keeps on the stage (two entries),
    // the two pause bytes of the short pause, and the event bits the
    // commands wait for in mEventFlagQK[0] / mEventFlagVX[0].
    static constexpr u32 SAVED_CHR_NUM = 2;
    static constexpr u32 EVENT_POINT_OUT_DECIDED = 0x200;
    static constexpr u32 EVENT_THRUST_PRESENTED = 0x400000;
    static constexpr u32 EVENT_THRUST_PICKED = 0x800000;
    static constexpr u32 EVENT_DIAL_DONE = 1u << 29;
    static constexpr u32 EVENT_TUTORIAL_STEP = 1u << 30;
    void clearSavedCharacters() {
        mSavedChrCount = 0;
        for (u32 i = 0; i < SAVED_CHR_NUM; ++i) {
            mSavedChr[i] = -1;
            mSavedChrAction[i] = mSavedChrPoint[i] = 0;
        }
    }
    s32 mSavedChrCount = 0;
    s32 mSavedChr[SAVED_CHR_NUM] = {-1, -1};
    s32 mSavedChrAction[SAVED_CHR_NUM] = {};
    s32 mSavedChrPoint[SAVED_CHR_NUM] = {};
    u8 mPauseFirst = 0;
    u8 mPauseSecond = 0;
    // The step of the current state and its local routine, which the
    // record walk sets directly.
    s32 mStateProc = 0;
    s32 mLocalRno = 0;
    // The episode event word of the running set.
    u32 getEpisodeEvent(bool qk) const { return qk ? mEventFlagQK[0] : mEventFlagVX[0]; }
    // ---- What the sub-panel's buttons and panels ask of it ----
    // The controller of GUI id 33, or null.
    static uSubPanelCtrlGUI* getCurrent();
    // The controller that owns `panel` when it is a sub-panel, else the current one.
    static uSubPanelCtrlGUI* ownerOf(const uAppGUI* panel);
    // No screen fade runs and the scenario (when there is one) is not paused.
    static bool isInputOpen();
    // Set by a button panel's touch update when the pointer hits a button.
    bool mButtonTouched = false;
    bool isAnyButtonTouched() const { return mButtonTouched; }
    // States 19, 24, 25, 39, 40 and 41 run a sub-controller; least form: one
    // flag tells whether it is at work.
    bool isSubControllerActive() const;
    bool mSubControllerBusy = false;
    // The multi-witness panel is attached and active.
    bool isExamMultiActive() const;
    // Whether game button 5 was triggered this frame (false while input is closed).
    void latchOptionKey();
    bool mOptionKeyLatched = false;
    // Into the back log: its state becomes the next state.
    void enterBackLog() { setState(STATE_BACKLOG); }
    // Makes the button panel, the choice column and the back-log bar with
    // this controller as their owner, filed on the sub-panel's GUI line,
    // unless they are attached already.
    void createPanels();
    // The controller's set-up: drawn in view 1, its panels made, no saved
    // characters.
    void init() override;
    // The choice state: the column appears on the way in, closes on the way
    // out, and is confirmed when the player decides.
    static constexpr s32 STATE_CHOICE = 16;
    // The states after which the column comes back at once rather than
    // one choice after another (and before which it closes the other way).
    static bool isResumingState(s32 state) { return state == 11 || state == STATE_BACKLOG || state == 34; }

private:
    void createMoveCtrl();
    void createPointOutCtrl();
    void decidePointOut();
    void dropStatePanels(s32 left, s32 next);
    void showStatePanels(s32 prev, s32 entered);
    void runState();
    static s32 entryMode(const uSubPanelChoiceGUI& choice, s32 prev);

public:
    uSubPanelChoiceGUI* getChoiceGUI() const;
    uSubPanelBacklogBarGUI* getBacklogBarGUI() const;
    cUnitRef mChoicePanel;
    cUnitRef mBacklogBar;
    // The move controller (made at set-up on line 15, not owned as a panel), or null.
    uMoveCtrl* getMoveCtrl() const;
    cUnitRef mMoveCtrl;
    // Lets the message input through while the court record is busy.
    u8 mCourtRecordPass = 0;

    // ---- The investigation GUI the investigation sequence drives ----
    // The living investigation screen, or null.
    uInvestigationGUI* getInvestigationGUI() const;

    // ---- The multi-witness press panels the buttons wait on ----
    // Each while attached, else null; true while either is in a busy step.
    uSubPanelPursueGUI* getPursueGUI() const;
    uSubPanelMimawasuCancelGUI* getMimawasuCancelGUI() const;
    bool isPressPanelBusy() const;
    cUnitRef mPursue;
    cUnitRef mMimawasuCancel;

    // ---- The point-out (made at set-up on line 15) ----
    // The point-out state: entering shows the point-out, leaving hides it,
    // and a press of the point-out button (kind 1 or 31) decides it.
    static constexpr s32 STATE_POINT_OUT = 25;
    uPointOutCtrl* getPointOutCtrl() const;
    cUnitRef mPointOut;

    // ---- What the button-guide bar asks (least forms: flags the screens set) ----
    // A screen of the sub-panel is at work; a modal panel is up.
    bool isScreenBusy() const { return mScreenBusy; }
    bool isModalActive() const { return mModalActive; }
    bool mScreenBusy = false;
    bool mModalActive = false;

    // ---- What the topic selection reads when the detective menu hands over ----
    // The label of the scenario event that the chosen menu entry leads to
    // (reported by event bit 28).
    s32 mResultLabel = 0;
};
