#pragma once
// Small vector helpers of the narrow phase. The estimates stand in for the
// processor's approximate reciprocal instructions: the exact value cut to a
// 12-bit mantissa, so every machine gets the same bits.
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsEstimate.h"

namespace nPhysics {

inline constexpr u32 CONTACT_ESTIMATE_BITS = 12;

inline f32 contactCutMantissa(f32 value) { return cutMantissa(value, CONTACT_ESTIMATE_BITS); }

// 1 / sqrt(x) to within 2^-12, without refinement.
f32 contactRsqrtEstimate(f32 x);
// 1 / x to within 2^-12, without refinement.
f32 contactRecipEstimate(f32 x);
// The estimates after one Newton step: r' = 0.5 r (3 - x r^2), r' = 2r - x r^2.
f32 contactRsqrtRefined(f32 x);
f32 contactRecipRefined(f32 x);

inline KxVector3 contactVector3(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }
inline KxVector4 contactVector4(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }
inline KxVector3 contactPointB(const Contact& c) { return {c.mPointB[0], c.mPointB[1], c.mPointB[2], 0.0f}; }
inline KxVector3 contactNormal(const Contact& c) { return {c.mNormal[0], c.mNormal[1], c.mNormal[2], 0.0f}; }

// v scaled by the refined reciprocal square root of its squared length;
// a vector too short for that stays zero, never not-a-number.
KxVector3 contactNormalised(const KxVector3& v);

// Points, separation and normal; the ids and axis code are left as they are.
void setContactGeometry(Contact& out, const KxVector3& pointA, const KxVector3& pointB, const KxVector3& normal,
                        f32 separation);

inline KxVector3 shapeCentre3(const ShapeSlot& s) { return contactVector3(s.centre()); }
inline KxVector3 shapeSupport3(const ShapeSlot& s, const KxVector3& d) {
    return contactVector3(s.support(contactVector4(d)));
}

}  // namespace nPhysics
