#pragma once
// Coordinates and scaled rectangles become whole pixels only when they are
// finite and within s32: positions come from cursors, saves and data, and
// truncating anything else to an integer is undefined.
#include <cmath>
#include <limits>

#include "platform/types.h"

namespace nGuiPixels {

// `value` truncated toward zero into `out`; false (and `out` untouched)
// when it is not finite or lies outside s32.
inline bool truncToPixel(f64 value, s32& out) {
    if (!std::isfinite(value)) return false;
    const f64 v = std::trunc(value);
    if (v < f64(std::numeric_limits<s32>::min()) || v > f64(std::numeric_limits<s32>::max())) return false;
    out = s32(v);
    return true;
}

}  // namespace nGuiPixels
