// The registered-thread table of sMain: lock-free, since threads register
// themselves while others look their own ids up.
#include "app/main/sMain.h"

std::atomic<u32> sMain::mRegisteredThreads[sMain::REGISTERED_THREAD_MAX];
std::atomic<u32> sMain::mRegisteredThreadNum{0};

s32 sMain::findRegisteredThread(u32 threadId) {
    if (threadId == 0) return -1;
    const u32 count = mRegisteredThreadNum.load(std::memory_order_acquire);
    for (u32 i = 0; i < count; ++i) {
        if (mRegisteredThreads[i].load(std::memory_order_acquire) == threadId) return s32(i);
    }
    return -1;
}

s32 sMain::registerThread(u32 threadId) {
    if (threadId == 0) return -1;
    const s32 known = findRegisteredThread(threadId);
    if (known >= 0) return known;
    for (u32 i = 0; i < REGISTERED_THREAD_MAX; ++i) {
        u32 expected = 0;
        if (!mRegisteredThreads[i].compare_exchange_strong(expected, threadId, std::memory_order_acq_rel)) continue;
        // The count covers the entry before anyone can look for it there.
        u32 count = mRegisteredThreadNum.load(std::memory_order_acquire);
        while (count < i + 1 &&
               !mRegisteredThreadNum.compare_exchange_weak(count, i + 1, std::memory_order_acq_rel)) {
        }
        return s32(i);
    }
    return -1;
}

void sMain::unregisterThread(u32 threadId) {
    if (threadId == 0) return;
    for (std::atomic<u32>& entry : mRegisteredThreads) {
        u32 expected = threadId;
        entry.compare_exchange_strong(expected, 0u, std::memory_order_acq_rel);
    }
}

u32 sMain::getRegisteredThreadNum() { return mRegisteredThreadNum.load(std::memory_order_acquire); }
