#include "platform/os/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>

#include "platform/os/LastError.h"
#include "platform/os/Sync.h"
#include "platform/os/Time.h"

namespace {

using nOs::Thread;
using nOs::WaitResult;

constexpr u32 kLong = 10000;  // a wait that only a fault lets run out

u32 markRan(void* argument) {
    static_cast<std::atomic<bool>*>(argument)->store(true);
    return 42;
}

TEST(Thread, SuspendedThreadDoesNotRunBeforeItIsStarted) {
    std::atomic<bool> ran{false};
    Thread* thread = Thread::create(4096, &markRan, &ran);
    ASSERT_NE(thread, nullptr);
    nOs::sleep(100);
    EXPECT_FALSE(ran);
    EXPECT_EQ(thread->exitCode(), nOs::kStillActive);
    EXPECT_EQ(thread->wait(0), WaitResult::timeout);

    EXPECT_TRUE(thread->resume());
    EXPECT_FALSE(thread->resume());  // started once only
    ASSERT_EQ(thread->wait(kLong), WaitResult::signalled);
    EXPECT_TRUE(ran);
    EXPECT_EQ(thread->exitCode(), 42u);
    EXPECT_EQ(thread->wait(0), WaitResult::signalled);  // an ended thread stays signalled
    thread->close();
}

std::atomic<bool> gClosedUnstartedRan{false};

TEST(Thread, ClosingAThreadNeverStartedEndsItWithoutRunning) {
    Thread* thread = Thread::create(4096, &markRan, &gClosedUnstartedRan);
    ASSERT_NE(thread, nullptr);
    thread->close();
    nOs::sleep(100);
    EXPECT_FALSE(gClosedUnstartedRan);
}

struct Handshake {
    nOs::Event* go = nOs::Event::create(true, false);
    nOs::Event* done = nOs::Event::create(true, false);
    ~Handshake() {
        go->close();
        done->close();
    }
};

u32 waitForGoThenSignal(void* argument) {
    Handshake* handshake = static_cast<Handshake*>(argument);
    handshake->go->wait(nOs::kInfinite);
    handshake->done->set();
    return 0;
}

TEST(Thread, ARunningThreadOutlivesItsClosedHandle) {
    Handshake handshake;
    Thread* thread = Thread::create(0, &waitForGoThenSignal, &handshake);
    ASSERT_NE(thread, nullptr);
    thread->resume();
    thread->close();
    handshake.go->set();
    EXPECT_EQ(handshake.done->wait(kLong), WaitResult::signalled);
}

struct ThreadReport {
    size_t stackBytes = 0;
    char name[32] = {};
    int nice = 0;
    cpu_set_t processors{};
    u32 id = 0;
    u32 idAgain = 0;
};

u32 reportOnSelf(void* argument) {
    ThreadReport* report = static_cast<ThreadReport*>(argument);
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &report->stackBytes);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), report->name, sizeof(report->name));
    errno = 0;
    report->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    sched_getaffinity(0, sizeof(report->processors), &report->processors);
    report->id = nOs::threadId();
    report->idAgain = nOs::threadId();
    return 7;
}

// Runs reportOnSelf on a thread set up by `prepare` before it is resumed.
template <class Prepare>
ThreadReport reportFromThread(u32 stackBytes, Prepare prepare) {
    ThreadReport report;
    Thread* thread = Thread::create(stackBytes, &reportOnSelf, &report);
    EXPECT_NE(thread, nullptr);
    if (thread != nullptr) {
        prepare(*thread);
        thread->resume();
        EXPECT_EQ(thread->wait(kLong), WaitResult::signalled);
        EXPECT_EQ(thread->exitCode(), 7u);
        thread->close();
    }
    return report;
}

// A thread-local whose destructor runs after the routine has returned,
// slow enough that a close which does not wait for the thread's exit sees
// it unfinished. The owner's close can come before or after the thread
// drops its own handle; the runs cover both orders.
std::atomic<u32> gThreadLocalsGone{0};
struct SlowThreadLocal {
    bool mUsed = false;
    ~SlowThreadLocal() {
        if (!mUsed) return;
        nOs::sleep(2);
        gThreadLocalsGone.fetch_add(1, std::memory_order_relaxed);
    }
};
thread_local SlowThreadLocal tSlowThreadLocal;

u32 useSlowThreadLocal(void*) {
    tSlowThreadLocal.mUsed = true;
    return 7;
}

TEST(Thread, ClosingAnEndedThreadWaitsForItsThreadLocalsToGo) {
    constexpr u32 kRuns = 100;
    for (u32 run = 1; run <= kRuns; ++run) {
        Thread* thread = Thread::create(0, &useSlowThreadLocal, nullptr);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(thread->resume());
        while (thread->exitCode() == nOs::kStillActive) nOs::sleep(0);
        thread->close();
        ASSERT_EQ(gThreadLocalsGone.load(std::memory_order_relaxed), run) << "run " << run;
    }
}

