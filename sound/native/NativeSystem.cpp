#include "sound/native/NativeSystem.h"

#include <chrono>
#include <new>
#include <thread>

#include "sound/effect/cSoundPitchShifter.h"

sSound::NativeSystem::~NativeSystem() { destroyPitchShifters(); }

void sSound::NativeSystem::updateThreadStep() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

void sSound::NativeSystem::loadThreadStep() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void sSound::NativeSystem::deviceCheckStep() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void sSound::NativeSystem::tickVoices() { mSound.tickVoices(); }

f32 sSound::NativeSystem::getCategoryVolume(u32 category) const {
    if (category >= CATEGORIES) return 0.0f;
    return mSound.mMasterVolume[SE + category] * mSound.mMasterVolume[TOTAL];
}

bool sSound::NativeSystem::createPitchShifters() {
    if (mpPitchShifter[0] != nullptr) return true;
    for (cSoundPitchShifter*& unit : mpPitchShifter) {
        unit = new (std::nothrow) cSoundPitchShifter();
        if (unit == nullptr) {
            destroyPitchShifters();
            return false;
        }
    }
    return true;
}

void sSound::NativeSystem::forgetPitchShifters() {
    mPitchAttached = false;
    mPitchVoice = -1;
}

void sSound::NativeSystem::destroyPitchShifters() {
    forgetPitchShifters();
    for (cSoundPitchShifter*& unit : mpPitchShifter) {
        delete unit;
        unit = nullptr;
    }
}

cSoundPitchShifter* sSound::NativeSystem::getPitchShifter(u32 unit) const {
    return unit < PITCH_UNITS ? mpPitchShifter[unit] : nullptr;
}

void sSound::NativeSystem::lockPitchShifter(u32 unit) {
    if (cSoundPitchShifter* u = getPitchShifter(unit)) u->getLock().enter();
}

void sSound::NativeSystem::unlockPitchShifter(u32 unit) {
    if (cSoundPitchShifter* u = getPitchShifter(unit)) u->getLock().leave();
}

void sSound::NativeSystem::resetPitchShifter(u32 unit) {
    if (cSoundPitchShifter* u = getPitchShifter(unit)) u->reset();
}

void sSound::NativeSystem::setPitchShifterParams(u32 unit, s32 cents) {
    if (cSoundPitchShifter* u = getPitchShifter(unit)) u->setShift(cents);
}
