// The stream side of the sound front: BGM of the three families through the
// eight request slots, stream fades and stops, the app stream volume, the
// voice stream and the saved streams around a cut-in.
#include <cmath>

#include "app/resource/sResource.h"
#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"

namespace {

using nAppSoundValues::bitsOf;
using nAppSoundValues::floatOf;

sSound::RequestParams levelParam(f32 level) { return nAppSoundValues::paramOf(bitsOf(level)); }

using nAppSoundServices::tablesLoaded;
using nAppSoundValues::msOf;

constexpr u32 STREAM_FADE_MS = 60;
constexpr s32 QK_PLACE_6_TYPE = 7;

}  // namespace

u32 sAppSound::familyOfSet(s32 set) {
    return set == sLauncher::EPISODE_QK ? FAMILY_QK : set == sLauncher::EPISODE_VX ? FAMILY_VX : FAMILY_COMMON;
}

// ---- Mapping ----

bool sAppSound::mapBgm(u32 family, s32 type, s32 number, s32& place, s32& request) const {
    if (number < 0) return false;
    if (family == FAMILY_QK && type == QK_PLACE_6_TYPE) {
        if (currentSet() != sLauncher::EPISODE_QK) return false;
        place = 6;
        request = number;
        return true;
    }
    if (family == FAMILY_QK && type == 6 && currentSet() != sLauncher::EPISODE_QK) return false;
    return nAppSoundServices::bgmRow(family, type, number, place, request) && place >= 0 && place < 7;
}

bool sAppSound::bgmTarget(u32 family, s32 type, s32 number, rSoundStreamRequest*& bank, s32& request) const {
    s32 place = -1;
    if (!mapBgm(family, type, number, place, request)) return false;
    bank = mpStreamBanks[place];
    return bank != nullptr;
}

s32 sAppSound::mapBgmBank(u32 family, s32 type, s32 number) const {
    s32 place = -1, request = -1;
    return mapBgm(family, type, number, place, request) ? place : -1;
}

s32 sAppSound::mapBgmRequest(u32 family, s32 type, s32 number) const {
    s32 place = -1, request = -1;
    return mapBgm(family, type, number, place, request) ? request : -1;
}

// ---- Requests ----

void sAppSound::requestBgm(u32 family, s32 type, s32 number, f32 volume, bool force) {
    if (family >= BGM_SET_NUM || isSuppressed()) return;
    if (!force && isBgmRequested(family, type, number)) return;
    s32 place = -1, request = -1;
    if (!mapBgm(family, type, number, place, request)) return;
    cBgmRequest* slot = nullptr;
    for (cBgmRequest& candidate : mBgmSlots) {
        if (!candidate.isFree(family)) continue;
        slot = &candidate;
        break;
    }
    if (slot == nullptr) {
        slot = &mBgmSlots[BGM_SLOT_NUM - 1];
        if (slot->isPlaying(family)) slot->freeAll();
    }
    if (slot->isFree(family)) {
        slot->mType[family] = type;
        slot->mState[family] = BGM_STATE_REQUESTED;
        slot->mNumber = number;
        slot->mPlace = place;
        slot->mRequest = request;
    }
    playBgmStream(mpStreamBanks[place], request, volume, place);
}

void sAppSound::playBgmStream(rSoundStreamRequest* bank, s32 request, f32 volume, s32 place) {
    if (place >= 0 && place <= 5 && bank != nullptr) {
        playStream(bank, request, ownKey());
        setStreamVolumeScale(bank, request, ownKey(), levelParam(volume), false);
    }
    startStreamEntryDuck(bank, request);
}

void sAppSound::playStreamEntry(rSoundStreamRequest* bank, s32 request, u64 owner) {
    if (bank == nullptr) return;
    playStream(bank, request, owner);
    startStreamEntryDuck(bank, request);
}

void sAppSound::startStreamEntryDuck(const rSoundStreamRequest* bank, s32 request) {
    if (bank == nullptr || request == -1) return;
    const rSoundStreamRequest::Entry* entry = bank->findEntry(static_cast<u32>(request));
    if (entry == nullptr || entry->getParamSlot(8) == 0) return;
    startDuck(static_cast<u8>(entry->getParamSlot(8)), static_cast<u8>(entry->getParamSlot(9)),
              static_cast<s16>(entry->getParamSlot(12)));
}

