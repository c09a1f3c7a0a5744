#include "geometry/shape/KxGeomLineSegment.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

KX_DEFINE_CLASS(KxGeomLineSegment, KxGeomConvex, 0);

void KxGeomLineSegment::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLineSegment.p0", KX_PROP_TYPE_VECTOR3, &mLineSegment.p0));
    list.add(KxProperty::field(this, "mLineSegment.p1", KX_PROP_TYPE_VECTOR3, &mLineSegment.p1));
    list.add(KxProperty::field(this, "mLineSegment", KX_PROP_TYPE_LINESEGMENT, &mLineSegment));
}

void KxGeomLineSegment::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mLineSegment.p0, &mLineSegment.p1});
}

void KxGeomLineSegment::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mLineSegment.p0, &mLineSegment.p1});
}

void KxGeomLineSegment::getAABB(KxAABB& box) const {
    const KxVector3 ends[2] = {mLineSegment.p0, mLineSegment.p1};
    kxBoundsOfPoints(ends, 2, box);
}

void KxGeomLineSegment::getBoundingSphere(KxSphere& sphere) const {
    kxSphereOfAxis(mLineSegment.p0, mLineSegment.p1, 0.0f, sphere);
}

bool KxGeomLineSegment::isDegenerate() const {
    const KxVector3 d = mLineSegment.p1 - mLineSegment.p0;
    return d.dot(d) < KX_GEOM_EPSILON;
}

void KxGeomLineSegment::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomLineSegment* from = kxGeomAs<KxGeomLineSegment>(source)) {
        const KxLineSegment value = from->mLineSegment;
        mLineSegment = {kxTransformPoint(value.p0, matrix), kxTransformPoint(value.p1, matrix)};
    }
}

void KxGeomLineSegment::set(const KxGeometry& source) {
    if (const KxGeomLineSegment* from = kxGeomAs<KxGeomLineSegment>(source)) {
        mLineSegment = {kxClearW(from->mLineSegment.p0), kxClearW(from->mLineSegment.p1)};
    }
}

KxVector3& KxGeomLineSegment::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxClearW(kxFartherEnd(mLineSegment.p0, mLineSegment.p1, d));
    return out;
}

void KxGeomLineSegment::translate(const KxVector3& offset) {
    mLineSegment = {mLineSegment.p0 + offset, mLineSegment.p1 + offset};
}
