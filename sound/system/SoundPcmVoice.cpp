#include "sound/system/SoundPcmVoice.h"

#include "sound/native/NativeVoicePool.h"

sSound::NativePcmVoice* sSound::PcmVoice::getNativePcmVoice() const { return static_cast<NativePcmVoice*>(mpNativeVoice); }

void sSound::PcmVoice::resetPcmParams() {
    const u64 owner = mOwnerKey;
    if (mpNativeVoice != nullptr) mpNativeVoice->destroySourceVoices();
    resetParams();
    mOwnerKey = owner;
    mBitsPerSample = 16;
    mpNativeVoice = nullptr;
    mRate = 48000;
    mCategory = 1;
}

bool sSound::PcmVoice::bind() {
    resetPcmParams();
    if (bindNativeVoice() == nullptr) return false;
    NativePcmVoice* native = getNativePcmVoice();
    native->reset(); // unbinds whoever it served
    mpNativeVoice = native;
    native->setup(*this);
    return true;
}

void sSound::PcmVoice::start() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->open();
}

void sSound::PcmVoice::stop() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->close();
}

void sSound::PcmVoice::update() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->updateLevels();
}

void sSound::PcmVoice::releaseNativeVoice() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->close();
    resetPcmParams();
}

void sSound::PcmVoice::markPaused() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->markPaused();
}

void sSound::PcmVoice::markResumed() {
    if (NativePcmVoice* native = getNativePcmVoice()) native->markResumed();
}
