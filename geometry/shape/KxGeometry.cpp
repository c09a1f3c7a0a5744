#include "geometry/shape/KxGeometry.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(KxGeometry, KxObject, KxDTI::ABSTRACT);

void KxGeometry::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
}

void KxGeometry::read(KxBinaryReader&) {}
void KxGeometry::write(KxBinaryWriter&) const {}

void KxGeometry::getAABB(KxAABB& box) const {
    box.minpos = {-1.0f, -1.0f, -1.0f, 0.0f};
    box.maxpos = {1.0f, 1.0f, 1.0f, 0.0f};
}

void KxGeometry::getBoundingSphere(KxSphere& sphere) const {
    sphere.pos = {0.0f, 0.0f, 0.0f};
    sphere.r = 1.0f;
}

bool KxGeometry::isDegenerate() const {
    return false;
}

void KxGeometry::transform(const KxGeometry&, const KxMatrix44&) {}
void KxGeometry::set(const KxGeometry&) {}

// The pair slots that no class serves yet: false, records untouched.
bool KxGeometry::isHitCylinder(const KxCylinder&) const { return false; }
bool KxGeometry::isHitTriangle(const KxTriangle&) const { return false; }
bool KxGeometry::isHitPlaneXZ(const KxPlaneXZ&) const { return false; }
bool KxGeometry::isHitPlane(const KxPlane&) const { return false; }
bool KxGeometry::isHitOBB(const KxOBB&) const { return false; }
bool KxGeometry::isHitAABB(const KxAABB&) const { return false; }
bool KxGeometry::isHitCapsule(const KxCapsule&) const { return false; }
bool KxGeometry::isHitSphere(const KxSphere&) const { return false; }
bool KxGeometry::isHitLineSegment(const KxLineSegment&) const { return false; }
bool KxGeometry::isHitRay(const KxRay&) const { return false; }
bool KxGeometry::isHitLine(const KxLine&) const { return false; }
bool KxGeometry::isHitPoint(const KxVector3&) const { return false; }

bool KxGeometry::getContactTriangle(const KxTriangle&, KxContact*) const { return false; }
bool KxGeometry::getContactPlaneXZ(const KxPlaneXZ&, KxContact*) const { return false; }
bool KxGeometry::getContactPlane(const KxPlane&, KxContact*) const { return false; }
bool KxGeometry::getContactOBB(const KxOBB&, KxContact*) const { return false; }
bool KxGeometry::getContactAABB(const KxAABB&, KxContact*) const { return false; }
bool KxGeometry::getContactCapsule(const KxCapsule&, KxContact*) const { return false; }
bool KxGeometry::getContactSphere(const KxSphere&, KxContact*) const { return false; }
bool KxGeometry::getContactLineSegment(const KxLineSegment&, KxContact*) const { return false; }
bool KxGeometry::getContactRay(const KxRay&, KxContact*) const { return false; }
bool KxGeometry::getContactLine(const KxLine&, KxContact*) const { return false; }
bool KxGeometry::getContactPoint(const KxVector3&, KxContact*) const { return false; }

bool KxGeometry::pushOBB(const KxOBB&, KxContact*) const { return false; }
bool KxGeometry::pushAABB(const KxAABB&, KxContact*) const { return false; }
bool KxGeometry::pushCapsule(const KxCapsule&, KxContact*) const { return false; }
bool KxGeometry::pushSphere(const KxSphere&, KxContact*) const { return false; }

bool KxGeometry::sweepTriangle(const KxTriangle&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepPlaneXZ(const KxPlaneXZ&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepPlane(const KxPlane&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepOBB(const KxOBB&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepAABB(const KxAABB&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepCapsule(const KxCapsule&, const KxVector3&, KxContact*) const { return false; }
bool KxGeometry::sweepSphere(const KxSphere&, const KxVector3&, KxContact*) const { return false; }

bool KxGeometry::sweepMovingCapsule(const KxCapsule&, const KxVector3&, const KxVector3&, KxContact*,
                                    KxContact*) const {
    return false;
}
bool KxGeometry::sweepMovingSphere(const KxSphere&, const KxVector3&, const KxVector3&, KxContact*,
                                   KxContact*) const {
    return false;
}
