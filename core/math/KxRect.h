#pragma once
// Integer screen values: a point, a size and a rectangle by its edges.
#include "platform/types.h"

struct KxPoint {
    s32 x = 0;
    s32 y = 0;
    friend constexpr bool operator==(const KxPoint&, const KxPoint&) = default;
};

struct KxSize {
    s32 width = 0;
    s32 height = 0;
    friend constexpr bool operator==(const KxSize&, const KxSize&) = default;
};

// Covers x in [left, right) and y in [top, bottom).
struct KxRect {
    s32 left = 0;
    s32 top = 0;
    s32 right = 0;
    s32 bottom = 0;

    // Writes the non-empty, pairwise disjoint parts of this rectangle outside
    // `cut` and returns their number: 1 (this rectangle) when they do not
    // overlap (touching edges do not), 0 when `cut` covers it. A cut strictly
    // inside gives the left strip, the right strip (both of full height), then
    // the top and bottom pieces between them.
    int subtract(const KxRect& cut, KxRect (&pieces)[4]) const;
    friend constexpr bool operator==(const KxRect&, const KxRect&) = default;
};

static_assert(sizeof(KxPoint) == 8 && sizeof(KxSize) == 8 && sizeof(KxRect) == 16);
