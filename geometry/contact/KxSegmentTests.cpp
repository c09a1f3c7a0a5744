#include "geometry/contact/KxSegmentTests.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxMatrixOps.h"

namespace KxCollision {

namespace {

bool isFiniteSegment(const KxLineSegment& segment) {
    return isFiniteVector3(segment.p0) && isFiniteVector3(segment.p1);
}

void setRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, f32 travel,
               bool hit) {
    if (record != nullptr) {
        *record = {kxClearW(point), kxClearW(normal), separation, travel, hit};
    }
}

// The end-sphere step of the capsule test: met strictly between 0 and h.
bool segmentCapsuleEnd(const KxRay& probe, f32 h, const KxVector3& centre, f32 r, f32 axial, f32* distance,
                       KxContact* segmentRecord, KxContact* capsuleRecord) {
    f32 J = 0.0f;
    KxContact segmentHit, capsuleHit;
    const bool touched = intersectRaySphere(probe, {kxToFloat3(centre), r}, &J, &segmentHit, &capsuleHit);
    if (!touched) {
        J = 0.0f;
    }
    const bool hit = touched && J > 0.0f && J < h;
    setOut(distance, J);
    setRecord(segmentRecord, segmentHit.point, segmentHit.normal, 0.0f, J, hit);
    setRecord(capsuleRecord, capsuleHit.point, capsuleHit.normal, 0.0f, axial, hit);
    return hit;
}

}  // namespace

bool intersectSegmentAABB(const KxLineSegment& segment, const KxAABB& box, f32* distance, KxContact* segmentRecord,
                          KxContact* boxRecord) {
    if (!isFiniteSegment(segment)) {
        return false;
    }
    f32 h = 0.0f;
    const KxVector3 u = segmentDirection(segment, h);
    const bool in0 = isInsideBox(box, segment.p0);
    if (in0 && isInsideBox(box, segment.p1)) {
        KxContact contact;
        getContactAABBSegment(box, segment, &contact, nullptr);
        setOut(distance, h);
        setRecord(segmentRecord, segment.p1, u, contact.separation, h, true);
        setRecord(boxRecord, segment.p1, -u, contact.separation, h, true);
        return true;
    }
    // From p0 when it is outside; else back from p1 to where the segment leaves.
    const KxRay ray = in0 ? KxRay{segment.p1, -u} : KxRay{segment.p0, u};
    f32 t = 0.0f;
    KxContact rayRecord;
    if (!intersectRayAABB(ray, box, &t, &rayRecord, nullptr) || t > h) {
        return false;
    }
    const f32 along = in0 ? h - t : t;
    const KxVector3 m = in0 ? -rayRecord.normal : rayRecord.normal;
    setOut(distance, along);
    setRecord(segmentRecord, rayRecord.point, m, 0.0f, along, true);
    setRecord(boxRecord, rayRecord.point, -m, 0.0f, 0.0f, true);
    return true;
}

bool intersectSegmentOBB(const KxLineSegment& segment, const KxOBB& box, f32* distance, KxContact* segmentRecord,
                         KxContact* boxRecord) {
    if (!isFiniteSegment(segment)) {
        return false;
    }
    const KxMatrix44 inverse = kxInverseOrIdentity(box.coord);
    const KxLineSegment local{kxTransformPoint(segment.p0, inverse), kxTransformPoint(segment.p1, inverse)};
    const KxAABB localBox{-kxClearW(box.extent), kxClearW(box.extent)};
    const KxVector3 d = local.p1 - local.p0;
    KxContact segmentHit, boxHit;
    if (d.dot(d) > 0.001f) {
        f32 along = 0.0f;
        if (!intersectSegmentAABB(local, localBox, &along, &segmentHit, &boxHit)) {
            return false;
        }
        mapRecordBack(&segmentHit, box.coord);
        mapRecordBack(&boxHit, box.coord);
        setOut(distance, along);
    } else {
        // Too short to cast in the box's frame: the point p0.
        if (!isInsideBox(localBox, local.p0) || !getContactAABBPoint(localBox, local.p0, &boxHit)) {
            return false;
        }
        mapRecordBack(&boxHit, box.coord);
        segmentHit = {kxClearW(segment.p0), -boxHit.normal, boxHit.separation, 0.0f, true};
        setOut(distance, 0.0f);
    }
    if (segmentRecord != nullptr) {
        *segmentRecord = segmentHit;
    }
    if (boxRecord != nullptr) {
        *boxRecord = boxHit;
    }
    return true;
}

