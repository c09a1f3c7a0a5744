#include "platform/gpu/Queue.h"

namespace nGpu {

bool Queue::start(std::function<bool()> init, Command done) {
    std::unique_lock<std::mutex> lock(mMutex);
    bool started = false;
    bool answered = false;
    mThread = std::thread([this, init = std::move(init), done = std::move(done), &started, &answered]() mutable {
        const bool ok = init();
        {
            std::lock_guard<std::mutex> inner(mMutex);
            started = ok;
            answered = true;
        }
        mRan.notify_all();
        if (ok) run(nullptr, std::move(done));
    });
    mRan.wait(lock, [&] { return answered; });
    lock.unlock();
    if (!started) mThread.join();
    return started;
}

void Queue::stop() {
    if (!mThread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

u64 Queue::push(Command command) {
    u64 sequence;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCommands.push_back(std::move(command));
        sequence = ++mPushed;
    }
    mWake.notify_one();
    if (mSynchronous) waitFor(sequence);
    return sequence;
}

void Queue::waitFor(u64 sequence) {
    if (onDeviceThread()) return;
    std::unique_lock<std::mutex> lock(mMutex);
    if (mCompleted >= sequence) return;
    const auto awaited = mAwaited.insert(sequence);
    mRan.wait(lock, [&] { return mCompleted >= sequence; });
    mAwaited.erase(awaited);
}

u64 Queue::lastPushed() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPushed;
}

void Queue::run(std::function<bool()>, Command done) {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [&] { return mStopping || !mCommands.empty(); });
        if (mCommands.empty()) break;
        Command command = std::move(mCommands.front());
        mCommands.pop_front();
        lock.unlock();
        command();
        lock.lock();
        ++mCompleted;
        // Waiters wake only when the first sequence one of them awaits has run.
        if (!mAwaited.empty() && *mAwaited.begin() <= mCompleted) mRan.notify_all();
    }
    lock.unlock();
    if (done) done();
}

}  // namespace nGpu
