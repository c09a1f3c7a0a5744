// The SE voice's playback settings from its bank entry: volume, pitch, pan,
// filter and both envelopes.
#include <cmath>

#include "core/math/KxEaseCurve.h"
#include "core/math/KxRandom.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundVoice.h"

namespace {

f32 random01() { return static_cast<f32>(kxGlobalRandom.next()) * 2.3283064e-10f; }

f32 between(f32 low, f32 high) { return random01() * (high - low) + low; }

f32 reciprocal(u32 ms) { return ms != 0 ? 1.0f / static_cast<f32>(ms) : 1.0f; }

} // namespace

void sSound::SeVoice::setupNote(u32 group, u32 entryIndex, u32 velocity, u32 note) {
    const rSoundBank::Entry* entry = mpBank != nullptr ? mpBank->getEntry(entryIndex) : nullptr;
    if (entry == nullptr) return;
    mGenerator = entry->mData.mGenerator & 0xF;
    if (mGenerator == 0 && mpSource != nullptr && mpSource->isInMemory() &&
        (entry->mData.mFlags & rSoundBank::FLAG_FIXED_PITCH) == 0) {
        mBasePitch = (static_cast<f32>(note) - static_cast<f32>(entry->mData.mRootNote)) * 100.0f;
    }
    setupFromBankEntry(group, entryIndex, velocity, note);
}

void sSound::SeVoice::setupFromBankEntry(u32 group, u32 entryIndex, u32 velocity, u32 note) {
    mGroupNo = static_cast<u16>(group);
    mEntryIndex = static_cast<u16>(entryIndex);
    const rSoundBank::Group* g = mpBank != nullptr ? mpBank->findGroup(group) : nullptr;
    const rSoundBank::Entry* entry = mpBank != nullptr ? mpBank->getEntry(entryIndex) : nullptr;
    if (entry == nullptr) return;
    const rSoundBank::EntryData& e = entry->mData;
    const rSoundBank::Range* range = g != nullptr && g->getRangeId() != 0 ? mpBank->findRange(g->getRangeId()) : nullptr;

    const f32 base = static_cast<f32>(e.mVolume) / 127.0f;
    f32 t = 1.0f;
    f32 volume;
    if (e.mVelocity[1] > e.mVelocity[0]) {
        t = (static_cast<f32>(velocity) - e.mVelocity[0]) / static_cast<f32>(e.mVelocity[1] - e.mVelocity[0]);
        const KxEaseCurve curve{e.mVelocityCurve[0], e.mVelocityCurve[1]};
        const f32 vmin = e.mVelocityVolume[0] / 127.0f, vmax = e.mVelocityVolume[1] / 127.0f;
        volume = (curve.evaluate(t) * (vmax - vmin) + vmin) * base;
    } else {
        volume = e.mVelocityVolume[1] / 127.0f * base;
    }
    if ((e.mFlags & rSoundBank::FLAG_RANDOM_VOLUME) != 0) {
        volume = between(e.mRandomVolume[0], e.mRandomVolume[1]) * volume / 127.0f;
    }
    f32 pitch = static_cast<f32>(e.mPitch) + mBasePitch;
    if ((e.mFlags & rSoundBank::FLAG_RANDOM_PITCH) != 0) pitch += between(e.mRandomPitch[0], e.mRandomPitch[1]);
    if (range != nullptr) {
        volume *= range->mGain;
        pitch += range->mPitch;
    }
    mBaseVolume = mEntryVolume = volume;
    mBasePitch = mEntryPitch = pitch;
    mPanOffset = (e.mFlags & rSoundBank::FLAG_RANDOM_PAN) != 0
                     ? static_cast<s8>(between(e.mRandomPan[0], e.mRandomPan[1]))
                     : e.mPanOffset;

    if (mDryOutput == -1 && (e.mFlags2 & rSoundBank::FLAG2_FILTER) != 0) {
        const f32 offset = (e.mFlags2 & rSoundBank::FLAG2_RANDOM_FILTER) != 0
                               ? between(-static_cast<f32>(e.mRandomFilterRange), e.mRandomFilterRange)
                               : 0.0f;
        mFlags = (mFlags & ~(7u << FILTER_TYPE_SHIFT)) | FILTER_ON | (e.mFilterType & 7u) << FILTER_TYPE_SHIFT;
        mFilterFrequency =
            e.mFilterFrequency * std::exp2((e.mFilterVelocityTrack * (t - 1.0f) * 100.0f + offset + mBasePitch) / 1200.0f);
        mFilterGain = static_cast<f32>(e.mFilterGain) * 0.0007324442f;
        mFilterQ = static_cast<f32>(e.mFilterQ) * 0.039215688f;
    }
    const bool keyScaled = (e.mFlags & rSoundBank::FLAG_FIXED_PITCH) == 0;
    const f32 notes = static_cast<f32>(note) - static_cast<f32>(e.mRootNote);
    if ((e.mFlags & rSoundBank::FLAG_VOLUME_ENVELOPE) != 0) {
        if (!mAttackGiven) mAttack = e.mAttack;
        mDecay = e.mDecay;
        mRelease = e.mRelease;
        mSustainLevel = e.mSustainLevel / 127.0f;
        mSustainSlope = static_cast<f32>(e.mSustainSlope) * 2.4414064e-7f;
        mEnvelopeLevel = mAttack == 0 ? 1.0f : 0.0f;
        if (keyScaled && e.mKeyScale != 0) {
            const f32 w = std::exp2(e.mKeyScale * notes / 384.0f);
            mAttack = static_cast<u32>(static_cast<f32>(mAttack) / w);
            mDecay = static_cast<u32>(static_cast<f32>(mDecay) / w);
            mSustainSlope *= w;
        }
        mAttackInv = reciprocal(mAttack), mDecayInv = reciprocal(mDecay), mReleaseInv = reciprocal(mRelease);
        mFlags |= VOLUME_CHANGES;
    }
    if ((e.mFlags & rSoundBank::FLAG_PITCH_ENVELOPE) != 0) {
        const f32 r = e.mPitchRange * 100.0f;
        mPitchTime[0] = e.mPitchTime[0], mPitchTime[1] = e.mPitchTime[1], mPitchTime[2] = e.mPitchRelease;
        for (u32 i = 0; i < 4; ++i) mPitchLevel[i] = e.mPitchLevel[i] * r / 127.0f;
        mPitchSlope = e.mPitchSlope * r / 4096000.0f;
        mPitchEnvelope = mPitchLevel[0];
        if (keyScaled && e.mPitchKeyScale != 0) {
            const f32 w = std::exp2(e.mPitchKeyScale * notes / 384.0f);
            mPitchTime[0] = static_cast<u32>(static_cast<f32>(mPitchTime[0]) / w);
            mPitchTime[1] = static_cast<u32>(static_cast<f32>(mPitchTime[1]) / w);
            mPitchSlope *= w;
        }
        mFlags |= PITCH_ENVELOPE;
    }
    mSpacing = e.mSpacing & 0xFFF;
    sSound* s = sSound::getInstance();
    if (s != nullptr && ((g != nullptr && g->isNoRepeat()) || entry->isNoRepeat())) {
        s->recordLastEntry(mpBank, mGroupNo, mEntryIndex, s->mVoiceSerial);
    }
}
