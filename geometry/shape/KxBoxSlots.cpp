// The pair slots of axis-aligned and oriented boxes.
#include "geometry/contact/KxBoxSweeps.h"
#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxCylinderHits.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxPushOuts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxSlotSupport.h"

using namespace KxCollision;

// AABB.

bool KxGeomAABB::isHitCylinder(const KxCylinder& t) const { return isHitCylinderAABB(t, mAABB); }
bool KxGeomAABB::isHitTriangle(const KxTriangle& t) const { return isHitAABBTriangle(t, mAABB); }
bool KxGeomAABB::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomAABB::isHitPlane(const KxPlane& t) const { return isHitAABBPlane(mAABB, t); }
bool KxGeomAABB::isHitOBB(const KxOBB& t) const { return isHitAABBOBB(mAABB, t); }
bool KxGeomAABB::isHitAABB(const KxAABB& t) const {
    const KxAABB& a = mAABB;
    return a.minpos.x <= t.maxpos.x && t.minpos.x <= a.maxpos.x && a.minpos.y <= t.maxpos.y &&
           t.minpos.y <= a.maxpos.y && a.minpos.z <= t.maxpos.z && t.minpos.z <= a.maxpos.z;
}
bool KxGeomAABB::isHitCapsule(const KxCapsule& t) const { return isHitAABBCapsule(mAABB, t); }
bool KxGeomAABB::isHitSphere(const KxSphere& t) const { return isHitAABBSphere(mAABB, t); }
bool KxGeomAABB::isHitLineSegment(const KxLineSegment& t) const { return isHitAABBSegment(mAABB, t); }
bool KxGeomAABB::isHitRay(const KxRay& t) const { return isHitAABBRay(mAABB, t); }
bool KxGeomAABB::isHitLine(const KxLine& t) const { return isHitAABBLine(mAABB, t); }
bool KxGeomAABB::isHitPoint(const KxVector3& t) const {
    const KxAABB& a = mAABB;
    return a.minpos.x <= t.x && t.x <= a.maxpos.x && a.minpos.y <= t.y && t.y <= a.maxpos.y && a.minpos.z <= t.z &&
           t.z <= a.maxpos.z;
}

