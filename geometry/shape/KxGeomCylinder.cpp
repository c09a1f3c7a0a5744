#include "geometry/shape/KxGeomCylinder.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxAxisValue.h"
#include "geometry/shape/KxShapeBounds.h"

KX_DEFINE_CLASS(KxGeomCylinder, KxGeomConvex, 0);

void KxGeomCylinder::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCylinder", KX_PROP_TYPE_CYLINDER, &mCylinder));
}

void KxGeomCylinder::read(KxBinaryReader& reader) {
    kxReadAxisValue(reader, mCylinder);
}

void KxGeomCylinder::write(KxBinaryWriter& writer) const {
    kxWriteAxisValue(writer, mCylinder);
}

void KxGeomCylinder::getAABB(KxAABB& box) const {
    KxCylinder::getAABB(mCylinder, box);
}

void KxGeomCylinder::getBoundingSphere(KxSphere& sphere) const {
    kxSphereOfAxis(mCylinder.p0, mCylinder.p1, mCylinder.r, sphere);
}

void KxGeomCylinder::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomCylinder* from = kxGeomAs<KxGeomCylinder>(source)) {
        mCylinder = kxMovedAxisValue(from->mCylinder, matrix);
    }
}

void KxGeomCylinder::set(const KxGeometry& source) {
    if (const KxGeomCylinder* from = kxGeomAs<KxGeomCylinder>(source)) {
        mCylinder = kxCopiedAxisValue(from->mCylinder);
    }
}

// The cap end farther along d, moved by r along the part of d that is
// perpendicular to the axis: the farthest point of the cap's rim.
KxVector3& KxGeomCylinder::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    const KxVector3 axis = (mCylinder.p1 - mCylinder.p0).normalized();
    const KxVector3 across = (d - axis * d.dot(axis)).normalized();
    out = kxFartherEnd(mCylinder.p0, mCylinder.p1, d) + across * mCylinder.r;
    return out;
}

KxVector3& KxGeomCylinder::getCenter(KxVector3& out) const {
    out = kxAxisMidpoint(mCylinder);
    return out;
}

void KxGeomCylinder::scale(f32 factor) {
    mCylinder = kxScaledAxisValue(mCylinder, factor);
}

void KxGeomCylinder::translate(const KxVector3& offset) {
    mCylinder = kxTranslatedAxisValue(mCylinder, offset);
}
