#include "physics/rigid/nPhysicsSlotPool.h"

#include <cstring>

namespace nPhysics {

void SlotPool::init(u32 capacity, u32* storage) {
    mCapacity = capacity;
    mpSlots = storage;
    mpPositions = storage + capacity;
    mpFreeRing = storage + 2 * capacity;
    if (capacity != 0) std::memset(storage, 0, sizeof(u32) * 3 * capacity);
    reset();
}

void SlotPool::reset() {
    mActive = mParked = mRingRead = mRingWrite = 0;
    fillFreeRing();
}

void SlotPool::fillFreeRing() {
    for (u32 i = 0; i < mCapacity; ++i) mpFreeRing[i] = i;
    mFree = mCapacity;
}

void SlotPool::place(u32 handle, u32 position) {
    mpSlots[position] = handle;
    mpPositions[handle] = position;
}

bool SlotPool::isActive(u32 handle) const {
    if (handle >= mCapacity) return false;
    const u32 position = mpPositions[handle];
    return position < mActive && mpSlots[position] == handle;
}

bool SlotPool::isParked(u32 handle) const {
    if (handle >= mCapacity) return false;
    const u32 position = mpPositions[handle];
    return position >= mCapacity - mParked && position < mCapacity && mpSlots[position] == handle;
}

s32 SlotPool::acquire() {
    if (mFree == 0) return NONE;
    const u32 handle = mpFreeRing[mRingRead];
    mRingRead = mRingRead + 1 == mCapacity ? 0 : mRingRead + 1;
    --mFree;
    place(handle, mActive++);
    return s32(handle);
}

void SlotPool::park(u32 handle) {
    if (!isActive(handle)) return;
    const u32 position = mpPositions[handle];
    --mActive;
    if (mActive != 0 && position != mActive) place(mpSlots[mActive], position);
    ++mParked;
    place(handle, mCapacity - mParked);
}

void SlotPool::release(u32 handle) {
    if (isActive(handle)) {
        const u32 position = mpPositions[handle];
        --mActive;
        if (position != mActive) place(mpSlots[mActive], position);
    } else if (isParked(handle)) {
        const u32 position = mpPositions[handle];
        const u32 first = mCapacity - mParked;
        if (position != first) place(mpSlots[first], position);
        --mParked;
    } else {
        return;
    }
    mpFreeRing[mRingWrite] = handle;
    mRingWrite = mRingWrite + 1 == mCapacity ? 0 : mRingWrite + 1;
    ++mFree;
}

void SlotPool::activate(u32 handle) {
    if (!isParked(handle)) return;
    const u32 position = mpPositions[handle];
    const u32 first = mCapacity - mParked;
    if (mParked > 1 && position != first) place(mpSlots[first], position);
    --mParked;
    place(handle, mActive++);
}

}  // namespace nPhysics
