#pragma once
// uGrass: the unit that shows one grass field ("grs"). It registers with
// the grass system, keeps the field's fade constants and wind samples up to
// date in its move, decides every draw which clusters are visible and how
// many of their blades to draw, and records their batches. Wind reaches the
// blades from a wind field unit sampled at each cluster's corners and from
// the scene's grass winds set up per cluster at draw time.
//
// Threads: the move writes the resource's wind samples and the settings'
// phase and blend on the game thread; draws on job threads only read them
// and write the mCameraDistance of the clusters their own walk visits.
#include "app/unit/cUnitRef.h"
#include "core/math/KxHermiteCurve.h"
#include "fx/grass/rGrass.h"
#include "fx/grass/uGrassReceiver.h"

class uGrass : public uGrassField {
    KX_DECLARE_CLASS(uGrass)

public:
    static constexpr u32 VISIBLE_MAX = 1024;
    static constexpr u32 CHAIN_BATCH_INDICES = 65520;
    static constexpr u32 CHAIN_BATCH_VERTICES = 29120;
    static constexpr u32 QUAD_BATCH_INDICES = 65532;
    static constexpr u32 QUAD_BATCH_VERTICES = 43688;
    static constexpr f32 TWO_PI = 6.2831855f;
    // The point-map pass's shadow-filter option (its first variant too).
    static constexpr u32 SHADOW_FILTER_OPTION = 1699;
    // Raster modes: the blades' triangles (two-sided) and the map's points.
    static constexpr u32 RASTER_BLADES = 0;
    static constexpr u32 RASTER_POINTS = 3;
    // The package's no-culling state: blades are seen from both sides.
    static constexpr u32 RASTERIZER_STATE = 479;
    // The grass technique: pass 0 main, 1 secondary, 2 point map.
    static constexpr u32 TECHNIQUE = 3146;
    static constexpr u32 PASS_MAIN = 0;
    static constexpr u32 PASS_SECONDARY = 1;
    static constexpr u32 PASS_POINT_MAP = 2;

    // What one draw knows of the field: its visible clusters and the
    // numbers of the blade kind.
    struct cVisibility {
        cVisibility(const uGrass& grass, const KxVector4& camera, const KxVector4& direction, u32 windCount);

        // Entries from mVisibleNum on are never read: left unset, they cost
        // no 8 KB clearing per draw.
        const rGrass::cClusterVolume* mpVisible[VISIBLE_MAX];
        u32 mVisibleNum = 0;
        f32 mFarthest = 0.0f;
        f32 mNearest = 0.0f;
        f32 mFadeBegin;
        f32 mFadeEnd;
        f32 mVisiblePercent;
        bool mPopping;
        bool mWind;
        KxVector4 mCamera;
        KxVector4 mDirection;
        u32 mVerticesPerBlade;
        u32 mIndicesPerBlade;
        u32 mIndicesPerBatch;
        u32 mVerticesPerBatch;
        u32 mWindCount;
        KxVector3 mOffset;
    };

    // The blades one setting draws of one visible cluster.
    struct BladeRun {
        u32 mCount = 0;
        u32 mFirstVertex = 0;
        u32 mPriority = 0;
    };

    // Registers with the grass system and takes shader mode 1.
    uGrass();
    // Unregisters, gives back the point-map targets it holds and the resource.
    ~uGrass() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Takes the point-map targets when the shader mode uses them.
    void init() override;
    // Fade constants, then the wind: timer, phase, cluster samples and the
    // settings' phase and blend.
    void move() override;
    // Follows a changed shader mode's use of the point map.
    void postMove() override { syncPointMap(); }
    void syncPointMap();
    // Replaces the field offset.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    void setShaderMode(u32 mode);
    u32 getShaderMode() const { return mShaderMode; }
    void setGrass(rGrass* grass);
    rGrass* getGrass() const { return mpGrass; }
    bool wantsPointMap() const override { return mPointMapUse; }
    void drawPointMap(cDraw& draw) override;
    // The main pass, or the secondary pass in shader mode 3.
    void draw(cDraw& draw) override;
    // A billboard quad's row 0 (the unit vector from corner 1 to corner 0)
    // and four corners (w the wind weight): fixed in blade space, or facing
    // the camera and tilted by its pitch, at most 1.2 radians.
    void billboardCorners(const cDraw& draw, const rGrass::cSetting& setting, KxVector4 (&out)[5]) const;

    // The rasterizer state (no face culled) and the primitive kind of a mode.
    static void setRasterMode(cDraw& draw, u32 mode);
    // The point-map pass's shadow filter of a PCF type.
    static void bindShadowFilter(cDraw& draw, u32 pcfType);

    // The main pass's options by shader mode, and the shading map they read.
    void setupMainOptions(cDraw& draw) const;
    // A setting's mask (with its option) and, in modes 2 and 3, normal maps.
    void bindMainTextures(cDraw& draw, const rGrass::cSetting& setting) const;

