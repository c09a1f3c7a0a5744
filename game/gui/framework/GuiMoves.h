#pragma once
// The moves a timed GUI change lasts: as many as its frames, at least one,
// and at most MOVES_MAX (frames come from script words and may be any
// float, NaN included).
#include "platform/types.h"

namespace nGuiMoves {

constexpr s32 MOVES_MAX = 1 << 24;

inline s32 movesOf(f32 frames) {
    if (!(frames >= 1.0f)) return 1;
    return frames < static_cast<f32>(MOVES_MAX) ? static_cast<s32>(frames) : MOVES_MAX;
}

}  // namespace nGuiMoves
