// The pair slots of triangles and cylinders: hit tests and contacts only.
#include <cfloat>

#include "geometry/pair/KxCylinderContacts.h"
#include "geometry/pair/KxCylinderHits.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomTriangle.h"

using namespace KxCollision;

// Triangle.

bool KxGeomTriangle::isHitCylinder(const KxCylinder& t) const { return isHitCylinderTriangle(t, mTriangle); }
bool KxGeomTriangle::isHitTriangle(const KxTriangle& t) const { return isHitTriangleTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomTriangle::isHitPlane(const KxPlane&) const { return false; }
bool KxGeomTriangle::isHitOBB(const KxOBB& t) const { return isHitOBBTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitAABB(const KxAABB& t) const { return isHitAABBTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitSphere(const KxSphere& t) const { return isHitSphereTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitLineSegment(const KxLineSegment& t) const { return isHitSegmentTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitRay(const KxRay& t) const { return isHitRayTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitLine(const KxLine& t) const { return isHitLineTriangle(mTriangle, t); }
bool KxGeomTriangle::isHitPoint(const KxVector3& t) const { return isHitTrianglePoint(mTriangle, t, true, 0.001f); }

bool KxGeomTriangle::getContactTriangle(const KxTriangle&, KxContact*) const { return false; }
bool KxGeomTriangle::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeomTriangle::getContactPlane(const KxPlane&, KxContact*) const { return false; }
bool KxGeomTriangle::getContactOBB(const KxOBB& t, KxContact* c) const {
    return getContactOBBTriangle(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactAABB(const KxAABB& t, KxContact* c) const {
    return getContactAABBTriangle(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactCapsuleTriangle(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactSphereTriangle(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactTriangleSegment(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactRay(const KxRay& t, KxContact* c) const {
    return getContactTriangleRay(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactLine(const KxLine& t, KxContact* c) const {
    return getContactTriangleLine(mTriangle, t, c, nullptr);
}
bool KxGeomTriangle::getContactPoint(const KxVector3& t, KxContact* c) const {
    return getContactTrianglePoint(mTriangle, t, c);
}

// Cylinder.

bool KxGeomCylinder::isHitCylinder(const KxCylinder& t) const { return isHitCylinderCylinder(mCylinder, t); }
bool KxGeomCylinder::isHitTriangle(const KxTriangle& t) const { return isHitCylinderTriangle(mCylinder, t); }
bool KxGeomCylinder::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomCylinder::isHitPlane(const KxPlane& t) const { return isHitCylinderPlane(mCylinder, t); }
bool KxGeomCylinder::isHitOBB(const KxOBB& t) const { return isHitCylinderOBB(mCylinder, t); }
bool KxGeomCylinder::isHitAABB(const KxAABB& t) const { return isHitCylinderAABB(mCylinder, t); }
bool KxGeomCylinder::isHitCapsule(const KxCapsule& t) const { return isHitCylinderCapsule(mCylinder, t); }
bool KxGeomCylinder::isHitSphere(const KxSphere& t) const { return isHitCylinderSphere(mCylinder, t); }
bool KxGeomCylinder::isHitLineSegment(const KxLineSegment& t) const { return isHitCylinderSegment(mCylinder, t); }
bool KxGeomCylinder::isHitRay(const KxRay& t) const { return isHitCylinderRay(mCylinder, t); }
bool KxGeomCylinder::isHitLine(const KxLine& t) const { return isHitCylinderLine(mCylinder, t); }
bool KxGeomCylinder::isHitPoint(const KxVector3& t) const { return isHitCylinderPoint(mCylinder, t); }

bool KxGeomCylinder::getContactTriangle(const KxTriangle&, KxContact*) const { return false; }
bool KxGeomCylinder::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeomCylinder::getContactPlane(const KxPlane&, KxContact*) const { return false; }
bool KxGeomCylinder::getContactOBB(const KxOBB&, KxContact*) const { return false; }
bool KxGeomCylinder::getContactAABB(const KxAABB&, KxContact*) const { return false; }
bool KxGeomCylinder::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return getContactCylinderCapsule(mCylinder, t, c, nullptr);
}
bool KxGeomCylinder::getContactSphere(const KxSphere& t, KxContact* c) const {
    return getContactCylinderSphere(mCylinder, t, c, nullptr);
}
bool KxGeomCylinder::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    return getContactCylinderSegment(mCylinder, t, c, nullptr);
}
bool KxGeomCylinder::getContactRay(const KxRay& t, KxContact* c) const {
    return getContactCylinderRay(mCylinder, t, c, nullptr);
}
bool KxGeomCylinder::getContactLine(const KxLine& t, KxContact* c) const {
    return getContactCylinderLine(mCylinder, t, c, nullptr);
}
bool KxGeomCylinder::getContactPoint(const KxVector3& t, KxContact* c) const {
    // The routine takes a record that it may leave partly unwritten.
    KxContact local{{}, {}, FLT_MAX, 0.0f, false};
    const bool hit = getContactCylinderPoint(mCylinder, t, local);
    if (c != nullptr) {
        *c = local;
    }
    return hit;
}
