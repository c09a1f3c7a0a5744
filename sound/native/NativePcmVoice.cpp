#include <algorithm>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "sound/native/NativeLock.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/system/SoundPcmVoice.h"


namespace {

constexpr u32 kQueuedPerCount = 16;

bool engineReady() {
    const sSound::NativeSystemXAudio2* native = kxSoundNativeSystem();
    return native != nullptr && native->isEngineReady();
}

} // namespace

sSound::NativePcmVoice::NativePcmVoice() {
    KxAllocator* allocator = kxAllocatorOf(&sSound::DTI);
    mpRing = static_cast<u8*>(allocator->allocTagged(RING_BYTES, 16, sSound::DTI.getId()));
    if (mpRing != nullptr) std::memset(mpRing, 0, RING_BYTES);
    mCapLevels = false; // the owner's volume is not clamped
}

sSound::NativePcmVoice::~NativePcmVoice() {
    destroySourceVoices();
    if (mpRing != nullptr) kxAllocatorOf(&sSound::DTI)->free(mpRing);
}

void sSound::NativePcmVoice::reset() {
    NativeVoice::reset();
    if (mpVoice != nullptr) {
        PcmVoice* served = mpVoice;
        mpVoice = nullptr;
        served->resetPcmParams();
    }
    if (mpRing != nullptr) std::memset(mpRing, 0, RING_BYTES);
    mWrite = mSubmitted = 0;
    mBitsPerSample = 16;
    mOverflow = false;
}

void sSound::NativePcmVoice::setup(const Voice& voice) {
    mpVoice = static_cast<PcmVoice*>(const_cast<Voice*>(&voice));
    mChannels = voice.mChannels;
}

void sSound::NativePcmVoice::open() {
    if (!engineReady() || mpVoice == nullptr || mpVoice->mState != Voice::IDLE) return;
    {
        cSoundNativeLock lock;
        NativeSystemXAudio2* native = lock.get();
        nAudio::SourceFormat format;
        format.channels = mChannels;
        format.rate = mpVoice->mRate;
        format.bitsPerSample = mBitsPerSample;
        mSourceVoices[0].destroy();
        mSourceVoices[0] = native->getEngine().createSourceVoice(format, NativeVoice::MAX_FREQUENCY_RATIO, nullptr, {});
        mpInUse = mSourceVoices[0].valid() ? &mSourceVoices[0] : nullptr;
        mDry = native->getMainSubmix();
        mDryChannels = sSound::getInstance()->mOutputChannels;
        mReverb = nAudio::Voice();
        if (mpInUse != nullptr) mpInUse->setOutputVoices({mDry});
    }
    if (mpInUse != nullptr && mpRing != nullptr) {
        stopAndFlush();
        if (mWrite != 0) submitRange(0, mWrite);
        mSubmitted = mWrite;
        mpVoice->mState = Voice::PLAYING; // the levels apply to an open voice
        updateLevels();
        play();
    }
    mpVoice->mState = Voice::PLAYING;
}

void sSound::NativePcmVoice::close() {
    if (mpVoice != nullptr) mpVoice->mState = Voice::IDLE;
    stopAndFlush();
    destroySourceVoices();
    reset();
}

void sSound::NativePcmVoice::markPaused() {
    if (mpVoice != nullptr && mpVoice->mState == Voice::PLAYING) mpVoice->mState = Voice::PAUSED;
}

void sSound::NativePcmVoice::markResumed() {
    if (mpVoice != nullptr && mpVoice->mState == Voice::PAUSED) mpVoice->mState = Voice::PLAYING;
}

void sSound::NativePcmVoice::updateLevels() {
    if (mpVoice == nullptr || mpVoice->mState == Voice::IDLE) return;
    PcmVoice& v = *mpVoice;
    const sSound& s = *sSound::getInstance();
    const f32 level = v.mVolume;
    std::fill(&v.mMatrix[0][0], &v.mMatrix[0][0] + 64, 0.0f);
    f32* row = v.mMatrix[0];
    switch (v.mChannels) {
    case 1: row[2] = level; break;
    case 2: row[0] = row[1] = level; break;
    case 6: {
        std::fill(row, row + 6, level);
        const NativeSystem* native = s.getNativeSystem();
        if (native != nullptr && native->getMasterChannels() == 8 && s.mIs51SourceDiffuse) {
            row[4] = level * s.mSurroundLeftGain, row[5] = level * s.mSurroundRightGain;
            row[6] = level * s.mEnhanceLeftGain, row[7] = level * s.mEnhanceRightGain;
        }
        break;
    }
    default: break;
    }
    std::fill(std::begin(mMatrix), std::end(mMatrix), 0.0f);
    buildOutputMatrix(v);
    applyOutputMatrix();
}

bool sSound::NativePcmVoice::isFinished() const { return mpInUse == nullptr || mpInUse->state().buffersQueued == 0; }

bool sSound::NativePcmVoice::hasRoom(u32 count) const {
    if (!engineReady()) return false;
    if (mpInUse != nullptr) return mpInUse->state().buffersQueued < kQueuedPerCount * count;
    return !mOverflow;
}

bool sSound::NativePcmVoice::isPlaying() const {
    return engineReady() && mpInUse != nullptr && mpInUse->state().buffersQueued != 0;
}

void sSound::NativePcmVoice::copyIn(const u8* data, u32 bytes) {
    const u32 first = std::min(bytes, RING_BYTES - mWrite);
    std::memcpy(mpRing + mWrite, data, first);
    std::memcpy(mpRing, data + first, bytes - first);
    mWrite = (mWrite + bytes) % RING_BYTES;
}

void sSound::NativePcmVoice::submitRange(u32 from, u32 bytes) {
    nAudio::Buffer buffer;
    buffer.data = mpRing + from;
    buffer.bytes = bytes;
    buffer.context = this;
    submit(buffer);
}

void sSound::NativePcmVoice::write(const void* data, u32 bytes) {
    if (mpVoice == nullptr || mpRing == nullptr || data == nullptr || bytes == 0) return;
    bytes = std::min(bytes, RING_BYTES); // a longer write would overrun the ring
    if (mpInUse == nullptr) {
        mOverflow = mWrite + bytes >= PRESTART_LIMIT;
        if (mOverflow) return;
    }
    const u32 from = mWrite;
    copyIn(static_cast<const u8*>(data), bytes);
    if (mpVoice->mState == Voice::IDLE) return;
    const u32 first = std::min(bytes, RING_BYTES - from);
    submitRange(from, first);
    if (bytes > first) submitRange(0, bytes - first);
    mSubmitted = mWrite;
}

void sSound::NativePcmVoice::skipSilence() {
    if (mpRing == nullptr) return;
    const u32 room = (mSubmitted + RING_BYTES - mWrite) % RING_BYTES;
    if (room <= SILENCE_ROOM) return;
    static const u8 kZeros[SILENCE_BYTES] = {};
    copyIn(kZeros, SILENCE_BYTES);
}
