#pragma once
// sGpuParticle: the GPU particle system. It lends the generators and
// particle nodes that draw through the GPU room in two pairs of shared
// dynamic buffers (vertices and indices, written in alternate frames) and in
// two staging blocks, all four reset once per frame, and keeps the list of
// the draw contexts it has handed out (sGpuParticleContext.h). One instance
// at a time; the main system creates it with its two budgets.
#include "app/unit/cSystem.h"
#include "render/primitive/cBlendState.h"

namespace nDraw {
class VertexBuffer;
class IndexBuffer;
}  // namespace nDraw

class sGpuParticle : public cSystem {
    KX_DECLARE_CLASS(sGpuParticle)

public:
    class cContext;
    struct cThreadSlot;
    class cBillboardContext;
    class cPointContext;
    class cLineContext;
    class cPolylineContext;
    class cInfiniteContext;

    // The budgets of the main system.
    static constexpr u32 MAIN_VERTEX_BUDGET = 3145728;
    static constexpr u32 MAIN_INDEX_BUDGET = 1048576;
    static constexpr u32 INFINITE_CAPACITY_MAX = 65535;

    // Ranges of the mapped buffers the frame's draws wrote; past this many
    // the whole handed-out part is uploaded.
    static constexpr u32 WRITTEN_RANGE_MAX = 256;
    struct cWrittenRanges {
        u32 mRanges[WRITTEN_RANGE_MAX][2];
        u32 mCount = 0;
        bool mOverflow = false;
    };

    struct cBufferSet {
        u32 mCurrentVB = 0;
        u32 mCurrentIB = 0;
        u32 mVBSize = 0;
        u32 mVBUsed = 0;
        u32 mVBFill = 0;
        nDraw::VertexBuffer* mpVertexBuffers[2] = {};
        u8 mVBMapped[2] = {};
        u8* mpVertexWrite = nullptr;
        u32 mIBSize = 0;
        u32 mIBUsed = 0;
        u32 mIBFill = 0;
        nDraw::IndexBuffer* mpIndexBuffers[2] = {};
        u8 mIBMapped[2] = {};
        u8* mpIndexWrite = nullptr;
        u8* mpStagingVertices = nullptr;
        u8* mpStagingVertexCursor = nullptr;
        u32 mStagingVertexSize = 0;
        u32 mStagingVertexUsed = 0;
        u8* mpStagingIndices = nullptr;
        u8* mpStagingIndexCursor = nullptr;
        u32 mStagingIndexSize = 0;
        u32 mStagingIndexUsed = 0;
        cWrittenRanges mVBWritten;
        cWrittenRanges mIBWritten;
    };

    sGpuParticle() : sGpuParticle(0, 0) {}
    // Each budget is cut in thirds: two for each buffer of the pair, one for
    // the staging block. Budgets that leave any of them empty make no buffer
    // set (the device refuses empty buffers) and every reservation fails.
    sGpuParticle(u32 vertexBudget, u32 indexBudget);
    ~sGpuParticle() override;
    static sGpuParticle* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    // The frame's per-frame slot: nothing (the frame is opened and closed
    // by beginFrame and endFrame).
    void update() override;
    // Maps the current buffers with discard and resets the four allocators.
    virtual void beginFrame();
    // Keeps the frame's statistics, unmaps, switches to the other buffers of
    // each pair and resets every context.
    virtual void endFrame();

    // Contexts of each kind, appended to the list under the lock; null when
    // none can be allocated.
    cBillboardContext* createContext(u32 capacity);
    cPointContext* createPointContext(u32 capacity);
    cLineContext* createLineContext(u32 capacity);
    cPolylineContext* createPolylineContext(u32 capacity);
    // The capacity is clamped to 65,535.
    cInfiniteContext* createInfiniteContext(u32 capacity);
    // Unlinks and deletes a context of this system; nothing for null, for a
    // context not in the list, or when the count is 0.
    void releaseContext(cContext* context);

    // Space of this frame in the mapped shared buffers: 0, or 1 with null
    // pointers (space taken by the vertex part stays taken when the index
    // part fails).
    u32 allocBuffers(u32 vertexBytes, u32 indexBytes, u8** vertices, u32* vertexOffset, u8** indices,
                     u32* indexOffset);
    u8* allocVertices(u32 vertexBytes, u32* vertexOffset);
    u32 allocStagingBuffers(u32 vertexBytes, u32 indexBytes, u8** vertices, u8** indices);
    u8* allocStagingVertices(u32 vertexBytes);
    // A draw's copy into the mapped vertex (or index) buffer at `offset`:
    // only the ranges written reach the device at the frame's end.
    void noteWritten(bool index, u32 offset, u32 bytes);

    const cBufferSet* getBufferSet() const { return mpBufferSet; }
    nDraw::VertexBuffer* currentVertexBuffer() const;
    nDraw::IndexBuffer* currentIndexBuffer() const;
    cContext* getFirstContext() const { return mpFirst; }
    const cBlendState& getBlendTable() const { return mBlendTable; }

    f32 mNearStart = 256.0f;
    f32 mNearEnd = 512.0f;
    f32 mFarStart = 1024.0f;
    f32 mFarEnd = 2048.0f;
    f32 mAlphaClip = 0.01f;
    u32 mReductionDist = 100;
    bool mAutoReduction = false;
    u32 mVBSize = 0;
    u32 mIBSize = 0;
    u32 mTotalVBSize = 0;
    u32 mTotalIBSize = 0;
    u32 mUsedVBSize = 0;
    u32 mUsedIBSize = 0;
    u32 mTempVBSize = 0;
    u32 mTempIBSize = 0;
    u32 mUsedTempVBSize = 0;
    u32 mUsedTempIBSize = 0;
    u32 mContextCount = 0;
    u32 mContextDrawNum = 0;
    bool mDrawParticle = true;

private:
    template <class Context>
    Context* linkContext(u32 capacity);
    bool holds(const cContext* context) const;
    void createBufferSet(u32 vertexBytes, u32 indexBytes, u32 stagingVertexBytes, u32 stagingIndexBytes);
    void destroyBufferSet();
    // One bump step on a shared buffer: the offset and pointer, or null.
    static u8* bump(u8*& write, u32& fill, u32& used, u32 size, u32 bytes, u32* offset);
    static u8* bumpStaging(u8*& cursor, u32& used, u32 size, u32 bytes);

    static sGpuParticle* mpInstance;
    cContext* mpFirst = nullptr;
    cContext* mpLast = nullptr;
    cBlendState mBlendTable;
    cBufferSet* mpBufferSet = nullptr;
};
