#pragma once
// uGrass2: the unit that shows one painted-ground field ("gr2"). Each frame
// it works out the effective fade and the settings' colour blocks; in online
// mode it keeps a 24-slot cache of generated clusters (least recently used
// rebound first) and advances their generation mOneFrameTrial attempts a
// frame. Its draws collect the near, visible, not faded-out cells with
// their LOD and share of blades.
//
// Threads: move runs on the game thread; collectCells runs in the draws and
// binds cache slots, so the draws of one unit run one after another.
#include "core/math/KxHermiteCurve.h"
#include "fx/grass/rGrass.h"
#include "fx/grass/rGrass2.h"
#include "fx/grass/uGrassReceiver.h"

class cDraw;
namespace nDraw {
class IndexBuffer;
}  // namespace nDraw

class uGrass2 : public uGrassField {
    KX_DECLARE_CLASS(uGrass2)

public:
    static constexpr u32 CACHE_SLOTS = 24;
    static constexpr u32 ITEM_MAX = 512;
    static constexpr u32 SETTINGS = 8;
    static constexpr u32 BLOCK_SETTING = 800;
    static constexpr u32 TEXTURE_QUALITY_MAX = 4;
    static constexpr u32 RENDER_NO_MASK = 1;
    static constexpr u32 RENDER_SHADOW_VARIANT = 2;
    static constexpr u32 RENDER_SCENE_SHADOW = 4;
    static constexpr u32 RENDER_NO_SHADOW_TEXTURE = 8;
    static constexpr u32 RENDER_NO_SCENE = 16;
    // The blade vertex (8 bytes), the alpha-to-coverage blend, the blade
    // kinds the grass programs key on (table blades, billboards), and the
    // sampler option with its values OPTION_SAMPLER + mTextureQuality.
    static constexpr u32 LAYOUT_BLADES = 3072;
    static constexpr u32 BLEND_ALPHA_TO_COVERAGE = 3073;
    static constexpr u32 BLADE_KIND = 3074;
    static constexpr u32 BLADE_KIND_BILLBOARD = 3075;
    static constexpr u32 OPTION_SAMPLER = 3076;
    static constexpr u32 VERTICES_PER_BLADE = 8;
    // The point map's batches: one index per blade, as many blades as the
    // point pattern holds.
    static constexpr u32 POINT_BATCH_INDICES = 3640;
    static constexpr u32 POINT_BATCH_VERTICES = 29120;
    static constexpr u32 PREPASS_PRIORITY = 0x3400000;
    // The largest priority a draw's sort key holds (27 bits).
    static constexpr u32 PRIORITY_MAX = 0x7FFFFFF;

    struct CacheEntry {
        rGrass2::BladeCache mBlades;
        rGrass2::Cluster* mpCluster = nullptr;
        u32 mStamp = 0;
    };

    class Cache {
    public:
        Cache();
        // Unbinds every entry and resets its blades.
        void clear();
        // Most recent first; then the frame stamp moves on and rebinding
        // starts again from the last slot.
        void beginFrame();
        // The entry bound to the cluster, stamped now; else the slot at the
        // rebinding index, rebound; null when this frame has none left.
        CacheEntry* find(rGrass2::Cluster* cluster);

        u32 mRebind = CACHE_SLOTS - 1;
        u32 mStamp = 1;
        CacheEntry mEntries[CACHE_SLOTS];
        CacheEntry* mpOrder[CACHE_SLOTS];
        // Slots rebound this frame; no more than the slots there are.
        u32 mRebound = 0;
    };

    // One cell to draw.
    struct Item {
        u32 mFlags = 0;  // bits 0-1 the LOD
        f32 mFraction = 0.0f;
        u32 mSortKey = 0;
        const rGrass2::Cell* mpCell = nullptr;
        nDraw::VertexBuffer* mpVertexBuffer = nullptr;
        // Blades the vertex buffer holds: no run reads past them.
        u32 mBufferBlades = 0;
    };

    // The blades one setting draws of one cell's channel run.
    struct BladeRun {
        u32 mFirstVertex = 0;
        u32 mBlades = 0;
    };

