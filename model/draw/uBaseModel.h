#pragma once
// uBaseModel: the unit that places one model resource in the world, the base
// of every model unit. It holds its own material instances, part
// visibility, light, shadow, LOD and cull settings, draw priority and
// transparency, the world bounds, and a cache of up to 16 recorded command
// objects with their keys. Class group 32: the unit manager runs the cache's
// upkeep for it as a parallel job once a frame and flushes it on request.
// A draw (uBaseModelDraw.cpp) culls the unit, sets it up for the draw
// (uBaseModelPrepare.cpp) and records its primitives, or replays the cache
// entry of its pass, viewport, LOD and view (uBaseModelCache.cpp).
#include <atomic>

#include "app/unit/uCoord.h"
#include "core/math/KxVector.h"
#include "model/resource/rModel.h"

class cDraw;
class cResource;
namespace nDraw {
class CommandCache;
class Material;
class Resource;
class Texture;
class VertexBuffer;
}  // namespace nDraw

class uBaseModel : public uCoord {
    KX_DECLARE_CLASS(uBaseModel)

public:
    static constexpr u64 CLASS_UNIT_GROUP = 32;
    static constexpr u32 PART_BITS = 512;
    static constexpr u32 PART_WORDS = PART_BITS / 32;
    static constexpr u32 PART_SNAPSHOT_SIZE = 64;
    static constexpr u32 INLINE_MATERIALS = 4;
    static constexpr u32 CACHE_ENTRIES = 16;
    static constexpr u32 CACHE_FREE = 0xbeaf;
    static constexpr u32 CACHE_IN_USE = 0xee29;
    static constexpr s32 PRIORITY_BIAS_LIMIT = 0x7fff0000;
    static constexpr f32 DEFAULT_LOD_LOW_DIST = 1000.0f;
    static constexpr f32 DEFAULT_LOD_MID_DIST = 3000.0f;
    // The material parameter that names a material's vertex shader variant,
    // and the objects that select the noise and object-space set-ups.
    static constexpr u32 SHADER_PARAMETER = 0x5e6c5681;
    static constexpr u32 NOISE_SHADER_A = 0x3f76568b;
    static constexpr u32 NOISE_SHADER_B = 0xe1ee168c;
    static constexpr u32 OBJECT_SPACE_SHADER = 0xb872268e;
    // Flag word A.
    static constexpr u32 FLAG_A_NOISE = 1u << 9;
    static constexpr u32 FLAG_A_OBJECT_SPACE = 1u << 10;
    static constexpr u32 FLAG_A_FLAT_TRANSPARENCY = 1u << 31;
    // Flag word B: the world matrix rotates or scales (bits 6-7), translates (bit 8).
    static constexpr u32 FLAG_B_ROTATION = 3u << 6;
    static constexpr u32 FLAG_B_TRANSLATION = 1u << 8;
    static constexpr u32 FLAG_B_SCALED = 1u << 6;
    // Draw-state word.
    static constexpr u32 DRAW_STATE_DRAWN = 1;

    // The cache kind of passes that are not cached: they draw directly.
    static constexpr u32 CACHE_KIND_NONE = 16;
    // The serial of a recorded primitive that recorded no command.
    static constexpr u16 NO_SERIAL = 0xFFFF;

    // One recorded command object and what it was recorded for, with the
    // command serial each recorded primitive drew with (in primitive order),
    // which the visibility bits of a replay are written through.
    struct CacheEntry {
        nDraw::CommandCache* mpCommands = nullptr;
        // Read by draws looking for their entry while another may retake it.
        std::atomic<u64> mViewKey{0};
        std::atomic<u32> mKey{0};
        u32 mDepthFlag = 0;
        std::atomic<u32> mLock{CACHE_FREE};
        std::atomic<u32> mFrame{0};
        u16* mpSerials = nullptr;
        u32 mSerialNum = 0;
        // Every recorded primitive's bit is set (as recording leaves them), so
        // a replay of a model inside the whole frustum has nothing to rewrite.
        bool mAllVisible = false;
    };
    // Where a recording notes the serials of its primitives' commands: set
    // on the recording thread while the cache records (see recordingSerials).
    struct SerialSink {
        u16* mpSerials = nullptr;
        u32 mCapacity = 0;
        u32 mCount = 0;
    };

