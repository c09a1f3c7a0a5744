#include "game/app/sAutoSave.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAutoSave, cSystem, 0);

sAutoSave* sAutoSave::mpInstance = nullptr;

sAutoSave::sAutoSave() { mpInstance = this; }

sAutoSave::~sAutoSave() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAutoSave::update() { kxTraceCall("sAutoSave", "update"); }

void sAutoSave::reset() {
    mState = STATE_OFF;
    mLastResult = 0;
    mInterval = DEFAULT_INTERVAL;
    mSaveRequested = false;
}

void sAutoSave::start() {
    mState = STATE_RUNNING;
}

void sAutoSave::stop() { mState = STATE_OFF; }
