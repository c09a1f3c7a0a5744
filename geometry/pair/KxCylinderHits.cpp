#include "geometry/pair/KxCylinderHits.h"

#include <cmath>

#include "geometry/contact/KxGjkDistance.h"
#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxCylinderPairSupport.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace KxCollision {

namespace {

constexpr f32 kEndBand = 0.001f;  // axis points this close below the far end count as at it
constexpr f32 kParallelEps = 0.001f;

// The unit axis and its length; false for an axis too short to have one.
bool axisOf(const KxCylinder& cylinder, KxVector3& u, f32& length) {
    const KxVector3 d = cylinder.p1 - cylinder.p0;
    length = d.length();
    if (!(length >= KX_GEOM_EPSILON) || !std::isfinite(length)) {
        return false;
    }
    u = d * (1.0f / length);
    return true;
}

KxPlane planeThrough(const KxVector3& normal, const KxVector3& point) {
    return {kxToFloat3(normal), -normal.dot(point)};
}

// Whether the closest axis point at distance t (along the axis) lies at the
// far end, the near end, or between.
enum class AxisSpan { Near, Interior, Far };
AxisSpan spanOf(f32 t, f32 length) {
    return t <= 0.0f ? AxisSpan::Near : t < length - kEndBand ? AxisSpan::Interior : AxisSpan::Far;
}

// A linear shape against the cylinder: the disc test at the end its closest
// axis point reaches. Crossing(plane, centre) is the shape's disc test.
template <class Crossing>
bool endDecides(const KxCylinder& cylinder, const KxVector3& u, f32 t, f32 length, Crossing crossing) {
    switch (spanOf(t, length)) {
        case AxisSpan::Interior:
            return true;
        case AxisSpan::Far:
            return crossing(planeThrough(u, cylinder.p1), cylinder.p1);
        case AxisSpan::Near:
            break;
    }
    return crossing(planeThrough(-u, cylinder.p0), cylinder.p0);
}

// v with its part along u removed, normalised when long enough; false when nothing is left.
bool radialOf(const KxVector3& v, const KxVector3& u, KxVector3& radial) {
    radial = v - u * u.dot(v);
    if (radial.dot(radial) < KX_GEOM_EPSILON) {
        return false;
    }
    radial = radial.normalized();
    return true;
}

bool contains(const KxAABB& box, const KxVector3& p) {
    return p.x >= box.minpos.x && p.x <= box.maxpos.x && p.y >= box.minpos.y && p.y <= box.maxpos.y &&
           p.z >= box.minpos.z && p.z <= box.maxpos.z;
}

// The rotation that turns the unit axis u onto +Y, as a quaternion.
struct Turn {
    KxVector3 v;
    f32 w = 1.0f;

    explicit Turn(const KxVector3& u) {
        const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
        const f32 k = u.y;
        if (k >= -0.999f) {
            const f32 s = std::sqrt(2.0f * k + 2.0f);
            v = u.cross(up) * (1.0f / s);
            w = s * 0.5f;
        } else {
            const KxVector3 ref = std::fabs(u.x) < 0.01f   ? KxVector3{1.0f, 0.0f, 0.0f, 0.0f}
                                  : std::fabs(u.y) >= 0.01f ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f}
                                                            : up;
            v = u.cross(ref).normalized();
            w = -4.371139e-8f;
        }
    }
    KxVector3 apply(const KxVector3& p) const {
        const KxVector3 t = v.cross(p) * 2.0f;
        return p + t * w + v.cross(t);
    }
};

bool withinHeight(f32 y, f32 height) {
    return y >= 0.0f && y <= height;
}

}  // namespace

bool isHitCylinderPoint(const KxCylinder& cylinder, const KxVector3& point) {
    KxVector3 u;
    f32 length;
    if (!axisOf(cylinder, u, length) ||
        getContactLinePoint({cylinder.p0, u}, point, nullptr) > cylinder.r * cylinder.r) {
        return false;
    }
    const KxVector3 axis = cylinder.p1 - cylinder.p0;
    return (cylinder.p0 - point).dot(axis) <= 0.0f && (cylinder.p1 - point).dot(axis) >= 0.0f;
}

