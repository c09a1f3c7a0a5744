#pragma once
// sPrimitive: the system through which effects, particles, screen units and
// the system menu draw their primitives. Producers write 32-byte vertices
// into one shared vertex buffer and add tags with sort keys to the primitive
// context of their draw context's thread index. A caller brackets a group
// of producers with beginContexts and endContexts; at the end the tags of
// all contexts are sorted (one job per context), merged into one list by
// descending key and shared out over the job threads, which draw them.
//
// Storage is taken once: 6 MiB of vertex memory, 58,254 tags and 1,025
// texture records; each frame's beginFrame reuses it from the start.
#include "app/unit/cSystem.h"
#include "render/primitive/PrimRecords.h"
#include "render/primitive/cBlendState.h"

class cDraw;
class cPrim;
class cPrimBuffer;
class cPrimTexHandle;
class cPrimTagManager;
class cPrimBufferManager;
class cPrimTexHandleManager;

namespace nDraw {
class Texture;
}

class sPrimitive : public cSystem {
    KX_DECLARE_CLASS(sPrimitive)

public:
    static constexpr u32 CONTEXT_NUM = 16;
    static constexpr u32 VERTEX_BUFFER_BYTES = 0x600000;
    static constexpr u32 TAG_STORE_BYTES = 0x400000;
    // The screen pass's kind, whose vertices are pixels of viewport 0, and
    // the package's placement slot of the primitive program with its screen
    // variant, which its runs bind.
    static constexpr u32 SCREEN_KIND = 23;
    static constexpr u32 SLOT_PLACEMENT = 2514;
    static constexpr u32 SLOT_SCREEN_PLACEMENT = 2515;
    // The decals' kind (uAdhesion): its triangles and patches (vertex types
    // 3 and 19) carry 16-bit texture coordinates, read through the package's
    // decal vertex format.
    static constexpr u32 DECAL_KIND = 15;
    static constexpr u32 DECAL_FORMAT = 0xDECA104E;
    // The particle billboards' vertex (types 4 and 20 with high bit 22):
    // texels, size, angle and corner bytes that the package's vertex stage
    // spreads.
    static constexpr u32 PARTICLE_BILLBOARD_FORMAT = 0xB111B04F;
    // The particle ribbons' vertices (type 2): the cell form (high bit 22,
    // texel coordinates) and the run form (encoded coordinates); the
    // package's vertex stage widens them across the view.
    static constexpr u32 RIBBON_CELL_FORMAT = 0x81BB0050;
    static constexpr u32 RIBBON_RUN_FORMAT = 0x81BC0051;

    // A slice of a group's merged tags that one draw takes.
    struct Share {
        u32 mIndex;
        nPrim::TagItem* mpItems;
        u32 mCount;
        u8 mTag;
    };
    // The last parameter pointers a share wrote.
    struct ParamCache {
        const void* mpParams[nPrim::PARAM_NUM];
    };
    // Tags of a share drawn by one draw.
    struct Run {
        u32 mKind;
        u64 mStateWord;
        const void* const* mpParams;
        const nPrim::TagItem* mpFirst;
        u32 mTags;
        u32 mVertices;
        u32 mIndices;
    };
    struct MergeCursor {
        nPrim::TagItem* mpItems;
        const void* mpSpare;
        u32 mNext;
        u32 mCount;
    };

    sPrimitive() : sPrimitive(VERTEX_BUFFER_BYTES, TAG_STORE_BYTES) {}
    sPrimitive(u32 vertexBytes, u32 tagBytes);
    ~sPrimitive() override;
    static sPrimitive* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

