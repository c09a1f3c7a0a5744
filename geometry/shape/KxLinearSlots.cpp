// The pair slots of segments, lines, rays and vertical rays. Their contact
// slots fill thin records (the distance along the own shape only); their
// sweep slots cast the shape itself and ignore the motion.
#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxRayYTests.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxCylinderHits.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxRayYPlane.h"
#include "geometry/shape/KxSlotSupport.h"

using namespace KxCollision;

namespace {

// A contact routine against a solid or a plane, given the distance slot.
template <class Routine>
bool thinContact(KxContact* record, Routine routine) {
    f32 distance = 0.0f;
    const bool hit = routine(&distance);
    return kxThinRecord(record, distance, hit);
}

}  // namespace

// Segment.

bool KxGeomLineSegment::isHitCylinder(const KxCylinder& t) const { return isHitCylinderSegment(t, mLineSegment); }
bool KxGeomLineSegment::isHitTriangle(const KxTriangle& t) const { return isHitSegmentTriangle(t, mLineSegment); }
bool KxGeomLineSegment::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomLineSegment::isHitPlane(const KxPlane& t) const { return isHitSegmentPlane(mLineSegment, t); }
bool KxGeomLineSegment::isHitOBB(const KxOBB& t) const { return isHitOBBSegment(t, mLineSegment); }
bool KxGeomLineSegment::isHitAABB(const KxAABB& t) const { return isHitAABBSegment(t, mLineSegment); }
bool KxGeomLineSegment::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleSegment(t, mLineSegment); }
bool KxGeomLineSegment::isHitSphere(const KxSphere& t) const { return isHitSphereSegment(t, mLineSegment); }
bool KxGeomLineSegment::isHitLineSegment(const KxLineSegment& t) const {
    return isHitSegmentSegment(mLineSegment, t, KX_GEOM_EPSILON);
}
bool KxGeomLineSegment::isHitRay(const KxRay& t) const { return isHitSegmentRay(mLineSegment, t, KX_GEOM_EPSILON); }
bool KxGeomLineSegment::isHitLine(const KxLine& t) const {
    return isHitSegmentLine(mLineSegment, t, KX_GEOM_EPSILON);
}
bool KxGeomLineSegment::isHitPoint(const KxVector3& t) const {
    return isHitSegmentPoint(mLineSegment, t, KX_GEOM_EPSILON);
}

