#pragma once
// The records of the collision manager's six request queues, and the
// operations of its per-thread request arrays. Any thread builds a record,
// validates it with setup and files it into its own slot's array; the game
// thread applies the queues in the manager's update.
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollision.h"

class sCollision::cSbcMoveReserveInfo : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcMoveReserveInfo)

public:
    // False unless the body has a resource and is enabled, and the part is
    // enabled and has a box.
    bool setup(Sbc* body, u32 part, const KxMatrix44& matrix, bool teleport);

    Sbc* mpSbc = nullptr;
    void* mpParts = nullptr;  // the body's Sbc::Parts
    s32 mTeleport = 0;
    KxMatrix44 mMatrix;
};

class sCollision::cSbcMoveReserveInfoAll : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcMoveReserveInfoAll)

public:
    // False unless the body has a resource and is enabled.
    bool setup(Sbc* body, const KxMatrix44& matrix, bool teleport);

    Sbc* mpSbc = nullptr;
    s32 mTeleport = 0;
    KxMatrix44 mMatrix;
};

class sCollision::cSbcMoveResetReserveInfo : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcMoveResetReserveInfo)

public:
    // False unless the part's move matrix has been set.
    bool setup(Sbc* body, u32 part);

    Sbc* mpSbc = nullptr;
    void* mpParts = nullptr;
};

class sCollision::cSbcMoveResetReserveInfoAll : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcMoveResetReserveInfoAll)

public:
    // Always true: a body reset is always filed.
    bool setup(Sbc* body);

    Sbc* mpSbc = nullptr;
};

// Holds a reference on its resource from setup (or copy) to destruction.
class sCollision::cSbcRegistReserveInfo : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcRegistReserveInfo)

public:
    cSbcRegistReserveInfo() = default;
    cSbcRegistReserveInfo(const cSbcRegistReserveInfo& other);
    cSbcRegistReserveInfo& operator=(const cSbcRegistReserveInfo&) = delete;
    ~cSbcRegistReserveInfo() override;

    // False without a resource.
    bool setup(rCollision* resource, s32* handle, s32 scrType, u8 groupIndex);

    rCollision* mpResource = nullptr;
    s32* mpHandle = nullptr;
    s32 mScrType = -1;
    u8 mScrGroupIndex = 0;
};

template <class Record>
sCollision::cReserveArrayOf<Record>::~cReserveArrayOf() {
    cReserveArrayOf::clear();
}

template <class Record>
void sCollision::cReserveArrayOf<Record>::clear() {
    empty();
    if (mpData != nullptr) kxAllocatorOf(&sCollision::DTI)->free(mpData);
    mpData = nullptr;
    mCount = 0;
    mCapacity = 0;
}

template <class Record>
void sCollision::cReserveArrayOf<Record>::empty() {
    for (Record* record = begin(); record != end(); ++record) record->~Record();
    mCount = 0;
}

template <class Record>
bool sCollision::cReserveArrayOf<Record>::reserve(u32 capacity) {
    if (capacity <= mCapacity) return true;
    KxAllocator* heap = kxAllocatorOf(&sCollision::DTI);
    void* storage = heap != nullptr ? heap->alloc(u64(capacity) * sizeof(Record), alignof(Record) < 16 ? 16 : alignof(Record)) : nullptr;
    if (storage == nullptr) return false;
    Record* moved = static_cast<Record*>(storage);
    for (u32 i = 0; i < mCount; ++i) {
        ::new (static_cast<void*>(moved + i)) Record(begin()[i]);
        begin()[i].~Record();
    }
    if (mpData != nullptr) heap->free(mpData);
    mpData = storage;
    mCapacity = capacity;
    return true;
}

template <class Record>
bool sCollision::cReserveArrayOf<Record>::push(const Record& record) {
    // Past the reserved size the array doubles, so filing stays linear.
    if (mCount == mCapacity && !reserve(mCapacity != 0 ? 2 * mCapacity : 8)) return false;
    ::new (static_cast<void*>(begin() + mCount)) Record(record);
    ++mCount;
    return true;
}

template <class Record>
bool sCollision::file(Queue<Record>& queue, const Record& record) {
    const u32 slot = jobThreadSlotOf();
    if (slot >= THREAD_SLOTS || !queue.mArrays[slot].push(record)) return false;
    queue.mPending.fetch_add(1, std::memory_order_acq_rel);
    return true;
}
