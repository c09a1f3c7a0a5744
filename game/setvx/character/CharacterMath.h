#pragma once
// Angles and interpolations of the VX character: scripted angles are in
// degrees, unit and joint angles in radians.
#include <algorithm>

#include "app/unit/uCoord.h"
#include "core/math/KxMatrix44.h"
#include "game/util/cInterpolator.h"

namespace nVX {

inline constexpr f32 DEGREES_PER_RADIAN = 57.29578f;
inline constexpr f32 RADIANS_PER_DEGREE = 0.017453292f;

// A frames value of 0 or more becomes the length with the frame reset (a
// negative one keeps both); resume puts the frame at min(frames, length);
// the kind is stored and the stop byte cleared.
template <class T>
void startInterpolation(cInterpolator<T>& value, bool& stopped, f32 frames, s32 kind, bool resume) {
    if (frames >= 0.0f) {
        value.mDuration = frames;
        value.mTime = 0.0f;
    }
    if (resume) value.mTime = std::min(frames, value.mDuration);
    value.mType = kind;
    stopped = false;
}

// Running while its length is not 0 and exceeds its frame.
template <class T>
bool isInterpolating(const cInterpolator<T>& value) {
    return value.mDuration != 0.0f && value.mDuration > value.mTime;
}

// The Euler angles of a rotation in one of the six orders; false past them.
inline bool splitEuler(const KxMatrix44& r, u16 order, KxVector3& out) {
    switch (order) {
        case uCoord::ORDER_XYZ: out = r.toEulerXYZ(); return true;
        case uCoord::ORDER_XZY: out = r.toEulerXZY(); return true;
        case uCoord::ORDER_YXZ: out = r.toEulerYXZ(); return true;
        case uCoord::ORDER_YZX: out = r.toEulerYZX(); return true;
        case uCoord::ORDER_ZXY: out = r.toEulerZXY(); return true;
        case uCoord::ORDER_ZYX: out = r.toEulerZYX(); return true;
        default: return false;
    }
}

}  // namespace nVX
