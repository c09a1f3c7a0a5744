#include "sound/system/SoundVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundResourceRef.h"

namespace {

sSound& sound() { return *sSound::getInstance(); }

u32 soundClock() { return sSound::getInstance() != nullptr ? sSound::getInstance()->getSoundClock() : 0; }

u32 systemTime() { return sSound::getInstance() != nullptr ? sSound::getInstance()->getMilliseconds() : 0; }

f32 asFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

u64 wideValue(const sSound::RequestParams& p) { return static_cast<u64>(p.mY) << 32 | p.mX; }

f32 clampLevel(f32 level) { return std::clamp(level, 0.0f, sSound::MAX_LEVEL); }

} // namespace

void sSound::Voice::resetParams() {
    mState = IDLE;
    mCommand = NONE;
    mpRequest = nullptr;
    mRequestNo = -1;
    mOwnerKey = ~0ull;
    mMatchMode = 0;
    mMatchKey[0] = mMatchKey[1] = mMatchKey[2] = -1;
    mPriority = mStealEqual = mMaxVoices = 0;
    mSerial = -1;
    mCategory = 0;
    std::fill(std::begin(mPosition), std::end(mPosition), 0.0f);
    std::fill(std::begin(mOffset), std::end(mOffset), 0.0f);
    mOrientation[0] = mOrientation[1] = mOrientation[2] = 0.0f;
    mOrientation[3] = 1.0f;
    mpFollowed = nullptr;
    mJoint = -1;
    mVolume = mVolumeScale = mReverbScale = 1.0f;
    mPan = -1;
    mPitch = 0;
    mReverbSend = 0.0f;
    mChannels = 1;
    mVolumeCurve = mReverbCurve = mDirectionalCurve = mLfeCurve = -1;
    mRetriggerTime = 0;
    mPauseReason = 0;
    mPositionalMode = 0;
    mFrequencyRatio = 1.0f;
    mCallback = nullptr;
    mCallbackValue = 0;
    mDryGain = mReverbGain = 1.0f;
    mStartTime = mPauseTime = mDelay = 0;
    mFlags = 0;
    mFilterFrequency = mFilterGain = mFilterQ = mFilterEffective = 0.0f;
    mKeepUpdating = mNeedsUpdate = 1;
    std::fill(std::begin(mReverbSends), std::end(mReverbSends), 0.0f);
    mLfeLevel = 0.0f;
    mLfeScale = 1.0f;
    mCenterPercent = 100;
    mDryOutput = mSendEq = -1;
    mListenerMask = 0;
    std::fill(&mDistance[0][0], &mDistance[0][0] + LISTENERS * 8, 0.0f);
    std::fill(&mMatrix[0][0], &mMatrix[0][0] + 64, 0.0f);
    std::fill(std::begin(mChannelGain), std::end(mChannelGain), 1.0f);
    std::fill(&mListenerGain[0][0], &mListenerGain[0][0] + LISTENERS * 8, 1.0f);
    mDopplerFactor = mDopplerShift = mInnerRadius = 0.0f;
    mpSpeakerSet = nullptr;
    mPositional = Positional{};
    mFadeClock = mFadeDelta = 0;
    mGainFade = GainFade{};
    mFadeMode = FADE_NONE;
    mFadeLevel = 1.0f;
    mFadeRate = 0.0f;
    mEntryVolume = mPrevEntryVolume = 1.0f;
    mEntryPitch = 0.0f;
    mPanOffset = 0;
    mPitchMultiplier = 1.0f;
    mReverbSlot = 0;
    mpSource = nullptr;
    mUserValue[0] = mUserValue[1] = 0;
    mpUserObject = nullptr;
    mUserTag = 0;
}

bool sSound::Voice::isLooping() const { return mpSource != nullptr && mpSource->isLooping(); }

sSound::NativeVoice* sSound::Voice::bindNativeVoice() {
    sSound* s = sSound::getInstance();
    if (s == nullptr || s->getNativeVoicePool() == nullptr) return nullptr;
    mpNativeVoice = s->getNativeVoicePool()->get(mKind, mIndex);
    return mpNativeVoice;
}

void sSound::Voice::releaseReferences() {
    kxHoldSoundResource<cResource>(mpRequest, nullptr);
    kxHoldSoundResource<rSoundSource>(mpSource, nullptr);
}

void sSound::Voice::releaseNativeVoice() {
    if (mpNativeVoice != nullptr) {
        mpNativeVoice->stopAndFlush();
        mpNativeVoice->destroySourceVoices();
        mpNativeVoice->reset();
        mpNativeVoice = nullptr;
    }
    mFlags &= ~NATIVE_PLAYING;
    releaseReferences();
    resetParams();
}

