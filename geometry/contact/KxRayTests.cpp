#include "geometry/contact/KxRayTests.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace KxCollision {

namespace {

constexpr f32 PARALLEL = 1e-5f;

bool isParallelDen(f32 den) {
    return den > -PARALLEL && den < PARALLEL;
}

bool isFiniteRay(const KxRay& ray) {
    return isFiniteVector3(ray.from) && isFiniteVector3(ray.dir);
}

// Writes both records of a hit: the target gets `normal`, the ray its opposite.
void setPair(KxContact* rayRecord, KxContact* targetRecord, const KxVector3& point, const KxVector3& normal,
             f32 rayTravel, f32 targetTravel) {
    setCastRecord(rayRecord, point, -normal, rayTravel, true);
    setCastRecord(targetRecord, point, normal, targetTravel, true);
}

// One end sphere of a capsule root: point and outward normal in `end`.
bool capsuleEnd(const KxRay& ray, const KxVector3& centre, f32 r, bool far, f32& t, KxContact& end) {
    return intersectRaySphereEnd(ray, {kxToFloat3(centre), r}, far, &t, &end, nullptr);
}

bool rayCapsuleAlongAxis(const KxRay& ray, const KxCapsule& capsule, const KxVector3& u, bool inside, f32* t,
                         KxContact* rayRecord, KxContact* capsuleRecord) {
    const KxLine rayLine{ray.from, ray.dir};
    const KxLine axisLine{capsule.p0, u};
    if (getContactLineLine(rayLine, axisLine, nullptr, nullptr, 0.001f) > capsule.r * capsule.r) {
        return false;
    }
    const bool along = ray.dir.dot(u) >= 0.0f;
    const KxVector3& centre = along != inside ? capsule.p0 : capsule.p1;
    f32 hitT = 0.0f;
    KxContact end;
    if (!capsuleEnd(ray, centre, capsule.r, inside, hitT, end) || hitT < 0.0f) {
        return false;
    }
    setOut(t, hitT);
    // The axial position is not asked on this path: the capsule record travels 0.
    setPair(rayRecord, capsuleRecord, end.point, end.normal, hitT, 0.0f);
    return true;
}

struct CapsuleRoot {
    f32 t = 0.0f;
    KxVector3 point;
    KxVector3 normal;   // outward, for an end root
    f32 axial = 0.0f;   // h along the axis, for a wall root
    bool isEnd = false;
    bool hit = true;
};

}  // namespace

bool isInsideTriangleEdges(const KxTriangle& triangle, const KxVector3& n, const KxVector3& point) {
    const KxVector3* corners[3] = {&triangle.p0, &triangle.p1, &triangle.p2};
    for (int i = 0; i < 3; ++i) {
        const KxVector3& a = *corners[i];
        const KxVector3& b = *corners[(i + 1) % 3];
        if (!((a - point).cross(b - a).dot(n) >= -0.01f)) {
            return false;
        }
    }
    return true;
}

bool intersectRayAABB(const KxRay& ray, const KxAABB& box, f32* t, KxContact* rayRecord, KxContact* boxRecord) {
    if (!isFiniteRay(ray) || !isFiniteVector3(box.minpos) || !isFiniteVector3(box.maxpos)) {
        return false;
    }
    const bool inside = isInsideBox(box, ray.from);
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 e = box.maxpos - c;
    const KxVector3 o = ray.from - c;
    for (int k = 0; k < 3; ++k) {
        // The face plane n.x + offset = 0 with n = sign times axis k.
        const f32 dk = axisOf(ray.dir, k);
        const f32 sign = dk >= 0.0f ? -1.0f : 1.0f;
        const f32 offset = inside ? axisOf(e, k) : -axisOf(e, k);
        const f32 s = sign * axisOf(o, k) + offset;
        const f32 den = sign * dk;
        if (s < 0.0f || isParallelDen(den)) {
            continue;
        }
        const f32 hitT = -s / den;
        if (!(hitT >= 0.0f)) {
            continue;
        }
        const KxVector3 p = o + ray.dir * hitT;
        const int j = (k + 1) % 3, l = (k + 2) % 3;
        if (!(std::fabs(axisOf(p, j)) <= axisOf(e, j) && std::fabs(axisOf(p, l)) <= axisOf(e, l))) {
            continue;
        }
        // n is the outward normal of the face entered from outside; from inside
        // the ray leaves through the opposite face, whose outward normal is -n.
        KxVector3 n;
        (k == 0 ? n.x : k == 1 ? n.y : n.z) = inside ? -sign : sign;
        setOut(t, hitT);
        setPair(rayRecord, boxRecord, p + c, n, hitT, 0.0f);
        return true;
    }
    return false;
}