    // The clusters the camera can see within the fade end, depth first;
    // at most VISIBLE_MAX of them, later ones are dropped.
    void walkClusters(cVisibility& visibility, const cDraw* draw) const;
    // The share of a cluster's blades drawn at its distance (h the
    // horizontal reduction's remainder, 1 in the point-map pass).
    f32 visibleFraction(const cVisibility& visibility, const rGrass::cCluster& cluster, f32 h) const;
    BladeRun bladeRun(const cVisibility& visibility, const rGrass::cCluster& cluster, const rGrass::cSetting& setting,
                      f32 fraction, u32 basePriority) const;
    // A float count of blades as a whole number: 0 for NaN and below 0.
    static u32 clampedBlades(f32 blades);
    // The fade distances in effect: the unit's, or the grass system's when
    // it forces them and the unit does not.
    void effectiveFade(f32& begin, f32& end) const;

    rGrass* mpGrass = nullptr;
    f32 mFadeBeginDistance = 3000.0f;
    f32 mFadeEndDistance = 300000.0f;
    f32 mNearClipDistance = 100.0f;
    f32 mVisiblePercent = 1.0f;
    KxHermiteCurve mHorizontalReduction;
    u32 mMaxLightNum = 4;
    u32 mLightGroup = 1;
    u32 mWindGroup = 1;
    f32 mFadeScale = 0.0f;
    f32 mFadeSlope = 0.0f;
    f32 mFadeBegin = 0.0f;
    f32 mFadeEnd = 0.0f;
    f32 AmbientOcclusionScale = 1.0f;
    f32 AmbientOcclusionOffset = 0.06f;
    f32 LightMapScale = 1.0f;
    f32 LightMapOffset = 0.0f;
    f32 mWindPhaseOut = 0.0f;
    f32 mWindBlendOut = 0.0f;
    cUnitRef mpWind;
    f32 mPhase = 1.0f;
    f32 mWindPhaseAccumulator = 0.0f;
    f32 mWindTimer = 0.0f;
    bool mRasterFlag = false;
    bool mFixedBillboardEnable = true;
    bool mBillboardSwingEnable = false;
    bool mPointMapShading = false;
    bool mPointMapHeld = false;
    bool mPointMapUse = false;
    bool mCurveVariant = false;
    bool mMainDepthVariant = false;
    bool mForcedFade = false;
    bool mPoppingGrass = false;
    bool mSH = false;
    bool mUVSwitchEnable = false;
    f32 mAlphaTestThreshold = 0.5f;
    cResource* mpDetailNormalMap = nullptr;
    f32 mDetailNormalFactor = 1.0f;
    f32 mDetailNormalWrap = 1.0f;
    u32 mPCFType = 0;
    u32 mCurveMode = 0;
    u32 mShaderMode = 1;
    u32 mBillboardPattern = 4;
    KxVector3 mFieldOffset{};

private:
    // The blocks each visible cluster bound in the first setting of a pass
    // that drew it (null before): the later settings bind them again, so a
    // cluster's box is written and its marks picked once a pass.
    struct cClusterBlocks {
        const f32* mpCluster[VISIBLE_MAX];
        const f32* mpMarks[VISIBLE_MAX];
    };

    void refreshWind(f32 dt);
    void writeGrassBlock(cDraw& draw, bool pointMap) const;
    void setupCommon(cDraw& draw) const;
    void setupCommonOptions(cDraw& draw) const;
    void setupPointMapOptions(cDraw& draw) const;
    void setupBladeGeometry(cDraw& draw, const rGrass::cSetting& setting) const;
    void drawClusters(cDraw& draw, const cVisibility& v, const rGrass::cSetting& setting, u32 sceneTarget,
                      u32 basePriority, bool main, cClusterBlocks& blocks) const;
    // Depth-stencil state, stencil reference and alpha test of a pass; the
    // main pass also takes the scene's lights and fog for the field's sphere.
    void setupPassState(cDraw& draw, bool main) const;
    void drawPass(cDraw& draw, const cVisibility& v, bool main) const;
    // Block 805: the cluster's scale, and its offset moved by the field's;
    // gives back the block (null without command memory).
    static const f32* writeClusterBlock(cDraw& draw, const rGrass::cCluster& cluster, const KxVector3& offset);
    // One point per blade root of a setting's runs in the visible clusters.
    void drawClusterPoints(cDraw& draw, const cVisibility& v, const rGrass::cSetting& setting, u32 index) const;
    cResource* getGrassValue() const { return mpGrass; }
    void setGrassValue(cResource* resource);
    cResource* getDetailNormalValue() const { return mpDetailNormalMap; }
    void setDetailNormalMap(cResource* texture);
    u32 getMaxLightNum() const { return mMaxLightNum; }
    void setMaxLightNum(u32 count) { mMaxLightNum = count; }
};
