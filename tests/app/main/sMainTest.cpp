#include "app/main/sMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/support/TestStreams.h"
#include "core/system/KxErrorReporter.h"
#include "platform/os/Thread.h"

namespace {

using MainPtr = TestedMainPtr;
MainPtr makeMain() { return makeTestedMain(); }

constexpr u32 kIntelEbx = 0x756E6547, kIntelEdx = 0x49656E69, kIntelEcx = 0x6C65746E;
constexpr u32 kAmdEbx = 0x68747541, kAmdEdx = 0x69746E65, kAmdEcx = 0x444D4163;
constexpr u32 kBaseCaps = sMain::CPU_MMX | sMain::CPU_SSE | sMain::CPU_SSE2;

// ---- Processor information ----

TEST(sMainCpuTest, CapabilitiesCoresAndHyperThreadingFollowTheCpuidLeaves) {
    struct Leaf {
        u32 leaf;
        nOs::CpuidRegisters registers;
    };
    struct Case {
        const char* what;
        u32 logical;
        std::vector<Leaf> leaves;
        u32 caps;
        u32 cores;
        bool hyperThreading;
    };
    const u32 sse = (1u << 23) | (1u << 25) | (1u << 26);
    const Case cases[] = {
        {"Intel, one package of 4 cores with 8 threads", 8,
         {{0, {4, kIntelEbx, kIntelEcx, kIntelEdx}}, {1, {0, 8u << 16, 1, sse | (1u << 28)}}, {4, {3u << 26, 0, 0, 0}}},
         kBaseCaps | sMain::CPU_SSE3, 4, true},
        {"Intel, two packages of 4 threads", 8,
         {{0, {4, kIntelEbx, kIntelEcx, kIntelEdx}}, {1, {0, 4u << 16, 0, sse | (1u << 28)}}, {4, {1u << 26, 0, 0, 0}}},
         kBaseCaps, 4, true},
        {"Intel whose count is no multiple of the package", 6,
         {{0, {4, kIntelEbx, kIntelEcx, kIntelEdx}}, {1, {0, 4u << 16, 0, sse | (1u << 28)}}, {4, {1u << 26, 0, 0, 0}}},
         kBaseCaps, 1, true},
        {"Intel without hyper-threading, one processor", 1,
         {{0, {4, kIntelEbx, kIntelEcx, kIntelEdx}}, {1, {0, 0, 0, sse}}, {4, {0, 0, 0, 0}}}, kBaseCaps, 1, false},
        {"AMD with 3DNow! and 8 cores on each of two packages", 16,
         {{0, {1, kAmdEbx, kAmdEcx, kAmdEdx}},
          {1, {0, 2u << 16, 0, sse | (1u << 28)}},
          {0x80000000, {0x80000008, 0, 0, 0}},
          {0x80000001, {0, 0, 1, (1u << 22) | (1u << 31) | (1u << 30)}},
          {0x80000008, {0, 0, 7, 0}}},
         kBaseCaps | sMain::CPU_MMX_EXT | sMain::CPU_3DNOW | sMain::CPU_3DNOW_EXT, 16, true},
        {"AMD without the 3DNow! bit: the extended bit alone counts for nothing", 2,
         {{0, {1, kAmdEbx, kAmdEcx, kAmdEdx}},
          {1, {0, 0, 0, sse}},
          {0x80000000, {0x80000001, 0, 0, 0}},
          {0x80000001, {0, 0, 0, 1u << 30}}},
         kBaseCaps, 2, false},
        // One logical processor a package: each processor counts as a package.
        {"another vendor", 4, {{0, {1, 1, 2, 3}}, {1, {0, 0, 0, sse}}}, kBaseCaps, 4, false},
    };
    for (const Case& c : cases) {
        FakeMachine machine(c.logical);
        machine.mProcessor.clearLeaves();
        for (const Leaf& leaf : c.leaves) machine.mProcessor.setLeaf(leaf.leaf, leaf.registers);
        MainPtr main = makeMain();
        EXPECT_EQ(main->getCpuCaps(), c.caps) << c.what;
        EXPECT_EQ(main->getCpuCoreNum(), c.cores) << c.what;
        EXPECT_EQ(main->getCpuLogicalProcessorNum(), c.logical) << c.what;
        EXPECT_EQ(main->hasHyperThreading(), c.hyperThreading) << c.what;
    }
}

TEST(sMainCpuTest, TheProcessorNameLosesLeadingAndRepeatedBlanks) {
    struct Case {
        const char* raw;
        bool present;
        const char* name;
    };
    const Case cases[] = {
        {"  Some   CPU  @ 3.0GHz ", true, "Some CPU @ 3.0GHz "},
        {"Plain", true, "Plain"},
        {"    ", true, ""},
        {"ignored", false, ""},
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        machine.mProcessor.mName = c.raw;
        machine.mProcessor.mHasName = c.present;
        MainPtr main = makeMain();
        EXPECT_STREQ(main->getProcessorName(), c.name) << c.raw;
    }
}

TEST(sMainCpuDeathTest, WithoutSse2TheProcessEndsWithErr02) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fprintf(stderr, "%s\n", message); },
                                    nullptr);
            FakeMachine machine(4);
            machine.mProcessor.setLeaf(1, {0, 0, 0, (1u << 23) | (1u << 25)});
            makeMain();
        },
        ::testing::ExitedWithCode(1), "ERR02 : Could not use SSE2 instructions\\.");
}

