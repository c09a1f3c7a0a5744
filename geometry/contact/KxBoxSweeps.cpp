#include "geometry/contact/KxBoxSweeps.h"

#include <cmath>
#include <type_traits>

#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/contact/KxSweepSupport.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleContacts.h"

namespace {

using namespace KxCollision;

constexpr f32 PLANE_STOP_SHORT = 0.001f;

bool getStartContact(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord, KxContact* boxRecord) {
    return getContactAABBTriangle(triangle, box, triangleRecord, boxRecord);
}
bool getStartContact(const KxTriangle& triangle, const KxOBB& box, KxContact* triangleRecord, KxContact* boxRecord) {
    return getContactOBBTriangle(triangle, box, triangleRecord, boxRecord);
}

bool isZeroVector(const KxVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

template <class Box>
bool sweepBoxTriangle(const Box& box, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB, f32 epsilon, f32 simplexTolerance) {
    if (!isFiniteQuery(box, triangle, d)) {
        return false;
    }
    KxContact startA = makeScratchRecord(), startB = makeScratchRecord();
    if (getStartContact(triangle, box, &startB, &startA)) {
        setOut(distance, 0.0f);
        copyRecord(contactA, startA);
        copyRecord(contactB, startB);
        return true;
    }
    if (d.dot(d) < KX_GEOM_EPSILON) {
        return false;
    }
    KxCollisionGjk gjk(epsilon, 64, 0.001f, simplexTolerance);
    KxContact castA = makeScratchRecord(), castB = makeScratchRecord();
    if (!gjk.sweep(box, triangle, d, &castA, &castB, false)) {
        return false;
    }
    const f32 t = castA.travel;
    if (t == 0.0f && castA.separation == 0.0f && isZeroVector(castA.normal)) {
        // Touching within the margin at the start, without a normal: the
        // start test's closest points stand in.
        setOut(distance, 0.0f);
        setRecord(contactA, startA.point, startA.normal, 0.0f, 0.0f, true);
        setRecord(contactB, startB.point, startB.normal, 0.0f, 0.0f, true);
        return true;
    }
    const f32 travel = d.length() * t;
    setOut(distance, travel);
    setRecord(contactA, castA.point, castA.normal, castA.separation, travel, true);
    setRecord(contactB, castB.point, castB.normal, castB.separation, 0.0f, true);
    return true;
}

// Plain comparisons (the library's fmin and fmax are calls); the inputs are finite.
f32 lesser(f32 a, f32 b) {
    return b < a ? b : a;
}
f32 greater(f32 a, f32 b) {
    return b > a ? b : a;
}

KxAABB boundsOf(const KxAABB& box) {
    return box;
}
KxAABB boundsOf(const KxSphere& sphere) {
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxVector3 r{sphere.r, sphere.r, sphere.r, 0.0f};
    return {c - r, c + r};
}
KxAABB boundsOf(const KxCapsule& capsule) {
    const KxVector3 r{capsule.r, capsule.r, capsule.r, 0.0f};
    const KxVector3 lo{lesser(capsule.p0.x, capsule.p1.x), lesser(capsule.p0.y, capsule.p1.y),
                       lesser(capsule.p0.z, capsule.p1.z), 0.0f};
    const KxVector3 hi{greater(capsule.p0.x, capsule.p1.x), greater(capsule.p0.y, capsule.p1.y),
                       greater(capsule.p0.z, capsule.p1.z), 0.0f};
    return {lo - r, hi + r};
}

// True when the bounds the box passes through on its way stay further from
// the target's bounds than the portal sweep's reach (its refinement stops
// within 0.001, its line step within sqrt(0.001)): such a pair never comes
// near, and the sweep would end as a miss after its first portals.
bool sweptBoundsStayApart(const KxAABB& box, const KxAABB& target, const KxVector3& d) {
    const f32 margin = 0.1f + 0.02f * d.length();
    const f32 boxLo[3] = {box.minpos.x + lesser(d.x, 0.0f), box.minpos.y + lesser(d.y, 0.0f),
                          box.minpos.z + lesser(d.z, 0.0f)};
    const f32 boxHi[3] = {box.maxpos.x + greater(d.x, 0.0f), box.maxpos.y + greater(d.y, 0.0f),
                          box.maxpos.z + greater(d.z, 0.0f)};
    const f32 targetLo[3] = {target.minpos.x, target.minpos.y, target.minpos.z};
    const f32 targetHi[3] = {target.maxpos.x, target.maxpos.y, target.maxpos.z};
    f32 gapSq = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const f32 gap = greater(targetLo[k] - boxHi[k], boxLo[k] - targetHi[k]);
        gapSq += gap > 0.0f ? gap * gap : 0.0f;
    }
    return gapSq > margin * margin;
}

// Oriented boxes have no cheap bounds here: their sweeps always run.
template <class Box, class Target>
bool staysApart(const Box& box, const Target& target, const KxVector3& d) {
    if constexpr (std::is_same_v<Box, KxAABB> && !std::is_same_v<Target, KxOBB>) {
        return sweptBoundsStayApart(box, boundsOf(target), d);
    } else {
        return false;
    }
}

// The start test of a portal sweep, given the box's and the target's
// records in that order whatever order the pair's contact routine takes.
template <class StartTest, class Box, class Target>
bool sweepBoxPortal(StartTest startTest, const Box& box, const Target& target, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(box, target, d)) {
        return false;
    }
    if (startTest(box, target, contactA, contactB)) {
        setOut(distance, 0.0f);
        return true;
    }
    if (d.dot(d) < KX_GEOM_EPSILON || staysApart(box, target, d)) {
        return false;
    }
    KxCollisionMpr mpr;
    KxContact portalA = makeScratchRecord(), portalB = makeScratchRecord();
    if (!mpr.sweep(box, target, d, KxVector3{}, portalA, portalB)) {
        return false;
    }
    // Distance out stays unwritten on a hit: the travel is in record A.
    setRecord(contactA, portalA.point, portalA.normal, portalA.separation, d.length() * portalA.travel, true);
    setRecord(contactB, portalB.point, portalB.normal, portalB.separation, 0.0f, true);
    return true;
}

}  // namespace

