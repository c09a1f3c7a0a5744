#include "geometry/contact/KxSphereSweeps.h"

#include <initializer_list>

#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxFeatures.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 SHORT_MOTION_SQ = 0.001f;  // the box and capsule targets' least squared motion
constexpr f32 PLANE_PARALLEL = 0.0001f;
constexpr f32 PLANE_XZ_PARALLEL = 0.001f;
constexpr f32 INNER_EDGE_REACH_SQ = 0.001f;

using namespace KxCollision;

// The records of a sweep contact: the sphere's with the normal into the
// target and the travel, the target's with the opposite normal and travel 0.
void writeSweepRecords(KxContact* contactA, KxContact* contactB, const KxVector3& point, const KxVector3& normal,
                       f32 travel, bool hit) {
    setRecord(contactA, point, normal, 0.0f, travel, hit);
    setRecord(contactB, point, -normal, 0.0f, 0.0f, hit);
}

// The capsule of radius r around the box edge of a two-bit region code.
bool getEdgeCapsule(const KxAABB& box, u32 code, f32 r, KxCapsule& capsule) {
    KxLineSegment edge;
    if (!getAABBEdge(edge, box, code)) {
        return false;
    }
    capsule = {edge.p0, edge.p1, r};
    return true;
}

// The box edge along `axis` that leaves the corner.
KxCapsule getCornerEdge(const KxAABB& box, const KxVector3& corner, int axis, f32 r) {
    KxVector3 lo = corner, hi = corner;
    f32* loAxis[3] = {&lo.x, &lo.y, &lo.z};
    f32* hiAxis[3] = {&hi.x, &hi.y, &hi.z};
    *loAxis[axis] = axisOf(box.minpos, axis);
    *hiAxis[axis] = axisOf(box.maxpos, axis);
    return {lo, hi, r};
}

// A corner region: the corner sphere, or failing that the nearest of the
// three edges that meet there (a later edge wins a tie).
bool sweepBoxCorner(const KxAABB& box, u32 code, const KxRay& ray, f32 r, f32 reach, f32& t, KxContact& record) {
    KxVector3 corner;
    if (!getAABBCorner(corner, box, code)) {
        return false;
    }
    KxContact found = makeScratchRecord();
    if (intersectRaySphere(ray, {kxToFloat3(corner), r}, &t, &found, nullptr)) {
        record = found;
        return t <= reach;
    }
    bool any = false;
    f32 best = FLT_MAX;
    for (int axis = 0; axis < 3; ++axis) {
        f32 edgeT = 0.0f;
        KxContact edgeRecord = makeScratchRecord();
        if (intersectRayCapsule(ray, getCornerEdge(box, corner, axis, r), &edgeT, &edgeRecord, nullptr) &&
            edgeT <= reach && edgeT <= best) {
            best = edgeT, record = edgeRecord, any = true;
        }
    }
    t = best;
    return any;
}

int countBits(u32 code) {
    int n = 0;
    for (; code != 0; code &= code - 1) {
        ++n;
    }
    return n;
}

// The feature of the box that the grown box's entry point names, swept
// exactly; t and R enter as the grown box's entry.
bool refineBoxEntry(const KxAABB& box, const KxRay& ray, f32 r, f32 D, f32& t, KxContact& R) {
    const u32 code = getAABBRegion(box, R.point);
    switch (countBits(code)) {
    case 1:
        t -= 2.0f * r;
        return true;
    case 2: {
        KxCapsule capsule;
        f32 edgeT = 0.0f;
        KxContact edgeRecord = makeScratchRecord();
        if (!getEdgeCapsule(box, code, r, capsule) ||
            !intersectRayCapsule(ray, capsule, &edgeT, &edgeRecord, nullptr) || !(edgeT <= D)) {
            return false;
        }
        t = edgeT, R = edgeRecord;
        return true;
    }
    case 3:
        return sweepBoxCorner(box, code, ray, r, D, t, R);
    default:
        return false;
    }
}

// The edge that a region of the plane contact leaves the triangle over.
KxLineSegment getRegionEdge(const KxTriangle& triangle, int region, int& which) {
    switch (region) {
    case TRIANGLE_EDGE_01:
    case TRIANGLE_CORNER_0:
        which = 0;
        return {triangle.p0, triangle.p1};
    case TRIANGLE_EDGE_12:
    case TRIANGLE_CORNER_1:
        which = 1;
        return {triangle.p1, triangle.p2};
    default:
        which = 2;
        return {triangle.p2, triangle.p0};
    }
}

