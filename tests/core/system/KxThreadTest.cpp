#include "core/system/KxThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Generous for a loaded machine: only a hang would take this long.
bool eventually(const std::atomic<int>& value, int expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (value.load() != expected) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts its runs and loops until it is asked to stop.
class cPollingThread : public KxThread {
public:
    explicit cPollingThread(u64 userValue = 0, const char* name = nullptr)
        : KxThread(64 * 1024, userValue, name) {}
    ~cPollingThread() override { stop(); }

    std::atomic<int> mRuns{0};
    std::atomic<u64> mSeenValue{0};

protected:
    void run(u64 userValue) override {
        mSeenValue = userValue;
        ++mRuns;
        while (!isStopRequested()) {
            sleep(1);
        }
    }
};

TEST(KxThread, StartTwiceRunsTheBodyOnceUntilStopped) {
    cPollingThread thread(0x1234567890ull);
    EXPECT_EQ(KxThread::STATE_CREATED, thread.getState());
    thread.start();
    thread.start();
    ASSERT_TRUE(eventually(thread.mRuns, 1));
    EXPECT_EQ(KxThread::STATE_RUNNING, thread.getState());
    EXPECT_FALSE(thread.isStopRequested());
    thread.stop();
    EXPECT_EQ(KxThread::STATE_ENDED, thread.getState());
    EXPECT_EQ(1, thread.mRuns.load());
    EXPECT_EQ(0x1234567890ull, thread.mSeenValue.load());
    thread.stop();  // already ended: returns at once
    EXPECT_EQ(KxThread::STATE_ENDED, thread.getState());
}

TEST(KxThread, StopBeforeStartEndsWithoutRunningTheBody) {
    cPollingThread thread;
    thread.stop();
    EXPECT_EQ(KxThread::STATE_ENDED, thread.getState());
    EXPECT_TRUE(thread.isStopRequested());
    thread.start();
    EXPECT_EQ(KxThread::STATE_ENDED, thread.getState());
    EXPECT_EQ(0, thread.mRuns.load());
}

TEST(KxThread, DestroyingANeverStartedThreadDoesNotRunIt) {
    std::atomic<int> runs{0};
    {
        cPollingThread thread;
        runs = thread.mRuns.load();
    }
    EXPECT_EQ(0, runs.load());
}

// Asks for its own stop, which must not wait for itself.
class cSelfStoppingThread : public KxThread {
public:
    cSelfStoppingThread() : KxThread(64 * 1024, 0, "self") {}
    ~cSelfStoppingThread() override { stop(); }
    std::atomic<int> mDone{0};

protected:
    void run(u64) override {
        stop();
        mDone = isStopRequested() ? 1 : -1;
    }
};

TEST(KxThread, StopFromTheBodyOnlyRequestsIt) {
    cSelfStoppingThread thread;
    thread.start();
    ASSERT_TRUE(eventually(thread.mDone, 1));
    thread.stop();  // waits for the body's end that the body itself could not
    EXPECT_EQ(KxThread::STATE_ENDED, thread.getState());
}

TEST(KxThread, NamesAreCopiedAndCutTo64Characters) {
    const std::string longName(70, 'n');
    cPollingThread named(0, longName.c_str());
    EXPECT_EQ(longName.substr(0, 64), named.getName());
    cPollingThread unnamed;
    EXPECT_STREQ("KxThread", unnamed.getName());
}

TEST(KxThread, ClassRecordCreatesADefaultThread) {
    KxObject* object = KxThread::DTI.newInstance();
    ASSERT_NE(nullptr, object);
    auto* thread = static_cast<KxThread*>(object);
    EXPECT_EQ(&KxThread::DTI, thread->getDTI());
    EXPECT_STREQ("KxThread", thread->getName());
    EXPECT_EQ(0u, thread->getUserValue());
    EXPECT_EQ(KxThread::STATE_CREATED, thread->getState());
    thread->start();  // the base body returns at once
    thread->stop();
    EXPECT_EQ(KxThread::STATE_ENDED, thread->getState());
    delete thread;
}

TEST(KxThread, PriorityTakesOnlyTheSystemLevels) {
    cPollingThread thread;
    EXPECT_TRUE(thread.setPriority(0));
    EXPECT_TRUE(thread.setPriority(-1));
    EXPECT_FALSE(thread.setPriority(7));
}

}  // namespace
