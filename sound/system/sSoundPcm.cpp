// sSound's PCM voice operations: each takes the PCM lock and does nothing for
// anyone but the recorded owner.
#include <cmath>

#include "sound/native/NativeVoicePool.h"
#include "sound/system/SoundPcmVoice.h"

namespace {

// The PCM lock for the span of one operation.
class PcmLock {
public:
    explicit PcmLock(nOs::CriticalSection& lock) : mLock(lock) { mLock.enter(); }
    ~PcmLock() { mLock.leave(); }
    PcmLock(const PcmLock&) = delete;
    PcmLock& operator=(const PcmLock&) = delete;

private:
    nOs::CriticalSection& mLock;
};

} // namespace

void sSound::openPcmVoice(u64 owner, u32 bitsPerSample) {
    PcmLock lock(mPcmLock);
    PcmVoice& v = *mpPcmVoice;
    if (v.mState != Voice::IDLE || !v.bind()) return;
    v.mOwnerKey = owner;
    if (bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32) v.mBitsPerSample = bitsPerSample;
}

void sSound::setPcmVoiceChannels(u64 owner, u32 channels) {
    PcmLock lock(mPcmLock);
    PcmVoice& v = *mpPcmVoice;
    if (owner != v.mOwnerKey) return;
    v.mChannels = channels;
    if (NativePcmVoice* native = v.getNativePcmVoice()) native->setChannels(channels);
}

void sSound::setPcmVoiceVolume(u64 owner, f32 value, bool inDecibels) {
    PcmLock lock(mPcmLock);
    PcmVoice& v = *mpPcmVoice;
    if (owner != v.mOwnerKey) return;
    if (inDecibels) value = value <= -96.0f ? 0.0f : std::pow(10.0f, value / 20.0f);
    v.mVolume = value;
}

void sSound::startPcmVoice(u64 owner) {
    PcmLock lock(mPcmLock);
    if (owner == mpPcmVoice->mOwnerKey) mpPcmVoice->start();
}

void sSound::writePcmVoice(u64 owner, const void* data, u32 byteCount) {
    PcmLock lock(mPcmLock);
    if (owner != mpPcmVoice->mOwnerKey) return;
    if (NativePcmVoice* native = mpPcmVoice->getNativePcmVoice()) native->write(data, byteCount);
}

bool sSound::hasPcmVoiceRoom(u64 owner, u32 count) {
    PcmLock lock(mPcmLock);
    if (owner != mpPcmVoice->mOwnerKey) return true;
    const NativePcmVoice* native = mpPcmVoice->getNativePcmVoice();
    return native != nullptr && native->hasRoom(count);
}

bool sSound::isPcmVoicePlaying(u64 owner) {
    PcmLock lock(mPcmLock);
    if (owner != mpPcmVoice->mOwnerKey) return false;
    const NativePcmVoice* native = mpPcmVoice->getNativePcmVoice();
    return native != nullptr && native->isPlaying();
}

void sSound::skipPcmVoiceSilence(u64 owner) {
    PcmLock lock(mPcmLock);
    if (owner != mpPcmVoice->mOwnerKey) return;
    if (NativePcmVoice* native = mpPcmVoice->getNativePcmVoice()) native->skipSilence();
}

void sSound::closePcmVoice(u64 owner) {
    PcmLock lock(mPcmLock);
    if (owner == mpPcmVoice->mOwnerKey) mpPcmVoice->stop();
}

void sSound::updatePcmVoice() {
    PcmLock lock(mPcmLock);
    mpPcmVoice->update();
}
