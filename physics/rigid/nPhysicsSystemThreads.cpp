// The physics thread and its workers: long-lived threads woken by events.
// The caller of a stage always works as worker 0.
#include "app/main/sMain.h"
#include "physics/rigid/nPhysicsSystem.h"
#include "platform/os/Processor.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"

namespace nPhysics {

namespace {

constexpr u32 kHandoverSpins = 64;
constexpr u32 kHandoverYields = 256;

// Returns the counter once it differs from `seen`: a stage's jobs follow one
// another within microseconds, so a short spin and a few yields come first;
// then the waiter marks itself asleep and waits on its event. The poster
// signals only a sleeper, and a stale signal just sends the loop round again.
u32 awaitHandover(const std::atomic<u32>& counter, u32 seen, std::atomic<bool>& sleeps, nOs::Event& event) {
    for (u32 round = 0; round < kHandoverSpins + kHandoverYields; ++round) {
        const u32 value = counter.load(std::memory_order_acquire);
        if (value != seen) return value;
        if (round >= kHandoverSpins) nOs::sleep(0);
    }
    for (;;) {
        sleeps.store(true, std::memory_order_seq_cst);
        const u32 value = counter.load(std::memory_order_seq_cst);
        if (value != seen) {
            sleeps.store(false, std::memory_order_relaxed);
            return value;
        }
        event.wait(nOs::kInfinite);
        sleeps.store(false, std::memory_order_relaxed);
    }
}

void postHandover(std::atomic<u32>& counter, const std::atomic<bool>& sleeps, nOs::Event& event) {
    counter.fetch_add(1, std::memory_order_seq_cst);
    if (sleeps.load(std::memory_order_seq_cst)) event.set();
}

}  // namespace

u32 System::threadCountFor(u32 processors) {
    u32 count = processors < JOB_THREAD_MAX ? processors : JOB_THREAD_MAX;
    if (count >= 4) count -= 2;
    return count == 0 ? 1 : count;
}

// Created suspended and entered in the main system's thread table before
// the next one starts, so the table's order is the creation order.
bool System::startThread(nOs::Thread*& thread, std::atomic<u32>& threadId, u32 (*routine)(void*), void* argument) {
    thread = nOs::Thread::create(THREAD_STACK_BYTES, routine, argument);
    if (thread == nullptr) return false;
    thread->resume();
    while (threadId.load(std::memory_order_acquire) == 0) nOs::sleep(0);
    return true;
}

void System::startThreads() {
    for (u32 k = 0; k < JOB_THREAD_MAX; ++k) {
        mWorkers[k].mpSystem = this;
        mWorkers[k].mWorkerNumber = k + 1;
    }
    mQuit.store(false, std::memory_order_relaxed);
    const sMain* main = sMain::getInstance();
    const u32 processors =
        main != nullptr ? main->getCpuLogicalProcessorNum() : nOs::currentProcessorSource().logicalProcessorCount();
    const u32 wanted = threadCountFor(processors);
    mThreadCount = 1;
    mConfiguredWorkers = 1;
    mpWake = nOs::Event::create(false, false);
    mpDone = nOs::Event::create(false, false);
    if (mpWake == nullptr || mpDone == nullptr) return;
    if (!startThread(mpPhysicsThread, mPhysicsThreadId, physicsThreadEntry, this)) return;
    mpPhysicsThread->setPriority(nOs::ThreadPriority::aboveNormal);
    for (u32 k = 0; k + 1 < wanted; ++k) {
        WorkerInfo& info = mWorkers[k];
        info.mpStart = nOs::Event::create(false, false);
        info.mpDone = nOs::Event::create(false, false);
        if (info.mpStart == nullptr || info.mpDone == nullptr || !startThread(info.mpThread, info.mThreadId,
                                                                              workerThreadEntry, &info)) {
            break;
        }
        ++mThreadCount;
    }
    mConfiguredWorkers = mThreadCount;
}

// Waits on the thread objects themselves: each has returned once signalled.
void System::stopThreads() {
    mQuit.store(true, std::memory_order_release);
    if (mpPhysicsThread != nullptr) {
        mpWake->set();
        mpPhysicsThread->wait(nOs::kInfinite);
        mpPhysicsThread->close();
        mpPhysicsThread = nullptr;
        sMain::unregisterThread(mPhysicsThreadId.exchange(0));
    }
    for (nOs::Event** event : {&mpWake, &mpDone}) {
        if (*event != nullptr) (*event)->close();
        *event = nullptr;
    }
    for (WorkerInfo& info : mWorkers) {
        if (info.mpThread != nullptr) {
            info.mPosted.fetch_add(1, std::memory_order_seq_cst);
            info.mpStart->set();
            info.mpThread->wait(nOs::kInfinite);
            info.mpThread->close();
            info.mpThread = nullptr;
            sMain::unregisterThread(info.mThreadId.exchange(0));
        }
        for (nOs::Event** event : {&info.mpStart, &info.mpDone}) {
            if (*event != nullptr) (*event)->close();
            *event = nullptr;
        }
    }
    mThreadCount = mConfiguredWorkers = mWorkersInUse = 1;
}

u32 System::physicsThreadEntry(void* system) {
    System& self = *static_cast<System*>(system);
    const u32 id = nOs::threadId();
    sMain::registerThread(id);
    self.mPhysicsThreadId.store(id, std::memory_order_release);
    self.physicsThread();
    return 0;
}

u32 System::workerThreadEntry(void* info) {
    WorkerInfo& worker = *static_cast<WorkerInfo*>(info);
    const u32 id = nOs::threadId();
    sMain::registerThread(id);
    worker.mThreadId.store(id, std::memory_order_release);
    worker.mpSystem->workerThread(worker);
    return 0;
}

void System::physicsThread() {
    mpWake->wait(nOs::kInfinite);
    while (!mQuit.load(std::memory_order_acquire)) {
        advance(mFrameSeconds);
        mpDone->set();
        mpWake->wait(nOs::kInfinite);
    }
}

void System::workerThread(WorkerInfo& info) {
    u32 seen = 0;  // a new system posts from 0; reading it here would miss a first post
    for (;;) {
        seen = awaitHandover(info.mPosted, seen, info.mWorkerSleeps, *info.mpStart);
        if (mQuit.load(std::memory_order_acquire)) return;
        info.mJob(*this, info.mWorkerNumber);
        postHandover(info.mFinished, info.mCallerSleeps, *info.mpDone);
    }
}

void System::runOnWorkers(const Job* jobs, Job shared, u32 count) {
    const u32 used = count < mWorkersInUse ? count : mWorkersInUse;
    for (u32 k = 1; k < used; ++k) {
        WorkerInfo& info = mWorkers[k - 1];
        info.mJob = jobs != nullptr ? jobs[k] : shared;
        postHandover(info.mPosted, info.mWorkerSleeps, *info.mpStart);
    }
    (jobs != nullptr ? jobs[0] : shared)(*this, 0);
    for (u32 k = 1; k < used; ++k) {
        WorkerInfo& info = mWorkers[k - 1];
        // Each worker finishes every job it was given before the next one.
        const u32 expected = info.mPosted.load(std::memory_order_relaxed);
        u32 finished = info.mFinished.load(std::memory_order_acquire);
        while (finished != expected) finished = awaitHandover(info.mFinished, finished, info.mCallerSleeps, *info.mpDone);
    }
}

void System::runParallel(Job job, u32 count) {
    if (count == 0) return;
    for (std::atomic<u32>& counter : mClaimCounters) counter.store(0, std::memory_order_relaxed);
    if (count == 1 || mWorkersInUse <= 1) {
        job(*this, 0);
        return;
    }
    runOnWorkers(nullptr, job, count);
}

void System::runParallelList(const Job* jobs, u32 count) {
    if (count == 0) return;
    for (std::atomic<u32>& counter : mClaimCounters) counter.store(0, std::memory_order_relaxed);
    if (count == 1) {
        jobs[0](*this, 0);
        return;
    }
    if (count > mWorkersInUse) {
        for (u32 i = 0; i < count; ++i) jobs[i](*this, i);
        return;
    }
    runOnWorkers(jobs, nullptr, count);
}

}  // namespace nPhysics
