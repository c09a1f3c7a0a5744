// The SE side of the sound front: mapping (type, number) to a bank and a
// request, the requests, system sounds, stops, fades, volume steps, queries
// and the pause of every SE.
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/sound/AppSoundBankFallbacks.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/sound/sAppSound.h"
#include "sound/bank/rSoundBank.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/SoundVoice.h"

namespace {

using nAppSoundValues::bitsOf;
using nAppSoundValues::floatOf;

bool flagSet(s32 number) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, number);
}

// Types 10 and 11 of the QK set name a bank and request directly.
constexpr s32 DIRECT_TYPE_FIRST = 10;
constexpr s32 DIRECT_TYPE_LAST = 11;

}  // namespace

// ---- Mapping ----

s32 sAppSound::mapSeBankQK(s32 type, s32 number) const {
    if (number < 0) return QK_SE_BANK_NUM;
    s32 bank = QK_SE_BANK_NUM;
    s32 request = -1;
    if (type >= DIRECT_TYPE_FIRST && type <= DIRECT_TYPE_LAST) {
        bank = type;
    } else if (!nAppSoundServices::seRowQK(type, number, bank, request) || bank >= QK_SE_BANK_NUM) {
        return QK_SE_BANK_NUM;
    }
    if (mpSeBanksQK[bank] != nullptr) return bank;
    u32 count = 0;
    const u8* fallbacks = nAppSoundBanks::fallbacksQK(bank, count);
    for (u32 i = 0; i < count; ++i)
        if (mpSeBanksQK[fallbacks[i]] != nullptr) return fallbacks[i];
    return QK_SE_BANK_NUM;
}

s32 sAppSound::mapSeRequestQK(s32 type, s32 number) const {
    if (number < 0) return -1;
    if (type >= DIRECT_TYPE_FIRST && type <= DIRECT_TYPE_LAST) return number;
    s32 bank = 0;
    s32 request = -1;
    return nAppSoundServices::seRowQK(type, number, bank, request) && bank < QK_SE_BANK_NUM ? request : -1;
}

s32 sAppSound::mapSeBankVX(s32 type, s32 number) const {
    s32 bank = VX_SE_BANK_NUM;
    s32 request = -1;
    if (!nAppSoundServices::seRowVX(type, number, bank, request) || bank >= VX_SE_BANK_NUM) return VX_SE_BANK_NUM;
    return bank;
}

s32 sAppSound::mapSeRequestVX(s32 type, s32 number) const {
    s32 bank = 0;
    s32 request = -1;
    return nAppSoundServices::seRowVX(type, number, bank, request) && bank < VX_SE_BANK_NUM ? request : -1;
}

sAppSound::SeTarget sAppSound::seTargetQK(s32 type, s32 number) const {
    const s32 bank = mapSeBankQK(type, number);
    return {getSeBankQK(bank), bank < QK_SE_BANK_NUM ? mapSeRequestQK(type, number) : -1};
}

sAppSound::SeTarget sAppSound::seTargetVX(s32 type, s32 number) const {
    const s32 bank = mapSeBankVX(type, number);
    return {getSeBankVX(bank), bank < VX_SE_BANK_NUM ? mapSeRequestVX(type, number) : -1};
}

// ---- Requests ----

void sAppSound::requestSeQK(s32 type, s32 number, cUnit* source, bool track) {
    if (number == -1 || mRestoring) return;
    if (type == 4 && number == 59 && flagSet(52)) return;
    const s32 bank = mapSeBankQK(type, number);
    const s32 request = mapSeRequestQK(type, number);
    mLastBankQK = bank;
    mLastRequest = request;
    if (bank >= QK_SE_BANK_NUM) return;
    requestSe(true, {mpSeBanksQK[bank], request}, type, number, source, track);
}