void sAppSound::fadeInStreamEntry(rSoundStreamRequest* bank, s32 request, f32 ms) {
    if (bank == nullptr || request < 0) return;
    const rSoundStreamRequest::Entry* entry = bank->findEntry(static_cast<u32>(request));
    if (entry == nullptr) return;
    fadeInStream(bank, request, ownKey(), msOf(ms), entry->mVolume, entry->mReverbSend, -100.0f, false, true);
}

void sAppSound::fadeInBgm(u32 family, s32 type, s32 number, s32 ms) {
    if (family >= BGM_SET_NUM || isSuppressed() || isBgmRequested(family, type, number)) return;
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return;
    requestBgm(family, type, number, 1.0f, false);
    fadeInStreamEntry(bank, request, static_cast<f32>(ms));
}

// ---- Stops ----

void sAppSound::fadeOutBgm(u32 family, s32 ms, s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (isSuppressed() || !bgmTarget(family, type, number, bank, request)) return;
    fadeOutStream(bank, request, ownKey(), msOf(static_cast<f32>(ms)), false);
}

void sAppSound::stopBgmOf(u32 family, s32 type, s32 number, u64 owner) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (isSuppressed() || !bgmTarget(family, type, number, bank, request)) return;
    if (getStreamState(bank, request, ~0ull) != 1) return;
    fadeOutStream(bank, request, owner, STREAM_FADE_MS, false);
}

void sAppSound::fadeOutStreams(s32 ms, s32 request) {
    if (!isSuppressed()) fadeOutStream(nullptr, request, ownKey(), msOf(static_cast<f32>(ms)), false);
}

void sAppSound::stopStreams(u64 owner) {
    if (isSuppressed()) return;
    if (mStreamVolume <= 0.0f) {
        stopStream(nullptr, -1, owner, false);
    } else {
        fadeOutStream(nullptr, -1, owner, STREAM_FADE_MS, false);
    }
}

void sAppSound::pauseStreamsFaded(s32 ms) {
    if (!isSuppressed()) pauseStreamFade(nullptr, -1, ~0ull, msOf(static_cast<f32>(ms)), false);
}

void sAppSound::pauseStreamsNow() {
    if (!isSuppressed()) pauseStream(nullptr, -1, ~0ull, false);
}

void sAppSound::resumeStreams(s32 ms) {
    if (!isSuppressed()) resumeStreamFade(nullptr, -1, ~0ull, msOf(static_cast<f32>(ms)), false);
}

// ---- The app stream volume ----

void sAppSound::fadeVolume(f32 target, f32 ms) {
    if (isSuppressed() || !std::isfinite(target)) return;
    mStreamVolumeTarget = target;
    const f32 frames = target != mStreamVolume && std::isfinite(ms) ? ms * 0.03f : 0.0f;
    if (frames != 0.0f) {
        mStreamVolumeRate = (target - mStreamVolume) / frames;
        return;
    }
    mStreamVolume = target;
    mStreamVolumeRate = 0.0f;
    forEachStreamVoice(nullptr, -1, ~0ull, &applyStreamVolume, bitsOf(target));
}

void sAppSound::applyStreamVolume(const VoiceHandle& voice, u64 value) { voice.setVolumeScale(floatOf(value)); }

// ---- Queries ----

s32 sAppSound::getBgmState(u32 family, s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return 0;
    return static_cast<s32>(getStreamState(bank, request, ~0ull));
}

bool sAppSound::isBgmFading(u32 family, s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return false;
    for (u32 i = 0; i < getStreamVoiceNum(); ++i) {
        const VoiceHandle voice{&getStreamVoice(i)};
        if (!getStreamVoice(i).isActive() || voice.getOwner() != ownKey() || voice.getState() != 1) continue;
        if (voice.getRequest() == bank && voice.getRequestNumber() == request && voice.getGainFadeMode() != 0) return true;
    }
    return false;
}

