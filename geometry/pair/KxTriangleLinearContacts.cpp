#include "geometry/pair/KxTriangleLinearContacts.h"

#include <cmath>
#include <initializer_list>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxSimplexSupport.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleDistance.h"
#include "geometry/pair/KxTriangleHits.h"

namespace KxCollision {

namespace {

void setRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, bool hit) {
    kxSetContact(record, point, normal, separation, hit);
}

KxLineSegment edgeOf(const KxTriangle& triangle, int region) {
    switch (region) {
        case TRIANGLE_EDGE_01: return {triangle.p0, triangle.p1};
        case TRIANGLE_EDGE_20: return {triangle.p2, triangle.p0};
        default: return {triangle.p1, triangle.p2};
    }
}

const KxVector3& cornerOf(const KxTriangle& triangle, int region) {
    return region == TRIANGLE_CORNER_0 ? triangle.p0 : region == TRIANGLE_CORNER_1 ? triangle.p1 : triangle.p2;
}

bool isCorner(int region) {
    return region == TRIANGLE_CORNER_0 || region == TRIANGLE_CORNER_1 || region == TRIANGLE_CORNER_2;
}

KxVector3 pointAlong(const KxLineSegment& segment, f32 s) {
    return segment.p0 + (segment.p1 - segment.p0).normalized() * s;
}

bool isFiniteTriangle(const KxTriangle& t) {
    return isFiniteVector3(t.p0) && isFiniteVector3(t.p1) && isFiniteVector3(t.p2);
}

KxPlane planeOf(const KxVector3& n, const KxTriangle& triangle) {
    return {kxToFloat3(n), -n.dot(triangle.p0)};
}

// The closest points of the segment and one triangle feature.
struct Feature {
    f32 distanceSq = 0.0f;
    f32 along = 0.0f;  // on the segment
    KxVector3 segmentPoint;
    KxVector3 trianglePoint;
};

Feature segmentToEdge(const KxLineSegment& segment, const KxLineSegment& edge) {
    Feature f;
    f32 onEdge = 0.0f;
    f.distanceSq = getContactSegmentSegment(segment, edge, &f.along, &onEdge, 0.001f);
    f.segmentPoint = pointAlong(segment, f.along);
    f.trianglePoint = pointAlong(edge, onEdge);
    return f;
}

Feature segmentToCorner(const KxLineSegment& segment, const KxVector3& corner) {
    Feature f;
    f.distanceSq = getContactSegmentPoint(segment, corner, &f.along);
    f.segmentPoint = pointAlong(segment, f.along);
    f.trianglePoint = kxClearW(corner);
    return f;
}

Feature segmentToRegion(const KxLineSegment& segment, const KxTriangle& triangle, int region) {
    return isCorner(region) ? segmentToCorner(segment, cornerOf(triangle, region))
                            : segmentToEdge(segment, edgeOf(triangle, region));
}

// A segment end and its nearest triangle point, found by the point's
// Voronoi region.
Feature endToTriangle(const KxTriangle& triangle, const KxVector3& end, f32 along) {
    Feature f;
    KxVector3 offset;
    getClosestTriangleOrigin(triangle.p0 - end, triangle.p1 - end, triangle.p2 - end, offset);
    f.distanceSq = offset.dot(offset);
    f.along = along;
    f.segmentPoint = kxClearW(end);
    f.trianglePoint = kxClearW(end + offset);
    return f;
}

// The closest points of a segment that does not cross the triangle lie on
// one of its ends and that end's nearest triangle point, or on one of the
// three edges: the features the region of a plane point names need not hold
// them (beside an obtuse corner the named edge is not the nearest). The
// named feature `best` is kept unless another is strictly nearer.
void nearestOfAllFeatures(const KxTriangle& triangle, const KxLineSegment& segment, f32 length, Feature& best) {
    const Feature ends[2] = {endToTriangle(triangle, segment.p0, 0.0f), endToTriangle(triangle, segment.p1, length)};
    for (const Feature& f : ends) {
        best = f.distanceSq < best.distanceSq ? f : best;
    }
    for (int region : {TRIANGLE_EDGE_01, TRIANGLE_EDGE_12, TRIANGLE_EDGE_20}) {
        const Feature f = segmentToEdge(segment, edgeOf(triangle, region));
        best = f.distanceSq < best.distanceSq ? f : best;
    }
}

// The edge nearest an inside point by its weights, and the corner across.
KxLineSegment nearestEdge(const KxTriangle& t, f32 w0, f32 w1, f32 w2, KxVector3& opposite) {
    const KxVector3* start;
    const KxVector3* end;
    if (w0 > w1) {
        start = &t.p0;
        end = w1 > w2 ? &t.p1 : &t.p2;
    } else {
        start = &t.p1;
        end = w0 > w2 ? &t.p0 : &t.p2;
    }
    const KxVector3* corners[3] = {&t.p0, &t.p1, &t.p2};
    for (const KxVector3* c : corners) {
        if (c != start && c != end) {
            opposite = *c;
        }
    }
    return {*start, *end};
}

}  // namespace

