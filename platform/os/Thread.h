#pragma once
// Operating-system threads that are created suspended and started once.
#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/os/Waitable.h"

namespace nOs {

// The seven scheduling levels, numbered as the Windows thread priorities.
enum class ThreadPriority : s32 {
    idle = -15,
    lowest = -2,
    belowNormal = -1,
    normal = 0,
    aboveNormal = 1,
    highest = 2,
    timeCritical = 15,
};

// exitCode() of a thread whose routine has not returned.
constexpr u32 kStillActive = 259;

// Requested stack sizes are what Windows commits up front; it reserves at
// least 1 MiB regardless, and the engine's threads are written for that.
constexpr u32 kMinimumThreadStackBytes = 1024 * 1024;

using ThreadRoutine = u32 (*)(void* argument);

// Signalled (for wait and waitAny) once the routine has returned.
class Thread final : public Waitable {
public:
    // A suspended thread that will run `routine(argument)` after resume();
    // null when the system refuses.
    static Thread* create(u32 stackBytes, ThreadRoutine routine, void* argument);

    // The stack a thread created with `requested` bytes gets: at least
    // kMinimumThreadStackBytes, in whole pages.
    static u64 stackBytesFor(u32 requested);

    // Lets the thread run: true the first time, false afterwards.
    bool resume();

    // Maps the level onto the thread's nice value. A change the system
    // refuses (raising without the privilege) still answers true, as the
    // callers expect; only a value that is not one of the levels is false.
    bool setPriority(ThreadPriority priority);

    // Keeps the thread on the given processor (0 to processorCount() - 1).
    // False only for a processor outside that range; refusal is harmless.
    bool setIdealProcessor(u32 processor);

    // The system's thread name, cut to the 15 bytes it keeps.
    void setName(const char* name);

    // kStillActive until the routine returns, then its result.
    u32 exitCode() const;

    // Drops the caller's handle. A thread that was never resumed then ends
    // without running its routine; a running one goes on to its end. Once
    // the routine has returned, close waits for the thread's exit, so its
    // thread-local destructors have run when close returns (as a Windows
    // thread is signalled only after them): a program that leaves right
    // after its worker ended does not tear down what they still use.
    void close() override;

private:
    Thread(ThreadRoutine routine, void* argument);
    ~Thread() override;

    static void* entry(void* self);
    bool waitForStart();
    void finish(u32 exitCode);
    bool hasEnded() const;
    bool isSignalledFor(u32 threadId) const override;
    void acquire(u32 threadId) override;

    ThreadRoutine mRoutine;
    void* mpArgument;
    pthread_t mHandle{};
    bool mCreated = false;
    bool mJoined = false;

    // The gate the new thread waits at, and its kernel id while it lives.
    std::mutex mGateLock;
    std::condition_variable mGateChanged;
    pid_t mTid = 0;
    bool mArrived = false;
    bool mStarted = false;
    bool mCancelled = false;

    std::atomic<u32> mExitCode{kStillActive};
    bool mEnded = false;  // under Guard
};

// A small nonzero id of the calling thread, the same for its whole life.
u32 threadId();

// Suspends the calling thread; 0 gives up the rest of its time slice.
void sleep(u32 milliseconds);

// Processors this process may run on.
u32 processorCount();

// The id of this process, as the system numbers it.
u32 processId();

}  // namespace nOs
