#include "geometry/contact/KxSharedContact.h"

#include <cmath>

#include "geometry/pair/KxClosestPoints.h"

namespace {

bool isFinite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

namespace KxCollision {

int getTriangleRegion(const KxTriangle& triangle, const KxVector3& point) {
    const KxVector3 e1 = triangle.p1 - triangle.p0;
    const KxVector3 e2 = triangle.p2 - triangle.p0;
    const KxVector3 w = point - triangle.p0;
    const f32 d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const f32 w1 = w.dot(e1), w2 = w.dot(e2);
    const f32 u = w1 * d22 - w2 * d12;  // u and v scaled by the denominator
    const f32 v = w2 * d11 - w1 * d12;
    const f32 den = d11 * d22 - d12 * d12;
    if (u + v > den) {
        return u < 0.0f ? TRIANGLE_CORNER_2 : v < 0.0f ? TRIANGLE_CORNER_1 : TRIANGLE_EDGE_12;
    }
    if (u < 0.0f) {
        return v < 0.0f ? TRIANGLE_CORNER_0 : TRIANGLE_EDGE_20;
    }
    return v < 0.0f ? TRIANGLE_EDGE_01 : TRIANGLE_FACE;
}

bool intersectRaySphereEnd(const KxRay& ray, const KxSphere& sphere, bool far, f32* t, KxContact* recA,
                           KxContact* recB) {
    if (!(ray.dir.dot(ray.dir) >= KX_GEOM_EPSILON)) {
        return false;
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxLine line{ray.from, ray.dir};
    f32 s = 0.0f;
    const f32 q = getContactLinePoint(line, centre, &s);
    const f32 rSq = sphere.r * sphere.r;
    if (!(q <= rSq)) {
        return false;
    }
    f32 e = rSq - q > 0.0001f ? std::sqrt(rSq - q) : 0.0f;
    if (far) {
        e = -e;
    }
    const f32 distance = s - e;
    const KxVector3 point = ray.from + ray.dir * distance;
    const KxVector3 normal = (point - centre).normalized();
    if (!std::isfinite(distance) || !isFinite(point) || !isFinite(normal)) {
        return false;
    }
    if (t != nullptr) {
        *t = distance;
    }
    if (recA != nullptr) {
        *recA = {point, normal, 0.0f, distance, true};
    }
    if (recB != nullptr) {
        *recB = {point, -normal, 0.0f, 0.0f, true};
    }
    return true;
}

}  // namespace KxCollision

f32 KxLineSegment::getAxisPosition(const KxLineSegment& axis, const KxVector3& point) {
    f32 s = 0.0f;
    KxCollision::getContactSegmentPoint(axis, point, &s);
    return s;
}

void KxCylinder::getAABB(const KxCylinder& cylinder, KxAABB& box) {
    const KxVector3& a = cylinder.p0;
    const KxVector3& b = cylinder.p1;
    const f32 r = cylinder.r;
    box.minpos = {std::fmin(a.x, b.x) - r, std::fmin(a.y, b.y) - r, std::fmin(a.z, b.z) - r, 0.0f};
    box.maxpos = {std::fmax(a.x, b.x) + r, std::fmax(a.y, b.y) + r, std::fmax(a.z, b.z) + r, 0.0f};
}
