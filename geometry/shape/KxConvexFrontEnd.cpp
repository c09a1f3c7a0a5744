// Overlap, contact and sweeps of two convex shape objects, through their bare
// support points on the generic support pair.
#include "geometry/contact/KxGjkDistance.h"
#include "geometry/shape/KxGeomConvex.h"

namespace {

using KxConvexPair = KxSupportPair<KxGeomConvex, KxGeomConvex>;

KxVector3 centreOf(const KxGeomConvex& shape) {
    KxVector3 centre;
    shape.getCenter(centre);
    return kxClearW(centre);
}

void writeSweepHit(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 t) {
    if (record != nullptr) {
        *record = {kxClearW(point), kxClearW(normal), 0.0f, t, true};
    }
}

void clearRecord(KxContact* record) {
    if (record != nullptr) {
        record->clear();
    }
}

void copyRecord(KxContact* record, const KxContact& from) {
    if (record != nullptr) {
        *record = from;
    }
}

enum AtStart { kAtStartCast, kAtStartTrue, kAtStartContact };

}  // namespace

void KxCollisionGjk::writeApartRecords(KxContact* contactA, KxContact* contactB) const {
    if (contactA == nullptr && contactB == nullptr) {
        return;
    }
    KxVector3 pointA, pointB, toB, toA;
    const KxVector3 zero;
    getClosestPoints(mSimplex, pointA, pointB, toB, toA, zero, zero);
    kxSetContact(contactA, pointA, toB.normalized(), toB.length(), false);
    kxSetContact(contactB, pointB, toA.normalized(), toA.length(), false);
}

bool KxCollisionGjk::getContact(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, KxContact* contactA,
                                KxContact* contactB) {
    KxConvexPair pair(&shapeA, &shapeB);
    return resolveContact(pair, centreOf(shapeA) - centreOf(shapeB), contactA, contactB);
}

bool KxCollisionGjk::sweep(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motion,
                           KxContact* contactA, KxContact* contactB, bool staticContact) {
    return castShapes(shapeA, shapeB, motion, KxVector3{}, contactA, contactB,
                      staticContact ? kAtStartTrue : kAtStartCast);
}

bool KxCollisionGjk::sweepMoving(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motionA,
                                 const KxVector3& motionB, KxContact* contactA, KxContact* contactB) {
    return castShapes(shapeA, shapeB, motionA, motionB, contactA, contactB, kAtStartContact);
}

bool KxCollisionGjk::castShapes(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motionA,
                                const KxVector3& motionB, KxContact* contactA, KxContact* contactB, int atStart) {
    KxConvexPair pair(&shapeA, &shapeB);
    Simplex simplex;
    resetStackSimplex(simplex);
    KxContact castA, castB;
    if (!cast(pair, motionB - motionA, simplex, &castA, &castB)) {
        clearRecord(contactA);
        clearRecord(contactB);
        return false;
    }
    const f32 t = castA.travel;
    if (t != 0.0f) {
        KxVector3 pointA, pointB, toB, toA;
        getClosestPoints(simplex, pointA, pointB, toB, toA, motionA * t, motionB * t);
        writeSweepHit(contactA, pointA, castA.normal, t);
        writeSweepHit(contactB, pointB, castB.normal, t);
        return true;
    }
    if (atStart == kAtStartCast) {
        copyRecord(contactA, castA);
        copyRecord(contactB, castB);
        return true;
    }
    const bool touching = getContact(shapeA, shapeB, contactA, contactB);
    return atStart == kAtStartTrue || touching;
}
