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

}  // namespace nWin
