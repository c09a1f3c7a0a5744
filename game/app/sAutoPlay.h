#pragma once
// sAutoPlay: the auto-play service. Least form: the running and suspend
// flags, the tests that decide whether auto-play (full or assisted) may
// start or stop, and the counters and auto-clear switch the menus reset;
// the auto-play step that presses buttons comes later.
#include "app/unit/cSystem.h"

class sAutoPlay : public cSystem {
    KX_DECLARE_CLASS(sAutoPlay)

public:
    sAutoPlay();
    ~sAutoPlay() override;
    static sAutoPlay* getInstance() { return mpInstance; }

    void update() override;

    // Full auto-play may start while it is off and no assisted run holds
    // it, and stop while it runs.
    bool canStart() const { return !mRunning; }
    bool canStop() const { return mRunning; }
    // The assisted kind needs the assist setting of the options.
    bool canStartAssisted() const;
    bool canStopAssisted() const { return mRunning; }
    void resetCounters();
    void setAutoClear(bool on) { mAutoClear = on; }
    bool isAutoClear() const { return mAutoClear; }
    u32 getStepCount() const { return mStepCount; }

    bool mRunning = false;
    bool mSuspend = false;

private:
    static sAutoPlay* mpInstance;
    bool mAutoClear = false;
    u32 mStepCount = 0;
};
