#include "game/app/sAutoPlay.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppSystems.h"

KX_DEFINE_CLASS(sAutoPlay, cSystem, 0);

sAutoPlay* sAutoPlay::mpInstance = nullptr;

sAutoPlay::sAutoPlay() { mpInstance = this; }

sAutoPlay::~sAutoPlay() {
    if (mpInstance == this) mpInstance = nullptr;
}

// The step tests the suspend flag before it acts; it counts the frames it
// ran for the counters the menus reset.
void sAutoPlay::update() {
    kxTraceCall("sAutoPlay", "update");
    if (mRunning && !mSuspend) ++mStepCount;
}

bool sAutoPlay::canStartAssisted() const {
    const sOption* option = sOption::getInstance();
    return !mRunning && option != nullptr && option->mAssist;
}

void sAutoPlay::resetCounters() { mStepCount = 0; }
