#include "geometry/shape/KxGeomPlane.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/pair/KxPlaneContacts.h"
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

bool KxGeomPlane::intersectPlane(const KxGeomPlane& other, KxVector3& point, KxVector3& direction) const {
    KxVector3 unit;
    if (!KxCollision::getPlanePlaneDirection(mPlane, other.mPlane, unit)) return false;
    const KxVector3 na{mPlane.normal.x, mPlane.normal.y, mPlane.normal.z, 0.0f};
    const KxVector3 nb{other.mPlane.normal.x, other.mPlane.normal.y, other.mPlane.normal.z, 0.0f};
    const KxVector3 cross = na.cross(nb);
    const f32 squared = cross.dot(cross);
    // Opposite planes have no single line in common.
    if (!(squared >= KX_GEOM_EPSILON)) return false;
    // The planes are n.p + dist = 0.
    point = (nb.cross(cross) * -mPlane.dist + cross.cross(na) * -other.mPlane.dist) * (1.0f / squared);
    point.w = 0.0f;
    direction = unit;
    return true;
}
