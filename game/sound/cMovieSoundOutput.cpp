#include "game/sound/cMovieSoundOutput.h"

#include <cstdint>

#include "sound/system/sSound.h"

namespace {

u64 movieSoundOwnerKey(const void* owner) { return static_cast<u64>(reinterpret_cast<std::uintptr_t>(owner)); }

} // namespace

void cMovieSoundOutput::openPcmVoice(const void* owner, u32 bitsPerSample) {
    if (sSound* sound = sSound::getInstance()) sound->openPcmVoice(movieSoundOwnerKey(owner), bitsPerSample);
}

void cMovieSoundOutput::setPcmVoiceChannels(const void* owner, u32 channels) {
    if (sSound* sound = sSound::getInstance()) sound->setPcmVoiceChannels(movieSoundOwnerKey(owner), channels);
}

void cMovieSoundOutput::setPcmVoiceVolume(const void* owner, f32 volume) {
    if (sSound* sound = sSound::getInstance()) sound->setPcmVoiceVolume(movieSoundOwnerKey(owner), volume, false);
}

void cMovieSoundOutput::closePcmVoice(const void* owner) {
    if (sSound* sound = sSound::getInstance()) sound->closePcmVoice(movieSoundOwnerKey(owner));
}

void cMovieSoundOutput::startPcmVoice(const void* owner) {
    if (sSound* sound = sSound::getInstance()) sound->startPcmVoice(movieSoundOwnerKey(owner));
}

bool cMovieSoundOutput::hasPcmVoiceRoom(const void* owner, u32 buffers) {
    sSound* sound = sSound::getInstance();
    return sound == nullptr || sound->hasPcmVoiceRoom(movieSoundOwnerKey(owner), buffers);
}

void cMovieSoundOutput::writePcmVoice(const void* owner, const void* bytes, u32 count) {
    if (sSound* sound = sSound::getInstance()) sound->writePcmVoice(movieSoundOwnerKey(owner), bytes, count);
}

void cMovieSoundOutput::skipPcmVoiceSilence(const void* owner) {
    if (sSound* sound = sSound::getInstance()) sound->skipPcmVoiceSilence(movieSoundOwnerKey(owner));
}

bool cMovieSoundOutput::isPcmVoicePlaying(const void* owner) {
    sSound* sound = sSound::getInstance();
    return sound != nullptr && sound->isPcmVoicePlaying(movieSoundOwnerKey(owner));
}

bool cMovieSoundOutput::isOutputWorking() {
    sSound* sound = sSound::getInstance();
    return sound != nullptr && sound->getNativeSystem() != nullptr;
}
