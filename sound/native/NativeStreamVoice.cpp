#include <algorithm>
#include <cstring>

#include "sound/native/NativeLock.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/system/SoundVoice.h"

sSound::NativeStreamVoice::NativeStreamVoice() : mpBuffer(std::make_unique<u8[]>(BUFFERS * BUFFER_BYTES)) {
    mMeterEffect.bind(&mLevelMeter);
    reset();
}

sSound::NativeStreamVoice::~NativeStreamVoice() { closeDecoder(); }

void sSound::NativeStreamVoice::reset() {
    closeDecoder();
    NativeVoice::reset();
    if (mpBuffer) std::memset(mpBuffer.get(), 0, BUFFERS * BUFFER_BYTES);
    std::fill(std::begin(mBufferSamples), std::end(mBufferSamples), 0u);
    mDecodePosition = 0;
    mEndOfData = false;
    mReady = false;
    mLock.enter();
    mToDecode = mToSubmit = 0;
    mLock.leave();
    mDecodeIndex = mSubmitIndex = 0;
    mPlayIndex = 0;
    mCompleted = 0;
    mLastTotal = mLastPlayed = mLastCompleted = 0;
    mPitchUnit = -1;
    mMeterOn = false;
}

rSoundSourceOggVorbis* sSound::NativeStreamVoice::oggSource() const {
    if (mpSource == nullptr || !mpSource->isKindOf(&rSoundSourceOggVorbis::DTI)) return nullptr;
    return static_cast<rSoundSourceOggVorbis*>(mpSource);
}

void sSound::NativeStreamVoice::setup(const Voice& voice) {
    NativeVoice::setup(voice);
    mMeterOn = voice.mKind == 1 && static_cast<const StreamVoice&>(voice).mMeterOn != 0;
    cSoundNativeLock lock;
    NativeSystemXAudio2* native = lock.get();
    const u32 slot = slotOfChannels(mChannels);
    if (native == nullptr || !native->isEngineReady() || mpSource == nullptr || slot >= 3) return;
    nAudio::SourceFormat format;
    format.channels = mChannels;
    format.rate = mpSource->mSampleRate;
    format.bitsPerSample = 16;
    chooseDestinations();
    mSourceVoices[slot].destroy();
    mSourceVoices[slot] = native->getEngine().createSourceVoice(format, MAX_FREQUENCY_RATIO, this, destinations());
    if (!mSourceVoices[slot].valid()) return;
    mpInUse = &mSourceVoices[slot];
    route();
    if (mMeterOn) mpInUse->setEffectChain({{mMeterEffect.handle(), true, mChannels}});
    mLevelMeter.enable(mMeterOn, mChannels);
}

void sSound::NativeStreamVoice::route() {
    NativeSystemXAudio2* native = kxSoundNativeSystem();
    if (mpInUse == nullptr || native == nullptr) return;
    cSoundNativeLock lock;
    nAudio::Voice* unit = mPitchUnit >= 0 && mPitchUnit < static_cast<s32>(NativeSystem::PITCH_UNITS)
                              ? &native->getPitchSubmix(static_cast<u32>(mPitchUnit))
                              : nullptr;
    if (unit != nullptr && unit->valid()) {
        mpInUse->setOutputVoices({*unit});
        unit->setOutputVoices(destinations());
    } else {
        mpInUse->setOutputVoices(destinations());
    }
}

void sSound::NativeStreamVoice::applyOutputMatrix() {
    NativeSystemXAudio2* native = kxSoundNativeSystem();
    nAudio::Voice* unit = native != nullptr && mPitchUnit >= 0 && mPitchUnit < static_cast<s32>(NativeSystem::PITCH_UNITS)
                              ? &native->getPitchSubmix(static_cast<u32>(mPitchUnit))
                              : nullptr;
    if (mpInUse == nullptr || unit == nullptr || !unit->valid()) {
        NativeVoice::applyOutputMatrix();
        return;
    }
    // The unit is mono: the source reaches it whole, and it carries the levels.
    cSoundNativeLock lock;
    const f32 whole = 1.0f;
    mpInUse->setOutputMatrix(*unit, 1, 1, &whole);
    if (mDry.valid()) unit->setOutputMatrix(mDry, 1, mDryChannels, mMatrix);
    if (mReverb.valid()) {
        f32 uniform[2] = {mReverbLevel, mReverbLevel};
        unit->setOutputMatrix(mReverb, 1, mReverbChannels, uniform);
    }
}

bool sSound::NativeStreamVoice::openDecoder() {
    rSoundSourceOggVorbis* source = oggSource();
    return source != nullptr && source->openDecoder(mDecoder);
}

void sSound::NativeStreamVoice::closeDecoder() {
    rSoundSourceOggVorbis* source = oggSource();
    if (source != nullptr) source->closeDecoder(mDecoder);
}

bool sSound::NativeStreamVoice::decodeOne(StreamVoice& voice) {
    rSoundSourceOggVorbis* source = oggSource();
    if (source == nullptr) {
        voice.mError |= StreamVoice::ERROR_LOAD;
        return false;
    }
    if (mEndOfData || (!source->isLooping() && mDecodePosition >= source->getSamples())) return false;
    rSoundSourceOggVorbis::DecodeRequest request;
    request.mpBuffer = mpBuffer.get() + static_cast<size_t>(mDecodeIndex) * BUFFER_BYTES;
    request.mPosition = mDecodePosition;
    request.mBufferIndex = mDecodeIndex;
    request.mBufferSize = BUFFER_BYTES;
    request.mpDecoder = &mDecoder;
    const bool decoded = source->decode(request);
    if (!decoded) {
        voice.mError |= StreamVoice::ERROR_LOAD;
    } else {
        mBufferSamples[mDecodeIndex] = request.mSamplesWritten;
        mDecodePosition = request.mPosition;
        if (mDecodePosition >= source->getSamples()) mEndOfData = true;
    }
    mDecodeIndex = (mDecodeIndex + 1) % BUFFERS;
    return decoded;
}

