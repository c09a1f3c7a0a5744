#pragma once
// The shadow-unit base, abstract in the class tree: what every kind of
// shadow map shares (maps and their pool hand-over, filter and blur, the
// static-caster cache, caster rasterizer states, the shadow key) and what
// it gives its receivers, through the light it is mapped to or directly in
// the scene pass; and the least form of the shadow regions.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "render/device/cDraw.h"
#include "fx/shadow/sShadow.h"
#include "render/objects/DrawState.h"
#include "render/scene/SceneUnits.h"

class cLightVolume;
class uLight;
namespace nDraw {
class RasterizerState;
class Texture;
}  // namespace nDraw

class uShadow : public cUnit, public cSceneShadow {
    KX_DECLARE_CLASS(uShadow)

public:
    uShadow();
    ~uShadow() override;
    void getSceneOrder(s32& kind, s32& order) override;

    u32 getShadowIndex() const override { return mShadowIndex; }
    bool isAttachedToLight() const override { return mMappedToLight; }
    const cUnit* getAttachedLight() const override { return mpTargetLight.get(); }
    // Scene-pass shadows go by kind: the directional kinds first.
    u32 getOrder() const override { return getKind(); }
    // True: a shadow without a volume reaches everything.
    bool overlaps(const KxSphere& sphere) override;
    void apply(cDraw& context, bool first, bool second) override;
    void applyAtIndex(cDraw& context, u32 index) override;
    // Binds the defaults of a shadow index; indexes above 3 are ignored.
    static void clearShadowIndex(cDraw& context, u32 index);

    enum Kind : u32 {
        KIND_LIGHT_SPACE = 0,
        KIND_STABLE = 1,
        KIND_UNIFORM = 2,
        KIND_SPOT = 3,
        KIND_POINT = 4,
        KIND_NONE = 0xFFFFFFFFu,
    };
    enum ManagedType : u32 { MANAGED_NONE = 0, MANAGED_VISIBILITY = 1, MANAGED_SLOT = 2 };
    // The shadow kind; the base belongs to none.
    virtual u32 getKind() const { return KIND_NONE; }
    // What the shadow system rates and culls a managed shadow by.
    virtual void getShadowSphere(KxSphere& sphere) const { sphere = KxSphere{}; }
    virtual bool getRangeOBB(KxOBB&) const { return false; }
    virtual const cLightVolume* getLightVolume() const { return nullptr; }

    // 0 drops the cached map at once; n drops it at the n-th following update.
    void scheduleCacheRefresh(u32 frames);
    // Takes the map, cached map and visibility lent for one viewport.
    void assignViewportResources(u32 viewport);
    // The three textures of a pool slot, or the two of a cached map (square
    // maps and 3 x 2 face atlases); false when the record's size or type
    // makes none.
    static bool createSpotMaps(sShadow::Resource& resource);
    static bool createSpotMaps(sShadow::ViewConsistentResource& cached);
    static bool createPointMaps(sShadow::Resource& resource);
    static bool createPointMaps(sShadow::ViewConsistentResource& cached);
    void releaseLentMaps();
    void refreshCacheOnSceneChange(const sShadow& system);

    static constexpr u32 BLUR_WEIGHT_MAX = 11;
    // Rounded up to a multiple of 32; a change drops the maps and recomputes the blur.
    void setMapSize(u32 size);
    u32 getMapSize() const { return mMapSize; }
    // Percentage-closer filtering applies to depth maps only.
    u32 getPCFType() const { return mShadowMapType == 0 ? mPCFType : 0; }
    void setPCFType(u32 type) { mPCFType = type; }
    void setVSMBlurType(u32 type);
    void setDispersion(f32 dispersion);
    u32 getVSMBlurType() const { return mVSMBlurType; }
    f32 getDispersion() const { return mDispersion; }
    // Gaussian taps of 5 to 11 weights for blur types 0-3, bilinear box taps
    // for 4-6, a single zero weight for anything above.
    void updateBlurKernel();
    const f32* getBlurWeights() const { return mBlurWeights; }
    u32 getBlurWeightCount() const { return mBlurWeightCount; }
    // The static-caster cache becomes valid on the second update in which
    // neither the parameters nor the casters changed.
    void updateCacheState();
    virtual bool isCacheUnchanged() const { return true; }
    bool isCacheValid() const { return mCacheValid; }