// ---- Job thread counts and tickets ----

TEST(sMainJobTest, ThreadCountsFollowTheProcessorCount) {
    struct Case {
        u32 logical, jobs, delayThreads;
    };
    for (const Case c : {Case{8, 7, 8}, Case{2, 2, 2}, Case{4, 3, 4}, Case{1, 1, 1}, Case{3, 3, 3}, Case{32, 15, 8}}) {
        FakeMachine machine(c.logical);
        MainPtr main = makeMain();
        EXPECT_EQ(main->getJobThreadNum(), c.jobs) << c.logical;
        EXPECT_EQ(main->getCurrentJobThreadNum(), c.jobs) << c.logical;
        EXPECT_EQ(main->getDelayJobThreadNum(), c.delayThreads) << c.logical;
        main->setJobThreadNum(0);
        EXPECT_EQ(main->getJobThreadNum(), 1u);
        main->setJobThreadNum(64);
        EXPECT_EQ(main->getJobThreadNum(), std::min(c.logical, 16u));
        // The current count follows at the next frame step.
        EXPECT_EQ(main->getCurrentJobThreadNum(), c.jobs);
        main->update();
        EXPECT_EQ(main->getCurrentJobThreadNum(), std::min(c.logical, 16u));
    }
}

TEST(sMainJobTest, TheSemaphoreIsNamedByProcessAndTheFirstTicketIsOne) {
    FakeMachine machine(2);
    MainPtr main = makeMain();
    char expected[64];
    std::snprintf(expected, sizeof expected, "sMain::DelayJob 0X%08lx", static_cast<unsigned long>(getpid()));
    EXPECT_STREQ(main->getDelayJobSemaphoreName(), expected);
    EXPECT_EQ(main->getDelayJobWritePt(), 1u);
    EXPECT_EQ(main->getDelayJobReadPt(), 1u);
    std::atomic<int> runs{0};
    auto count = [](void* user, u32 argument) { static_cast<std::atomic<int>*>(user)->fetch_add(int(argument)); };
    const u64 first = main->addDelayJob(&runs, count, 2);
    const u64 second = main->addDelayJob(&runs, count, 3);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    main->waitDelayJob(first);
    main->waitDelayJob(second);
    EXPECT_EQ(runs.load(), 5);
    EXPECT_EQ(sMain::getInstance(), main.get());
    main.reset();
    EXPECT_EQ(sMain::getInstance(), nullptr);
}

struct ThreadNumbers {
    std::atomic<s32> mJobNo{99};
    std::atomic<s32> mDelayNo{99};
    sMain* mpMain = nullptr;
};

