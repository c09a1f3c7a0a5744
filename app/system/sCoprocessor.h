#pragma once
// sCoprocessor: two task queues of 256 entries and the loop that a worker
// thread runs to take tasks from one of them. The program itself starts no
// worker and files no task; addTask and resetQueue are the producer's side.
//
// Taking a task (comparing next with count and advancing next) happens under
// the system's lock, the task runs outside it, and the pending counters fall
// atomically after each task, so a producer can wait for them to reach zero.
#include <atomic>

#include "app/unit/cSystem.h"

class sCoprocessor : public cSystem {
    KX_DECLARE_CLASS(sCoprocessor)

public:
    static constexpr u32 QUEUE_SIZE = 256;

    using TaskFunction = void (*)(void* user, u32 argument);

    struct Task {
        TaskFunction mFunction = nullptr;
        u64 mReserved = 0;
        void* mpUser = nullptr;
        u32 mArgument = 0;
    };

    // What the worker loop reads: the queue it serves (0 none, 1 or 2) and
    // its stop flag.
    struct Worker {
        std::atomic<u32> mQueueNo{0};
        std::atomic<bool> mStop{false};
    };

    sCoprocessor();
    ~sCoprocessor() override;
    static sCoprocessor* getInstance() { return mpInstance; }
    // The frame files nothing: the producer drives the queues.
    void update() override;

    // Serves the worker's queue until its stop flag is set, sleeping 1 ms
    // whenever there is nothing to take; answers 0.
    virtual u32 runWorker(Worker& worker);

    // Files a task at the end of queue 1 or 2 and counts it pending; false
    // for another queue number or a full queue.
    bool addTask(u32 queueNo, TaskFunction function, void* user, u32 argument);
    // Empties a consumed queue for the next batch.
    void resetQueue(u32 queueNo);
    s32 getPending(u32 queueNo) const;

private:
    struct Queue {
        Task mTasks[QUEUE_SIZE];
        std::atomic<u32> mCount{0};
        std::atomic<u32> mNext{0};
        std::atomic<s32> mPending{0};
    };

    Queue* queueOf(u32 queueNo);
    const Queue* queueOf(u32 queueNo) const;
    // Takes the next task of the queue under the lock; false when none is left.
    bool take(u32 queueNo, Task& out);

    static sCoprocessor* mpInstance;
    Queue mQueues[2];
};
