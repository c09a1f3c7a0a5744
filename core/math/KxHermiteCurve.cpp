#include "core/math/KxHermiteCurve.h"

#include <algorithm>

namespace {

// The slope at a key, in units of the segment's width: the mean of the
// segment's own rise and the neighbour segment's slope scaled to this width.
// A neighbour without width has no slope to give, so the rise alone counts.
f32 meanSlope(f32 rise, f32 neighbourRise, f32 width, f32 neighbourWidth) {
    if (neighbourWidth == 0.0f)
        return rise;
    return 0.5f * (rise + neighbourRise * width / neighbourWidth);
}

}  // namespace

f32 KxHermiteCurve::evaluate(f32 x) const {
    if (!(x > key[0]))
        return value[0];
    if (x >= 1.0f) {
        for (int i = 0; i < KEY_COUNT; ++i) {
            if (key[i] == 1.0f)
                return value[i];
        }
    }
    int s = -1;
    for (int i = 1; i < KEY_COUNT; ++i) {
        if (x <= key[i]) {
            s = i - 1;
            break;
        }
    }
    // Beyond every key of a curve that does not reach 1.0 it stays at its end.
    if (s < 0)
        return value[KEY_COUNT - 1];

    const f32 p0 = value[s];
    const f32 p1 = value[s + 1];
    const f32 rise = p1 - p0;
    const f32 width = key[s + 1] - key[s];
    const f32 m0 = s == 0 ? rise : meanSlope(rise, p0 - value[s - 1], width, key[s] - key[s - 1]);
    const bool lastSegment = key[s + 1] == 1.0f || s + 2 >= KEY_COUNT;
    const f32 m1 = lastSegment ? rise : meanSlope(rise, value[s + 2] - p1, width, key[s + 2] - key[s + 1]);

    const f32 t = (x - key[s]) / width;
    const f32 y =
        (((2.0f * p0 - 2.0f * p1 + m0 + m1) * t + (3.0f * p1 - 3.0f * p0 - 2.0f * m0 - m1)) * t + m0) * t +
        p0;
    return std::clamp(y, 0.0f, 1.0f);
}
