#pragma once
// Test helpers: an allocator that records what it is asked for, and scoped
// overrides of an allocator slot and of a record's slot.
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"

class cRecordingAllocator : public KxAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        ++mAllocs;
        mLastSize = size;
        mLastAlignment = alignment;
        mLastTag = tag;
        mpLastBlock = mRefuse ? nullptr : kxStaticDefaultAllocator.allocEx(size, alignment, tag, info);
        return mpLastBlock;
    }
    void free(void* block) override {
        if (block != nullptr) {
            ++mFrees;
            mLastFreed = block;
        }
        kxStaticDefaultAllocator.free(block);
    }
    u64 sizeOf(const void* block) override { return kxStaticDefaultAllocator.sizeOf(block); }

    bool mRefuse = false;
    u32 mAllocs = 0;
    u32 mFrees = 0;
    u64 mLastSize = 0;
    u32 mLastAlignment = 0;
    u32 mLastTag = 0;
    void* mpLastBlock = nullptr;
    void* mLastFreed = nullptr;
};

class cSlotOverride {
public:
    cSlotOverride(u32 slot, KxAllocator* allocator) : mSlot(slot), mpSaved(kxAllocatorSlots[slot]) {
        kxAllocatorSlots[slot] = allocator;
    }
    ~cSlotOverride() { kxAllocatorSlots[mSlot] = mpSaved; }
    cSlotOverride(const cSlotOverride&) = delete;
    cSlotOverride& operator=(const cSlotOverride&) = delete;

private:
    u32 mSlot;
    KxAllocator* mpSaved;
};

class cRecordSlotOverride {
public:
    cRecordSlotOverride(KxDTI& record, u32 slot) : mRecord(record), mSaved(record.getAllocatorSlot()) {
        record.setAllocatorSlot(slot);
    }
    ~cRecordSlotOverride() { mRecord.setAllocatorSlot(mSaved); }
    cRecordSlotOverride(const cRecordSlotOverride&) = delete;
    cRecordSlotOverride& operator=(const cRecordSlotOverride&) = delete;

private:
    KxDTI& mRecord;
    u32 mSaved;
};
