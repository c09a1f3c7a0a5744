#include "platform/os/Sync.h"

#include <new>

#include "platform/os/LastError.h"
#include "platform/os/Thread.h"

namespace nOs {

// --- Event ---

Event* Event::create(bool manualReset, bool initialState, const char* name, bool* alreadyExisted) {
    return static_cast<Event*>(publish(new (std::nothrow) Event(manualReset, initialState), name, alreadyExisted));
}

Event::Event(bool manualReset, bool initialState)
    : Waitable(Kind::event), mManualReset(manualReset), mSignalled(initialState) {}

void Event::set() {
    Guard hold;
    mSignalled = true;
    wakeWaiters();
}

void Event::reset() {
    Guard hold;
    mSignalled = false;
}

bool Event::isSignalledFor(u32) const { return mSignalled; }

void Event::acquire(u32) { mSignalled = mManualReset; }

// --- Semaphore ---

Semaphore* Semaphore::create(s32 initial, s32 maximum, const char* name, bool* alreadyExisted) {
    if (maximum < 1 || initial < 0 || initial > maximum) {
        setLastError(kErrorInvalidParameter);
        return nullptr;
    }
    return static_cast<Semaphore*>(publish(new (std::nothrow) Semaphore(initial, maximum), name, alreadyExisted));
}

Semaphore::Semaphore(s32 initial, s32 maximum) : Waitable(Kind::semaphore), mCount(initial), mMaximum(maximum) {}

bool Semaphore::release(s32 count, s32* previousCount) {
    if (count < 1) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    Guard hold;
    if (count > mMaximum - mCount) {
        setLastError(kErrorTooManyPosts);
        return false;
    }
    if (previousCount != nullptr) {
        *previousCount = mCount;
    }
    mCount += count;
    wakeWaiters();
    return true;
}

bool Semaphore::isSignalledFor(u32) const { return mCount > 0; }

void Semaphore::acquire(u32) { --mCount; }

// --- Mutex ---

Mutex* Mutex::create(bool initialOwner, const char* name, bool* alreadyExisted) {
    return static_cast<Mutex*>(publish(new (std::nothrow) Mutex(initialOwner ? threadId() : 0), name, alreadyExisted));
}

Mutex::Mutex(u32 owner) : Waitable(Kind::mutex), mOwner(owner), mRecursion(owner != 0 ? 1 : 0) {}

bool Mutex::release() {
    Guard hold;
    if (mOwner != threadId()) {
        setLastError(kErrorNotOwner);
        return false;
    }
    if (--mRecursion == 0) {
        mOwner = 0;
        wakeWaiters();
    }
    return true;
}

bool Mutex::isSignalledFor(u32 threadId) const { return mOwner == 0 || mOwner == threadId; }

void Mutex::acquire(u32 threadId) {
    mOwner = threadId;
    ++mRecursion;
}

}  // namespace nOs
