// The stream voice: bound to its native voice when it starts or prepares,
// loaded, decoded and stopped by the load thread under the voice's lock, and
// released by the update thread once the load thread has closed its decoder.
#include "sound/native/NativeLock.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundVoice.h"

namespace {

u32 streamVoiceSoundClock() { return sSound::getInstance() != nullptr ? sSound::getInstance()->getSoundClock() : 0; }

u32 streamVoiceSystemTime() { return sSound::getInstance() != nullptr ? sSound::getInstance()->getMilliseconds() : 0; }

} // namespace

sSound::NativeStreamVoice* sSound::StreamVoice::getNativeStreamVoice() const {
    return static_cast<NativeStreamVoice*>(mpNativeVoice);
}

void sSound::StreamVoice::reset() {
    resetParams();
    mStartPosition = 0;
    mStartValue = -1;
    mStartUnit = START_MARKER_ID;
    mStartMarker = rSoundSource::NO_MARKER;
    mDecoderOpen = 0;
    mNativeStopped = 0;
    mpStreamEntry = nullptr;
    mPlayPosition = 0;
    mMeterOn = 0;
    mPitchShift = 0;
    mError = 0;
    mReleaseStep = RELEASE_NONE;
    mResumeMark = false;
    mReplaced = false;
}

void sSound::StreamVoice::bindAndApply() {
    if (mpStreamEntry == nullptr) return;
    NativeVoice* native = bindNativeVoice();
    if (native == nullptr) return;
    native->applyVoice(*this);
    native->applyOutputMatrix();
    native->applyFrequencyRatio();
}

void sSound::StreamVoice::start() {
    if (mState != IDLE) return;
    mLock.enter();
    bindAndApply();
    mLock.leave();
    Voice::start();
    if (mState == PLAYING) mResumeMark = false;
}

void sSound::StreamVoice::prepare() {
    if (mState != IDLE) return;
    mLock.enter();
    mState = PREPARING;
    mStartTime = mFadeClock = streamVoiceSoundClock();
    bindAndApply();
    mLock.leave();
}

void sSound::StreamVoice::resume() {
    Voice::resume();
    if (mState == PLAYING) mResumeMark = false;
}

void sSound::StreamVoice::stop() {
    mLock.enter();
    if (mState == IDLE) {
        releaseReferences(); // filled by a play, stopped before it started
        mCommand = NONE;
    } else if (mState != STOPPING) {
        std::fill(&mMatrix[0][0], &mMatrix[0][0] + 64, 0.0f);
        std::fill(std::begin(mReverbSends), std::end(mReverbSends), 0.0f);
        const f32 send = mReverbSend;
        mReverbSend = 0.0f;
        if (mpNativeVoice != nullptr) {
            mpNativeVoice->applyVoice(*this);
            mpNativeVoice->applyOutputMatrix();
        }
        mReverbSend = send;
        mState = STOPPING;
    }
    mLock.leave();
}

void sSound::StreamVoice::releaseNativeVoice() {
    mLock.enter();
    Voice::releaseNativeVoice();
    reset();
    mLock.leave();
}

void sSound::StreamVoice::finishRelease() {
    releaseNativeVoice(); // the references go with it
}

