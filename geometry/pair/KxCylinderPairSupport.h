#pragma once
// The support mapping of a cylinder and the support pair of two cylinders.
#include "geometry/contact/KxSupportPair.h"

// The end cap farther along e (p1 on a tie) plus r along the part of e
// across the axis, normalised; a zero axis leaves e whole.
inline KxVector3 kxSupport(const KxCylinder& cylinder, const KxVector3& e) {
    const KxVector3& end = e.dot(cylinder.p0) > e.dot(cylinder.p1) ? cylinder.p0 : cylinder.p1;
    const KxVector3 u = (cylinder.p1 - cylinder.p0).normalized();
    const KxVector3 radial = (e - u * e.dot(u)).normalized();
    return kxClearW(end + radial * cylinder.r);
}

// A's support along d, B's along -d, and the inflated difference for the
// GJK and polytope templates.
struct KxCylinderPairSupport : KxSupportPair<KxCylinder, KxCylinder> {
    using KxSupportPair::KxSupportPair;

    void support(const KxVector3& d) {
        mSupportA = kxSupport(*mpShapeA, d);
        mSupportB = kxSupport(*mpShapeB, -d);
    }
};
