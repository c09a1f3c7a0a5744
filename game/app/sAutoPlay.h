#pragma once
// sAutoPlay: lets the game play itself. Mode 1 (auto play) closes every
// page after the page-advance delay; mode 2 (auto clear) also answers every
// decision and marks the scenario with its auto-clear flag. It acts only by
// pressing app pad buttons by program and by targets the screens read; the
// option byte "オートモード" (sOption::mAutoMode) mirrors its mode. Pad
// button 8 in a scenario toggles it through `toggle`, under the start and
// stop guards of each mode (AutoPlayGuards.cpp).
#include "app/unit/cSystem.h"

class sAppTable;
class uCoord;
class uSubPanelExamMultiGUI;

class sAutoPlay : public cSystem {
    KX_DECLARE_CLASS(sAutoPlay)

public:
    static constexpr u32 PAGE_DELAY_NUM = 6;
    static constexpr u32 DIAL_DIGIT_NUM = 7;
    static constexpr u32 BUTTON_DECIDE = 0;
    static constexpr u32 BUTTON_CANCEL = 1;
    static constexpr u32 BUTTON_AUTO_PLAY = 8;
    static constexpr u32 SCENARIO_NUM_WITH_FLAG = 5;

    // A separately registered plain record that auto-play never uses.
    class cAutoPlayRandom : public KxObject {
        KX_DECLARE_CLASS(cAutoPlayRandom)

    public:
        u8 mBytes[4] = {1, 0, 0, 0};
    };

    sAutoPlay();
    ~sAutoPlay() override;
    static sAutoPlay* getInstance() { return mpInstance; }

    // ---- Primitives ----
    // Presses app pad button `button` for mHoldTime; `rearm` restarts mWait.
    void pressButton(u32 button, bool rearm);
    // While mPageTimer is 0 or more it only falls (floor -1) and the answer
    // is false; once below 0 `button` is pressed and the answer is true.
    bool pressButtonWhenReady(u32 button);
    void countDownWait();
    // Clears the per-scene answer state.
    void resetScene();
    void resetOnStop();

    // ---- Modes ----
    bool canStartAutoPlay() const;
    bool canStopAutoPlay() const;
    // The auto-clear start guard.
    bool tryStartAutoClear();
    bool canStopAutoClear() const;
    // Button 8 in a running scenario: starts or stops the mode the kind
    // test chooses, when its guard allows.
    void toggle();
    // Switches auto-play off for good: forced presses cancelled, icon
    // closed, auto mode 0.
    void stop();
    // Keeps (or clears) the auto-clear flag of the current scenario.
    void setAutoClear(bool on);
    // Scenario n's auto-clear flag for n 0-4, else mAutoClear.
    bool isAutoCleared(u32 scenario) const;
    // Whether starting chooses mode 1: the kind option "奥の手設定" is 1, or
    // the nVX set plays scenario 6.
    static bool choosesAutoPlay();

    // ---- What the pad asks ----
    // The player's own press of `button` is refused while auto clear runs
    // on an idle, covered-by-nothing scenario (forced presses always pass).
    bool refusesPlayerInput(u32 button) const;
    // A key bound to `button` reads as released.
    bool hidesKey(u32 button) const;

    void update() override;
    // Seconds of this frame: the main system's delta over its rate.
    static f32 frameTime();

    // The names the application layer used.
    bool canStart() { return tryStartAutoClear(); }
    bool canStop() const { return canStopAutoClear(); }
    bool canStartAssisted() const { return canStartAutoPlay(); }
    bool canStopAssisted() const { return canStopAutoPlay(); }
    void resetCounters() { resetOnStop(); }
    // The testimony page end's names: the present step, and the jury step
    // for the statement label (the low byte of the page's label).
    void runPresent() { stepExamPresent(); }
    void runJury(u32 label) {
        mStatementLabel = static_cast<u8>(label & 0xFFu);
        stepJurorPick();
    }
    void runCrossExam(u32 label) {
        mStatementLabel = static_cast<u8>(label & 0xFFu);
        stepTestimony();
    }
    void runExamination(u32 label) {
        mStatementLabel = static_cast<u8>(label & 0xFFu);
        stepJuryTestimony();
    }

