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

struct KxRect {
    s32 left = 0;
    s32 top = 0;
    s32 right = 0;
    s32 bottom = 0;
    friend constexpr bool operator==(const KxRect&, const KxRect&) = default;
};

static_assert(sizeof(KxPoint) == 8 && sizeof(KxSize) == 8 && sizeof(KxRect) == 16);