bool isHitCylinderLine(const KxCylinder& cylinder, const KxLine& line) {
    KxVector3 u;
    f32 length, t = 0.0f;
    if (!axisOf(cylinder, u, length) ||
        getContactLineLine({cylinder.p0, u}, line, &t, nullptr, kParallelEps) > cylinder.r * cylinder.r) {
        return false;
    }
    return endDecides(cylinder, u, t, length, [&](const KxPlane& plane, const KxVector3& centre) {
        return isLineCrossingDisc(line, plane, centre, cylinder.r);
    });
}

bool isHitCylinderRay(const KxCylinder& cylinder, const KxRay& ray) {
    KxVector3 u;
    f32 length, t = 0.0f;
    if (!axisOf(cylinder, u, length) ||
        getContactRayLine(ray, {cylinder.p0, u}, nullptr, &t, kParallelEps) > cylinder.r * cylinder.r) {
        return false;
    }
    return endDecides(cylinder, u, t, length, [&](const KxPlane& plane, const KxVector3& centre) {
        return isRayCrossingDisc(ray, plane, centre, cylinder.r);
    });
}

bool isHitCylinderSegment(const KxCylinder& cylinder, const KxLineSegment& segment) {
    KxVector3 u;
    f32 length, s = 0.0f;
    if (!axisOf(cylinder, u, length) ||
        getContactSegmentSegment({cylinder.p0, cylinder.p1}, segment, &s, nullptr, kParallelEps) >
            cylinder.r * cylinder.r) {
        return false;
    }
    return endDecides(cylinder, u, s, length, [&](const KxPlane& plane, const KxVector3& centre) {
        return isSegmentCrossingDisc(segment, plane, centre, cylinder.r);
    });
}

bool isHitCylinderPlane(const KxCylinder& cylinder, const KxPlane& plane) {
    KxVector3 u;
    f32 length;
    if (!axisOf(cylinder, u, length)) {
        return false;
    }
    f32 d0 = 0.0f, d1 = 0.0f, t = 0.0f;
    KxContact record;
    if (getContactPlaneSegment(plane, {cylinder.p0, cylinder.p1}, d0, d1, &record, &t, PLANE_CONTACT_LEAST_PUSH)) {
        return true;
    }
    if (t > 0.0f && t < length - kEndBand) {
        return cylinder.r > record.separation;
    }
    // The end nearer the plane reaches toward it across the axis.
    const KxVector3& centre = t <= 0.0f ? cylinder.p0 : cylinder.p1;
    KxVector3 g = -record.normal * cylinder.r;
    g = (g - u * u.dot(g)).normalized();
    f32 reach = 0.0f;
    return intersectRayPlane({centre, g}, plane, reach) && reach < cylinder.r;
}

bool isHitDiscSphere(const KxVector3& centre, f32 radius, const KxVector3& axis, const KxSphere& sphere) {
    const KxVector3 a = axis.normalized();
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxVector3 q = ((c - centre) - a * (c - centre).dot(a)).normalized();
    const f32 rr = sphere.r * sphere.r;
    if (q.length() >= KX_GEOM_EPSILON) {
        return getContactSegmentPoint({centre, centre + q * radius}, c, nullptr) <= rr;
    }
    const KxVector3 d = c - centre;
    return d.dot(d) <= rr;
}

bool isHitCylinderSphere(const KxCylinder& cylinder, const KxSphere& sphere) {
    KxVector3 u;
    f32 length, t = 0.0f;
    const f32 reach = cylinder.r + sphere.r;
    if (!axisOf(cylinder, u, length) ||
        getContactSegmentPoint({cylinder.p0, cylinder.p1}, kxToVector3(sphere.pos), &t) > reach * reach) {
        return false;
    }
    const KxVector3 axis = cylinder.p1 - cylinder.p0;
    if (std::fabs(t - length) <= kEndBand) {
        return isHitDiscSphere(cylinder.p1, cylinder.r, axis, sphere);
    }
    return t > 0.0f || isHitDiscSphere(cylinder.p0, cylinder.r, axis, sphere);
}

