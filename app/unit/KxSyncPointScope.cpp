#include "app/unit/KxSyncPointScope.h"

#include "app/unit/sSyncPoint.h"

void syncPointScopeEnter(s32& scope, u32 ring) {
    scope = -1;
    if (sSyncPoint* syncPoint = sSyncPoint::getInstance()) syncPoint->runRing(ring);
}

void syncPointScopeLeave(s32& scope) {
    if (scope == -1) return;
    if (sSyncPoint* syncPoint = sSyncPoint::getInstance()) syncPoint->runRing(static_cast<u32>(scope));
}
