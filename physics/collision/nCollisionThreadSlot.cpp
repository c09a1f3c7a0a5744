#include "physics/collision/nCollisionThreadSlot.h"

#include <atomic>

#include "app/main/sMain.h"
#include "platform/os/Thread.h"

namespace {

constexpr u32 REGISTERED_FIRST = 24;
constexpr u32 REGISTERED_MAX = 16;
constexpr u32 OTHER_SLOT = 40;
constexpr u32 DELAY_FIRST = 16;

// Id 0 marks a free entry; threads register before they query.
std::atomic<u32> sRegistered[REGISTERED_MAX];

}  // namespace

u32 jobThreadSlotOf() {
    const u32 self = nOs::threadId();
    if (const sMain* main = sMain::getInstance()) {
        const s32 worker = main->getJobThreadNo();
        if (worker >= 0 && worker < 16) return u32(worker);
        const s32 delay = main->getDelayJobThreadNo();
        if (delay >= 0 && delay < 8) return DELAY_FIRST + u32(delay);
    }
    for (u32 i = 0; i < REGISTERED_MAX; ++i) {
        if (sRegistered[i].load(std::memory_order_acquire) == self) return REGISTERED_FIRST + i;
    }
    return OTHER_SLOT;
}

namespace nCollision {

u32 registerThreadSlot(u32 threadId) {
    if (threadId == 0) return OTHER_SLOT;
    for (u32 i = 0; i < REGISTERED_MAX; ++i) {
        if (sRegistered[i].load(std::memory_order_acquire) == threadId) return REGISTERED_FIRST + i;
    }
    for (u32 i = 0; i < REGISTERED_MAX; ++i) {
        u32 expected = 0;
        if (sRegistered[i].compare_exchange_strong(expected, threadId, std::memory_order_acq_rel)) {
            return REGISTERED_FIRST + i;
        }
    }
    return OTHER_SLOT;
}

void unregisterThreadSlot(u32 threadId) {
    if (threadId == 0) return;
    for (std::atomic<u32>& entry : sRegistered) {
        u32 expected = threadId;
        entry.compare_exchange_strong(expected, 0u, std::memory_order_acq_rel);
    }
}

}  // namespace nCollision
