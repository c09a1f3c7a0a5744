// The pair slots of spheres, capsules and swept spheres.
#include <cmath>

#include "geometry/contact/KxCapsuleSweeps.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxCylinderHits.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxMovingSweeps.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxPushOuts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxSlotSupport.h"

using namespace KxCollision;

// Sphere.

bool KxGeomSphere::isHitCylinder(const KxCylinder& t) const { return isHitCylinderSphere(t, mSphere); }
bool KxGeomSphere::isHitTriangle(const KxTriangle& t) const { return isHitSphereTriangle(t, mSphere); }
bool KxGeomSphere::isHitPlaneXZ(const KxPlaneXZ& t) const {
    return std::fabs(mSphere.pos.y + t.dist) <= mSphere.r;
}
bool KxGeomSphere::isHitPlane(const KxPlane& t) const {
    return std::fabs(kxToVector3(t.normal).dot(kxToVector3(mSphere.pos)) + t.dist) <= mSphere.r;
}
bool KxGeomSphere::isHitOBB(const KxOBB& t) const { return isHitSphereOBB(mSphere, t); }
bool KxGeomSphere::isHitAABB(const KxAABB& t) const { return isHitAABBSphere(t, mSphere); }
bool KxGeomSphere::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleSphere(t, mSphere); }
bool KxGeomSphere::isHitSphere(const KxSphere& t) const { return isHitSphereSphere(mSphere, t); }
bool KxGeomSphere::isHitLineSegment(const KxLineSegment& t) const { return isHitSphereSegment(mSphere, t); }
bool KxGeomSphere::isHitRay(const KxRay& t) const { return isHitSphereRay(mSphere, t); }
bool KxGeomSphere::isHitLine(const KxLine& t) const { return isHitSphereLine(mSphere, t); }
bool KxGeomSphere::isHitPoint(const KxVector3& t) const { return isHitSpherePoint(mSphere, t); }