KxPlane planeThrough(const KxVector3& n, const KxVector3& point) {
    return {kxToFloat3(n), -n.dot(point)};
}

// The first touch of the moving sphere with the capsules of the triangle's
// edges. Met off the face, the sphere first touches an edge or a corner, but
// not always one of the region's: beyond an obtuse corner, or from a corner
// region toward the other edge there, another edge comes first. The
// region's edge is swept first, into the caller's record as it stands; the
// others replace it only when met strictly earlier.
bool sweepTriangleEdges(const KxSphere& sphere, const KxTriangle& triangle, const KxVector3& d, int region,
                        f32* distance, KxContact& T) {
    int first = 0;
    getRegionEdge(triangle, region, first);
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxLineSegment motion{c, c + d};
    const KxLineSegment edges[3] = {{triangle.p0, triangle.p1}, {triangle.p1, triangle.p2}, {triangle.p2, triangle.p0}};
    f32 own = 0.0f;
    f32* out = distance != nullptr ? distance : &own;
    bool found = intersectSegmentCapsule(motion, {edges[first].p0, edges[first].p1, sphere.r}, out, &T, nullptr);
    f32 best = *out;
    for (int k = 1; k < 3; ++k) {
        const KxLineSegment& edge = edges[(first + k) % 3];
        KxContact record = makeScratchRecord();
        f32 travel = 0.0f;
        if (intersectSegmentCapsule(motion, {edge.p0, edge.p1, sphere.r}, &travel, &record, nullptr) &&
            (!found || travel < best)) {
            found = true;
            best = travel;
            T = record;
            setOut(distance, best);
        }
    }
    return found;
}

}  // namespace

namespace KxCollision {

bool sweepSphereSphere(const KxSphere& sphere, const KxSphere& target, const KxVector3& d, f32* distance,
                       KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, target, d)) {
        return false;
    }
    if (isHitSphereSphere(sphere, target) || d.dot(d) < KX_GEOM_EPSILON) {
        setOut(distance, 0.0f);
        return getContactSphereSphere(sphere, target, contactA, contactB);
    }
    const KxVector3 b = kxToVector3(target.pos);
    const KxRay ray{kxToVector3(sphere.pos), d.normalized()};
    KxContact T = makeScratchRecord();
    KxContact B = makeScratchRecord();
    f32 t = 0.0f;
    if (!intersectRaySphere(ray, {target.pos, sphere.r + target.r}, &t, &T, &B)) {
        return false;
    }
    const bool hit = d.dot(d) > t * t;
    setOut(distance, t);
    // Toward the target's centre by r; two point spheres have no direction.
    const KxVector3 offset = (b - T.point).normalized() * sphere.r;
    setRecord(contactA, T.point + offset, T.normal, 0.0f, t, hit);
    setRecord(contactB, B.point + offset, B.normal, 0.0f, 0.0f, hit);
    return hit;
}

bool sweepSpherePlane(const KxSphere& sphere, const KxPlane& plane, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, plane, d)) {
        return false;
    }
    if (getContactSpherePlane(sphere, plane, contactA, contactB)) {
        setOut(distance, 0.0f);
        return true;
    }
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 c = kxToVector3(sphere.pos);
    const f32 g = d.dot(n);
    if (!(std::fabs(g) >= PLANE_PARALLEL)) {
        setRecord(contactA, {}, {}, 0.0f, 0.0f, false);
        setRecord(contactB, {}, {}, 0.0f, 0.0f, false);
        return false;
    }
    const f32 h = n.dot(c) + plane.dist;
    // Both faces are solid: the side the centre starts on is met.
    const KxVector3 facing = h >= 0.0f ? n : -n;
    const f32 t = (h >= 0.0f ? h - sphere.r : h + sphere.r) / -g;
    const KxVector3 point = c + d * t - facing * sphere.r;
    const f32 s = d.length() * t;
    // A motion whose length overflows has no finite touch.
    const bool hit = 0.0f <= t && t <= 1.0f && std::isfinite(s) && isFiniteVector3(point);
    setOut(distance, s);
    setRecord(contactA, point, -facing, 0.0f, s, hit);
    setRecord(contactB, point, facing, 0.0f, 0.0f, hit);
    return hit;
}