    // The frame's pre-step: shares the tag store over the job threads'
    // contexts and rewinds the vertex buffer and the record pool.
    virtual void beginFrame();
    virtual void endFrame();
    // Opens a tag group: on the context of `draw` alone (count 0: 0 or 9),
    // or on all contexts (0, or 1 when a push failed).
    virtual u32 beginContexts(cDraw& draw, cDraw* threadContexts, u32 count, u8 tag);
    // Sorts, merges, draws and drops the group's tags; the result as for beginContexts (10 for 9).
    virtual u32 endContexts(cDraw& draw, cDraw* threadContexts, u32 count);
    virtual void create(u32 vertexBytes, u32 tagBytes);
    virtual void release();
    // Draws one share of a group's sorted tags on `draw`: the share's
    // constant blocks, then one indexed draw per run of compatible tags.
    virtual void drawTags(cDraw& draw, const Share& share);
    // The run's shaders, slot variants and parameter blocks: the blend class.
    virtual u32 setupShaders(cDraw& draw, u64 stateWord, ParamCache& cache, const void* const* params);
    // Records the run's vertices and indices: the tag count, or 0 when nothing was recorded.
    virtual u32 drawBatch(cDraw& draw, const nPrim::TagItem* first, u32 tags, u32 vertices, u32 indices);
    virtual void setupDepthStencil(cDraw& draw, u64 stateWord);
    virtual void setupBlend(cDraw& draw, u64 stateWord);
    virtual void setupConstants(cDraw& draw, u64 stateWord, ParamCache& cache, const void* const* params);
    virtual void resetContexts();

    void drawRun(cDraw& draw, const Run& run, u32 shareIndex, ParamCache& cache, bool reduction, u32 threshold);
    void setupTopology(cDraw& draw, u64 stateWord);
    // The pixel mode 0-12 of a state word.
    u32 selectPixelMode(u64 stateWord) const;
    // The blend class 0-3, with its slot variants bound.
    u32 selectBlendClass(cDraw& draw, u64 stateWord, u32 pixelMode);
    void bindRecordTextures(cDraw& draw, u64 stateWord, u32 pixelMode);
    // The blend class of a state word and pixel mode, without binding.
    static u32 blendClassOf(u64 stateWord, u32 pixelMode);
    // The scene texture the screen mapping and refraction read: the
    // override, else the current scene's result texture of target 21.
    nDraw::Texture* sceneTextureB(const cDraw& draw) const;
    // The distortion source of `draw`'s thread context, ahead of the
    // override: units drawing at once on other contexts keep theirs apart.
    void setDistortionSource(const cDraw& draw, nDraw::Texture* texture);
    nDraw::Texture* getDistortionSource(const cDraw& draw) const;

    // The context of `draw`'s thread index bound to it, for a batch of
    // `kind` (low 5 bits) from `owner`.
    cPrim* beginPrimitive(cDraw& draw, u32 kind, const void* owner);
    // As beginPrimitive with kind 23 for mode 2 and 17 for any other mode.
    cPrim* beginScreenPrimitive(cDraw& draw, u32 mode, const void* owner);

    // Refills `buffer` with up to `bytes` of the shared vertex buffer.
    void allocVertices(cPrimBuffer& buffer, u32 bytes);
    // Refills `block` with the pool's next block of records.
    void allocBatch(cPrimTexHandle& block);

    u32 getLifeState() const { return mLifeState; }
    cPrim* getContext(u32 index) const { return index < CONTEXT_NUM ? mpContexts[index] : nullptr; }
    u32 getContextCount() const { return mContextCount; }
    cPrimTagManager* getTagManager() const { return mpTagManager; }
    cPrimBufferManager* getVertexBuffer() const { return mpVertexBuffer; }
    cPrimTexHandleManager* getRecordPool() const { return mpRecordPool; }
    const MergeCursor& getMergeCursor(u32 index) const { return mCursors[index % CONTEXT_NUM]; }
    // The job-thread count beginFrame shares the tag store over (1-16).
    static u32 activeContextCount();

    u32 mScreenLayout = 0;
    u32 mVirtualScrW = 1280;
    u32 mVirtualScrH = 720;

    nDraw::Texture* mpSceneTextureOverride = nullptr;
    nDraw::Texture* mpDistortionSources[CONTEXT_NUM] = {};
    cBlendState mBlendState;

