#pragma once
// The GPU particle draw contexts. A context keeps one slot for each draw
// thread (the draw context's thread index, 0-15); a generator begins its
// slot (space in the frame's shared and staging buffers for its capacity),
// pushes 32-byte records or writes at the slot's cursors, and draws: one
// draw command per context and view. Each thread works only in its own slot.
#include <cstring>

#include "fx/gpuparticle/sGpuParticle.h"
#include "render/device/cDraw.h"

class rTexture;

struct sGpuParticle::cThreadSlot {
    u32 mCount = 0;
    u32 mDrawn = 0;
    u32 mState = 0;  // 0 idle, 1 begun, 2 failed this frame
    rTexture* mpTexture = nullptr;
    s32 mTexParams[2] = {};
    u32 mTexWords[3] = {};
    u8* mpVertexRegion = nullptr;
    u8* mpWriteCursor = nullptr;
    u32 mVertexOffset = 0;
    u8* mpIndexRegion = nullptr;
    u8* mpIndexCursor = nullptr;
    u32 mIndexOffset = 0;
    u8* mpStagingVertices = nullptr;
    u32 mStagingVertexSize = 0;
    u8* mpStagingIndices = nullptr;
    u32 mStagingIndexSize = 0;
    // The colour-filter block of the generator drawing on this thread.
    f32 mFilterFactor0 = 0.0f;
    f32 mFilterFactor1 = 1.0f;
    s32 mFilterMode = 0;
    f32 mFilterWeights[3] = {0.2126f, 0.7152f, 0.0722f};
};

class sGpuParticle::cContext {
public:
    static constexpr u32 THREAD_SLOT_NUM = 16;
    static constexpr u32 RECORD_BYTES = 32;
    // The billboard kind's word at bytes 24-27 of every pushed record.
    static constexpr u32 RECORD_STAMP = 0x80018001u;
    // Results.
    static constexpr u32 RESULT_OK = 0;
    static constexpr u32 RESULT_REFUSED = 1;
    static constexpr u32 RESULT_NO_SPACE = 4;
    static constexpr u32 RESULT_NEGATIVE_DEPTH = 11;
    static constexpr u32 RESULT_NOTHING = 17;
    // Flag-word bits the draw reads.
    static constexpr u32 SECOND_NO_REDUCTION = 1u << 1;
    static constexpr u32 SECOND_SAMPLER_VARIANT = 1u << 2;
    static constexpr u32 SECOND_PARAM_2569 = 1u << 8;
    static constexpr u32 SECOND_FOG_OFF = 1u << 12;
    static constexpr u32 SECOND_PARAM_2566 = 1u << 18;
    static constexpr u32 SECOND_COLOUR_FILTER = 1u << 29;
    static constexpr u32 SORT_DEPTH_COMPUTE = 32767;

    cContext(u32 kind, u32 capacity);
    virtual ~cContext();
    cContext(const cContext&) = delete;
    cContext& operator=(const cContext&) = delete;

    // The eight operations.
    virtual u32 setTexture(cDraw& draw, rTexture* texture, const s32* params, u32 a, u32 b, u32 c);
    virtual u32 begin(cDraw& draw);
    virtual u32 push(cDraw& draw, const void* record) { return stageRecord(draw, record, false); }
    virtual u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth);
    virtual void resetFrame();
    virtual void resetSlot(cDraw& draw);
    virtual void applyFogVariant(cDraw& draw, bool fogOn, u32 blend);

    // The slot of the thread drawing with `draw`; null for thread indexes
    // of 16 or more, which have no slot.
    cThreadSlot* slotOf(const cDraw& draw);
    const cThreadSlot& getSlot(u32 index) const { return mSlots[index < THREAD_SLOT_NUM ? index : 0]; }
    cThreadSlot& slot(u32 index) { return mSlots[index < THREAD_SLOT_NUM ? index : 0]; }
    u32 getKind() const { return mKind; }
    u32 getCapacity() const { return mCapacity; }
    // A capacity taken at the next frame reset.
    void setPendingCapacity(u32 capacity) { mPendingCapacity = capacity; }
    cContext* getNext() const { return mpNext; }
    cContext* getPrev() const { return mpPrev; }

    // The fog-variant table (entries 14-27 repeat 0-13), read safely for any
    // blend index: past 33 as 1, 28-33 as index - 14.
    static u32 fogVariantOf(u32 blend);
    // The scene target and sort priority of a draw (steps of the draw shared
    // by every kind), from the reference position.
    struct SortChoice {
        u32 mTarget;
        u32 mPriority;
    };
    SortChoice chooseSort(const cDraw& draw, s32 target, s32 depth, const f32* position, const u32* flags) const;
    // The blend-table entry of a blend index (first-word bits 5-15): 17 on
    // for the alternate blends, past 33 entry 1.
    static u32 blendEntryOf(u32 blend, bool alternate);
    // Block 793 and parameter 2580 by second-word bit 29 and the slot's
    // filter; `bothFactors` puts the second factor second, else the first twice.
    static void bindColourFilter(cDraw& draw, const cThreadSlot& slot, u32 second, bool bothFactors);

