#include "physics/collision/nCollisionThreadSlot.h"

#include "app/main/sMain.h"
#include "platform/os/Thread.h"

namespace {

constexpr u32 kThreadSlotDelayFirst = 16;
constexpr u32 kThreadSlotRegisteredFirst = 24;
constexpr u32 kThreadSlotRegisteredNum = 16;
constexpr u32 kThreadSlotOther = 40;

u32 threadSlotOfPosition(s32 position) {
    return position >= 0 && u32(position) < kThreadSlotRegisteredNum ? kThreadSlotRegisteredFirst + u32(position)
                                                                      : kThreadSlotOther;
}

}  // namespace

u32 jobThreadSlotOf() {
    if (const sMain* main = sMain::getInstance()) {
        const s32 worker = main->getJobThreadNo();
        if (worker >= 0 && u32(worker) < kThreadSlotDelayFirst) return u32(worker);
        const s32 delay = main->getDelayJobThreadNo();
        if (delay >= 0 && u32(delay) < sMain::MAX_DELAY_THREADS) return kThreadSlotDelayFirst + u32(delay);
    }
    return threadSlotOfPosition(sMain::findRegisteredThread(nOs::threadId()));
}

namespace nCollision {

u32 registerThreadSlot(u32 threadId) { return threadSlotOfPosition(sMain::registerThread(threadId)); }

void unregisterThreadSlot(u32 threadId) { sMain::unregisterThread(threadId); }

}  // namespace nCollision