    u32 mManagedType = MANAGED_NONE;
    f32 mPriorityBias = 0.0f;
    u16 mShadowGroup = 0;
    bool ShadowMapCacheEnable = false;
    u32 mMapSize = 512;
    u32 mMapType = 0;
    u32 mShadowMapType = 0;
    u32 mPCFType = 1;
    u32 mVSMBlurType = 0;
    f32 mDispersion = 1.0f;
    f32 mShadowDepthBias = 0.0f;
    f32 mShadowSlopeScaledDepthBias = 0.0f;
    f32 mShadowViewDistance = 8192.0f;
    // Width and height of an orthographic view (the uniform kind's).
    KxVector4 mShadowViewSize{1000.0f, 1000.0f, 0.0f, 0.0f};
    f32 NearClipDistance = 16.0f;
    f32 mAlphaThreshold = 0.125f;
    f32 mBorderGradation = 0.35f;
    // Drawn in at least one viewport this frame (managed kinds).
    bool mDrawnInViewport = false;
    f32 mShadowAttn = 1.0f;
    bool mDrawEnable = true;
    bool mVisible = false;
    u32 mCacheCountdown = 0;
    bool mCacheValid = false;
    s32 mCacheHash = -1;
    nDraw::Texture* mpDepthMap = nullptr;
    nDraw::Texture* mpTempMap = nullptr;
    nDraw::Texture* mpDepthStencilMap = nullptr;
    nDraw::Texture* mpDepthMapCache = nullptr;
    nDraw::Texture* mpDepthStencilMapCache = nullptr;

    u32 mShadowIndex = 0;
    s32 mAppliedIndex = -1;
    u32 mApplyCount = 0;

    // ---- Lifecycle, properties and rasterizer states ----
    static constexpr u32 RASTER_NUM = 3;  // no culling, front, back
    void buildPropertyList(KxPropertyList& list) override;
    // Marks the unit initialised and makes its resources unless standing by
    // or already holding a map.
    void init() override;
    // The shadow key goes back to the shadow system first.
    void requestDelete() override;
    // Renders the map in the branch of pass bit 1.
    void draw(cDraw& context) override;
    // The kinds make their maps; nothing before init, while standing by or
    // for pool-lent maps.
    virtual void createResources() {}
    virtual void releaseExtraResources() {}
    virtual void renderShadowMap(cDraw&) {}
    // Drops the map, temp, depth-stencil, cache map and cache depth.
    void releaseResources();
    void remakeResources();
    void setShadowMapType(u32 type);
    void setStandBy(bool on);
    void setDClipEnable(bool on);
    void setSlopeScaledDepthBias(f32 bias);
    void setCacheEnable(bool on);
    void setManagedType(u32 type);
    // The directional kinds' cascade switches: a change remakes the maps.
    void setCascadeEnable(bool on);
    void setCascadeMode(u32 mode);
    bool getCascadeEnable() const { return mCascadeEnable; }
    u32 getCascadeMode() const { return mCascadeMode; }
    bool getStandBy() const { return mStandBy; }
    bool getDClipEnable() const { return mDClipEnable; }
    f32 getSlopeScaledDepthBias() const { return mShadowSlopeScaledDepthBias; }
    bool getCacheEnable() const { return ShadowMapCacheEnable; }
    u32 getManagedType() const { return mManagedType; }
    u32 getShadowMapType() const { return mShadowMapType; }
    bool getMappedToLight() const { return mMappedToLight; }
    void setMappedToLight(bool on) { mMappedToLight = on; }
    u64 getShadowKey() const override { return mShadowKey; }
    const nDraw::RasterizerKey& getRasterizerKey(u32 cull) const { return mRasterKeys[cull < RASTER_NUM ? cull : 0]; }
    nDraw::RasterizerState* getRasterizerState(u32 cull) const { return cull < RASTER_NUM ? mpRasterStates[cull] : nullptr; }
    // Opens the "ShadowCast" branch of the shadow group's caster pass bit.
    virtual void beginCasterBranch(cDraw& context, u32 renderMode);
    u32 getCasterPassBit() const { return mShadowGroup != 0 ? 0x200u : 0x8u; }
    // The caster filter of a render mode (1 static casters, 2 dynamic, 0
    // all): the mask in the low half, the value in the high half.
    static u32 casterFilterOf(u32 passBit, u32 renderMode);