protected:
    // Space for n records: the shared and staging bytes this kind takes.
    virtual u64 vertexBytesFor(u64 n) const = 0;
    virtual u64 indexBytesFor(u64 n) const = 0;
    // One 32-byte record at the drawing thread's cursor, with the billboard
    // stamp at bytes 24-27 when asked. Inline: generators push every
    // particle of a frame through it.
    u32 stageRecord(const cDraw& draw, const void* record, bool stamp) {
        if (draw.mThreadIndex >= THREAD_SLOT_NUM) return RESULT_REFUSED;
        cThreadSlot& slot = mSlots[draw.mThreadIndex];
        if (slot.mState != 1 || slot.mCount >= mCapacity) return RESULT_REFUSED;
        u8* at = slot.mpWriteCursor;
        std::memcpy(at, record, RECORD_BYTES);
        if (stamp) std::memcpy(at + 24, &RECORD_STAMP, 4);
        slot.mpWriteCursor = at + RECORD_BYTES;
        ++slot.mCount;
        return RESULT_OK;
    }
    // Begin of the kinds with vertex and index space, or vertex space only.
    u32 beginShared(cThreadSlot& slot);
    u32 beginVertices(cThreadSlot& slot);
    static void clearSlot(cThreadSlot& slot);
    // Steps 9-20 of the draw, for n particles of the slot.
    struct DrawSetup {
        u32 mTechniqueVariant;
        u32 mLayout;
        u32 mTopology;
        u32 mParam2552;
        u32 mParam2556;
        u32 mParam2578;
        bool mTextured;      // binds the slot's texture and fills block 792
        bool mBothFactors;   // block 793 holds both factors (else the first twice)
    };
    void bindCommonState(cDraw& draw, const cThreadSlot& slot, const DrawSetup& setup, const u32* flags);
    // Alpha clipping, the depth-stencil and rasterizer states and the blend.
    static void bindClipDepthBlend(cDraw& draw, const u32* flags);
    // The draw of the billboard, point and line kinds.
    u32 drawVertexKind(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth, const DrawSetup& setup,
                       u32 vertexBytesPerParticle, u32 verticesPerParticle);

    cContext* mpNext = nullptr;
    cContext* mpPrev = nullptr;
    u32 mKind = 1;
    u32 mCapacity = 0;
    u32 mPendingCapacity = 0;
    cThreadSlot mSlots[THREAD_SLOT_NUM];

private:
    friend class sGpuParticle;
};

class sGpuParticle::cBillboardContext final : public sGpuParticle::cContext {
public:
    explicit cBillboardContext(u32 capacity) : cContext(1, capacity) {}
    u32 begin(cDraw& draw) override;
    u32 push(cDraw& draw, const void* record) override { return stageRecord(draw, record, true); }
    u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) override;

protected:
    u64 vertexBytesFor(u64 n) const override { return 128 * n; }
    u64 indexBytesFor(u64 n) const override { return 10 * n; }
};

class sGpuParticle::cPointContext final : public sGpuParticle::cContext {
public:
    explicit cPointContext(u32 capacity) : cContext(1, capacity) {}
    u32 setTexture(cDraw&, rTexture*, const s32*, u32, u32, u32) override { return 0; }
    u32 begin(cDraw& draw) override;
    u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) override;

protected:
    u64 vertexBytesFor(u64 n) const override { return 32 * n; }
    u64 indexBytesFor(u64) const override { return 0; }
};

// The owner writes two 32-byte vertices per particle at the write cursor
// and counts the particles in the slot.
class sGpuParticle::cLineContext : public sGpuParticle::cContext {
public:
    static constexpr u32 PARTICLE_BYTES = 64;
    explicit cLineContext(u32 capacity) : cContext(1, capacity) {}
    u32 setTexture(cDraw&, rTexture*, const s32*, u32, u32, u32) override { return 0; }
    u32 begin(cDraw& draw) override;
    u32 push(cDraw&, const void*) override { return RESULT_REFUSED; }
    u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) override;
    // The next particle's 64 bytes at the drawing thread's cursor, counted;
    // null when the slot is not begun or full.
    u8* nextParticle(cDraw& draw);

protected:
    u64 vertexBytesFor(u64 n) const override { return PARTICLE_BYTES * n; }
    u64 indexBytesFor(u64) const override { return 0; }
};

// The owner writes 32-byte vertices and 16-bit indices at the slot's
// cursors, 0xFFFF after each strip, and counts them in its thread's strip
// counters.
class sGpuParticle::cPolylineContext : public sGpuParticle::cContext {
public:
    static constexpr u32 INDEX_SLACK = 512;
    struct cStripCounter {
        u32 mIndexCount = 0;
        u32 mIndexCapacity = 0;
        u32 mVertexCount = 0;
        u32 mVertexCapacity = 0;
        u32 mNextVertex = 0;
        cThreadSlot* mpSlot = nullptr;
    };

    explicit cPolylineContext(u32 capacity);
    u32 begin(cDraw& draw) override;
    u32 push(cDraw&, const void*) override { return RESULT_REFUSED; }
    u32 draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) override;
    void resetFrame() override;
    void resetSlot(cDraw& draw) override;
    // The strip counters of the drawing thread; null past slot 15.
    cStripCounter* countersOf(const cDraw& draw);
    const cStripCounter& getCounters(u32 index) const { return mCounters[index < THREAD_SLOT_NUM ? index : 0]; }

protected:
    u64 vertexBytesFor(u64 n) const override { return 64 * n; }
    u64 indexBytesFor(u64 n) const override { return 4 * n + 1024; }

private:
    cStripCounter mCounters[THREAD_SLOT_NUM];
};
