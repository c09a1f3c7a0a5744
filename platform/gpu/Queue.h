#pragma once
// The device thread and its command queue: the thread owns the GL context;
// any thread appends commands in call order. Each command gets a sequence
// number, so a caller can wait until the thread has run a given one.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/types.h"

namespace nGpu {

class Queue {
public:
    using Command = std::function<void()>;

    // Starts the thread and runs `init` on it; false (and no thread) when
    // `init` fails. `done` runs on the thread as it stops.
    bool start(std::function<bool()> init, Command done);
    // Runs what is queued, then stops the thread.
    void stop();

    // Appends a command; answers its sequence number. In synchronous mode
    // it also waits for it.
    u64 push(Command command);
    void waitFor(u64 sequence);
    void finish() { waitFor(lastPushed()); }
    u64 lastPushed() const;
    void setSynchronous(bool synchronous) { mSynchronous = synchronous; }
    bool onDeviceThread() const { return std::this_thread::get_id() == mThread.get_id(); }

private:
    void run(std::function<bool()> init, Command done);
    // Runs a batch taken off the queue, counting each command as it ends.
    void runBatch(std::deque<Command>& batch);
    // Spins a short while for the next command before the thread sleeps:
    // a caller issuing calls one after another then never pays for a wake-up.
    void awaitNextBriefly() const;

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mRan;
    std::deque<Command> mCommands;
    std::atomic<u64> mPushed{0};
    std::atomic<u64> mCompleted{0};
    std::multiset<u64> mAwaited;  // the sequences callers wait for
    std::atomic<u64> mFirstAwaited{~u64(0)};  // the smallest of them
    bool mStopping = false;
    bool mSynchronous = false;
    std::thread mThread;
};

}  // namespace nGpu
