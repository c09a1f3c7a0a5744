#include "geometry/shape/KxGeomSphere.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxShapeSupport.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(KxGeomSphere, KxGeomConvex, 0);

void KxGeomSphere::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mSphere.pos", KX_PROP_TYPE_FLOAT3, &mSphere.pos));
    list.add(KxProperty::field(this, "mSphere.r", KX_PROP_TYPE_F32, &mSphere.r));
    list.add(KxProperty::field(this, "mSphere", KX_PROP_TYPE_SPHERE, &mSphere));
}

void KxGeomSphere::read(KxBinaryReader& reader) {
    kxReadFloat3(reader, mSphere.pos);
    mSphere.r = reader.readF32();
}

void KxGeomSphere::write(KxBinaryWriter& writer) const {
    kxWriteFloat3(writer, mSphere.pos);
    writer.writeF32(mSphere.r);
}

void KxGeomSphere::getAABB(KxAABB& box) const {
    const KxVector3 centre = kxToVector3(mSphere.pos);
    const KxVector3 reach{mSphere.r, mSphere.r, mSphere.r, 0.0f};
    box.minpos = centre - reach;
    box.maxpos = centre + reach;
}

void KxGeomSphere::getBoundingSphere(KxSphere& sphere) const {
    sphere = mSphere;
}

bool KxGeomSphere::isDegenerate() const {
    return mSphere.r < KX_GEOM_EPSILON;
}

void KxGeomSphere::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (const KxGeomSphere* from = kxGeomAs<KxGeomSphere>(source)) {
        const KxSphere value = from->mSphere;
        mSphere.pos = kxToFloat3(kxTransformPoint(kxToVector3(value.pos), matrix));
        mSphere.r = value.r * std::sqrt(kxLargestAxisLengthSq(matrix));
    }
}

void KxGeomSphere::set(const KxGeometry& source) {
    if (const KxGeomSphere* from = kxGeomAs<KxGeomSphere>(source)) {
        mSphere = from->mSphere;
    }
}

KxVector3& KxGeomSphere::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxSupport(mSphere, d);
    return out;
}

KxVector3& KxGeomSphere::getCenter(KxVector3& out) const {
    out = kxToVector3(mSphere.pos);
    return out;
}

void KxGeomSphere::scale(f32 factor) {
    mSphere.pos = kxToFloat3(kxToVector3(mSphere.pos) * factor);
    mSphere.r *= factor;
}

void KxGeomSphere::translate(const KxVector3& offset) {
    mSphere.pos = kxToFloat3(kxToVector3(mSphere.pos) + offset);
}
