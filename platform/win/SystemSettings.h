#pragma once
// Settings of the desktop that the program asks to change: the screen saver,
// power requests, the input method and the system-menu entries. They are
// recorded here and never applied to the host, so a program that ends
// abnormally leaves the user's settings as they were.
#include <atomic>

#include "platform/types.h"

namespace nWin {

// Flags of requestExecutionState, numbered as the desktop's.
inline constexpr u32 kExecutionContinuous = 0x80000000u;
inline constexpr u32 kExecutionSystemRequired = 0x00000001u;
inline constexpr u32 kExecutionDisplayRequired = 0x00000002u;
inline constexpr u32 kExecutionAwayModeRequired = 0x00000040u;

class SystemSettings {
public:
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
    std::atomic<bool> mScreenSaverActive{true};
    std::atomic<u32> mScreenSaverChanges{0};
    std::atomic<u32> mLastExecutionState{0};
    std::atomic<u32> mExecutionStateRequests{0};
    std::atomic<bool> mImeDisabled{false};
    std::atomic<bool> mImeStatusWindowOpen{true};
    std::atomic<u32> mSystemMenuEdits{0};
};

}  // namespace nWin
