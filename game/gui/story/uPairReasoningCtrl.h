#pragma once
// uPairReasoningCtrl: the pair-reasoning controller, one at a time. Least
// form: its current entry, the check the QK set's scenario manager asks
// of it, the panel states auto-play reads, its save record, and the
// pointing routine with its camera (a cut camera's progress or a free
// camera's position) and the pair pointer, which auto clear drives; the
// reasoning steps themselves come later.
#include <string>

#include "core/math/KxVector.h"
#include "game/gui/framework/cStateRecord.h"
#include "game/unit/uAppUnit.h"

class sAppTable;
class rGUIMessage;

class uPairReasoningCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPairReasoningCtrl)

public:
    static constexpr u32 ENTRY_COUNT = 32;

    uPairReasoningCtrl();
    ~uPairReasoningCtrl() override;
    // Makes the controller once (on the GUI line while a unit manager runs);
    // the one that exists otherwise.
    static uPairReasoningCtrl* createInstance();
    static uPairReasoningCtrl* getInstance() { return mpInstance; }

    // For the QK set: whether the show-character field of the current
    // entry's PAIR_REASONING row is non-zero; false for an entry of 32 or more
    // or without the row.
    bool isCurrentEntryDone() const;
    // The same check against a given table set (false for another set's).
    bool isCurrentEntryDone(const ::sAppTable* set) const;

    // Chooses the current entry of each set (its pair-reasoning number).
    void setupQK(s32 entry) {
        mCurrentEntry = entry;
        mStillTaken = mFinishRequested = false;
        loadItemNames(true);
    }
    void setupVX(s32 entry) {
        mCurrentEntry = entry;
        mStillTaken = mFinishRequested = false;
        loadItemNames(false);
    }
    // The sequence runs from its start (or the restore of a saved step)
    // until a finish asked for has frozen the scene into the still picture
    // (least form: the freeze takes the frame after the request and leaves
    // the routine idle).
    bool isRunning() const { return (mCurrentEntry >= 0 || getCurrentStep() >= 0) && !mStillTaken; }
    bool isStillTaken() const { return mStillTaken; }

    // Its panel and routine as auto-play's guards read them: routine 7
    // judges an answer, 8 shows the correct one.
    static constexpr u32 ROUTINE_EVALUATING = 7;
    static constexpr u32 ROUTINE_SHOWING_CORRECT = 8;
    bool isPanelBusy() const { return mPanelBusy; }
    bool isPanelShown() const { return mPanelShown; }
    bool isEvaluating() const { return (mRno & 0xFFu) == ROUTINE_EVALUATING; }
    bool isShowingCorrect() const { return (mRno & 0xFFu) == ROUTINE_SHOWING_CORRECT; }
    // Whether the controller shows its sub GUI (the partner's screen).
    bool isSubGUIShown() const { return mSubGUIShown; }

    // ---- The pointing routine ----
    static constexpr u32 ROUTINE_POINTING = 4;
    static constexpr u32 CAMERA_CUT = 1;
    static constexpr u32 CAMERA_FREE = 2;
    // Per press of a camera button: the cut's progress, the free camera's
    // turn and zoom.
    static constexpr f32 CUT_STEP = 0.01f;
    static constexpr f32 TURN_STEP = 0.5f;
    static constexpr f32 ZOOM_STEP = 0.5f;
    // A question is set up: auto-play learns its alternate rows from the
    // caption on screen.
    void setupQuestion();
    void move() override;
    // The camera buttons held this frame move the camera: 11 and 13 run
    // the cut forward and back or turn the free camera, 10 and 12 zoom.
    void applyCameraInput();
    // The pair pointer in screen pixels, kept inside mPointerArea.
    void setPointer(f32 x, f32 y);
    f32 getPointerX() const { return mPointerX; }
    f32 getPointerY() const { return mPointerY; }

    u32 mCameraMode = CAMERA_CUT;
    f32 mCutProgress = 0.0f;
    KxVector3 mFreeCameraPos{};
    // Left, top, right, bottom.
    f32 mPointerArea[4] = {0.0f, 0.0f, 1920.0f, 1080.0f};

    s32 mCurrentEntry = -1;
    // Whether a click on a pointing button may proceed (least form: set by
    // the controller's owner).
    bool isAccepting() const { return mAccepting; }
    bool mAccepting = true;
    bool mPanelBusy = false;
    bool mPanelShown = false;
    bool mSubGUIShown = false;

    // ---- What the pair-reasoning commands drive (least form: the state
    // the operations set; timed work ends after mWorkFrames frames) ----
    static constexpr u32 ROUTINE_POINTER = 3;
    static constexpr u32 HIT_POINTS = 64;
    bool isPointing() const { return (mRno & 0xFFu) == ROUTINE_POINTER; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | (routine & 0xFFu); }
    s32 getTopic() const { return mCurrentEntry; }
    // A cut below 0 is outside every camera list.
    void setCameraCut(s32 cut);
    bool hasCameraCut() const { return mCameraCut >= 0; }
    s32 getCameraCut() const { return mCameraCut; }
    void setHitEnabled(s32 point, bool on);
    bool isHitEnabled(s32 point) const;
    bool hasHit() const { return mHitIndex >= 0; }
    s32 getHitIndex() const { return mHitIndex; }
    void showHitLine(s32 line);
    void startPanelMode(s32 mode, s32 step);
    void setPanelNames(s32 slot, s32 line, s32 picture);
    void setPointerPos(f32 x, f32 y) { setPointer(x, y); }
    void evaluatePointer() { ++mEvaluations; }
    bool isBusy() const { return mBusyFrames > 0; }
    bool isMessageBusy() const { return mMessageFrames > 0; }
    void setReaction(s32 type, s32 number) {
        mReactionType = type;
        mReactionNumber = number;
    }
    // The reaction SE of the set running.
    void playReaction() const;
    void clearInput() { mInputBytes[0] = mInputBytes[1] = 0; }
    // Asked at the end of a page shown in the together text (page end
    // 590): the reasoning winds up (least form: the request is kept).
    void requestFinish() { mFinishRequested = true; }
    bool isFinishRequested() const { return mFinishRequested; }
    static void setSwitch(bool on) { mSwitch = on; }
    static bool getSwitch() { return mSwitch; }

    s32 mHitIndex = -1;
    s32 mCameraCut = -1;
    u64 mHitEnabled = 0;
    s32 mHitLine = -1;
    s32 mPanelMode = -1;
    s32 mPanelStep = -1;
    s32 mPanelNames[3] = {-1, -1, -1};
    u32 mEvaluations = 0;
    s32 mReactionType = -1;
    s32 mReactionNumber = -1;
    u8 mInputBytes[2] = {};
    bool mCorrect = false;
    bool mFinishRequested = false;
    u32 mWorkFrames = 1;
    u32 mBusyFrames = 0;
    u32 mMessageFrames = 0;
    u32 mPanelFrames = 0;

    // ---- What the present command inside pair reasoning shows ----
    // The name of entry `index` of court-record tab `tab`: tab 0 names the
    // evidence at that place of the scenario's evidence list, tab 1 (set
    // nQK only) the character of its profile list, each by the message of
    // its id in the set's name messages (set nQK: evidence below 190,
    // characters below 74); anything else, or a missing name, is "".
    const char* getItemName(s32 tab, u32 index) const;
    // The name messages of the running language (PairReasoningItemNames.cpp);
    // set nVX has no character names.
    static constexpr const char* EVIDENCE_NAMES = "msg\\pair_reasoning_evidence_name_";
    static constexpr const char* CAST_NAMES = "msg\\pair_reasoning_cast_name_";
    static constexpr u32 EVIDENCE_NAME_LIMIT_QK = 190;
    static constexpr u32 CAST_NAME_LIMIT_QK = 74;
    void loadItemNames(bool qk);
    void releaseItemNames();
    rGUIMessage* mpEvidenceNameMsg = nullptr;
    rGUIMessage* mpCastNameMsg = nullptr;
    // Shows `name` with the icon of `icon` for `character` (-1 none) as the
    // controller's message; it is busy for mWorkFrames frames.
    void showMessage(const char* name, s32 icon, s32 character);
    u8 mMessageShown = 0;
    std::string mMessageName;
    s32 mMessageIcon = 0;
    s32 mMessageCharacter = -1;

    // Its record in the game block: the first byte is the current step (-1
    // for none), the rest is kept whole.
    static constexpr u32 RECORD_BYTES = 5712;
    s8 getCurrentStep() const { return s8(mRecord.mBytes[0]); }
    void setCurrentStep(s8 step) { mRecord.mBytes[0] = u8(step); }
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) {
        mRecord.restore(record);
        mStillTaken = mFinishRequested = false;
    }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    void stepAutoClear();
    void tickWork();
    static bool mSwitch;
    bool mStillTaken = false;
    f32 mPointerX = 960.0f;
    f32 mPointerY = 540.0f;
    static uPairReasoningCtrl* mpInstance;
};