    // How a LOD's blades are drawn: the shared pattern, its indices per
    // blade, and the blades and base-vertex step of one batch.
    struct Batching {
        nDraw::IndexBuffer* mpIndices = nullptr;
        u32 mIndicesPerBlade = 0;
        u32 mBatchBlades = 0;
        u32 mAdvance = 0;
    };

    // The camera-facing frame of billboard blades: right and the up tilted
    // towards the view by the camera's pitch.
    struct BillboardBasis {
        KxVector3 mRight{};
        KxVector3 mUp{};
    };

    uGrass2();
    ~uGrass2() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Registers with the grass system.
    void init() override;
    void move() override;
    void postMove() override { updateTargets(); }
    // Holds the point-map targets while the draw modes use them.
    void updateTargets();
    void addPosition(const KxVector3& offset, const KxVector3&) override { setOffset(offset); }
    void setOffset(const KxVector3& offset) { mOffset = {offset.x, offset.y, offset.z, 0.0f}; }
    bool wantsPointMap() const override { return mTargetsHeld; }
    // The scene passes (with a Z-prepass copy when the context has its
    // target) or, in the secondary passes, the shadow draw.
    void draw(cDraw& draw) override;
    void drawScene(cDraw& draw, bool prepass);
    void drawShadow(cDraw& draw);
    // The blade roots into the grass system's point map.
    void drawPointMap(cDraw& draw) override;
    void setupDraw(cDraw& draw) const;
    void setupCommonConstants(cDraw& draw) const;
    void setupPointMapPass(cDraw& draw) const;
    BillboardBasis billboardBasis(const cDraw& draw) const;
    // The 16 position rows of a billboard blade of the setting (block 801's
    // first rows); pairs swapped when the context mirrors.
    static void buildBillboardBlock(const cDraw& draw, const BillboardBasis& basis, const rGrass::cSetting& setting,
                                    KxVector4 (&rows)[rGrass::cSetting::TABLE_ROWS]);
    // The setting's share of the item's channel run, kept inside the blades
    // the buffer holds.
    static BladeRun bladeRun(const Item& item, u32 channel, const rGrass::cSetting& setting);
    static Batching batching(u32 lod, bool billboard);
    // The Z-prepass copy's priority for a cell's sort key and the view-space
    // depth of its centre: key + 0x3400000 - depth, truncated.
    static u32 prepassPriority(u32 sortKey, f32 viewDepth);
    // The run's blades in batches from base vertex `first` on.
    static void drawBatches(cDraw& draw, u32 blades, u32 indicesPerBlade, u32 batchBlades, u32 first, u32 advance);

    void setGrass(rGrass2* grass);
    rGrass2* getGrass() const { return mpGrass; }
    // The cells to draw for the context's camera, at most `capacity` (and
    // ITEM_MAX); their count.
    u32 collectCells(const cDraw& draw, Item* items, u32 capacity);
    u32 getTextureQuality() const { return mTextureQuality > TEXTURE_QUALITY_MAX ? TEXTURE_QUALITY_MAX : mTextureQuality; }
    // The distance from the eye to the nearest side of the box moved by
    // mOffset, seen along the line to its centre.
    f32 boxDistance(const KxVector4& min, const KxVector4& max, const KxVector4& eye) const;
    const u32* getSettingBlock(u32 channel, u32 setting) const {
        return channel < rGrass2::CHANNELS && setting < SETTINGS ? mpSettingBlock[channel][setting] : nullptr;
    }
    Cache& getCache() { return mCache; }

