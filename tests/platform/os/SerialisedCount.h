#pragma once
// Counts `rounds` increments on each of `threads` threads, each increment
// inside `lock`: the plain counter ends right only if the lock serialises them.
#include <thread>
#include <vector>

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