TEST(sMainJobTest, ThreadNumbersNameTheMainThreadWorkersAndDelayThreads) {
    FakeMachine machine(4);
    MainPtr main = makeMain();
    EXPECT_EQ(main->getJobThreadNo(), 0);
    EXPECT_EQ(main->getDelayJobThreadNo(), 0);
    std::atomic<s32> elsewhereJob{99}, elsewhereDelay{99};
    std::thread([&] {
        elsewhereJob = main->getJobThreadNo();
        elsewhereDelay = main->getDelayJobThreadNo();
    }).join();
    EXPECT_EQ(elsewhereJob.load(), -1);
    EXPECT_EQ(elsewhereDelay.load(), -1);

    ThreadNumbers onDelay;
    onDelay.mpMain = main.get();
    main->waitDelayJob(main->addDelayJob(
        &onDelay,
        [](void* user, u32) {
            auto* numbers = static_cast<ThreadNumbers*>(user);
            numbers->mJobNo = numbers->mpMain->getJobThreadNo();
            numbers->mDelayNo = numbers->mpMain->getDelayJobThreadNo();
        },
        0));
    EXPECT_EQ(onDelay.mJobNo.load(), -1);
    EXPECT_GE(onDelay.mDelayNo.load(), 0);
    EXPECT_LT(onDelay.mDelayNo.load(), 4);
}

// Records, per job, which thread slot ran it and how often.
struct JobLog {
    sMain* mpMain = nullptr;
    std::vector<std::atomic<int>> mRuns;
    std::vector<std::atomic<s32>> mSlots;
    std::vector<std::atomic<s32>> mDelaySlots;
    explicit JobLog(size_t count) : mRuns(count), mSlots(count), mDelaySlots(count) {}
    void record(u32 entry) {
        mRuns[entry].fetch_add(1);
        mSlots[entry] = mpMain->getJobThreadNo();
        mDelaySlots[entry] = mpMain->getDelayJobThreadNo();
    }
};

