#pragma once
// Truncation of a float from data into an integer field. Data may hold any
// float: NaN and values outside 32 bits give 0 instead of an undefined
// conversion; callers narrowing further keep the low bits.
#include "platform/types.h"

inline s32 particleTruncate(f32 v) { return v > -2147483648.0f && v < 2147483648.0f ? s32(v) : 0; }
