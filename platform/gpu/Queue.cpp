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
        sequence = mPushed.load(std::memory_order_relaxed) + 1;
        mPushed.store(sequence);
    }
    mWake.notify_one();
    if (mSynchronous) waitFor(sequence);
    return sequence;
}

void Queue::waitFor(u64 sequence) {
    if (onDeviceThread() || mCompleted.load() >= sequence) return;
    std::unique_lock<std::mutex> lock(mMutex);
    const auto awaited = mAwaited.insert(sequence);
    mFirstAwaited.store(*mAwaited.begin());
    mRan.wait(lock, [&] { return mCompleted.load() >= sequence; });
    mAwaited.erase(awaited);
    mFirstAwaited.store(mAwaited.empty() ? ~u64(0) : *mAwaited.begin());
}

u64 Queue::lastPushed() const { return mPushed.load(); }

void Queue::awaitNextBriefly() const {
    constexpr auto kSpin = std::chrono::microseconds(50);
    const u64 seen = mPushed.load();
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (mPushed.load() == seen && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

void Queue::runBatch(std::deque<Command>& batch) {
    for (Command& command : batch) {
        enterDeviceWork();
        command();
        command = nullptr;  // what it holds goes now, not with the batch
        leaveDeviceWork();
        // Waiters wake only when the first sequence one of them awaits has
        // run; they publish it before testing the count, so one side sees
        // the other.
        const u64 completed = mCompleted.fetch_add(1) + 1;
        if (completed >= mFirstAwaited.load()) {
            std::lock_guard<std::mutex> lock(mMutex);
            mRan.notify_all();
        }
    }
    batch.clear();
}

void Queue::run(std::function<bool()>, Command done) {
    std::deque<Command> batch;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        if (mCommands.empty() && !mStopping) {
            lock.unlock();
            awaitNextBriefly();
            lock.lock();
        }
        mWake.wait(lock, [&] { return mStopping || !mCommands.empty(); });
        if (mCommands.empty()) break;
        batch.swap(mCommands);
        lock.unlock();
        runBatch(batch);
        lock.lock();
    }
    lock.unlock();
    if (done) {
        enterDeviceWork();
        done();
        leaveDeviceWork();
    }
}

}  // namespace nGpu
