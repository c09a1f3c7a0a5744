#include "platform/os/Waitable.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/os/LastError.h"
#include "platform/os/Thread.h"

namespace nOs {

namespace {

// One lock for the signal state of all waitables, so that a wait on several
// objects sees them all at one instant and takes exactly one.
std::mutex& dispatcherLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

}  // namespace

// One waiting thread's entry in the waiter list of one object.
struct Waitable::WaitLink {
    WaitLink* mpPrevious = nullptr;
    WaitLink* mpNext = nullptr;
    std::condition_variable* mpWakeUp = nullptr;
};

// The handle counts of all waitables and the table of names.
class NamedObjects {
public:
    static NamedObjects& get() {
        static NamedObjects* table = new NamedObjects;
        return *table;
    }

    void addHandle(Waitable* object) {
        std::lock_guard<std::mutex> hold(mLock);
        ++object->mHandles;
    }

    // True when that was the last handle; the name is free again at once.
    bool dropHandle(Waitable* object) {
        std::lock_guard<std::mutex> hold(mLock);
        if (--object->mHandles != 0) {
            return false;
        }
        if (!object->mName.empty()) {
            mByName.erase(object->mName);
        }
        return true;
    }

    // The object already under `name` with a new handle, or null after
    // registering `fresh` under it. `existed` tells which.
    Waitable* findOrAdd(Waitable* fresh, const char* name, bool& existed) {
        std::lock_guard<std::mutex> hold(mLock);
        const auto found = mByName.find(name);
        existed = found != mByName.end();
        if (existed) {
            ++found->second->mHandles;
            return found->second;
        }
        fresh->mName = name;
        mByName.emplace(fresh->mName, fresh);
        return nullptr;
    }

private:
    std::mutex mLock;
    std::map<std::string, Waitable*> mByName;
};

Waitable::Guard::Guard() { dispatcherLock().lock(); }

Waitable::Guard::~Guard() { dispatcherLock().unlock(); }

Waitable::Waitable(Kind kind) : mKind(kind) {}

Waitable::~Waitable() = default;

WaitResult Waitable::wait(u32 timeoutMs) {
    Waitable* self = this;
    return waitAny(&self, 1, timeoutMs).result;
}

void Waitable::close() {
    if (NamedObjects::get().dropHandle(this)) {
        delete this;
    }
}

void Waitable::wakeWaiters() {
    for (WaitLink* link = mpWaiters; link != nullptr; link = link->mpNext) {
        link->mpWakeUp->notify_one();
    }
}

void Waitable::addHandle() { NamedObjects::get().addHandle(this); }

Waitable* Waitable::publish(Waitable* fresh, const char* name, bool* alreadyExisted) {
    if (fresh == nullptr) {
        setLastError(kErrorNotEnoughMemory);
        return nullptr;
    }
    bool existed = false;
    Waitable* result = fresh;
    if (name != nullptr && name[0] != '\0') {
        Waitable* existing = NamedObjects::get().findOrAdd(fresh, name, existed);
        if (existing != nullptr) {
            const bool sameKind = existing->mKind == fresh->mKind;
            fresh->close();
            result = existing;
            if (!sameKind) {
                existing->close();
                result = nullptr;
            }
        }
    }
    if (alreadyExisted != nullptr) {
        *alreadyExisted = existed;
    }
    setLastError(result == nullptr ? kErrorInvalidHandle : existed ? kErrorAlreadyExists : kErrorSuccess);
    return result;
}

namespace {

bool validWaitList(Waitable* const* objects, u32 count) {
    if (objects == nullptr || count == 0 || count > kMaximumWaitObjects) {
        return false;
    }
    for (u32 index = 0; index < count; ++index) {
        if (objects[index] == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

WaitAnyResult waitAny(Waitable* const* objects, u32 count, u32 timeoutMs) {
    if (!validWaitList(objects, count)) {
        setLastError(kErrorInvalidParameter);
        return {WaitResult::failed, 0};
    }
    const u32 self = threadId();
    // Takes the first signalled object in array order; -1 when none is.
    const auto takeFirstSignalled = [&]() -> s32 {
        for (u32 index = 0; index < count; ++index) {
            if (objects[index]->isSignalledFor(self)) {
                objects[index]->acquire(self);
                return static_cast<s32>(index);
            }
        }
        return -1;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock<std::mutex> hold(dispatcherLock());
    s32 taken = takeFirstSignalled();
    if (taken >= 0 || timeoutMs == 0) {
        return taken >= 0 ? WaitAnyResult{WaitResult::signalled, static_cast<u32>(taken)}
                          : WaitAnyResult{WaitResult::timeout, 0};
    }

    std::condition_variable wakeUp;
    Waitable::WaitLink links[kMaximumWaitObjects];
    for (u32 index = 0; index < count; ++index) {
        Waitable::WaitLink& link = links[index];
        link.mpWakeUp = &wakeUp;
        link.mpNext = objects[index]->mpWaiters;
        if (link.mpNext != nullptr) {
            link.mpNext->mpPrevious = &link;
        }
        objects[index]->mpWaiters = &link;
    }
    bool timedOut = false;
    while (taken < 0 && !timedOut) {
        if (timeoutMs == kInfinite) {
            wakeUp.wait(hold);
        } else {
            timedOut = wakeUp.wait_until(hold, deadline) == std::cv_status::timeout;
        }
        taken = takeFirstSignalled();
    }
    for (u32 index = 0; index < count; ++index) {
        Waitable::WaitLink& link = links[index];
        (link.mpPrevious != nullptr ? link.mpPrevious->mpNext : objects[index]->mpWaiters) = link.mpNext;
        if (link.mpNext != nullptr) {
            link.mpNext->mpPrevious = link.mpPrevious;
        }
    }
    if (taken < 0) {
        return {WaitResult::timeout, 0};
    }
    return {WaitResult::signalled, static_cast<u32>(taken)};
}

}  // namespace nOs