    // ---- Trial and choice answers (AutoClearTrial.cpp) ----
    // Each acts only in auto clear, reads the walkthrough tables of the live
    // set through bounded row readings, and does nothing when its screen or
    // row is missing.
    static constexpr u32 BUTTON_PRESENT = 2;
    static constexpr u32 BUTTON_DETAIL = 3;
    static constexpr u32 BUTTON_PRESS = 6;
    static constexpr u32 BUTTON_PRESENT_HERE = 7;
    static constexpr u32 BUTTON_UP = 10;
    static constexpr u32 BUTTON_LIST_FORWARD = 11;
    static constexpr u32 BUTTON_DOWN = 12;
    static constexpr u32 BUTTON_LIST_BACK = 13;
    // Item `id` of list `type` (0 evidence, 1 profiles) is in the court
    // record's list; notes the shorter way to it from the cursor.
    bool findEvidence(u32 id, u32 type, bool withAlternative);
    // Chooses the evidence to present for kind 0 (forced), 1 (a statement);
    // false when it gave up and cancelled.
    bool chooseEvidence(u32 kind, u32 label);
    void stepChoice();
    // The multi-witness panel at a statement's end; true lets the page go on.
    bool stepExamChoice();
    // Brings the multi-witness cursor to `witness` and presses there.
    void pursueWitness(const uSubPanelExamMultiGUI& multi, u32 witness);
    void stepJurorPick();
    void stepTestimony();
    void stepJuryTestimony();
    void stepExamPresent();
    void stepForcedPresent(u32 label);
    void closeCourtRecordForMenu();
    // Closes an open court record; true while it does.
    bool closeCourtRecord();
    // ---- Investigation answers (AutoClearInvestigation.cpp) ----
    // A need counter holds one decimal digit per remaining turn. Turn ends
    // it unless it is over 10 and not a multiple of 10, when it keeps its
    // upper digits; dropDigit always drops the lowest digit and is done at 0.
    static void consumeNeedTurn(u8& need, u8& done);
    // A row number or id of a table as the byte fields keep it: anything
    // past a byte is no row (255), never a wrapped-round one.
    static u8 toByte(u32 value) { return value < 255 ? u8(value) : u8(255); }
    static void consumeNeedDigit(u8& need, u8& done);
    void loadDetectiveNeeds();
    void chooseDetectiveAction();
    void stepDetectiveMenu();
    void stepInvestigateItem();
    void stepTalkItem();
    void stepMoveItem();
    void stepPresentItem();
    void stepInvestigation();
    // One frame of the investigation pointer toward the target; true when
    // it moved.
    bool moveInvestigationCursor();
    // What the move list shows auto clear and how it is stepped: the
    // entries of the set's block, each in use one with its place (-1 for
    // the others), the entry under the cursor, and a step either way that
    // goes round at the ends as a fresh press does.
    class cMoveListView {
    public:
        virtual ~cMoveListView() = default;
        virtual u32 getEntryCount() const = 0;
        virtual s32 getPlaceId(u32 entry) const = 0;
        virtual u32 getSelected() const = 0;
        virtual void stepForward() = 0;
        virtual void stepBackward() = 0;
    };
    void stepMoveList(cMoveListView& list);
    void stepTopicList();
    // The court record opened from the menu's present item.
    void stepDetectivePresent();
    // A position of the reference screen (mRefWidth x mRefHeight) in pixels
    // of the camera system's main viewport; without a camera system the
    // reference screen stands for it.
    f32 toViewportX(f32 x) const { return x * viewportScaleX(); }
    f32 toViewportY(f32 y) const { return y * viewportScaleY(); }
    f32 viewportScaleX() const;
    f32 viewportScaleY() const;
    // Sets the pointer target from a reference-screen position.
    void setPointerTarget(f32 x, f32 y);

