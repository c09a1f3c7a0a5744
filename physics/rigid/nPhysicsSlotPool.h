#pragma once
// Dense handles: the active part [0, active) of the slot order is what every
// stage walks, the parked part sits at the end, and released handles wait in
// a ring until acquired again.
#include "platform/types.h"

namespace nPhysics {

class SlotPool {
public:
    static constexpr s32 NONE = -1;

    // Binds slots, positions and the free ring, in that order, to `storage`
    // (3 x capacity words) and makes every handle free.
    void init(u32 capacity, u32* storage);
    // Every handle free again; the slot order is left as it was.
    void reset();

    // A free handle, now active; NONE when every handle is active or parked.
    s32 acquire();
    // Active to parked; anything else is left alone.
    void park(u32 handle);
    // Active or parked to free.
    void release(u32 handle);
    // Parked to active.
    void activate(u32 handle);

    bool isActive(u32 handle) const;
    bool isParked(u32 handle) const;

    u32 activeNum() const { return mActive; }
    u32 parkedNum() const { return mParked; }
    u32 freeNum() const { return mFree; }
    u32 capacity() const { return mCapacity; }
    // The handle at slot position `position`.
    u32 slot(u32 position) const { return mpSlots[position]; }
    u32 positionOf(u32 handle) const { return mpPositions[handle]; }
    const u32* activeSlots() const { return mpSlots; }

private:
    void place(u32 handle, u32 position);
    void fillFreeRing();

    u32* mpSlots = nullptr;
    u32* mpPositions = nullptr;
    u32* mpFreeRing = nullptr;
    u32 mActive = 0;
    u32 mParked = 0;
    u32 mCapacity = 0;
    u32 mRingRead = 0;
    u32 mRingWrite = 0;
    // The ring alone cannot tell full from empty once handles are parked.
    u32 mFree = 0;
};

}  // namespace nPhysics
