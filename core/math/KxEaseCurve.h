#pragma once
// A cubic ease from 0 to 1: the Bezier curve 0, a, b, 1 taken with x as its
// parameter. a = 1/3, b = 2/3 is the straight line; neither end is clamped.
#include "platform/types.h"

struct KxEaseCurve {
    f32 a = 0.0f;
    f32 b = 0.0f;

    f32 evaluate(f32 x) const {
        const f32 c3 = 3.0f * a - 3.0f * b + 1.0f;
        const f32 c2 = 3.0f * b - 6.0f * a;
        const f32 c1 = 3.0f * a;
        return ((c3 * x + c2) * x + c1) * x;
    }
};

static_assert(sizeof(KxEaseCurve) == 8);