namespace KxCollision {

bool sweepAABBAABB(const KxAABB& box, const KxAABB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                   KxContact* contactB) {
    return sweepBoxPortal(getContactAABBAABB, box, target, d, distance, contactA, contactB);
}

bool sweepAABBCapsule(const KxAABB& box, const KxCapsule& target, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB) {
    return sweepBoxPortal(getContactAABBCapsule, box, target, d, distance, contactA, contactB);
}

bool sweepAABBOBB(const KxAABB& box, const KxOBB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                  KxContact* contactB) {
    return sweepBoxPortal(getContactAABBOBB, box, target, d, distance, contactA, contactB);
}

bool sweepAABBSphere(const KxAABB& box, const KxSphere& target, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB) {
    const auto sphereFirst = [](const KxAABB& b, const KxSphere& s, KxContact* boxRecord, KxContact* sphereRecord) {
        return getContactSphereAABB(s, b, sphereRecord, boxRecord);
    };
    return sweepBoxPortal(sphereFirst, box, target, d, distance, contactA, contactB);
}

bool sweepOBBAABB(const KxOBB& box, const KxAABB& target, const KxVector3& d, f32* distance, KxContact* contactA,
                  KxContact* contactB) {
    const auto aabbFirst = [](const KxOBB& b, const KxAABB& a, KxContact* obbRecord, KxContact* aabbRecord) {
        return getContactAABBOBB(a, b, aabbRecord, obbRecord);
    };
    return sweepBoxPortal(aabbFirst, box, target, d, distance, contactA, contactB);
}

bool sweepOBBCapsule(const KxOBB& box, const KxCapsule& target, const KxVector3& d, f32* distance,
                     KxContact* contactA, KxContact* contactB) {
    return sweepBoxPortal(getContactCapsuleOBB, box, target, d, distance, contactA, contactB);
}

bool sweepOBBSphere(const KxOBB& box, const KxSphere& target, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB) {
    return sweepBoxPortal(getContactOBBSphere, box, target, d, distance, contactA, contactB);
}

bool sweepAABBPlane(const KxAABB& box, const KxPlane& plane, const KxVector3& d, f32* distance,
                    KxContact* contactA, KxContact* contactB) {
    if (!isFiniteQuery(box, plane, d)) {
        return false;
    }
    if (getContactAABBPlane(box, plane, contactA, contactB)) {
        setOut(distance, 0.0f);
        return true;
    }
    const KxVector3 n = kxToVector3(plane.normal);
    const KxVector3 e = (box.maxpos - box.minpos) * 0.5f;
    const KxVector3 centre = (box.minpos + box.maxpos) * 0.5f;
    // The sphere reaches the plane when the box's nearest corner does.
    const f32 reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
    f32 s = 0.0f;
    if (!sweepSpherePlane({kxToFloat3(centre), reach}, plane, d, &s, nullptr, nullptr)) {
        return false;
    }
    const KxVector3 shift = d.normalized() * (s - PLANE_STOP_SHORT);
    KxContact moved = makeScratchRecord();
    getContactAABBPlane({box.minpos + shift, box.maxpos + shift}, plane, &moved, nullptr);
    if (!isFiniteVector3(moved.point) || !isFiniteVector3(moved.normal)) {
        return false;
    }
    setRecord(contactA, moved.point, moved.normal, 0.0f, s, true);
    setRecord(contactB, moved.point, -moved.normal, 0.0f, 0.0f, true);
    return true;
}

bool sweepAABBPlaneXZ(const KxAABB& box, f32 h, const KxVector3& d, f32* distance, KxContact* contactA,
                      KxContact* contactB) {
    return sweepAABBPlane(box, {{0.0f, 1.0f, 0.0f}, h}, d, distance, contactA, contactB);
}

bool sweepAABBTriangle(const KxAABB& box, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                       KxContact* contactA, KxContact* contactB, f32 epsilon, f32 simplexTolerance) {
    return sweepBoxTriangle(box, triangle, d, distance, contactA, contactB, epsilon, simplexTolerance);
}

bool sweepOBBTriangle(const KxOBB& box, const KxTriangle& triangle, const KxVector3& d, f32* distance,
                      KxContact* contactA, KxContact* contactB, f32 epsilon, f32 simplexTolerance) {
    return sweepBoxTriangle(box, triangle, d, distance, contactA, contactB, epsilon, simplexTolerance);
}

}  // namespace KxCollision
