#include "platform/win/SystemSettings.h"

namespace nWin {

void SystemSettings::setScreenSaverActive(bool active) {
    mScreenSaverActive.store(active);
    mScreenSaverChanges.fetch_add(1);
}

bool SystemSettings::requestExecutionState(u32 flags) {
    mLastExecutionState.store(flags);
    mExecutionStateRequests.fetch_add(1);
    return true;
}

StickyKeys SystemSettings::stickyKeys() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mStickyKeys;
}

ToggleKeys SystemSettings::toggleKeys() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mToggleKeys;
}

FilterKeys SystemSettings::filterKeys() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFilterKeys;
}

void SystemSettings::setStickyKeys(const StickyKeys& record) {
    std::lock_guard<std::mutex> guard(mLock);
    mStickyKeys = record;
    ++mAccessibilityWrites;
}

void SystemSettings::setToggleKeys(const ToggleKeys& record) {
    std::lock_guard<std::mutex> guard(mLock);
    mToggleKeys = record;
    ++mAccessibilityWrites;
}

void SystemSettings::setFilterKeys(const FilterKeys& record) {
    std::lock_guard<std::mutex> guard(mLock);
    mFilterKeys = record;
    ++mAccessibilityWrites;
}

s32 SystemSettings::mouseTrails() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mMouseTrails;
}

void SystemSettings::setMouseTrails(s32 trails) {
    std::lock_guard<std::mutex> guard(mLock);
    mMouseTrails = trails;
    ++mAccessibilityWrites;
}

u32 SystemSettings::accessibilityWrites() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mAccessibilityWrites;
}

bool SystemSettings::registerHotKey(s32 id, u32, u8) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!mHotKeys.insert(id).second) return false;
    ++mHotKeyRegistrations;
    return true;
}

bool SystemSettings::unregisterHotKey(s32 id) {
    std::lock_guard<std::mutex> guard(mLock);
    return mHotKeys.erase(id) != 0;
}

bool SystemSettings::isHotKeyRegistered(s32 id) const {
    std::lock_guard<std::mutex> guard(mLock);
    return mHotKeys.count(id) != 0;
}

u32 SystemSettings::hotKeyRegistrations() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mHotKeyRegistrations;
}

}  // namespace nWin
