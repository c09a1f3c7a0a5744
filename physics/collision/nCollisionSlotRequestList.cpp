#include "physics/collision/nCollisionSlotRequestList.h"

#include "physics/collision/nCollisionThreadSlot.h"

namespace nCollision {

bool cSlotRequestList::file(KxObject* request) {
    const u32 slot = jobThreadSlotOf();
    if (slot >= SLOTS || !mLists[slot].push(request)) return false;
    mCount.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool cSlotRequestList::take() {
    if (mCount.load(std::memory_order_acquire) <= 0) return false;
    mCount.store(0, std::memory_order_release);
    return true;
}

void cSlotRequestList::dropAll() {
    for (KxArray& list : mLists) list.resize(0);
}

}  // namespace nCollision