bool KxGeomAABB::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return getContactAABBTriangle(t, mAABB, nullptr, c);
}
bool KxGeomAABB::getContactPlaneXZ(const KxPlaneXZ& t, KxContact* c) const {
    return getContactAABBPlaneXZ(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactPlane(const KxPlane& t, KxContact* c) const {
    return getContactAABBPlane(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactOBB(const KxOBB& t, KxContact* c) const { return getContactAABBOBB(mAABB, t, c, nullptr); }
bool KxGeomAABB::getContactAABB(const KxAABB& t, KxContact* c) const {
    return getContactAABBAABB(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactAABBCapsule(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactSphereAABB(t, mAABB, nullptr, c);
}
bool KxGeomAABB::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactAABBSegment(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactRay(const KxRay& t, KxContact* c) const { return getContactAABBRay(mAABB, t, c, nullptr); }
bool KxGeomAABB::getContactLine(const KxLine& t, KxContact* c) const {
    return getContactAABBLine(mAABB, t, c, nullptr);
}
bool KxGeomAABB::getContactPoint(const KxVector3& t, KxContact* c) const { return getContactAABBPoint(mAABB, t, c); }

bool KxGeomAABB::pushOBB(const KxOBB&, KxContact*) const { return false; }
bool KxGeomAABB::pushAABB(const KxAABB&, KxContact*) const { return false; }
bool KxGeomAABB::pushCapsule(const KxCapsule& t, KxContact* c) const {
    return pushCapsuleAABB(t, mAABB, nullptr, c);
}
bool KxGeomAABB::pushSphere(const KxSphere& t, KxContact* c) const { return pushAABBSphere(mAABB, t, c, nullptr); }

bool KxGeomAABB::sweepTriangle(const KxTriangle& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBTriangle(mAABB, t, m, nullptr, c, nullptr, KX_SLOT_SWEEP_EPSILON, KX_SLOT_SWEEP_SIMPLEX);
}
bool KxGeomAABB::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBPlaneXZ(mAABB, t.dist, m, nullptr, c, nullptr);
}
bool KxGeomAABB::sweepPlane(const KxPlane& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBPlane(mAABB, t, m, nullptr, c, nullptr);
}
bool KxGeomAABB::sweepOBB(const KxOBB& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBOBB(mAABB, t, m, nullptr, c, nullptr);
}
bool KxGeomAABB::sweepAABB(const KxAABB& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBAABB(mAABB, t, m, nullptr, c, nullptr);
}
bool KxGeomAABB::sweepCapsule(const KxCapsule& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBCapsule(mAABB, t, m, nullptr, c, nullptr);
}
bool KxGeomAABB::sweepSphere(const KxSphere& t, const KxVector3& m, KxContact* c) const {
    return sweepAABBSphere(mAABB, t, m, nullptr, c, nullptr);
}

// OBB.

bool KxGeomOBB::isHitCylinder(const KxCylinder& t) const { return isHitCylinderOBB(t, mOBB); }
bool KxGeomOBB::isHitTriangle(const KxTriangle& t) const { return isHitOBBTriangle(t, mOBB); }
bool KxGeomOBB::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomOBB::isHitPlane(const KxPlane& t) const { return isHitOBBPlane(mOBB, t); }
bool KxGeomOBB::isHitOBB(const KxOBB& t) const { return isHitOBBOBB(mOBB, t); }
bool KxGeomOBB::isHitAABB(const KxAABB& t) const { return isHitOBBAABB(mOBB, t); }
bool KxGeomOBB::isHitCapsule(const KxCapsule& t) const { return isHitOBBCapsule(mOBB, t); }
bool KxGeomOBB::isHitSphere(const KxSphere& t) const { return isHitOBBSphere(mOBB, t); }
bool KxGeomOBB::isHitLineSegment(const KxLineSegment& t) const { return isHitOBBSegment(mOBB, t); }
bool KxGeomOBB::isHitRay(const KxRay& t) const { return isHitOBBRay(mOBB, t); }
bool KxGeomOBB::isHitLine(const KxLine& t) const { return isHitOBBLine(mOBB, t); }
bool KxGeomOBB::isHitPoint(const KxVector3& t) const { return isHitOBBPoint(mOBB, t); }

bool KxGeomOBB::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return getContactOBBTriangle(t, mOBB, nullptr, c);
}
bool KxGeomOBB::getContactPlaneXZ(const KxPlaneXZ& t, KxContact* c) const {
    return getContactOBBPlaneXZ(mOBB, t, c, nullptr);
}
bool KxGeomOBB::getContactPlane(const KxPlane& t, KxContact* c) const {
    return getContactOBBPlane(mOBB, t, c, nullptr);
}
bool KxGeomOBB::getContactOBB(const KxOBB& t, KxContact* c) const { return getContactOBBOBB(mOBB, t, c, nullptr); }
bool KxGeomOBB::getContactAABB(const KxAABB& t, KxContact* c) const { return getContactAABBOBB(t, mOBB, nullptr, c); }
bool KxGeomOBB::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactCapsuleOBB(mOBB, t, c, nullptr);
}
bool KxGeomOBB::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactOBBSphere(mOBB, t, c, nullptr);
}
bool KxGeomOBB::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactOBBSegment(mOBB, t, c, nullptr);
}
bool KxGeomOBB::getContactRay(const KxRay& t, KxContact* c) const { return getContactOBBRay(mOBB, t, c, nullptr); }
bool KxGeomOBB::getContactLine(const KxLine& t, KxContact* c) const { return getContactOBBLine(mOBB, t, c, nullptr); }
bool KxGeomOBB::getContactPoint(const KxVector3& t, KxContact* c) const { return getContactOBBPoint(mOBB, t, c); }

bool KxGeomOBB::pushOBB(const KxOBB&, KxContact*) const { return false; }
bool KxGeomOBB::pushAABB(const KxAABB&, KxContact*) const { return false; }
bool KxGeomOBB::pushCapsule(const KxCapsule& t, KxContact* c) const { return pushCapsuleOBB(t, mOBB, nullptr, c); }
bool KxGeomOBB::pushSphere(const KxSphere& t, KxContact* c) const { return pushOBBSphere(mOBB, t, c, nullptr); }

bool KxGeomOBB::sweepTriangle(const KxTriangle& t, const KxVector3& m, KxContact* c) const {
    return sweepOBBTriangle(mOBB, t, m, nullptr, c, nullptr, KX_SLOT_SWEEP_EPSILON, KX_SLOT_SWEEP_SIMPLEX);
}
bool KxGeomOBB::sweepPlaneXZ(const KxPlaneXZ&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomOBB::sweepPlane(const KxPlane&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomOBB::sweepOBB(const KxOBB&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomOBB::sweepAABB(const KxAABB& t, const KxVector3& m, KxContact* c) const {
    return sweepOBBAABB(mOBB, t, m, nullptr, c, nullptr);
}
bool KxGeomOBB::sweepCapsule(const KxCapsule& t, const KxVector3& m, KxContact* c) const {
    return sweepOBBCapsule(mOBB, t, m, nullptr, c, nullptr);
}
bool KxGeomOBB::sweepSphere(const KxSphere& t, const KxVector3& m, KxContact* c) const {
    return sweepOBBSphere(mOBB, t, m, nullptr, c, nullptr);
}
