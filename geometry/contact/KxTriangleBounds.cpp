// The triangle's centre and bounding sphere: its circumcentre, found as the
// meeting point of the perpendicular bisectors of p0-p1 and p0-p2.
#include <cmath>

#include "geometry/pair/KxClosestPoints.h"
#include "geometry/shape/KxShapeValues.h"

namespace {

// The part of `other` perpendicular to `edge`.
KxVector3 perpendicularPart(const KxVector3& other, const KxVector3& edge) {
    const KxVector3 unit = edge.normalized();
    return other - unit * other.dot(unit);
}

}  // namespace

void KxTriangle::getCenter(const KxTriangle& triangle, KxVector3& point) {
    const KxVector3 e1 = triangle.p1 - triangle.p0;
    const KxVector3 e2 = triangle.p2 - triangle.p0;
    const KxVector3 mid1 = (triangle.p0 + triangle.p1) * 0.5f;
    const KxVector3 mid2 = (triangle.p0 + triangle.p2) * 0.5f;
    const KxVector3 along1 = perpendicularPart(e2, e1);
    const KxVector3 along2 = perpendicularPart(e1, e2);
    if (!(along1.length() >= KX_GEOM_EPSILON) || !(along2.length() >= KX_GEOM_EPSILON)) {
        point = mid1;
        return;
    }
    const KxLine bisector1{mid1, along1.normalized()};
    const KxLine bisector2{mid2, along2.normalized()};
    f32 t = 0.0f;
    KxCollision::getContactLineLine(bisector1, bisector2, &t, nullptr, 0.001f);
    point = bisector1.from + bisector1.dir * t;
}

void KxTriangle::getBoundingSphere(const KxTriangle& triangle, KxSphere& sphere) {
    KxVector3 centre;
    getCenter(triangle, centre);
    // The circumradius, except for a degenerate triangle, whose fallback
    // centre is no circumcentre: the farthest corner then sets the radius, so
    // the sphere always holds the triangle.
    const f32 d0 = (triangle.p0 - centre).dot(triangle.p0 - centre);
    const f32 d1 = (triangle.p1 - centre).dot(triangle.p1 - centre);
    const f32 d2 = (triangle.p2 - centre).dot(triangle.p2 - centre);
    sphere.pos = kxToFloat3(centre);
    sphere.r = std::sqrt(std::fmax(d0, std::fmax(d1, d2)));
}
