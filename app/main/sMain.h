#pragma once
// sMain: the base of the main system, the one object that steps every other
// system. It paces the frame and computes the frame delta (in nominal frames
// at mFps, scaled by mGlobalSpeed), keeps pause and single step, holds the
// processor information and owns the job threads (sMainJobs.cpp): a ring of
// delay jobs served by long-lived threads, and a parallel-for over a job list
// run by the caller with up to fifteen workers.
//
// Time comes from nOs::currentClock() and the processor information from
// nOs::currentProcessorSource(), both read at construction, so tests install
// their fakes before creating a main system.
#include <atomic>

#include "app/unit/cSystem.h"

class KxStream;
class sSyncPoint;

namespace nOs {
class Clock;
class Event;
class Semaphore;
class Thread;
}  // namespace nOs

class sMain : public cSystem {
    KX_DECLARE_CLASS(sMain)

public:
    // Capability bits of mCPUCaps.
    static constexpr u32 CPU_MMX = 1u << 0;
    static constexpr u32 CPU_MMX_EXT = 1u << 1;
    static constexpr u32 CPU_SSE = 1u << 2;
    static constexpr u32 CPU_SSE2 = 1u << 3;
    static constexpr u32 CPU_SSE3 = 1u << 4;
    static constexpr u32 CPU_3DNOW = 1u << 5;
    static constexpr u32 CPU_3DNOW_EXT = 1u << 6;

    static constexpr u32 DELAY_JOB_RING_SIZE = 4096;
    static constexpr u32 MAX_DELAY_THREADS = 8;
    static constexpr u32 MAX_JOB_THREADS = 16;  // the caller and fifteen workers
    // The job list holds this many entries of kinds 0 and 1, half as many of 2-5.
    static constexpr u32 JOB_LIST_SHORT_CAPACITY = 8096;
    static constexpr u32 JOB_LIST_LONG_CAPACITY = 4048;
    static constexpr u32 PROCESSOR_NAME_SIZE = 256;
    static constexpr u32 REGISTERED_THREAD_MAX = 256;

    // Parallel job callbacks by kind; `entry` is the job's index in the list.
    using JobCallback0 = void (*)(void* user, u32 entry);
    using JobCallback1 = void (*)(void* user, void* threadContext, u32 entry);
    using JobCallback2 = void (*)(void* user, u32 argument, u32 entry);
    using JobCallback34 = void (*)(void* user, u64 argument);
    using JobCallback5 = void (*)(void* user, void* threadContext, u64 argument, u32 entry);
    using DelayJobCallback = void (*)(void* user, u32 argument);

    // One thread taking part in parallel runs; record 0 is the main thread.
    struct WorkerRecord {
        void* mpThreadContext = nullptr;  // written by the main thread before a run
        nOs::Thread* mpThread = nullptr;
        std::atomic<u32> mThreadId{0};
        nOs::Event* mpStart = nullptr;
        nOs::Event* mpDone = nullptr;
        u32 mSlot = 0;
        s32 mEnabled = 0;
        std::atomic<bool> mStop{false};
        sMain* mpOwner = nullptr;
    };

    struct DelayThreadRecord {
        nOs::Thread* mpThread = nullptr;
        std::atomic<u32> mThreadId{0};
        u32 mSlot = 0;
        s32 mEnabled = 0;
        std::atomic<bool> mStop{false};
        sMain* mpOwner = nullptr;
    };

    // Becomes the instance; other threads file delay jobs, so it always locks.
    sMain();
    // Stops the job threads when that has not happened, clears the instance
    // and closes the semaphore. The core's memory is released before, by
    // the derived destructor (releaseCoreMemory).
    ~sMain() override;

    static sMain* getInstance() { return mpInstance.load(std::memory_order_acquire); }

    void buildPropertyList(KxPropertyList& list) override;

    // The frame step of the base; derived main systems call it first.
    void update() override { frameStep(); }
    void frameStep();

    // Appends "mPause", "Skip", the application's debug menu and "Exit".
    void buildDebugMenu(KxPropertyList& list) override;
    // Whether a close of the main window may end the program.
    virtual bool canClose();
    // Marks the main system closing and sends the destroy of the main window,
    // which runs on the window thread while the caller waits.
    void requestExit();
    bool isClosing() const { return mClosing.load(); }

    void resetFrame();
    void resetTimer();
    // While paused, lets exactly one frame run.
    void step();
    void resetGlobalSpeed() { mGlobalSpeed = 1.0f; }
    void setFrameWait(bool wait);
    // Every frame then measures exactly one nominal frame and waits for
    // nothing (unattended runs whose timers and fades are frame-exact).
    void setFixedStep(bool fixed) { mFixedStep = fixed; }
    bool isFixedStep() const { return mFixedStep; }
    bool getFrameWait() const { return mFrameWait; }
    // Single steps still to let through the pause.
    u32 getPendingSteps() const { return mStepCount; }
    // False in the frames that the pause holds.
    bool isPausedThisFrame() const { return mPausedThisFrame; }

