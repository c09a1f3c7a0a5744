#pragma once
// Settings of the desktop that the program asks to change: the screen saver,
// power requests, the input method, the system-menu entries, the
// accessibility short-cut records, mouse trails and hot keys. They are
// recorded here and never applied to the host, so a program that ends
// abnormally leaves the user's settings as they were.
#include <atomic>
#include <mutex>
#include <set>

#include "platform/types.h"

namespace nWin {

// Flags of requestExecutionState, numbered as the desktop's.
inline constexpr u32 kExecutionContinuous = 0x80000000u;
inline constexpr u32 kExecutionSystemRequired = 0x00000001u;
inline constexpr u32 kExecutionDisplayRequired = 0x00000002u;
inline constexpr u32 kExecutionAwayModeRequired = 0x00000040u;

// The accessibility records, laid out as the desktop's (8, 8 and 24 bytes).
struct StickyKeys {
    u32 mSize = sizeof(StickyKeys);
    u32 mFlags = 0;
};
struct ToggleKeys {
    u32 mSize = sizeof(ToggleKeys);
    u32 mFlags = 0;
};
struct FilterKeys {
    u32 mSize = sizeof(FilterKeys);
    u32 mFlags = 0;
    u32 mWaitMs = 0;
    u32 mDelayMs = 0;
    u32 mRepeatMs = 0;
    u32 mBounceMs = 0;
};
static_assert(sizeof(StickyKeys) == 8 && sizeof(ToggleKeys) == 8 && sizeof(FilterKeys) == 24);

// Flags of the records: the feature is on; its hot key; the confirmation of the hot key.
inline constexpr u32 kAccessOn = 0x1;
inline constexpr u32 kAccessHotKeyActive = 0x4;
inline constexpr u32 kAccessConfirmHotKey = 0x8;
// Modifier of registerHotKey.
inline constexpr u32 kHotKeyAlt = 0x1;

class SystemSettings {
public:
    // ---- Accessibility, mouse trails and hot keys (any thread) ----
    StickyKeys stickyKeys() const;
    ToggleKeys toggleKeys() const;
    FilterKeys filterKeys() const;
    void setStickyKeys(const StickyKeys& record);
    void setToggleKeys(const ToggleKeys& record);
    void setFilterKeys(const FilterKeys& record);
    s32 mouseTrails() const;
    void setMouseTrails(s32 trails);
    // Writes of any of the four, for tests that check nothing was changed.
    u32 accessibilityWrites() const;

    // False when the id is registered already.
    bool registerHotKey(s32 id, u32 modifiers, u8 virtualKey);
    bool unregisterHotKey(s32 id);
    bool isHotKeyRegistered(s32 id) const;
    u32 hotKeyRegistrations() const;

    void setScreenSaverActive(bool active);
    bool isScreenSaverActive() const { return mScreenSaverActive.load(); }
    u32 screenSaverChanges() const { return mScreenSaverChanges.load(); }

    // Answers true, as the desktop does for every form the program asks for.
    bool requestExecutionState(u32 flags);
    u32 lastExecutionState() const { return mLastExecutionState.load(); }
    u32 executionStateRequests() const { return mExecutionStateRequests.load(); }

    void disableIme() { mImeDisabled.store(true); }
    bool isImeDisabled() const { return mImeDisabled.load(); }
    void setImeStatusWindowOpen(bool open) { mImeStatusWindowOpen.store(open); }
    bool isImeStatusWindowOpen() const { return mImeStatusWindowOpen.load(); }

    // One system-menu entry removed or greyed.
    void recordSystemMenuEdit() { mSystemMenuEdits.fetch_add(1); }
    u32 systemMenuEdits() const { return mSystemMenuEdits.load(); }

private:
    mutable std::mutex mLock;  // the records, trails and hot keys
    StickyKeys mStickyKeys;
    ToggleKeys mToggleKeys;
    FilterKeys mFilterKeys;
    s32 mMouseTrails = 0;
    u32 mAccessibilityWrites = 0;
    std::set<s32> mHotKeys;
    u32 mHotKeyRegistrations = 0;

    std::atomic<bool> mScreenSaverActive{true};
    std::atomic<u32> mScreenSaverChanges{0};
    std::atomic<u32> mLastExecutionState{0};
    std::atomic<u32> mExecutionStateRequests{0};
    std::atomic<bool> mImeDisabled{false};
    std::atomic<bool> mImeStatusWindowOpen{true};
    std::atomic<u32> mSystemMenuEdits{0};
};

}  // namespace nWin
