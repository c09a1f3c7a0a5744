#pragma once
// How a stage cuts its items into per-worker slices: every slice but the last
// is full, and the slices stop at the first empty one.
#include "platform/types.h"

namespace nPhysics {

struct StageChunks {
    u32 mSize = 0;
    u32 mNum = 0;
    u32 start(u32 k) const { return k * mSize; }
    u32 length(u32 k, u32 items) const {
        if (start(k) >= items) return 0;
        return items - start(k) < mSize ? items - start(k) : mSize;
    }
};

// max(ceil(items / workers), minimum), rounded up to `multiple`.
inline StageChunks stageChunks(u32 items, u32 workers, u32 minimum, u32 multiple) {
    StageChunks chunks;
    u32 size = (items + workers - 1) / workers;
    if (size < minimum) size = minimum;
    size = (size + multiple - 1) / multiple * multiple;
    chunks.mSize = size == 0 ? 1 : size;
    chunks.mNum = (items + chunks.mSize - 1) / chunks.mSize;
    return chunks;
}

}  // namespace nPhysics