    // The object through the object serialiser, as an XML document
    // "KvFramework Scene 1.0" (normal properties) or "KvFramework Config 1.0"
    // (config properties). The loaders answer false, changing nothing, for a
    // stream that cannot be read.
    virtual bool saveScene(KxObject* object, KxStream* stream);
    virtual bool loadScene(KxObject* object, KxStream* stream);
    virtual bool saveConfig(KxObject* object, KxStream* stream);
    virtual bool loadConfig(KxObject* object, KxStream* stream);

    // ---- Job threads (sMainJobs.cpp) ----

    // Files a delay job and returns its ticket. When all 4,096 entries are
    // pending the filer waits for one to finish; a delay thread (which could
    // wait on itself) runs the job at once instead, as does any filer once
    // the delay threads have stopped (or when none exist); such a job's
    // ticket counts as finished.
    u64 addDelayJob(void* user, DelayJobCallback callback, u32 argument);
    // Whether the job of `ticket` has run (or lies so far back that its entry
    // was filed again).
    bool isDelayJobFinished(u64 ticket);
    // Polls with 1 ms sleeps until it has.
    void waitDelayJob(u64 ticket);

    // File one job of the batch (main thread). When the list is full for the
    // kind, the batch so far is run first.
    void addParallelJob(JobCallback0 callback, void* user);
    void addParallelJob(JobCallback1 callback, void* user);
    void addParallelJob(JobCallback2 callback, void* user, u32 argument);
    void addParallelJob(JobCallback34 callback, void* user, u64 argument, s32 kind = 3);
    void addParallelJob(JobCallback5 callback, void* user, u64 argument);
    u32 getParallelJobCount() const { return mParallelJobCount; }

    // Runs every filed job (as `kind`) on the caller and the workers and
    // returns when all have run; the workers are created on the first run
    // that needs them.
    void runParallelJobs(s32 kind);
    void runParallelJobsInline(WorkerRecord& record);
    void setJobThreadNum(u32 count);
    u32 getJobThreadNum() const { return mRequestedJobThreadNum; }
    u32 getCurrentJobThreadNum() const { return mCurrentJobThreadNum; }
    // 0 on the main thread, 1-15 on a worker, -1 elsewhere.
    s32 getJobThreadNo() const;
    // 0 on the main thread, 0-7 on a delay thread, -1 elsewhere.
    s32 getDelayJobThreadNo() const;
    // Stops and joins every job thread, once; delay jobs still pending then
    // run on the caller.
    virtual void stopJobThreads();

    // ---- Registered threads ----
    // The table of threads that other systems start (the physics thread and
    // its workers) and that look their per-thread entries up by position.
    // It belongs to the program, not to one main system, so threads started
    // before or without one are found too. Position of the id: a known id
    // keeps its own, a new one takes the first free entry; -1 once all 256
    // are taken, the id then not recorded. Id 0 is never recorded.
    static s32 registerThread(u32 threadId);
    // Frees the id's entry; its position goes to the next registration.
    static void unregisterThread(u32 threadId);
    // The id's position in the table, -1 when it is not there.
    static s32 findRegisteredThread(u32 threadId);
    // One past the highest position ever taken.
    static u32 getRegisteredThreadNum();
    bool workersCreated() const { return mWorkersCreated; }
    WorkerRecord& getWorkerRecord(u32 slot) { return mWorkers[slot]; }
    u32 getDelayJobThreadNum() const { return mDelayJobThreadNum; }
    u64 getDelayJobWritePt() const { return mDelayJobWritePt; }
    u64 getDelayJobReadPt() const { return mDelayJobReadPt; }
    const char* getDelayJobSemaphoreName() const { return mDelayJobSemaphoreName; }

    // ---- Processor information ----
    u32 getCpuCaps() const { return mCPUCaps; }
    u32 getCpuCoreNum() const { return mCPUCoreNum; }
    u32 getCpuLogicalProcessorNum() const { return mCPULogicalProcessorNum; }
    bool hasHyperThreading() const { return mHyperThreading; }
    const char* getProcessorName() const { return mProcessorName; }
    const char* getBuildVersion() const { return mBuildVersion; }

    // ---- Timing, read and set by the systems and tools ----
    u64 mTimer = 0;
    u32 mFrameTimer = 0;
    f32 mFps = 60.0f;
    f32 mMaxFps = 3000.0f;
    f32 mActualFps = 0.0f;
    bool mPause = false;
    f32 mDeltaTime = 1.0f;
    f32 mDeltaTimeBorder = 100.0f;
    f32 mDeltaTimeLimite = 16.0f;
    f32 mGlobalSpeed = 1.0f;
    f32 mDelayFrame = 0.0f;

protected:
    void detectCpu();
    // Frees the property pool's extra blocks and destroys every allocator of
    // slots 1 to 63 (kxCoreTeardown), once. From here on only slot 0, which
    // holds the main system and the application, may allocate or free: the
    // last step of a derived destructor, after every system is gone.
    void releaseCoreMemory();

