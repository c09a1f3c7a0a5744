#pragma once
// uSaveDataGUI (GUI id 19): one save-data file operation at a time, run as a
// per-frame state machine over the save data's storage thread, talking to
// the player through the system dialog: progress messages while a file is
// read or written, a question when a file is damaged and a message when the
// operation fails. It has no layout of its own.
//
// A caller files one request and polls getKind() until it is KIND_IDLE,
// then reads isFailed(), isFileFound() and isReplaced(). Each request
// overwrites the operation in progress. A damaged file leads, once the
// player agrees, to its deletion, which ends with replaced set: the caller
// then writes a fresh file (the "again" variants of the writes).
//
// The routine word holds the operation: byte 0 the kind, byte 1 the step,
// bytes 2 and 3 cleared by every request. The timer counts frames of the
// unit's delta.
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"

class uSysMsgGUI;

class uSaveDataGUI : public uAppGUI, public cSaveDataControl {
    KX_DECLARE_CLASS(uSaveDataGUI)

public:
    enum Kind : u8 {
        KIND_IDLE = 0,
        KIND_ENDED = 1,
        KIND_LOAD_SYSTEM = 2,
        KIND_CHECK_SLOT = 3,
        KIND_LOAD_GAME = 4,
        KIND_SAVE_SYSTEM = 5,
        KIND_SAVE_GAME = 6,
        KIND_DELETE_SYSTEM = 7,
        KIND_DELETE_SLOT = 8,
        KIND_CREATE_SYSTEM = 9,
        KIND_FAILED = 11
    };
    static constexpr s32 SYSTEM_SLOT = 99;
    static constexpr s32 AUTO_SAVE_SLOT = 20;
    static constexpr s32 NO_MESSAGE = -1;
    static constexpr u32 SCREEN_LAYER = 3;

    void buildPropertyList(KxPropertyList& list) override;
    // No layout of its own; the screen layer 3.
    void init() override;
    void move() override;

    // ---- Requests (slots 0-19 the game, 20 the auto save, 99 the system file) ----
    void requestLoadSystem() override;
    void requestCheckSlot(s32 slot) override;
    void requestLoadGame(s32 slot, bool silent);
    void requestSaveSystem(s32 slot, bool silent, u8 optionA, u8 optionB);
    void requestSaveSystemAgain(s32 slot, u8 optionA, u8 optionB);
    void requestSaveGame(s32 slot, bool silent, u8 optionA, u8 optionB);
    void requestSaveGameAgain(s32 slot, u8 optionA, u8 optionB);
    void requestDeleteSystem();
    void requestDeleteSlot(s32 slot);
    void requestCreateSystem() override;

    // Ends the operation as failed (finish: as a success): with NO_MESSAGE
    // at once, else after the dialog has shown `message` and been closed.
    void fail(s32 message, s32 answerMode);
    void finish(s32 message, s32 answerMode);

    bool isSystemSlot() const { return mSlot == SYSTEM_SLOT; }
    u32 getKind() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    bool isIdle() const { return getKind() == KIND_IDLE; }
    bool isFailed() const override { return mFailed != 0; }
    bool isFileFound() const override { return mFileFound != 0; }
    bool isReplaced() const override { return mReplaced != 0; }
    bool isSilent() const { return mSilent != 0; }

    s32 mSlot = SYSTEM_SLOT;
    s32 mDeleteSlot = SYSTEM_SLOT;
    f32 mTimer = 0.0f;
    s32 mFinalMessage = NO_MESSAGE;
    u8 mFailed = 0;
    u8 mFileFound = 0;
    u8 mReplaced = 0;
    u8 mSilent = 0;
    // Handed to the writes, which do not use them.
    u8 mOptionA = 0;
    u8 mOptionB = 0;
    s32 mAnswerMode = 0;

    // ---- The least form's interface, until its callers move to the requests ----
    enum Routine : u8 { IDLE = 0, LOAD_SYSTEM = 2, LOAD_SLOT = 3, CREATE_SYSTEM = 9 };
    void runRoutine(u8 routine, s32 slot);
    bool isRedo() const { return mRedo; }
    bool isFound() const { return mFound; }
    bool isErrorShown() const { return mErrorShown; }
    void startSaveSystem(bool retry);
    void startSaveGame(u32 slot, bool retry);
    bool isJobDone() const { return mJob == JOB_DONE; }
    bool isJobFailed() const { return mJobFailed; }
    bool isRetryRequested() const { return mRetryRequested; }
    bool mRedo = false;
    bool mFound = false;
    bool mErrorShown = false;

private:
    enum Job : u8 { JOB_NONE = 0, JOB_RUNNING = 1, JOB_DONE = 2 };
    enum Phase : u8 { PHASE_REQUEST = 0, PHASE_LOADING = 1, PHASE_CREATING = 2 };
    void stepRoutine(u8 routine);
    void startLoad(u8 routine);
    void finishLoad(u8 routine);
    void endRoutine();
    void stepJob();
    u8 mPhase = PHASE_REQUEST;
    u8 mJob = JOB_NONE;
    bool mJobRetry = false;
    bool mJobFailed = false;
    bool mRetryRequested = false;

    void setOperation(u32 kind, u32 step) { mRno = kind | step << 8; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | step << 8; }
};
