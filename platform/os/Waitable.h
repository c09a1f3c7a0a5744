#pragma once
// Objects that threads wait on (events, semaphores, mutexes, threads), with
// time-outs and waits on several objects at once.
//
// Objects are shared through handles: every create (or reopening by name)
// adds one, close() drops one, and the object goes with its last handle.
// Names are process-local; creating an object under a name that already
// exists returns that object and reports that it already existed.
#include <string>

#include "platform/types.h"

namespace nOs {

constexpr u32 kInfinite = 0xFFFFFFFFu;
constexpr u32 kMaximumWaitObjects = 64;

enum class WaitResult : u8 { signalled, timeout, failed };

struct WaitAnyResult {
    WaitResult result;
    u32 index;  // the object that was acquired, when signalled
};

class Waitable {
public:
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;

    // Waits until the object is signalled and takes it: an auto-reset event
    // resets, a semaphore counts down, a mutex becomes the caller's.
    WaitResult wait(u32 timeoutMs);

    // Drops the caller's handle.
    virtual void close();

protected:
    enum class Kind : u8 { event, semaphore, mutex, thread };

    // Holds the lock that guards the signal state of every waitable.
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    explicit Waitable(Kind kind);
    virtual ~Waitable();

    // Both are called under Guard.
    virtual bool isSignalledFor(u32 threadId) const = 0;
    virtual void acquire(u32 threadId) = 0;

    // Lets the threads waiting on this object look at it again; under Guard.
    void wakeWaiters();

    void addHandle();

    // Gives a freshly made object (null when it could not be made) its name.
    // When the name is taken, `fresh`
    // is destroyed and the existing object is returned with a new handle
    // (or null when it is of another kind). lastError() ends up
    // kErrorAlreadyExists when it existed, kErrorSuccess when it did not.
    static Waitable* publish(Waitable* fresh, const char* name, bool* alreadyExisted);

private:
    friend WaitAnyResult waitAny(Waitable* const* objects, u32 count, u32 timeoutMs);
    friend class NamedObjects;
    struct WaitLink;

    Kind mKind;
    u32 mHandles = 1;
    std::string mName;
    WaitLink* mpWaiters = nullptr;
};

// Waits until one of `objects` is signalled and takes the first signalled
// one, in array order. Fails on a null array or object, or a count of 0 or
// above kMaximumWaitObjects.
WaitAnyResult waitAny(Waitable* const* objects, u32 count, u32 timeoutMs);

}  // namespace nOs
