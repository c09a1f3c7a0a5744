#include "geometry/pair/KxPlaneContacts.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"

namespace {

constexpr f32 CONTACT_PARALLEL = 0.001f;
constexpr f32 SWEEP_PARALLEL = 1e-5f;
constexpr f32 PARALLEL_EPS = 0.001f;
constexpr f32 SAME_FACING = 0.9999999f;

// The segment as its start, unit direction and length; a zero-length one
// has direction 0 and so reads as parallel to every plane.
struct SegmentAxis {
    KxVector3 u;
    f32 length = 0.0f;
};

SegmentAxis axisOf(const KxLineSegment& segment) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 length = d.length();
    if (!(length * length >= KX_GEOM_EPSILON)) {
        return {{}, 0.0f};
    }
    return {d * (1.0f / length), length};
}

void setRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, bool hit) {
    kxSetContact(record, point, normal, separation, hit);
}

void setDistance(f32* out, f32 value) {
    if (out != nullptr) {
        *out = value;
    }
}

// An end point off the plane: its foot on the plane and the normal toward it.
bool missAtEnd(const KxVector3& n, const KxVector3& end, f32 d, f32 along, KxContact* record, f32* distance) {
    setRecord(record, end - n * d, d >= 0.0f ? n : -n, std::fabs(d), false);
    setDistance(distance, along);
    return false;
}

// The edges the corner and edge codes name, as corner index pairs.
struct EdgePair {
    int count;
    int ends[2][2];
};

EdgePair edgesOfCode(u32 code) {
    constexpr int E1[2] = {0, 1}, E2[2] = {2, 3}, E4[2] = {0, 2}, E8[2] = {1, 3};
    const auto pair = [](const int (&a)[2], const int (&b)[2]) { return EdgePair{2, {{a[0], a[1]}, {b[0], b[1]}}}; };
    switch (code) {
        case 1: return {1, {{E1[0], E1[1]}, {}}};
        case 2: return {1, {{E2[0], E2[1]}, {}}};
        case 4: return {1, {{E4[0], E4[1]}, {}}};
        case 8: return {1, {{E8[0], E8[1]}, {}}};
        case 5: return pair(E1, E4);
        case 6: return pair(E2, E4);
        case 9: return pair(E1, E8);
        case 10: return pair(E2, E8);
        default: return {0, {}};
    }
}

// The rectangle contact shared by both rectangle kinds, once the corners,
// the plane, the contact mode and the code of a point are known.
template <typename RegionOf>
bool segmentRectContact(const KxLineSegment& segment, const KxVector3 (&corners)[4], const KxPlane& plane, u8 mode,
                        RegionOf regionOf, f32& distance, KxContact& rectRecord) {
    KxContact local;
    f32 d0, d1;
    const bool touches = KxCollision::getContactPlaneSegment(plane, segment, d0, d1, &local, &distance, mode);
    KxVector3 point = local.point;
    f32 crossing = 0.0f;
    if (touches && KxCollision::sweepSegmentPlane(segment, plane, &crossing, nullptr, nullptr)) {
        distance = crossing;
        point = segment.p0 + axisOf(segment).u * crossing;
    }
    const EdgePair edges = edgesOfCode(regionOf(point));
    if (edges.count == 0) {
        rectRecord = local;
        return touches;
    }
    f32 bestSq = FLT_MAX, bestS = 0.0f, bestE = 0.0f;
    KxLineSegment bestEdge;
    for (int i = 0; i < edges.count; ++i) {
        const KxLineSegment edge{corners[edges.ends[i][0]], corners[edges.ends[i][1]]};
        f32 s = 0.0f, e = 0.0f;
        const f32 dSq = KxCollision::getContactSegmentSegment(segment, edge, &s, &e, PARALLEL_EPS);
        if (i == 0 || dSq <= bestSq) {
            bestSq = dSq, bestS = s, bestE = e, bestEdge = edge;
        }
    }
    distance = bestS;
    const KxVector3 onSegment = segment.p0 + axisOf(segment).u * bestS;
    const KxVector3 onEdge = bestEdge.p0 + axisOf(bestEdge).u * bestE;
    const KxVector3 gap = onSegment - onEdge;
    const f32 length = gap.length();
    const bool hit = length < KX_GEOM_EPSILON;
    rectRecord = {kxClearW(onEdge), hit ? kxClearW(gap) : gap * (1.0f / length), length, 0.0f, hit};
    return hit;
}

}  // namespace

