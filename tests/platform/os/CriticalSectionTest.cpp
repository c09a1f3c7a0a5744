#include "platform/os/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/os/LockTestSupport.h"

namespace {

TEST(CriticalSection, HolderMayEnterAgainAndOthersWaitForTheLastLeave) {
    nOs::CriticalSection lock;
    lock.enter();
    EXPECT_TRUE(lock.tryEnter());
    lock.enter();
    lock.leave();
    lock.leave();
    EXPECT_FALSE(otherThreadCanEnter(lock));
    lock.leave();
    EXPECT_TRUE(otherThreadCanEnter(lock));
}

TEST(CriticalSection, SerialisesThreads) {
    nOs::CriticalSection lock;
    EXPECT_EQ(countUnderLock(lock, 4, 20000), 4 * 20000);
}

}  // namespace
