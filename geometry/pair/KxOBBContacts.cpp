#include "geometry/pair/KxOBBContacts.h"

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 PLANE_PARALLEL = 0.001f;
constexpr f32 ON_PLANE = 0.001f;
const KxVector3 UP{0.0f, 1.0f, 0.0f, 0.0f};

// A record carried back from the box frame to the world.
void toWorld(KxContact* record, const KxMatrix44& coord) {
    if (record != nullptr) {
        record->point = kxTransformPoint(record->point, coord);
        record->normal = kxTransformDirection(record->normal, coord).normalized();
    }
}

void setDistance(f32* out, f32 value) {
    if (out != nullptr) {
        *out = value;
    }
}

void setPlaneRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, f32 travel,
                    bool hit) {
    if (record != nullptr) {
        kxSetContact(record, point, normal, separation, hit);
        record->travel = travel;
    }
}

f32 component(const KxVector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

namespace KxCollision {

bool getContactOBBPoint(const KxOBB& box, const KxVector3& point, KxContact* boxRecord) {
    const KxOBBFrame frame = getOBBFrame(box);
    const bool hit = getContactAABBPoint(frame.box, kxTransformPoint(point, frame.inverse), boxRecord);
    toWorld(boxRecord, box.coord);
    return hit;
}

bool getContactOBBSphere(const KxOBB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord) {
    const KxOBBFrame frame = getOBBFrame(box);
    const KxSphere local{kxToFloat3(kxTransformPoint(kxToVector3(sphere.pos), frame.inverse)), sphere.r};
    const bool hit = getContactSphereAABB(local, frame.box, sphereRecord, boxRecord);
    toWorld(boxRecord, box.coord);
    toWorld(sphereRecord, box.coord);
    return hit;
}

bool getContactCapsuleOBB(const KxOBB& box, const KxCapsule& capsule, KxContact* boxRecord,
                          KxContact* capsuleRecord) {
    const KxOBBFrame frame = getOBBFrame(box);
    const KxCapsule local{kxTransformPoint(capsule.p0, frame.inverse), kxTransformPoint(capsule.p1, frame.inverse),
                          capsule.r};
    const bool hit = getContactAABBCapsule(frame.box, local, boxRecord, capsuleRecord);
    toWorld(boxRecord, box.coord);
    toWorld(capsuleRecord, box.coord);
    return hit;
}

bool getContactOBBSegment(const KxOBB& box, const KxLineSegment& segment, KxContact* boxRecord, f32* distance) {
    return getContactOBBSegment(box, kxInverseOrIdentity(box.coord), segment, boxRecord, distance);
}

bool getContactOBBSegment(const KxOBB& box, const KxMatrix44& inverse, const KxLineSegment& segment,
                          KxContact* boxRecord, f32* distance) {
    const KxVector3 e = kxClearW(box.extent);
    const KxLineSegment local{kxTransformPoint(segment.p0, inverse), kxTransformPoint(segment.p1, inverse)};
    const bool hit = getContactAABBSegment({-e, e}, local, boxRecord, distance);
    toWorld(boxRecord, box.coord);
    return hit;
}

bool getContactOBBRay(const KxOBB& box, const KxRay& ray, KxContact* boxRecord, f32* distance) {
    const KxOBBFrame frame = getOBBFrame(box);
    const KxRay local{kxTransformPoint(ray.from, frame.inverse), kxTransformDirection(ray.dir, frame.inverse)};
    const bool hit = getContactAABBRay(frame.box, local, boxRecord, distance);
    toWorld(boxRecord, box.coord);
    return hit;
}

bool getContactOBBLine(const KxOBB& box, const KxLine& line, KxContact* boxRecord, f32* distance) {
    const KxOBBFrame frame = getOBBFrame(box);
    const KxLine local{kxTransformPoint(line.from, frame.inverse),
                       kxTransformDirection(line.dir, frame.inverse).normalized()};
    const bool hit = getContactAABBLine(frame.box, local, boxRecord, distance);
    toWorld(boxRecord, box.coord);
    return hit;
}

bool getContactOBBPlane(const KxOBB& box, const KxPlane& plane, KxContact* boxRecord, KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    KxVector3 local = kxTransformDirection(n, kxInverseOrIdentity(box.coord));
    if (local.x == 0.0f && local.y == 0.0f && local.z == 0.0f) {
        local = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    const KxVector3 e = kxClearW(box.extent);
    const KxVector3 hiLocal{local.x > 0.0f ? e.x : -e.x, local.y > 0.0f ? e.y : -e.y, local.z > 0.0f ? e.z : -e.z,
                            0.0f};
    const KxVector3 loLocal{local.x < 0.0f ? e.x : -e.x, local.y < 0.0f ? e.y : -e.y, local.z < 0.0f ? e.z : -e.z,
                            0.0f};
    const KxVector3 hi = kxTransformPoint(hiLocal, box.coord);
    const KxVector3 lo = kxTransformPoint(loLocal, box.coord);
    return getContactPlaneCorners(n, hi, lo, n.dot(hi) + plane.dist, n.dot(lo) + plane.dist, boxRecord, planeRecord);
}

bool getContactOBBPlaneXZ(const KxOBB& box, const KxPlaneXZ& plane, KxContact* boxRecord, KxContact* planeRecord) {
    return getContactOBBPlane(box, {{0.0f, 1.0f, 0.0f}, plane.dist}, boxRecord, planeRecord);
}

bool getContactOBBOBB(const KxOBB& a, const KxOBB& b, KxContact* aRecord, KxContact* bRecord) {
    KxContact localA, localB;
    localA.separation = FLT_MAX;
    localB.separation = FLT_MAX;
    const bool hit = testOBBOBB(a, b, localA, localB, false, true);
    if (aRecord != nullptr) {
        *aRecord = localA;
    }
    if (bRecord != nullptr) {
        *bRecord = localB;
    }
    return hit;
}

KxOBB getOBBOfAABB(const KxAABB& box) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    KxOBB obb;
    obb.coord = KxMatrix44::identity();
    obb.coord.m[3][0] = c.x;
    obb.coord.m[3][1] = c.y;
    obb.coord.m[3][2] = c.z;
    obb.coord.m[3][3] = 1.0f;
    obb.extent = box.maxpos - c;
    return obb;
}

bool getContactAABBOBB(const KxAABB& box, const KxOBB& obb, KxContact* boxRecord, KxContact* obbRecord) {
    return getContactOBBOBB(getOBBOfAABB(box), obb, boxRecord, obbRecord);
}

f32 getClosestPointOBB(const KxOBB& box, const KxVector3& point, KxVector3& closest) {
    return getClosestPointOBB(box, kxInverseOrIdentity(box.coord), point, closest);
}

f32 getClosestPointOBB(const KxOBB& box, const KxMatrix44& inverse, const KxVector3& point, KxVector3& closest) {
    const KxVector3 local = kxTransformPoint(point, inverse);
    KxVector3 clamped;
    f32 distSq = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const f32 e = component(box.extent, k);
        const f32 p = component(local, k);
        const f32 c = p > e ? e : std::fmax(-e, p);
        (k == 0 ? clamped.x : (k == 1 ? clamped.y : clamped.z)) = c;
        distSq += (p - c) * (p - c);
    }
    closest = kxTransformPoint(clamped, box.coord);
    return distSq;
}

bool getContactLinePlane(const KxLine& line, const KxPlane& plane, f32* distance, KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 m = n.dot(line.dir);
    const f32 o = n.dot(line.from) + plane.dist;
    f32 t = 0.0f;
    bool result = true;
    KxVector3 point = line.from;
    f32 separation = 0.0f;
    if (std::fabs(m) >= PLANE_PARALLEL) {
        t = -o / m;
        point = line.from + line.dir * t;
    } else if (o > PLANE_PARALLEL) {
        result = false;
        point = line.from - n * o;
        separation = std::fabs(o);
    }
    setPlaneRecord(planeRecord, point, n, separation, t, false);
    setDistance(distance, t);
    return result && std::isfinite(t) && std::isfinite(o);
}

bool getContactRayPlane(const KxRay& ray, const KxPlane& plane, f32* distance, KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 m = n.dot(ray.dir);
    const f32 o = n.dot(ray.from) + plane.dist;
    KxVector3 point = ray.from - n * o;
    f32 separation = std::fabs(o);
    f32 t = 0.0f;
    bool result = false;
    if (std::fabs(m) >= PLANE_PARALLEL) {
        t = -o / m;
        if (t >= 0.0f) {
            result = true;
            point = ray.from + ray.dir * t;
            separation = 0.0f;
        } else {
            t = 0.0f;
        }
    } else if (std::fabs(o) < PLANE_PARALLEL) {
        result = true;
        point = ray.from;
        separation = 0.0f;
    }
    setPlaneRecord(planeRecord, point, n, separation, t, false);
    setDistance(distance, t);
    return result;
}

bool getContactPlanePoint(const KxPlane& plane, const KxVector3& point, KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 g = n.dot(point) + plane.dist;
    const bool hit = std::fabs(g) < ON_PLANE;
    kxSetContact(planeRecord, point - n * g, g > 0.0f ? n : -n, std::fabs(g), hit);
    return hit;
}

bool getContactPlaneXZPoint(const KxPlaneXZ& plane, const KxVector3& point, KxContact* planeRecord) {
    return getContactPlanePoint({{0.0f, 1.0f, 0.0f}, plane.dist}, point, planeRecord);
}

bool getContactSegmentPlaneXZ(const KxLineSegment& segment, const KxPlaneXZ& plane, f32* distance,
                              KxContact* planeRecord) {
    const KxVector3 p0 = segment.p0, p1 = segment.p1;
    const f32 h0 = p0.y + plane.dist, h1 = p1.y + plane.dist;
    const f32 length = (p1 - p0).length();
    const auto foot = [](const KxVector3& p, f32 h) { return KxVector3{p.x, p.y - h, p.z, 0.0f}; };
    const auto miss = [&](const KxVector3& p, f32 h, f32 along) {
        kxSetContact(planeRecord, foot(p, h), h >= 0.0f ? UP : -UP, std::fabs(h), false);
        setDistance(distance, along);
        return false;
    };
    if (std::fabs(p1.y - p0.y) < ON_PLANE) {
        if (std::fabs(h0) < ON_PLANE) {
            kxSetContact(planeRecord, p0, UP, 0.0f, true);
            setDistance(distance, 0.0f);
            return true;
        }
        kxSetContact(planeRecord, foot(p0, h0), UP, std::fabs(h0), false);
        setDistance(distance, 0.0f);
        return false;
    }
    if ((h0 < 0.0f && 0.0f < h1) || (h0 > 0.0f && 0.0f > h1)) {
        const bool far = std::fabs(h1) < std::fabs(h0);
        KxContact nearer;
        getContactPlaneXZPoint(plane, far ? p1 : p0, &nearer);
        kxSetContact(planeRecord, nearer.point, -nearer.normal, -nearer.separation, true);
        setDistance(distance, far ? length : 0.0f);
        return true;
    }
    const f32 f = -h0 / (p1.y - p0.y);
    if (!(f >= 0.0f)) {
        return miss(p0, h0, 0.0f);
    }
    if (f > 1.0f) {
        return miss(p1, h1, length);
    }
    kxSetContact(planeRecord, p0 + (p1 - p0) * f, UP, std::fmin(h0, h1), true);
    setDistance(distance, f * length);
    return true;
}

}  // namespace KxCollision
