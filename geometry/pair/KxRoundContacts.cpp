#include "geometry/pair/KxRoundContacts.h"

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxPlaneContacts.h"

namespace {

constexpr f32 PARALLEL_EPS = 0.001f;
constexpr f32 NEAR_AXIS_SQ = 0.001f;

struct Axis {
    KxVector3 u;
    f32 length = 0.0f;
};
Axis axisOf(const KxVector3& p0, const KxVector3& p1) {
    const KxVector3 d = p1 - p0;
    const f32 length = d.length();
    return {length >= KX_NORMALIZE_EPSILON ? d * (1.0f / length) : kxClearW(d), length};
}

// n from the axis point pa toward the partner point pb at squared distance
// distSq, or the perpendicular of u when they (nearly) meet.
KxVector3 normalBetween(const KxVector3& pa, const KxVector3& pb, f32 distSq, const KxVector3& u) {
    if (distSq >= NEAR_AXIS_SQ) {
        return (pb - pa) * (1.0f / std::sqrt(distSq));
    }
    return KxCollision::getPerpendicularNormal(u);
}

void writeShape(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation) {
    if (record != nullptr) {
        record->point = kxClearW(point);
        record->normal = kxClearW(normal);
        record->separation = separation;
    }
}

void setDistance(f32* out, f32 value) {
    if (out != nullptr) {
        *out = value;
    }
}

// The sphere's record against the closest point of a linear shape.
bool sphereToClosest(const KxSphere& sphere, const KxVector3& closest, f32 distSq, const KxVector3& u,
                     KxContact* record) {
    const KxVector3 centre = kxToVector3(sphere.pos);
    const f32 d = std::sqrt(distSq);
    const KxVector3 n = d >= KX_GEOM_EPSILON ? (closest - centre) * (1.0f / d) : KxCollision::getPerpendicularNormal(u);
    writeShape(record, centre + n * sphere.r, n, d - sphere.r);
    return d <= sphere.r;
}

KxSphere sphereAt(const KxVector3& p, f32 r) {
    return {kxToFloat3(p), r};
}

// The capsule's point, normal and separation toward the partner point at
// axis distance s; travel and hit stay as the caller set them.
bool capsuleToLinear(const KxCapsule& capsule, f32 s, const KxVector3& partner, f32 distSq, KxContact* record) {
    const Axis axis = axisOf(capsule.p0, capsule.p1);
    const KxVector3 pa = capsule.p0 + axis.u * s;
    const KxVector3 n = normalBetween(pa, partner, distSq, axis.u);
    const f32 separation = std::sqrt(distSq) - capsule.r;
    writeShape(record, pa + n * capsule.r, n, separation);
    return separation <= 0.0f;
}

}  // namespace