bool sweepSpherePlaneXZ(const KxSphere& sphere, const KxPlaneXZ& plane, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, plane, d)) {
        return false;
    }
    const f32 h = sphere.pos.y + plane.dist;
    if (std::fabs(h) <= sphere.r) {
        getContactSpherePlaneXZ(sphere, plane, contactA, contactB);
        setOut(distance, 0.0f);
        return true;
    }
    if (!(std::fabs(d.y) >= PLANE_XZ_PARALLEL)) {
        return false;
    }
    const f32 side = h >= 0.0f ? 1.0f : -1.0f;
    const f32 m = (h - side * sphere.r) / -d.y;
    const KxVector3 point{sphere.pos.x + m * d.x, sphere.pos.y + m * d.y - side * sphere.r, sphere.pos.z + m * d.z,
                          0.0f};
    const KxVector3 facing{0.0f, side, 0.0f, 0.0f};
    const bool hit = 0.0f <= m && m <= 1.0f;
    const f32 s = d.length() * m;
    setOut(distance, s);
    setRecord(contactA, point, -facing, 0.0f, s, hit);
    setRecord(contactB, point, facing, 0.0f, 0.0f, hit);
    return hit;
}

bool sweepSphereAABB(const KxSphere& sphere, const KxAABB& box, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, box, d)) {
        return false;
    }
    if (d.dot(d) < SHORT_MOTION_SQ) {
        setOut(distance, 0.0f);
        return getContactSphereAABB(sphere, box, contactA, contactB);
    }
    KxContact startA = makeScratchRecord(), startB = makeScratchRecord();
    if (getContactSphereAABB(sphere, box, &startA, &startB)) {
        setOut(distance, 0.0f);
        setRecord(contactA, startA.point, startA.normal, startA.separation, 0.0f, true);
        setRecord(contactB, startB.point, startB.normal, startB.separation, 0.0f, true);
        return true;
    }
    const f32 r = sphere.r;
    const f32 D = d.length();
    const KxVector3 u = d * (1.0f / D);
    const KxVector3 c = kxToVector3(sphere.pos);
    // Starting 2r back keeps the entry of the grown box in front of the ray
    // even where only its rounded edges would be touched.
    const KxVector3 S = c - u * (2.0f * r);
    const KxVector3 grow{r, r, r, 0.0f};
    const KxAABB grown{box.minpos - grow, box.maxpos + grow};
    if (isInsideBox(grown, S)) {
        return false;
    }
    f32 t = 0.0f;
    KxContact R = makeScratchRecord();
    if (!intersectRayAABB({S, u}, grown, &t, &R, nullptr) || t > 2.0f * r + D) {
        return false;
    }
    if (!refineBoxEntry(box, {c, u}, r, D, t, R) || t < 0.0f) {
        return false;
    }
    setOut(distance, t);
    writeSweepRecords(contactA, contactB, R.point + R.normal * r, R.normal, t, true);
    return true;
}

bool sweepSphereOBB(const KxSphere& sphere, const KxOBB& box, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, box, d)) {
        return false;
    }
    if (d.dot(d) < SHORT_MOTION_SQ) {
        setOut(distance, 0.0f);
        return getContactOBBSphere(box, sphere, contactB, contactA);
    }
    const KxMatrix44 inverse = kxInverseOrIdentity(box.coord);
    const KxSphere local{kxToFloat3(kxTransformPoint(kxToVector3(sphere.pos), inverse)),
                         sphere.r * std::sqrt(kxLargestAxisLengthSq(inverse))};
    const KxAABB localBox{-box.extent, box.extent};
    const bool result =
        sweepSphereAABB(local, localBox, kxTransformDirection(d, inverse), distance, contactA, contactB);
    mapRecordBack(contactA, box.coord);
    mapRecordBack(contactB, box.coord);
    return result;
}

