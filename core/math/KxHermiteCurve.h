#pragma once
// An eight-key curve on 0 to 1, smooth through its keys. The key positions
// rise from key[0]; the last key in use sits at 1.0 and the unused keys after
// it hold 1.0 as well.
#include "platform/types.h"

struct KxHermiteCurve {
    static constexpr int KEY_COUNT = 8;

    f32 key[KEY_COUNT] = {};
    f32 value[KEY_COUNT] = {};

    // The value at x, clamped to 0 to 1 between keys. At or below the first
    // key it is value[0]; from 1 on, the value of the first key at 1.0.
    f32 evaluate(f32 x) const;
};

static_assert(sizeof(KxHermiteCurve) == 64);
