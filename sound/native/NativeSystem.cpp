#include "sound/native/NativeSystem.h"

#include <chrono>
#include <new>
#include <thread>

#include "sound/effect/cSoundPitchShifter.h"
#include "sound/source/rSoundSource.h"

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

bool sSound::NativeSystem::checkPitchShiftSource(const rSoundSource* source) const {
    return mpPitchShifter[0] != nullptr && source != nullptr && source->getChannels() == 1 &&
           source->mSampleRate == 48000;
}

bool sSound::NativeSystem::attachPitchShifter(u32 unit, u32 streamVoice) {
    if (getPitchShifter(unit) == nullptr) return false;
    mPitchAttached = true;
    mPitchVoice = static_cast<s32>(streamVoice);
    return true;
}

void sSound::NativeSystem::bindPitchShifter(u32 unit, const rSoundSource* source) {
    cSoundPitchShifter* u = getPitchShifter(unit);
    if (u == nullptr || source == nullptr) return;
    std::vector<cSoundPitchShifter::PeriodMark> marks;
    for (u32 i = 0; i < source->getPeriodNum(); ++i) {
        marks.push_back({source->getPeriods()[i].mFirst, source->getPeriods()[i].mSecond});
    }
    u->getLock().enter();
    u->reset();
    u->setPeriodTable(marks);
    u->getLock().leave();
}
