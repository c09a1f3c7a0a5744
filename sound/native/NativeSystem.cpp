#include "sound/native/NativeSystem.h"

#include <chrono>
#include <thread>

sSound::NativeSystem::~NativeSystem() = default;

void sSound::NativeSystem::updateThreadStep() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

void sSound::NativeSystem::loadThreadStep() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void sSound::NativeSystem::deviceCheckStep() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void sSound::NativeSystem::tickVoices() { mSound.tickVoices(); }

f32 sSound::NativeSystem::getCategoryVolume(u32 category) const {
    if (category >= CATEGORIES) return 0.0f;
    return mSound.mMasterVolume[SE + category] * mSound.mMasterVolume[TOTAL];
}
