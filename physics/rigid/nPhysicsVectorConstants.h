#pragma once
// The 16-byte constants of the rigid-body solver, lanes x, y, z, w. Constants,
// complete before any code runs.
#include "core/math/KxVectorConstants.h"

namespace nPhysics {

inline constexpr u32 ALL_BITS = 0xFFFFFFFF;
inline constexpr u32 SIGN_BIT = 0x80000000;

inline constexpr KxVectorLanes MIXED_BITS{{0x00000000, ALL_BITS, SIGN_BIT, 0x7FFFFFFF}};
inline constexpr KxVectorLanes MASK_XYZW{{ALL_BITS, ALL_BITS, ALL_BITS, ALL_BITS}};
inline constexpr KxVectorLanes MASK_XYZ{{ALL_BITS, ALL_BITS, ALL_BITS, 0}};
inline constexpr KxVectorLanes MASK_XY{{ALL_BITS, ALL_BITS, 0, 0}};
inline constexpr KxVectorLanes MASK_X{{ALL_BITS, 0, 0, 0}};
inline constexpr KxVectorLanes MASK_Y{{0, ALL_BITS, 0, 0}};
inline constexpr KxVectorLanes MASK_Z{{0, 0, ALL_BITS, 0}};
inline constexpr KxVectorLanes MASK_W{{0, 0, 0, ALL_BITS}};
inline constexpr KxVectorLanes INT_ONE_X{{1, 0, 0, 0}};
inline constexpr KxVectorLanes INT_ONE_W{{0, 0, 0, 1}};
inline constexpr KxVectorLanes SIGN_XYZ{{SIGN_BIT, SIGN_BIT, SIGN_BIT, 0}};
inline constexpr KxVectorLanes ZERO{{0, 0, 0, 0}};
inline constexpr KxVectorLanes ONE{{0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000}};
inline constexpr KxVectorLanes UNIT_X{{0x3F800000, 0, 0, 0}};
inline constexpr KxVectorLanes UNIT_Y{{0, 0x3F800000, 0, 0}};
inline constexpr KxVectorLanes UNIT_Z{{0, 0, 0x3F800000, 0}};
inline constexpr KxVectorLanes UNIT_W{{0, 0, 0, 0x3F800000}};
// 0, 1, 2, 0.5
inline constexpr KxVectorLanes ZERO_ONE_TWO_HALF{{0x00000000, 0x3F800000, 0x40000000, 0x3F000000}};
// 2^-23, 1 + 2^-23, 1 - 2^-23, 0: how far a unit length may stray
inline constexpr KxVectorLanes UNIT_LENGTH_TOLERANCE{{0x34000000, 0x3F800001, 0x3F7FFFFE, 0}};
// 0.001, 1.001, cos 5 degrees, 0
inline constexpr KxVectorLanes SOLVER_TOLERANCE{{0x3A83126F, 0x3F8020C5, 0x3F7F069E, 0}};
// 0.5, 3, sqrt(1/2), -0
inline constexpr KxVectorLanes HALF_THREE_ROOT_HALF_MINUS_ZERO{{0x3F000000, 0x40400000, 0x3F3504F3, SIGN_BIT}};
inline constexpr KxVectorLanes INFINITY_XYZW{{0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000}};

}  // namespace nPhysics
