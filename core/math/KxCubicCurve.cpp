#include "core/math/KxCubicCurve.h"

namespace {

// Lagrange basis for the nodes 0, 1, 2, 3: row j is the cubic that is 1 at
// node j and 0 at the others, as coefficients of t^0 to t^3.
constexpr f32 kLagrange[4][4] = {
    {1.0f, -1.8333334f, 1.0f, -0.16666667f},
    {0.0f, 3.0f, -2.5f, 0.5f},
    {0.0f, -1.5f, 2.0f, -0.5f},
    {0.0f, 0.33333334f, -0.5f, 0.16666667f},
};

f32 coefficientThrough(int k, f32 p0, f32 p1, f32 p2, f32 p3) {
    return p0 * kLagrange[0][k] + p1 * kLagrange[1][k] + p2 * kLagrange[2][k] + p3 * kLagrange[3][k];
}

KxVector4 vectorCoefficientThrough(int k, const KxVector4 (&p)[4]) {
    return {coefficientThrough(k, p[0].x, p[1].x, p[2].x, p[3].x),
            coefficientThrough(k, p[0].y, p[1].y, p[2].y, p[3].y),
            coefficientThrough(k, p[0].z, p[1].z, p[2].z, p[3].z),
            coefficientThrough(k, p[0].w, p[1].w, p[2].w, p[3].w)};
}

KxVector4 curveWithZeroW(const KxVector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}

}  // namespace

void KxCubicCurve::setThroughPoints3(const KxVector3& p0, const KxVector3& p1, const KxVector3& p2,
                                     const KxVector3& p3) {
    setThroughPoints4(curveWithZeroW(p0), curveWithZeroW(p1), curveWithZeroW(p2), curveWithZeroW(p3));
}

void KxCubicCurve::setThroughPoints4(const KxVector4& p0, const KxVector4& p1, const KxVector4& p2,
                                     const KxVector4& p3) {
    const KxVector4 points[4] = {p0, p1, p2, p3};
    for (int k = 0; k < 4; ++k)
        mCoefficient[k] = vectorCoefficientThrough(k, points);
}

void KxCubicCurve::setThroughValues(f32 p0, f32 p1, f32 p2, f32 p3) {
    mCoefficient[0] = {coefficientThrough(0, p0, p1, p2, p3), coefficientThrough(1, p0, p1, p2, p3),
                       coefficientThrough(2, p0, p1, p2, p3), coefficientThrough(3, p0, p1, p2, p3)};
    mCoefficient[1] = mCoefficient[2] = mCoefficient[3] = KxVector4{};
}

KxVector4 KxCubicCurve::evaluate(f32 t) const {
    return ((mCoefficient[3] * t + mCoefficient[2]) * t + mCoefficient[1]) * t + mCoefficient[0];
}

f32 KxCubicCurve::evaluateScalar(f32 t) const {
    const KxVector4& c = mCoefficient[0];
    return ((c.w * t + c.z) * t + c.y) * t + c.x;
}

void kxCurveThroughFourValues(KxCubicCurve& curve, f32 p0, f32 p1, f32 p2, f32 p3) {
    curve.setThroughValues(p0, p1, p2, p3);
}

void kxCurveThroughFourPoints(KxCubicCurve& curve, const KxVector3& p0, const KxVector3& p1,
                              const KxVector3& p2, const KxVector3& p3) {
    curve.setThroughPoints3(p0, p1, p2, p3);
}

void kxCurveThroughFourVectors(KxCubicCurve& curve, const KxVector4& p0, const KxVector4& p1,
                               const KxVector4& p2, const KxVector4& p3) {
    curve.setThroughPoints4(p0, p1, p2, p3);
}