    // ---- Examination, pointing and dial answers (AutoClearExamination.cpp) ----
    // mUpdatesLeft from the evidence's 3D update row; kept without a row.
    void setEvidenceUpdates(u32 evidenceId);
    // 0 every angle within mAngleTolerance degrees, 1 nothing to turn, 2 turned.
    s32 rotateEvidenceModel(u32 evidenceId, uCoord& model);
    // The 3D controller's pointer target for the evidence.
    void getEvidenceCursorTarget(u32 evidenceId, f32& x, f32& y);
    // The detail's pointer step: whether (x, y) must still move, with a
    // step of +-0.5 per axis in out.
    bool getEvidencePointTarget(u32 evidenceId, f32 x, f32 y, f32 out[2]);
    void checkEvidencePoint(u32 evidenceId, bool fromController);
    // What the 3D evidence controller and the court record's evidence
    // detail show auto clear each frame; the pointer is moved in place.
    struct cEvidenceScreen {
        u32 mEvidenceId = 0;
        // The evidence model, or null for an item without one.
        uCoord* mpModel = nullptr;
        f32 mPointerX = 0.0f;
        f32 mPointerY = 0.0f;
        bool mPointerShown = true;
        // The controller's own pointer speed and arrival distance.
        f32 mPointerSpeed = 8.0f;
        f32 mPointerTolerance = 4.0f;
        // The detail's pointer reports a spot under it.
        bool mSpotUnderPointer = false;
        // The court record's presentation mode (the detail only).
        u32 mPresentMode = 0;
    };
    // One frame of a screen's own pointer coordinate toward `target` at
    // `speed`, never past it; within `tolerance` it stays. True while it moved.
    static bool stepPointerToward(f32& at, f32 target, f32 speed, f32 tolerance);
    // One frame of the 3D evidence controller: turn the model, aim at the
    // spot, then present (or confirm a pending check).
    void stepEvidenceController(cEvidenceScreen& screen);
    // One frame of the evidence detail: leave it unless the record was
    // opened to present, else turn the model, aim and inspect the spot.
    void stepEvidenceDetail(cEvidenceScreen& screen);
    // The point-out target of the event cut on screen.
    void getPointOutTarget(f32& x, f32& y);
    // The pointing tables and sets of setCursorTargetFromTable.
    enum PointTable : u32 { TABLE_POINT_OUT = 0, TABLE_UPDATE_3D = 1, TABLE_INVEST = 2, TABLE_PAIR = 3 };
    enum PointSet : u32 { SET_VX = 1, SET_QK = 2 };
    // The pointer target from row `row` of a pointing table of the live
    // set; mTargetReady is set even when the set or row is not there.
    void setCursorTargetFromTable(u32 row, u32 table, u32 set);
    // The pair-reasoning row of the caption on screen (mPairAltRow from it).
    void loadPairStep(u32 caption);
    // The caption the message window (GUI 0) shows, 0 without it.
    static constexpr u32 MESSAGE_WINDOW_ID = 0;
    static u32 getCurrentCaption();
    // What the pair-reasoning controller's camera shows: its camera mode
    // (1 cut camera with its progress, 2 free camera at (mX, mY, mZ)).
    struct cPairCameraView {
        u32 mCaption = 0;
        u32 mCameraMode = 0;
        f32 mCutProgress = 0.0f;
        f32 mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    };
    // True while it pressed a camera button for a row whose mode is not 3.
    bool stepPairCamera(const cPairCameraView& view);
    // Moves the pair pointer (x, y) toward the row's spot; true while it
    // moved, else it points (button 3 while alternate rows remain) or answers.
    bool stepPairPointer(const cPairCameraView& view, f32& x, f32& y);
    // What the dial lock shows: its dials' digits and the selected dial.
    struct cDialView {
        bool mInInput = false;
        u32 mSelected = 0;
        const u8* mpDigits = nullptr;
    };
    // Splits the answer into mDialDigits, the last dial taking the units.
    void loadDialAnswer(u32 answer);
    u32 getDialCount() const;
    // True once every dial shows its digit.
    bool stepDial(const cDialView& dials);