bool intersectRayOBB(const KxRay& ray, const KxOBB& box, f32* t, KxContact* rayRecord, KxContact* boxRecord) {
    const KxMatrix44 inverse = kxInverseOrIdentity(box.coord);
    const KxRay local{kxTransformPoint(ray.from, inverse), kxTransformDirection(ray.dir, inverse)};
    const KxAABB localBox{-kxClearW(box.extent), kxClearW(box.extent)};
    if (!intersectRayAABB(local, localBox, t, rayRecord, boxRecord)) {
        return false;
    }
    mapRecordBack(rayRecord, box.coord);
    mapRecordBack(boxRecord, box.coord);
    return true;
}

bool intersectRaySphere(const KxRay& ray, const KxSphere& sphere, f32* t, KxContact* rayRecord,
                        KxContact* sphereRecord) {
    if (!isFiniteRay(ray) || !isFiniteVector3(kxToVector3(sphere.pos)) || !std::isfinite(sphere.r)) {
        return false;
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxVector3 offset = ray.from - centre;
    const f32 rSq = sphere.r * sphere.r;
    const bool inside = offset.dot(offset) <= rSq;
    f32 s = 0.0f;
    const f32 q = getContactLinePoint({ray.from, ray.dir}, centre, &s);
    if ((s < 0.0f && !inside) || q > rSq) {
        return false;
    }
    const f32 l = rSq - q > 1e-4f ? std::sqrt(rSq - q) : 0.0f;
    const f32 hitT = inside ? s + l : s - l;
    const KxVector3 point = ray.from + ray.dir * hitT;
    setOut(t, hitT);
    setPair(rayRecord, sphereRecord, point, (point - centre).normalized(), hitT, 0.0f);
    return true;
}

bool intersectRayCapsule(const KxRay& ray, const KxCapsule& capsule, f32* t, KxContact* rayRecord,
                         KxContact* capsuleRecord) {
    const KxVector3 a = capsule.p1 - capsule.p0;
    if (a.dot(a) < KX_GEOM_EPSILON) {
        return intersectRaySphere(ray, {kxToFloat3(capsule.p0), capsule.r}, t, rayRecord, capsuleRecord);
    }
    if (!isFiniteRay(ray) || !isFiniteVector3(capsule.p0) || !isFiniteVector3(capsule.p1) ||
        !std::isfinite(capsule.r)) {
        return false;
    }
    const bool inside = isHitCapsulePoint(capsule, ray.from);
    const f32 L = a.length();
    const KxVector3 u = a * (1.0f / L);
    if (std::fabs(ray.dir.dot(u)) >= 0.999f) {
        return rayCapsuleAlongAxis(ray, capsule, u, inside, t, rayRecord, capsuleRecord);
    }
    KxCylinderRoots cylinder;
    if (!getCylinderRoots(ray.from, ray.dir, capsule, L, cylinder)) {
        return false;
    }
    CapsuleRoot roots[2];
    roots[0].t = (-cylinder.B - cylinder.root) / cylinder.A;
    roots[1].t = (cylinder.root - cylinder.B) / cylinder.A;
    bool far = false;
    for (CapsuleRoot& r : roots) {
        r.point = ray.from + ray.dir * r.t;
        r.axial = (r.point - capsule.p0).dot(u);
        if (r.axial <= 0.0f || r.axial >= L) {
            KxContact end;
            f32 endT = 0.0f;
            r.isEnd = true;
            r.hit = capsuleEnd(ray, r.axial <= 0.0f ? capsule.p0 : capsule.p1, capsule.r, far, endT, end);
            if (r.hit) {
                r.t = endT;
                r.point = end.point;
                r.normal = end.normal;
            }
        }
        far = far || r.t < 0.0f;
    }
    const CapsuleRoot* chosen = nullptr;
    if (roots[0].t >= 0.0f) {
        chosen = roots[1].t < 0.0f || roots[0].t < roots[1].t ? &roots[0] : &roots[1];
    } else if (roots[1].t >= 0.0f) {
        chosen = &roots[1];
    }
    if (chosen == nullptr || !chosen->hit || !std::isfinite(chosen->t)) {
        return false;
    }
    const KxVector3 normal =
        chosen->isEnd ? chosen->normal : (chosen->point - (capsule.p0 + u * chosen->axial)).normalized();
    setOut(t, chosen->t);
    setPair(rayRecord, capsuleRecord, chosen->point, normal, chosen->t,
            KxLineSegment::getAxisPosition({capsule.p0, capsule.p1}, chosen->point));
    return true;
}

bool intersectRayPlane(const KxRay& ray, const KxPlane& plane, f32* t, KxContact* rayRecord,
                       KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 den = n.dot(ray.dir);
    if (isParallelDen(den) || !isFiniteRay(ray)) {
        return false;
    }
    const f32 e = n.dot(ray.from) + plane.dist;
    const f32 hitT = -e / den;
    if (!(hitT >= 0.0f) || !std::isfinite(hitT)) {
        return false;
    }
    setOut(t, hitT);
    setPair(rayRecord, planeRecord, ray.from + ray.dir * hitT, e >= 0.0f ? n : -n, hitT, hitT);
    return true;
}

bool intersectRayPlaneXZ(const KxRay& ray, const KxPlaneXZ& plane, f32* t, KxContact* rayRecord,
                         KxContact* planeRecord) {
    if (!(std::fabs(ray.dir.y) >= 0.001f) || !isFiniteRay(ray)) {
        return false;
    }
    const f32 c = ray.from.y + plane.dist;
    const f32 hitT = -c / ray.dir.y;
    if (!(hitT >= 0.0f) || !std::isfinite(hitT)) {
        return false;
    }
    setOut(t, hitT);
    setPair(rayRecord, planeRecord, ray.from + ray.dir * hitT, {0.0f, c >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f}, hitT,
            hitT);
    return true;
}

bool intersectRayTriangle(const KxRay& ray, const KxTriangle& triangle, f32* t, KxContact* rayRecord,
                          KxContact* triangleRecord) {
    const KxVector3 n = triangleNormal(triangle);
    const f32 den = n.dot(ray.dir);
    if (isParallelDen(den) || !isFiniteRay(ray)) {
        return false;
    }
    const f32 f = n.dot(ray.from - triangle.p0);
    const f32 hitT = -f / den;
    if (!(hitT >= 0.0f) || !std::isfinite(hitT)) {
        return false;
    }
    const KxVector3 point = ray.from + ray.dir * hitT;
    setOut(t, hitT);
    setPair(rayRecord, triangleRecord, point, f >= 0.0f ? n : -n, hitT, hitT);
    return isInsideTriangleEdges(triangle, n, point);
}

bool getDiscCrossingAt(const KxVector3& from, const KxVector3& dir, const KxPlane& plane, const KxVector3& centre,
                       f32 radius, f32& t, KxVector3& point) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 den = n.dot(dir);
    t = isParallelDen(den) ? FLT_MAX : -(n.dot(from) + plane.dist) / den;
    point = kxClearW(from + dir * t);
    const KxVector3 offset = point - centre;
    return den != 0.0f && !isParallelDen(den) && offset.dot(offset) < radius * radius;
}

bool getRayDiscCrossing(const KxRay& ray, const KxPlane& plane, const KxVector3& centre, f32 radius, f32* t,
                        KxVector3* point) {
    f32 crossT = 0.0f;
    KxVector3 crossing;
    const bool within = getDiscCrossingAt(ray.from, ray.dir, plane, centre, radius, crossT, crossing);
    setOut(t, crossT);
    if (point != nullptr) {
        *point = crossing;
    }
    return within && crossT >= 0.0f;
}

bool isRayCrossingDisc(const KxRay& ray, const KxPlane& plane, const KxVector3& centre, f32 radius) {
    return getRayDiscCrossing(ray, plane, centre, radius, nullptr, nullptr);
}

}  // namespace KxCollision