bool isHitCylinderCapsule(const KxCylinder& cylinder, const KxCapsule& capsule) {
    const KxLineSegment capsuleAxis{capsule.p0, capsule.p1};
    const KxVector3 along = capsule.p1 - capsule.p0;
    if (!(along.dot(along) >= KX_GEOM_EPSILON)) {
        return false;
    }
    f32 v = 0.0f;
    getContactSegmentSegment({cylinder.p0, cylinder.p1}, capsuleAxis, nullptr, &v, kParallelEps);
    const KxVector3 q = capsule.p0 + along.normalized() * v;
    return isHitCylinderSphere(cylinder, {kxToFloat3(q), capsule.r});
}

bool isHitCylinderAABB(const KxCylinder& cylinder, const KxAABB& box) {
    KxVector3 u;
    f32 length;
    if (!axisOf(cylinder, u, length)) {
        return false;
    }
    KxContact record;
    f32 t = 0.0f;
    if (getContactAABBSegment(box, {cylinder.p0, cylinder.p1}, &record, &t)) {
        return true;
    }
    if (cylinder.r < record.separation) {
        return false;
    }
    const AxisSpan span = spanOf(t, length);
    if (span == AxisSpan::Interior) {
        return true;
    }
    // One radius of the end disc, toward the box.
    const KxVector3& end = span == AxisSpan::Near ? cylinder.p0 : cylinder.p1;
    KxVector3 radial;
    if (!radialOf(record.point - (cylinder.p0 + u * t), u, radial)) {
        return contains(box, end);
    }
    return intersectAABBSegment(box, {end, end + radial * cylinder.r}, nullptr);
}

bool isHitCylinderOBB(const KxCylinder& cylinder, const KxOBB& box) {
    const KxMatrix44 toBox = kxInverseOrIdentity(box.coord);
    const KxCylinder local{kxTransformPoint(cylinder.p0, toBox), kxTransformPoint(cylinder.p1, toBox), cylinder.r};
    return isHitCylinderAABB(local, {-box.extent, box.extent});
}

bool isHitCylinderTriangle(const KxCylinder& cylinder, const KxTriangle& triangle) {
    KxVector3 u;
    f32 length;
    if (!axisOf(cylinder, u, length)) {
        return false;
    }
    const Turn turn(u);
    const KxVector3 t[3] = {turn.apply(triangle.p0 - cylinder.p0), turn.apply(triangle.p1 - cylinder.p0),
                            turn.apply(triangle.p2 - cylinder.p0)};
    const KxLineSegment axis{{}, turn.apply(cylinder.p1 - cylinder.p0)};
    const f32 height = axis.p1.y;
    KxVector3 crossing;
    f32 along = 0.0f;
    if (intersectSegmentTriangle({t[0], t[1], t[2]}, axis, crossing, along)) {
        return true;
    }
    const f32 rr = cylinder.r * cylinder.r;
    for (const KxVector3& p : t) {
        if (p.x * p.x + p.z * p.z < rr && withinHeight(p.y, height)) {
            return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const KxLineSegment edge{t[i], t[(i + 1) % 3]};
        f32 s = 0.0f;
        const f32 d2 = getContactSegmentSegment(edge, axis, &s, nullptr, kParallelEps);
        const f32 y = edge.p0.y + s * (edge.p1 - edge.p0).normalized().y;
        if (d2 < rr && withinHeight(y, height)) {
            return true;
        }
    }
    return false;
}

bool isHitCylinderCylinder(const KxCylinder& a, const KxCylinder& b) {
    KxVector3 u;
    f32 length;
    if (!axisOf(a, u, length) || !axisOf(b, u, length)) {
        return false;
    }
    KxCollisionGjk gjk(0.002f, 64, 0.001f, 0.001f);
    return gjk.intersectCylinders(a, b, nullptr, nullptr);
}

}  // namespace KxCollision

bool KxCollisionGjk::intersectCylinders(const KxCylinder& a, const KxCylinder& b, KxContact* contactA,
                                        KxContact* contactB) {
    KxCylinderPairSupport pair(&a, &b);
    return resolveContact(pair, (a.p0 + a.p1) * 0.5f - (b.p0 + b.p1) * 0.5f, contactA, contactB);
}