void sSound::Voice::start() {
    if (mState != IDLE) return;
    mState = PLAYING;
    mStartTime = mFadeClock = soundClock();
    if (mPauseReason != 0) {
        mState = PAUSED;
        mPauseTime = systemTime();
    }
}

void sSound::Voice::stop() {
    if (mState == IDLE) {
        releaseReferences(); // filled by a play, stopped before it started
        return;
    }
    releaseNativeVoice();
}

void sSound::Voice::pause(u32 now) {
    if (mState != PLAYING) return;
    mState = PAUSED;
    if (mpNativeVoice != nullptr) mpNativeVoice->pause();
    mPauseTime = now;
}

void sSound::Voice::resume() {
    if (mState != PAUSED) return;
    if (mpNativeVoice != nullptr && (mFlags & NATIVE_PLAYING) != 0) {
        mpNativeVoice->applyOutputMatrix();
        mpNativeVoice->applyFrequencyRatio();
        mpNativeVoice->applyFilter();
    }
    mState = PLAYING;
    if (mpNativeVoice != nullptr && (mFlags & NATIVE_PLAYING) != 0) mpNativeVoice->resume();
    mStartTime += systemTime() - mPauseTime;
}

// ---- Parameters ----

void sSound::Voice::applyParam(u32 code, const RequestParams& p) {
    const f32 x = asFloat(p.mX);
    const s32 ix = static_cast<s32>(p.mX);
    const bool beforeStart = mState == IDLE && (mFlags & NATIVE_PLAYING) == 0;
    switch (code) {
    case 0: mPosition[0] = x, mPosition[1] = asFloat(p.mY), mPosition[2] = asFloat(p.mZ); break;
    case 1:
        if (mKind == 0) {
            SeVoice& se = static_cast<SeVoice&>(*this);
            se.mAttack = p.mX;
            se.mAttackInv = p.mX != 0 ? 1.0f / static_cast<f32>(p.mX) : 1.0f;
            se.mEnvelopeLevel = 0.0f;
            se.mAttackGiven = true;
        }
        break;
    case 2: mVolume = x; break;
    case 3: mVolume *= x; break;
    case 4: mVolumeScale = x; break;
    case 5:
    case 28: mReverbSend = x; break;
    case 6: mReverbSend *= x; break;
    case 7: mReverbScale = x; break;
    case 8: mPan = ix; break;
    case 9: mPan += ix; break;
    case 10: mPitch = ix; break;
    case 11: mPitch += ix; break;
    case 12: mListenerMask = 1u << (p.mX & 31); break;
    case 13: mKeepUpdating = 0, mNeedsUpdate = 1; break;
    case 14: mListenerMask = p.mX; break;
    case 15:
        if (p.mZ < 2) mUserValue[p.mZ] = wideValue(p);
        break;
    case 16:
        if (beforeStart && mCommand != PREPARE) mDelay = p.mX;
        break;
    case 17: mDryGain = x; break;
    case 18: mReverbGain = x; break;
    case 19: mPriority = p.mX; break;
    case 20: mStealEqual = p.mX != 0; break;
    case 22: mCenterPercent = p.mX; break;
    case 24:
        mOrientation[0] = x, mOrientation[1] = asFloat(p.mY), mOrientation[2] = asFloat(p.mZ);
        mOrientation[3] = asFloat(p.mW);
        break;
    case 25: mpFollowed = reinterpret_cast<cUnit*>(static_cast<uintptr_t>(wideValue(p))); break;
    case 26:
    case 27:
    case 47:
    case 48:
        if (mKind == 1 && mState == IDLE) applyStreamParam(code, p);
        break;
    case 29:
        if (mKind == 0) static_cast<SeVoice&>(*this).mPitchOctaves = std::exp2(x);
        break;
    case 30:
        mOffset[0] = x, mOffset[1] = asFloat(p.mY), mOffset[2] = asFloat(p.mZ), mOffset[3] = asFloat(p.mW);
        break;
    case 31: mVolumeCurve = ix; break;
    case 32: mReverbCurve = ix; break;
    case 33: mDirectionalCurve = ix; break;
    case 34:
        if (beforeStart) mReverbSlot = p.mX & 7;
        break;
    case 35:
        if (beforeStart) mDryOutput = ix;
        break;
    case 36: mVolume = mReverbSend = mLfeLevel = x; break;
    case 37: mVolume *= x, mReverbSend *= x, mLfeLevel *= x; break;
    case 38: mVolumeScale = mReverbScale = mLfeScale = x; break;
    case 40: mLfeLevel = x; break;
    case 41: mLfeLevel *= x; break;
    case 42: mLfeScale = x; break;
    case 43: mLfeCurve = ix; break;
    case 44:
        if (mState == IDLE) mSendEq = ix;
        break;
    case 45: mDopplerFactor = x; break;
    case 46:
        if (p.mX < 8) mChannelGain[p.mX] = asFloat(p.mY);
        break;
    case 49: mpUserObject = p.mpObject; break;
    default: break; // 21, 23, 39 and the stream codes of a voice of another kind
    }
    normaliseParams();
}

