#include "platform/gpu/Queue.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace nGpu {

namespace {

// When the process ends through exit() (a fatal error, say) while a device
// thread still runs, the GL drivers are torn down under it. So exit first
// parks every device thread outside its commands; a parked thread never
// touches GL again and dies with the process.
std::atomic<bool> gProcessEnding{false};
std::atomic<int> gCommandsRunning{0};
std::once_flag gExitHookOnce;

void parkAtProcessEnd() {
    gProcessEnding.store(true);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (gCommandsRunning.load() > 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

[[noreturn]] void parkForever() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Enters a command or the thread's last work; parks when the process ends.
void enterDeviceWork() {
    gCommandsRunning.fetch_add(1);
    if (gProcessEnding.load()) {
        gCommandsRunning.fetch_sub(1);
        parkForever();
    }
}

void leaveDeviceWork() { gCommandsRunning.fetch_sub(1); }

}  // namespace

bool Queue::start(std::function<bool()> init, Command done) {
    std::call_once(gExitHookOnce, [] { std::atexit(parkAtProcessEnd); });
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
    if (gProcessEnding.load()) {
        // The thread is parked or about to be: it would never join.
        mThread.detach();
        return;
    }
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
        enterDeviceWork();
        command();
        leaveDeviceWork();
        lock.lock();
        ++mCompleted;
        // Waiters wake only when the first sequence one of them awaits has run.
        if (!mAwaited.empty() && *mAwaited.begin() <= mCompleted) mRan.notify_all();
    }
    lock.unlock();
    if (done) {
        enterDeviceWork();
        done();
        leaveDeviceWork();
    }
}

}  // namespace nGpu
