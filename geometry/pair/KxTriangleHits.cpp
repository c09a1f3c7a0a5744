#include "geometry/pair/KxTriangleHits.h"

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleDistance.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 PLANE_PARALLEL = 1e-5f;
constexpr f32 PARALLEL_EPS = 0.001f;
constexpr f32 EDGE_TOUCH_SQ = 0.001f;
constexpr f32 COPLANAR_COS = 0.9999999f;

using TrianglePlane = KxCollision::KxTrianglePlane;

TrianglePlane planeOf(const KxTriangle& tri) {
    return KxCollision::getTrianglePlane(tri);
}

bool isParallel(f32 q) {
    return !(std::fabs(q) >= PLANE_PARALLEL);
}

// A line or ray of zero direction: its start point, on the plane and inside.
bool pointCrossing(const TrianglePlane& plane, const KxTriangle& tri, const KxVector3& from, KxVector3& point) {
    if (!(std::fabs(plane.n.dot(from) - plane.k) <= KX_GEOM_EPSILON) ||
        !KxCollision::isInsideTriangle(tri, plane.n, from)) {
        return false;
    }
    point = kxClearW(from);
    return true;
}

// The crossing of from + t*dir with the plane; `isRay` rejects t < 0.
bool directedCrossing(const KxTriangle& tri, const KxVector3& from, const KxVector3& dir, bool isRay,
                      KxVector3& point, f32& t) {
    t = 0.0f;
    const TrianglePlane plane = planeOf(tri);
    if (!plane.valid) {
        return false;
    }
    if (!(dir.dot(dir) >= KX_GEOM_EPSILON)) {
        return pointCrossing(plane, tri, from, point);
    }
    const f32 q = plane.n.dot(dir);
    if (isParallel(q)) {
        t = FLT_MAX;  // in the plane or not, a parallel line meets no point of the triangle
        return false;
    }
    t = (plane.k - plane.n.dot(from)) / q;
    if (!std::isfinite(t) || (isRay && t < 0.0f)) {
        return false;
    }
    point = kxClearW(from + dir * t);
    return KxCollision::isInsideTriangle(tri, plane.n, point);
}

// 2D cross product on x and z.
f32 crossXZ(const KxVector3& a, const KxVector3& b) {
    return a.x * b.z - a.z * b.x;
}

// Inside unless one edge value is positive and another negative.
bool isInsideXZ(const KxTriangle& tri, const KxVector3& x) {
    const f32 e[3] = {crossXZ(x - tri.p0, tri.p1 - tri.p0), crossXZ(x - tri.p1, tri.p2 - tri.p1),
                      crossXZ(x - tri.p2, tri.p0 - tri.p2)};
    const bool positive = e[0] > 0.0f || e[1] > 0.0f || e[2] > 0.0f;
    const bool negative = e[0] < 0.0f || e[1] < 0.0f || e[2] < 0.0f;
    return !(positive && negative);
}

f32 component(const KxVector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

KxVector3 crossAxis(int axis, const KxVector3& e) {
    return KxCollision::getBoxAxisCross(axis, e);
}

bool isSeparatedOnCrossAxes(const KxVector3 (&q)[3], const KxVector3& h) {
    const KxVector3 edges[3] = {q[1] - q[0], q[2] - q[1], q[0] - q[2]};
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < 3; ++i) {
            const KxVector3 a = crossAxis(axis, edges[i]);
            const f32 own = a.dot(q[i]);  // both ends of edge i project here
            const f32 other = a.dot(q[(i + 2) % 3]);
            const f32 lo = std::fmin(own, other);
            const f32 hi = std::fmax(own, other);
            const f32 radius = h.x * std::fabs(a.x) + h.y * std::fabs(a.y) + h.z * std::fabs(a.z);
            if (lo > radius || hi < -radius) {
                return true;
            }
        }
    }
    return false;
}

bool boundsOverlap(const KxTriangle& tri, const KxAABB& box) {
    for (int axis = 0; axis < 3; ++axis) {
        const f32 a = component(tri.p0, axis), b = component(tri.p1, axis), c = component(tri.p2, axis);
        // Comparisons, not the library's fmin and fmax: a NaN corner leaves
        // the triangle without a plane, which rejects it either way.
        const f32 lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
        const f32 hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
        if (!(component(box.minpos, axis) <= hi && lo <= component(box.maxpos, axis))) {
            return false;
        }
    }
    return true;
}

bool anyEdgeHits(const KxTriangle& edgesOf, const KxTriangle& target) {
    const KxLineSegment edges[3] = {{edgesOf.p0, edgesOf.p1}, {edgesOf.p0, edgesOf.p2}, {edgesOf.p1, edgesOf.p2}};
    for (const KxLineSegment& edge : edges) {
        if (KxCollision::isHitSegmentTriangle(target, edge)) {
            return true;
        }
    }
    return false;
}

