#include "geometry/shape/KxGeomCapsule.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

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
    kxReadInterleaved(reader, {&mCapsule.p0, &mCapsule.p1});
    mCapsule.r = reader.readF32();
}

void KxGeomCapsule::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mCapsule.p0, &mCapsule.p1});
    writer.writeF32(mCapsule.r);
}

void KxGeomCapsule::getAABB(KxAABB& box) const {
    KxCylinder::getAABB({mCapsule.p0, mCapsule.p1, mCapsule.r}, box);
}

void KxGeomCapsule::getBoundingSphere(KxSphere& sphere) const {
    kxSphereOfAxis(mCapsule.p0, mCapsule.p1, mCapsule.r, sphere);
}

void KxGeomCapsule::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomCapsule* from = kxGeomAs<KxGeomCapsule>(source)) {
        const KxCapsule value = from->mCapsule;
        mCapsule = {kxTransformPoint(value.p0, matrix), kxTransformPoint(value.p1, matrix),
                    value.r * std::sqrt(kxLargestAxisLengthSq(matrix))};
    }
}

void KxGeomCapsule::set(const KxGeometry& source) {
    if (const KxGeomCapsule* from = kxGeomAs<KxGeomCapsule>(source)) {
        mCapsule = {kxClearW(from->mCapsule.p0), kxClearW(from->mCapsule.p1), from->mCapsule.r};
    }
}

KxVector3& KxGeomCapsule::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxFartherEnd(mCapsule.p0, mCapsule.p1, d) + d * mCapsule.r;
    return out;
}

KxVector3& KxGeomCapsule::getCenter(KxVector3& out) const {
    out = (mCapsule.p0 + mCapsule.p1) * 0.5f;
    return out;
}

void KxGeomCapsule::scale(f32 factor) {
    mCapsule = {mCapsule.p0 * factor, mCapsule.p1 * factor, mCapsule.r * factor};
}

void KxGeomCapsule::translate(const KxVector3& offset) {
    mCapsule.p0 = mCapsule.p0 + offset;
    mCapsule.p1 = mCapsule.p1 + offset;
}

void KxGeomLineSweptSphere::buildCapsulePropertyList(KxPropertyList& list) {
    KxGeomCapsule::buildPropertyList(list);
}