    uBaseModel();
    ~uBaseModel() override;

    void buildPropertyList(KxPropertyList& list) override;
    u64 getClassUnitGroup() override { return CLASS_UNIT_GROUP; }
    // Without joints, every joint answers the unit's world matrix.
    const KxMatrix44* getWorldMatrix(s32 joint) override;
    // The view mask, then the local and the world matrix.
    void move() override;
    // The second move pass.
    void update() override { updateMaterialAnimation(); }
    // The world sphere; false without a model.
    bool getBoundingSphere(f32 sphere[4]) override;
    // The model's file name (after the last backslash); the class name without a model.
    const char* getName() override;
    void updateWorldMatrix() override;

    virtual void setModel(rModel* model);
    rModel* getModel() const { return mpModel; }
    void setMaterialData(cResource* materials);
    cResource* getMaterialData() const { return mpMaterialData; }

    // Material instance `index`; null past the count.
    nDraw::Material* getMaterial(u32 index) const;
    // Replaces instance `index` (a counted reference); nothing past the count.
    void setMaterial(nDraw::Material* material, u32 index);
    u32 getMaterialNum() const { return mMaterialNum; }
    nDraw::Material** getMaterials() const { return mpMaterials; }
    void resetAllMaterials();
    void releaseMaterials();

    void setAllPartsVisible(bool on);
    bool getPartsDisp(u32 index) const;
    void setPartsDisp(bool on, u32 index);

    // The world sphere centre (w = 0), or the root ancestor's when it has one.
    KxVector4* getDrawPosition(KxVector4* out);
    void updateMaterialAnimation();
    void updateBounds();
    void updateViewDraw();
    // The drawing side of the drawn mask: a scene-pass draw in `viewport`
    // starts (its bit cleared) and completes (set again).
    void noteDrawStarted(u32 viewport);
    void noteDrawCompleted(u32 viewport);
    // The light-receiver sphere of this draw: the parent model's when light
    // attribute bit 1 asks for it and the parent is a model unit.
    KxVector4 getLightReceiverSphere();

    // The model's cull result against the context's frustum and occluders:
    // 63 without culling, -1 when culled, else the planes it lies inside.
    s32 getCullMask(const cDraw& ctx) const;
    // One primitive's cull result from its first bounding record, testing
    // only the planes not yet in `cullMask`.
    s32 cullPrimitive(const cDraw& ctx, const rModel::Primitive* prim, s32 cullMask) const;

