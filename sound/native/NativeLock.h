#pragma once
// The native system the voices play on, and its lock held for the span of
// one platform change (creating, routing or setting matrices of a voice).
#include "sound/native/NativeSystemXAudio2.h"

inline sSound::NativeSystemXAudio2* kxSoundNativeSystem() {
    sSound* sound = sSound::getInstance();
    if (sound == nullptr || sound->getNativeSystem() == nullptr || sound->getNativeSystem()->getKind() != 1) return nullptr;
    return static_cast<sSound::NativeSystemXAudio2*>(sound->getNativeSystem());
}

class cSoundNativeLock {
public:
    cSoundNativeLock() : mpNative(kxSoundNativeSystem()) {
        if (mpNative != nullptr) mpNative->getLock().enter();
    }
    ~cSoundNativeLock() {
        if (mpNative != nullptr) mpNative->getLock().leave();
    }
    cSoundNativeLock(const cSoundNativeLock&) = delete;
    cSoundNativeLock& operator=(const cSoundNativeLock&) = delete;
    sSound::NativeSystemXAudio2* get() const { return mpNative; }

private:
    sSound::NativeSystemXAudio2* mpNative;
};
