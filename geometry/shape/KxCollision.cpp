#include "geometry/shape/KxCollision.h"

#include <cstring>

#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxSlotSupport.h"

namespace KxCollision {
namespace {

// B's value by its type code; the code names the class that holds it.
template <class T>
const T& as(const KxGeometry& shape) {
    return static_cast<const T&>(shape);
}

const KxLine& lineOf(const KxGeometry& b) { return as<KxGeomLine>(b).mLine; }
const KxLineSegment& segmentOf(const KxGeometry& b) { return as<KxGeomLineSegment>(b).mLineSegment; }
const KxRay& rayOf(const KxGeometry& b) { return as<KxGeomRay>(b).mRay; }
const KxPlane& planeOf(const KxGeometry& b) { return as<KxGeomPlane>(b).mPlane; }
const KxPlaneXZ& planeXZOf(const KxGeometry& b) { return as<KxGeomPlaneXZ>(b).mPlaneXZ; }
const KxSphere& sphereOf(const KxGeometry& b) { return as<KxGeomSphere>(b).mSphere; }
const KxCapsule& capsuleOf(const KxGeometry& b) { return as<KxGeomCapsule>(b).mCapsule; }
const KxAABB& aabbOf(const KxGeometry& b) { return as<KxGeomAABB>(b).mAABB; }
const KxOBB& obbOf(const KxGeometry& b) { return as<KxGeomOBB>(b).mOBB; }
const KxTriangle& triangleOf(const KxGeometry& b) { return as<KxGeomTriangle>(b).mTriangle; }

bool isLinear(u32 type) {
    return type == KX_GEOM_LINE || type == KX_GEOM_LINESEGMENT || type == KX_GEOM_RAY;
}

// The convex solver runs only for these kinds of A, with both objects as
// convex shapes.
bool reachesConvex(const KxGeometry& a) {
    switch (a.mType) {
        case KX_GEOM_LINESEGMENT:
        case KX_GEOM_SPHERE:
        case KX_GEOM_CAPSULE:
        case KX_GEOM_AABB:
        case KX_GEOM_OBB:
        case KX_GEOM_CONVEX_HULL:
        case KX_GEOM_TRIANGLE:
        case KX_GEOM_LINE_SWEPT_SPHERE:
            return kxGeomAs<KxGeomConvex>(a) != nullptr;
        default:
            return false;
    }
}

// Runs query(solver, A, hull) on a solver of the dispatchers' settings when
// the pair takes the convex path; false otherwise.
template <class Query>
bool onConvexPath(const KxGeometry& a, const KxGeometry& b, Query query) {
    const KxGeomConvex* hull = reachesConvex(a) ? kxGeomAs<KxGeomConvex>(b) : nullptr;
    if (hull == nullptr) {
        return false;
    }
    KxCollisionGjk solver(0.002f, 64, 0.001f, 0.001f);
    return query(solver, static_cast<const KxGeomConvex&>(a), *hull);
}

// A float is not finite when its exponent bits are all set; adding one unit
// of the exponent carries into the sign bit exactly then. Integer operations
// on independent fields, so the test does not wait on a chain of float adds.
u32 nonFiniteBit(f32 value) {
    u32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return ((bits & 0x7F800000u) + 0x00800000u) & 0x80000000u;
}

bool isFiniteRecord(const KxContact* record) {
    if (record == nullptr) {
        return true;
    }
    const KxContact& r = *record;
    const u32 point = nonFiniteBit(r.point.x) | nonFiniteBit(r.point.y) | nonFiniteBit(r.point.z);
    const u32 normal = nonFiniteBit(r.normal.x) | nonFiniteBit(r.normal.y) | nonFiniteBit(r.normal.z);
    return (point | normal | nonFiniteBit(r.separation) | nonFiniteBit(r.travel)) == 0;
}

// Values near the float range can overflow inside a routine; a contact whose
// record is not finite is no contact, so callers never act on one.
bool finiteAnswer(bool answer, KxContact* a, KxContact* b = nullptr) {
    if (!answer || (isFiniteRecord(a) && isFiniteRecord(b))) {
        return answer;
    }
    for (KxContact* record : {a, b}) {
        if (record != nullptr) {
            record->hit = false;
        }
    }
    return false;
}

// finiteAnswer for a routine that writes its record whatever it answers: the
// record is checked without waiting for the answer, as a branch on it would
// be mispredicted on about every other query of a mixed set.
bool writtenAnswer(bool answer, KxContact* record) {
    if (!isFiniteRecord(record)) {
        record->hit = false;
        return false;
    }
    return answer;
}

bool dispatchContact(const KxGeometry& a, const KxGeometry& b, KxContact* out);
bool dispatchPush(const KxGeometry& a, const KxGeometry& b, KxContact* out);
bool dispatchSweep(const KxGeometry& a, const KxGeometry& b, const KxVector3& motion, KxContact* out);
bool dispatchSweepMoving(const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA,
                         const KxVector3& motionB, KxContact* outA, KxContact* outB);

}  // namespace

// Two spheres or two capsules, the commonest pairs, go straight to their
// routines, which the slots would reach behind two indirect branches.
bool getContact(const KxGeometry& a, const KxGeometry& b, KxContact* out) {
    if (a.mType == b.mType && a.mType == KX_GEOM_SPHERE) {
        return writtenAnswer(getContactSphereSphere(sphereOf(a), sphereOf(b), out, nullptr), out);
    }
    if (a.mType == b.mType && a.mType == KX_GEOM_CAPSULE) {
        return writtenAnswer(getContactCapsuleCapsule(capsuleOf(a), capsuleOf(b), out, nullptr), out);
    }
    return finiteAnswer(dispatchContact(a, b, out), out);
}

bool push(const KxGeometry& a, const KxGeometry& b, KxContact* out) {
    return finiteAnswer(dispatchPush(a, b, out), out);
}

bool sweep(const KxGeometry& a, const KxGeometry& b, const KxVector3& motion, KxContact* out) {
    return finiteAnswer(dispatchSweep(a, b, motion, out), out);
}

bool sweepMoving(const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA, const KxVector3& motionB,
                 KxContact* outA, KxContact* outB) {
    return finiteAnswer(dispatchSweepMoving(a, b, motionA, motionB, outA, outB), outA, outB);
}

bool isHit(const KxGeometry& a, const KxGeometry& b) {
    if (a.mType == b.mType && a.mType == KX_GEOM_SPHERE) {
        return isSphereOverlap(sphereOf(a), sphereOf(b));
    }
    if (a.mType == b.mType && a.mType == KX_GEOM_CAPSULE) {
        return isHitCapsuleCapsule(capsuleOf(a), capsuleOf(b));
    }
    switch (b.mType) {
        case KX_GEOM_LINE: return a.isHitLine(lineOf(b));
        case KX_GEOM_LINESEGMENT: return a.isHitLineSegment(segmentOf(b));
        case KX_GEOM_RAY: return a.isHitRay(rayOf(b));
        case KX_GEOM_PLANE: return a.isHitPlane(planeOf(b));
        case KX_GEOM_SPHERE: return a.isHitSphere(sphereOf(b));
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: return a.isHitCapsule(capsuleOf(b));
        case KX_GEOM_AABB: return a.isHitAABB(aabbOf(b));
        case KX_GEOM_OBB: return a.isHitOBB(obbOf(b));
        case KX_GEOM_TRIANGLE: return a.isHitTriangle(triangleOf(b));
        case KX_GEOM_PLANE_XZ: return a.isHitPlaneXZ(planeXZOf(b));
        case KX_GEOM_CONVEX_HULL:
            return onConvexPath(a, b, [](KxCollisionGjk& gjk, const KxGeomConvex& ca, const KxGeomConvex& cb) {
                return gjk.getContact(ca, cb, nullptr, nullptr);
            });
        default: return false;
    }
}

namespace {

bool dispatchContact(const KxGeometry& a, const KxGeometry& b, KxContact* out) {
    switch (b.mType) {
        case KX_GEOM_LINE: return a.getContactLine(lineOf(b), out);
        case KX_GEOM_LINESEGMENT: return a.getContactLineSegment(segmentOf(b), out);
        case KX_GEOM_RAY: return a.getContactRay(rayOf(b), out);
        case KX_GEOM_PLANE: return a.getContactPlane(planeOf(b), out);
        case KX_GEOM_SPHERE: return a.getContactSphere(sphereOf(b), out);
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: return a.getContactCapsule(capsuleOf(b), out);
        case KX_GEOM_AABB: return a.getContactAABB(aabbOf(b), out);
        case KX_GEOM_OBB: return a.getContactOBB(obbOf(b), out);
        case KX_GEOM_TRIANGLE: return a.getContactTriangle(triangleOf(b), out);
        case KX_GEOM_PLANE_XZ: return a.getContactPlaneXZ(planeXZOf(b), out);
        case KX_GEOM_CONVEX_HULL:
            return onConvexPath(a, b, [&](KxCollisionGjk& gjk, const KxGeomConvex& ca, const KxGeomConvex& cb) {
                return gjk.getContact(ca, cb, out, nullptr);
            });
        default: return false;
    }
}

bool dispatchPush(const KxGeometry& a, const KxGeometry& b, KxContact* out) {
    switch (b.mType) {
        case KX_GEOM_SPHERE: return a.pushSphere(sphereOf(b), out);
        case KX_GEOM_CAPSULE: return a.pushCapsule(capsuleOf(b), out);
        case KX_GEOM_LINE_SWEPT_SPHERE: return a.pushCapsule(capsuleOf(b), nullptr);
        case KX_GEOM_AABB: return a.pushAABB(aabbOf(b), out);
        case KX_GEOM_OBB: return a.pushOBB(obbOf(b), out);
        default: return false;
    }
}

bool dispatchSweep(const KxGeometry& a, const KxGeometry& b, const KxVector3& motion, KxContact* out) {
    switch (b.mType) {
        case KX_GEOM_LINE:
        case KX_GEOM_LINESEGMENT:
        case KX_GEOM_RAY:
            // The linear shape is the path and casts itself against A; two
            // linear shapes have no cast.
            return isLinear(a.mType) ? false : dispatchSweep(b, a, motion, out);
        case KX_GEOM_PLANE: return a.sweepPlane(planeOf(b), motion, out);
        case KX_GEOM_SPHERE: return a.sweepSphere(sphereOf(b), motion, out);
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: return a.sweepCapsule(capsuleOf(b), motion, out);
        case KX_GEOM_AABB: return a.sweepAABB(aabbOf(b), motion, out);
        case KX_GEOM_OBB: return a.sweepOBB(obbOf(b), motion, out);
        case KX_GEOM_TRIANGLE: return a.sweepTriangle(triangleOf(b), motion, out);
        case KX_GEOM_PLANE_XZ: return a.sweepPlaneXZ(planeXZOf(b), motion, out);
        case KX_GEOM_CONVEX_HULL:
            return onConvexPath(a, b, [&](KxCollisionGjk& gjk, const KxGeomConvex& ca, const KxGeomConvex& cb) {
                return gjk.sweep(ca, cb, motion, out, nullptr, true);
            });
        default: return false;
    }
}

bool dispatchSweepMoving(const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA,
                         const KxVector3& motionB, KxContact* outA, KxContact* outB) {
    switch (b.mType) {
        case KX_GEOM_SPHERE: return a.sweepMovingSphere(sphereOf(b), motionA, motionB, outA, outB);
        case KX_GEOM_CAPSULE: return a.sweepMovingCapsule(capsuleOf(b), motionA, motionB, outA, outB);
        case KX_GEOM_LINE_SWEPT_SPHERE: {
            const KxCapsule& swept = capsuleOf(b);
            return a.sweepMovingSphere(kxSweptSphere(swept), motionA, kxSweptMotion(swept), outA, outB);
        }
        case KX_GEOM_CONVEX_HULL:
            return onConvexPath(a, b, [&](KxCollisionGjk& gjk, const KxGeomConvex& ca, const KxGeomConvex& cb) {
                return gjk.sweepMoving(ca, cb, motionA, motionB, outA, outB);
            });
        default: return false;
    }
}

}  // namespace

}  // namespace KxCollision
