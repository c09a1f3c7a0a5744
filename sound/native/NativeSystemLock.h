#pragma once
// The XAudio2 native system of the running sound system, and its lock held
// for the span of one platform change.
#include "sound/native/NativeSystemXAudio2.h"

namespace nSoundNative {

// The running system's XAudio2 native system, or null.
inline sSound::NativeSystemXAudio2* nativeSystem() {
    sSound* sound = sSound::getInstance();
    if (sound == nullptr || sound->getNativeSystem() == nullptr || sound->getNativeSystem()->getKind() != 1) return nullptr;
    return static_cast<sSound::NativeSystemXAudio2*>(sound->getNativeSystem());
}

class NativeLock {
public:
    NativeLock() : mpNative(nativeSystem()) {
        if (mpNative != nullptr) mpNative->getLock().enter();
    }
    ~NativeLock() {
        if (mpNative != nullptr) mpNative->getLock().leave();
    }
    NativeLock(const NativeLock&) = delete;
    NativeLock& operator=(const NativeLock&) = delete;
    sSound::NativeSystemXAudio2* get() const { return mpNative; }

private:
    sSound::NativeSystemXAudio2* mpNative;
};

} // namespace nSoundNative
