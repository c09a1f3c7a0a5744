#pragma once
// The single buffer that a static-body resource allocates for its whole file:
// the grids and hierarchies it embeds place their arrays in it instead of
// allocating their own. Placing checks the room left, so a file whose counts
// do not match the buffer's size is refused rather than written past.
#include "platform/types.h"

namespace nCollision {

struct cPlacementBuffer {
    u8* mpBase = nullptr;
    u32 mOffset = 0;  // first free byte
    u32 mSize = 0;    // bytes of the whole buffer

    // `bytes` at the offset rounded up to 16, the offset moved past them; null
    // (nothing moved) when they do not fit.
    void* place(u64 bytes) {
        const u64 start = (u64{mOffset} + 15) & ~u64{15};
        if (mpBase == nullptr || start + bytes > mSize) return nullptr;
        mOffset = u32(start + bytes);
        return mpBase + start;
    }
};

}  // namespace nCollision
