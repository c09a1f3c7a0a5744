#include "physics/collision/rCollisionObj.h"

#include <new>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionResourceIo.h"

KX_DEFINE_CLASS(rCollisionObj, cResource, 0);
KX_DEFINE_CLASS(rCollisionObj::cPartsData, KxObject, 0);

namespace {

constexpr u32 kCollisionObjAttr = 22;
// Room for the stored form of the largest shape a part holds.
constexpr u32 kCollisionObjShapeBytesMax = 256;
// The parts array keeps its count in the 16 bytes ahead of part 0.
constexpr u64 kCollisionObjCountHeader = 16;

KxAllocator* collisionObjAllocator() { return kxAllocatorOf(&rCollisionObj::DTI); }
KxAllocator* collisionObjPartAllocator() { return kxAllocatorOf(&rCollisionObj::cPartsData::DTI); }

// The size of a shape's stored form: what a default shape of its class writes.
u32 collisionObjMeasure(u32 type) {
    KxGeometry* shape = KxGeometry::createByType(type);
    if (shape == nullptr) return 0;
    KxMemoryStream stream;
    {
        KxBinaryWriter writer(&stream, 256, 4);
        shape->write(writer);
        writer.flush();
    }
    kxDelete(shape);
    return stream.tell();
}

}  // namespace

// ---- Parts ----

rCollisionObj::cPartsData::cPartsData() { mGeometryArray.setAutoDelete(true); }

rCollisionObj::cPartsData::~cPartsData() { clear(); }

void rCollisionObj::cPartsData::clear() {
    mGeometryArray.deleteAll(true);
    if (mpGeometryParam != nullptr) collisionObjPartAllocator()->free(mpGeometryParam);
    mpGeometryParam = nullptr;
}

KxGeometry* rCollisionObj::cPartsData::getGeometry(u32 index) const {
    return static_cast<KxGeometry*>(mGeometryArray.get(index));
}

bool rCollisionObj::cPartsData::addGeometry(KxGeometry* shape, u32 value) {
    const u32 count = getGeometryNum();
    u32* values = static_cast<u32*>(collisionObjPartAllocator()->alloc(u64{count + 1} * 4, 16));
    if (values == nullptr || !mGeometryArray.push(shape)) {
        if (values != nullptr) collisionObjPartAllocator()->free(values);
        return false;
    }
    for (u32 i = 0; i < count; ++i) values[i] = mpGeometryParam[i];
    values[count] = value;
    if (mpGeometryParam != nullptr) collisionObjPartAllocator()->free(mpGeometryParam);
    mpGeometryParam = values;
    return true;
}

bool rCollisionObj::cPartsData::read(KxBoundedReader& reader) {
    if (readShapes(reader)) return true;
    clear();
    return false;
}

bool rCollisionObj::cPartsData::readShapes(KxBoundedReader& reader) {
    clear();
    const u32 count = reader.readU32();
    mParam = reader.readU32();
    static_assert(sizeof(KxVector4) == 16, "the vectors are read as stored");
    for (KxVector4& vector : mParamVector) reader.read(&vector, sizeof(vector));
    // Each shape takes its value and its type word at least.
    if (reader.hasFailed() || u64{count} * 8 > reader.remaining()) return false;
    mpGeometryParam = static_cast<u32*>(collisionObjPartAllocator()->alloc(u64{count} * 4 + 16, 16));
    if (mpGeometryParam == nullptr || !reader.read(mpGeometryParam, count * 4)) return false;
    if (!mGeometryArray.reserve(count)) return false;
    for (u32 i = 0; i < count; ++i) {
        const u32 type = reader.readU32();
        const u32 size = rCollisionObj::shapeStoredSize(type);
        u8 bytes[kCollisionObjShapeBytesMax];
        if (size == 0 || size > sizeof(bytes) || !reader.read(bytes, size)) return false;
        KxGeometry* shape = KxGeometry::createByType(type);
        if (shape == nullptr) return false;
        KxMemoryStream stream;
        stream.attach(bytes, size, KxMemoryStream::READABLE);
        {
            KxBinaryReader shapeReader(&stream, 64);
            shape->read(shapeReader);
        }
        if (!mGeometryArray.push(shape)) {
            kxDelete(shape);
            return false;
        }
    }
    return true;
}

void rCollisionObj::cPartsData::write(KxBinaryWriter& writer) const {
    const u32 count = getGeometryNum();
    writer.writeU32(count);
    writer.writeU32(mParam);
    for (const KxVector4& vector : mParamVector) {
        writer.writeF32(vector.x);
        writer.writeF32(vector.y);
        writer.writeF32(vector.z);
        writer.writeF32(vector.w);
    }
    for (u32 i = 0; i < count; ++i) writer.writeU32(mpGeometryParam != nullptr ? mpGeometryParam[i] : 0);
    for (u32 i = 0; i < count; ++i) {
        const KxGeometry* shape = getGeometry(i);
        writer.writeU32(shape != nullptr ? shape->mType : 0);
        if (shape != nullptr) shape->write(writer);
    }
}