    // ---- Receivers ----
    bool isMappedToLight(const cUnit* light) const;
    // Options, constants and map of the light pass of the light the
    // shadow is mapped to.
    void applyToLightPass(cDraw& context, bool clipFlag, bool rangeFlag);
    // The same into scene-pass slot 0-3 (0-1 group 0, 2-3 group 1).
    void applyToScenePass(cDraw& context, u32 slot);
    void clearScenePassSlot(cDraw& context, u32 slot) { clearShadowIndex(context, slot); }
    // The part of the shadow block every kind shares; the block holds at
    // least SHADOW_BLOCK_WORDS words.
    static constexpr u32 SHADOW_BLOCK_WORDS = 96;
    void fillShadowConstants(f32* block) const;
    // Eight option values (0 leaves an option alone); word 7 the sampler.
    virtual void getShaderOptions(u32 (&options)[8]) const { (void)options; }
    virtual void setReceiverConstants(cDraw&, f32*, bool) const {}
    // 3 for cascaded directional shadows, else 1.
    virtual u32 getCascadeWord() const { return 1; }
    // The shadow as the scene pass's general receiver reads it (1 + kind
    // + 4 x filter + 32 with three cascades + 64 with smooth borders).
    virtual u32 getReceiverDescription() const;
    // Binds the scene-pass slots' options to the programs that serve what
    // the four slots hold now: each shadow's own options where a program
    // of them exists, else the general receiver in every slot.
    static void chooseScenePrograms(cDraw& context);

    // ---- What the spot and point kinds' updates share ----
    virtual void setRangeOBB(const KxOBB&) {}
    // The target light while following is on and it is a light of
    // `lightClass` (or a subclass); a target no longer alive is dropped.
    const uLight* followedLight(const KxDTI& lightClass);
    // The light's range box and its switch, or no range limit when the
    // light reports no box.
    void copyRangeFromLight(const uLight& light);