bool KxGeomSphere::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return getContactSphereTriangle(t, mSphere, nullptr, c);
}
bool KxGeomSphere::getContactPlaneXZ(const KxPlaneXZ& t, KxContact* c) const {
    return getContactSpherePlaneXZ(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactPlane(const KxPlane& t, KxContact* c) const {
    return getContactSpherePlane(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactOBB(const KxOBB& t, KxContact* c) const {
    return getContactOBBSphere(t, mSphere, nullptr, c);
}
bool KxGeomSphere::getContactAABB(const KxAABB& t, KxContact* c) const {
    return getContactSphereAABB(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactCapsuleSphere(t, mSphere, nullptr, c);
}
bool KxGeomSphere::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactSphereSphere(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactSphereSegment(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactRay(const KxRay& t, KxContact* c) const {
    return getContactSphereRay(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactLine(const KxLine& t, KxContact* c) const {
    return getContactSphereLine(mSphere, t, c, nullptr);
}
bool KxGeomSphere::getContactPoint(const KxVector3& t, KxContact* c) const {
    return getContactSpherePoint(mSphere, t, c);
}

bool KxGeomSphere::pushOBB(const KxOBB& t, KxContact* c) const { return pushOBBSphere(t, mSphere, nullptr, c); }
bool KxGeomSphere::pushAABB(const KxAABB& t, KxContact* c) const { return pushAABBSphere(t, mSphere, nullptr, c); }
bool KxGeomSphere::pushCapsule(const KxCapsule& t, KxContact* c) const {
    return pushCapsuleSphere(t, mSphere, nullptr, c);
}
bool KxGeomSphere::pushSphere(const KxSphere& t, KxContact* c) const {
    return pushSphereSphere(mSphere, t, c, nullptr);
}

bool KxGeomSphere::sweepTriangle(const KxTriangle& t, const KxVector3& m, KxContact* c) const {
    return sweepSphereTriangle(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3& m, KxContact* c) const {
    return sweepSpherePlaneXZ(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepPlane(const KxPlane& t, const KxVector3& m, KxContact* c) const {
    return sweepSpherePlane(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepOBB(const KxOBB& t, const KxVector3& m, KxContact* c) const {
    return sweepSphereOBB(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepAABB(const KxAABB& t, const KxVector3& m, KxContact* c) const {
    return sweepSphereAABB(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepCapsule(const KxCapsule& t, const KxVector3& m, KxContact* c) const {
    return sweepSphereCapsule(mSphere, t, m, nullptr, c, nullptr);
}
bool KxGeomSphere::sweepSphere(const KxSphere& t, const KxVector3& m, KxContact* c) const {
    return sweepSphereSphere(mSphere, t, m, nullptr, c, nullptr);
}

bool KxGeomSphere::sweepMovingCapsule(const KxCapsule& t, const KxVector3& own, const KxVector3& other,
                                      KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingSphereCapsule(mSphere, t, own, other, nullptr, ownRecord, otherRecord);
}
bool KxGeomSphere::sweepMovingSphere(const KxSphere& t, const KxVector3& own, const KxVector3& other,
                                     KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingSphereSphere(mSphere, t, own, other, nullptr, ownRecord, otherRecord);
}

// Capsule.

bool KxGeomCapsule::isHitCylinder(const KxCylinder& t) const { return isHitCylinderCapsule(t, mCapsule); }
bool KxGeomCapsule::isHitTriangle(const KxTriangle& t) const { return isHitCapsuleTriangle(t, mCapsule); }
bool KxGeomCapsule::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomCapsule::isHitPlane(const KxPlane& t) const { return isHitCapsulePlane(mCapsule, t); }
bool KxGeomCapsule::isHitOBB(const KxOBB& t) const { return isHitCapsuleOBB(mCapsule, t); }
bool KxGeomCapsule::isHitAABB(const KxAABB& t) const { return isHitAABBCapsule(t, mCapsule); }
bool KxGeomCapsule::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleCapsule(mCapsule, t); }
bool KxGeomCapsule::isHitSphere(const KxSphere& t) const { return isHitCapsuleSphere(mCapsule, t); }
bool KxGeomCapsule::isHitLineSegment(const KxLineSegment& t) const { return isHitCapsuleSegment(mCapsule, t); }
bool KxGeomCapsule::isHitRay(const KxRay& t) const { return isHitCapsuleRay(mCapsule, t); }
bool KxGeomCapsule::isHitLine(const KxLine& t) const { return isHitCapsuleLine(mCapsule, t); }
bool KxGeomCapsule::isHitPoint(const KxVector3& t) const { return isHitCapsulePoint(mCapsule, t); }

bool KxGeomCapsule::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return getContactCapsuleTriangle(t, mCapsule, nullptr, c);
}
bool KxGeomCapsule::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeomCapsule::getContactPlane(const KxPlane& t, KxContact* c) const {
    return getContactCapsulePlane(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactOBB(const KxOBB& t, KxContact* c) const {
    return getContactCapsuleOBB(t, mCapsule, nullptr, c);
}
bool KxGeomCapsule::getContactAABB(const KxAABB& t, KxContact* c) const {
    return getContactAABBCapsule(t, mCapsule, nullptr, c);
}
bool KxGeomCapsule::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactCapsuleCapsule(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactCapsuleSphere(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactCapsuleSegment(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactRay(const KxRay& t, KxContact* c) const {
    return getContactCapsuleRay(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactLine(const KxLine& t, KxContact* c) const {
    return getContactCapsuleLine(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::getContactPoint(const KxVector3& t, KxContact* c) const {
    return getContactCapsulePoint(mCapsule, t, c);
}

bool KxGeomCapsule::pushOBB(const KxOBB& t, KxContact* c) const { return pushCapsuleOBB(mCapsule, t, c, nullptr); }
bool KxGeomCapsule::pushAABB(const KxAABB& t, KxContact* c) const {
    return pushCapsuleAABB(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::pushCapsule(const KxCapsule& t, KxContact* c) const {
    return pushCapsuleCapsule(mCapsule, t, c, nullptr);
}
bool KxGeomCapsule::pushSphere(const KxSphere& t, KxContact* c) const {
    return pushCapsuleSphere(mCapsule, t, c, nullptr);
}

bool KxGeomCapsule::sweepTriangle(const KxTriangle& t, const KxVector3& m, KxContact* c) const {
    return sweepCapsuleTriangle(mCapsule, t, m, nullptr, c, nullptr);
}
bool KxGeomCapsule::sweepPlaneXZ(const KxPlaneXZ&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomCapsule::sweepPlane(const KxPlane&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomCapsule::sweepOBB(const KxOBB& t, const KxVector3& m, KxContact* c) const {
    return sweepCapsuleOBB(mCapsule, t, m, nullptr, c, nullptr);
}
bool KxGeomCapsule::sweepAABB(const KxAABB& t, const KxVector3& m, KxContact* c) const {
    return sweepCapsuleAABB(mCapsule, t, m, nullptr, c, nullptr);
}
bool KxGeomCapsule::sweepCapsule(const KxCapsule& t, const KxVector3& m, KxContact* c) const {
    return sweepCapsuleCapsule(mCapsule, t, m, nullptr, c, nullptr);
}
bool KxGeomCapsule::sweepSphere(const KxSphere& t, const KxVector3& m, KxContact* c) const {
    return sweepCapsuleSphere(mCapsule, t, m, nullptr, c, nullptr);
}

bool KxGeomCapsule::sweepMovingCapsule(const KxCapsule& t, const KxVector3& own, const KxVector3& other,
                                       KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingCapsuleCapsule(mCapsule, t, own, other, nullptr, ownRecord, otherRecord);
}
bool KxGeomCapsule::sweepMovingSphere(const KxSphere& t, const KxVector3& own, const KxVector3& other,
                                      KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingCapsuleSphere(mCapsule, t, own, other, nullptr, ownRecord, otherRecord);
}

// Swept sphere: the capsule's hit, contact and push slots; its sweeps move
// the sphere at p0 by p1 - p0 whatever motion the caller gives.

bool KxGeomLineSweptSphere::sweepTriangle(const KxTriangle& t, const KxVector3&, KxContact* c) const {
    return sweepSphereTriangle(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3&, KxContact* c) const {
    return sweepSpherePlaneXZ(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepPlane(const KxPlane& t, const KxVector3&, KxContact* c) const {
    return sweepSpherePlane(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepOBB(const KxOBB& t, const KxVector3&, KxContact* c) const {
    return sweepSphereOBB(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepAABB(const KxAABB& t, const KxVector3&, KxContact* c) const {
    return sweepSphereAABB(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepCapsule(const KxCapsule& t, const KxVector3&, KxContact* c) const {
    return sweepSphereCapsule(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepSphere(const KxSphere& t, const KxVector3&, KxContact* c) const {
    return sweepSphereSphere(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), nullptr, c, nullptr);
}
bool KxGeomLineSweptSphere::sweepMovingCapsule(const KxCapsule& t, const KxVector3&, const KxVector3& other,
                                               KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingSphereCapsule(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), other, nullptr, ownRecord,
                                    otherRecord);
}
bool KxGeomLineSweptSphere::sweepMovingSphere(const KxSphere& t, const KxVector3&, const KxVector3& other,
                                              KxContact* ownRecord, KxContact* otherRecord) const {
    return sweepMovingSphereSphere(kxSweptSphere(mCapsule), t, kxSweptMotion(mCapsule), other, nullptr, ownRecord,
                                   otherRecord);
}