// ---- The resource ----

bool rCollisionObj::isPartShapeType(u32 type) {
    return type == KX_GEOM_SPHERE || type == KX_GEOM_CAPSULE || type == KX_GEOM_AABB || type == KX_GEOM_OBB ||
           type == KX_GEOM_TRIANGLE;
}

u32 rCollisionObj::shapeStoredSize(u32 type) {
    static const u32 sizes[5] = {collisionObjMeasure(KX_GEOM_SPHERE), collisionObjMeasure(KX_GEOM_CAPSULE),
                                 collisionObjMeasure(KX_GEOM_AABB), collisionObjMeasure(KX_GEOM_OBB),
                                 collisionObjMeasure(KX_GEOM_TRIANGLE)};
    switch (type) {
        case KX_GEOM_SPHERE: return sizes[0];
        case KX_GEOM_CAPSULE: return sizes[1];
        case KX_GEOM_AABB: return sizes[2];
        case KX_GEOM_OBB: return sizes[3];
        case KX_GEOM_TRIANGLE: return sizes[4];
        default: return 0;
    }
}

rCollisionObj::rCollisionObj() { mAttr = kCollisionObjAttr; }

rCollisionObj::~rCollisionObj() { clear(); }

void rCollisionObj::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mMagic", KX_PROP_TYPE_U32, &mMagic));
    list.add(KxProperty::field(this, "mVersion", KX_PROP_TYPE_U32, &mVersion));
    list.add(KxProperty::field(this, "mPartsNum", KX_PROP_TYPE_U32, &mPartsNum));
    cResource::buildPropertyList(list);
}

void rCollisionObj::clear() {
    if (mpParts != nullptr) {
        for (u32 i = mPartsNum; i-- > 0;) mpParts[i].~cPartsData();
        collisionObjPartAllocator()->free(reinterpret_cast<u8*>(mpParts) - kCollisionObjCountHeader);
    }
    mpParts = nullptr;
    mPartsNum = 0;
    if (mpRecord != nullptr) collisionObjAllocator()->free(mpRecord);
    mpRecord = nullptr;
    mRecordNum = 0;
}

bool rCollisionObj::allocate(u32 parts, u32 records) {
    clear();
    u8* block = static_cast<u8*>(
        collisionObjPartAllocator()->alloc(kCollisionObjCountHeader + u64{parts} * sizeof(cPartsData), 16));
    mpRecord = static_cast<u8*>(collisionObjAllocator()->alloc(u64{records} * RECORD_SIZE + 16, 16));
    if (block == nullptr || mpRecord == nullptr) {
        if (block != nullptr) collisionObjPartAllocator()->free(block);
        clear();
        return false;
    }
    *reinterpret_cast<u32*>(block) = parts;
    mpParts = reinterpret_cast<cPartsData*>(block + kCollisionObjCountHeader);
    for (u32 i = 0; i < parts; ++i) new (&mpParts[i]) cPartsData();
    mPartsNum = parts;
    mRecordNum = records;
    for (u64 i = 0; i < u64{records} * RECORD_SIZE; ++i) mpRecord[i] = 0;
    return true;
}

bool rCollisionObj::load(KxStream& stream) { return nCollision::loadBounded(stream, *this); }

bool rCollisionObj::save(KxStream& stream) { return nCollision::saveWritten(stream, *this); }

bool rCollisionObj::read(KxBoundedReader& reader) {
    clear();
    mMagic = reader.readU32();
    mVersion = reader.readU32();
    if (reader.hasFailed() || mVersion != VERSION) return false;
    const u32 records = reader.readU32();
    const u32 parts = reader.readU32();
    // The records and every part's fixed words must lie in the data left.
    const u64 least = u64{records} * RECORD_SIZE + u64{parts} * cPartsData::HEADER_SIZE;
    bool ok = !reader.hasFailed() && least <= reader.remaining() && allocate(parts, records);
    ok = ok && reader.read(mpRecord, records * RECORD_SIZE);
    for (u32 i = 0; ok && i < parts; ++i) ok = mpParts[i].read(reader);
    if (!ok) clear();
    return ok;
}

bool rCollisionObj::write(KxBinaryWriter& writer) const {
    writer.writeU32(mMagic);
    writer.writeU32(mVersion);
    if (mVersion != VERSION) return false;
    writer.writeU32(mRecordNum);
    writer.writeU32(mPartsNum);
    if (mRecordNum != 0) writer.writeBytes(mpRecord, mRecordNum * RECORD_SIZE);
    for (u32 i = 0; i < mPartsNum; ++i) mpParts[i].write(writer);
    return true;
}
