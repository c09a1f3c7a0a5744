// The sound record of a game save: the front's looping streams and SEs, the
// app stream volume and the held SE banks, stored and replayed.
#include <cmath>

#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/sound/sAppSound.h"
#include "sound/system/SoundVoice.h"

namespace {

// A volume read from a save file: 1.0 unless it is a number.
f32 savedVolume(f32 volume) { return std::isfinite(volume) ? volume : 1.0f; }

}  // namespace

s32 sAppSound::placeOf(const cResource* bank) const {
    for (s32 place = 0; place < 7; ++place)
        if (bank != nullptr && mpStreamBanks[place] == bank) return place;
    return -1;
}

void sAppSound::setStreamVolumeNow(f32 level) {
    mStreamVolume = level;
    forEachStreamVoice(nullptr, -1, ~0ull, &applyStreamVolume, nAppSoundValues::bitsOf(level));
}

void sAppSound::storeToSave(cSoundSave& record) {
    for (cSoundSave::Stream& stream : record.mStreams) stream = {-1, -1, 1.0f};
    for (cSoundSave::Se& se : record.mSes) se = {cSoundSave::SE_NONE, cSoundSave::SE_NONE, 1.0f};
    if (mStreamVolumeRate != 0.0f) {
        // Recorded at the level the fade goes to; the fade then goes on.
        const f32 current = mStreamVolume;
        setStreamVolumeNow(mStreamVolumeTarget);
        recordStreams(record);
        record.mStreamVolume = mStreamVolumeTarget;
        setStreamVolumeNow(current);
    } else {
        record.mStreamVolume = mStreamVolume;
        recordStreams(record);
    }
    recordSes(record);
    s32 count = 0;
    rSoundRequest** banks = liveSetBanks(count);
    record.mBankMask = 0;
    for (u32 bank = 0; bank < cSoundSave::BANK_MASK_BITS && static_cast<s32>(bank) < count; ++bank)
        if (banks[bank] != nullptr) record.mBankMask |= 1u << bank;
}

void sAppSound::recordStreams(cSoundSave& record) {
    if (nAppSoundServices::isSoundRecordOff()) return;
    u32 used = 0;
    for (u32 i = 0; i < getStreamVoiceNum() && used < cSoundSave::STREAM_NUM; ++i) {
        const VoiceHandle voice{&getStreamVoice(i)};
        if (!getStreamVoice(i).isActive() || voice.getOwner() != ownKey()) continue;
        if (voice.getState() != 1 || voice.getGainFadeMode() == 3 || !voice.isLooping()) continue;
        record.mStreams[used++] = {placeOf(voice.getRequest()), voice.getRequestNumber(), voice.getVolumeScale()};
    }
}

void sAppSound::recordSes(cSoundSave& record) {
    if (nAppSoundServices::isSoundRecordOff()) return;
    s32 count = 0;
    rSoundRequest** banks = liveSetBanks(count);
    u32 used = 0;
    for (u32 i = 0; i < getSeVoiceNum() && used < cSoundSave::SE_NUM; ++i) {
        const VoiceHandle voice{&getSeVoice(i)};
        if (!getSeVoice(i).isActive() || voice.getOwner() != ownKey() || !voice.isLooping()) continue;
        f32 volume = voice.getVolumeScale();
        const bool fading = voice.getCallback() == &seFadeStep || voice.getCallback() == &startSeFade;
        if (fading) {
            if (nAppSoundValues::floatOf(voice.getCallbackValue()) < 0.0f) continue;
            volume = 1.0f;
        }
        u16 bank = cSoundSave::SE_NONE;
        for (s32 b = 0; b < count; ++b)
            if (banks[b] != nullptr && banks[b] == voice.getRequest()) bank = static_cast<u16>(b);
        record.mSes[used++] = {bank, static_cast<u16>(voice.getRequestNumber()), volume};
    }
}

void sAppSound::loadFromSave(const cSoundSave& record) {
    mRestoring = true;
    for (const cSoundSave::Stream& stream : record.mStreams) {
        if (stream.mRequest == -1 || stream.mPlace < 0 || stream.mPlace >= 7) continue;
        playBgmStream(mpStreamBanks[stream.mPlace], stream.mRequest, savedVolume(stream.mVolume), stream.mPlace);
    }
    mRestoring = false;
    mStreamVolume = savedVolume(record.mStreamVolume);
    const s32 set = currentSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return;
    for (u32 bank = 0; bank < cSoundSave::BANK_MASK_BITS; ++bank) {
        if ((record.mBankMask >> bank & 1) == 0) continue;
        set == sLauncher::EPISODE_QK ? loadSeBankQK(static_cast<s32>(bank)) : loadSeBankVX(static_cast<s32>(bank));
    }
}

void sAppSound::playSavedSe(const cSoundSave& record) {
    s32 count = 0;
    rSoundRequest** banks = liveSetBanks(count);
    for (const cSoundSave::Se& se : record.mSes) {
        if (se.mBank == cSoundSave::SE_NONE || se.mBank >= count || banks[se.mBank] == nullptr) continue;
        playSe(banks[se.mBank], se.mRequest, ownKey());
        setSeVolumeScale(banks[se.mBank], se.mRequest, ownKey(),
                         nAppSoundValues::paramOf(nAppSoundValues::bitsOf(savedVolume(se.mVolume))), false);
    }
}
