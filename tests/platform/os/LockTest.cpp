#include "platform/os/Lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

bool otherThreadCanEnter(nOs::Lock& lock) {
    bool entered = false;
    std::thread other([&] {
        entered = lock.tryEnter();
        if (entered) {
            lock.leave();
        }
    });
    other.join();
    return entered;
}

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
    long counter = 0;  // plain on purpose: only the lock keeps the count right
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                lock.enter();
                ++counter;
                lock.leave();
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(counter, 8 * 50000);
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
