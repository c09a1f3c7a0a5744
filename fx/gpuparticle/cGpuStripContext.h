#pragma once
// Least form of the GPU strip context of the polyline generators: per draw
// context a fill record with the ribbon vertices and 16-bit strip indices
// appended since its beginFill, and the last submit. It keeps what it is
// given so that callers can be checked; drawing it is the GPU particle
// drawing's.
#include "fx/gpuparticle/cGpuParticleContext.h"

// The mapping state a fill record writes through.
struct cRibbonMapping {
    u8* mpVertexWrite = nullptr;
    u16* mpIndexWrite = nullptr;
    u32 mRibbonCount = 0;
    u32 mState = 0;  // 0 not begun, 1 begun, 2 failed this frame
};

struct cRibbonFillRecord {
    u32 mIndicesUsed = 0;
    u32 mIndexCapacity = 0;
    u32 mVerticesUsed = 0;
    u32 mVertexCapacity = 0;
    u32 mNextVertex = 0;
    cRibbonMapping* mpMapping = nullptr;
};

class cGpuStripContext : public cGpuParticleContext {
public:
    static constexpr u32 VERTEX_BYTES = 32;
    static constexpr u32 INDEX_SLACK = 512;
    static constexpr u32 BEGIN_OK = 0;
    static constexpr u32 BEGIN_AGAIN = 1;
    static constexpr u32 BEGIN_NO_SPACE = 2;

    struct Submit {
        u32 mPrimitiveKind = 0;
        u32 mRibbonCount = 0;
        u32 mStateWords[2] = {};
        s32 mSortKey = 0;
        u32 mSubmitNum = 0;
    };

    ~cGpuStripContext() override;

    // Maps the draw context's vertex and index space (2 x the point
    // capacity vertices, 512 more indices) and begins its record: 0; non-zero
    // when begun or failed already this frame, or the space cannot be had
    // (the record is then marked failed).
    u32 beginFill(cDraw& draw);
    // Records the draw of the draw context's filled ribbons; 1, with
    // nothing recorded, when the record was not begun. `count` is not read.
    u32 submit(cDraw& draw, u32 primitiveKind, u32 count, const u32* stateWords, s32 sortKey);
    void beginFrame() override;

    cRibbonFillRecord& fillRecord(const cDraw& draw) { return mRecords[slotOf(draw)]; }
    const cRibbonFillRecord& getFillRecord(u32 slot) const { return mRecords[slot < THREAD_SLOT_NUM ? slot : 0]; }
    // The space of a slot as mapped at its beginFill (null before).
    const u8* getVertices(u32 slot) const { return mSpace[slot < THREAD_SLOT_NUM ? slot : 0].mpVertices; }
    const u16* getIndices(u32 slot) const { return mSpace[slot < THREAD_SLOT_NUM ? slot : 0].mpIndices; }
    const Submit& getLastSubmit(u32 slot) const { return mSubmits[slot < THREAD_SLOT_NUM ? slot : 0]; }

    cGpuStripContext() = default;

private:
    struct Space {
        u8* mpVertices = nullptr;
        u16* mpIndices = nullptr;
    };
    cRibbonFillRecord mRecords[THREAD_SLOT_NUM];
    cRibbonMapping mMappings[THREAD_SLOT_NUM];
    Space mSpace[THREAD_SLOT_NUM];
    Submit mSubmits[THREAD_SLOT_NUM];
};
