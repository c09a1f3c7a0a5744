#include <algorithm>

#include "sound/KxSoundLevel.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundVoice.h"

namespace {

u32 seVoiceSoundClock() { return sSound::getInstance() != nullptr ? sSound::getInstance()->getSoundClock() : 0; }

// Milliseconds from `from` to `to` of the sound clock, 0 before it.
f32 since(u32 to, u32 from) { return static_cast<f32>(static_cast<s32>(to - from) > 0 ? to - from : 0); }

} // namespace

void sSound::SeVoice::reset() {
    resetParams();
    mFlags &= ~NATIVE_PLAYING;
    mReleaseFlags = 0;
    mEnvelopeLevel = 1.0f;
    mPitchOctaves = 1.0f;
    mPitchEnvelope = 0.0f;
    mBaseVolume = 1.0f;
    mBasePitch = 0.0f; // a note set-up of sampled data gives it
    mAttackGiven = false;
}

void sSound::SeVoice::setBank(rSoundBank* bank) { kxHoldSoundResource(mpBank, bank); }

void sSound::SeVoice::releaseReferences() {
    Voice::releaseReferences();
    setBank(nullptr);
}

const rSoundBank::Entry* sSound::SeVoice::getBankEntry() const {
    return mpBank != nullptr ? mpBank->getEntry(mEntryIndex) : nullptr;
}

bool sSound::SeVoice::hasVolumeEnvelope() const {
    const rSoundBank::Entry* entry = getBankEntry();
    return entry != nullptr && (entry->mData.mFlags & rSoundBank::FLAG_VOLUME_ENVELOPE) != 0;
}

bool sSound::SeVoice::entryGains(f32* gains) const {
    if (mpRequest == nullptr || mRequestNo < 0) return false;
    const rSoundRequest::Entry* e = static_cast<const rSoundRequest*>(mpRequest)->findEntry(static_cast<u32>(mRequestNo));
    if (e == nullptr) return false;
    gains[0] = kxDecibelsToLevel(e->mVolume);
    gains[1] = kxDecibelsToLevel(e->mReverbSend);
    gains[2] = kxDecibelsToLevel(e->mLfeLevel);
    return true;
}

void sSound::SeVoice::stop() {
    if (mState == IDLE) {
        releaseReferences(); // filled by a play: the pending start goes too
        mCommand = NONE;
        return;
    }
    endVoice();
}

void sSound::SeVoice::endVoice() {
    releaseNativeVoice();
    mReleaseFlags = 0;
    mEnvelopeLevel = 1.0f;
}

void sSound::SeVoice::release() {
    if (!hasVolumeEnvelope()) {
        stop();
        return;
    }
    if ((mFlags & NATIVE_PLAYING) != 0) mReleaseFlags |= RELEASE_REQUESTED;
}

bool sSound::SeVoice::stepEnvelopes(u32 now) {
    const f32 t = since(now, mStartTime + mDelay);
    if ((mReleaseFlags & RELEASE_REQUESTED) != 0 && (mReleaseFlags & RELEASING) == 0) {
        mReleaseLevel = mEnvelopeLevel;
        mReleasePitch = mPitchEnvelope;
        mReleaseTime = now;
        mReleaseFlags |= RELEASING;
    }
    const bool releasing = (mReleaseFlags & RELEASING) != 0;
    const f32 sinceRelease = since(now, mReleaseTime);
    if ((mFlags & VOLUME_CHANGES) != 0) {
        f32 level;
        if (releasing) {
            level = (1.0f - sinceRelease * mReleaseInv) * mReleaseLevel;
        } else if (t < static_cast<f32>(mAttack)) {
            level = t * mAttackInv;
            if (level == 0.0f) level = 0.001f;
        } else if (t - static_cast<f32>(mAttack) < static_cast<f32>(mDecay)) {
            level = 1.0f + (t - static_cast<f32>(mAttack)) * mDecayInv * (mSustainLevel - 1.0f);
        } else {
            level = mSustainLevel - (t - static_cast<f32>(mAttack + mDecay)) * mSustainSlope;
        }
        if (level <= 0.0f) {
            mEnvelopeLevel = 0.0f;
            endVoice();
            return false;
        }
        mEnvelopeLevel = level;
    }
    if ((mFlags & PITCH_ENVELOPE) != 0) {
        const f32 t1 = static_cast<f32>(mPitchTime[0]), t2 = static_cast<f32>(mPitchTime[1]);
        const f32 length = static_cast<f32>(mPitchTime[2]);
        if (releasing) {
            if (length != 0.0f) mPitchEnvelope = mReleasePitch + sinceRelease / length * (mPitchLevel[3] - mReleasePitch);
        } else if (t < t1) {
            mPitchEnvelope = mPitchLevel[0] + t / t1 * (mPitchLevel[1] - mPitchLevel[0]);
        } else if (t - t1 < t2) {
            mPitchEnvelope = mPitchLevel[1] + (t - t1) / t2 * (mPitchLevel[2] - mPitchLevel[1]);
        } else {
            mPitchEnvelope = mPitchLevel[2] + (t - t1 - t2) * mPitchSlope;
        }
    }
    return true;
}

