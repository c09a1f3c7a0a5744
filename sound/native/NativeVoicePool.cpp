#include "sound/native/NativeVoicePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/native/NativeLock.h"
#include "sound/native/NativeSystemXAudio2.h"
#include "sound/positional/SoundSpeakerPanner.h"
#include "sound/system/SoundResourceRef.h"
#include "sound/system/SoundVoice.h"

namespace {

// The standard MS-ADPCM predictor pairs.
constexpr s16 kAdpcmCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

} // namespace

// ---- sSound::NativeVoice ----

sSound::NativeVoice::~NativeVoice() { holdSource(nullptr); }

void sSound::NativeVoice::holdSource(rSoundSource* source) { kxHoldSoundResource(mpSource, source); }

void sSound::NativeVoice::reset() {
    holdSource(nullptr);
    mpInUse = nullptr;
    mDry = nAudio::Voice();
    mReverb = nAudio::Voice();
    mDryChannels = mReverbChannels = 0;
    mChannels = 0;
    mReverbSlot = 0;
    mDryOutput = mSendEq = -1;
    std::fill(std::begin(mMatrix), std::end(mMatrix), 0.0f);
    mFrequencyRatio = 1.0f;
    mFilterSettings = FilterBlock{};
    mFilterBlock = FilterBlock{};
    mFilterChanged = false;
    mFilterAttached = false;
    mReverbLevel = 0.0f;
    mLastSubmitted = nAudio::Buffer{};
    mLevelMeter.enable(false, 0);
}

void sSound::NativeVoice::setup(const Voice& voice) {
    holdSource(voice.mpSource);
    mChannels = voice.mChannels;
    mReverbSlot = voice.mReverbSlot;
    mDryOutput = voice.mDryOutput;
    mSendEq = voice.mSendEq;
}

void sSound::NativeVoice::destroySourceVoices() {
    cSoundNativeLock lock;
    for (nAudio::SourceVoice& v : mSourceVoices) v.destroy();
    mpInUse = nullptr;
}

u32 sSound::NativeVoice::slotOfChannels(u32 channels) {
    switch (channels) {
    case 1: return 0;
    case 2: return 1;
    case 6: return 2;
    default: return 3;
    }
}

void sSound::NativeVoice::chooseDestinations() {
    NativeSystemXAudio2* native = kxSoundNativeSystem();
    if (native == nullptr) return;
    const sSound& sound = *sSound::getInstance();
    mDry = mDryOutput < 0 ? native->getMasterEqSubmix() : native->getAuxSubmix(static_cast<u32>(mDryOutput));
    mDryChannels = sound.mOutputChannels;
    const u32 slot = mReverbSlot % NativeSystemXAudio2::REVERB_SLOTS;
    mReverb = mSendEq < 0 ? native->getReverbSubmix(slot) : native->getReverbSendSubmix(slot, static_cast<u32>(mSendEq));
    mReverbChannels = sound.mReverbChannelNum;
}

std::vector<nAudio::Voice> sSound::NativeVoice::destinations() const {
    std::vector<nAudio::Voice> sends{mDry};
    if (mReverb.valid()) sends.push_back(mReverb);
    return sends;
}

bool sSound::NativeVoice::submit(const nAudio::Buffer& buffer) {
    if (mpInUse == nullptr) return false;
    mLastSubmitted = buffer;
    return mpInUse->submit(buffer);
}

void sSound::NativeVoice::play() {
    if (mpInUse != nullptr) mpInUse->start();
}

void sSound::NativeVoice::stopAndFlush() {
    if (mpInUse == nullptr) return;
    mpInUse->stop();
    mpInUse->flush();
}

void sSound::NativeVoice::pause() {
    if (mpInUse != nullptr) mpInUse->stop();
}

void sSound::NativeVoice::resume() {
    if (mpInUse != nullptr) mpInUse->start();
}

bool sSound::NativeVoice::isFinished() const { return mpInUse == nullptr || mpInUse->state().buffersQueued == 0; }

void sSound::NativeVoice::buildOutputMatrix(const Voice& voice) {
    const u32 c = voice.mChannels;
    const f32(&m)[8][8] = voice.mMatrix;
    if (voice.mpSpeakerSet != nullptr) {
        if (c == 0 || c > 8) return;
        for (u32 d = 0; d < 8; ++d) {
            for (u32 s = 0; s < c; ++s) mMatrix[s + c * d] = m[s][d];
        }
        return;
    }
    switch (c) {
    case 1:
        for (u32 d = 0; d < 8; ++d) mMatrix[d] = m[0][d];
        break;
    case 2:
        mMatrix[0] = m[0][0];     // left on output 0
        mMatrix[1 + 2 * 1] = m[0][1]; // right on output 1
        mMatrix[0 + 2 * 3] = m[0][3]; // both on the LFE
        mMatrix[1 + 2 * 3] = m[0][3];
        break;
    case 6:
        for (u32 i = 0; i < 6; ++i) mMatrix[i + 6 * i] = m[0][i];
        if (mDryChannels == 8) {
            mMatrix[4 + 6 * 6] = m[0][6];
            mMatrix[5 + 6 * 7] = m[0][7];
        }
        break;
    default: break;
    }
}

f32 sSound::NativeVoice::computeReverbLevel(const Voice& voice) const {
    NativeSystemXAudio2* native = kxSoundNativeSystem();
    const f32 mix = native != nullptr ? native->getReverbMix(mReverbSlot % NativeSystemXAudio2::REVERB_SLOTS) : 1.0f;
    if (voice.mpSpeakerSet == nullptr) return mix * voice.mReverbSend;
    f32 sum = 0.0f;
    for (f32 send : voice.mReverbSends) sum += send;
    return voice.mChannels != 0 ? sum * mix / static_cast<f32>(voice.mChannels) : 0.0f;
}

