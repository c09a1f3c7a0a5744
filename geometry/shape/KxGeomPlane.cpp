#include "geometry/shape/KxGeomPlane.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"

KX_DEFINE_CLASS(KxGeomPlane, KxGeometry, 0);
KX_DEFINE_CLASS(KxGeomPlaneXZ, KxGeometry, 0);

void KxGeomPlane::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPlane", KX_PROP_TYPE_PLANE, &mPlane));
}

void KxGeomPlane::read(KxBinaryReader& reader) {
    kxReadFloat3(reader, mPlane.normal);
    mPlane.dist = reader.readF32();
}

void KxGeomPlane::write(KxBinaryWriter& writer) const {
    kxWriteFloat3(writer, mPlane.normal);
    writer.writeF32(mPlane.dist);
}

void KxGeomPlane::set(const KxGeometry& source) {
    if (const KxGeomPlane* from = kxGeomAs<KxGeomPlane>(source)) {
        mPlane = from->mPlane;
    }
}

void KxGeomPlaneXZ::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPlaneXZ", KX_PROP_TYPE_PLANE_XZ, &mPlaneXZ));
}

void KxGeomPlaneXZ::read(KxBinaryReader& reader) {
    mPlaneXZ.dist = reader.readF32();
}

void KxGeomPlaneXZ::write(KxBinaryWriter& writer) const {
    writer.writeF32(mPlaneXZ.dist);
}

void KxGeomPlaneXZ::set(const KxGeometry& source) {
    if (const KxGeomPlaneXZ* from = kxGeomAs<KxGeomPlaneXZ>(source)) {
        mPlaneXZ = from->mPlaneXZ;
    }
}
