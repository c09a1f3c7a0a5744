// The main system's job threads: the delay-job ring and its threads, and the
// parallel-for over the job list.
#include "app/main/sMain.h"

#include "app/main/KxCallTrace.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"

namespace {

constexpr u32 kRingMask = sMain::DELAY_JOB_RING_SIZE - 1;

}  // namespace

// ---- Delay jobs ----

void sMain::createDelayJobThreads() {
    // Without the semaphore no thread could wait for jobs; they then run on the filer.
    if (mpDelayJobSemaphore == nullptr) mDelayJobThreadNum = 0;
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        DelayThreadRecord& record = mDelayThreads[i];
        record.mEnabled = 1;
        record.mStop.store(false);
        record.mSlot = i;
        record.mpOwner = this;
        record.mpThread = nOs::Thread::create(0, &sMain::delayJobThreadRoutine, &record);
        if (record.mpThread == nullptr) continue;
        record.mpThread->setPriority(nOs::ThreadPriority::belowNormal);
        record.mpThread->setIdealProcessor(i % mCPULogicalProcessorNum);
    }
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        if (mDelayThreads[i].mpThread != nullptr) mDelayThreads[i].mpThread->resume();
    }
}

u32 sMain::delayJobThreadRoutine(void* parameter) {
    DelayThreadRecord& record = *static_cast<DelayThreadRecord*>(parameter);
    record.mThreadId = nOs::threadId();
    record.mpOwner->serveDelayJobs(record);
    return 0;
}

void sMain::serveDelayJobs(DelayThreadRecord& record) {
    while (!record.mStop.load()) {
        while (mpDelayJobSemaphore->wait(nOs::kInfinite) != nOs::WaitResult::signalled) {
        }
        if (!runNextDelayJob()) nOs::sleep(1);
    }
}

bool sMain::runNextDelayJob() {
    lock();
    if (mDelayJobReadPt >= mDelayJobWritePt) {
        unlock();
        return false;
    }
    DelayJob& job = mDelayJobs[mDelayJobReadPt & kRingMask];
    ++mDelayJobReadPt;
    unlock();
    // Both cleared words mark the entry free for the filer again.
    const DelayJobCallback callback = job.mCallback.exchange(nullptr);
    if (callback != nullptr) callback(job.mpUser.load(), job.mArgument);
    job.mpUser.store(nullptr);
    return true;
}

bool sMain::onDelayThread() const {
    const u32 self = nOs::threadId();
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        if (mDelayThreads[i].mpThread != nullptr && mDelayThreads[i].mThreadId == self) return true;
    }
    return false;
}

u64 sMain::runDelayJobHere(void* user, DelayJobCallback callback, u32 argument) {
    const u64 ticket = mDelayJobWritePt - DELAY_JOB_RING_SIZE;
    unlock();
    if (callback != nullptr) callback(user, argument);
    return ticket;
}

u64 sMain::addDelayJob(void* user, DelayJobCallback callback, u32 argument) {
    lock();
    for (;;) {
        // No thread would ever run it, or free an entry: it runs here.
        if (mDelayJobThreadNum == 0 || mStopped) return runDelayJobHere(user, callback, argument);
        DelayJob& job = mDelayJobs[mDelayJobWritePt & kRingMask];
        const bool free = job.mpUser.load() == nullptr && job.mCallback.load() == nullptr &&
                          mDelayJobWritePt - mDelayJobReadPt < DELAY_JOB_RING_SIZE;
        if (free) break;
        // A delay thread waiting for an entry could wait on itself.
        if (onDelayThread()) return runDelayJobHere(user, callback, argument);
        unlock();
        nOs::sleep(1);
        lock();
    }
    const u64 ticket = mDelayJobWritePt++;
    DelayJob& job = mDelayJobs[ticket & kRingMask];
    job.mArgument = argument;
    job.mKind = 0;
    job.mpUser.store(user);
    job.mCallback.store(callback);
    unlock();
    if (mpDelayJobSemaphore != nullptr) mpDelayJobSemaphore->release(1);
    return ticket;
}

bool sMain::isDelayJobFinished(u64 ticket) {
    lock();
    const bool recent = mDelayJobWritePt - ticket < DELAY_JOB_RING_SIZE;
    unlock();
    return !recent || mDelayJobs[ticket & kRingMask].mpUser.load() == nullptr;
}

