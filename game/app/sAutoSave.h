#pragma once
// sAutoSave: counts unpaused play time and, every 900 seconds by default,
// saves the game into the auto-save slot 20 and the system file at the
// first safe moment, through the save-data GUI's jobs, the same steps as
// the save screen. A failed job is not retried: the recovery mode opens the
// save/load screen in its error mode and counting resumes after it.
#include "app/unit/cSystem.h"

class sAutoSave : public cSystem {
    KX_DECLARE_CLASS(sAutoSave)

public:
    enum Mode : s32 { MODE_STOPPED = 0, MODE_COUNTING = 1, MODE_SAVING = 2, MODE_SUSPENDED = 4, MODE_RECOVERING = 5, MODE_NEW = 6 };
    enum Status : s32 { STATUS_CLEAN = 0, STATUS_RETRIED = 2, STATUS_RECOVERING = 3, STATUS_IDLE = 4 };
    static constexpr f32 DEFAULT_INTERVAL = 900.0f;
    static constexpr f32 RECOVERY_FADE_FRAMES = 8.0f;

    sAutoSave();
    ~sAutoSave() override;
    static sAutoSave* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Answers the old mode.
    s32 start();
    void stop();
    void reset();
    void suspend() { mMode = MODE_SUSPENDED; }
    void restartTimer();
    // In mode 1 a system-only save on the next frame; answers mode - 1.
    s32 requestSystemSave();
    // In mode 1 a full save at the next safe moment (a continued game).
    void requestSaveOnContinue();
    bool isReady() const;

    s32 getMode() const { return mMode; }
    s32 getStep() const { return mStep; }
    s32 getStatus() const { return mStatus; }
    f32 getTimer() const { return mTimer; }
    f32 getInterval() const { return mTimeToExecute; }
    bool isDue() const { return mDue != 0; }

    s32 mMode = MODE_NEW;
    s32 mStep = -1;
    s32 mModeOld = MODE_NEW;
    f32 mTimer = 0.0f;
    u8 mDue = 0;
    u8 mSystemOnly = 0;
    u8 mErrorSeen = 0;
    f32 mTimeToExecute = 0.0f;
    u8 mRecoverStep = 0;
    s32 mStatus = STATUS_IDLE;

private:
    void beginSave();
    void runSaveStep();
    void stepRecovery();
    void recover();
    void finishSave();
    static bool isFrameHeld();
    static f32 frameSeconds();
    static sAutoSave* mpInstance;
};