void sAppSound::requestSeVX(s32 type, s32 number, cUnit* source, bool track) {
    if (number == -1 || mRestoring) return;
    if (type == 4 && number == 59 && flagSet(52)) return;
    s32 bank = mapSeBankVX(type, number);
    const s32 request = mapSeRequestVX(type, number);
    mLastBankVX = bank;
    mLastRequest = request;
    if (bank >= VX_SE_BANK_NUM) return;
    if (mpSeBanksVX[bank] == nullptr) {
        bank = nAppSoundBanks::alternativeVX(bank);
        if (bank < 0 || mpSeBanksVX[bank] == nullptr) return;
    }
    requestSe(false, {mpSeBanksVX[bank], request}, type, number, source, track);
}

void sAppSound::requestSe(bool qk, const SeTarget& target, s32 type, s32 number, cUnit* source, bool track) {
    if (target.mpBank == nullptr || target.mRequest < 0) return;
    applyEntryDuck(target.mpBank, target.mRequest);
    const rSoundRequest::Entry* entry = target.mpBank->findEntry(static_cast<u32>(target.mRequest));
    const bool flat = entry != nullptr && entry->mWithout3d == 1;
    if (source == nullptr || flat) {
        playSe(target.mpBank, target.mRequest, ownKey());
        return;
    }
    playPositional(qk, target, type, number, source, track);
}

void sAppSound::playSystemSe(s32 n, s32) {
    if (n < 0 || n >= static_cast<s32>(SYSTEM_SE_NUM) || mRestoring) return;
    const s32 request = SYSTEM_SE_REQUESTS[n];
    mLastRequest = request;
    if (mpCommonSeBank == nullptr) return;
    applyEntryDuck(mpCommonSeBank, request);
    playSe(mpCommonSeBank, request, ownKey());
}

// ---- Fades ----

void sAppSound::fadeInSe(const SeTarget& target, s32 ms) {
    if (target.mpBank == nullptr || target.mRequest < 0) return;
    if (target.mpBank->findEntry(static_cast<u32>(target.mRequest)) == nullptr) return;
    playSe(target.mpBank, target.mRequest, ownKey(), &startSeFade, bitsOf(static_cast<f32>(ms)));
}

void sAppSound::fadeInSeQK(s32 type, s32 number, s32 ms) { fadeInSe(seTargetQK(type, number), ms); }
void sAppSound::fadeInSeVX(s32 type, s32 number, s32 ms) { fadeInSe(seTargetVX(type, number), ms); }

void sAppSound::fadeOutSeQK(s32 type, s32 number, s32 ms) {
    const SeTarget target = seTargetQK(type, number);
    if (target.mpBank == nullptr || target.mRequest < 0) return;
    forEachSeVoice(target.mpBank, target.mRequest, ~0ull, &startSeFade, bitsOf(-static_cast<f32>(ms)));
}

void sAppSound::fadeOutSeVX(s32 type, s32 number, s32 ms) {
    const SeTarget target = seTargetVX(type, number);
    if (target.mpBank == nullptr || target.mRequest < 0) return;
    forEachSeVoice(target.mpBank, target.mRequest, ~0ull, &startSeFade, bitsOf(-static_cast<f32>(ms)));
}

void sAppSound::startSeFade(const VoiceHandle& voice, u64 value) {
    const f32 frames = floatOf(value) * 0.001f * frameRate();
    if (frames == 0.0f) return;
    if (frames > 0.0f) voice.setVolumeScale(0.0f);
    voice.setCallback(&seFadeStep, bitsOf(1.0f / frames));
}

void sAppSound::seFadeStep(const VoiceHandle& voice, u64 value) {
    const f32 rate = floatOf(value);
    const f32 v = voice.getVolumeScale() + rate * frameStep();
    if (rate < 0.0f && v < 0.0f) {
        voice.releaseOrStop();
        voice.setCallback(nullptr, 0);
    } else if (rate > 0.0f && v > 1.0f) {
        voice.setVolumeScale(1.0f);
        voice.setCallback(nullptr, 0);
    } else {
        voice.setVolumeScale(v);
    }
}

