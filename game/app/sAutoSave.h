#pragma once
// sAutoSave: the auto-save service (least form). It keeps the service's
// state, last result and interval and a pending save request; the saves
// themselves come with the game's save files.
#include "app/unit/cSystem.h"

class sAutoSave : public cSystem {
    KX_DECLARE_CLASS(sAutoSave)

public:
    enum State : s32 { STATE_OFF = 0, STATE_RUNNING = 1, STATE_SAVING = 2 };
    static constexpr f32 DEFAULT_INTERVAL = 900.0f;

    sAutoSave();
    ~sAutoSave() override;
    static sAutoSave* getInstance() { return mpInstance; }

    void update() override;
    // Off, no result, the default interval and no pending request.
    void reset();
    void start();
    void stop();
    // A continued game asks for one save as soon as it runs.
    void requestSaveOnContinue() { mSaveRequested = true; }

    s32 getState() const { return mState; }
    s32 getLastResult() const { return mLastResult; }
    f32 getInterval() const { return mInterval; }
    bool isSaveRequested() const { return mSaveRequested; }

private:
    static sAutoSave* mpInstance;
    s32 mState = STATE_OFF;
    s32 mLastResult = 0;
    f32 mInterval = DEFAULT_INTERVAL;
    bool mSaveRequested = false;
};