bool intersectSegmentSphere(const KxLineSegment& segment, const KxSphere& sphere, f32* distance,
                            KxContact* segmentRecord, KxContact* sphereRecord) {
    if (!isFiniteSegment(segment) || !isFiniteVector3(kxToVector3(sphere.pos)) || !std::isfinite(sphere.r)) {
        return false;
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const f32 rSq = sphere.r * sphere.r;
    f32 h = 0.0f;
    const KxVector3 u = segmentDirection(segment, h);
    const KxVector3 o0 = segment.p0 - centre, o1 = segment.p1 - centre;
    const bool in0 = o0.dot(o0) <= rSq;
    if (in0 && o1.dot(o1) <= rSq) {
        const f32 s = o1.length() - sphere.r;
        setOut(distance, h);
        setRecord(segmentRecord, segment.p1, u, s, h, true);
        setRecord(sphereRecord, segment.p1, -u, s, h, true);
        return true;
    }
    const KxRay ray = in0 ? KxRay{segment.p1, -u} : KxRay{segment.p0, u};
    f32 w = 0.0f;
    const f32 q = getContactLinePoint({ray.from, ray.dir}, centre, &w);
    if (w < 0.0f || q > rSq) {
        return false;
    }
    const f32 l = rSq - q > 1e-4f ? std::sqrt(rSq - q) : 0.0f;
    f32 along = w - l;
    if (along > h) {
        return false;
    }
    const KxVector3 point = ray.from + ray.dir * (w - l);
    if (in0) {
        along = h - along;
    }
    const KxVector3 n = (point - centre).normalized();
    setOut(distance, along);
    setRecord(segmentRecord, point, -n, 0.0f, along, true);
    setRecord(sphereRecord, point, n, 0.0f, along, true);
    return true;
}

bool intersectSegmentCapsule(const KxLineSegment& segment, const KxCapsule& capsule, f32* distance,
                             KxContact* segmentRecord, KxContact* capsuleRecord) {
    const KxVector3 a = capsule.p1 - capsule.p0;
    if (a.dot(a) < KX_GEOM_EPSILON) {
        return intersectSegmentSphere(segment, {kxToFloat3(capsule.p0), capsule.r}, distance, segmentRecord,
                                      capsuleRecord);
    }
    if (!isFiniteSegment(segment) || !isFiniteVector3(capsule.p0) || !isFiniteVector3(capsule.p1) ||
        !std::isfinite(capsule.r)) {
        return false;
    }
    if (isHitCapsulePoint(capsule, segment.p0)) {
        KxContact contact;
        getContactCapsuleSegment(capsule, segment, &contact, distance);
        setRecord(segmentRecord, contact.point, -contact.normal, contact.separation, 0.0f, true);
        if (capsuleRecord != nullptr) {
            *capsuleRecord = contact;
        }
        return true;
    }
    const f32 Lc = a.length();
    const KxVector3 v = a * (1.0f / Lc);
    f32 h = 0.0f;
    const KxVector3 u = segmentDirection(segment, h);
    const KxRay probe{segment.p0, u};
    const f32 rSq = capsule.r * capsule.r;
    if (std::fabs(v.dot(u)) >= 0.999f) {
        if (getContactSegmentSegment({capsule.p0, capsule.p1}, segment, nullptr, nullptr, 0.001f) > rSq) {
            return false;
        }
        // Along the axis the capsule record travels 0 at either end.
        return segmentCapsuleEnd(probe, h, v.dot(u) > 0.0f ? capsule.p0 : capsule.p1, capsule.r, 0.0f, distance,
                                 segmentRecord, capsuleRecord);
    }
    KxCylinderRoots cylinder;
    if (!getCylinderRoots(segment.p0, u, capsule, Lc, cylinder)) {
        return false;
    }
    const f32 numerator = -cylinder.B - cylinder.root;
    const f32 O = numerator == 0.0f ? 0.0f : numerator / cylinder.A;
    const KxVector3 P = segment.p0 + u * O;
    const f32 Q = (P - capsule.p0).dot(v);
    if (Q >= Lc) {
        return segmentCapsuleEnd(probe, h, capsule.p1, capsule.r, Lc, distance, segmentRecord, capsuleRecord);
    }
    if (Q <= 0.0f) {
        return segmentCapsuleEnd(probe, h, capsule.p0, capsule.r, 0.0f, distance, segmentRecord, capsuleRecord);
    }
    if (O < 0.0f || O > h) {
        return false;
    }
    const KxVector3 R = (P - (capsule.p0 + v * Q)).normalized();
    setOut(distance, O);
    setRecord(segmentRecord, P, -R, 0.0f, O, true);
    setRecord(capsuleRecord, P, R, 0.0f, KxLineSegment::getAxisPosition({capsule.p0, capsule.p1}, P), true);
    return true;
}

bool intersectSegmentPlaneXZ(const KxLineSegment& segment, const KxPlaneXZ& plane, f32* distance,
                             KxContact* segmentRecord, KxContact* planeRecord) {
    if (!isFiniteSegment(segment) || !std::isfinite(plane.dist)) {
        return false;
    }
    const f32 dy = segment.p1.y - segment.p0.y;
    if (!(std::fabs(dy) >= 0.001f)) {
        return false;
    }
    const f32 height = segment.p0.y + plane.dist;
    const f32 g = -height / dy;
    if (!(g >= 0.0f && g <= 1.0f)) {
        return false;
    }
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 along = g * d.length();
    const KxVector3 n{0.0f, height >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
    const KxVector3 point = segment.p0 + d * g;
    setOut(distance, along);
    setRecord(segmentRecord, point, -n, 0.0f, along, true);
    setRecord(planeRecord, point, n, 0.0f, along, true);
    return true;
}

namespace {

// A segment lying in the triangle's plane: the crossing with the nearest edge.
bool segmentTriangleInPlane(const KxLineSegment& segment, const KxTriangle& triangle, f32* distance,
                            KxContact* segmentRecord, KxContact* triangleRecord) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 h = d.length();
    const KxVector3 u = h >= KX_GEOM_EPSILON ? d * (1.0f / h) : d;
    const KxVector3* corners[3] = {&triangle.p0, &triangle.p1, &triangle.p2};
    f32 best = FLT_MAX, bestS = 0.0f;
    KxVector3 bestPoint;
    bool taken = false;
    // A segment of zero length crosses no edge.
    for (int i = 0; i < 3 && h >= KX_GEOM_EPSILON; ++i) {
        const KxVector3& a = *corners[i];
        const KxVector3 edge = *corners[(i + 1) % 3] - a;
        const f32 W = edge.length();
        f32 s = 0.0f, e = 0.0f;
        const f32 X = getContactLineLine({segment.p0, u}, {a, edge.normalized()}, &s, &e, 0.001f);
        // Only a real crossing counts: a parallel edge at some distance gives
        // in-range parameters too, but the segment does not reach it.
        if (X < best && X < 0.001f && s >= 0.0f && s <= h && e >= 0.0f && e <= W) {
            best = X;
            bestS = s;
            bestPoint = a + edge.normalized() * e;
            taken = true;
        }
    }
    if (!taken) {
        setOut(distance, FLT_MAX);
        setRecord(segmentRecord, segment.p0, u, FLT_MAX, 0.0f, false);
        setRecord(triangleRecord, segment.p0, -u, FLT_MAX, 0.0f, false);
        return false;
    }
    setOut(distance, bestS);
    setRecord(segmentRecord, bestPoint, u, 0.0f, bestS, true);
    setRecord(triangleRecord, bestPoint, -u, 0.0f, 0.0f, true);
    return true;
}

}  // namespace

bool intersectSegmentTriangle(const KxLineSegment& segment, const KxTriangle& triangle, f32* distance,
                              KxContact* segmentRecord, KxContact* triangleRecord) {
    if (!isFiniteSegment(segment)) {
        return false;
    }
    const KxVector3 n = triangleNormal(triangle);
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 den = n.dot(d);
    const f32 D = n.dot(segment.p0 - triangle.p0);
    if (den > -1e-5f && den < 1e-5f) {
        if (!(std::fabs(D) <= 0.001f)) {
            return false;
        }
        return segmentTriangleInPlane(segment, triangle, distance, segmentRecord, triangleRecord);
    }
    const f32 g = -D / den;
    if (!(g >= 0.0f && g <= 1.0f)) {
        return false;
    }
    const KxVector3 point = segment.p0 + d * g;
    const f32 along = g * d.length();
    const KxVector3 own = D >= 0.0f ? -n : n;
    setOut(distance, along);
    setRecord(segmentRecord, point, own, 0.0f, along, true);
    setRecord(triangleRecord, point, -own, 0.0f, 0.0f, true);
    return isInsideTriangleEdges(triangle, n, point);
}

bool getSegmentDiscCrossing(const KxLineSegment& segment, const KxPlane& plane, const KxVector3& centre, f32 radius,
                            f32* t, KxVector3* point, f32 tolerance) {
    f32 h = 0.0f;
    const KxVector3 u = segmentDirection(segment, h);
    f32 crossT = 0.0f;
    KxVector3 crossing;
    const bool within = getDiscCrossingAt(segment.p0, u, plane, centre, radius, crossT, crossing);
    setOut(t, crossT);
    if (point != nullptr) {
        *point = crossing;
    }
    return within && crossT >= 0.0f && crossT * crossT <= h * h + tolerance;
}

bool isSegmentCrossingDisc(const KxLineSegment& segment, const KxPlane& plane, const KxVector3& centre, f32 radius) {
    return getSegmentDiscCrossing(segment, plane, centre, radius, nullptr, nullptr, KX_GEOM_EPSILON);
}

}  // namespace KxCollision
