#pragma once
// Byte ranges [begin, end) of a file image that a reader rewrites in place:
// a byte claimed twice would be read again as what it no longer is, so a
// reader refuses an image whose ranges overlap.
#include <algorithm>
#include <cstddef>

#include "platform/types.h"

struct KxByteRange {
    u64 mBegin;
    u64 mEnd;
};

// Whether no two of the ranges share a byte; sorts them by their start.
inline bool kxByteRangesDisjoint(KxByteRange* ranges, size_t count) {
    std::sort(ranges, ranges + count, [](const KxByteRange& a, const KxByteRange& b) { return a.mBegin < b.mBegin; });
    for (size_t i = 1; i < count; ++i) {
        if (ranges[i].mBegin < ranges[i - 1].mEnd) return false;
    }
    return true;
}
