#include "geometry/shape/KxGeomTriangle.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxShapeSupport.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"

KX_DEFINE_CLASS(KxGeomTriangle, KxGeomConvex, 0);

void KxGeomTriangle::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTriangle.p0", KX_PROP_TYPE_VECTOR3, &mTriangle.p0));
    list.add(KxProperty::field(this, "mTriangle.p1", KX_PROP_TYPE_VECTOR3, &mTriangle.p1));
    list.add(KxProperty::field(this, "mTriangle.p2", KX_PROP_TYPE_VECTOR3, &mTriangle.p2));
    list.add(KxProperty::field(this, "mTriangle", KX_PROP_TYPE_TRIANGLE, &mTriangle));
}

void KxGeomTriangle::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mTriangle.p0, &mTriangle.p1, &mTriangle.p2});
}

void KxGeomTriangle::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mTriangle.p0, &mTriangle.p1, &mTriangle.p2});
}

void KxGeomTriangle::getAABB(KxAABB& box) const {
    const KxVector3 corners[3] = {mTriangle.p0, mTriangle.p1, mTriangle.p2};
    kxBoundsOfPoints(corners, 3, box);
}

void KxGeomTriangle::getBoundingSphere(KxSphere& sphere) const {
    KxTriangle::getBoundingSphere(mTriangle, sphere);
}

// Short edges first, then two edges along one line, then a small area.
bool KxGeomTriangle::isDegenerate() const {
    const KxVector3 e01 = mTriangle.p1 - mTriangle.p0;
    const KxVector3 e12 = mTriangle.p2 - mTriangle.p1;
    const KxVector3 e20 = mTriangle.p0 - mTriangle.p2;
    if (e01.dot(e01) < KX_GEOM_EPSILON || e12.dot(e12) < KX_GEOM_EPSILON || e20.dot(e20) < KX_GEOM_EPSILON) {
        return true;
    }
    if (std::fabs(e01.normalized().dot(e12.normalized())) >= 0.9999999f) {
        return true;
    }
    const KxVector3 area = (mTriangle.p2 - mTriangle.p0).cross(e01);
    return area.dot(area) < 1e-4f;
}

void KxGeomTriangle::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomTriangle* from = kxGeomAs<KxGeomTriangle>(source)) {
        const KxTriangle value = from->mTriangle;
        mTriangle = {kxTransformPoint(value.p0, matrix), kxTransformPoint(value.p1, matrix),
                     kxTransformPoint(value.p2, matrix)};
    }
}

void KxGeomTriangle::set(const KxGeometry& source) {
    if (const KxGeomTriangle* from = kxGeomAs<KxGeomTriangle>(source)) {
        const KxTriangle& t = from->mTriangle;
        mTriangle = {kxClearW(t.p0), kxClearW(t.p1), kxClearW(t.p2)};
    }
}

KxVector3& KxGeomTriangle::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxSupport(mTriangle, d);
    return out;
}

KxVector3& KxGeomTriangle::getCenter(KxVector3& out) const {
    KxTriangle::getCenter(mTriangle, out);
    return out;
}

void KxGeomTriangle::scale(f32 factor) {
    mTriangle = {mTriangle.p0 * factor, mTriangle.p1 * factor, mTriangle.p2 * factor};
}

void KxGeomTriangle::translate(const KxVector3& offset) {
    mTriangle = {mTriangle.p0 + offset, mTriangle.p1 + offset, mTriangle.p2 + offset};
}
