#include "platform/os/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool otherThreadCanEnter(nOs::CriticalSection& lock) {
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
    long counter = 0;  // plain on purpose: only the lock keeps the count right
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                lock.enter();
                ++counter;
                lock.leave();
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(counter, 4 * 20000);
}

}  // namespace
