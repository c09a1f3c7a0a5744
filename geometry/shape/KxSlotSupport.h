#pragma once
// Helpers shared by the pair slots of the shape classes.
#include <cmath>

#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

// The thin record of a linear shape: zero point and normal, separation 0,
// travel the distance along the shape, hit the answer.
inline bool kxThinRecord(KxContact* record, f32 distance, bool hit) {
    if (record != nullptr) {
        *record = {{}, {}, 0.0f, distance, hit};
    }
    return hit;
}

// A closest-point answer of two linear shapes or of one and a point: they
// meet when the squared distance is below 2^-23.
inline bool kxThinClosest(KxContact* record, f32 distance, f32 distanceSq) {
    return kxThinRecord(record, distance, distanceSq < KX_GEOM_EPSILON);
}

// The parallel tolerance of the closest points of two linear shapes.
inline constexpr f32 KX_SLOT_PARALLEL = 0.001f;

// The box and triangle sweeps' fixed tolerances.
inline constexpr f32 KX_SLOT_SWEEP_EPSILON = 1e-4f;
inline constexpr f32 KX_SLOT_SWEEP_SIMPLEX = 0.001f;

// The sphere that a swept sphere moves, and its motion.
inline KxSphere kxSweptSphere(const KxCapsule& value) {
    return {kxToFloat3(value.p0), value.r};
}
inline KxVector3 kxSweptMotion(const KxCapsule& value) {
    return kxClearW(value.p1 - value.p0);
}
