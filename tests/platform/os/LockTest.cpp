#include "platform/os/Lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/os/LockTestSupport.h"

namespace {

TEST(Lock, IsHeldByOneThreadUntilItLeaves) {
    nOs::Lock lock;
    EXPECT_TRUE(otherThreadCanEnter(lock));
    lock.enter();
    EXPECT_FALSE(lock.tryEnter());
    EXPECT_FALSE(otherThreadCanEnter(lock));
    lock.leave();
    EXPECT_TRUE(lock.tryEnter());
    lock.leave();
    EXPECT_TRUE(otherThreadCanEnter(lock));
}

TEST(Lock, SerialisesThreads) {
    nOs::Lock lock;
    EXPECT_EQ(countUnderLock(lock, 8, 50000), 8 * 50000);
}

TEST(Lock, AWaiterThatSleptIsWokenWhenTheHolderLeaves) {
    nOs::Lock lock;
    lock.enter();
    bool entered = false;
    std::thread waiter([&] {
        lock.enter();  // spins, then sleeps: the holder keeps it far longer
        entered = true;
        lock.leave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock.leave();
    waiter.join();
    EXPECT_TRUE(entered);
}

}  // namespace