bool sweepSphereCapsule(const KxSphere& sphere, const KxCapsule& capsule, const KxVector3& d, f32* distance,
                        KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, capsule, d)) {
        return false;
    }
    if (d.dot(d) < SHORT_MOTION_SQ) {
        setOut(distance, 0.0f);
        return getContactCapsuleSphere(capsule, sphere, contactB, contactA);
    }
    const KxVector3 axis = capsule.p1 - capsule.p0;
    if (axis.dot(axis) < KX_GEOM_EPSILON) {
        return sweepSphereSphere(sphere, {kxToFloat3(capsule.p0), capsule.r}, d, distance, contactA, contactB);
    }
    if (isHitCapsuleSphere(capsule, sphere)) {
        getContactCapsuleSphere(capsule, sphere, contactB, contactA);
        setOut(distance, 0.0f);
        for (KxContact* record : {contactA, contactB}) {
            if (record != nullptr) {
                record->hit = true;
            }
        }
        return true;
    }
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxCapsule grown{capsule.p0, capsule.p1, capsule.r + sphere.r};
    KxContact A = makeScratchRecord(), B = makeScratchRecord();
    f32 t = 0.0f;
    if (!intersectSegmentCapsule({c, c + d}, grown, &t, &A, &B) || t * t > d.dot(d)) {
        return false;
    }
    setOut(distance, t);
    const KxVector3 pointA = A.point + A.normal * sphere.r;
    const KxVector3 pointB = B.point - B.normal * sphere.r;
    setRecord(contactA, pointA, A.normal, 0.0f, t, true);
    setRecord(contactB, pointB, B.normal, 0.0f, KxLineSegment::getAxisPosition({capsule.p0, capsule.p1}, pointB),
              true);
    return true;
}

bool sweepSphereTriangle(const KxSphere& sphere, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                         KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(sphere, triangle, d)) {
        return false;
    }
    KxContact T = makeScratchRecord();
    const KxPlane plane = planeThrough(triangleNormal(triangle), triangle.p0);
    if (!sweepSpherePlane(sphere, plane, d, distance, &T, nullptr)) {
        return false;
    }
    const int region = getTriangleRegion(triangle, T.point);
    if (region == TRIANGLE_FACE) {
        if (T.travel == 0.0f) {
            getContactSphereTriangle(triangle, sphere, nullptr, &T);
        }
    } else if (!(T.travel < sphere.r && getContactSphereTriangle(triangle, sphere, nullptr, &T))) {
        const bool result = sweepTriangleEdges(sphere, triangle, d, region, distance, T);
        const KxVector3 point = T.point + T.normal * sphere.r;
        setRecord(contactA, point, T.normal, T.separation, T.travel, result);
        setRecord(contactB, point, -T.normal, T.separation, T.travel, result);
        return result;
    }
    setRecord(contactA, T.point, T.normal, T.separation, T.travel, true);
    setRecord(contactB, T.point, -T.normal, T.separation, 0.0f, true);
    return true;
}

bool sweepSphereTriangleEx(const KxSphere& sphere, const KxTriangle& triangle, const KxVector3& normal,
                           const KxVector3& d, KxContact& contact, bool edge01, bool edge12, bool edge20) {
    if (!isFiniteQuery(sphere, triangle, d) || !isFiniteVector3(normal)) {
        return false;
    }
    if (!sweepSpherePlane(sphere, planeThrough(normal, triangle.p0), d, nullptr, &contact, nullptr)) {
        return false;
    }
    const int region = getTriangleRegion(triangle, contact.point);
    if (region == TRIANGLE_FACE) {
        return true;
    }
    if (isHitSphereTriangle(triangle, sphere)) {
        if (contact.travel == 0.0f) {
            getContactSphereTriangle(triangle, sphere, nullptr, &contact);
        }
        return true;
    }
    if (d.dot(d) < KX_GEOM_EPSILON) {
        return getContactSphereTriangle(triangle, sphere, nullptr, &contact);
    }
    int which = 0;
    const KxLineSegment edge = getRegionEdge(triangle, region, which);
    const bool flags[3] = {edge01, edge12, edge20};
    if (!flags[which]) {
        return getContactSegmentPoint(edge, contact.point, nullptr) < INNER_EDGE_REACH_SQ;
    }
    const KxVector3 c = kxToVector3(sphere.pos);
    const bool result = intersectSegmentCapsule({c, c + d}, {edge.p0, edge.p1, sphere.r}, nullptr, &contact, nullptr);
    contact.point = contact.point + contact.normal * sphere.r;
    return result;
}

}  // namespace KxCollision