    // ---- Drawing ----
    // Culling and LOD, the per-draw set-up and the primitives, or a replay
    // of the cache (slot 11).
    void draw(cDraw& ctx) override;
    // The per-draw set-up: materials refreshed once a frame, world transform,
    // scene textures, lights, opacity, dissolve, noise and object space (slot 22).
    virtual void prepareDraw(cDraw& ctx);
    // One indexed draw per visible primitive, material by material (slot 23).
    virtual void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                s32 cullMask, s32 shadowMask);
    // The visibility bits of a recorded command object (slot 24).
    virtual void collectPrimitives(cDraw& ctx, nDraw::CommandCache* target, rModel* model, s32 cullMask,
                                   u32 lodMask);
    // The scene variant, input layout, topology and transform slots of one primitive.
    void setupPrimitiveShader(cDraw& ctx, const rModel::Primitive* prim);
    // The skinning vertex variant of a primitive's weights class (one, two,
    // up to four, more); nothing for a primitive without weights.
    static void bindWeightsVariant(cDraw& ctx, const rModel::Primitive& prim);
    // The shadow-receiving slots; the cull result against the shadow's view (-1: none used).
    s32 setupSceneShadow(cDraw& ctx);
    // The LOD mask of a draw at `position`: by distance when mLODType is negative.
    u32 getLODMask(const cDraw& ctx, const KxVector4& position) const;
    // Whether a primitive passes the part, enabled, LOD and pass tests of a draw.
    bool isPrimitiveDrawn(const rModel::Primitive& prim, u32 lodMask, u32 passMask) const;
    // The cache kind of the context's pass (CACHE_KIND_NONE: not cached).
    u32 getCacheKind(const cDraw& ctx) const;
    // Draws from the cache entry of this draw's key, recording it first when
    // needed; false when the caller must draw directly.
    bool drawCached(u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                    s32 cullMask, s32 shadowMask);
    // A new block for `slot` to fill `words` words of; null when the package
    // describes the block smaller than that (or has none), or memory is out.
    static f32* takeBlock(cDraw& ctx, u32 slot, u32 words);
    // The unit system's switch "Draw Command Cache Enable" (on without a unit system).
    static bool isCacheEnabled();
    // The sink of the recording on this thread, or null; drawPrimitives of
    // subclasses notes each drawn primitive through notePrimitiveRecorded.
    static SerialSink*& recordingSerials();
    // After one primitive's draw, whose items start at `firstItem`: its serial into the sink.
    static void notePrimitiveRecorded(const cDraw& ctx, u32 firstItem);

    // The cache: every entry released and free.
    void clearDrawCache();
    void setCacheMode(u32 mode);
    u32 getCacheMode() const { return mCacheMode; }
    // The per-frame upkeep: the free-entry countdown, the part-bit snapshot
    // and the least-recently-used order of the entries.
    void maintainDrawCache();
    const CacheEntry& getCacheEntry(u32 index) const { return mCache[index]; }
    s32 getFreeEntryCountdown() const { return mFreeEntryCountdown.load(std::memory_order_relaxed); }
    u32 getPartCompareLength() const { return mPartCompareLength; }

    // The unit manager's hooks: the upkeep (one call per unit, run as a
    // parallel job) and the flush.
    virtual void rebuildDrawCommandCache();
    virtual void flushDrawCommandCache();
    u32 getCacheRebuilds() const { return mCacheRebuilds.load(std::memory_order_relaxed); }
    u32 getCacheFlushes() const { return mCacheFlushes; }
    u32 getMaterialRefreshes() const { return mMaterialRefreshes.load(std::memory_order_relaxed); }

    // ---- Bit fields of the flag words, as the properties read them ----
    u32 getLightAttr() const { return mFlagA & 0xF; }
    void setLightAttr(u32 value) { setField(mFlagA, 0, 4, value); }
    bool getMultiShadowReceive() const { return (mFlagA >> 4 & 1) != 0; }
    void setMultiShadowReceive(bool on) { setField(mFlagA, 4, 1, on); }
    u32 getMaxNumGroup0MultiShadowReceive() const { return mFlagA >> 5 & 3; }
    void setMaxNumGroup0MultiShadowReceive(u32 value) { setField(mFlagA, 5, 2, value); }
    u32 getMaxNumGroup1MultiShadowReceive() const { return mFlagA >> 7 & 3; }
    void setMaxNumGroup1MultiShadowReceive(u32 value) { setField(mFlagA, 7, 2, value); }
    bool getFlatTransparency() const { return (mFlagA >> 31) != 0; }
    void setFlatTransparency(bool on) { setField(mFlagA, 31, 1, on); }
    s32 getVFCullLevel() const { return signedField(mFlagB, 0, 6); }
    void setVFCullLevel(s32 value) { setField(mFlagB, 0, 6, u32(value)); }
    s32 getLODType() const { return signedField(mFlagB, 9, 4); }
    void setLODType(s32 value) { setField(mFlagB, 9, 4, u32(value)); }
    u32 getDebugFlags() const { return u32(signedField(mFlagB, 13, 8)); }
    void setDebugFlags(u32 value) { setField(mFlagB, 13, 8, value); }
    s32 getShaderQuality() const { return signedField(mFlagB, 21, 4); }
    void setShaderQuality(s32 value) { setField(mFlagB, 21, 4, u32(value)); }
    u32 getMaxLightNum() const { return mFlagB >> 25 & 0xF; }
    void setMaxLightNum(u32 value) { setField(mFlagB, 25, 4, value); }
    bool getShaderAttributes() const { return (mFlagB >> 29 & 1) != 0; }
    void setShaderAttributes(bool on) { setField(mFlagB, 29, 1, on); }
    bool getDissolveEnable() const { return (mFlagB >> 30 & 1) != 0; }
    void setDissolveEnable(bool on) { setField(mFlagB, 30, 1, on); }
    bool getFixPosition() const { return (mFlagB >> 31) != 0; }
    void setFixPosition(bool on) { setField(mFlagB, 31, 1, on); }
    s32 getPriorityBias() const { return mPriorityBias; }
    void setPriorityBias(s32 value);
    u32 getDrawPriority() const { return mDrawPriority; }
    void setDrawPriority(u32 value) { mDrawPriority = value; }
    s32 getZPrepassDist() const { return mZPrepassDist; }
    void setZPrepassDist(s32 value) { mZPrepassDist = value; }
    u32 getViewDraw() const { return mViewDraw; }
    u32 getDrawnMask() const { return mDrawnMask.load(std::memory_order_relaxed); }
    u32 getFlagA() const { return mFlagA; }
    u32 getFlagB() const { return mFlagB; }
    // The world matrix of the move before the last one (the last frame's).
    const KxMatrix44& getPreviousWorld() const { return mPreviousWorld; }
    // Whether the last move changed the world matrix.
    bool hasMovedSinceLastFrame() const;
    // Bit 6 of flag word B: the joints' bounds account for rotation or scale.
    void markBoundsScaled() { mFlagB |= FLAG_B_SCALED; }

    // A caller's own inputs of single primitives: bound after a drawn
    // primitive's streams, undone after its draw and before each material
    // change, so none outlives its primitive.
    struct PrimitiveBinder {
        static constexpr u32 BIND = 1;
        static constexpr u32 RESTORE = 2;
        virtual ~PrimitiveBinder() = default;
        virtual void bindPrimitive(cDraw& ctx, u32 primitive, u32 mode) = 0;
    };

    u32 mLightGroup = 1;
    f32 mTransparency = 1.0f;
    f32 mLODLowDist = DEFAULT_LOD_LOW_DIST;
    f32 mLODMidDist = DEFAULT_LOD_MID_DIST;
    KxVector4 mWorldSphere{0.0f, 0.0f, 0.0f, 100.0f};
    KxMatrix44 mWorldObb = KxMatrix44::identity();
    KxVector3 mWorldObbHalf{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mLightReceiver{0.0f, 0.0f, 0.0f, 100.0f};  // w: "LightReciver"
    KxVector4 mAmbientMask{1.0f, 0.0f, 0.0f, 0.0f};
    std::atomic<u32> mLastRenderFrame{0};
    std::atomic<u32> mMaterialAnimating{0};
    // Refreshes of the material instances done by prepareDraw (one a frame).
    std::atomic<u32> mMaterialRefreshes{0};
    // Flags of skinned drawing, registered as properties by the animated model.
    bool mIsRCNEnable = false;
    bool mIsFromTextureCalcTangent = false;

protected:
    // How a subclass's primitive loop departs from the base's (the base's
    // own draw takes the defaults).
    struct PrimitiveLoop {
        bool mCullEach = true;            // each primitive culled against the model's cull result
        bool mLocalLights = true;         // local lights per primitive when light attribute bit 0 asks
        bool mLightsUncachedOnly = true;  // ... and only while the draw-command cache is off
        bool mPrimitiveBlock = true;      // block 0x228 with the primitive's shader flag
        bool mPrepassBlend = true;        // the flat prepass's blend state at every material change
        bool mDistanceOnlyKey = false;    // opaque sort word by distance alone
        bool mLodByViewDepth = false;     // LOD by the view depth instead of the camera distance
        // Stream 1 of every draw (stride 4, at the primitive's extra offset); null: none.
        nDraw::VertexBuffer* mpSecondStream = nullptr;
        PrimitiveBinder* mpBinder = nullptr;
    };
    // After a move: `before` (the world matrix the move started from) becomes
    // the previous world; on the first move the new matrix does.
    void keepPreviousWorld(const KxMatrix44& before);
    // The velocity pass: a moved unit's primitives with block 379 placing
    // them where they were a frame ago; nothing for a still unit.
    void drawMotion(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position, s32 cullMask);
    // drawPrimitives' loop under `loop`'s rules (the velocity-pass test is the caller's).
    void drawPrimitiveLoop(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                           s32 cullMask, const PrimitiveLoop& loop);
    // A primitive's own set-up after setupPrimitiveShader, before its draw.
    virtual void setupPrimitiveExtra(cDraw&, const rModel::Primitive&, nDraw::Material*) {}
    // The matrix that places a primitive's bounding-record centre for its sort word.
    virtual const KxMatrix44& getPrimitiveSortMatrix(const rModel::Primitive&) { return worldMatrix(); }
    // A texture into `slot` with the identity word `handle` OR its id, stamped
    // as used; the slot emptied for a null texture.
    static void bindTexture(cDraw& ctx, u32 slot, nDraw::Texture* texture, u32 handle);
    // Block 0x263 with `matrix` in place of the world matrix (rows transposed,
    // and its inverse, the identity when singular).
    void writeObjectSpace(cDraw& ctx, const KxMatrix44& matrix);

private:
    KxMatrix44 mPreviousWorld = KxMatrix44::identity();
    bool mWorldKnown = false;
    static void setField(u32& word, u32 shift, u32 bits, u32 value) {
        const u32 mask = ((1u << bits) - 1) << shift;
        word = (word & ~mask) | (value << shift & mask);
    }
    static s32 signedField(u32 word, u32 shift, u32 bits) {
        return s32(word << (32 - shift - bits)) >> (32 - bits);
    }
    void releaseModel();
    void bindMaterial(u32 index);
    // drawCached's steps: finding or recycling the entry (locked), the
    // scene-pass variant, the recording and the replay.
    CacheEntry* lockEntry(u32 key, u64 viewKey);
    CacheEntry* recycleEntry(u32 key, u64 viewKey);
    u32 passVariant(const cDraw& ctx, u32 kind) const;
    bool recordEntry(CacheEntry& entry, u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials,
                     const KxVector4* position, s32 shadowMask);
    bool replayEntry(CacheEntry& entry, u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials,
                     const KxVector4* position, s32 cullMask, s32 shadowMask, u32 lodMask);
    static void releaseEntry(CacheEntry& entry);
    void stampResourcesUsed(rModel* model);
    // prepareDraw's steps.
    void refreshMaterialsOnce();
    void bindWorldTransform(cDraw& ctx);
    void setupLights(cDraw& ctx);
    void setupDissolve(cDraw& ctx);
    void writeNoise(cDraw& ctx);
    // The context's current sort word with a new priority above its target.
    static void setSortPriority(cDraw& ctx, u32 priority);
    // Property access to the model and material resources and the instances.
    rModel* getModelValue() const { return mpModel; }
    void setModelValue(rModel* model) { setModel(model); }
    cResource* getMaterialDataValue() const { return mpMaterialData; }
    void setMaterialDataValue(cResource* materials) { setMaterialData(materials); }
    u32 getPartsCount() const { return PART_BITS; }
    void resizeNothing(u32) {}
    nDraw::Material* getMaterialValue(u32 index) const { return getMaterial(index); }
    u32 getMaterialCount() const { return mMaterialNum; }
    void setAllOn(bool on) { setAllPartsVisible(on); }

    rModel* mpModel = nullptr;
    cResource* mpMaterialData = nullptr;
    nDraw::Material** mpMaterials = nullptr;
    nDraw::Material* mMaterialStorage[INLINE_MATERIALS] = {};
    u32 mMaterialNum = 0;
    u32 mFlagA = 1u << 5 | 1u << 7;
    u32 mFlagB = 3u | 0xFu << 9 | 0xFu << 21 | 8u << 25;
    u32 mDrawPriority = 3;
    u32 mPartBits[PART_WORDS];
    s32 mZPrepassDist = 2000;
    s32 mPriorityBias = 0;
    u16 mViewDraw = 0;
    std::atomic<u16> mDrawnMask{0};
    std::atomic<u32> mDrawState{0};
    u32 mCacheMode = 1;
    u8 mPartSnapshot[PART_SNAPSHOT_SIZE] = {};
    u32 mPartCompareLength = 0;
    CacheEntry mCache[CACHE_ENTRIES];
    std::atomic<s32> mFreeEntryCountdown{0};
    std::atomic<u32> mCacheRebuilds{0};
    u32 mCacheFlushes = 0;
};