void sSound::SeVoice::stopExclusive() {
    const rSoundBank::Entry* entry = getBankEntry();
    const rSoundBank::Group* group = mpBank != nullptr ? mpBank->findGroup(mGroupNo) : nullptr;
    const bool single = group != nullptr && group->isSingleVoice();
    const u8 exclusive = entry != nullptr ? entry->mData.mExclusiveGroup : 0;
    sSound* s = sSound::getInstance();
    if ((!single && exclusive == 0) || s == nullptr) return;
    for (u32 i = 0; i < s->getSeVoiceNum(); ++i) {
        SeVoice& other = s->getSeVoice(i);
        if (&other == this || (other.mFlags & NATIVE_PLAYING) == 0 || other.mpBank != mpBank ||
            other.mGroupNo != mGroupNo) {
            continue;
        }
        const rSoundBank::Entry* e = other.getBankEntry();
        if (single || (e != nullptr && e->mData.mExclusiveGroup == exclusive)) other.release();
    }
}

void sSound::SeVoice::startAudibly(u32 now) {
    stopExclusive();
    NativeVoice* native = bindNativeVoice();
    if (native == nullptr) {
        endVoice();
        return;
    }
    auto& se = static_cast<NativeSeVoice&>(*native);
    if (mGenerator != 0) {
        se.setup(*this);
    } else if (mpSource != nullptr && mpSource->isInMemory()) {
        se.setup(*this);
        se.submitWhole();
    }
    se.applyVoice(*this);
    se.applyFrequencyRatio();
    se.applyOutputMatrix();
    se.applyFilter();
    se.play();
    mFlags |= NATIVE_PLAYING;
    mFadeClock = now;
}

void sSound::SeVoice::update() {
    const u32 now = seVoiceSoundClock();
    if (mState == PLAYING && (mFlags & (VOLUME_CHANGES | PITCH_ENVELOPE)) != 0) {
        if (!stepEnvelopes(now)) return;
        mPrevEntryVolume = mEntryVolume;
        mEntryPitch = mBasePitch + mPitchEnvelope;
        mEntryVolume = mBaseVolume * mEnvelopeLevel;
    }
    if (mState == PLAYING) mPitchMultiplier = mPitchOctaves;
    updateOutput();
    if (mState == PLAYING) {
        if ((mFlags & NATIVE_PLAYING) != 0) {
            const u32 delta = now - mFadeClock;
            if (!isLooping() && mpNativeVoice != nullptr && mpNativeVoice->isFinished() &&
                now - mStartTime > mDelay + mRetriggerTime) {
                endVoice();
                return;
            }
            if (mGainFade.mMode == 2) stepGainFade(delta);
        } else if (now - mStartTime >= mDelay) {
            startAudibly(now);
            if (mState == IDLE) return;
        }
    }
    if (mState == PLAYING || mState == PAUSED) {
        if (stepFade(now) && !isReleasing() && mState == PLAYING) {
            mCommand = PAUSE;
            mPauseReason |= PAUSE_REQUEST;
        }
    }
}
