#pragma once
// Truncation of a float from data into an integer field. Data may hold any
// float: NaN and values outside 32 bits give 0 instead of an undefined
// conversion; callers narrowing further keep the low bits.
#include <cmath>

#include "platform/types.h"

// |v| < 2^31 holds for exactly the floats strictly between -2^31 and 2^31
// (NaN fails both forms); one compare of the magnitude instead of two.
inline s32 particleTruncate(f32 v) { return std::fabs(v) < 2147483648.0f ? s32(v) : 0; }
