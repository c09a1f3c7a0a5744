#pragma once
// A sound front on the stepped audio output without a data set: what a
// command asks of it is kept, and the pairs its tables do not map reach
// nothing.
#include "game/sound/sAppSound.h"
#include "platform/audio/Engine.h"
#include "platform/audio/Output.h"
#include "sound/system/sSound.h"

struct SteppedSoundFront {
    SteppedSoundFront() {
        nAudio::setOutput(nAudio::Output::Step);
        nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
        sSound::setManualMode(true);
        mpSound = kxNew<sAppSound>();
    }
    ~SteppedSoundFront() {
        kxDelete(mpSound);
        sSound::setManualMode(false);
        nAudio::setDeviceList({});
        nAudio::setOutput(nAudio::Output::Sdl);
    }
    SteppedSoundFront(const SteppedSoundFront&) = delete;
    SteppedSoundFront& operator=(const SteppedSoundFront&) = delete;
    sAppSound* mpSound = nullptr;
};
