#pragma once
// The cubic through four points taken at t = 0, 1, 2 and 3, read as
// ((c3 t + c2) t + c1) t + c0. Drawing through a run of keys takes four
// consecutive keys and evaluates at 1 plus the fraction of the middle segment.
#include "core/math/KxVector.h"

class KxCubicCurve {
public:
    // Vector forms: coefficient k is the vector of t^k for each component;
    // the three-component form leaves w = 0.
    void setThroughPoints3(const KxVector3& p0, const KxVector3& p1, const KxVector3& p2,
                           const KxVector3& p3);
    void setThroughPoints4(const KxVector4& p0, const KxVector4& p1, const KxVector4& p2,
                           const KxVector4& p3);
    // Scalar form: the coefficients of t^0 to t^3 sit in x, y, z, w of coefficient 0.
    void setThroughValues(f32 p0, f32 p1, f32 p2, f32 p3);

    const KxVector4& coefficient(int k) const { return mCoefficient[k]; }
    KxVector4 evaluate(f32 t) const;
    f32 evaluateScalar(f32 t) const;

private:
    KxVector4 mCoefficient[4];
};

// The builders that fill a curve in one of its three forms.
void kxCurveThroughFourValues(KxCubicCurve& curve, f32 p0, f32 p1, f32 p2, f32 p3);
void kxCurveThroughFourPoints(KxCubicCurve& curve, const KxVector3& p0, const KxVector3& p1,
                              const KxVector3& p2, const KxVector3& p3);
void kxCurveThroughFourVectors(KxCubicCurve& curve, const KxVector4& p0, const KxVector4& p1,
                               const KxVector4& p2, const KxVector4& p3);
