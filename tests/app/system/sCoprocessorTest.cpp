#include "app/system/sCoprocessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/system/sPlatformUtil.h"
#include "core/property/KxPropertyList.h"

namespace {

void addArgument(void* user, u32 argument) { static_cast<std::atomic<u32>*>(user)->fetch_add(argument); }

// Waits (bounded) until the queue has no pending task.
bool drained(const sCoprocessor& system, u32 queue) {
    for (int i = 0; i < 5000 && system.getPending(queue) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return system.getPending(queue) == 0;
}

struct SystemDeleter {
    void operator()(cSystem* system) const { kxDelete(system); }
};

TEST(sCoprocessorTest, WorkersRunTheirQueuesCountNullTasksAndStopWhenAsked) {
    std::unique_ptr<sCoprocessor, SystemDeleter> system(kxNew<sCoprocessor>());
    EXPECT_EQ(sCoprocessor::getInstance(), system.get());
    std::atomic<u32> sum{0};
    for (u32 i = 1; i <= 100; ++i) ASSERT_TRUE(system->addTask(1, &addArgument, &sum, i));
    ASSERT_TRUE(system->addTask(1, nullptr, &sum, 1000));
    ASSERT_TRUE(system->addTask(2, &addArgument, &sum, 5000));
    EXPECT_FALSE(system->addTask(3, &addArgument, &sum, 1));
    EXPECT_EQ(system->getPending(1), 101);

    sCoprocessor::Worker idle;  // queue 0: only sleeps
    sCoprocessor::Worker workers[2];
    workers[0].mQueueNo = 1;
    workers[1].mQueueNo = 1;
    std::thread threads[3] = {std::thread([&] { system->runWorker(idle); }),
                              std::thread([&] { system->runWorker(workers[0]); }),
                              std::thread([&] { system->runWorker(workers[1]); })};
    EXPECT_TRUE(drained(*system, 1));
    EXPECT_EQ(sum.load(), 5050u);
    EXPECT_EQ(system->getPending(2), 1);  // nobody serves queue 2
    idle.mStop = true;
    for (sCoprocessor::Worker& worker : workers) worker.mStop = true;
    for (std::thread& thread : threads) thread.join();

    system->resetQueue(1);
    for (u32 i = 0; i < sCoprocessor::QUEUE_SIZE; ++i) ASSERT_TRUE(system->addTask(1, &addArgument, &sum, 0));
    EXPECT_FALSE(system->addTask(1, &addArgument, &sum, 0));
}

TEST(sPlatformUtilTest, EveryFannedOutOperationDoesNothing) {
    std::unique_ptr<sPlatformUtil, SystemDeleter> system(kxNew<sPlatformUtil>());
    EXPECT_EQ(sPlatformUtil::getInstance(), system.get());
    KxPropertyList list;
    system->buildPropertyList(list);
    system->buildDebugMenu(list);
    system->clear();
    system->update();
    system->addPosition({1.0f, 2.0f, 3.0f, 0.0f}, {});
    EXPECT_EQ(list.first(), nullptr);
    system.reset();
    EXPECT_EQ(sPlatformUtil::getInstance(), nullptr);
}

}  // namespace
