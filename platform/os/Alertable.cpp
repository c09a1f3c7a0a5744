#include "platform/os/Alertable.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace nOs {

class AlertableQueue {
public:
    void push(Completion completion) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mCompletions.push_back(std::move(completion));
        }
        mArrived.notify_one();
    }

    // Waits for at least one completion (or the time-out), then hands over
    // all that are queued so they run outside the lock.
    std::deque<Completion> take(u32 milliseconds) {
        std::unique_lock<std::mutex> lock(mMutex);
        auto hasWork = [this] { return !mCompletions.empty(); };
        if (milliseconds == kInfinite) {
            mArrived.wait(lock, hasWork);
        } else {
            mArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), hasWork);
        }
        return std::exchange(mCompletions, {});
    }

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<Completion> mCompletions;
};

AlertableThread currentAlertableThread() {
    thread_local AlertableThread queue = std::make_shared<AlertableQueue>();
    return queue;
}

void queueCompletion(const AlertableThread& thread, Completion completion) {
    if (thread && completion) thread->push(std::move(completion));
}

bool sleepAlertable(u32 milliseconds) {
    AlertableThread queue = currentAlertableThread();
    std::deque<Completion> batch = queue->take(milliseconds);
    bool ran = !batch.empty();
    while (!batch.empty()) {
        for (Completion& completion : batch) completion();
        batch = queue->take(0);
    }
    return ran;
}

}  // namespace nOs
