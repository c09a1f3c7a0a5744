#pragma once
// Checks shared by the lock tests; `Lock` is any lock with enter, tryEnter
// and leave.
#include <thread>
#include <vector>

// Whether another thread can enter the lock now (it leaves again at once).
template <class Lock>
bool otherThreadCanEnter(Lock& lock) {
    bool entered = false;
    std::thread other([&] {
        entered = lock.tryEnter();
        if (entered) {
            lock.leave();
        }
    });
    other.join();
    return entered;
}

// Counts `rounds` increments on each of `threads` threads, each increment
// inside `lock`: the plain counter ends right only if the lock serialises them.
template <class Lock>
long countUnderLock(Lock& lock, int threads, int rounds) {
    long counter = 0;  // plain on purpose: only the lock keeps the count right
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                lock.enter();
                ++counter;
                lock.leave();
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    return counter;
}
