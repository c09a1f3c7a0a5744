#pragma once
// rImplicitSurface ("is"): geometry bounding a volume, for the volume fog:
// one vertex buffer, one index buffer of 16-bit indices and a list of
// primitives, each an indexed range with its bounding box. A file holds the
// magic "IS_n", a 0 word, the primitive count N with N 44-byte records
// (box maximum, box minimum, start index, index count, base vertex, stride,
// vertex-format hash), then the vertex bytes and the index bytes, each
// after its size.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

namespace nDraw {
class IndexBuffer;
class VertexBuffer;
}  // namespace nDraw

class rImplicitSurface : public cResource {
    KX_DECLARE_CLASS(rImplicitSurface)

public:
    static constexpr u32 MAGIC = 0x6E5F5349;
    static constexpr u32 ATTR = 16;
    static constexpr u32 HEADER_BYTES = 12;
    static constexpr u32 RECORD_BYTES = 44;
    static constexpr u32 INDEX_BYTES = 2;

    struct alignas(16) PrimitiveInfo {
        u32 mStride;
        u32 mBaseVertex;
        u32 mStartIndex;
        u32 mIndexCount;
        KxVector3 mMin;
        KxVector3 mMax;
        u32 mVertexFormat;
    };

    rImplicitSurface();
    ~rImplicitSurface() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "is"; }
    bool postLoad() override { return true; }
    // False for a wrong magic or second word, a count or size past the
    // stream's end, a record whose range, base vertex or stride falls
    // outside the buffers, or a buffer that could not be made; a refusal
    // keeps nothing. Empty buffers are not made (the device has no buffers
    // of size 0).
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override;

    nDraw::VertexBuffer* getVertexBuffer() const { return mpVertexBuffer; }
    nDraw::IndexBuffer* getIndexBuffer() const { return mpIndexBuffer; }
    u32 getPrimitiveInfoNum() const { return mPrimitiveInfoNum; }
    const PrimitiveInfo* getPrimitiveInfo(u32 n) const { return n < mPrimitiveInfoNum ? &mpPrimitiveInfo[n] : nullptr; }

    // Where a file's parts lie.
    struct Layout {
        u32 mCount, mVertexAt, mVertexSize, mIndexAt, mIndexSize;
    };
    // The file checks, needing no device: true when `bytes` is a whole file
    // whose records fit its buffers.
    static bool parse(const u8* bytes, u32 size, Layout& layout);
    // Record n of a parsed file, its format hash resolved through the
    // shader system (0 when unknown).
    static PrimitiveInfo readRecord(const u8* bytes, u32 n);

private:
    void release();

    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
    nDraw::IndexBuffer* mpIndexBuffer = nullptr;
    u32 mPrimitiveInfoNum = 0;
    PrimitiveInfo* mpPrimitiveInfo = nullptr;
};
