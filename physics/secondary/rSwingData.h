#pragma once
// rSwingData ("swd"): what a swaying model draws with besides its own
// model: one 64-byte record per primitive (two swing vectors, the offset of
// the primitive's swing vertices and its flags) and the swing vertex bytes
// of all primitives, with model-wide shading flags, a shading variant and a
// wind frequency. Little-endian: the magic "SWD\0", the version, the record
// count, the vertex byte count, the extended-format flag, shading flags A,
// B and C (one byte each), the variant (0 to 3), the frequency, then the
// records and the vertex bytes. Counts are checked against the bytes
// present and the file loads whole or not at all; whether the records cover
// a model's primitives and their vertices is only known at draw time.
#include "app/resource/cResource.h"

namespace nDraw {
class VertexBuffer;
}  // namespace nDraw

class rSwingData : public cResource {
    KX_DECLARE_CLASS(rSwingData)

public:
    static constexpr u32 MAGIC = 0x00445753;  // "SWD\0"
    static constexpr u32 VERSION = 1;
    static constexpr u32 HEADER_SIZE = 28;
    static constexpr u32 MAX_RECORDS = 65536;
    static constexpr u32 MAX_VERTEX_BYTES = 64u << 20;
    static constexpr u32 MAX_VARIANT = 3;

    struct Record {
        f32 mVector0[3];
        u32 mUnused0;
        u32 mVertexOffset;
        u32 mUnused1[3];
        f32 mVector1[3];
        u32 mUnused2;
        u32 mFlags;
        u32 mUnused3[3];

        static constexpr u32 FLAG_NO_WIND = 1u << 24;
        static constexpr u32 FLAG_SHADING = 1u << 25;
        static constexpr u32 FLAG_SHADING_VARIANT = 1u << 26;
        static constexpr u32 FLAG_SECOND_VARIANT = 1u << 27;
        u32 getStride() const { return (mFlags >> 16) & 0xFFu; }
    };
    static_assert(sizeof(Record) == 64);

    rSwingData() { mAttr = ATTR_NATIVE; }
    ~rSwingData() override;

    const char* getExtension() override { return "swd"; }
    bool load(KxStream& stream) override;
    // The layout load reads; true.
    bool save(KxStream& stream) override;
    void unload() override;

    // Null once unloaded, or when the file held no records.
    const Record* getRecordTable() const { return mpRecords; }
    u32 getRecordNum() const { return mRecordNum; }
    // Record `index`, or null past the table.
    const Record* getRecord(u32 index) const { return index < mRecordNum ? &mpRecords[index] : nullptr; }
    // The record's `vertexCount` vertices lie inside the vertex bytes.
    bool coversVertices(const Record& record, u32 vertexCount) const;
    nDraw::VertexBuffer* getVertexBuffer() const { return mpVertexBuffer; }
    u32 getVertexBytes() const { return mVertexBytes; }

    bool mExtendedFormat = false;
    bool mShadingA = false;
    bool mShadingB = false;
    bool mShadingC = false;
    u32 mShadingVariant = 0;
    f32 mFrequency = 1.0f;

private:
    Record* mpRecords = nullptr;
    u32 mRecordNum = 0;
    u32 mVertexBytes = 0;
    u8* mpVertexCopy = nullptr;  // kept for saving
    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
};
