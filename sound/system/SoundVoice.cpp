#include "sound/system/SoundVoice.h"

void sSound::Voice::resetDefaults() {
    mState = IDLE;
    mPauseReason = 0;
    mPauseTime = 0;
    mCallback = nullptr;
    mCallbackValue = 0;
}

void sSound::Voice::stop() {
    mState = IDLE;
    mPauseReason = 0;
}

void sSound::Voice::pause(u32 now) {
    if (mState != PLAYING) return;
    mState = PAUSED;
    mPauseTime = now;
}

void sSound::Voice::resume() {
    if (mState == PAUSED) mState = PLAYING;
}

void sSound::StreamVoice::stop() {
    mLock.enter();
    Voice::stop();
    mLock.leave();
}