bool sAppSound::isAnyStreamFading() {
    for (u32 i = 0; i < getStreamVoiceNum(); ++i) {
        const VoiceHandle voice{&getStreamVoice(i)};
        if (getStreamVoice(i).isActive() && voice.getOwner() == ownKey() && voice.getGainFadeMode() != 0) return true;
    }
    return false;
}

s32 sAppSound::getBgmPosition(u32 family, s32 type, s32 number) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return 0;
    const u32 position = getStreamPlayPosition(bank, request, ownKey());
    return position > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(position);
}

s32 sAppSound::getBgmMarkerPosition(u32 family, s32 type, s32 number, u32 marker) {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return -1;
    return getStreamMarkerPosition(bank, request, ownKey(), marker);
}

bool sAppSound::isBgmPresent(u32 family, s32 type, s32 number) {
    const s32 state = getBgmState(family, type, number);
    return state >= 1 && state <= 3;
}

bool sAppSound::isBgmRequested(u32 family, s32 type, s32 number) {
    if (family >= BGM_SET_NUM) return false;
    if (isBgmPresent(family, type, number)) return true;
    for (const cBgmRequest& slot : mBgmSlots) {
        if ((slot.isRequested(family) || slot.isWaiting(family)) && slot.mNumber == number && slot.mType[family] == type)
            return true;
    }
    return false;
}

bool sAppSound::isBgmSlotsReady() {
    if (!tablesLoaded()) return false;
    const u32 family = familyOfSet(currentSet());
    for (const cBgmRequest& slot : mBgmSlots) {
        if (!slot.isFree(family) && !slot.isPlaying(family)) continue;
        if (slot.mType[family] >= BGM_TYPE_NONE) continue;
        const s32 state = getBgmState(family, slot.mType[family], slot.mNumber);
        if (state != 0 && state != 2) return false;
    }
    return true;
}

bool sAppSound::isAnyStreamPaused() const {
    for (u32 i = 0; i < STREAM_VOICES; ++i)
        if (getStreamVoiceState(i) == 2) return true;
    return false;
}

bool sAppSound::isAnyVoicePlaying() {
    for (u32 i = 0; i < getStreamVoiceNum(); ++i)
        if (getStreamVoice(i).isActive()) return true;
    return false;
}

bool sAppSound::isStreamVolumeChanging() {
    if (mStreamVolumeRate != 0.0f) return true;
    for (u32 i = 0; i < getStreamVoiceNum(); ++i) {
        const VoiceHandle voice{&getStreamVoice(i)};
        if (getStreamVoice(i).isActive() && voice.getCallback() == &streamVolumeStep) return true;
    }
    return false;
}

s32 sAppSound::getBgmByteCount(u32 family, s32 type, s32 number, u32 frames) const {
    rSoundStreamRequest* bank = nullptr;
    s32 request = -1;
    if (!bgmTarget(family, type, number, bank, request)) return -1;
    const s64 bytes = getStreamByteCount(bank, request, frames);
    return bytes < 0 || bytes > 0x7FFFFFFF ? -1 : static_cast<s32>(bytes);
}

// ---- Slots ----

void sAppSound::forgetBgmVX(s32 type, s32 number) {
    for (cBgmRequest& slot : mBgmSlots) {
        if (!slot.isPlaying(FAMILY_VX) || slot.mType[FAMILY_VX] != type || slot.mNumber != number) continue;
        slot.freeAll();
        return;
    }
}

void sAppSound::updateBgmSlots() {
    if (!tablesLoaded()) return;
    const s32 set = currentSet();
    if (set < sLauncher::EPISODE_VX || set > sLauncher::EPISODE_COLLECTION) return;
    const u32 family = familyOfSet(set);
    for (cBgmRequest& slot : mBgmSlots) {
        if (slot.isFree(family)) continue;
        const bool present = isBgmPresent(family, slot.mType[family], slot.mNumber);
        if (slot.isRequested(family)) {
            slot.mState[family] = present ? BGM_STATE_PLAYING : BGM_STATE_WAITING;
        } else if (slot.isWaiting(family)) {
            slot.mState[family] = present ? BGM_STATE_PLAYING : BGM_STATE_FREE;
        } else if (!present) {
            slot.freeAll();
        }
    }
}