namespace KxCollision {

KxVector3 getPerpendicularNormal(const KxVector3& u) {
    const KxVector3 ref = std::fabs(u.x) > 0.999f ? KxVector3{0.0f, 1.0f, 0.0f, 0.0f} : KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
    return u.cross(ref).cross(u).normalized();
}

bool getContactSphereSphere(const KxSphere& a, const KxSphere& b, KxContact* aRecord, KxContact* bRecord) {
    const KxVector3 ca = kxToVector3(a.pos), cb = kxToVector3(b.pos);
    const KxVector3 d = cb - ca;
    const f32 q = d.dot(d);
    const f32 r = a.r + b.r;
    const bool hit = q <= r * r;
    KxVector3 n{1.0f, 0.0f, 0.0f, 0.0f};
    f32 length = 0.0f;
    if (q >= NEAR_AXIS_SQ) {
        length = std::sqrt(q);
        n = d * (1.0f / length);
    }
    kxSetContact(aRecord, ca + n * a.r, n, length - r, hit);
    kxSetContact(bRecord, cb - n * b.r, -n, length - r, hit);
    return hit;
}

bool getContactSpherePlane(const KxSphere& sphere, const KxPlane& plane, KxContact* sphereRecord,
                           KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 centre = kxToVector3(sphere.pos);
    const f32 h = n.dot(centre) + plane.dist;
    const bool hit = sphere.r > std::fabs(h);
    const KxVector3 side = h > 0.0f ? n : -n;
    const f32 separation = std::fabs(h) - sphere.r;
    kxSetContact(sphereRecord, centre - side * sphere.r, -side, separation, hit);
    kxSetContact(planeRecord, centre - n * h, side, separation, hit);
    return hit;
}

bool getContactSpherePlaneXZ(const KxSphere& sphere, const KxPlaneXZ& plane, KxContact* sphereRecord,
                             KxContact* planeRecord) {
    return getContactSpherePlane(sphere, {{0.0f, 1.0f, 0.0f}, plane.dist}, sphereRecord, planeRecord);
}

bool getContactSphereLine(const KxSphere& sphere, const KxLine& line, KxContact* sphereRecord, f32* distance) {
    f32 t = 0.0f;
    const f32 distSq = getContactLinePoint(line, kxToVector3(sphere.pos), &t);
    setDistance(distance, t);
    return sphereToClosest(sphere, line.from + line.dir * t, distSq, line.dir, sphereRecord);
}

bool getContactSphereRay(const KxSphere& sphere, const KxRay& ray, KxContact* sphereRecord, f32* distance) {
    f32 t = 0.0f;
    const f32 distSq = getContactRayPoint(ray, kxToVector3(sphere.pos), &t);
    setDistance(distance, t);
    return sphereToClosest(sphere, ray.from + ray.dir * t, distSq, ray.dir, sphereRecord);
}

bool getContactSphereSegment(const KxSphere& sphere, const KxLineSegment& segment, KxContact* sphereRecord,
                             f32* distance) {
    f32 s = 0.0f;
    const f32 distSq = getContactSegmentPoint(segment, kxToVector3(sphere.pos), &s);
    setDistance(distance, s);
    const KxVector3 u = (segment.p1 - segment.p0).normalized();
    return sphereToClosest(sphere, segment.p0 + u * s, distSq, u, sphereRecord);
}

bool getContactCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact* aRecord, KxContact* bRecord) {
    const bool flatA = isDegenerateCapsule(a), flatB = isDegenerateCapsule(b);
    if (flatA && flatB) {
        return getContactSphereSphere(sphereAt(a.p0, a.r), sphereAt(b.p0, b.r), aRecord, bRecord);
    }
    if (flatA) {
        return getContactCapsuleSphere(b, sphereAt(a.p0, a.r), bRecord, aRecord);
    }
    if (flatB) {
        return getContactCapsuleSphere(a, sphereAt(b.p0, b.r), aRecord, bRecord);
    }
    KxVector3 pa, pb;
    const f32 distSq = getClosestPointsSegmentSegment({a.p0, a.p1}, {b.p0, b.p1}, pa, pb, PARALLEL_EPS);
    const f32 d = std::sqrt(distSq);
    const KxVector3 n =
        distSq >= NEAR_AXIS_SQ ? (pb - pa) * (1.0f / d) : getPerpendicularNormal((a.p1 - a.p0).normalized());
    const f32 separation = d - (a.r + b.r);
    const bool hit = separation <= 0.0f;
    kxSetContact(aRecord, pa + n * a.r, n, separation, hit);
    kxSetContact(bRecord, pb - n * b.r, -n, separation, hit);
    return hit;
}

bool getContactCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, KxContact* capsuleRecord,
                             KxContact* sphereRecord) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSphereSphere(sphereAt(capsule.p0, capsule.r), sphere, capsuleRecord, sphereRecord);
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const Axis axis = axisOf(capsule.p0, capsule.p1);
    f32 s = 0.0f;
    const f32 distSq = getContactSegmentPoint({capsule.p0, capsule.p1}, centre, &s);
    const KxVector3 q = capsule.p0 + axis.u * s;
    const KxVector3 off = centre - q;
    KxVector3 n = off.normalized();
    if (distSq < NEAR_AXIS_SQ) {
        n = axis.u.cross(off).cross(axis.u).normalized();
        if (!(n.dot(n) >= KX_GEOM_EPSILON)) {
            n = getPerpendicularNormal(axis.u);  // the centre lies on the axis
        }
    }
    const f32 separation = std::sqrt(distSq) - (capsule.r + sphere.r);
    const bool hit = separation <= 0.0f;
    kxSetContact(capsuleRecord, q + n * capsule.r, n, separation, hit);
    kxSetContact(sphereRecord, centre - n * sphere.r, -n, separation, hit);
    return hit;
}

bool getContactCapsulePoint(const KxCapsule& capsule, const KxVector3& point, KxContact* capsuleRecord) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSpherePoint(sphereAt(capsule.p0, capsule.r), point, capsuleRecord);
    }
    const Axis axis = axisOf(capsule.p0, capsule.p1);
    f32 s = 0.0f;
    const f32 distSq = getContactSegmentPoint({capsule.p0, capsule.p1}, point, &s);
    const KxVector3 pa = capsule.p0 + axis.u * s;
    const KxVector3 n = normalBetween(pa, point, distSq, axis.u);
    const f32 separation = std::sqrt(distSq) - capsule.r;
    const bool hit = separation <= 0.0f;
    kxSetContact(capsuleRecord, pa + n * capsule.r, n, separation, hit);
    return hit;
}

