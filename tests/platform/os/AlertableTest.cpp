#include "platform/os/Alertable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Alertable, RunsQueuedCompletionsInOrderIncludingOnesQueuedMeanwhile) {
    nOs::AlertableThread self = nOs::currentAlertableThread();
    std::vector<int> order;
    nOs::queueCompletion(self, [&] {
        order.push_back(1);
        nOs::queueCompletion(self, [&] { order.push_back(3); });
    });
    nOs::queueCompletion(self, [&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(nOs::sleepAlertable(0));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(nOs::sleepAlertable(10));
}

TEST(Alertable, WakesAWaitingThreadWhenACompletionArrives) {
    std::atomic<bool> ready = false;
    nOs::AlertableThread target;
    std::thread::id ranOn;
    bool ran = false;
    std::thread waiter([&] {
        target = nOs::currentAlertableThread();
        ready = true;
        ran = nOs::sleepAlertable(nOs::kInfinite);
    });
    while (!ready) std::this_thread::yield();
    const std::thread::id waiterId = waiter.get_id();
    nOs::queueCompletion(target, [&] { ranOn = std::this_thread::get_id(); });
    waiter.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, waiterId);
}

TEST(Alertable, CompletionsForAnEndedThreadAreReleasedNotRun) {
    nOs::AlertableThread ended;
    std::thread([&] { ended = nOs::currentAlertableThread(); }).join();
    auto token = std::make_shared<int>(0);
    bool ran = false;
    nOs::queueCompletion(ended, [&ran, token] { ran = true; });
    ended.reset();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(ran);
}

}  // namespace
