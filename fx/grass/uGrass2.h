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
#include "fx/grass/rGrass2.h"
#include "fx/grass/uGrassReceiver.h"

class cDraw;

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
    void drawPointMap(cDraw&) override {}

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

    Cache mCache;
    u32* mpSettingBlock[rGrass2::CHANNELS][SETTINGS] = {};
};