bool getContactCapsuleSegment(const KxCapsule& capsule, const KxLineSegment& segment, KxContact* capsuleRecord,
                              f32* distance) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSphereSegment(sphereAt(capsule.p0, capsule.r), segment, capsuleRecord, distance);
    }
    const Axis axis = axisOf(capsule.p0, capsule.p1);
    f32 sA = 0.0f, sB = 0.0f;
    const f32 distSq = getContactSegmentSegment({capsule.p0, capsule.p1}, segment, &sA, &sB, PARALLEL_EPS);
    setDistance(distance, sB);
    const KxVector3 pa = capsule.p0 + axis.u * sA;
    const KxVector3 pb = segment.p0 + (segment.p1 - segment.p0).normalized() * sB;
    const KxVector3 n = normalBetween(pa, pb, distSq, axis.u);
    const f32 separation = std::sqrt(distSq) - capsule.r;
    const bool hit = separation <= 0.0f;
    kxSetContact(capsuleRecord, pa + n * capsule.r, n, separation, hit);
    return hit;
}

bool getContactCapsuleLine(const KxCapsule& capsule, const KxLine& line, KxContact* capsuleRecord, f32* distance) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSphereLine(sphereAt(capsule.p0, capsule.r), line, capsuleRecord, distance);
    }
    f32 sS = 0.0f, tL = 0.0f;
    const f32 distSq = getContactSegmentLine({capsule.p0, capsule.p1}, line, &sS, &tL, PARALLEL_EPS);
    setDistance(distance, tL);
    return capsuleToLinear(capsule, sS, line.from + line.dir * tL, distSq, capsuleRecord);
}

bool getContactCapsuleRay(const KxCapsule& capsule, const KxRay& ray, KxContact* capsuleRecord, f32* distance) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSphereRay(sphereAt(capsule.p0, capsule.r), ray, capsuleRecord, distance);
    }
    f32 tR = 0.0f, sS = 0.0f;
    const f32 distSq = getContactRaySegment(ray, {capsule.p0, capsule.p1}, &tR, &sS, PARALLEL_EPS);
    setDistance(distance, tR);
    return capsuleToLinear(capsule, sS, ray.from + ray.dir * tR, distSq, capsuleRecord);
}

bool getContactCapsulePlane(const KxCapsule& capsule, const KxPlane& plane, KxContact* capsuleRecord,
                            KxContact* planeRecord) {
    if (isDegenerateCapsule(capsule)) {
        return getContactSpherePlane(sphereAt(capsule.p0, capsule.r), plane, capsuleRecord, planeRecord);
    }
    const Axis axis = axisOf(capsule.p0, capsule.p1);
    f32 d0 = 0.0f, d1 = 0.0f, s = 0.0f;
    KxContact k;
    k.separation = FLT_MAX;
    const bool crossing =
        getContactPlaneSegment(plane, {capsule.p0, capsule.p1}, d0, d1, &k, &s, PLANE_CONTACT_LEAST_PUSH);
    const f32 separation = k.separation - capsule.r;
    const bool hit = crossing || capsule.r > k.separation;
    kxSetContact(capsuleRecord, capsule.p0 + axis.u * s - k.normal * capsule.r, -k.normal, separation, hit);
    kxSetContact(planeRecord, k.point, k.normal, separation, hit);
    return hit;
}

bool getContactSphereRect(const KxSphere& sphere, const KxRect3dCollision& rect, KxContact& record, u32& code) {
    const KxPlane plane{{rect.mPlane.x, rect.mPlane.y, rect.mPlane.z}, rect.mPlane.w};
    if (!getContactSpherePlane(sphere, plane, nullptr, &record)) {
        return false;
    }
    code = getRectRegion(rect, record.point);
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxVector3* c = rect.mCorners;
    const auto edge = [&](int i, int j) { return getContactCapsulePoint({c[i], c[j], sphere.r}, centre, &record); };
    const auto corner = [&](int i) { return getContactSpherePoint(sphereAt(c[i], sphere.r), centre, &record); };
    switch (code) {
        case 0: return true;
        case 1: return edge(0, 1);
        case 2: return edge(2, 3);
        case 4: return edge(0, 2);
        case 8: return edge(1, 3);
        case 5: return corner(0);
        case 6: return corner(2);
        case 9: return corner(1);
        case 10: return corner(3);
        default: return false;
    }
}

}  // namespace KxCollision