void sMain::waitDelayJob(u64 ticket) {
    while (!isDelayJobFinished(ticket)) nOs::sleep(1);
}

s32 sMain::getDelayJobThreadNo() const {
    const u32 self = nOs::threadId();
    if (self == mMainThreadId) return 0;
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        if (mDelayThreads[i].mpThread != nullptr && mDelayThreads[i].mThreadId == self) {
            return static_cast<s32>(mDelayThreads[i].mSlot);
        }
    }
    return -1;
}

// ---- Parallel jobs ----

u32 sMain::jobListCapacity(s32 kind) {
    return kind == 0 || kind == 1 ? JOB_LIST_SHORT_CAPACITY : JOB_LIST_LONG_CAPACITY;
}

void sMain::fileParallelJob(s32 kind, void* user, void (*callback)(), u64 argument) {
    if (mParallelJobCount >= jobListCapacity(kind)) runParallelJobs(kind);
    ParallelJob& job = mJobList[mParallelJobCount++];
    job.mpUser = user;
    job.mCallback = callback;
    job.mArgument = argument;
}

void sMain::addParallelJob(JobCallback0 callback, void* user) {
    fileParallelJob(0, user, reinterpret_cast<void (*)()>(callback), 0);
}
void sMain::addParallelJob(JobCallback1 callback, void* user) {
    fileParallelJob(1, user, reinterpret_cast<void (*)()>(callback), 0);
}
void sMain::addParallelJob(JobCallback2 callback, void* user, u32 argument) {
    fileParallelJob(2, user, reinterpret_cast<void (*)()>(callback), argument);
}
void sMain::addParallelJob(JobCallback34 callback, void* user, u64 argument, s32 kind) {
    fileParallelJob(kind == 4 ? 4 : 3, user, reinterpret_cast<void (*)()>(callback), argument);
}
void sMain::addParallelJob(JobCallback5 callback, void* user, u64 argument) {
    fileParallelJob(5, user, reinterpret_cast<void (*)()>(callback), argument);
}

void sMain::runJob(u32 index, void* context) const {
    const ParallelJob& job = mJobList[index];
    if (job.mCallback == nullptr) return;
    switch (mJobKind) {
        case 0:
            reinterpret_cast<JobCallback0>(job.mCallback)(job.mpUser, index);
            break;
        case 1:
            reinterpret_cast<JobCallback1>(job.mCallback)(job.mpUser, context, index);
            break;
        case 2:
            reinterpret_cast<JobCallback2>(job.mCallback)(job.mpUser, static_cast<u32>(job.mArgument), index);
            break;
        case 3:
        case 4:
            reinterpret_cast<JobCallback34>(job.mCallback)(job.mpUser, job.mArgument);
            break;
        case 5:
            reinterpret_cast<JobCallback5>(job.mCallback)(job.mpUser, context, job.mArgument, index);
            break;
        default:
            break;
    }
}

void sMain::claimJobs(WorkerRecord& record) {
    const s32 count = static_cast<s32>(mParallelJobCount);
    for (;;) {
        const s32 index = mNextJobIndex.fetch_add(1);
        if (index >= count) return;
        runJob(static_cast<u32>(index), record.mpThreadContext);
    }
}

void sMain::runParallelJobsInline(WorkerRecord& record) { claimJobs(record); }

u32 sMain::workerRoutine(void* parameter) {
    WorkerRecord& record = *static_cast<WorkerRecord*>(parameter);
    record.mThreadId = nOs::threadId();
    record.mpDone->set();
    while (!record.mStop.load()) {
        record.mpStart->wait(nOs::kInfinite);
        if (record.mStop.load()) break;
        record.mpOwner->claimJobs(record);
        record.mpDone->set();
    }
    return 0;
}