TEST(Thread, SmallStackRequestsGetAtLeastTheMinimum) {
    const ThreadReport report = reportFromThread(4096, [](Thread&) {});
    EXPECT_GE(report.stackBytes, nOs::kMinimumThreadStackBytes);

    const u64 page = static_cast<u64>(sysconf(_SC_PAGESIZE));
    struct Case {
        u32 requested;
        u64 expected;
    };
    const Case cases[] = {
        {0, nOs::kMinimumThreadStackBytes},
        {4096, nOs::kMinimumThreadStackBytes},
        {32 * 1024, nOs::kMinimumThreadStackBytes},
        {nOs::kMinimumThreadStackBytes + 1, nOs::kMinimumThreadStackBytes + page},
        {4u << 20, 4u << 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Thread::stackBytesFor(c.requested), c.expected) << c.requested;
    }
}

TEST(Thread, NameIsCutToFifteenBytes) {
    const ThreadReport report = reportFromThread(0, [](Thread& thread) { thread.setName("sSound::UpdateThread"); });
    EXPECT_STREQ(report.name, "sSound::UpdateT");
}

TEST(Thread, PriorityAppliesBeforeTheThreadIsStarted) {
    // Lowering to idle is always allowed, so its effect can be checked anywhere.
    const ThreadReport report =
        reportFromThread(0, [](Thread& thread) { EXPECT_TRUE(thread.setPriority(nOs::ThreadPriority::idle)); });
    EXPECT_EQ(report.nice, 19);
}

TEST(Thread, EveryLevelAnswersSuccessAndOthersAreRefused) {
    reportFromThread(0, [](Thread& thread) {
        using P = nOs::ThreadPriority;
        for (P level : {P::timeCritical, P::highest, P::aboveNormal, P::normal, P::belowNormal, P::lowest, P::idle}) {
            EXPECT_TRUE(thread.setPriority(level)) << static_cast<s32>(level);
        }
        EXPECT_FALSE(thread.setPriority(static_cast<P>(3)));
        EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidParameter);
    });
}

TEST(Thread, IdealProcessorKeepsTheThreadOnIt) {
    const u32 last = nOs::processorCount() - 1;
    const ThreadReport report =
        reportFromThread(0, [last](Thread& thread) { EXPECT_TRUE(thread.setIdealProcessor(last)); });
    EXPECT_EQ(CPU_COUNT(&report.processors), 1);

    reportFromThread(0, [](Thread& thread) { EXPECT_FALSE(thread.setIdealProcessor(nOs::processorCount())); });
}

TEST(Thread, ThreadIdsAreSmallStableAndDistinct) {
    std::set<u32> ids{nOs::threadId()};
    EXPECT_EQ(nOs::threadId(), *ids.begin());
    for (int i = 0; i < 4; ++i) {
        const ThreadReport report = reportFromThread(0, [](Thread&) {});
        EXPECT_NE(report.id, 0u);
        EXPECT_EQ(report.idAgain, report.id);
        EXPECT_TRUE(ids.insert(report.id).second);
    }
    EXPECT_NE(*ids.begin(), 0u);
}

u32 returnArgument(void* argument) { return static_cast<u32>(reinterpret_cast<uintptr_t>(argument)); }

TEST(Thread, WaitAnyTellsWhichThreadEnded) {
    Handshake handshake;
    Thread* blocked = Thread::create(0, &waitForGoThenSignal, &handshake);
    Thread* quick = Thread::create(0, &returnArgument, reinterpret_cast<void*>(uintptr_t{5}));
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(quick, nullptr);
    blocked->resume();
    quick->resume();
    nOs::Waitable* threads[] = {blocked, quick};
    const nOs::WaitAnyResult result = nOs::waitAny(threads, 2, kLong);
    EXPECT_EQ(result.result, WaitResult::signalled);
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(quick->exitCode(), 5u);
    EXPECT_EQ(blocked->exitCode(), nOs::kStillActive);
    handshake.go->set();
    EXPECT_EQ(blocked->wait(kLong), WaitResult::signalled);
    blocked->close();
    quick->close();
}

TEST(Thread, RefusesANullRoutine) {
    EXPECT_EQ(Thread::create(0, nullptr, nullptr), nullptr);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorInvalidParameter);
}

TEST(Thread, SleepLastsAtLeastTheRequestedTime) {
    const s64 start = nOs::performanceCounter();
    nOs::sleep(30);
    EXPECT_GE(nOs::performanceCounter() - start, 30 * 10'000 - 10'000);
    nOs::sleep(0);
}

}  // namespace