    u32 mReductionDist = 100;
    f32 mNearStart = 256.0f;
    f32 mNearEnd = 512.0f;
    f32 mFarStart = 1024.0f;
    f32 mFarEnd = 2048.0f;
    f32 mVolumeScale = 10.0f;
    f32 mIntensityScale = 1.0f;
    f32 mParallaxScale = 1.0f;
    f32 mParallaxFadeStart = 800.0f;
    f32 mParallaxFadeEnd = 1000.0f;
    u32 mParallaxMinLoop = 4;
    u32 mParallaxMaxLoop = 64;
    u32 mPrimModelLtNum = 8;
    f32 mPrimAlphaClip = 0.001f;
    f32 mDepthCmpLimit = 1.0f;
    s32 mPrimStencilFunc = 0;
    u8 mPrimStencilRef = 0;
    // Draw the merged tags as jobs on the job threads.
    bool mParallelDraw = true;
    bool mParallaxEnable = true;
    bool mVolumeEnable = true;
    bool mAutoReduction = false;
    bool mOcclusionVTF = true;
    bool mDrawPrimitive = true;
    u32 mDepthDiv = 4;
    f32 mRefractZBlur = 1.0f;
    f32 mRefractZThreshold = 0.0f;
    u32 mScreenPassLayer = 0;
    f32 mSceneClampRange = 0.05f;
    u32 mSceneClampType = 1;
    f32 mTessDistMin = 500.0f;
    f32 mTessDistMax = 5000.0f;

private:
    struct SortJob {
        cPrim* mpPrim;
        nPrim::TagItem* mpScratch;
    };
    struct DrawJob {
        sPrimitive* mpSystem;
        cDraw* mpDraw;
        Share mShare;
    };

    // The blocks of slots 688, 690 and 691 for a share; `screen` is the
    // scene texture the screen mapping refers to.
    void writeShareBlocks(cDraw& draw, const nDraw::Texture* screen);
    void writeScreenMapping(cDraw& draw, const nDraw::Texture* screen);
    u32 endOneContext(cDraw& draw);
    u32 endAllContexts(cDraw& draw, cDraw* threadContexts, u32 count);
    // Sorts every context's level into its slice of `merged`: the total.
    void sortContexts(nPrim::TagItem* merged);
    void mergeContexts(nPrim::TagItem* merged, u32 total);
    void drawShares(cDraw& draw, cDraw* threadContexts, u32 count, nPrim::TagItem* merged, u32 total, u8 tag);
    u32 popAll();
    static void sortJob(void* user, u32 entry);
    static void drawJob(void* user, u32 entry);

    static sPrimitive* mpInstance;

    cPrim* mpContexts[CONTEXT_NUM] = {};
    MergeCursor mCursors[CONTEXT_NUM] = {};
    u32 mContextCount = 0;
    cPrimTexHandleManager* mpRecordPool = nullptr;
    cPrimBufferManager* mpVertexBuffer = nullptr;
    cPrimTagManager* mpTagManager = nullptr;
    u32 mLifeState = 0;
};

void primitiveAllocVertices(cPrimBuffer& buffer, u32 bytes);
void primitiveAllocBatch(cPrimTexHandle& block);

// The indices of a run's tags: patches of quads for vertex types 19 and 20,
// else strips joined by the cut index 0xFFFF. Answers the count written.
u32 primitiveWriteIndices(u16* out, const nPrim::TagItem* first, u32 tags);
// The topology code of a vertex type: 4 strips, 13 patches, 2 line strips.
u32 primitiveTopologyOf(u32 vertexType);
// The block of slot 696 from P6 (zeros without it).
void primitiveWriteP6Block(cDraw& draw, const void* p6);
// Slot 2108's variant for high bits 29 and 30 by the sign of P6's word 2;
// 2108 itself without those bits or without P6.
u32 primitiveP6Variant(u64 stateWord, const void* p6);