void sMain::createWorkers() {
    mWorkers[0].mThreadId = nOs::threadId();
    mWorkers[0].mSlot = 0;
    for (u32 slot = 1; slot < MAX_JOB_THREADS; ++slot) {
        WorkerRecord& record = mWorkers[slot];
        record.mpOwner = this;
        record.mSlot = slot;
        record.mStop.store(false);
        record.mpStart = nOs::Event::create(false, false);
        record.mpDone = nOs::Event::create(false, false);
        if (record.mpStart != nullptr && record.mpDone != nullptr) {
            record.mpThread = nOs::Thread::create(0, &sMain::workerRoutine, &record);
        }
        record.mEnabled = record.mpThread != nullptr ? 1 : 0;
        if (record.mpThread != nullptr) record.mpThread->setIdealProcessor(slot % mCPULogicalProcessorNum);
    }
    for (u32 slot = 1; slot < MAX_JOB_THREADS; ++slot) {
        WorkerRecord& record = mWorkers[slot];
        if (record.mEnabled == 0) continue;
        record.mpThread->resume();
        record.mpDone->wait(nOs::kInfinite);
    }
    mWorkersCreated = true;
}

void sMain::runParallelJobs(s32 kind) {
    if (mParallelJobCount == 0) return;
    mJobKind = kind;
    mNextJobIndex.store(0);
    if (mParallelJobCount == 1 || mCurrentJobThreadNum <= 1) {
        const u32 saved = mCurrentJobThreadNum;
        mCurrentJobThreadNum = 1;
        runParallelJobsInline(mWorkers[0]);
        mCurrentJobThreadNum = saved;
    } else {
        if (!mWorkersCreated) createWorkers();
        cSystem::setParallel(true);
        u32 started[MAX_JOB_THREADS];
        u32 startedCount = 0;
        for (u32 slot = 1; slot < mCurrentJobThreadNum && slot < MAX_JOB_THREADS; ++slot) {
            if (mWorkers[slot].mEnabled == 0) continue;
            mWorkers[slot].mpDone->reset();
            mWorkers[slot].mpStart->set();
            started[startedCount++] = slot;
        }
        runParallelJobsInline(mWorkers[0]);
        // Each done event has one setter, so waiting on each in turn waits for all.
        for (u32 i = 0; i < startedCount; ++i) mWorkers[started[i]].mpDone->wait(nOs::kInfinite);
        cSystem::setParallel(false);
    }
    mParallelJobCount = 0;
}

void sMain::setJobThreadNum(u32 count) {
    u32 limited = count < 1 ? 1 : count;
    if (limited > mCPULogicalProcessorNum) limited = mCPULogicalProcessorNum;
    if (limited > MAX_JOB_THREADS) limited = MAX_JOB_THREADS;
    mRequestedJobThreadNum = limited;
}

s32 sMain::getJobThreadNo() const {
    const u32 self = nOs::threadId();
    if (self == mMainThreadId) return 0;
    if (!mWorkersCreated) return -1;
    for (u32 slot = 1; slot < MAX_JOB_THREADS; ++slot) {
        if (mWorkers[slot].mEnabled != 0 && mWorkers[slot].mThreadId == self) return static_cast<s32>(slot);
    }
    return -1;
}

void sMain::stopJobThreads() {
    if (mStopped) return;
    kxTraceCall("sMain", "stopJobThreads");
    mStopped = true;
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) mDelayThreads[i].mStop.store(true);
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        if (mpDelayJobSemaphore != nullptr) mpDelayJobSemaphore->release(1);
    }
    for (u32 i = 0; i < mDelayJobThreadNum; ++i) {
        DelayThreadRecord& record = mDelayThreads[i];
        if (record.mpThread == nullptr) continue;
        record.mpThread->wait(nOs::kInfinite);
        record.mpThread->close();
        record.mpThread = nullptr;
    }
    // Jobs the threads left behind run here, so no waiter waits for ever.
    while (runNextDelayJob()) {
    }
    for (u32 slot = 1; slot < MAX_JOB_THREADS; ++slot) {
        WorkerRecord& record = mWorkers[slot];
        record.mStop.store(true);
        if (record.mpThread != nullptr) {
            record.mpDone->reset();
            record.mpStart->set();
            record.mpThread->wait(nOs::kInfinite);
            record.mpThread->close();
            record.mpThread = nullptr;
        }
        if (record.mpStart != nullptr) record.mpStart->close();
        if (record.mpDone != nullptr) record.mpDone->close();
        record.mpStart = nullptr;
        record.mpDone = nullptr;
        record.mEnabled = 0;
    }
}
