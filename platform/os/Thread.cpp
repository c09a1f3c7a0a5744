#include "platform/os/Thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/os/LastError.h"
#include "platform/os/Memory.h"

namespace nOs {

namespace {

constexpr int kNoNiceValue = 100;

int niceValueOf(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::idle: return 19;
        case ThreadPriority::lowest: return 10;
        case ThreadPriority::belowNormal: return 5;
        case ThreadPriority::normal: return 0;
        case ThreadPriority::aboveNormal: return -5;
        case ThreadPriority::highest: return -10;
        case ThreadPriority::timeCritical: return -20;
    }
    return kNoNiceValue;
}

// The processors the process could use when it first asked; later pinning of
// single threads does not shrink it.
const cpu_set_t& processProcessors() {
    static const cpu_set_t processors = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) != 0) {
            CPU_SET(0, &set);
        }
        return set;
    }();
    return processors;
}

// The system number of the n-th usable processor, or -1.
int nthProcessor(u32 n) {
    const cpu_set_t& processors = processProcessors();
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &processors) && n-- == 0) {
            return cpu;
        }
    }
    return -1;
}

std::atomic<u32> gNextThreadId{1};

}  // namespace

Thread* Thread::create(u32 stackBytes, ThreadRoutine routine, void* argument) {
    if (routine == nullptr) {
        setLastError(kErrorInvalidParameter);
        return nullptr;
    }
    Thread* thread = new (std::nothrow) Thread(routine, argument);
    if (thread == nullptr) {
        setLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytesFor(stackBytes));
    thread->addHandle();  // the running thread's own, dropped when it ends
    thread->mCreated = pthread_create(&thread->mHandle, &attributes, &Thread::entry, thread) == 0;
    pthread_attr_destroy(&attributes);
    if (!thread->mCreated) {
        delete thread;
        setLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
    // Wait for the kernel id, so that priorities and names apply even before resume().
    std::unique_lock<std::mutex> hold(thread->mGateLock);
    thread->mGateChanged.wait(hold, [thread] { return thread->mArrived; });
    return thread;
}

u64 Thread::stackBytesFor(u32 requested) {
    const u64 bytes = requested < kMinimumThreadStackBytes ? kMinimumThreadStackBytes : requested;
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

Thread::Thread(ThreadRoutine routine, void* argument)
    : Waitable(Kind::thread), mRoutine(routine), mpArgument(argument) {}

Thread::~Thread() {
    if (!mCreated) {
        return;
    }
    if (mJoined) {
        return;
    }
    // The last handle is the thread's own when its owner closed first.
    if (pthread_equal(mHandle, pthread_self())) {
        pthread_detach(mHandle);
    } else {
        pthread_join(mHandle, nullptr);
    }
}

void* Thread::entry(void* self) {
    Thread* thread = static_cast<Thread*>(self);
    const u32 code = thread->waitForStart() ? thread->mRoutine(thread->mpArgument) : 0;
    thread->finish(code);
    thread->Waitable::close();
    return nullptr;
}

bool Thread::waitForStart() {
    std::unique_lock<std::mutex> hold(mGateLock);
    mTid = gettid();
    mArrived = true;
    mGateChanged.notify_all();
    mGateChanged.wait(hold, [this] { return mStarted || mCancelled; });
    return mStarted;
}

void Thread::finish(u32 exitCode) {
    {
        // From here the kernel id may be reused by another thread.
        std::lock_guard<std::mutex> hold(mGateLock);
        mTid = 0;
    }
    Guard hold;
    mExitCode = exitCode;
    mEnded = true;
    wakeWaiters();
}

bool Thread::resume() {
    std::lock_guard<std::mutex> hold(mGateLock);
    if (mStarted || mCancelled) {
        return false;
    }
    mStarted = true;
    mGateChanged.notify_all();
    return true;
}

bool Thread::setPriority(ThreadPriority priority) {
    const int nice = niceValueOf(priority);
    if (nice == kNoNiceValue) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    std::lock_guard<std::mutex> hold(mGateLock);
    if (mTid != 0) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(mTid), nice);
    }
    return true;
}

bool Thread::setIdealProcessor(u32 processor) {
    const int cpu = nthProcessor(processor);
    if (cpu < 0) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    std::lock_guard<std::mutex> hold(mGateLock);
    if (mTid != 0) {
        sched_setaffinity(mTid, sizeof(only), &only);
    }
    return true;
}

void Thread::setName(const char* name) {
    if (name == nullptr) {
        return;
    }
    char kept[16] = {};
    std::strncpy(kept, name, sizeof(kept) - 1);
    std::lock_guard<std::mutex> hold(mGateLock);
    if (mTid != 0) {
        pthread_setname_np(mHandle, kept);
    }
}

u32 Thread::exitCode() const { return mExitCode; }

void Thread::close() {
    {
        std::lock_guard<std::mutex> hold(mGateLock);
        if (!mStarted) {
            mCancelled = true;
            mGateChanged.notify_all();
        }
    }
    if (mCreated && !mJoined && hasEnded() && !pthread_equal(mHandle, pthread_self())) {
        // The routine is done; what is left is the thread's own exit.
        pthread_join(mHandle, nullptr);
        mJoined = true;
    }
    Waitable::close();
}

bool Thread::hasEnded() const {
    Guard hold;
    return mEnded;
}

bool Thread::isSignalledFor(u32) const { return mEnded; }

void Thread::acquire(u32) {}

u32 threadId() {
    thread_local const u32 id = gNextThreadId.fetch_add(1);
    return id;
}

void sleep(u32 milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

u32 processorCount() { return static_cast<u32>(CPU_COUNT(&processProcessors())); }

u32 processId() { return static_cast<u32>(getpid()); }

}  // namespace nOs
