#pragma once
// KxThread: a named operating-system thread that is created suspended, started
// once and stopped cooperatively. Subclasses override run(); a body either
// loops while isStopRequested() is false or returns on a command of its owner,
// which the owner sends before it calls stop().
//
// stop() and the destructor wait for the body to return. A subclass whose body
// uses the subclass's own members must stop the thread in its own destructor,
// before those members go.
#include <atomic>

#include "core/object/KxObject.h"
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

namespace nOs {
class Thread;
}

class KxThread : public KxObject {
    KX_DECLARE_CLASS(KxThread)

public:
    enum State : s32 {
        STATE_CREATED = 0,  // suspended, not started
        STATE_RUNNING = 1,
        STATE_ENDED = 2,
    };

    static constexpr u32 DEFAULT_STACK_BYTES = 4096;
    static constexpr u32 NAME_LENGTH = 64;

    // The thread of the class record: default stack, user value 0, the class name.
    KxThread();
    // Creates the suspended thread. A null name gives the name "KxThread";
    // longer names keep their first 64 characters. A thread the system refuses
    // is ended from the start: start() and stop() then do nothing.
    KxThread(u32 stackBytes, u64 userValue, const char* name);
    // Stops the thread unless it was stopped already.
    ~KxThread() override;

    KxThread(const KxThread&) = delete;
    KxThread& operator=(const KxThread&) = delete;

    // Resumes the thread the first time; later calls do nothing.
    void start();
    // Sets the stop flag and waits until the thread has ended; a thread that
    // never started is resumed so that it ends without running its body. Once
    // the thread has ended it returns at once. Called from the body itself it
    // only sets the flag, since the body ends by returning. A thread object is
    // not destroyed from its own body.
    void stop();
    // Takes the operating system's priority values (-15, -2 to 2, 15); its answer.
    bool setPriority(s32 priority);
    // Suspends the calling thread.
    static void sleep(u32 milliseconds);

    bool isStopRequested() const { return mStopRequested.load(std::memory_order_acquire); }
    State getState() const;
    const char* getName() const { return mName; }
    u64 getUserValue() const { return mUserValue; }

protected:
    // The body, given the user value; the base does nothing.
    virtual void run(u64 userValue);

private:
    static u32 entry(void* self);
    // Sets the flag once and lets a suspended thread go.
    void requestStop();
    bool isCallingThread() const;
    void setState(State state);

    mutable nOs::CriticalSection mLock;  // guards the state and the setting of the stop flag
    nOs::Thread* mpHandle = nullptr;
    u64 mUserValue = 0;
    std::atomic<bool> mStopRequested{false};
    char mName[NAME_LENGTH + 1] = {};
    State mState = STATE_CREATED;
    std::atomic<u32> mRunningThreadId{0};  // the thread's own id once its routine runs
};
