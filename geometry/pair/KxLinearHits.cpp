#include "geometry/pair/KxLinearHits.h"

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxClosestPoints.h"

namespace {

constexpr f32 PARALLEL_EPS = 0.001f;
constexpr f32 PLANE_PARALLEL = 1e-5f;

f32 distanceSq(const KxVector3& a, const KxVector3& b) {
    const KxVector3 d = a - b;
    return d.dot(d);
}

f32 planeHeight(const KxPlane& plane, const KxVector3& point) {
    return kxToVector3(plane.normal).dot(point) + plane.dist;
}

// NaN counts as parallel, so non-finite directions take the guarded branch.
bool isParallel(f32 k) {
    return !(std::fabs(k) >= PLANE_PARALLEL);
}

KxVector3 centreOf(const KxSphere& sphere) {
    return kxToVector3(sphere.pos);
}

KxLineSegment axisOf(const KxCapsule& capsule) {
    return {capsule.p0, capsule.p1};
}


}  // namespace

namespace KxCollision {

bool isWithinRadius(f32 distanceSq, f32 radius) {
    return distanceSq <= radius * radius && std::isfinite(radius);
}

bool isDegenerateCapsule(const KxCapsule& capsule) {
    return distanceSq(capsule.p1, capsule.p0) < KX_GEOM_EPSILON;
}

bool isHitLineLine(const KxLine& a, const KxLine& b, f32 tol) {
    return getContactLineLine(a, b, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitLineSegment(const KxLine& line, const KxLineSegment& segment, f32 tol) {
    return getContactSegmentLine(segment, line, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitLineRay(const KxLine& line, const KxRay& ray, f32 tol) {
    return getContactRayLine(ray, line, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitLinePoint(const KxLine& line, const KxVector3& point, f32 tol) {
    return getContactLinePoint(line, point, nullptr) < tol;
}
bool isHitSegmentSegment(const KxLineSegment& a, const KxLineSegment& b, f32 tol) {
    return getContactSegmentSegment(a, b, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitSegmentLine(const KxLineSegment& segment, const KxLine& line, f32 tol) {
    return getContactSegmentLine(segment, line, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitSegmentRay(const KxLineSegment& segment, const KxRay& ray, f32 /*tol*/) {
    return getContactRaySegment(ray, segment, nullptr, nullptr, PARALLEL_EPS) < KX_GEOM_EPSILON;
}
bool isHitSegmentPoint(const KxLineSegment& segment, const KxVector3& point, f32 tol) {
    return getContactSegmentPoint(segment, point, nullptr) < tol;
}
bool isHitRayRay(const KxRay& a, const KxRay& b, f32 tol) {
    return getContactRayRay(a, b, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitRayLine(const KxRay& ray, const KxLine& line, f32 tol) {
    return getContactRayLine(ray, line, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitRaySegment(const KxRay& ray, const KxLineSegment& segment, f32 tol) {
    return getContactRaySegment(ray, segment, nullptr, nullptr, PARALLEL_EPS) < tol;
}
bool isHitRayPoint(const KxRay& ray, const KxVector3& point, f32 tol) {
    return getContactRayPoint(ray, point, nullptr) < tol;
}

bool isHitSphereSphere(const KxSphere& a, const KxSphere& b) { return isSphereOverlap(a, b); }
bool isHitSpherePoint(const KxSphere& sphere, const KxVector3& point) {
    return isWithinRadius(distanceSq(point, centreOf(sphere)), sphere.r);
}
bool isHitSphereLine(const KxSphere& sphere, const KxLine& line) {
    return isWithinRadius(getContactLinePoint(line, centreOf(sphere), nullptr), sphere.r);
}
// The closest-point routine takes a zero-length segment as its point, so the
// pair is |c - p0|^2 <= r^2 rather than a comparison with NaN.
bool isHitSphereSegment(const KxSphere& sphere, const KxLineSegment& segment) {
    return isWithinRadius(getContactSegmentPoint(segment, centreOf(sphere), nullptr), sphere.r);
}
bool isHitSphereRay(const KxSphere& sphere, const KxRay& ray) {
    return isWithinRadius(getContactRayPoint(ray, centreOf(sphere), nullptr), sphere.r);
}

bool isHitCapsulePoint(const KxCapsule& capsule, const KxVector3& point) {
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(distanceSq(point, capsule.p0), capsule.r);
    }
    return isWithinRadius(getContactSegmentPoint(axisOf(capsule), point, nullptr), capsule.r);
}
bool isHitCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere) {
    const f32 reach = capsule.r + sphere.r;
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(distanceSq(centreOf(sphere), capsule.p0), reach);
    }
    return isWithinRadius(getContactSegmentPoint(axisOf(capsule), centreOf(sphere), nullptr), reach);
}
bool isHitCapsuleLine(const KxCapsule& capsule, const KxLine& line) {
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(getContactLinePoint(line, capsule.p0, nullptr), capsule.r);
    }
    return isWithinRadius(getContactSegmentLine(axisOf(capsule), line, nullptr, nullptr, PARALLEL_EPS), capsule.r);
}
bool isHitCapsuleSegment(const KxCapsule& capsule, const KxLineSegment& segment) {
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(getContactSegmentPoint(segment, capsule.p0, nullptr), capsule.r);
    }
    return isWithinRadius(getContactSegmentSegment(axisOf(capsule), segment, nullptr, nullptr, PARALLEL_EPS), capsule.r);
}
bool isHitCapsuleRay(const KxCapsule& capsule, const KxRay& ray) {
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(getContactRayPoint(ray, capsule.p0, nullptr), capsule.r);
    }
    return isWithinRadius(getContactRaySegment(ray, axisOf(capsule), nullptr, nullptr, PARALLEL_EPS), capsule.r);
}
bool isHitCapsuleCapsule(const KxCapsule& a, const KxCapsule& b) {
    const bool pointA = isDegenerateCapsule(a);
    const bool pointB = isDegenerateCapsule(b);
    if (pointA && pointB) {
        return isHitSphereSphere({kxToFloat3(a.p0), a.r}, {kxToFloat3(b.p0), b.r});
    }
    if (pointA) {
        return isHitCapsuleSphere(b, {kxToFloat3(a.p0), a.r});
    }
    if (pointB) {
        return isHitCapsuleSphere(a, {kxToFloat3(b.p0), b.r});
    }
    return isWithinRadius(getContactSegmentSegment(axisOf(a), axisOf(b), nullptr, nullptr, PARALLEL_EPS), a.r + b.r);
}

bool intersectLinePlane(const KxLine& line, const KxPlane& plane, f32& t) {
    const f32 height = planeHeight(plane, line.from);
    const f32 k = kxToVector3(plane.normal).dot(line.dir);
    if (isParallel(k)) {
        const bool inPlane = std::fabs(height) <= KX_GEOM_EPSILON;
        const bool isPoint = !(line.dir.dot(line.dir) >= KX_GEOM_EPSILON);
        t = inPlane && isPoint ? 0.0f : FLT_MAX;
        return inPlane;
    }
    t = -height / k;
    return std::isfinite(t);
}
bool isHitLinePlane(const KxLine& line, const KxPlane& plane) {
    f32 t;
    return intersectLinePlane(line, plane, t);
}

bool isHitSegmentPlane(const KxLineSegment& segment, const KxPlane& plane) {
    f32 t;
    return intersectSegmentPlane(segment, plane, t, KX_GEOM_EPSILON);
}

// A ray of zero direction is its point: it hits a plane it lies on.
bool intersectRayPlane(const KxRay& ray, const KxPlane& plane, f32& t) {
    const f32 height = planeHeight(plane, ray.from);
    const f32 k = kxToVector3(plane.normal).dot(ray.dir);
    if (isParallel(k)) {
        const bool isPoint = !(ray.dir.dot(ray.dir) >= KX_GEOM_EPSILON);
        const bool hit = isPoint && std::fabs(height) <= KX_GEOM_EPSILON;
        t = hit ? 0.0f : FLT_MAX;
        return hit;
    }
    t = -height / k;
    return t >= 0.0f && std::isfinite(t);
}
bool isHitRayPlane(const KxRay& ray, const KxPlane& plane) {
    f32 t;
    return intersectRayPlane(ray, plane, t);
}

bool isHitRayYPlane(const KxRayY& ray, const KxPlane& plane) {
    const f32 k = plane.normal.y * ray.dir;
    if (isParallel(k)) {
        return false;
    }
    const f32 t = -planeHeight(plane, kxToVector3(ray.from)) / k;
    return t >= 0.0f && std::isfinite(t);
}

bool isHitCapsulePlane(const KxCapsule& capsule, const KxPlane& plane) {
    const f32 b0 = planeHeight(plane, capsule.p0);
    if (isDegenerateCapsule(capsule)) {
        return std::fabs(b0) <= capsule.r;
    }
    const KxVector3 d = capsule.p1 - capsule.p0;
    const f32 length = d.length();
    const f32 k = kxToVector3(plane.normal).dot(d * (1.0f / length));
    const f32 t = -b0 / k;
    if (!(std::fabs(k) >= PARALLEL_EPS) || t < 0.0f) {
        return b0 <= capsule.r && std::isfinite(b0);
    }
    const f32 b1 = planeHeight(plane, capsule.p1);
    if (t > length && b1 > capsule.r) {
        return false;
    }
    return std::isfinite(b0) && std::isfinite(b1) && std::isfinite(capsule.r);
}

}  // namespace KxCollision