// ---- Volume steps ----
// The argument: bits 0-7 the duration index, 16-23 the level the step starts
// from and 24-31 its target, both in tenths.

bool sAppSound::volumeStepValue(s32 step, s32 durationIndex, u64& value) {
    if (step < 0 || step > 10 || durationIndex < 0 || durationIndex >= static_cast<s32>(VOLUME_DURATION_NUM)) return false;
    const u64 t = static_cast<u64>(10 - step);
    value = static_cast<u64>(durationIndex) | t << 16 | t << 24;
    return true;
}

void sAppSound::setSeVolumeStep(const SeTarget& target, s32 step, s32 durationIndex) {
    u64 value = 0;
    if (target.mpBank == nullptr || target.mRequest < 0 || !volumeStepValue(step, durationIndex, value)) return;
    forEachSeVoice(target.mpBank, target.mRequest, ~0ull, &startSeVolumeStep, value);
}

void sAppSound::setSeVolumeStepQK(s32 type, s32 number, s32 step, s32 durationIndex) {
    setSeVolumeStep(seTargetQK(type, number), step, durationIndex);
}

void sAppSound::setSeVolumeStepVX(s32 type, s32 number, s32 step, s32 durationIndex) {
    setSeVolumeStep(seTargetVX(type, number), step, durationIndex);
}

void sAppSound::startSeVolumeStep(const VoiceHandle& voice, u64 value) { beginVolumeStep(voice, value, &seVolumeStep); }
void sAppSound::seVolumeStep(const VoiceHandle& voice, u64 value) { advanceVolumeStep(voice, value); }

void sAppSound::beginVolumeStep(const VoiceHandle& voice, u64 value, VoiceCallback step) {
    const u32 index = value & 0xFF;
    const s32 t = static_cast<s32>(value >> 24 & 0xFF);
    if (index == 0) {
        voice.setVolumeScale(static_cast<f32>(t) * 0.1f);
        return;
    }
    const s32 c = static_cast<s32>(voice.getVolumeScale() * 10.0f);
    if (c == t) return;
    voice.setCallback(step, (value & ~0xFF0000ull) | static_cast<u64>(c & 0xFF) << 16);
}

void sAppSound::advanceVolumeStep(const VoiceHandle& voice, u64 value) {
    const u32 index = value & 0xFF;
    const s32 c = static_cast<s32>(value >> 16 & 0xFF);
    const s32 t = static_cast<s32>(value >> 24 & 0xFF);
    if (index == 0 || index >= VOLUME_DURATION_NUM) {
        voice.setCallback(nullptr, 0);
        return;
    }
    const f32 rate = 3.3333333f / VOLUME_DURATIONS[index] * static_cast<f32>(t - c);
    const f32 target = static_cast<f32>(t) * 0.1f;
    f32 v = voice.getVolumeScale() + rate * frameStep();
    if ((rate > 0.0f && v >= target) || (rate < 0.0f && v <= target) || rate == 0.0f) {
        v = target;
        voice.setCallback(nullptr, 0);
    }
    voice.setVolumeScale(v);
}

// ---- Stops ----

void sAppSound::stopSeQK(s32 type, s32 number) {
    const SeTarget target = seTargetQK(type, number);
    if (seState(target) == 1) releaseSe(target.mpBank, target.mRequest, ~0ull, false);
}

void sAppSound::stopSeVX(s32 type, s32 number) {
    const SeTarget target = seTargetVX(type, number);
    if (seState(target) == 1) releaseSe(target.mpBank, target.mRequest, ~0ull, false);
}

void sAppSound::stopSeNowQK(s32 type, s32 number) {
    const SeTarget target = seTargetQK(type, number);
    if (target.mpBank != nullptr && target.mRequest >= 0) releaseSe(target.mpBank, target.mRequest, ~0ull, false);
}

