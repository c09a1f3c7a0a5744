#include "geometry/shape/KxGeomPlane.h"

#include "core/object/KxDefineClass.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxGeomPlane, KxGeometry, 0);
KX_DEFINE_CLASS(KxGeomPlaneXZ, KxGeometry, 0);

void KxGeomPlane::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPlane", KX_PROP_TYPE_PLANE, &mPlane));
}

void KxGeomPlane::read(KxBinaryReader& reader) {
    mPlane.normal.x = reader.readF32();
    mPlane.normal.y = reader.readF32();
    mPlane.normal.z = reader.readF32();
    mPlane.dist = reader.readF32();
}

void KxGeomPlane::write(KxBinaryWriter& writer) const {
    writer.writeF32(mPlane.normal.x);
    writer.writeF32(mPlane.normal.y);
    writer.writeF32(mPlane.normal.z);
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
