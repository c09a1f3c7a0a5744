#include "app/system/sCoprocessor.h"

#include <chrono>
#include <thread>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCoprocessor, cSystem, 0);

sCoprocessor* sCoprocessor::mpInstance = nullptr;

namespace {

void idle() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

// Workers on any thread take tasks, so the lock is always taken.
sCoprocessor::sCoprocessor() {
    mThreaded = true;
    mpInstance = this;
}

sCoprocessor::~sCoprocessor() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sCoprocessor::update() { kxTraceCall("sCoprocessor", "update"); }

sCoprocessor::Queue* sCoprocessor::queueOf(u32 queueNo) {
    return queueNo == 1 || queueNo == 2 ? &mQueues[queueNo - 1] : nullptr;
}

const sCoprocessor::Queue* sCoprocessor::queueOf(u32 queueNo) const {
    return queueNo == 1 || queueNo == 2 ? &mQueues[queueNo - 1] : nullptr;
}

bool sCoprocessor::addTask(u32 queueNo, TaskFunction function, void* user, u32 argument) {
    Queue* queue = queueOf(queueNo);
    if (queue == nullptr) return false;
    lock();
    const u32 count = queue->mCount.load();
    const bool added = count < QUEUE_SIZE;
    if (added) {
        queue->mTasks[count] = Task{function, 0, user, argument};
        queue->mPending.fetch_add(1);
        queue->mCount.store(count + 1);
    }
    unlock();
    return added;
}

void sCoprocessor::resetQueue(u32 queueNo) {
    Queue* queue = queueOf(queueNo);
    if (queue == nullptr) return;
    lock();
    queue->mCount.store(0);
    queue->mNext.store(0);
    queue->mPending.store(0);
    unlock();
}

s32 sCoprocessor::getPending(u32 queueNo) const {
    const Queue* queue = queueOf(queueNo);
    return queue != nullptr ? queue->mPending.load() : 0;
}

bool sCoprocessor::take(u32 queueNo, Task& out) {
    Queue* queue = queueOf(queueNo);
    if (queue == nullptr || queue->mNext.load() == queue->mCount.load()) return false;
    lock();
    const u32 next = queue->mNext.load();
    const bool taken = next < queue->mCount.load();
    if (taken) {
        out = queue->mTasks[next];
        queue->mTasks[next].mFunction = nullptr;
        queue->mNext.store(next + 1);
    }
    unlock();
    return taken;
}

u32 sCoprocessor::runWorker(Worker& worker) {
    while (!worker.mStop.load()) {
        Task task;
        if (!take(worker.mQueueNo.load(), task)) {
            idle();
            continue;
        }
        if (task.mFunction != nullptr) task.mFunction(task.mpUser, task.mArgument);
        if (Queue* queue = queueOf(worker.mQueueNo.load())) queue->mPending.fetch_sub(1);
    }
    return 0;
}
