#pragma once
// What the stage scenes of both sets share for their save blocks: the
// little-endian values at byte offsets, floats that are not finite, and the
// motion camera behind a camera unit.
#include <cmath>
#include <cstring>

#include "game/camera/uAppMotionCamera.h"

namespace nSceneBlockBytes {

template <class T>
void put(u8* block, u32 offset, T value) {
    std::memcpy(block + offset, &value, sizeof value);
}

template <class T>
T get(const u8* block, u32 offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

inline f32 finiteOr(f32 value, f32 fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace nSceneBlockBytes
