#pragma once
// A sound system in manual mode on the step output: no thread runs, the
// millisecond clock is the test's, and the test renders the mix itself.
// Frame-stepped, it is the capture's system instead: no manual mode, its
// frame steps run the passes on a clock of frames.
#include <new>
#include <string>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/audio/Engine.h"
#include "sound/native/NativeSystemXAudio2.h"

namespace kxtest {

struct ManualSound {
    // A device of `deviceChannels` channels; an internal mix of
    // `outputChannels`; stereo reverb.
    explicit ManualSound(u32 deviceChannels = 2, u32 outputChannels = 6, u32 reverbMode = 1, bool frameStepped = false) {
        nAudio::setOutput(nAudio::Output::Step);
        nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, deviceChannels}});
        sSound::setManualMode(!frameStepped);
        const sSound::Layout layout{reverbMode, outputChannels};
        KxAllocator* allocator = kxAllocatorOf(&sSound::DTI);
        void* block = allocator->allocTagged(sizeof(sSound), 16, sSound::DTI.getId());
        p = ::new (block) sSound(&layout);
    }
    ~ManualSound() {
        kxDelete(p);
        sSound::setManualMode(false);
        nAudio::setDeviceList({});
        nAudio::setOutput(nAudio::Output::Sdl);
    }
    ManualSound(const ManualSound&) = delete;
    ManualSound& operator=(const ManualSound&) = delete;

    sSound::NativeSystemXAudio2& native() { return *static_cast<sSound::NativeSystemXAudio2*>(p->getNativeSystem()); }

    sSound* p = nullptr;
};

} // namespace kxtest
