#include "physics/rigid/nPhysicsContactMath.h"

#include <cfloat>
#include <cmath>

namespace nPhysics {

namespace {
// Below this squared length a direction has no usable reciprocal.
constexpr f32 kContactMathShortestSquared = 1e-30f;
}  // namespace

f32 contactRsqrtEstimate(f32 x) { return contactCutMantissa(1.0f / std::sqrt(x)); }

f32 contactRecipEstimate(f32 x) { return reciprocalEstimate(x, CONTACT_ESTIMATE_BITS); }

f32 contactRsqrtRefined(f32 x) {
    const f32 r = contactRsqrtEstimate(x);
    return 0.5f * r * (3.0f - x * r * r);
}

f32 contactRecipRefined(f32 x) {
    const f32 r = contactRecipEstimate(x);
    return 2.0f * r - x * r * r;
}

KxVector3 contactNormalised(const KxVector3& v) {
    const f32 lengthSquared = v.dot(v);
    if (!(lengthSquared >= kContactMathShortestSquared) || !(lengthSquared <= FLT_MAX)) return {};
    return v * contactRsqrtRefined(lengthSquared);
}

void setContactGeometry(Contact& out, const KxVector3& pointA, const KxVector3& pointB, const KxVector3& normal,
                        f32 separation) {
    out.mPointA = {pointA.x, pointA.y, pointA.z, separation};
    out.mPointB[0] = pointB.x;
    out.mPointB[1] = pointB.y;
    out.mPointB[2] = pointB.z;
    out.mNormal[0] = normal.x;
    out.mNormal[1] = normal.y;
    out.mNormal[2] = normal.z;
}

}  // namespace nPhysics
