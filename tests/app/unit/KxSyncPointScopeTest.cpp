#include "app/unit/KxSyncPointScope.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/unit/sSyncPoint.h"

namespace {

std::vector<u64> gRuns;

void noteRun(u64 argument) { gRuns.push_back(argument); }

TEST(KxSyncPointScopeTest, EnteringRunsTheRingAndLeavingRunsOnlyAStoredOne) {
    s32 scope = 7;
    syncPointScopeEnter(scope, 2);  // no sync-point system: nothing to run
    EXPECT_EQ(scope, -1);
    syncPointScopeLeave(scope);

    gRuns.clear();
    sSyncPoint sync;
    ASSERT_TRUE(sync.allocatePool(sSyncPoint::DEFAULT_POOL_BYTES));
    sync.add(2, &noteRun, 20);
    sync.add(3, &noteRun, 30);
    syncPointScopeEnter(scope, 2);
    EXPECT_EQ(gRuns, (std::vector<u64>{20}));
    sync.add(2, &noteRun, 21);
    syncPointScopeLeave(scope);  // -1: nothing more runs
    EXPECT_EQ(gRuns, (std::vector<u64>{20}));
    scope = 3;
    syncPointScopeLeave(scope);
    EXPECT_EQ(gRuns, (std::vector<u64>{20, 30}));
}

}  // namespace
