#pragma once
// uSubPanelCtrlGUI: the controller of the lower sub-panel (GUI id 33). It
// owns the panels and controllers of the lower screen and runs a machine of
// 47 states; each state has a run, an enter and a leave phase served by a
// constant routine table, lists the elements (panels, page-clear modes and
// buttons) it shows, and reports outcomes to the script players as one-frame
// event bits of the current episode set.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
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
class uSubPanelTopicGUI;
class uSubPanelDetectiveTopGUI;
class uInvestigationGUI;
class uSubPanelPursueGUI;
class uSubPanelMimawasuCancelGUI;
class uMoveCtrl;
class uPointOutCtrl;
class u3DEvidenceThrustCtrl;

class uSubPanelCtrlGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelCtrlGUI)

public:
    static constexpr s32 STATE_NUM = 47;
    enum StateNo : s32 {
        STATE_NONE = 0,
        STATE_MESSAGE = 1,
        STATE_MESSAGE_PLAIN = 2,
        STATE_MESSAGE_AFTER_CHECK = 3,
        STATE_CROSS_EXAM = 4,
        STATE_CFILE_PRESENT = 5,
        STATE_PRESENTED = 6,
        STATE_MULTI_EXAM = 7,
        STATE_MULTI_PURSUE = 8,
        STATE_BATTLE_EXAM = 9,
        STATE_BATTLE = 10,
        STATE_CFILE = 11,
        STATE_MESSAGE_MENU_ONLY = 12,
        STATE_CFILE_GUIDED = 13,
        STATE_DETAIL = 14,
        STATE_DETAIL_CHECK = 15,
        STATE_CHOICE = 16,
        STATE_PRESENT = 17,
        STATE_PRESENT_DETAIL = 18,
        STATE_DETECTIVE_TOP = 19,
        STATE_TALK = 20,
        STATE_TALK_PRESENT = 21,
        STATE_INVESTIGATE = 22,
        STATE_INVESTIGATE_NOBACK = 23,
        STATE_MOVE = 24,
        STATE_POINT_OUT = 25,
        STATE_BACKLOG = 26,
        STATE_GET_ITEM = 27,
        STATE_UPDATE_ITEM = 28,
        STATE_MULTI_GET_ITEM = 29,
        STATE_MULTI_UPDATE_ITEM = 30,
        STATE_START_PRODUCTION = 31,
        STATE_START_PRODUCTION_END = 32,
        STATE_PAGE_PRESENT = 33,
        STATE_MENU = 34,
        STATE_SAVE = 35,
        STATE_SAVE_ALT = 36,
        STATE_SAVE_AND_QUIT = 37,
        STATE_SCENARIO_SELECT = 38,
        STATE_3D_EVIDENCE = 39,
        STATE_PAIR_REASONING = 40,
        STATE_PAIR_REASONING_BACK = 41,
        STATE_DIAL_UNLOCK = 42,
        STATE_PAIR_REASONING_CHECK = 43,
        STATE_CFILE_LOCKED = 44,
        STATE_CFILE_DETAIL_BUTTON = 45,
        STATE_HOLD = 46,
    };
    // Phases of a state: run (the "WAIT" phase), enter, leave.
    enum Phase : s32 { PROC_RUN = 0, PROC_ENTER = 1, PROC_LEAVE = 2 };
    // The owned units, in reference order.
    enum UnitNo : u32 {
        UNIT_PAGE_CLEAR = 0,
        UNIT_BUTTON,
        UNIT_CHOICE,
        UNIT_DETECTIVE_TOP,
        UNIT_TOPIC,
        UNIT_EXAM_MULTI,
        UNIT_PURSUE,
        UNIT_MIMAWASU_CANCEL,
        UNIT_BATTLE,
        UNIT_BATTLE_HIT,
        UNIT_BATTLE_WINDOW,
        UNIT_BATTLE_LIGHT,
        UNIT_BACKLOG_BAR,
        UNIT_INVESTIGATION,
        UNIT_MOVE,
        UNIT_POINT_OUT,
        UNIT_EVIDENCE_THRUST,
        UNIT_NUM,
    };
    static constexpr s32 NO_BUTTON = 32;
    static constexpr u32 GUIDE_NUM = 27;
    static constexpr u32 SAVED_CHR_NUM = 2;

    // A state routine, and a state's six: run, enter, leave and the
    // first-frame routine of each.
    using Routine = void (*)(uSubPanelCtrlGUI& ctrl);
    struct cStateRoutines {
        Routine mRun;
        Routine mEnter;
        Routine mLeave;
        Routine mRunInit;
        Routine mEnterInit;
        Routine mLeaveInit;
    };
    // The row of state n; null outside 0-46.
    static const cStateRoutines* routinesOf(s32 state);

    uSubPanelCtrlGUI();
    ~uSubPanelCtrlGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The set-up: the court record first, then the owned units, no saved
    // characters, and the way from state 0 towards the message state.
    void init() override;
    // uAppGUI's step, then the state machine (one phase a frame).
    void move() override;
    // The layout's update, then the button guide of the state.
    void update() override;
    // The owned units go with it.
    void requestDelete() override;

    // ---- The state machine ----
    // Requests state n (0-46; other numbers are ignored, since scripts pass
    // them from data): the current state's leave phase starts.
    void setState(s32 n);
    // Ends the enter or leave phase; ending the run phase is a programming
    // error that ends the program.
    void finishPhase();
    bool isChangingState() const { return mStateProc != PROC_RUN || mDecided != 0; }

    // ---- Input ----
    // No screen fade runs and the scenario manager is running.
    static bool isInputAllowed();
    bool isButtonOn(u32 button) const;
    bool isRepeatButton(u32 button) const;
    // Latches app pad button 5's trigger while input is allowed.
    void pollMenuHold();

    // ---- Saved characters ----
    void setSavedChr(s32 character);
    void setSavedChrEntry(u32 entry, s32 character, s32 action, s32 point);
    void clearSavedChr();

    // ---- Queries for the script players ----
    s32 getDetectiveChoice() const;
    s32 getMoveSelection() const;
    bool getMoveOption() const { return false; }
    void setupEvidenceThrust(s32 evidence);
    void setEvidenceThrustMessage(const char* text, s32 number);

    // ---- Elements of the states, decisions and busy tests ----
    bool hasStateElement(s32 code) const;
    void showStatePanels();
    void hideStatePanels();
    bool pollButtonDecision();
    void markDecidedButton();
    void resetDecisionButtons();
    bool isAnyButtonTouched() const;
    bool isAnyPanelBusy() const;
    bool isControllerBusy() const;

    // ---- Owned units (null once dead or never made) ----
    uSubPanelPageClearGUI* getPageClearGUI() const;
    uSubPanelButtonGUI* getButtonGUI() const;
    uSubPanelChoiceGUI* getChoiceGUI() const;
    uSubPanelDetectiveTopGUI* getDetectiveTopGUI() const;
    uSubPanelTopicGUI* getTopicGUI() const;
    uSubPanelExamMultiGUI* getExamMultiGUI() const;
    uSubPanelPursueGUI* getPursueGUI() const;
    uSubPanelMimawasuCancelGUI* getMimawasuCancelGUI() const;
    uSubPanelBattleGUI* getBattleGUI() const;
    uSubPanelBattleHitGUI* getBattleHitGUI() const;
    uSubPanelBattleWindowGUI* getBattleWindowGUI() const;
    uSubPanelBattleLightGUI* getBattleLightGUI() const;
    uSubPanelBacklogBarGUI* getBacklogBarGUI() const;
    uInvestigationGUI* getInvestigationGUI() const;
    uMoveCtrl* getMoveCtrl() const;
    uPointOutCtrl* getPointOutCtrl() const;
    u3DEvidenceThrustCtrl* getEvidenceThrustCtrl() const;
    // The multi-witness panel exists and is active.
    bool isExamMultiActive() const;

    // The controller of GUI id 33, or null; the controller that owns a
    // sub-panel (else the current one). The buttons use them.
    static uSubPanelCtrlGUI* getCurrent();
    static uSubPanelCtrlGUI* ownerOf(const uAppGUI* panel);

    // The event word of the current set (null in the collection set).
    u32* currentEventWord();
    void raiseEvent(u32 bit);

    // ---- Fields, in the order of the record and the property list ----
    // Event words; word 0 is the one the scripts wait on.
    u32 mEventFlagVX[2] = {};
    u32 mEventFlagQK[2] = {};
    s32 mState = STATE_NONE;
    s32 mStateNext = STATE_NONE;
    s32 mStatePrev = STATE_NONE;
    s32 mStateProc = PROC_RUN;
    u32 mLocalRno = 0;
    s32 mStateCFilePrev = 0;
    s32 mStateDetailPrev = 0;
    s32 mStateMenuPrev = 0;
    f32 mStateProcTimer = 0.0f;
    bool mStateProcIn = false;
    bool mStateProcInit = false;
    bool mPointOutSuccess = false;
    u8 mSaveKind = 0xFF;
    u8 mDecisionVoice = 0;
    s32 mCourtOpenList = 0;
    s32 mCourtOpenIndex = -1;
    u32 mGetItemType = 0;
    u32 mGetItemId = 0;
    u32 mGetItemNewId = 0;
    // The choice state's toggle between the kind-29 and the back look.
    u8 mChoiceToggle = 0;
    s32 mGuideState = 0;
    s32 mSavedChrCount = 0;
    s32 mSavedChr[SAVED_CHR_NUM] = {-1, -1};
    s32 mSavedChrAction[SAVED_CHR_NUM] = {};
    s32 mSavedChrPoint[SAVED_CHR_NUM] = {};
    // The investigation camera state saved with the characters.
    u8 mSavedCameraState = 0;
    // The move screen opens where it was left.
    u8 mMoveResume = 0;
    // Set by the point-out state's leave and never cleared: every later
    // point-out resumes the pointing.
    u8 mPointOutResume = 0;
    s32 mButtonDecType = NO_BUTTON;
    u8 mDecided = 0;
    u8 mMenuTrigger = 0;
    cTouchCtrl mTouch;
    cUnitRef mUnitRef[UNIT_NUM];
    cButtonGuideRequest mGuide[GUIDE_NUM];
    f32 mRepeatInterval = 0.2f;
    f32 mRepeatWait = 0.0f;
    static bool mUseFadeOnSubTopic;

    // ---- What other parts of the game read and set that no state changes ----
    // The panel mode the sound front and pair reasoning read; the flag byte
    // of the scenario area's menu sequence; the hold byte and free flag the
    // page ends read; the detective panel's one-shot open byte; the two
    // pause bytes of the short pause; the label of the event the detective
    // menu's entry leads to; the message input's pass while the court record
    // is busy.
    s32 mPanelMode = 0;
    u8 mMenuFlag = 0;
    u8 mHold = 0;
    bool mFree = false;
    u8 mDetectiveOpenOnce = 0;
    s32 mResultLabel = 0;
    u8 mCourtRecordPass = 0;
    // The check of a detail point: its message window is open; the script
    // ended it without one. The check's script ends it with 781.
    u8 mCheckMessageOpen = 0;
    u8 mCheckEnded = 0;
    // A flag of the dial-lock state that keeps the back log shut.
    bool mState42Flag = false;
    // The move state keeps the back button hidden while this byte is set.
    u8 mMoveBackHidden = 0;
    s32 getPanelMode() const { return mPanelMode; }
    void setPanelMode(s32 mode) { mPanelMode = mode; }
    // Item n (0-15) of the current panel.
    bool isItemAvailable(u32 item) const { return item < 16 && (mAvailableItems >> item & 1u) != 0; }
    void setItemAvailable(u32 item, bool on) {
        if (item < 16) mAvailableItems = on ? mAvailableItems | 1u << item : mAvailableItems & ~(1u << item);
    }
    u32 mAvailableItems = 0xFFFF;
    // The status byte of the choice panel; the pair-reasoning states set it
    // for the frames between a present, a check or a way back and the leave.
    u8 getChoiceStatus() const { return mChoiceStatus; }
    u8 mChoiceStatus = 0;
    // The button-guide bar's questions. The screen is busy while a state
    // change runs, a panel animates or the state's own controller works;
    // a modal holds it while the system dialog is up or the state's own
    // controller works.
    bool isScreenBusy() const { return isChangingState() || isAnyPanelBusy() || isControllerBusy(); }
    bool isModalActive() const;

    // ---- What the auto save asks before it saves ----
    static constexpr u32 SAVE_BUTTON = 7;
    static constexpr s32 PANEL_RESULT = 20;
    // The menu button is shown, the controller is not blocking, no message
    // window is busy and the input is not owned by a panel (owners 1 and 2).
    bool isSaveAllowed() const;
    bool isActivePanelIdle() const { return !mActivePanelBusy && (mActivePanel != PANEL_RESULT || !mResultFlag); }
    bool mBlocking = false;
    bool mMessageWindowBusy = false;
    s32 mInputOwner = 0;
    s32 mActivePanel = -1;
    bool mActivePanelBusy = false;
    bool mResultFlag = false;

    // ---- Its record in the game block (cSubPanelSaveData, 2,833 bytes) ----
    // Store writes the controller's words and its owned units' records; a
    // game stored while scenario bit A(20) is set drops the saved characters,
    // in the record and in the controller. Restore applies a record to a set
    // up controller without running an enter routine: the stored step goes
    // on in the next frame. The QK and VX forms differ in the event word and
    // the topic panel's rows they carry.
    void storeQK(u8* record) { storeRecord(record, false); }
    void storeVX(u8* record) { storeRecord(record, true); }
    void restoreQK(const u8* record) { restoreRecord(record, false); }
    void restoreVX(const u8* record) { restoreRecord(record, true); }
    static constexpr u32 INVESTIGATION_RECORD_AT = 1480;

    // ---- Event bits the commands and auto clear use ----
    static constexpr u32 EVENT_SELECTED = 0x40;
    static constexpr u32 EVENT_POINT_OUT_DECIDED = 0x200;
    static constexpr u32 EVENT_PAGE_PRESENT = 0x10000;
    static constexpr u32 EVENT_THRUST_PRESENTED = 0x400000;
    static constexpr u32 EVENT_THRUST_PICKED = 0x800000;
    static constexpr u32 EVENT_DIAL_DONE = 1u << 29;
    static constexpr u32 EVENT_TUTORIAL_STEP = 1u << 30;
    u32 getEpisodeEvent(bool qk) const { return qk ? mEventFlagQK[0] : mEventFlagVX[0]; }

    // ---- The controller's own button guide ----
    // The 27 requests, built once at set-up; the per-frame choice of the
    // one the state files, keeps or withdraws; the movie skip's request.
    void buildButtonGuides();
    void updateButtonGuide();
    void pushButtonGuide();
    void removeButtonGuide();
    // The remembered court-record guides of the message state (for the
    // court record and the back log) and the wait for the master fader.
    u8 mGuideCourtForCourt = 0;
    u8 mGuideCourtForBackLog = 0;
    u8 mGuideFadeWait = 0;
    bool isButtonGuidePushed() const { return mButtonGuidePushed; }
    // The tests the choice reads: set nQK's scenes where the court-record
    // guide gives way while its button is hidden; the message guide hidden
    // (the idle rule applies), an event guide wanted (auto-play withdraws),
    // the message guide wanted, the page guide of state 0 wanted.
    bool isCourtButtonLockedScene() const;
    bool isMessageGuideHidden() const;
    bool isEventGuideWanted() const;
    bool isMessageGuideWanted() const;
    bool isAutoGuideWanted() const;
    bool mButtonGuidePushed = false;

    // The states after which the choice column comes back at once.
    static bool isResumingState(s32 state) { return state == STATE_CFILE || state == STATE_BACKLOG || state == STATE_MENU; }

private:
    void storeRecord(u8* record, bool vx);
    void restoreRecord(const u8* record, bool vx);
    void storeWords(u8* record, bool vx) const;
    void restoreWords(const u8* record, bool vx);
    void storeOwners(u8* record, bool vx) const;
    void restoreOwners(const u8* record, bool vx);
    void storeSavedChr(u8* record);
    void restoreSavedChr(const u8* record);
    void fileGuide(u32 request);
    void withdrawGuide();
    void applyIdleGuideRule();
    void applyMessageGuideRule();
    void applyMultiWitnessGuide(bool pursue);
    void createUnits();
    void runPhase();
    void resetPhaseWords();
    void showButtonsOnLeave();
};
