#pragma once
// A plain lock, cheaper than CriticalSection where no recursion can happen: its
// holder must not enter it again. Entering a free lock is one atomic exchange
// of a word and leaving it a plain store, so it suits locks that are held for
// a few hundred instructions and rarely wanted by two threads at once. A
// thread that finds it held spins briefly, then gives its processor to other
// threads between looks until the holder has left.
#include <atomic>

#include "platform/types.h"

namespace nOs {

class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void enter() {
        if (mHeld.exchange(true, std::memory_order_acquire)) {
            enterContended();
        }
    }
    // Enters when no thread holds the lock; never waits.
    bool tryEnter() {
        return !mHeld.load(std::memory_order_relaxed) && !mHeld.exchange(true, std::memory_order_acquire);
    }
    void leave() { mHeld.store(false, std::memory_order_release); }

private:
    void enterContended();

    std::atomic<bool> mHeld{false};
};

}  // namespace nOs