bool KxGeomLineSegment::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactTriangleSegment(t, mLineSegment, nullptr, d); });
}
bool KxGeomLineSegment::getContactPlaneXZ(const KxPlaneXZ& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactSegmentPlaneXZ(mLineSegment, t, d, nullptr); });
}
bool KxGeomLineSegment::getContactPlane(const KxPlane& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) {
        f32 d0 = 0.0f, d1 = 0.0f;
        return getContactPlaneSegment(t, mLineSegment, d0, d1, nullptr, d, PLANE_CONTACT_PLAIN);
    });
}
bool KxGeomLineSegment::getContactOBB(const KxOBB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactOBBSegment(t, mLineSegment, nullptr, d); });
}
bool KxGeomLineSegment::getContactAABB(const KxAABB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactAABBSegment(t, mLineSegment, nullptr, d); });
}
bool KxGeomLineSegment::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactCapsuleSegment(t, mLineSegment, nullptr, d); });
}
bool KxGeomLineSegment::getContactSphere(const KxSphere& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactSphereSegment(t, mLineSegment, nullptr, d); });
}
bool KxGeomLineSegment::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactSegmentSegment(mLineSegment, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLineSegment::getContactRay(const KxRay& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRaySegment(t, mLineSegment, nullptr, &s, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLineSegment::getContactLine(const KxLine& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactSegmentLine(mLineSegment, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLineSegment::getContactPoint(const KxVector3& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactSegmentPoint(mLineSegment, t, &s);
    return kxThinClosest(c, s, distanceSq);
}

bool KxGeomLineSegment::sweepTriangle(const KxTriangle& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentTriangle(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentPlaneXZ(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepPlane(const KxPlane& t, const KxVector3&, KxContact* c) const {
    return sweepSegmentPlane(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepOBB(const KxOBB& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentOBB(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepAABB(const KxAABB& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentAABB(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepCapsule(const KxCapsule& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentCapsule(mLineSegment, t, nullptr, c, nullptr);
}
bool KxGeomLineSegment::sweepSphere(const KxSphere& t, const KxVector3&, KxContact* c) const {
    return intersectSegmentSphere(mLineSegment, t, nullptr, c, nullptr);
}

// Line.

bool KxGeomLine::isHitCylinder(const KxCylinder& t) const { return isHitCylinderLine(t, mLine); }
bool KxGeomLine::isHitTriangle(const KxTriangle& t) const { return isHitLineTriangle(t, mLine); }
bool KxGeomLine::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomLine::isHitPlane(const KxPlane& t) const { return isHitLinePlane(mLine, t); }
bool KxGeomLine::isHitOBB(const KxOBB& t) const { return isHitOBBLine(t, mLine); }
bool KxGeomLine::isHitAABB(const KxAABB& t) const { return isHitAABBLine(t, mLine); }
bool KxGeomLine::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleLine(t, mLine); }
bool KxGeomLine::isHitSphere(const KxSphere& t) const { return isHitSphereLine(t, mLine); }
bool KxGeomLine::isHitLineSegment(const KxLineSegment& t) const { return KxCollision::isHitLineSegment(mLine, t, KX_GEOM_EPSILON); }
bool KxGeomLine::isHitRay(const KxRay& t) const { return isHitLineRay(mLine, t, KX_GEOM_EPSILON); }
bool KxGeomLine::isHitLine(const KxLine& t) const { return isHitLineLine(mLine, t, KX_GEOM_EPSILON); }
bool KxGeomLine::isHitPoint(const KxVector3& t) const { return isHitLinePoint(mLine, t, KX_GEOM_EPSILON); }

bool KxGeomLine::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactTriangleLine(t, mLine, nullptr, d); });
}
bool KxGeomLine::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeomLine::getContactPlane(const KxPlane& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactLinePlane(mLine, t, d, nullptr); });
}
bool KxGeomLine::getContactOBB(const KxOBB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactOBBLine(t, mLine, nullptr, d); });
}
bool KxGeomLine::getContactAABB(const KxAABB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactAABBLine(t, mLine, nullptr, d); });
}
bool KxGeomLine::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactCapsuleLine(t, mLine, nullptr, d); });
}
bool KxGeomLine::getContactSphere(const KxSphere& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactSphereLine(t, mLine, nullptr, d); });
}
bool KxGeomLine::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactSegmentLine(t, mLine, nullptr, &s, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLine::getContactRay(const KxRay& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRayLine(t, mLine, nullptr, &s, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLine::getContactLine(const KxLine& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactLineLine(mLine, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomLine::getContactPoint(const KxVector3& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactLinePoint(mLine, t, &s);
    return kxThinClosest(c, s, distanceSq);
}

bool KxGeomLine::sweepTriangle(const KxTriangle& t, const KxVector3&, KxContact* c) const {
    return intersectLineTriangle(mLine, t, nullptr, c, nullptr);
}
bool KxGeomLine::sweepPlaneXZ(const KxPlaneXZ&, const KxVector3&, KxContact*) const { return false; }
bool KxGeomLine::sweepPlane(const KxPlane& t, const KxVector3&, KxContact* c) const {
    return intersectLinePlane(mLine, t, nullptr, c, nullptr);
}
bool KxGeomLine::sweepOBB(const KxOBB& t, const KxVector3&, KxContact* c) const {
    return intersectLineOBB(mLine, t, nullptr, c, nullptr);
}
bool KxGeomLine::sweepAABB(const KxAABB& t, const KxVector3&, KxContact* c) const {
    return intersectLineAABB(mLine, t, nullptr, c, nullptr);
}
bool KxGeomLine::sweepCapsule(const KxCapsule& t, const KxVector3&, KxContact* c) const {
    return intersectLineCapsule(mLine, t, nullptr, c, nullptr);
}
bool KxGeomLine::sweepSphere(const KxSphere& t, const KxVector3&, KxContact* c) const {
    return intersectLineSphere(mLine, t, nullptr, c, nullptr);
}

// Ray.

bool KxGeomRay::isHitCylinder(const KxCylinder& t) const { return isHitCylinderRay(t, mRay); }
bool KxGeomRay::isHitTriangle(const KxTriangle& t) const { return isHitRayTriangle(t, mRay); }
bool KxGeomRay::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomRay::isHitPlane(const KxPlane& t) const { return isHitRayPlane(mRay, t); }
bool KxGeomRay::isHitOBB(const KxOBB& t) const { return isHitOBBRay(t, mRay); }
bool KxGeomRay::isHitAABB(const KxAABB& t) const { return isHitAABBRay(t, mRay); }
bool KxGeomRay::isHitCapsule(const KxCapsule& t) const { return isHitCapsuleRay(t, mRay); }
bool KxGeomRay::isHitSphere(const KxSphere& t) const { return isHitSphereRay(t, mRay); }
bool KxGeomRay::isHitLineSegment(const KxLineSegment& t) const { return isHitRaySegment(mRay, t, KX_GEOM_EPSILON); }
bool KxGeomRay::isHitRay(const KxRay& t) const { return isHitRayRay(mRay, t, KX_GEOM_EPSILON); }
bool KxGeomRay::isHitLine(const KxLine& t) const { return isHitRayLine(mRay, t, KX_GEOM_EPSILON); }
bool KxGeomRay::isHitPoint(const KxVector3& t) const { return isHitRayPoint(mRay, t, KX_GEOM_EPSILON); }

bool KxGeomRay::getContactTriangle(const KxTriangle& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactTriangleRay(t, mRay, nullptr, d); });
}
bool KxGeomRay::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeomRay::getContactPlane(const KxPlane& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactRayPlane(mRay, t, d, nullptr); });
}
bool KxGeomRay::getContactOBB(const KxOBB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactOBBRay(t, mRay, nullptr, d); });
}
bool KxGeomRay::getContactAABB(const KxAABB& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactAABBRay(t, mRay, nullptr, d); });
}
bool KxGeomRay::getContactCapsule(const KxCapsule& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactCapsuleRay(t, mRay, nullptr, d); });
}
bool KxGeomRay::getContactSphere(const KxSphere& t, KxContact* c) const {
    return thinContact(c, [&](f32* d) { return getContactSphereRay(t, mRay, nullptr, d); });
}
bool KxGeomRay::getContactLineSegment(const KxLineSegment& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRaySegment(mRay, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomRay::getContactRay(const KxRay& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRayRay(mRay, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomRay::getContactLine(const KxLine& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRayLine(mRay, t, &s, nullptr, KX_SLOT_PARALLEL);
    return kxThinClosest(c, s, distanceSq);
}
bool KxGeomRay::getContactPoint(const KxVector3& t, KxContact* c) const {
    f32 s = 0.0f;
    const f32 distanceSq = getContactRayPoint(mRay, t, &s);
    return kxThinClosest(c, s, distanceSq);
}

bool KxGeomRay::sweepTriangle(const KxTriangle& t, const KxVector3&, KxContact* c) const {
    return intersectRayTriangle(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3&, KxContact* c) const {
    return intersectRayPlaneXZ(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepPlane(const KxPlane& t, const KxVector3&, KxContact* c) const {
    return intersectRayPlane(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepOBB(const KxOBB& t, const KxVector3&, KxContact* c) const {
    return intersectRayOBB(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepAABB(const KxAABB& t, const KxVector3&, KxContact* c) const {
    return intersectRayAABB(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepCapsule(const KxCapsule& t, const KxVector3&, KxContact* c) const {
    return intersectRayCapsule(mRay, t, nullptr, c, nullptr);
}
bool KxGeomRay::sweepSphere(const KxSphere& t, const KxVector3&, KxContact* c) const {
    return intersectRaySphere(mRay, t, nullptr, c, nullptr);
}

// Vertical ray.

bool KxGeomRayY::isHitCylinder(const KxCylinder&) const { return false; }
bool KxGeomRayY::isHitTriangle(const KxTriangle& t) const { return isHitRayYTriangle(mRayY, t); }
bool KxGeomRayY::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeomRayY::isHitPlane(const KxPlane& t) const { return isHitRayYPlane(mRayY, t); }
bool KxGeomRayY::isHitOBB(const KxOBB&) const { return false; }
bool KxGeomRayY::isHitAABB(const KxAABB& t) const { return isHitAABBRayY(mRayY, t); }
bool KxGeomRayY::isHitCapsule(const KxCapsule&) const { return false; }
bool KxGeomRayY::isHitSphere(const KxSphere&) const { return false; }
bool KxGeomRayY::isHitLineSegment(const KxLineSegment&) const { return false; }
bool KxGeomRayY::isHitRay(const KxRay&) const { return false; }
bool KxGeomRayY::isHitLine(const KxLine&) const { return false; }
bool KxGeomRayY::isHitPoint(const KxVector3&) const { return false; }

bool KxGeomRayY::sweepTriangle(const KxTriangle& t, const KxVector3&, KxContact* c) const {
    return intersectRayYTriangle(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepPlaneXZ(const KxPlaneXZ& t, const KxVector3&, KxContact* c) const {
    return intersectRayYPlaneXZ(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepPlane(const KxPlane& t, const KxVector3&, KxContact* c) const {
    return sweepRayYPlane(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepOBB(const KxOBB& t, const KxVector3&, KxContact* c) const {
    return intersectRayYOBB(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepAABB(const KxAABB& t, const KxVector3&, KxContact* c) const {
    return intersectRayYAABB(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepCapsule(const KxCapsule& t, const KxVector3&, KxContact* c) const {
    return intersectRayYCapsule(mRayY, t, nullptr, c, nullptr);
}
bool KxGeomRayY::sweepSphere(const KxSphere& t, const KxVector3&, KxContact* c) const {
    return intersectRayYSphere(mRayY, t, nullptr, c, nullptr);
}
