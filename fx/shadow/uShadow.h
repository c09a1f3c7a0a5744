#pragma once
// Least forms of the shadow units and shadow regions, abstract in the class
// tree: the fields the scene reads and the bindings it asks for. A shadow
// applied at an index keeps that index (-1 when cleared); a derived shadow
// writes its own constants.
#include "app/unit/cUnit.h"
#include "fx/shadow/sShadow.h"
#include "render/scene/SceneUnits.h"

class cLightVolume;

class uShadow : public cUnit, public cSceneShadow {
    KX_DECLARE_CLASS(uShadow)

public:
    uShadow();
    ~uShadow() override;
    void getSceneOrder(s32& kind, s32& order) override;

    u32 getShadowIndex() const override { return mShadowIndex; }
    bool isAttachedToLight() const override { return mLightAttach != 0; }
    const cUnit* getAttachedLight() const override { return mpAttachedLight; }
    u32 getOrder() const override { return mOrder; }
    // True: a shadow without a volume reaches everything.
    bool overlaps(const KxSphere& sphere) override;
    void apply(cDraw& context, bool first, bool second) override;
    void applyAtIndex(cDraw& context, u32 index) override;
    // Binds the defaults of a shadow index; indexes above 3 are ignored.
    static void clearShadowIndex(cDraw& context, u32 index);
    bool isShadowOfLight(const cUnit* light) const;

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
    u8 mLightAttach = 0;
    cUnit* mpAttachedLight = nullptr;
    u32 mOrder = 0;
    s32 mAppliedIndex = -1;
    u32 mApplyCount = 0;

private:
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

class uShadowRegion : public cUnit, public cSceneShadowRegion {
    KX_DECLARE_CLASS(uShadowRegion)

public:
    uShadowRegion();
    ~uShadowRegion() override;
    void getSceneOrder(s32& kind, s32& order) override;

    u16 getShadowGroup() const override { return mShadowGroup; }
    KxSphere getRegionSphere() const override { return mSphere; }

    u16 mShadowGroup = 0;
    KxSphere mSphere{};
};
