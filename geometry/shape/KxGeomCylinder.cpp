#include "geometry/shape/KxGeomCylinder.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

KX_DEFINE_CLASS(KxGeomCylinder, KxGeomConvex, 0);

void KxGeomCylinder::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCylinder", KX_PROP_TYPE_CYLINDER, &mCylinder));
}

void KxGeomCylinder::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mCylinder.p0, &mCylinder.p1});
    mCylinder.r = reader.readF32();
}

void KxGeomCylinder::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mCylinder.p0, &mCylinder.p1});
    writer.writeF32(mCylinder.r);
}

void KxGeomCylinder::getAABB(KxAABB& box) const {
    KxCylinder::getAABB(mCylinder, box);
}

void KxGeomCylinder::getBoundingSphere(KxSphere& sphere) const {
    kxSphereOfAxis(mCylinder.p0, mCylinder.p1, mCylinder.r, sphere);
}

void KxGeomCylinder::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomCylinder* from = kxGeomAs<KxGeomCylinder>(source)) {
        const KxCylinder value = from->mCylinder;
        mCylinder = {kxTransformPoint(value.p0, matrix), kxTransformPoint(value.p1, matrix),
                     value.r * std::sqrt(kxLargestAxisLengthSq(matrix))};
    }
}

void KxGeomCylinder::set(const KxGeometry& source) {
    if (const KxGeomCylinder* from = kxGeomAs<KxGeomCylinder>(source)) {
        mCylinder = {kxClearW(from->mCylinder.p0), kxClearW(from->mCylinder.p1), from->mCylinder.r};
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
    out = (mCylinder.p0 + mCylinder.p1) * 0.5f;
    return out;
}

void KxGeomCylinder::scale(f32 factor) {
    mCylinder = {mCylinder.p0 * factor, mCylinder.p1 * factor, mCylinder.r * factor};
}

void KxGeomCylinder::translate(const KxVector3& offset) {
    mCylinder.p0 = mCylinder.p0 + offset;
    mCylinder.p1 = mCylinder.p1 + offset;
}
