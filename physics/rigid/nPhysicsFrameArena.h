#pragma once
// The one block all of the physics system's storage comes from: pushes carve
// it front to back and pops give it back in strict reverse order, so a step
// allocates nothing from the heap.
#include "platform/types.h"

namespace nPhysics {

class FrameArena {
public:
    static constexpr u32 BLOCK_ALIGNMENT = 128;

    struct Record {
        u32 mTaken = 0;  // with the alignment padding
        u8* mpFree = nullptr;
        u32 mSize = 0;
        void* mpPointer = nullptr;
    };

    FrameArena() = default;
    ~FrameArena() { destroy(); }
    FrameArena(const FrameArena&) = delete;
    FrameArena& operator=(const FrameArena&) = delete;

    void clear();
    // A block for `capacity` data bytes and `records` pushes at once; false
    // when the system has no such block (the arena is then empty).
    bool init(u32 capacity, u32 records);
    // `size` bytes at a multiple of `alignment` (a power of two). A push past
    // the data or the records is a fatal error: nothing is written outside.
    void* push(u32 size, u32 alignment);
    // Gives back the last push; a pop with nothing pushed is a fatal error.
    void pop();
    void destroy();

    u32 capacity() const { return mCapacity; }
    u32 used() const { return mUsed; }
    u32 depth() const { return u32(mpCurrent - mpFirst); }

private:
    u8* mpBlock = nullptr;
    u32 mCapacity = 0;
    u32 mUsed = 0;
    Record* mpFirst = nullptr;
    Record* mpCurrent = nullptr;
    u32 mRecordCapacity = 0;
};

}  // namespace nPhysics