    // Releasing the core's memory ends every heap; test systems that outlive
    // no heap can turn it off.
    bool mReleaseCoreOnDestroy = true;

private:
    struct CounterTimer {
        s64 mCounter = 0;
        s64 mPrevious = 0;
        u32 mDelta = 0;
    };
    struct SecondsTimer {
        f64 mSeconds = 0.0;
        f64 mPrevious = 0.0;
        f32 mDelta = 0.0f;
    };
    struct FpsSample {
        f32 mTime = 0.0f;
        f32 mLastSampleTime = 0.0f;
        f32 mMeasuredFps = 0.0f;
        u32 mFramesSinceSample = 0;
    };
    // The filer writes an entry under the lock; the delay thread clears the
    // callback and then the user value without it, and waiters poll the user
    // value, so both are atomic.
    struct DelayJob {
        std::atomic<void*> mpUser{nullptr};
        std::atomic<DelayJobCallback> mCallback{nullptr};
        u32 mArgument = 0;
        s32 mKind = 0;
    };
    struct ParallelJob {
        void* mpUser = nullptr;
        void (*mCallback)() = nullptr;  // of the batch's kind
        u64 mArgument = 0;
    };

    s64 readCounter();
    void advanceFrameClock(s64 counter);
    f32 waitForFrame();
    f32 takeFixedStep();
    f32 waitWholeFrame();
    void stepPause();
    void sampleFps();
    void updateTimer(s64 counter);

    void createDelayJobThreads();
    static u32 delayJobThreadRoutine(void* record);
    static u32 workerRoutine(void* record);
    void serveDelayJobs(DelayThreadRecord& record);
    // Runs a job on the filer under a ticket a whole ring back, which counts
    // as finished; entered locked, leaves unlocked.
    u64 runDelayJobHere(void* user, DelayJobCallback callback, u32 argument);
    // Runs the oldest pending delay job; false when none is pending.
    bool runNextDelayJob();
    void createWorkers();
    void claimJobs(WorkerRecord& record);
    void runJob(u32 index, void* threadContext) const;
    void fileParallelJob(s32 kind, void* user, void (*callback)(), u64 argument);
    static u32 jobListCapacity(s32 kind);
    bool onDelayThread() const;

    // The window thread reads it (a close request) while the game thread
    // makes and destroys the main system.
    static std::atomic<sMain*> mpInstance;
    // Id 0 marks a free entry.
    static std::atomic<u32> mRegisteredThreads[REGISTERED_THREAD_MAX];
    static std::atomic<u32> mRegisteredThreadNum;

    nOs::Clock* mpClock = nullptr;
    std::atomic<bool> mClosing{false};

    s64 mClockBase = 0;
    bool mFrameWait = false;
    s64 mFrameClock = 0;
    s64 mFrameMark = 0;
    s64 mLastCounter = 0;
    u32 mStepCount = 0;
    bool mPausedThisFrame = false;
    bool mFixedStep = false;
    u64 mFixedSteps = 0;  // frames stepped so far
    u32 mMainThreadId = 0;
    CounterTimer mCounterTimer;
    SecondsTimer mSecondsTimer;
    s64 mFrequency = 1;
    f64 mInverseFrequency = 1.0;
    FpsSample mFpsSample;

    u32 mCPUCaps = 0;
    u32 mCPUCoreNum = 1;
    u32 mCPULogicalProcessorNum = 1;
    bool mHyperThreading = false;
    char mProcessorName[PROCESSOR_NAME_SIZE] = {};
    const char* mBuildVersion = "Kx engine, Linux build";

    // Job threads.
    u32 mParallelJobCount = 0;
    std::atomic<s32> mNextJobIndex{0};
    s32 mJobKind = 0;
    u32 mCurrentJobThreadNum = 1;
    u32 mRequestedJobThreadNum = 1;
    u32 mDelayJobThreadNum = 0;
    u64 mDelayJobWritePt = 1;
    u64 mDelayJobReadPt = 1;
    nOs::Semaphore* mpDelayJobSemaphore = nullptr;
    char mDelayJobSemaphoreName[64] = {};
    ParallelJob mJobList[JOB_LIST_SHORT_CAPACITY];
    DelayJob mDelayJobs[DELAY_JOB_RING_SIZE];
    WorkerRecord mWorkers[MAX_JOB_THREADS];
    DelayThreadRecord mDelayThreads[MAX_DELAY_THREADS];
    bool mWorkersCreated = false;
    std::atomic<bool> mStopped{false};  // read by filers on any thread
    bool mCoreReleased = false;
};
