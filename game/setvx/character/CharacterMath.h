#pragma once
// Angles and interpolations of the VX character: scripted angles are in
// degrees, unit and joint angles in radians.
#include "game/setqk/character/CharacterJointConstraint.h"
#include "game/util/cInterpolator.h"

namespace nVX {

inline constexpr f32 DEGREES_PER_RADIAN = 57.29578f;
inline constexpr f32 RADIANS_PER_DEGREE = 0.017453292f;

// The scripted change rule and the Euler split are the QK character's.
using nQK::splitEuler;
using nQK::startScriptChange;

// Running while its length is not 0 and exceeds its frame.
template <class T>
bool isInterpolating(const cInterpolator<T>& value) {
    return value.mDuration != 0.0f && value.mDuration > value.mTime;
}

}  // namespace nVX