namespace KxCollision {

bool getContactPlaneSegment(const KxPlane& plane, const KxLineSegment& segment, f32& d0, f32& d1,
                            KxContact* planeRecord, f32* distance, u8 mode) {
    const KxVector3 n = kxToVector3(plane.normal);
    const SegmentAxis axis = axisOf(segment);
    d0 = n.dot(segment.p0) + plane.dist;
    d1 = n.dot(segment.p1) + plane.dist;
    if (!(std::fabs(n.dot(axis.u)) >= CONTACT_PARALLEL)) {
        setDistance(distance, 0.0f);
        if (std::fabs(d0) < CONTACT_PARALLEL) {
            setRecord(planeRecord, segment.p0, n, 0.0f, true);
            return true;
        }
        setRecord(planeRecord, segment.p0 - n * d0, d0 < 0.0f ? -n : n, std::fabs(d0), false);
        return false;
    }
    const bool crosses = (d0 < 0.0f && 0.0f < d1) || (d0 > 0.0f && 0.0f > d1);
    if (mode == PLANE_CONTACT_LEAST_PUSH && crosses) {
        const bool takeEnd = std::fabs(d1) < std::fabs(d0) || (std::fabs(d1) == std::fabs(d0) && d1 < 0.0f);
        const KxVector3& end = takeEnd ? segment.p1 : segment.p0;
        const f32 d = takeEnd ? d1 : d0;
        setRecord(planeRecord, end - n * d, d > 0.0f ? -n : n, -std::fabs(d), true);
        setDistance(distance, takeEnd ? axis.length : 0.0f);
        return true;
    }
    const KxVector3 span = segment.p1 - segment.p0;
    const f32 f = -d0 / n.dot(span);
    if (!(f >= 0.0f)) {
        return missAtEnd(n, segment.p0, d0, 0.0f, planeRecord, distance);
    }
    if (f > 1.0f) {
        return missAtEnd(n, segment.p1, d1, axis.length, planeRecord, distance);
    }
    setRecord(planeRecord, segment.p0 + span * f, n, std::fmin(d0, d1), true);
    setDistance(distance, f * axis.length);
    return true;
}

bool sweepSegmentPlane(const KxLineSegment& segment, const KxPlane& plane, f32* distance, KxContact* segmentRecord,
                       KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 span = segment.p1 - segment.p0;
    const f32 along = n.dot(span);
    if (!(std::fabs(along) >= SWEEP_PARALLEL)) {
        setDistance(distance, FLT_MAX);
        return false;
    }
    const f32 height = n.dot(segment.p0) + plane.dist;
    const f32 f = -height / along;
    if (!(f >= 0.0f && f <= 1.0f)) {
        return false;
    }
    const KxVector3 x = segment.p0 + span * f;
    const f32 travel = f * span.length();
    const KxVector3 m = height >= 0.0f ? n : -n;
    setDistance(distance, travel);
    if (segmentRecord != nullptr) {
        *segmentRecord = {kxClearW(x), -m, 0.0f, travel, true};
    }
    if (planeRecord != nullptr) {
        *planeRecord = {kxClearW(x), m, 0.0f, travel, true};
    }
    return true;
}

u32 getRectRegion(const KxRect3dCollision& rect, const KxVector3& point) {
    const KxVector3 offset = point - rect.mCorners[0];
    const f32 u = offset.dot(rect.mDirectionA);
    const f32 v = offset.dot(rect.mDirectionB);
    return (u < 0.0f ? 1u : 0u) | (u > rect.mLengthA ? 2u : 0u) | (v < 0.0f ? 4u : 0u) | (v > rect.mLengthB ? 8u : 0u);
}

u32 getRectRegionXZ(const KxRect3dXZ& rect, const KxVector3& point) {
    const KxVector2(&c)[4] = rect.mCorners;
    return (point.x < c[0].x ? 1u : 0u) | (point.x > c[2].x ? 2u : 0u) | (point.z < c[0].y ? 4u : 0u) |
           (point.z > c[3].y ? 8u : 0u);
}

bool getContactSegmentRect(const KxLineSegment& segment, const KxRect3dCollision& rect, f32& distance,
                           KxContact& rectRecord) {
    const KxPlane plane{{rect.mPlane.x, rect.mPlane.y, rect.mPlane.z}, rect.mPlane.w};
    const auto region = [&rect](const KxVector3& p) { return getRectRegion(rect, p); };
    return segmentRectContact(segment, rect.mCorners, plane, PLANE_CONTACT_PLAIN, region, distance, rectRecord);
}

bool getContactSegmentRectXZ(const KxLineSegment& segment, const KxRect3dXZ& rect, f32& distance,
                             KxContact& rectRecord) {
    const f32 y = rect.mHeight;
    KxVector3 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {rect.mCorners[i].x, y, rect.mCorners[i].y, 0.0f};
    }
    const KxPlane plane{{0.0f, 1.0f, 0.0f}, -y};
    const auto region = [&rect](const KxVector3& p) { return getRectRegionXZ(rect, p); };
    return segmentRectContact(segment, corners, plane, PLANE_CONTACT_LEAST_PUSH, region, distance, rectRecord);
}

bool getContactSpherePoint(const KxSphere& sphere, const KxVector3& point, KxContact* sphereRecord) {
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxVector3 d = point - centre;
    const f32 q = d.dot(d);
    const bool hit = q <= sphere.r * sphere.r;
    KxVector3 dir{1.0f, 0.0f, 0.0f, 0.0f};
    f32 length = 0.0f;
    if (q >= 0.001f) {
        length = std::sqrt(q);
        dir = d * (1.0f / length);
    }
    setRecord(sphereRecord, centre + dir * sphere.r, dir, length - sphere.r, hit);
    return hit;
}

bool getOutsideContactAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* record) {
    KxVector3 closest;
    const f32 q = getClosestPointAABB(box, point, closest);
    if (q < KX_GEOM_EPSILON) {
        return true;
    }
    const f32 length = std::sqrt(q);
    setRecord(record, closest, (point - closest) * (1.0f / length), length, false);
    return false;
}

int getTriangleRegions(int (&codes)[2], const KxTriangle& triangle, const KxVector3& p, const KxVector3& q) {
    codes[0] = getTriangleRegion(triangle, p);
    codes[1] = getTriangleRegion(triangle, q);
    return codes[1];
}

bool getPlanePlaneDirection(const KxPlane& a, const KxPlane& b, KxVector3& direction) {
    const KxVector3 na = kxToVector3(a.normal);
    const KxVector3 nb = kxToVector3(b.normal);
    if (!(na.dot(nb) < SAME_FACING)) {
        return false;
    }
    direction = na.cross(nb).normalized();
    return true;
}

}  // namespace KxCollision