void logJob(void* user, u32 entry) {
    static_cast<JobLog*>(user)->record(entry);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(sMainJobTest, OneJobOrOneThreadRunsOnTheCallerWithoutWorkers) {
    FakeMachine machine(8);
    MainPtr main = makeMain();
    JobLog log(4);
    log.mpMain = main.get();
    main->addParallelJob(&logJob, &log);
    main->runParallelJobs(0);
    EXPECT_EQ(log.mRuns[0].load(), 1);
    EXPECT_EQ(log.mSlots[0].load(), 0);
    EXPECT_FALSE(main->workersCreated());
    EXPECT_EQ(main->getParallelJobCount(), 0u);

    main->setJobThreadNum(1);
    main->update();
    for (int i = 0; i < 4; ++i) main->addParallelJob(&logJob, &log);
    main->runParallelJobs(0);
    EXPECT_FALSE(main->workersCreated());
    EXPECT_EQ(main->getCurrentJobThreadNum(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(log.mSlots[i].load(), 0);
    main->runParallelJobs(0);  // nothing filed: nothing runs
    EXPECT_EQ(log.mRuns[1].load(), 1);
}

TEST(sMainJobTest, AParallelRunRunsEveryJobOnceOnTheCallerAndTheWorkers) {
    FakeMachine machine(8);
    MainPtr main = makeMain();
    constexpr u32 kJobs = 200;
    JobLog log(kJobs);
    log.mpMain = main.get();
    for (u32 i = 0; i < kJobs; ++i) main->addParallelJob(&logJob, &log);
    main->runParallelJobs(0);
    EXPECT_TRUE(main->workersCreated());
    EXPECT_FALSE(cSystem::isParallel());
    bool workerSeen = false;
    for (u32 i = 0; i < kJobs; ++i) {
        EXPECT_EQ(log.mRuns[i].load(), 1) << i;
        // Seven threads take part: the caller and workers 1-6.
        EXPECT_GE(log.mSlots[i].load(), 0);
        EXPECT_LE(log.mSlots[i].load(), 6);
        if (log.mSlots[i].load() > 0) {
            workerSeen = true;
            EXPECT_EQ(log.mDelaySlots[i].load(), -1);
        }
    }
    EXPECT_TRUE(workerSeen);
    main->stopJobThreads();
    main->stopJobThreads();  // the second does nothing
}

struct KindLog {
    std::atomic<int> mCalls{0};
    std::atomic<u64> mSum{0};
    std::atomic<void*> mContext{nullptr};
};

TEST(sMainJobTest, EachKindCallsItsCallbackWithItsArguments) {
    FakeMachine machine(2);
    MainPtr main = makeMain();
    int context = 0;
    main->getWorkerRecord(0).mpThreadContext = &context;
    KindLog log;
    main->addParallelJob([](void* user, void* ctx, u32 entry) {
        auto* l = static_cast<KindLog*>(user);
        l->mContext = ctx;
        l->mSum += entry + 1;
        ++l->mCalls;
    }, &log);
    main->runParallelJobs(1);
    EXPECT_EQ(log.mContext.load(), &context);
    EXPECT_EQ(log.mSum.load(), 1u);

    main->addParallelJob([](void* user, u32 argument, u32) { static_cast<KindLog*>(user)->mSum += argument; }, &log,
                         40u);
    main->runParallelJobs(2);
    EXPECT_EQ(log.mSum.load(), 41u);

    for (s32 kind : {3, 4}) {
        main->addParallelJob([](void* user, u64 argument) { static_cast<KindLog*>(user)->mSum += argument; }, &log,
                             u64{1} << 40, kind);
        main->runParallelJobs(kind);
    }
    EXPECT_EQ(log.mSum.load(), 41u + (u64{2} << 40));

    main->addParallelJob([](void* user, void* ctx, u64 argument, u32) {
        auto* l = static_cast<KindLog*>(user);
        l->mContext = ctx;
        l->mSum += argument;
    }, &log, u64{5});
    main->getWorkerRecord(0).mpThreadContext = nullptr;
    main->runParallelJobs(5);
    EXPECT_EQ(log.mContext.load(), nullptr);
    EXPECT_EQ(log.mSum.load(), 46u + (u64{2} << 40));

    // A kind above 5 runs nothing, and the list is empty afterwards.
    main->addParallelJob([](void* user, u64) { ++static_cast<KindLog*>(user)->mCalls; }, &log, 0);
    main->runParallelJobs(6);
    EXPECT_EQ(main->getParallelJobCount(), 0u);
    EXPECT_EQ(log.mCalls.load(), 1);
}

TEST(sMainJobTest, AFullJobListRunsTheBatchSoFarAndGoesOnFilling) {
    FakeMachine machine(4);
    MainPtr main = makeMain();
    struct Case {
        s32 kind;
        u32 capacity;
    };
    for (const Case c : {Case{0, sMain::JOB_LIST_SHORT_CAPACITY}, Case{2, sMain::JOB_LIST_LONG_CAPACITY}}) {
        const u32 jobs = c.capacity + 100;
        std::vector<std::atomic<int>> runs(jobs);
        std::atomic<u32> filed{0};
        for (u32 i = 0; i < jobs; ++i) {
            if (c.kind == 0) {
                main->addParallelJob([](void* user, u32) { static_cast<std::atomic<u32>*>(user)->fetch_add(1); },
                                     &filed);
            } else {
                main->addParallelJob(
                    [](void* user, u32 argument, u32) {
                        (*static_cast<std::vector<std::atomic<int>>*>(user))[argument].fetch_add(1);
                    },
                    &runs, i);
            }
            EXPECT_LE(main->getParallelJobCount(), c.capacity);
        }
        EXPECT_EQ(main->getParallelJobCount(), 100u);
        main->runParallelJobs(c.kind);
        if (c.kind == 0) {
            EXPECT_EQ(filed.load(), jobs);
        } else {
            for (u32 i = 0; i < jobs; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
}

struct Gate {
    std::atomic<bool> mOpen{false};
    std::atomic<int> mRuns{0};
};

void gatedJob(void* user, u32) {
    Gate* gate = static_cast<Gate*>(user);
    while (!gate->mOpen.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    gate->mRuns.fetch_add(1);
}

TEST(sMainJobTest, AFullDelayRingMakesTheFilerWaitForAFreeEntry) {
    FakeMachine machine(2);
    MainPtr main = makeMain();
    Gate gate;
    for (u32 i = 0; i < sMain::DELAY_JOB_RING_SIZE; ++i) main->addDelayJob(&gate, &gatedJob, 0);
    std::atomic<bool> filed{false};
    u64 lastTicket = 0;
    std::thread filer([&] {
        lastTicket = main->addDelayJob(&gate, &gatedJob, 0);
        filed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(filed.load());
    gate.mOpen = true;
    filer.join();
    EXPECT_EQ(lastTicket, u64{sMain::DELAY_JOB_RING_SIZE} + 1);
    main->waitDelayJob(lastTicket);
    main->stopJobThreads();
    EXPECT_EQ(gate.mRuns.load(), int(sMain::DELAY_JOB_RING_SIZE) + 1);
    EXPECT_EQ(main->getDelayJobReadPt(), main->getDelayJobWritePt());
}

// A delay job that fills the ring from the one delay thread there is.
struct RingFiller {
    sMain* mpMain = nullptr;
    std::atomic<int> mCounted{0};
    std::atomic<int> mCountedAtLastFiling{-1};
};

TEST(sMainJobTest, ADelayThreadThatFindsTheRingFullRunsTheJobItself) {
    FakeMachine machine(1);
    MainPtr main = makeMain();
    ASSERT_EQ(main->getDelayJobThreadNum(), 1u);
    RingFiller filler;
    filler.mpMain = main.get();
    const u64 ticket = main->addDelayJob(
        &filler,
        [](void* user, u32) {
            auto* f = static_cast<RingFiller*>(user);
            auto count = [](void* counted, u32) { static_cast<std::atomic<int>*>(counted)->fetch_add(1); };
            // This job holds one entry, so 4,095 fit and the last runs here.
            for (u32 i = 0; i < sMain::DELAY_JOB_RING_SIZE; ++i) f->mpMain->addDelayJob(&f->mCounted, count, 0);
            f->mCountedAtLastFiling = f->mCounted.load();
        },
        0);
    // The ticket lies a whole ring back by now, so it counts as finished
    // while the job still runs: wait for the job's own mark.
    main->waitDelayJob(ticket);
    while (filler.mCountedAtLastFiling.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    main->stopJobThreads();
    EXPECT_EQ(filler.mCountedAtLastFiling.load(), 1);
    EXPECT_EQ(filler.mCounted.load(), int(sMain::DELAY_JOB_RING_SIZE));
}

TEST(sMainJobTest, ANullCallbackRunsNothingAndStillFinishes) {
    FakeMachine machine(2);
    MainPtr main = makeMain();
    int user = 0;
    const u64 ticket = main->addDelayJob(&user, nullptr, 0);
    main->waitDelayJob(ticket);
    EXPECT_TRUE(main->isDelayJobFinished(ticket));
}

TEST(sMainJobTest, StoppingRunsThePendingDelayJobsAndLaterOnesRunOnTheFiler) {
    FakeMachine machine(1);
    MainPtr main = makeMain();
    Gate gate;
    std::vector<u64> tickets;
    for (int i = 0; i < 50; ++i) tickets.push_back(main->addDelayJob(&gate, &gatedJob, 0));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.mOpen = true;
    });
    main->stopJobThreads();
    opener.join();
    EXPECT_EQ(gate.mRuns.load(), 50);
    for (u64 t : tickets) EXPECT_TRUE(main->isDelayJobFinished(t));
    EXPECT_EQ(main->getDelayJobReadPt(), main->getDelayJobWritePt());

    const u64 late = main->addDelayJob(&gate, &gatedJob, 0);
    EXPECT_EQ(gate.mRuns.load(), 51);
    EXPECT_TRUE(main->isDelayJobFinished(late));
}

}  // namespace