    // The table set the answers read; null reads the main system's.
    const sAppTable* mpTables = nullptr;

    f32 mPageAdvanceDelays[PAGE_DELAY_NUM] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    f32 mHoldTime = 0.3f;
    f32 mStepWait = 1.0f;
    f32 mRefWidth = 1920.0f;
    f32 mRefHeight = 1080.0f;
    f32 mAngleTolerance = 1.0f;
    f32 mAngleStepDown = 0.015f;
    f32 mAngleStepUp = 0.02f;
    f32 mPointTolerance = 7.0f;
    f32 mPairPointerStep = 5.0f;
    f32 mPairCameraTolerance = 3.0f;
    f32 mPairZoomTolerance = 2.0f;
    f32 mPairCutTolerance = 0.03f;
    f32 mPointerStepUp = 12.0f;
    f32 mPointerStepDown = 11.0f;
    f32 mPi = 3.141592f;
    u8 mDialCountJpn = 6;
    u8 mDialCount = 7;
    u8 mNoEvidenceRow = 255;
    f32 mStuckTimeout = 90.0f;
    bool mActive = false;
    bool mAutoClear = false;
    // Set by a script's chapter end while its first step runs, cleared as
    // it ends.
    u8 mChapterEnd = 0;
    // Set when a topic presentation switches the banner.
    u8 mTopicPlayed = 0;
    u8 mTargetReady = 0;
    u8 mPresentReady = 0;
    // Counts the VX set's presents inside pair reasoning.
    u32 mPresentAnswers = 0;
    u8 mListDirKnown = 0;
    u8 mEvidenceFinal = 0;
    u8 mEvidenceCheckPending = 0;
    u8 mSceneChanged = 0;
    u8 mListForward = 0;
    u8 mLeaveScene = 0;
    bool mPlayerInput = false;
    u8 mInvestDone = 0;
    u8 mTalkDone = 0;
    u8 mMoveDone = 0;
    u8 mPresentDone = 0;
    u8 mInvestNeed = 0;
    u8 mTalkNeed = 0;
    u8 mMoveNeed = 0;
    u8 mPresentNeed = 0;
    u32 mAction = 0;
    u32 mMenuItem = 0;
    u8 mEvidenceId = 0;
    u8 mStatementLabel = 0;
    u8 mUpdatesLeft = 0;
    u8 mPairAltRow = 0;
    u8 mChoiceTarget = 0;
    u8 mDestination = 0;
    u8 mEvidenceRow = 255;
    u8 mDialDigits[DIAL_DIGIT_NUM] = {};
    u32 mRowIndex = 0;
    u32 mLastScene = 0;
    u32 mLastPlace = 0;
    f32 mWait = 0.0f;
    f32 mPageTimer = 0.0f;
    f32 mPageAdvanceDelay = 0.0f;
    f32 mTargetX = 0.0f;
    f32 mTargetY = 0.0f;
    f32 mStuckTimer = 0.0f;

private:
    void start(u32 mode);
    void followScene();
    void stepWait();
    void stepStuckTimer();
    void stepSceneOverride();
    void scrollCourtRecord(bool needPresentTest, f32 rearm);
    void selectAndPresent(bool detailShowsId, u32 altId);
    void steerMenu(u32 item, f32 decideWait);
    void steerOrFinish(u32 item, u8& done, u8& need);
    void consumeTalkTurn();
    bool chooseDetectiveEvidence();
    bool talkRowPending(u32 row) const;

    static sAutoPlay* mpInstance;
};
