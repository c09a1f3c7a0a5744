#pragma once
// Events, semaphores and mutexes. Each is created by a create function that
// returns null on failure (lastError() tells why) and is given up with close().
// A name makes the object findable in this process: creating another under
// the same name returns the first one, and its arguments are then ignored.
#include "platform/os/Waitable.h"

namespace nOs {

// Signalled or not. A manual-reset event stays signalled until reset and
// releases every waiter; an auto-reset event releases one waiter and resets.
class Event final : public Waitable {
public:
    static Event* create(bool manualReset, bool initialState, const char* name = nullptr,
                         bool* alreadyExisted = nullptr);
    void set();
    void reset();

private:
    Event(bool manualReset, bool initialState);
    bool isSignalledFor(u32 threadId) const override;
    void acquire(u32 threadId) override;

    bool mManualReset;
    bool mSignalled;
};

// A count between 0 and a maximum; signalled while above 0, and each wait
// takes one.
class Semaphore final : public Waitable {
public:
    // Fails when maximum < 1 or initial is outside [0, maximum].
    static Semaphore* create(s32 initial, s32 maximum, const char* name = nullptr,
                             bool* alreadyExisted = nullptr);
    // Adds `count` (at least 1). Refused, with the count unchanged, when the
    // result would pass the maximum. `previousCount` receives the count before.
    bool release(s32 count, s32* previousCount = nullptr);

private:
    Semaphore(s32 initial, s32 maximum);
    bool isSignalledFor(u32 threadId) const override;
    void acquire(u32 threadId) override;

    s32 mCount;
    s32 mMaximum;
};

// Owned by one thread at a time, recursively: the owner's waits succeed at
// once, and it releases as often as it acquired.
class Mutex final : public Waitable {
public:
    // With `initialOwner` the creating thread owns the new mutex; a mutex
    // that already existed under the name is not taken.
    static Mutex* create(bool initialOwner, const char* name = nullptr, bool* alreadyExisted = nullptr);
    // Refused (kErrorNotOwner) unless the calling thread owns the mutex.
    bool release();

private:
    explicit Mutex(u32 owner);
    bool isSignalledFor(u32 threadId) const override;
    void acquire(u32 threadId) override;

    u32 mOwner;  // threadId() of the owner, 0 when free
    u32 mRecursion;
};

}  // namespace nOs
