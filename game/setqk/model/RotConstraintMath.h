#pragma once
// What the rotation constraints of both sets share: the Euler angles of a
// rotation in one of the six orders, each scaled by the ratio and held
// within its limits (degrees), composed back in the model's order.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "app/unit/uCoord.h"

namespace nQK::nRotConstraint {

inline constexpr f32 kDegreesPerRadian = 57.29578f;

// The Euler angles of a rotation in order 0-5; zero for any other order.
inline KxVector3 anglesInOrder(const KxMatrix44& rotation, s32 order) {
    switch (order) {
        case uCoord::ORDER_XYZ: return rotation.toEulerXYZ();
        case uCoord::ORDER_XZY: return rotation.toEulerXZY();
        case uCoord::ORDER_YXZ: return rotation.toEulerYXZ();
        case uCoord::ORDER_YZX: return rotation.toEulerYZX();
        case uCoord::ORDER_ZXY: return rotation.toEulerZXY();
        case uCoord::ORDER_ZYX: return rotation.toEulerZYX();
        default: return {};
    }
}

// Above the upper limit: the upper limit; below the lower one, or not a
// number: the lower limit.
inline f32 limited(f32 angle, f32 upper, f32 lower) {
    const f32 degrees = angle * kDegreesPerRadian;
    if (degrees > upper) return upper / kDegreesPerRadian;
    if (!(degrees >= lower)) return lower / kDegreesPerRadian;
    return angle;
}

// `rotation` split in order `order`, scaled per axis by `ratio`, limited,
// and composed in `modelOrder`; `rotation` itself for a model order past
// 0-5.
inline KxMatrix44 constrainedRotation(const KxMatrix44& rotation, s32 order, u32 modelOrder, const KxVector3& ratio,
                                      const f32 upper[3], const f32 lower[3]) {
    KxVector3 angles = anglesInOrder(rotation, order);
    angles.x = limited(angles.x * ratio.x, upper[0], lower[0]);
    angles.y = limited(angles.y * ratio.y, upper[1], lower[1]);
    angles.z = limited(angles.z * ratio.z, upper[2], lower[2]);
    return modelOrder <= uCoord::ORDER_ZYX ? uCoord::rotationOfAngles(angles, u16(modelOrder)) : rotation;
}

}  // namespace nQK::nRotConstraint