void sAppSound::stopSeNowVX(s32 type, s32 number) {
    const SeTarget target = seTargetVX(type, number);
    if (target.mpBank != nullptr && target.mRequest >= 0) releaseSe(target.mpBank, target.mRequest, ~0ull, false);
}

void sAppSound::stopSeOf(const cUnit* owner) {
    if (owner != nullptr) releaseSe(nullptr, -1, reinterpret_cast<u64>(owner), false);
}

void sAppSound::stopOwnSe() { releaseSe(nullptr, -1, ownKey(), false); }

void sAppSound::stopLoopingSe() {
    forEachSeVoice(nullptr, -1, ownKey(),
                   [](const VoiceHandle& voice, u64) {
                       if (!voice.isLooping()) return;
                       if (sSound* sound = sSound::getInstance())
                           sound->stopSe(voice.getRequest(), voice.getRequestNumber(), voice.getOwner(), false);
                   },
                   0);
}

// ---- Queries ----

u32 sAppSound::seState(const SeTarget& target) {
    if (target.mpBank == nullptr || target.mRequest < 0) return 0;
    return getSeState(target.mpBank, target.mRequest, ~0ull);
}

bool sAppSound::isSePlayingQK(s32 type, s32 number) { return seState(seTargetQK(type, number)) == 1; }
bool sAppSound::isSePendingQK(s32 type, s32 number) {
    const SeTarget target = seTargetQK(type, number);
    return target.mpBank != nullptr && target.mRequest >= 0 && isSePending(target.mpBank, target.mRequest);
}
bool sAppSound::isSePlayingVX(s32 type, s32 number) { return seState(seTargetVX(type, number)) == 1; }
bool sAppSound::isSePendingVX(s32 type, s32 number) {
    const SeTarget target = seTargetVX(type, number);
    return target.mpBank != nullptr && target.mRequest >= 0 && isSePending(target.mpBank, target.mRequest);
}
bool sAppSound::isSePausedQK(s32 type, s32 number) { return seState(seTargetQK(type, number)) == 2; }
bool sAppSound::isSePausedVX(s32 type, s32 number) { return seState(seTargetVX(type, number)) == 2; }

bool sAppSound::isSeLooping(const SeTarget& target) const {
    if (target.mpBank == nullptr || target.mRequest < 0) return false;
    const rSoundRequest::Entry* entry = target.mpBank->findEntry(static_cast<u32>(target.mRequest));
    if (entry == nullptr || entry->mpBank == nullptr || entry->mGroupNo < 0) return false;
    // The wave the entry plays: its group's first bank entry.
    const rSoundBank::Group* group = entry->mpBank->findGroup(static_cast<u32>(entry->mGroupNo));
    if (group == nullptr || group->getEntryCount() == 0 || group->mpFirst == nullptr) return false;
    const rSoundSource* source = group->mpFirst->mpSource;
    return source != nullptr && source->isLooping();
}

bool sAppSound::isSeLoopingQK(s32 type, s32 number) const { return isSeLooping(seTargetQK(type, number)); }
bool sAppSound::isSeLoopingVX(s32 type, s32 number) const { return isSeLooping(seTargetVX(type, number)); }

// ---- Pause of every SE ----

void sAppSound::pauseOrResumeBanks(bool pause) {
    s32 count = 0;
    rSoundRequest** banks = liveSetBanks(count);
    for (s32 bank = 0; bank < count; ++bank) {
        if (banks[bank] == nullptr) continue;
        const u32 state = getSeState(banks[bank], -1, ~0ull);
        if (pause && state == 1) pauseSe(banks[bank], -1, ~0ull, false);
        if (!pause && state == 2) resumeSeFade(banks[bank], -1, ~0ull, 60, false);
    }
}

void sAppSound::pauseAllSe() {
    mAllSePaused = true;
    pauseOrResumeBanks(true);
}

void sAppSound::resumeAllSe() {
    mAllSePaused = false;
    pauseOrResumeBanks(false);
}