    u32 mOneFrameTrial = 100;
    f32 mCacheBeginDistance = 400000.0f;
    bool mDebug = false;
    bool mPopping = true;
    bool mTargetsHeld = false;
    bool mForcedFade = false;
    bool mSH = false;
    bool mBillboardMode = false;
    bool mZPrepassEnable = true;
    f32 mFadeBeginDistance = 1000.0f;
    f32 mFadeEndDistance = 40000.0f;
    u32 mMaxLightNum = 4;
    u32 mLightGroup = 1;
    u32 mWindGroup = 1;
    u32 mTextureQuality = 0;
    f32 mVisiblePercent = 1.0f;
    f32 mNearClipDistance = 100.0f;
    f32 AmbientOcclusionScale = 0.0f;
    f32 AmbientOcclusionOffset = 1.0f;
    f32 LightMapScale = 0.0f;
    f32 LightMapOffset = 0.25f;
    f32 mFadeParam[2] = {};
    f32 mFadeRange[2] = {};
    KxVector4 mColorTweak{1.0f, 1.0f, 1.0f, 1.0f};
    KxHermiteCurve mFadeCurve;
    u32 mRenderMode = 9;
    u32 mPCFType = 4;
    rGrass2* mpGrass = nullptr;
    KxVector4 mOffset{};

private:
    void updateFade();
    void updateSettingBlocks();
    void freeSettingBlocks();
    // One cluster's cells appended from `count`; the new count.
    u32 collectCluster(const cDraw& draw, const rGrass2::BladeCache& cache, const KxVector4& eye, Item* items,
                       u32 count, u32 capacity) const;
    bool isHidden(const cDraw& draw, const KxVector4& min, const KxVector4& max) const;
    cResource* getGrassValue() const { return mpGrass; }
    void setGrassValue(cResource* resource);
    // What one draw walks: the cells, and the setting blades of each
    // channel to draw (none for settings without a ratio).
    struct DrawList;
    void collectDrawList(cDraw& draw, DrawList& list);
    void drawRuns(cDraw& draw, const DrawList& list, bool scene, bool prepass) const;
    void bindSettingTextures(cDraw& draw, const rGrass::cSetting& setting, bool scene) const;
    void bindShadowSource(cDraw& draw, bool shadowed) const;
    // Block 805: the cell box dequantising the 8-bit roots.
    void writeCellBlock(cDraw& draw, const rGrass2::Cell& cell) const;

    // Package objects and numbers of the draws.
    static constexpr u32 BLOCK_GRASS = 799;
    static constexpr u32 BLOCK_BLADE_TABLES = 801;
    static constexpr u32 BLOCK_CELL = 805;
    static constexpr u32 BLOCK_MAP = 806;
    static constexpr u32 TEXTURE_SHADOW = 912;
    static constexpr u32 TEXTURE_ALBEDO = 1014;
    static constexpr u32 TEXTURE_MASK = 921;
    static constexpr u32 TEXTURE_NORMAL = 905;
    static constexpr u32 TEXTURE_DETAIL = 907;
    static constexpr u32 OPTION_MASK = 1427;
    static constexpr u32 OPTION_BLADE_KIND = 2601;
    static constexpr u32 OPTION_BILLBOARD = 2616;
    static constexpr u32 SCENE_TARGET_PREPASS = 3;
    static constexpr u32 SCENE_TARGET_MAIN = 13;
    static constexpr u32 SCENE_TARGET_SECONDARY = 6;
    static constexpr u32 SCENE_PASSES = 0x13;
    static constexpr u32 SECONDARY_PASSES = 0x104;
    // Pass flags of the draws that take no shadow (reflections, captures).
    static constexpr u32 UNSHADOWED_PASS_FLAGS = 0x120000;
    // Draw-state bit of a mirroring context: the billboard pairs swap.
    static constexpr u32 MIRRORED = 0x100;
    // Depth states: test and write (also the prepass's), test only.
    static constexpr u32 DEPTH_WRITE = 2982;
    static constexpr u32 DEPTH_TEST_ONLY = 452;
    static constexpr u32 BLEND_NORMAL = 399;
    static constexpr u32 ALPHA_GREATER_EQUAL = 4;
    // Batches per LOD (0, 1, 2): indices per blade, blades, base-vertex step.
    static constexpr u32 LOD_INDICES[3] = {18, 12, 6};
    static constexpr u32 LOD_BATCH_BLADES[3] = {3640, 5460, 8192};

    Cache mCache;
    u32* mpSettingBlock[rGrass2::CHANNELS][SETTINGS] = {};
    // Words of each setting block (the package's buffer size).
    u32 mSettingBlockWords = 0;
};