// ---- The voice stream ----

void sAppSound::playVoice(s32 n) {
    const s32 set = currentSet();
    s32 file = -1, request = -1;
    if ((set == sLauncher::EPISODE_QK || set == sLauncher::EPISODE_VX) &&
        !nAppSoundServices::voiceRow(set == sLauncher::EPISODE_QK, n, file, request))
        return;
    rSoundStreamRequest*& stream = mpStreamBanks[VOICE_STREAM_PLACE];
    if (stream == nullptr || file != mVoiceFile) {
        const char* path = "sound\\stream\\voice\\vx_nrt_voice";
        if (set == sLauncher::EPISODE_QK && file == 2) path = "sound\\stream\\voice\\qk_voice_jpn";
        if (set == sLauncher::EPISODE_QK && file == 300) path = "sound\\stream\\voice\\qk_demo_vo_jpn";
        releaseStream(stream);
        if (sResource* manager = sResource::getInstance())
            stream = static_cast<rSoundStreamRequest*>(
                manager->getResource(&rSoundStreamRequest::DTI, path, sResource::OPTION_SYNC));
    }
    if (stream == nullptr) return;
    mVoiceFile = file;
    mVoiceRequest = request;
    stream->releaseIdleSources();
    playStream(stream, request, ownKey());
    startStreamEntryDuck(stream, request);
}

bool sAppSound::isVoicePlaying() {
    rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE];
    return stream != nullptr && getStreamState(stream, -1, ~0ull) == 1;
}

void sAppSound::fadeOutVoice() {
    if (rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE])
        fadeOutStream(stream, -1, ownKey(), STREAM_FADE_MS, false);
}

void sAppSound::stopVoiceNow() {
    if (rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE]) stopStream(stream, -1, ownKey(), false);
}

void sAppSound::pauseVoice() {
    if (rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE])
        pauseStreamFade(stream, -1, ~0ull, STREAM_FADE_MS, false);
}

void sAppSound::pauseVoiceNow() {
    if (rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE]) pauseStream(stream, -1, ~0ull, false);
}

void sAppSound::resumeVoice() {
    if (rSoundStreamRequest* stream = mpStreamBanks[VOICE_STREAM_PLACE])
        resumeStreamFade(stream, -1, ~0ull, STREAM_FADE_MS, false);
}

void sAppSound::releaseVoice() { releaseStream(mpStreamBanks[VOICE_STREAM_PLACE]); }

// ---- Saved streams ----

void sAppSound::saveStreams() {
    if (isSuppressed()) return;
    mSavedStreamCount = 0;
    for (u32 i = 0; i < getStreamVoiceNum() && mSavedStreamCount < SAVED_STREAM_NUM; ++i) {
        const sSound::Voice& voice = getStreamVoice(i);
        if (!voice.isActive()) continue;
        for (s32 place = 0; place < 7; ++place) {
            if (mpStreamBanks[place] == nullptr || mpStreamBanks[place] != voice.mpRequest) continue;
            mSavedStreamBanks[mSavedStreamCount] = place;
            mSavedStreamRequests[mSavedStreamCount] = voice.mRequestNo;
            ++mSavedStreamCount;
            break;
        }
    }
}

void sAppSound::replaySavedStreams(f32 ms) {
    if (isSuppressed()) return;
    for (u32 i = 0; i < mSavedStreamCount && i < SAVED_STREAM_NUM; ++i) {
        const s32 place = mSavedStreamBanks[i];
        if (place < 0 || place >= 7) continue;
        playBgmStream(mpStreamBanks[place], mSavedStreamRequests[i], 1.0f, place);
        if (ms > 0.0f) fadeInStreamEntry(mpStreamBanks[place], mSavedStreamRequests[i], ms);
    }
    mSavedStreamCount = 0;
}

void sAppSound::releaseIdleStreamSources() {
    for (s32 place = 0; place < 7; ++place)
        if (mpStreamBanks[place] != nullptr) mpStreamBanks[place]->releaseIdleSources();
}