bool getClosestTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, KxVector3& normal, f32& d0,
                               f32& d1, KxContact* record, f32* distance, bool crossing) {
    const KxVector3 n = triangleNormal(triangle);
    normal = n;
    d0 = n.dot(segment.p0) - n.dot(triangle.p0);
    d1 = n.dot(segment.p1) - n.dot(triangle.p0);
    f32 L = 0.0f;
    const KxVector3 u = segmentDirection(segment, L);
    if (!(L >= KX_GEOM_EPSILON)) {
        setOut(distance, 0.0f);
        return getContactTrianglePoint(triangle, segment.p0, record);
    }
    const KxPlane plane = planeOf(n, triangle);
    if (std::fabs(n.dot(u)) < 0.001f && std::fmin(std::fabs(d0), std::fabs(d1)) < 0.001f) {
        return getClosestTriangleSegmentInPlane(triangle, segment, plane, d0, d1, record, distance);
    }
    if (isHitSegmentTriangle(triangle, segment)) {
        return getClosestTriangleSegmentCrossing(triangle, segment, plane, d0, d1, record, distance, crossing);
    }
    return getClosestTriangleSegmentOutside(triangle, segment, plane, d0, d1, record, distance);
}

bool getClosestTriangleSegmentInPlane(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                      f32, f32, KxContact* record, f32* distance) {
    const KxVector3 n = kxToVector3(plane.normal);
    f32 L = 0.0f;
    const KxVector3 u = segmentDirection(segment, L);
    int codes[2];
    getTriangleRegions(codes, triangle, segment.p0, segment.p1);
    if (codes[0] == TRIANGLE_FACE || codes[1] == TRIANGLE_FACE) {
        const bool first = codes[0] == TRIANGLE_FACE;
        setRecord(record, first ? segment.p0 : segment.p1, n, 0.0f, true);
        setOut(distance, first ? 0.0f : L);
        return true;
    }
    Feature best = segmentToEdge(segment, edgeOf(triangle, TRIANGLE_EDGE_01));
    for (int region : {TRIANGLE_EDGE_12, TRIANGLE_EDGE_20}) {
        const Feature f = segmentToEdge(segment, edgeOf(triangle, region));
        if (f.distanceSq < best.distanceSq) {
            best = f;
        }
    }
    setOut(distance, best.along);
    // The answer does not depend on whether a record was asked for.
    const bool hit = best.distanceSq < 0.001f;
    if (hit) {
        setRecord(record, best.trianglePoint, -u, 0.0f, true);
    } else {
        setRecord(record, best.trianglePoint, (best.segmentPoint - best.trianglePoint).normalized(),
                  std::sqrt(best.distanceSq), false);
    }
    return hit;
}

bool getClosestTriangleSegmentOutside(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                      f32, f32, KxContact* record, f32* distance) {
    f32 e0 = 0.0f, e1 = 0.0f, t = 0.0f;
    KxContact planeRecord;
    getContactPlaneSegment(plane, segment, e0, e1, &planeRecord, &t, PLANE_CONTACT_PLAIN);
    const int region = getTriangleRegion(triangle, planeRecord.point);
    if (region == TRIANGLE_FACE) {
        if (record != nullptr) {
            *record = planeRecord;
        }
        setOut(distance, t);
        return false;
    }
    Feature best;
    if (isCorner(region)) {
        // The two edges meeting at the corner; the second wins ties.
        const int first = region == TRIANGLE_CORNER_2 ? TRIANGLE_EDGE_20 : TRIANGLE_EDGE_01;
        const int second = region == TRIANGLE_CORNER_0 ? TRIANGLE_EDGE_20 : TRIANGLE_EDGE_12;
        best = segmentToEdge(segment, edgeOf(triangle, first));
        const Feature other = segmentToEdge(segment, edgeOf(triangle, second));
        if (other.distanceSq <= best.distanceSq) {
            best = other;
        }
    } else {
        best = segmentToEdge(segment, edgeOf(triangle, region));
    }
    f32 length = 0.0f;
    segmentDirection(segment, length);
    nearestOfAllFeatures(triangle, segment, length, best);
    setRecord(record, best.trianglePoint, (best.segmentPoint - best.trianglePoint).normalized(),
              std::sqrt(best.distanceSq), false);
    setOut(distance, best.along);
    return false;
}