// The points where B's edges cross A's plane; returns how many were found
// (a third overwrites the second).
int crossingsOfEdges(const KxTriangle& b, const TrianglePlane& planeA, const f32 (&d)[3], KxVector3 (&x)[2]) {
    const KxVector3* corners[3] = {&b.p0, &b.p1, &b.p2};
    const int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    int count = 0;
    for (const auto& end : ends) {
        const KxVector3& start = *corners[end[0]];
        const KxVector3 edge = *corners[end[1]] - start;
        const f32 along = planeA.n.dot(edge);
        if (isParallel(along)) {
            continue;
        }
        const f32 f = -d[end[0]] / along;
        if (!(f >= 0.0f && f <= 1.0f)) {
            continue;
        }
        x[count == 0 ? 0 : 1] = kxClearW(start + edge * f);
        ++count;
    }
    return count;
}

}  // namespace

namespace KxCollision {

KxTrianglePlane getTrianglePlane(const KxTriangle& tri) {
    const KxVector3 cross = (tri.p1 - tri.p0).cross(tri.p2 - tri.p0);
    const f32 length = cross.length();
    KxTrianglePlane plane;
    if (!(length >= KX_GEOM_EPSILON) || !std::isfinite(length)) {
        return plane;
    }
    plane.n = cross * (1.0f / length);
    plane.k = plane.n.dot(tri.p0);
    plane.valid = std::isfinite(plane.k);
    return plane;
}



bool isHitTrianglePoint(const KxTriangle& triangle, const KxVector3& point, bool planeCheck, f32 tolerance) {
    const TrianglePlane plane = planeOf(triangle);
    if (!plane.valid) {
        return false;
    }
    if (planeCheck && !(std::fabs(plane.n.dot(point - triangle.p0)) <= tolerance)) {
        return false;
    }
    return isInsideTriangle(triangle, plane.n, point);
}

bool intersectLineTriangle(const KxTriangle& triangle, const KxLine& line, KxVector3& point, f32& t) {
    return directedCrossing(triangle, line.from, line.dir, false, point, t);
}
bool isHitLineTriangle(const KxTriangle& triangle, const KxLine& line) {
    KxVector3 point;
    f32 t;
    return intersectLineTriangle(triangle, line, point, t);
}
bool intersectRayTriangle(const KxTriangle& triangle, const KxRay& ray, KxVector3& point, f32& t) {
    return directedCrossing(triangle, ray.from, ray.dir, true, point, t);
}
bool isHitRayTriangle(const KxTriangle& triangle, const KxRay& ray) {
    KxVector3 point;
    f32 t;
    return intersectRayTriangle(triangle, ray, point, t);
}

bool intersectSegmentTriangle(const KxTriangle& triangle, const KxLineSegment& segment, KxVector3& point, f32& t) {
    return intersectSegmentTriangle(triangle, planeOf(triangle), segment, point, t);
}
bool intersectSegmentTriangleAlongPlane(const KxTriangle& triangle, const TrianglePlane& plane,
                                        const KxLineSegment& segment, const KxVector3& u, f32 length,
                                        KxVector3& point, f32& t) {
    if (t != FLT_MAX || !(std::fabs(plane.n.dot(segment.p0) - plane.k) < PARALLEL_EPS)) {
        return false;
    }
    const KxLineSegment edges[3] = {{triangle.p0, triangle.p1}, {triangle.p1, triangle.p2}, {triangle.p0, triangle.p2}};
    for (const KxLineSegment& edge : edges) {
        f32 s = 0.0f;
        if (getContactSegmentSegment(edge, segment, nullptr, &s, PARALLEL_EPS) < EDGE_TOUCH_SQ) {
            t = s;
            point = kxClearW(segment.p0 + u * t);
            return true;
        }
    }
    if (isInsideTriangle(triangle, plane.n, segment.p0)) {
        t = 0.0f;
        point = kxClearW(segment.p0);
        return true;
    }
    if (isInsideTriangle(triangle, plane.n, segment.p1)) {
        t = length;
        point = kxClearW(segment.p1);
        return true;
    }
    t = 0.0f;
    return false;
}
bool isHitSegmentTriangle(const KxTriangle& triangle, const KxLineSegment& segment) {
    KxVector3 point;
    f32 t;
    return intersectSegmentTriangle(triangle, segment, point, t);
}

bool intersectRayYTriangle(const KxRayY& ray, const KxTriangle& triangle, f32* t, KxContact* rayRecord,
                           KxContact* triangleRecord) {
    const TrianglePlane plane = planeOf(triangle);
    const f32 k = plane.n.y * ray.dir;
    if (!plane.valid || isParallel(k)) {
        return false;
    }
    const KxVector3 from = kxToVector3(ray.from);
    const f32 g = plane.n.dot(from - triangle.p0);
    const f32 distance = -g / k;
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        return false;
    }
    const KxVector3 n = g < 0.0f ? -plane.n : plane.n;
    const KxVector3 point{from.x, from.y + distance * ray.dir, from.z, 0.0f};
    if (!isInsideXZ(triangle, point)) {
        return false;
    }
    if (t != nullptr) {
        *t = distance;
    }
    if (rayRecord != nullptr) {
        *rayRecord = {point, -n, 0.0f, distance, true};
    }
    if (triangleRecord != nullptr) {
        *triangleRecord = {point, n, 0.0f, distance, true};
    }
    return true;
}
bool isHitRayYTriangle(const KxRayY& ray, const KxTriangle& triangle) {
    return intersectRayYTriangle(ray, triangle, nullptr, nullptr, nullptr);
}

