#pragma once
// nCollision::cSlotRequestList: requests of the static-body tables filed by
// any thread, one list per thread slot so that filing takes no lock, and an
// atomic count of what was filed since the game thread last took them.
#include <atomic>

#include "core/container/KxArray.h"

namespace nCollision {

class cSlotRequestList {
public:
    static constexpr u32 SLOTS = 41;

    // Appends to the calling thread's list (lists grow by 32); false
    // without memory.
    bool file(KxObject* request);
    // True, clearing the count, when anything was filed.
    bool take();
    s32 getPending() const { return mCount.load(std::memory_order_acquire); }
    KxArray& getList(u32 slot) { return mLists[slot]; }
    // Every list emptied, its entries untouched; the count is kept.
    void dropAll();

private:
    KxArray mLists[SLOTS];
    std::atomic<s32> mCount{0};
};

}  // namespace nCollision
