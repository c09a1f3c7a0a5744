#pragma once
// rCollisionObj ("obc"): simple collision shapes grouped into parts, each part
// with its spheres, capsules, boxes, oriented boxes and triangles, one value
// per shape and two part-level words, beside an array of 32-byte records.
// The units and data that use the resource read the parts; the collision
// system does not look at them after loading.
//
// Reading checks every count against the data left and refuses shape types
// it cannot create; a failed read leaves the resource empty, and a second
// read replaces the first content.
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

class KxBinaryWriter;
class KxBoundedReader;
class KxGeometry;

class rCollisionObj : public cResource {
    KX_DECLARE_CLASS(rCollisionObj)

public:
    static constexpr u32 VERSION = 0x77b15dd8;
    static constexpr u32 HEADER_SIZE = 16;
    static constexpr u32 RECORD_SIZE = 32;

    class cPartsData : public KxObject {
        KX_DECLARE_CLASS(rCollisionObj::cPartsData)

    public:
        static constexpr u32 HEADER_SIZE = 40;

        static cPartsData* create() { return kxNew<cPartsData>(); }

        cPartsData();
        ~cPartsData() override;
        cPartsData(const cPartsData&) = delete;
        cPartsData& operator=(const cPartsData&) = delete;

        // Deletes the shapes and frees the value array.
        void clear();
        // One part; false (part cleared) for a count the data cannot hold,
        // an unknown shape type or no memory.
        bool read(KxBoundedReader& reader);
        void write(KxBinaryWriter& writer) const;

        u32 getGeometryNum() const { return mGeometryArray.getLength(); }
        KxGeometry* getGeometry(u32 index) const;
        // Appends a shape (owned from then on) with its value; false without memory.
        bool addGeometry(KxGeometry* shape, u32 value);

    private:
        bool readShapes(KxBoundedReader& reader);

    public:

        u32 mParam = 0;
        KxVector4 mParamVector[2] = {};
        KxArray mGeometryArray;
        u32* mpGeometryParam = nullptr;
    };

    static rCollisionObj* create() { return kxNew<rCollisionObj>(); }
    // Whether a part may hold shapes of this type (5, 6, 7, 8, 11).
    static bool isPartShapeType(u32 type);
    // The bytes of a shape type's stored form; 0 for a type a part cannot hold.
    static u32 shapeStoredSize(u32 type);

    rCollisionObj();
    ~rCollisionObj() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "obc"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    // The content lives until the resource is destroyed or read again.
    void unload() override {}
    bool read(KxBoundedReader& reader);
    // False for a version other than VERSION (after its 8 bytes).
    bool write(KxBinaryWriter& writer) const;
    // Drops the parts and the records.
    void clear();
    // Replaces the content by `parts` empty parts and `records` zeroed
    // records; false (left empty) without memory.
    bool allocate(u32 parts, u32 records);

    u32 getPartsNum() const { return mPartsNum; }
    cPartsData* getPart(u32 index) const { return index < mPartsNum ? &mpParts[index] : nullptr; }
    u32 getRecordNum() const { return mRecordNum; }
    u8* getRecords() const { return mpRecord; }

    u32 mMagic = 0;
    u32 mVersion = 0;

private:
    cPartsData* mpParts = nullptr;
    u32 mPartsNum = 0;
    u8* mpRecord = nullptr;
    u32 mRecordNum = 0;
};
