#include "geometry/shape/KxGeomLinear.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"

KX_DEFINE_CLASS(KxGeomLine, KxGeometry, 0);
KX_DEFINE_CLASS(KxGeomRay, KxGeometry, 0);
KX_DEFINE_CLASS(KxGeomRayY, KxGeometry, 0);

void KxGeomLine::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLine.from", KX_PROP_TYPE_VECTOR3, &mLine.from));
    list.add(KxProperty::field(this, "mLine.dir", KX_PROP_TYPE_VECTOR3, &mLine.dir));
    list.add(KxProperty::field(this, "mLine", KX_PROP_TYPE_LINE, &mLine));
}

void KxGeomLine::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mLine.from, &mLine.dir});
}

void KxGeomLine::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mLine.from, &mLine.dir});
}

void KxGeomLine::set(const KxGeometry& source) {
    if (const KxGeomLine* from = kxGeomAs<KxGeomLine>(source)) {
        mLine = {kxClearW(from->mLine.from), kxClearW(from->mLine.dir)};
    }
}

void KxGeomRay::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRay.from", KX_PROP_TYPE_VECTOR3, &mRay.from));
    list.add(KxProperty::field(this, "mRay.dir", KX_PROP_TYPE_VECTOR3, &mRay.dir));
    list.add(KxProperty::field(this, "mRay", KX_PROP_TYPE_RAY, &mRay));
}

void KxGeomRay::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mRay.from, &mRay.dir});
}

void KxGeomRay::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mRay.from, &mRay.dir});
}

void KxGeomRay::set(const KxGeometry& source) {
    if (const KxGeomRay* from = kxGeomAs<KxGeomRay>(source)) {
        mRay = {kxClearW(from->mRay.from), kxClearW(from->mRay.dir)};
    }
}

void KxGeomRayY::buildPropertyList(KxPropertyList& list) {
    KxGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "from", KX_PROP_TYPE_FLOAT3, &mRayY.from));
    list.add(KxProperty::field(this, "dir", KX_PROP_TYPE_F32, &mRayY.dir));
}

void KxGeomRayY::read(KxBinaryReader& reader) {
    kxReadFloat3(reader, mRayY.from);
    mRayY.dir = reader.readF32();
    mRayY.dir = reader.readF32();
}

void KxGeomRayY::write(KxBinaryWriter& writer) const {
    kxWriteFloat3(writer, mRayY.from);
    writer.writeF32(mRayY.dir);
    writer.writeF32(mRayY.dir);
}

void KxGeomRayY::set(const KxGeometry& source) {
    if (const KxGeomRayY* from = kxGeomAs<KxGeomRayY>(source)) {
        mRayY = from->mRayY;
    }
}