bool isHitSphereTriangle(const KxTriangle& triangle, const KxSphere& sphere) {
    if (!planeOf(triangle).valid) {
        return false;
    }
    return getDistanceSqTrianglePoint(triangle, kxToVector3(sphere.pos)) - sphere.r * sphere.r <= EDGE_TOUCH_SQ;
}

bool isHitCapsuleTriangle(const KxTriangle& triangle, const KxCapsule& capsule) {
    if (!planeOf(triangle).valid) {
        return false;
    }
    const KxVector3 d = capsule.p1 - capsule.p0;
    const f32 rSq = capsule.r * capsule.r;
    if (d.dot(d) >= EDGE_TOUCH_SQ) {
        return getDistanceSqTriangleSegment(triangle, {capsule.p0, capsule.p1}, nullptr) - rSq <= EDGE_TOUCH_SQ;
    }
    return getDistanceSqTrianglePoint(triangle, capsule.p0) - rSq <= EDGE_TOUCH_SQ;
}

bool isHitAABBTriangle(const KxTriangle& triangle, const KxAABB& box) {
    // Every test must pass, so the cheapest, the bounds, goes first.
    if (!boundsOverlap(triangle, box)) {
        return false;
    }
    const TrianglePlane plane = planeOf(triangle);
    if (!plane.valid) {
        return false;
    }
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = box.maxpos - c;
    const KxVector3 q[3] = {triangle.p0 - c, triangle.p1 - c, triangle.p2 - c};
    return !isSeparatedOnCrossAxes(q, h) && isHitAABBPlane(box, {kxToFloat3(plane.n), -plane.k});
}

bool isHitOBBTriangle(const KxTriangle& triangle, const KxOBB& obb) {
    const KxOBBFrame frame = getOBBFrame(obb);
    const KxTriangle local{kxTransformPoint(triangle.p0, frame.inverse), kxTransformPoint(triangle.p1, frame.inverse),
                           kxTransformPoint(triangle.p2, frame.inverse)};
    return isHitAABBTriangle(local, frame.box);
}

bool isHitTriangleTriangle(const KxTriangle& a, const KxTriangle& b) {
    const TrianglePlane planeA = planeOf(a);
    const TrianglePlane planeB = planeOf(b);
    if (!planeA.valid || !planeB.valid) {
        return false;
    }
    if (std::fabs(planeA.n.dot(planeB.n)) >= COPLANAR_COS) {
        return anyEdgeHits(b, a) || anyEdgeHits(a, b);
    }
    const f32 d[3] = {planeA.n.dot(b.p0) - planeA.k, planeA.n.dot(b.p1) - planeA.k, planeA.n.dot(b.p2) - planeA.k};
    if ((d[0] > 0.0f && d[1] > 0.0f && d[2] > 0.0f) || (d[0] < 0.0f && d[1] < 0.0f && d[2] < 0.0f)) {
        return false;
    }
    KxVector3 x[2];
    const int count = crossingsOfEdges(b, planeA, d, x);
    if (count == 0) {
        return false;
    }
    if (count == 1) {
        x[1] = x[0];  // never test the unfilled slot's origin
    }
    if (isInsideTriangle(a, planeA.n, x[0]) || isInsideTriangle(a, planeA.n, x[1])) {
        return true;
    }
    const KxLineSegment edges[3] = {{a.p0, a.p1}, {a.p0, a.p2}, {a.p1, a.p2}};
    const KxLineSegment crossing{x[0], x[1]};
    const KxVector3 gap = x[1] - x[0];
    const bool isSegment = gap.dot(gap) >= KX_GEOM_EPSILON;
    for (const KxLineSegment& edge : edges) {
        const f32 dSq = isSegment ? getContactSegmentSegment(edge, crossing, nullptr, nullptr, PARALLEL_EPS)
                                  : getContactSegmentPoint(edge, x[0], nullptr);
        if (dSq < EDGE_TOUCH_SQ) {
            return true;
        }
    }
    return false;
}

}  // namespace KxCollision