bool getClosestTriangleSegmentCrossing(const KxTriangle& triangle, const KxLineSegment& segment, const KxPlane& plane,
                                       f32 d0, f32 d1, KxContact* record, f32* distance, bool crossing) {
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 dn = n.dot(d);
    const f32 t = std::fabs(dn) >= 1e-5f ? (n.dot(triangle.p0) - n.dot(segment.p0)) / dn : -1.0f;
    if (!(t >= 0.0f && t <= 1.0f)) {
        // No crossing point to work from: the nearest features answer.
        return getClosestTriangleSegmentOutside(triangle, segment, plane, d0, d1, record, distance);
    }
    const KxVector3 X = segment.p0 + d * t;
    const f32 crossDistance = t * d.length();
    f32 w0 = 1.0f, w1 = 0.0f, w2 = 0.0f;
    const int region = static_cast<int>(getBarycentricRegion(triangle, X, &w0, &w1, &w2));
    if (region != TRIANGLE_FACE) {
        // Taken for a crossing within the hit test's slack, the segment
        // passes the plane beside the triangle: its nearest features answer.
        Feature f = segmentToRegion(segment, triangle, region);
        nearestOfAllFeatures(triangle, segment, d.length(), f);
        setOut(distance, f.along);
        if (f.distanceSq >= 0.001f) {
            setRecord(record, f.trianglePoint, (f.segmentPoint - f.trianglePoint).normalized(),
                      std::sqrt(f.distanceSq), false);
            return false;
        }
        setRecord(record, f.segmentPoint, n, 0.0f, true);
        return true;
    }
    KxVector3 opposite;
    const KxLineSegment edge = nearestEdge(triangle, w0, w1, w2, opposite);
    Feature best;  // first candidate: from X over its nearest edge
    f32 onEdge = 0.0f;
    best.distanceSq = getContactSegmentPoint(edge, X, &onEdge);
    best.along = crossDistance;
    best.segmentPoint = X;
    best.trianglePoint = pointAlong(edge, onEdge);
    const KxVector3 along = (edge.p1 - edge.p0).normalized();
    const KxVector3 outward = (edge.p0 + along * (opposite - edge.p0).dot(along) - opposite).normalized();
    if (crossing && best.distanceSq < KX_GEOM_EPSILON) {
        // X lies on the edge: out over it, along the edge's in-plane normal.
        setRecord(record, X, outward, 0.0f, true);
        setOut(distance, crossDistance);
        return true;
    }
    f32 e0 = 0.0f, e1 = 0.0f, tp = 0.0f;
    KxContact planeRecord;
    getContactPlaneSegment(plane, segment, e0, e1, &planeRecord, &tp, PLANE_CONTACT_LEAST_PUSH);
    const f32 planeSq = planeRecord.separation * planeRecord.separation;
    int codes[2];
    getTriangleRegions(codes, triangle, segment.p0, segment.p1);
    for (int code : codes) {
        if (code != TRIANGLE_FACE) {
            const Feature f = segmentToRegion(segment, triangle, code);
            if (f.distanceSq < best.distanceSq) {
                best = f;
            }
        }
    }
    if (best.distanceSq > planeSq) {
        if (record != nullptr) {
            *record = planeRecord;
        }
        setOut(distance, tp);
        return true;
    }
    // Points that coincide (the segment runs through an edge) give no
    // direction: out over the nearest edge then, never a zero normal.
    const KxVector3 offset = best.trianglePoint - best.segmentPoint;
    const KxVector3 normal = offset.dot(offset) >= KX_GEOM_EPSILON * KX_GEOM_EPSILON ? offset.normalized() : outward;
    setRecord(record, best.trianglePoint, normal, -std::sqrt(best.distanceSq), true);
    setOut(distance, best.along);
    return true;
}

bool getContactTriangleSegment(const KxTriangle& triangle, const KxLineSegment& segment, KxContact* triangleRecord,
                               f32* distance) {
    KxVector3 normal;
    f32 d0 = 0.0f, d1 = 0.0f;
    return getClosestTriangleSegment(triangle, segment, normal, d0, d1, triangleRecord, distance, false);
}