void sSound::StreamVoice::update() {
    mLock.enter();
    const u32 now = streamVoiceSoundClock();
    NativeStreamVoice* native = getNativeStreamVoice();
    if (mState == STOPPING && native == nullptr) {
        mReleaseStep = RELEASE_CLOSED; // never bound: nothing for the load thread to do
    } else if (mError == 0) {
        if (mState == STOPPING && mNativeStopped != 0 && mReleaseStep == RELEASE_NONE) mReleaseStep = RELEASE_CLOSE;
        if (mState == PREPARING && native != nullptr && native->isReady()) {
            mState = PAUSED;
            mPauseTime = streamVoiceSystemTime();
            // A resume that came while it was loading is not lost.
            if (mPauseReason == 0) resume();
        }
        if (mState == PLAYING && (mFlags & NATIVE_PLAYING) != 0) {
            native->trackPosition(*this);
            if (native->isFinished() && now - mStartTime > mDelay + mRetriggerTime) stop();
            if (mNativeStopped != 0 && mReleaseStep == RELEASE_NONE) mReleaseStep = RELEASE_CLOSE;
        } else if (mState == PLAYING && native != nullptr && now - mStartTime >= mDelay && native->isReady()) {
            native->play();
            mFlags |= NATIVE_PLAYING;
            mFadeClock = now;
        }
        if (mState == PLAYING || mState == PAUSED) {
            const u32 delta = now - mFadeClock;
            if (stepFade(now) && mGainFade.mMode != 3 && mState == PLAYING) {
                mCommand = PAUSE;
                mPauseReason |= PAUSE_REQUEST;
            }
            if (mState == PLAYING && (mFlags & NATIVE_PLAYING) != 0) {
                const bool fading = mGainFade.mMode != 0;
                stepGainFade(delta);
                if (fading || mGainFade.mMode != 0) {
                    mFlags |= VOLUME_CHANGES;
                } else {
                    mFlags &= ~VOLUME_CHANGES;
                }
            }
        }
    } else if (mReleaseStep == RELEASE_NONE) {
        mReleaseStep = mDecoderOpen != 0 ? RELEASE_CLOSE : RELEASE_CLOSED;
    }
    if (mReleaseStep == RELEASE_CLOSED) finishRelease();
    updateOutput();
    mLock.leave();
}

// ---- The load thread ----

void sSound::StreamVoice::resolveStart() {
    if (mStartValue < 0 || mpSource == nullptr) return;
    const u32 value = static_cast<u32>(mStartValue);
    switch (mStartUnit) {
    case START_MARKER_ID: mStartMarker = mpSource->findMarkerIndex(value); break;
    case START_SAMPLE: mStartMarker = mpSource->findMarkerAt(value); break;
    default: mStartMarker = static_cast<u16>(value); break;
    }
    mStartPosition = mpSource->getMarkerPosition(mStartMarker);
}

bool sSound::StreamVoice::loadSource() {
    auto* request = static_cast<rSoundStreamRequest*>(mpRequest);
    rSoundStreamRequest::Source* record = mpStreamEntry != nullptr ? mpStreamEntry->mpSource : nullptr;
    rSoundSource* source = request != nullptr && record != nullptr ? request->getSourceResource(*record) : nullptr;
    if (source == nullptr || source->isDead()) {
        mError |= ERROR_LOAD;
        return false;
    }
    if (!source->isLoaded()) return false; // still loading: the next pass looks again
    kxHoldSoundResource(mpSource, source);
    mChannels = source->getChannels();
    resolveStart();
    mPlayPosition = mStartPosition;
    NativeStreamVoice& native = *getNativeStreamVoice();
    native.setup(*this);
    native.applyVoice(*this);
    native.applyOutputMatrix();
    native.applyFrequencyRatio();
    native.applyFilter();
    mNativeStopped = 0;
    return true;
}

void sSound::StreamVoice::service() {
    mLock.enter();
    NativeStreamVoice* native = getNativeStreamVoice();
    NativeSystemXAudio2* system = kxSoundNativeSystem();
    const bool usable = system != nullptr && system->isEngineReady();
    if (native != nullptr && mError == 0) {
        if (usable && (mState == PLAYING || mState == PAUSED || mState == PREPARING)) load(*native);
        if (mState == STOPPING && mNativeStopped == 0) {
            native->stopAndFlush();
            mNativeStopped = 1;
        }
    }
    // Also after an error or while the device is unusable, so that a stop always ends.
    if (native != nullptr && mReleaseStep == RELEASE_CLOSE) {
        native->closeDecoder();
        mDecoderOpen = 0;
        mReleaseStep = RELEASE_CLOSED;
    }
    mLock.leave();
}

void sSound::StreamVoice::load(NativeStreamVoice& native) {
    if (mpSource == nullptr && !loadSource()) return;
    if (!native.isReady()) {
        if (!native.openDecoder()) {
            mError |= ERROR_LOAD;
            return;
        }
        mDecoderOpen = 1;
        native.prepare(*this);
    }
    if (mError == 0) native.refill(*this);
}
