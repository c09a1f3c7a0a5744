#include "physics/rigid/nPhysicsJointMath.h"

#include "physics/rigid/nPhysicsEstimate.h"

#include <bit>
#include <cmath>

namespace nPhysics {

namespace {

constexpr f32 kJointAngleIdentityW = 0.9999999f;
constexpr f32 kJointAngleAxisSquaredMin = 1.1920929e-7f;  // 2^-23
constexpr f32 kBasisAxisZLimit = 0.70710677f;

// About 12 significant bits (11 mantissa bits), as a hardware estimate gives them.
constexpr u32 kJointEstimateBits = 11;

}  // namespace

namespace nJointMath {

KxVector4 quatMul(const KxVector4& a, const KxVector4& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - dot3(a, b)};
}

KxVector4 rotate(const KxVector4& q, const KxVector4& v) {
    const KxVector4 twiceCross = scale3(cross3(q, v), 2.0f);
    return add3(add3(v, scale3(twiceCross, q.w)), cross3(q, twiceCross));
}

KxVector4 positiveW(const KxVector4& q) { return q.w < 0.0f ? KxVector4{-q.x, -q.y, -q.z, -q.w} : q; }

f32 reciprocal(f32 x) {
    const f32 r = reciprocalEstimate(x, kJointEstimateBits);
    return 2.0f * r - r * x * r;
}

f32 reciprocalSqrt(f32 x) {
    const f32 r = reciprocalEstimate(std::sqrt(x), kJointEstimateBits);
    return 0.5f * r * (3.0f - x * r * r);
}

KxVector4 normalise3(const KxVector4& v) { return scale3(v, reciprocalSqrt(dot3(v, v))); }

bool finite3(const KxVector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite4(const KxVector4& v) { return finite3(v) && std::isfinite(v.w); }

}  // namespace nJointMath

f32 acosApprox(f32 x) {
    const f32 a = std::fabs(x);
    const f32 rest = 1.0000001f - a;
    return 1.5707964f -
           (2.379495f * x - 0.80822855f * x * a + 0.27844015f * x * a * a * rest - 1.3617827f * x * std::sqrt(rest));
}

f32 rotationAngle(const KxVector4& q) {
    if (std::fabs(q.w) >= kJointAngleIdentityW || nJointMath::dot3(q, q) <= kJointAngleAxisSquaredMin) return 0.0f;
    return 2.0f * acosApprox(q.w);
}

OrthonormalBasis orthonormalBasis(const KxVector4& n) {
    using namespace nJointMath;
    KxVector4 p;
    if (std::fabs(n.z) > kBasisAxisZLimit) {
        p = scale3(vec(0.0f, -n.z, n.y), reciprocalSqrt(n.y * n.y + n.z * n.z));
    } else {
        p = scale3(vec(-n.y, n.x, 0.0f), reciprocalSqrt(n.x * n.x + n.y * n.y));
    }
    const KxVector4 q = cross3(n, p);
    return {normalise3(p), normalise3(q)};
}

}  // namespace nPhysics