bool getContactCapsuleTriangle(const KxTriangle& triangle, const KxCapsule& capsule, KxContact* triangleRecord,
                               KxContact* capsuleRecord) {
    if (!isFiniteVector3(capsule.p0) || !isFiniteVector3(capsule.p1) || !std::isfinite(capsule.r) ||
        !isFiniteTriangle(triangle)) {
        return false;
    }
    const KxVector3 a = capsule.p1 - capsule.p0;
    if (a.dot(a) < 0.001f) {
        return getContactSphereTriangle(triangle, {kxToFloat3(capsule.p0), capsule.r}, triangleRecord, capsuleRecord);
    }
    KxVector3 normal;
    f32 d0 = 0.0f, d1 = 0.0f, t = 0.0f;
    KxContact local;
    getClosestTriangleSegment(triangle, {capsule.p0, capsule.p1}, normal, d0, d1, &local, &t, true);
    const f32 o = local.separation;
    const bool hit = capsule.r > o;
    if (triangleRecord != nullptr) {
        *triangleRecord = {local.point, local.normal, o - capsule.r, local.travel, hit};
    }
    const KxVector3 point = capsule.p0 + a.normalized() * t - local.normal * capsule.r;
    setRecord(capsuleRecord, point, -local.normal, o - capsule.r, hit);
    return hit;
}

namespace {

// The record of a linear shape crossing the triangle's plane at X.
template <class Linear, class Closest>
bool contactAtCrossing(const KxTriangle& triangle, const Linear& linear, f32 t, KxContact* record, bool isRay,
                       Closest closestToEdge) {
    const KxVector3 X = linear.from + linear.dir * t;
    f32 w0 = 1.0f, w1 = 0.0f, w2 = 0.0f;
    const int region = static_cast<int>(getBarycentricRegion(triangle, X, &w0, &w1, &w2));
    if (record == nullptr) {
        return region == TRIANGLE_FACE;
    }
    if (region == TRIANGLE_FACE) {
        KxVector3 opposite, offset, E;
        f32 s = 0.0f;
        const f32 q = getClosestPointSegment(nearestEdge(triangle, w0, w1, w2, opposite), X, offset, E, s);
        if (isRay && q > t * t) {
            setRecord(record, X, linear.dir, -t, true);  // backing out along the ray is shorter
        } else {
            setRecord(record, E, (E - X).normalized(), -std::sqrt(q), true);
        }
        return true;
    }
    KxVector3 featurePoint, ownPoint;
    f32 q = 0.0f;
    if (isCorner(region)) {
        f32 along = 0.0f;
        featurePoint = kxClearW(cornerOf(triangle, region));
        q = closestToEdge.point(featurePoint, along);
        ownPoint = linear.from + linear.dir * along;
    } else {
        const KxLineSegment edge = edgeOf(triangle, region);
        f32 onEdge = 0.0f, along = 0.0f;
        q = closestToEdge.edge(edge, onEdge, along);
        featurePoint = pointAlong(edge, onEdge);
        ownPoint = linear.from + linear.dir * along;
    }
    setRecord(record, ownPoint, (featurePoint - ownPoint).normalized(), std::sqrt(q), false);
    return false;
}

struct LineClosest {
    const KxLine& line;
    f32 point(const KxVector3& p, f32& along) const { return getContactLinePoint(line, p, &along); }
    f32 edge(const KxLineSegment& e, f32& onEdge, f32& along) const {
        return getContactSegmentLine(e, line, &onEdge, &along, 0.001f);
    }
};

struct RayClosest {
    const KxRay& ray;
    f32 point(const KxVector3& p, f32& along) const { return getContactRayPoint(ray, p, &along); }
    f32 edge(const KxLineSegment& e, f32& onEdge, f32& along) const {
        return getContactRaySegment(ray, e, &along, &onEdge, 0.001f);
    }
};

}  // namespace

bool getContactTriangleLine(const KxTriangle& triangle, const KxLine& line, KxContact* triangleRecord,
                            f32* distance) {
    f32 t = 0.0f;
    if (!intersectLinePlane(line, planeOf(triangleNormal(triangle), triangle), &t, nullptr, nullptr)) {
        setOut(distance, 0.0f);
        return getContactTrianglePoint(triangle, line.from, triangleRecord);
    }
    setOut(distance, t);
    return contactAtCrossing(triangle, line, t, triangleRecord, false, LineClosest{line});
}

bool getContactTriangleRay(const KxTriangle& triangle, const KxRay& ray, KxContact* triangleRecord, f32* distance) {
    f32 t = 0.0f;
    if (!intersectRayPlane(ray, planeOf(triangleNormal(triangle), triangle), &t, nullptr, nullptr)) {
        setOut(distance, 0.0f);
        return getContactTrianglePoint(triangle, ray.from, triangleRecord);
    }
    setOut(distance, t);
    return contactAtCrossing(triangle, ray, t, triangleRecord, true, RayClosest{ray});
}

}  // namespace KxCollision