void sSound::Voice::applyStreamParam(u32 code, const RequestParams& p) {
    StreamVoice& v = static_cast<StreamVoice&>(*this);
    switch (code) {
    case 26: v.mStartPosition = v.mPlayPosition = p.mX; break;
    case 27:
        v.mStartValue = static_cast<s32>(p.mX);
        v.mStartUnit = static_cast<u16>(p.mZ);
        break;
    case 47: v.mPitchShift = static_cast<s32>(p.mX); break;
    default: v.mMeterOn = wideValue(p) == 1 ? 1 : 0; break;
    }
}

void sSound::Voice::normaliseParams() {
    mPitch = std::clamp(mPitch, -2400, 2400);
    mReverbSend = clampLevel(mReverbSend);
    mLfeLevel = clampLevel(mLfeLevel);
    if (mListenerMask >= 16) mListenerMask = 0;
    if (mDryOutput < -1 || mDryOutput > 3) mDryOutput = -1;
    if (mSendEq < -1 || mSendEq > 3) mSendEq = -1;
    if (mReverbSlot >= 4) mReverbSlot = 0;
    mDopplerFactor = std::clamp(mDopplerFactor, 0.0f, 40.0f);
    if (mPriority > 127) mPriority = 127;
    if (mCenterPercent > 100) mCenterPercent = 100;
    mFlags |= RECOMPUTE;
}

// ---- Fades ----

bool sSound::Voice::stepFade(u32 now) {
    const u32 delta = now - mFadeClock;
    mFadeClock = now;
    const f32 step = static_cast<f32>(delta) * mFadeRate;
    if (mFadeMode == FADE_IN) {
        mFadeLevel += step;
        if (mFadeLevel >= 1.0f) mFadeLevel = 1.0f, mFadeMode = FADE_NONE;
    } else if (mFadeMode == FADE_OUT) {
        mFadeLevel -= step;
        if (mFadeLevel <= 0.0f) {
            mFadeLevel = 0.0f, mFadeMode = FADE_NONE;
            return true;
        }
    }
    return false;
}

void sSound::Voice::setGainFade(u32 mode, u32 time, f32 volume, f32 reverb, f32 lfe) {
    if (mKind == 0 && mode >= 1 && mode <= 3) mode += GAIN_ABSOLUTE - 1;
    if (mKind == 1 && mGainFade.mMode == 3) return; // already fading out to stop
    GainFade& g = mGainFade;
    g.mCurrent[0] = mVolume, g.mCurrent[1] = mReverbSend, g.mCurrent[2] = mLfeLevel;
    f32 targets[3] = {volume, reverb, lfe};
    switch (mode) {
    case GAIN_FADE_IN:
        g.mCurrent[0] = g.mCurrent[1] = g.mCurrent[2] = 0.0f;
        mVolume = mReverbSend = mLfeLevel = 0.0f;
        break;
    case GAIN_FADE_OUT_STOP:
        if ((mFlags & NATIVE_PLAYING) == 0) {
            mCommand = STOP;
            return;
        }
        targets[0] = targets[1] = targets[2] = 0.0f;
        break;
    case GAIN_ABSOLUTE: break;
    case GAIN_FACTOR:
        for (u32 i = 0; i < 3; ++i) targets[i] *= g.mCurrent[i];
        break;
    case GAIN_PERCENT: {
        f32 entry[3] = {};
        const bool known = entryGains(entry);
        for (u32 i = 0; i < 3; ++i) targets[i] = known ? entry[i] * targets[i] / 100.0f : 0.0f;
        break;
    }
    default: return;
    }
    for (u32 i = 0; i < 3; ++i) {
        g.mTarget[i] = clampLevel(targets[i]);
        g.mRate[i] = time != 0 ? (g.mTarget[i] - g.mCurrent[i]) / static_cast<f32>(time) : 0.0f;
    }
    g.mMode = mode == GAIN_FADE_OUT_STOP ? 3 : 2;
}

