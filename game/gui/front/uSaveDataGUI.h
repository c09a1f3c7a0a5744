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
// then writes a fresh file (the "again" variants of the writes). Only the
// dialog's first choice deletes: any other answer keeps the file.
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
    // The messages of the system dialog's message file it shows.
    enum Message : s32 {
        MESSAGE_LOADING = 6,
        MESSAGE_READ_FAILED = 7,
        MESSAGE_WRITING = 10,
        MESSAGE_WRITING_SYSTEM = 13,
        MESSAGE_WRITING_SYSTEM_AGAIN = 18,
        MESSAGE_WRITING_AGAIN = 21,
        MESSAGE_CREATED = 22,
        MESSAGE_DELETING_SYSTEM = 26,
        MESSAGE_DELETING_SLOT = 29,
        MESSAGE_SYSTEM_DAMAGED = 30,
        MESSAGE_SLOT_DAMAGED = 31,
        MESSAGE_WRITE_FAILED = 32,
        MESSAGE_SLOT_WRITE_FAILED = 33,
        MESSAGE_WRITE_REFUSED = 34
    };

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

private:
    // Steps of the routine word's byte 1, named by what they do; a kind
    // uses only some of them.
    enum Step : u32 {
        STEP_START = 1,
        STEP_AGAIN = 2,
        STEP_SHOW_FINAL = 3,
        STEP_DELETED = 3,
        STEP_WAIT_FINAL = 4,
        STEP_SETTLE = 8,
        STEP_EXISTS = 9,
        STEP_READ = 10,
        STEP_READ_RESULT = 11,
        STEP_WRITE = 14,
        STEP_WRITE_RESULT = 15,
        STEP_DELETE = 17,
        STEP_DELETE_RESULT = 18,
        STEP_DELETE_DONE = 19,
        STEP_ASK = 20,
        STEP_ANSWER = 21,
        STEP_SHOW_FAILURE = 22,
        STEP_CLOSE_FAILURE = 23,
        STEP_WAIT_CLOSED = 24
    };
    // Read and write classifications of the save data's result codes.
    enum Class : s32 { CLASS_OK = 0, CLASS_OTHER = 1, CLASS_DAMAGED = 2, CLASS_MISSING = 3, CLASS_REFUSED = 3 };

    // Stores the slot and clears replaced; a slot that does not fit fails
    // at once instead, and false is answered.
    bool begin(u32 kind, u32 step, s32 slot, bool slotFits);
    void requestWrite(u32 kind, u32 step, s32 slot, bool silent, u8 optionA, u8 optionB);
    void endWith(u32 kind, u32 step, s32 message, s32 answerMode);
    // Kinds 2, 5, 7 and 9 work on the system file, the others on a slot.
    bool isSystemFileKind() const;
    bool isTimerRunning();
    void toDamagedQuestion();
    void askAboutDamage();
    void takeDamageAnswer();

    void stepRead();
    void startRead();
    void takeSystemRead();
    void takeSlotRead();
    void stepLoadGame();
    void takeGameRead();
    void stepWrite();
    void startWrite(bool system);
    void takeWrite(bool system);
    void stepDelete();
    void startDelete(bool system);
    void takeDelete(bool system);
    void endDeleted();
    void failDelete();
    void stepCreateSystem();
    void stepEnded();
    void stepFailed();

    void setOperation(u32 kind, u32 step) { mRno = kind | step << 8; }
    void setStep(u32 step) { mRno = (mRno & ~0xFF00u) | step << 8; }
};
