#include "geometry/shape/KxGeomCapsule.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxAxisValue.h"
#include "geometry/shape/KxShapeBounds.h"
#include "geometry/shape/KxShapeSupport.h"

KX_DEFINE_CLASS(KxGeomCapsule, KxGeomConvex, 0);
KX_DEFINE_CLASS(KxGeomLineSweptSphere, KxGeomCapsule, 0);

void KxGeomCapsule::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCapsule.p0", KX_PROP_TYPE_VECTOR3, &mCapsule.p0));
    list.add(KxProperty::field(this, "mCapsule.p1", KX_PROP_TYPE_VECTOR3, &mCapsule.p1));
    list.add(KxProperty::field(this, "mCapsule.r", KX_PROP_TYPE_F32, &mCapsule.r));
    list.add(KxProperty::field(this, "mCapsule", KX_PROP_TYPE_CAPSULE, &mCapsule));
}

void KxGeomCapsule::read(KxBinaryReader& reader) {
    kxReadAxisValue(reader, mCapsule);
}

void KxGeomCapsule::write(KxBinaryWriter& writer) const {
    kxWriteAxisValue(writer, mCapsule);
}

void KxGeomCapsule::getAABB(KxAABB& box) const {
    KxCylinder::getAABB({mCapsule.p0, mCapsule.p1, mCapsule.r}, box);
}

void KxGeomCapsule::getBoundingSphere(KxSphere& sphere) const {
    kxSphereOfAxis(mCapsule.p0, mCapsule.p1, mCapsule.r, sphere);
}

void KxGeomCapsule::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomCapsule* from = kxGeomAs<KxGeomCapsule>(source)) {
        mCapsule = kxMovedAxisValue(from->mCapsule, matrix);
    }
}

void KxGeomCapsule::set(const KxGeometry& source) {
    if (const KxGeomCapsule* from = kxGeomAs<KxGeomCapsule>(source)) {
        mCapsule = kxCopiedAxisValue(from->mCapsule);
    }
}

KxVector3& KxGeomCapsule::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxSupport(mCapsule, d);
    return out;
}

KxVector3& KxGeomCapsule::getCenter(KxVector3& out) const {
    out = kxAxisMidpoint(mCapsule);
    return out;
}

void KxGeomCapsule::scale(f32 factor) {
    mCapsule = kxScaledAxisValue(mCapsule, factor);
}

void KxGeomCapsule::translate(const KxVector3& offset) {
    mCapsule = kxTranslatedAxisValue(mCapsule, offset);
}

void KxGeomLineSweptSphere::buildCapsulePropertyList(KxPropertyList& list) {
    KxGeomCapsule::buildPropertyList(list);
}