    cUnitRef mpTargetLight;
    bool mTargetLightEnable = false;
    bool mMappedToLight = false;
    bool LimitRangeEnable = false;
    bool mStandBy = false;
    bool mInitialised = false;
    bool mDClipEnable = false;
    bool mDeferredShadow = false;
    bool mCascadeEnable = false;
    u32 mCascadeMode = 0;
    // ---- Map passes (uShadowPasses.cpp) ----
    enum RenderMode : u32 { RENDER_ALL = 0, RENDER_STATIC = 1, RENDER_DYNAMIC = 2 };
    // One caster pass: where it renders, from which light view, and which casters.
    struct RenderRecord {
        nDraw::Texture* mpColour = nullptr;
        nDraw::Texture* mpDepth = nullptr;
        KxMatrix44 mView = KxMatrix44::identity();
        KxMatrix44 mProjection = KxMatrix44::identity();
        cDraw::Rect mViewport{0, 0, 0, 0};
        bool mClear = false;
        const void* mpHookData = nullptr;
        u32 mRenderMode = RENDER_ALL;
    };
    // Draws every caster into one viewport of a map; a variance map that is
    // not the point kind's atlas is blurred and its mips rebuilt afterwards.
    void renderCasters(cDraw& draw, const RenderRecord& record, bool useShadowKey);
    // After all caster passes: the deferred resolve of the directional kinds
    // and the receiver pass, unless the shadow's light applies it.
    void finishRendering(cDraw& draw);
    void blurMap(cDraw& draw, nDraw::Texture* map, const cDraw::Rect& viewport);
    void setBlurConstants(cDraw& draw, u32 size, const f32 (&offset)[2], const f32 (&scale)[2]);
    // Levels 1 .. n-1 of `map`, through `temp` when one is given.
    void downsampleMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp, u32 option);
    void setClipPlanes(cDraw& draw, const KxMatrix44& view, const KxMatrix44& projection, f32 distance) const;
    // The six inward planes (right, left, top, bottom, far, near) of the
    // volume of view x projection cut at `distance`.
    static void computeClipPlanes(const KxMatrix44& view, const KxMatrix44& projection, f32 distance,
                                  f32 (&planes)[6][4]);
    // The same planes over device depth 0 to `zFar`.
    static void computeClipPlanesToDepth(const KxMatrix44& view, const KxMatrix44& projection, f32 zFar,
                                         f32 (&planes)[6][4]);
    // The blur block's rows for blur type `type` over a texture of `size`:
    // row 0 offset and scale, then tap offsets, then weights from row 12;
    // answers the tap count.
    static u32 buildBlurRows(u32 type, u32 size, const f32* weights, const f32 (&offset)[2], const f32 (&scale)[2],
                             f32 (&rows)[23][4]);
    // Mip levels of a variance map of side `size`, down to 8 texels.
    static u32 mipLevelCount(u32 size);
    // A branch of the shadow pass that sorts where the caster branches do
    // (scene target 0, shadow-casting mode), so the map's passes run in the
    // order they were recorded.
    static void beginShadowPassBranch(cDraw& draw, u16 passBits, const char* name);
    // One clear of the whole map and its depth.
    void clearWholeMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* depth);
    // The local kinds' caster branch: render mode 1 admits static casters
    // (draw-mode bit 0x2000), mode 2 the others, mode 0 all.
    void beginFilteredCasterBranch(cDraw& draw, const RenderRecord& record);
    // The map and its depth cleared and overwritten from the cache map and
    // cache depth (static casters only).
    void copyCache(cDraw& draw);
    // Takes the maps the own textures are made of; false (nothing kept) when
    // the size or type makes none.
    bool takeOwnMaps(bool atlas);
    // The local kinds' own maps: the cache state reset, then nothing before
    // init, while standing by or while pooled maps are lent.
    void createLocalResources(bool atlas);
    bool overlapsShadowSphere(const KxSphere& sphere) const;

    // What the passes ask of the kinds.
    virtual void setCasterConstants(cDraw&) {}
    virtual void buildMipChain(cDraw&, nDraw::Texture*, nDraw::Texture*) {}
    virtual void stableShadowHook(cDraw&, const void*) {}
    // The caster branch of one pass record: the render mode's branch.
    virtual void beginCasterBranch(cDraw& draw, const RenderRecord& record) { beginCasterBranch(draw, record.mRenderMode); }
    nDraw::Texture* getTempTexture() const { return mpTempMap; }
    f32 mBackforwardViewDistance = 4000.0f;
    f32 mShadowDistanceScaledDepthBias = 0.0f;
    f32 mPmaxPower = 4.0f;
    f32 mVarianceEpsilon = 0.0001f;
    u64 mCurrentFace = 0;

protected:
    // Rewrites the three keys from the clip switch and slope bias.
    void buildRasterizerKeys();
    // Builds the states, or rebuilds them in place from new keys.
    void updateRasterizerStates();
    void releaseRasterizerStates();
    u64 mShadowKey = 0;
    nDraw::RasterizerKey mRasterKeys[RASTER_NUM] = {};
    nDraw::RasterizerState* mpRasterStates[RASTER_NUM] = {};

private:
    KxObject* getDepthMapObject() const;
    // The block written, or null without command memory.
    f32* writeShadowBlock(cDraw& context, u32 slot, bool clipFlag);
    void takeShadowKey();

    // The parameters the cached map was drawn with.
    struct CacheSnapshot {
        u32 mShadowGroup;
        f32 mDepthBias, mSlopeBias, mViewDistance, mNearClip, mAlphaThreshold, mBorderGradation;
        bool operator==(const CacheSnapshot&) const = default;
    };
    CacheSnapshot currentCacheParameters() const;

    f32 mBlurWeights[BLUR_WEIGHT_MAX] = {};
    u32 mBlurWeightCount = 0;
    CacheSnapshot mCacheSnapshot{};
};
