// Ducking: sounds whose request entries ask for it lower the BGM and
// environment master volumes (mode 1 also the SE one) over 10 frame steps,
// and the levels come back once no such sound plays.
#include <algorithm>
#include <cmath>

#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/sAppSound.h"
#include "sound/system/SoundVoice.h"

namespace {

// The strongest duck among the playing voices; later voices win ties.
struct DuckScan {
    s32 mAttenuation = 0;
    s32 mMode = 0;
    s32 mHold = 0;
    bool mAny = false;
};

void takeDuck(DuckScan& scan, s32 attenuation, s32 mode, s32 hold) {
    if (attenuation > 0) scan.mAny = true;
    if (attenuation < scan.mAttenuation) return;
    scan.mAttenuation = attenuation;
    scan.mMode = mode;
    scan.mHold = hold;
}

void scanSeVoice(const sSound::VoiceHandle& voice, u64 value) {
    const auto* bank = static_cast<const rSoundRequest*>(voice.getRequest());
    const rSoundRequest::Entry* entry =
        bank != nullptr && voice.getRequestNumber() >= 0 ? bank->findEntry(static_cast<u32>(voice.getRequestNumber()))
                                                          : nullptr;
    if (entry == nullptr) return;
    takeDuck(*reinterpret_cast<DuckScan*>(value), entry->mDuckingDepth, entry->mDuckingParameter,
             entry->mDuckingTime);
}

void scanStreamVoice(const sSound::VoiceHandle& voice, u64 value) {
    takeDuck(*reinterpret_cast<DuckScan*>(value), voice.getEntryParameter(8) & 0xFF, voice.getEntryParameter(9) & 0xFF,
             voice.getEntryParameter(12));
}

f32 duckLevelOf(u8 attenuation) {
    return attenuation >= 96 ? 0.0f : std::pow(10.0f, -static_cast<f32>(attenuation) / 20.0f);
}

}  // namespace

void sAppSound::setSeMasterScale(f32 level) {
    mSeScale = level;
    setSeMasterVol(level, false);
}

void sAppSound::applyEntryDuck(const rSoundRequest* bank, s32 request) {
    if (bank == nullptr || request == -1 || getMasterVolume(SE) <= 0.0f) return;
    const rSoundRequest::Entry* entry = bank->findEntry(static_cast<u32>(request));
    if (entry != nullptr && entry->mDuckingDepth != 0)
        startDuck(entry->mDuckingDepth, entry->mDuckingParameter, entry->mDuckingTime);
}

void sAppSound::startDuck(u8 attenuation, u8 mode, s16 hold) {
    const f32 level = duckLevelOf(attenuation);
    const bool running = mDuckLevel.mDuration != 0.0f;
    const f32 current = running ? mDuckLevel.getValue() : 1.0f;
    auto restart = [&](f32 from) {
        mDuckLevel.mStart = from;
        mDuckLevel.mEnd = level;
        mDuckLevel.mTime = 0.0f;
        mDuckLevel.mDuration = DUCK_FRAMES;
    };
    const f32 holdFrames = static_cast<f32>(hold) * 0.01f * frameRate();
    if (currentSet() == sLauncher::EPISODE_VX) {
        // A shallower duck never raises a running one.
        if (!running || level < current) restart(current);
        if (hold > 0) {
            mDuckHold = std::max(mDuckHold, holdFrames);
        } else if (mDuckHold <= 0.0f) {
            mDuckHold = -1.0f;
        }
        if (mode == 0) mDuckTargets = DUCK_BGM | DUCK_ENV;
        if (mode == 1) mDuckTargets = DUCK_BGM | DUCK_ENV | DUCK_SE;
        return;
    }
    bool restarted = false;
    if (!running || level < mDuckLevel.mEnd || mDuckHold == 0.0f) {
        restart(current);
        restarted = true;
    }
    if (restarted && hold > 0) {
        mDuckHold = std::max(mDuckHold, holdFrames);
    } else if (mDuckHold <= 0.0f) {
        mDuckHold = -1.0f;
    }
    if (mode == 0) mDuckTargets |= DUCK_BGM | DUCK_ENV;
    if (mode == 1) mDuckTargets |= DUCK_BGM | DUCK_ENV | DUCK_SE;
}

void sAppSound::updateDuck() {
    const f32 step = frameStep();
    if (mDuckHold > 0.0f) mDuckHold = std::max(mDuckHold - step, 0.0f);
    if (mDuckLevel.mDuration == 0.0f) return;
    if (mDuckLevel.mTime < mDuckLevel.mDuration) {
        mDuckLevel.mTime = std::min(mDuckLevel.mTime + step, mDuckLevel.mDuration);
        const f32 d = mDuckLevel.getValue();
        const bool vx = currentSet() == sLauncher::EPISODE_VX;
        const bool bgmOff = nAppSoundServices::isBgmOptionOff();
        const bool seOff = nAppSoundServices::isSeOptionOff();
        if ((mDuckTargets & DUCK_BGM) != 0 && !bgmOff) setBgmMasterVol(d, false);
        if ((mDuckTargets & DUCK_ENV) != 0 && !seOff) setEnvMasterVol(d, false);
        if ((mDuckTargets & DUCK_SE) != 0 && !seOff) setSeMasterVol(vx ? d : d * mSeScale, false);
        return;
    }
    if (mDuckLevel.mEnd >= 1.0f) return;
    DuckScan scan;
    forEachStreamVoice(nullptr, -1, ~0ull, &scanStreamVoice, reinterpret_cast<u64>(&scan));
    forEachSeVoice(nullptr, -1, ~0ull, &scanSeVoice, reinterpret_cast<u64>(&scan));
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX) {
        if (mDuckHold != 0.0f && scan.mAny) return;
    } else if (scan.mAttenuation > 0) {
        if (set == sLauncher::EPISODE_QK)
            startDuck(static_cast<u8>(scan.mAttenuation), static_cast<u8>(scan.mMode), static_cast<s16>(scan.mHold));
        return;
    }
    // Release: back to 1.0 for the master volumes still below it.
    mDuckLevel.mStart = mDuckLevel.mEnd;
    mDuckLevel.mEnd = 1.0f;
    mDuckLevel.mTime = 0.0f;
    mDuckTargets = (getMasterVolume(BGM) < 1.0f ? DUCK_BGM : 0) | (getMasterVolume(ENV) < 1.0f ? DUCK_ENV : 0) |
                   (getMasterVolume(SE) < 1.0f ? DUCK_SE : 0);
}
