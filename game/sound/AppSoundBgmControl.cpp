// What the sound front does to BGM already playing: pauses and resumes of
// the slots' BGM and of one BGM per family, volume steps, and the anime
// streams of the episode sets.
#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/sound/sAppSound.h"
#include "sound/system/SoundVoice.h"

namespace {

// Fade of the QK set's pause and resume of one BGM.
constexpr u32 QK_BGM_PAUSE_MS = 2000;
constexpr s32 ANIME_BGM_TYPE = 4;

bool isEpisodeSet(s32 set) { return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK; }

}  // namespace

// ---- Pauses and resumes of the slots' BGM ----

void sAppSound::pauseBgm() {
    if (!nAppSoundServices::tablesLoaded()) return;
    const u32 family = familyOfSet(currentSet());
    for (const cBgmRequest& slot : mBgmSlots) {
        rSoundStreamRequest* bank = nullptr;
        s32 request = -1;
        if (!slot.isPlaying(family) || slot.mType[family] >= BGM_TYPE_NONE) continue;
        if (bgmTarget(family, slot.mType[family], slot.mNumber, bank, request)) pauseStream(bank, request, ownKey(), false);
    }
}

void sAppSound::resumeBgm() {
    if (!nAppSoundServices::tablesLoaded()) return;
    const u32 family = familyOfSet(currentSet());
    for (const cBgmRequest& slot : mBgmSlots) {
        rSoundStreamRequest* bank = nullptr;
        s32 request = -1;
        if (slot.isWaiting(family) || slot.mType[family] >= BGM_TYPE_NONE) continue;
        if (bgmTarget(family, slot.mType[family], slot.mNumber, bank, request)) resumeStream(bank, request, ownKey(), false);
    }
}

// ---- Pauses and resumes of one BGM ----

void sAppSound::pauseBgmOfQK(s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (bgmTarget(FAMILY_QK, type, number, bank, request)) pauseStreamFade(bank, request, ~0ull, QK_BGM_PAUSE_MS, false);
}

void sAppSound::pauseBgmOfVX(s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (bgmTarget(FAMILY_VX, type, number, bank, request)) pauseStream(bank, request, ~0ull, false);
}

void sAppSound::pauseBgmOfCommon(s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (bgmTarget(FAMILY_COMMON, type, number, bank, request)) pauseStream(bank, request, ownKey(), false);
}

void sAppSound::resumeBgmOfQK(s32 type, s32 number, u64 owner) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(FAMILY_QK, type, number, bank, request)) return;
    resumeStreamFade(bank, request, owner == ~0ull ? ownKey() : owner, QK_BGM_PAUSE_MS, false);
}

void sAppSound::resumeBgmOfVX(s32 type, s32 number, u64 owner) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (bgmTarget(FAMILY_VX, type, number, bank, request))
        resumeStream(bank, request, owner == ~0ull ? ownKey() : owner, false);
}

void sAppSound::resumeBgmOfCommon(s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (bgmTarget(FAMILY_COMMON, type, number, bank, request)) resumeStream(bank, request, ownKey(), false);
}

// ---- Volume steps ----

void sAppSound::setBgmVolumeStep(u32 family, s32 type, s32 number, s32 step, s32 durationIndex) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    u64 value = 0;
    if (isSuppressed() || !bgmTarget(family, type, number, bank, request)) return;
    if (volumeStepValue(step, durationIndex, value)) forEachStreamVoice(bank, request, ownKey(), &startStreamVolumeStep, value);
}

void sAppSound::setBgmVolumeStepQK(s32 type, s32 number, s32 step, s32 durationIndex) {
    setBgmVolumeStep(FAMILY_QK, type, number, step, durationIndex);
}

void sAppSound::setBgmVolumeStepVX(s32 type, s32 number, s32 step, s32 durationIndex) {
    setBgmVolumeStep(FAMILY_VX, type, number, step, durationIndex);
}

void sAppSound::startStreamVolumeStep(const VoiceHandle& voice, u64 value) {
    beginVolumeStep(voice, value, &streamVolumeStep);
}

void sAppSound::streamVolumeStep(const VoiceHandle& voice, u64 value) { advanceVolumeStep(voice, value); }

// ---- Anime streams ----

bool sAppSound::animeTarget(s32 number, rSoundStreamRequest*& bank, s32& request) const {
    const s32 set = currentSet();
    return isEpisodeSet(set) && bgmTarget(familyOfSet(set), ANIME_BGM_TYPE, number, bank, request);
}

void sAppSound::playAnimeBgm(s32 number, VoiceCallback callback, u64 argument, u32 place) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (place >= ANIME_NUM || !animeTarget(number, bank, request)) return;
    if (isBgmRequested(familyOfSet(currentSet()), ANIME_BGM_TYPE, number)) return;
    playStream(bank, request, ownKey(), callback, argument);
    mAnimeNumbers[place] = number;
}

void sAppSound::fadeOutAnimeBgm(s32 ms) {
    if (!isEpisodeSet(currentSet())) return;
    for (s32& number : mAnimeNumbers) {
        rSoundStreamRequest* bank = nullptr;
        s32 request = -1;
        if (number != -1 && animeTarget(number, bank, request))
            fadeOutStream(bank, request, ownKey(), nAppSoundValues::msOf(static_cast<f32>(ms)), false);
        number = -1;
    }
}

void sAppSound::pauseAnimeBgm() {
    for (s32 number : mAnimeNumbers) {
        rSoundStreamRequest* bank = nullptr;
        s32 request = -1;
        if (number != -1 && animeTarget(number, bank, request)) pauseStream(bank, request, ownKey(), false);
    }
}

void sAppSound::resumeAnimeBgm() {
    for (s32 number : mAnimeNumbers) {
        rSoundStreamRequest* bank = nullptr;
        s32 request = -1;
        if (number != -1 && animeTarget(number, bank, request)) resumeStream(bank, request, ownKey(), false);
    }
}

s32 sAppSound::getAnimeState(u32 place) {
    constexpr s32 READY = 2;
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    const s32 number = getAnimeNumber(place);
    if (number == -1 || !animeTarget(number, bank, request)) return READY;
    return static_cast<s32>(getStreamState(bank, request, ~0ull));
}

void sAppSound::clearAnimeBgm(u32 place) {
    if (place < ANIME_NUM) mAnimeNumbers[place] = -1;
}