void sSound::NativeStreamVoice::submitOne() {
    nAudio::Buffer buffer;
    buffer.endOfStream = true;
    buffer.data = mpBuffer.get() + static_cast<size_t>(mSubmitIndex) * BUFFER_BYTES;
    buffer.bytes = mBufferSamples[mSubmitIndex] * mChannels * 2;
    buffer.context = this;
    if (submit(buffer) && mpInUse->state().buffersQueued == 0) mpInUse->start();
    mSubmitIndex = (mSubmitIndex + 1) % BUFFERS;
}

void sSound::NativeStreamVoice::prepare(StreamVoice& voice) {
    rSoundSourceOggVorbis* source = oggSource();
    if (source == nullptr) {
        voice.mError |= StreamVoice::ERROR_LOAD;
        return;
    }
    u32 start = voice.mStartPosition;
    if (source->isLooping() && start >= source->getLoopEnd()) {
        start = source->getLoopStart();
    } else if (start >= source->getSamples()) {
        start = 0;
    }
    source->seekDecoder(mDecoder, start);
    mDecodePosition = start;
    u32 decoded = 0;
    for (u32 i = 0; i < BUFFERS; ++i) {
        const u32 index = mDecodeIndex;
        if (!decodeOne(voice)) break;
        submitOne();
        decoded += mBufferSamples[index];
        if (!source->isLooping() && decoded >= source->getSamples()) break;
    }
    attachPitchUnit(voice);
    mReady = true;
}

void sSound::NativeStreamVoice::attachPitchUnit(const StreamVoice& voice) {
    NativeSystem* native = sSound::getInstance() != nullptr ? sSound::getInstance()->getNativeSystem() : nullptr;
    if (mPitchUnit < 0 || native == nullptr) return;
    const u32 unit = static_cast<u32>(mPitchUnit);
    if (!native->checkPitchShiftSource(mpSource)) {
        mPitchUnit = -1; // it cannot take this source: the voice plays unshifted
        route();
        return;
    }
    native->attachPitchShifter(unit, voice.mIndex);
    native->bindPitchShifter(unit, mpSource);
    native->setPitchShifterParams(unit, voice.mPitchShift);
}

void sSound::NativeStreamVoice::refill(StreamVoice& voice) {
    mLock.enter();
    const u32 wanted = mToDecode;
    mLock.leave();
    u32 done = 0;
    while (done < wanted && decodeOne(voice)) ++done;
    mLock.enter();
    mToDecode -= done;
    mToSubmit += done;
    mLock.leave();
}

void sSound::NativeStreamVoice::submitDecoded() {
    if (!isReady()) return;
    mLock.enter();
    const u32 count = mToSubmit;
    mLock.leave();
    for (u32 i = 0; i < count; ++i) submitOne();
    mLock.enter();
    mToSubmit -= count;
    mLock.leave();
}

void sSound::NativeStreamVoice::onBufferEnd(void*) {
    const u32 index = mPlayIndex.load(std::memory_order_relaxed);
    mCompleted.fetch_add(mBufferSamples[index], std::memory_order_acq_rel);
    mPlayIndex.store((index + 1) % BUFFERS, std::memory_order_release);
    mLock.enter();
    ++mToDecode;
    mLock.leave();
}

void sSound::NativeStreamVoice::trackPosition(StreamVoice& voice) {
    if (mpInUse == nullptr) return;
    const u32 played = static_cast<u32>(mpInUse->state().samplesPlayed);
    u32 completed = mCompleted.load(std::memory_order_acquire);
    // The counter restarts with each buffer: until it has, a buffer the
    // callback already counted is still inside it.
    if (played >= mLastPlayed) completed = std::min(completed, mLastCompleted);
    const u32 total = played + completed;
    if (total > mLastTotal) voice.mPlayPosition += total - mLastTotal;
    if (mpSource != nullptr && mpSource->isLooping() && voice.mPlayPosition >= mpSource->getLoopEnd()) {
        voice.mPlayPosition =
            kxSoundWrapLoopPosition(voice.mPlayPosition, mpSource->getLoopStart(), mpSource->getLoopEnd());
    }
    mLastTotal = total;
    mLastPlayed = played;
    mLastCompleted = completed;
}

bool sSound::NativeStreamVoice::isFinished() const {
    return mpInUse == nullptr || (mpInUse->state().buffersQueued == 0 && mEndOfData);
}

s32 sSound::NativeStreamVoice::querySilence() {
    NativeSystem* native = sSound::getInstance() != nullptr ? sSound::getInstance()->getNativeSystem() : nullptr;
    if (mpInUse == nullptr || native == nullptr || !mMeterOn) return -1;
    return cSoundLevelMeter::silenceQuery(&mLevelMeter, mCompleted + mpInUse->state().samplesPlayed,
                                          native->getSilenceThreshold());
}