void sSound::Voice::stepGainFade(u32 delta) {
    GainFade& g = mGainFade;
    if (g.mMode == 0) return;
    bool moving = false, arrived = false, downToZero = false;
    for (u32 i = 0; i < 3; ++i) {
        if (g.mRate[i] == 0.0f) continue;
        moving = true;
        g.mCurrent[i] += static_cast<f32>(delta) * g.mRate[i];
        if (g.mRate[i] > 0.0f ? g.mCurrent[i] >= g.mTarget[i] : g.mCurrent[i] <= g.mTarget[i]) arrived = true;
        if (g.mRate[i] < 0.0f && g.mCurrent[i] <= 0.0f) downToZero = true;
    }
    if (g.mMode == 3) {
        if (downToZero || !moving) {
            mCommand = STOP;
            g.mCurrent[0] = g.mCurrent[1] = g.mCurrent[2] = 0.0f;
            g.mMode = 0;
        }
    } else if (arrived || !moving) {
        for (u32 i = 0; i < 3; ++i) g.mCurrent[i] = g.mTarget[i];
        g.mMode = 0;
    }
    mVolume = clampLevel(g.mCurrent[0]);
    mReverbSend = clampLevel(g.mCurrent[1]);
    mLfeLevel = clampLevel(g.mCurrent[2]);
}

// ---- Output ----

void sSound::Voice::updateOutput() {
    if (mState == IDLE) {
        kxHoldSoundResource<rSoundSource>(mpSource, nullptr);
        return;
    }
    if (mpNativeVoice == nullptr) return;
    const sSound& s = sound();
    const f32 cents = mDopplerShift + static_cast<f32>(mPitch) + mEntryPitch;
    if ((mFlags & RECOMPUTE) == 0 && s.getFrameCount() == s.getLastTickFrame()) {
        if ((mFlags & VOLUME_CHANGES) != 0) {
            if (s.mIsUpdateEnvelope && (mEntryVolume != 1.0f || mPrevEntryVolume != 1.0f)) {
                if (mPrevEntryVolume == 0.0f) {
                    recomputeOutput(cents);
                    return;
                }
                if (mNeedsUpdate != 0) rescaleOutput(mEntryVolume / mPrevEntryVolume);
                mpNativeVoice->applyVoice(*this);
            }
            mpNativeVoice->applyOutputMatrix();
        }
        if ((mFlags & PITCH_ENVELOPE) != 0) {
            mFrequencyRatio = std::exp2(cents / 1200.0f);
            mpNativeVoice->applyVoice(*this);
            mpNativeVoice->applyFrequencyRatio();
        }
        return;
    }
    recomputeOutput(cents);
}

void sSound::Voice::rescaleOutput(f32 ratio) {
    std::for_each(&mMatrix[0][0], &mMatrix[0][0] + 64, [ratio](f32& v) { v *= ratio; });
    for (f32& v : mReverbSends) v *= ratio;
    if (mKeepUpdating == 0) mNeedsUpdate = 0;
}

void sSound::Voice::recomputeOutput(f32 cents) {
    computeOutput();
    mFrequencyRatio = std::exp2(cents / 1200.0f);
    if ((mFlags & FILTER_ON) != 0) mFilterEffective = mPitchMultiplier * mFilterFrequency;
    mpNativeVoice->applyVoice(*this);
    mpNativeVoice->applyOutputMatrix();
    mpNativeVoice->applyFrequencyRatio();
    mpNativeVoice->applyFilter();
    mFlags &= ~RECOMPUTE;
}


// ---- sSound::VoiceHandle ----

s32 sSound::VoiceHandle::getEntryParameter(u32 n) const {
    if (mpVoice->mKind != 1) return 0; // SE request entries carry no parameter slots
    const rSoundStreamRequest::Entry* entry = static_cast<const StreamVoice*>(mpVoice)->getStreamEntry();
    return entry != nullptr ? entry->getParamSlot(n) : 0;
}

void sSound::VoiceHandle::releaseOrStop() const {
    if (mpVoice->mKind == 0) {
        auto& se = static_cast<SeVoice&>(*mpVoice);
        if (se.mRelease != 0 && (se.mFlags & Voice::NATIVE_PLAYING) != 0) {
            se.release();
            return;
        }
    }
    mpVoice->mCommand = Voice::STOP;
}