void sSound::NativeVoice::applyVoice(const Voice& voice) {
    buildOutputMatrix(voice);
    mReverbLevel = computeReverbLevel(voice);
    mFrequencyRatio = voice.mFrequencyRatio;
    mFilterSettings.mOn = (voice.mFlags & Voice::FILTER_ON) != 0;
    mFilterSettings.mType = voice.mFlags >> Voice::FILTER_TYPE_SHIFT & 7;
    mFilterSettings.mFrequency = static_cast<u32>(std::max(0.0f, voice.mFilterEffective));
    mFilterSettings.mGain = voice.mFilterGain;
    mFilterSettings.mQ = voice.mFilterQ;
}

void sSound::NativeVoice::applyOutputMatrix() {
    if (mpInUse == nullptr) return;
    // Every level that reaches the audio layer is finite and at most 2,
    // whichever mixer made it.
    for (f32& value : mMatrix) value = mCapLevels ? kxSoundSafeLevel(value) : std::isfinite(value) ? value : 0.0f;
    mReverbLevel = kxSoundSafeLevel(mReverbLevel);
    cSoundNativeLock lock;
    if (mDry.valid()) mpInUse->setOutputMatrix(mDry, mChannels, mDryChannels, mMatrix);
    if (mReverb.valid()) {
        f32 uniform[8 * 2];
        std::fill(std::begin(uniform), std::end(uniform), mReverbLevel);
        mpInUse->setOutputMatrix(mReverb, mChannels, mReverbChannels, uniform);
    }
}

void sSound::NativeVoice::applyFrequencyRatio() {
    if (mpInUse != nullptr) mpInUse->setFrequencyRatio(mFrequencyRatio);
}

void sSound::NativeVoice::applyFilter() {
    if (mpInUse == nullptr) return;
    if (!(mFilterSettings == mFilterBlock)) {
        mFilterBlock = mFilterSettings;
        mFilterChanged = true;
    }
    if (!mFilterChanged || !mFilterAttached) return;
    mFilterEffect.setParameters(&mFilterBlock, sizeof(mFilterBlock));
    mFilterChanged = false;
}

// ---- sSound::NativeSeVoice ----

rSoundSourceMSADPCM::Format sSound::NativeSeVoice::adpcmFormat(u32 channels, u32 rate) {
    rSoundSourceMSADPCM::Format f{};
    f.mFormatTag = rSoundSource::FORMAT_MSADPCM;
    f.mChannels = static_cast<u16>(channels);
    f.mSamplesPerSec = rate;
    f.mBitsPerSample = 4;
    f.mBlockAlign = static_cast<u16>(ADPCM_BLOCK_ALIGN * channels);
    f.mSamplesPerBlock = ADPCM_SAMPLES_PER_BLOCK;
    f.mExtraSize = 32;
    f.mAvgBytesPerSec = rate / ADPCM_SAMPLES_PER_BLOCK * f.mBlockAlign;
    f.mCoefficientCount = 7;
    std::memcpy(f.mCoefficients, kAdpcmCoefficients, sizeof(kAdpcmCoefficients));
    return f;
}

bool sSound::NativeSeVoice::submitWhole() {
    cSoundNativeLock lock;
    NativeSystemXAudio2* native = lock.get();
    if (native == nullptr || !native->isEngineReady() || mpSource == nullptr) return false;
    if (mChannels != 1 && mChannels != 2) return false;
    const rSoundSourceMSADPCM::Format f = adpcmFormat(mChannels, mpSource->mSampleRate);
    nAudio::SourceFormat format;
    format.adpcm = true;
    format.channels = f.mChannels;
    format.rate = f.mSamplesPerSec;
    format.bitsPerSample = f.mBitsPerSample;
    format.blockAlign = f.mBlockAlign;
    format.samplesPerBlock = f.mSamplesPerBlock;
    chooseDestinations();
    nAudio::SourceVoice& slot = mSourceVoices[slotOfChannels(mChannels)];
    slot.destroy();
    slot = native->getEngine().createSourceVoice(format, MAX_FREQUENCY_RATIO, nullptr, destinations());
    if (!slot.valid()) return false;
    mpInUse = &slot;
    // The filter is the voice's only effect; the audible start's applyFilter
    // delivers the current settings.
    mFilterAttached = slot.setEffectChain({{mFilterEffect.handle(), true, mChannels}});
    mFilterEffect.attach(mChannels);
    mFilterBlock = FilterBlock{};
    mFilterChanged = true;

    const u8* data = nullptr;
    u32 samples = 0;
    mpSource->getData(&data, &samples);
    nAudio::Buffer buffer;
    buffer.data = data;
    buffer.bytes = mpSource->getDataSize();
    if (mpSource->isLooping()) {
        buffer.loopBegin = mpSource->getLoopStart();
        buffer.loopLength = mpSource->getLoopEnd() - mpSource->getLoopStart();
        buffer.loopCount = nAudio::kLoopInfinite;
    } else {
        buffer.endOfStream = true;
    }
    buffer.context = this;
    return submit(buffer);
}

// ---- sSound::NativeVoicePool ----

sSound::NativeVoice* sSound::NativeVoicePool::get(u32 kind, u32 index) {
    switch (kind) {
    case 0: return index < SE_VOICES ? &mSe[index] : nullptr;
    case 1: return index < STREAM_VOICES ? &mStream[index] : nullptr;
    case 2: return index == 0 ? &mPcm : nullptr;
    default: return nullptr;
    }
}

void sSound::NativeVoicePool::destroySourceVoices() {
    for (NativeVoice& v : mSe) v.destroySourceVoices();
    for (NativeVoice& v : mStream) v.destroySourceVoices();
    mPcm.destroySourceVoices();
}
