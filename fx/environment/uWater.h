#pragma once
// uWater: a placed water surface. A grid (or the primitives of a model)
// drawn with the water program, with up to four waves, two scrolling detail
// maps, two foam layers and their mask, a foam persistence map, animated
// ripples, caustics on both sides, fog in the water and in the air, planar
// reflection and refraction, the scene's shadow, local lights and wind.
//
// The unit owns its render targets: each feature's setter makes them when
// switched on and releases them when switched off, so they exist as soon as
// the property is set. Models lie above this library; their bounds reach the
// unit through a hook, and the sway parameters are made through their class
// record.
#include <vector>

#include "app/unit/cUnit.h"
#include "core/math/KxColor.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "render/device/cDraw.h"

class cResource;
namespace nDraw {
class Texture;
class VertexBuffer;
class IndexBuffer;
}  // namespace nDraw

class uWater : public cUnit {
    KX_DECLARE_CLASS(uWater)

public:
    static constexpr u32 GRID_VERTEX_BYTES = 16;
    static constexpr u32 RIPPLE_VERTEX_BYTES = 24;
    static constexpr u32 RIPPLE_QUAD_BYTES = 4 * RIPPLE_VERTEX_BYTES;
    // 16-bit indices reach 65,536 vertices: the grid's and the ripple quads'.
    static constexpr u32 MAX_INDEXED_VERTICES = 65536;
    static constexpr u32 MAX_RIPPLES = MAX_INDEXED_VERTICES / 4;
    static constexpr u32 MAX_TARGET_SIDE = 16384;
    static constexpr u32 WAVE_SURFACE_SIDE = 128;
    static constexpr u32 VIEWPORT_NUM = 8;

    enum RippleFlag : u16 {
        RIPPLE_ANIMATING = 1,
        RIPPLE_LOOP = 2,
        RIPPLE_BACKWARDS = 4,
        RIPPLE_RELEASE_AT_END = 8,
    };

    struct Ripple {
        u16 flags = 0;
        u16 sequence = 0;
        u16 frameCount = 0;
        u16 lastFrame = 0;
        f32 frame = 0.0f;
        f32 step = 0.0f;
        f32 x = 0.0f, z = 0.0f;
        f32 speedX = 0.0f, speedZ = 0.0f;
        f32 halfX = 0.0f, strength = 0.0f, halfZ = 0.0f;
        f32 growX = 0.0f, growStrength = 0.0f, growZ = 0.0f;
        f32 frameRate = 0.0f;
        cResource* animation = nullptr;

        void update(f32 dt);
        void releaseAnimation();
    };

    // What starts a ripple: the sequence is played from its first frame (its
    // last when played backwards).
    struct RippleStart {
        u16 flags = RIPPLE_ANIMATING;
        u16 sequence = 0;
        u16 frameCount = 1;
        f32 x = 0.0f, z = 0.0f;
        f32 speedX = 0.0f, speedZ = 0.0f;
        f32 halfX = 100.0f, strength = 1.0f, halfZ = 100.0f;
        f32 growX = 0.0f, growStrength = 0.0f, growZ = 0.0f;
        f32 frameRate = 30.0f;
    };

    // The grid's vertices (x, y, z f32, u, v u16) and its one triangle strip.
    struct GridMesh {
        std::vector<u8> mVertices;
        std::vector<u16> mIndices;
        u32 mVertexNum = 0;
    };

    // Local bounds of a model resource, from the model library.
    using ModelBoundsHook = bool (*)(cResource* model, KxVector3& min, KxVector3& max);
    static void setModelBoundsHook(ModelBoundsHook hook) { sModelBoundsHook = hook; }
    static ModelBoundsHook getModelBoundsHook() { return sModelBoundsHook; }
    // Draws the enabled primitives of a model resource with the bound
    // program, from the model library.
    using ModelDrawHook = void (*)(cDraw& draw, cResource* model);
    static void setModelDrawHook(ModelDrawHook hook) { sModelDrawHook = hook; }
    // The sway parameters' winds, from the physics library: the box is
    // minimum x, y, z, maximum x, y, z.
    using SwingWindsHook = void (*)(const KxObject* swing, cDraw& draw, const f32 (&box)[6], u32 count);
    static void setSwingWindsHook(SwingWindsHook hook) { sSwingWindsHook = hook; }

    // The blocks and their words the draw writes (float indices).
    static constexpr u32 WAVE_BLOCK_WORDS = 31;
    static constexpr u32 CAUSTICS_BLOCK_WORDS = 30;
    static constexpr u32 FOG_BLOCK_WORDS = 8;
    static constexpr u32 SURFACE_FOG_BLOCK_WORDS = 6;
    static constexpr u32 FOAM_BLOCK_WORDS = 24;
    static constexpr u32 SURFACE_BLOCK_WORDS = 16;
    static constexpr u32 BLUR_TAPS = 5;

    uWater();
    ~uWater() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // The grid of (n + 2) x (m + 2) vertices; false past 16-bit indices.
    static bool buildGridMesh(u32 n, u32 m, GridMesh& mesh);
    static u32 gridIndexCount(u32 n, u32 m) { return (m + 1) * (n + 3) * 2; }
    // Rebuilds the grid buffers; a grid past 16-bit indices keeps the old one.
    bool buildMesh();
    // The reflection and refraction targets' size for the back buffer.
    static void reflectionSize(u32 resolution, const s32 (&backBuffer)[2], u32& w, u32& h);
    // Starts ripple `index` with `animation` (a resource reference is taken);
    // false for an entry past the count or a sequence without frames.
    bool startRipple(u32 index, cResource* animation, const RippleStart& start);

    // ---- Draw ----
    void draw(cDraw& draw) override;
    // The grid's strip, or the model's primitives through the hook.
    void drawGeometry(cDraw& draw);
    // Block 381: the world matrix transposed, its first three rows.
    void setWorldConstants(cDraw& draw);
    void setWaveConstants(cDraw& draw);
    void setCausticsConstants(cDraw& draw, u32 side);
    void setFogConstants(cDraw& draw, bool water);
    void setSurfaceFogConstants(cDraw& draw);
    void drawReflection(cDraw& draw);
    void drawRefraction(cDraw& draw);
    void drawWaterDepth(cDraw& draw, nDraw::Texture* target, const KxMatrix44& view, const KxMatrix44& projection,
                        const cDraw::Rect& viewport);
    void blurTarget(cDraw& draw, nDraw::Texture* texture);
    void drawCaustics(cDraw& draw);
    bool drawShadow(cDraw& draw);
    // The scene shadow as its application left it in the context's slots.
    struct SceneShadow {
        u32 type = 0;
        u32 cascades = 0;
        nDraw::Texture* texture = nullptr;
        KxMatrix44 lights[3];
    };
    // False when the slots hold no shadow map, record or block.
    static bool readSceneShadow(const cDraw& draw, SceneShadow& shadow);
    // The term of a directional shadow of `cascades` light matrices
    // (texture space) and shadow type `type`, drawn into the shadow targets
    // and projected into mpShadowMap; false when it cannot be drawn.
    bool drawShadowCascades(cDraw& draw, u32 cascades, u32 type, nDraw::Texture* shadowTexture,
                            const KxMatrix44 (&lights)[3]);
    // The end of the surface sequence, once its maps are drawn: the
    // caustics, the scene copy, the surface itself (reading the shadow term
    // when `shadowReady`) and the water mask.
    void drawSurfacePass(cDraw& draw, bool shadowReady);
    void drawRipples(cDraw& draw);
    // One step of the foam persistence maps (the common branch's draw).
    void stepFoam(cDraw& draw);

    // The words of the blocks, as the writers above put them.
    void fillWaveBlock(f32 (&block)[WAVE_BLOCK_WORDS]) const;
    // False when the side has no caustics (nothing is written then).
    bool fillCausticsBlock(u32 side, f32 (&block)[CAUSTICS_BLOCK_WORDS]) const;
    void fillFogBlock(bool water, f32 (&block)[FOG_BLOCK_WORDS]) const;
    void fillSurfaceFogBlock(f32 (&block)[SURFACE_FOG_BLOCK_WORDS]) const;
    // Box mapping [20..23]: the surface's texture mapping, or the foam
    // step's clip-space one.
    void fillFoamBlock(bool clipMapping, f32 (&block)[FOAM_BLOCK_WORDS]) const;
    void fillSurfaceBlock(const f32 (&viewport)[4], f32 (&block)[SURFACE_BLOCK_WORDS]) const;
    // Five taps of a normal distribution of deviation `sigma`, summing to 1.
    static void blurWeights(f32 sigma, f32 (&weights)[BLUR_TAPS]);
    // The camera mirrored in the plane y = planeY, from its world matrix.
    static KxMatrix44 mirrorView(const KxMatrix44& inverseView, f32 planeY);
    // A light's texture-space matrix back to clip space for cascade j of n.
    static KxMatrix44 shadowClipMatrix(const KxMatrix44& light, u32 cascade, u32 cascades);
    // The ripple map's projection: top-down in mode 0, else the view's.
    KxMatrix44 rippleProjection(const KxMatrix44& viewProjection) const;
    // Writes the quads of the animated entries; their count.
    u32 buildRippleQuads();

    // ---- Accessor properties ----
    bool getDynamicReflection() const { return mDynamicReflection; }
    void setDynamicReflection(bool on);
    bool getDynamicRefraction() const { return mDynamicRefraction; }
    void setDynamicRefraction(bool on);
    bool getRippleEnable() const { return mRippleEnable; }
    void setRippleEnable(bool on);
    bool getShadowReceiveEnable() const { return mShadowReceiveEnable; }
    void setShadowReceiveEnable(bool on);
    u32 getResolution() const { return mResolution; }
    void setResolution(u32 resolution);
    u32 getRippleMapSize() const { return mRippleMapSize; }
    void setRippleMapSize(u32 size);
    u32 getRippleProjectionMode() const { return mRippleProjectionMode; }
    void setRippleProjectionMode(u32 mode);
    u32 getRippleNum() const { return mRippleNum; }
    void setRippleNum(u32 count);
    u32 getMeshDivX() const { return mMeshDivX; }
    void setMeshDivX(u32 n);
    u32 getMeshDivZ() const { return mMeshDivZ; }
    void setMeshDivZ(u32 m);
    cResource* getModel() const { return mpModel; }
    void setModel(cResource* model);
    f32 getBubbleMaskThreshold() const { return mBubbleMaskThreshold; }
    void setBubbleMaskThreshold(f32 threshold);
    KxVector2 getBubbleOffset() const { return BubbleOffset; }
    void setBubbleOffset(KxVector2 value) { BubbleOffset = value; }
    KxVector2 getBubbleOffsetSpeed() const { return BubbleOffsetSpeed; }
    void setBubbleOffsetSpeed(KxVector2 value) { BubbleOffsetSpeed = value; }
    KxVector2 getMaskingBubbleOffset() const { return MaskingBubbleOffset; }
    void setMaskingBubbleOffset(KxVector2 value) { MaskingBubbleOffset = value; }
    KxVector2 getMaskingBubbleOffsetSpeed() const { return MaskingBubbleOffsetSpeed; }
    void setMaskingBubbleOffsetSpeed(KxVector2 value) { MaskingBubbleOffsetSpeed = value; }
    KxObject* getSwing() const { return mpSwing; }

    Ripple* getRipples() { return mRipples.empty() ? nullptr : mRipples.data(); }
    const u16* getRippleIndices() const { return mRippleIndices.empty() ? nullptr : mRippleIndices.data(); }
    u8* getRippleVertices() { return mRippleVertices.empty() ? nullptr : mRippleVertices.data(); }
    nDraw::VertexBuffer* getGridVertexBuffer() const { return mGridVertexBuffer; }
    nDraw::IndexBuffer* getGridIndexBuffer() const { return mGridIndexBuffer; }

    // ---- Members, in declaration order ----
    cResource* mpModel = nullptr;
    cResource* mpDetailMap = nullptr;
    cResource* mpDetailMap2 = nullptr;
    cResource* mpEnvMap = nullptr;
    cResource* mpCausticsTexture = nullptr;
    cResource* mpRippleAnimationTexture = nullptr;
    cResource* mpBubbleTexture = nullptr;
    cResource* mpBubbleTexture2 = nullptr;
    cResource* mpBubbleMaskTexture = nullptr;
    nDraw::Texture* mpReflectionMap = nullptr;
    nDraw::Texture* mpRefractionMap = nullptr;
    nDraw::Texture* mpRippleMap = nullptr;
    nDraw::Texture* mpRippleHeightMap = nullptr;
    nDraw::Texture* mpHeightTempMap = nullptr;
    nDraw::Texture* mpShadowMap = nullptr;
    nDraw::Texture* mpShadowDepth = nullptr;
    nDraw::Texture* mpTempShadowMap = nullptr;
    nDraw::Texture* mpTempCascadeShadowMap = nullptr;
    nDraw::Texture* mpTempShadowCopy = nullptr;
    cResource* mpTestAnimation = nullptr;
    nDraw::Texture* mpFilterTempMap = nullptr;
    nDraw::Texture* mpDepthStencil = nullptr;
    nDraw::Texture* mpWaterDepth = nullptr;
    KxMatrix44 mWorldMatrix = KxMatrix44::identity();
    KxVector3 mPos{};
    KxVector3 mAngle{};
    KxVector3 mScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mWorldMin;
    KxVector3 mWorldMax;
    KxVector4 mWaveDir{};
    KxVector4 mWaveHeight{20.0f, 0.0f, 0.0f, 0.0f};
    KxVector4 mWaveSpeed{0.1f, 0.1f, 0.1f, 0.1f};
    f32 mWavePhase[4] = {};
    KxVector4 mWaveScale{1000.0f, 1.0f, 1.0f, 1.0f};
    f32 mDetailSpeed[2] = {};
    f32 mDetailOffset[2] = {};
    f32 mDetailHeight = 1.0f;
    f32 mDetailScale = 100.0f;
    f32 mDetailSpeed2[2] = {};
    f32 mDetailOffset2[2] = {};
    f32 mDetailHeight2 = 0.33f;
    f32 mDetailScale2 = 77.0f;
    KxVector3 mRippleCenter{};
    u32 mDetailCoordinate = 0;
    f32 mRippleHeight = 64.0f;
    f32 mRippleDetailScale = 1.0f;
    f32 mRippleScale = 5000.0f;
    u32 mBubbleMode = 0;
    u32 mBubbleCoordinate = 0;
    f32 mBubbleStart = 0.0f;
    f32 mBubbleEnd = 50.0f;
    f32 mBubbleScale[2] = {100.0f, 500.0f};
    f32 mBubblePhase[2] = {100.0f, 100.0f};
    KxVector2 BubbleOffset{};
    KxVector2 MaskingBubbleOffset{};
    KxVector2 BubbleOffsetSpeed{};
    KxVector2 MaskingBubbleOffsetSpeed{};
    f32 mBubbleMaskBias = 0.0f;
    f32 mBubbleMaskGain = 1.0f;
    f32 mBubbleMaskScale = 5000.0f;
    f32 mBubbleMaskOffset = 0.0f;
    KxVector3 mBubbleDir{1.0f, 0.0f, 0.0f, 0.0f};
    f32 mBubbleMaskThreshold = 0.0f;
    f32 mBubbleMaskBlendFactor = 0.985f;
    f32 mReflectionClipOffset = 0.0f;
    f32 mRefractionClipOffset = 0.0f;
    u32 mPlace = 0;
    bool mAutoFog = true;
    bool mDynamicReflection = false;
    bool mDynamicRefraction = false;
    bool mRippleEnable = false;
    bool mBubbleEnable = false;
    bool mShadowReceiveEnable = false;
    bool mOceanWaveEnable = false;
    bool mWaterMaskEnable = true;
    f32 mOceanWaveFactor = -0.36666667f;
    bool mBubbleMapEnable = false;
    bool mVolumeBlendEnable = true;
    u32 mResolution = 1;
    bool mBlurEnable = false;
    f32 mBlurDispersion = 5.0f;
    u32 mRippleMapSize = 512;
    KxColor mReflectionColor{255, 255, 255, 255};
    KxColor mWaterFogColor{154, 245, 255, 255};
    f32 mWaterFogStart = 0.0f;
    f32 mWaterFogEnd = 1000.0f;
    KxColor mAirFogColor{128, 128, 128, 255};
    f32 mAirFogStart = 100000.0f;
    f32 mAirFogEnd = 150000.0f;
    KxColor mShadowFogColor{77, 123, 128, 255};
    f32 mFluctuationStart = 0.0f;
    f32 mFluctuationEnd = 0.0001f;
    f32 mFluctuationBase = 16.0f;
    f32 mAboveFresnelExp = 0.87f;
    f32 mAboveFresnelBias = 0.0f;
    f32 mAboveFresnelFactor = 1.0f;
    f32 mBelowFresnelExp = 0.87f;
    f32 mBelowFresnelBias = 0.0f;
    f32 mBelowFresnelFactor = 1.0f;
    f32 mReflectionScale = 0.0f;
    f32 mRefractionScale = 0.0f;
    bool mAboveCausticsEnable = false;
    KxVector4 mAboveCausticsColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector3 mAboveCausticsDir{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mAboveCausticsRange = 1000.0f;
    f32 mAboveCausticsScale = 100.0f;
    f32 mAboveCausticsIncStart = 0.0f;
    f32 mAboveCausticsIncEnd = 50.0f;
    f32 mAboveCausticsDecStart = 1000.0f;
    f32 mAboveCausticsDecEnd = 1500.0f;
    bool mBelowCausticsEnable = false;
    KxVector4 mBelowCausticsColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector3 mBelowCausticsDir{-0.0f, -1.0f, -0.0f, 0.0f};
    f32 mBelowCausticsRange = 1000.0f;
    f32 mBelowCausticsScale = 100.0f;
    f32 mBelowCausticsIncStart = 0.0f;
    f32 mBelowCausticsIncEnd = 50.0f;
    f32 mBelowCausticsDecStart = 1000.0f;
    f32 mBelowCausticsDecEnd = 1500.0f;
    bool mLightingEnable = false;
    u32 mMaxLightNum = 8;
    u32 mLightGroup = 1;
    f32 mLightSpecularShininess = 100.0f;
    u32 mRippleNum = 0;
    u32 mRippleProjectionMode = 1;
    u32 mMeshDivX = 10;
    u32 mMeshDivZ = 10;
    bool mWindEnable = false;
    u32 mMaxWindNum = 0;
    bool mWaveSurfaceReady = false;
    u32 mWaveSurfaceIndex = 0;
    nDraw::Texture* mpWaveSurface[2] = {};

private:
    void updateWorldMatrix();
    void updateWorldBounds();
    void updatePlace();
    void updateWaveSurfaces();
    // The reflection or refraction colour target at the current resolution.
    void createPlanarMap(nDraw::Texture*& map) const;
    // Makes or releases one of the two maps; the shared surfaces go with the
    // last of them.
    void switchPlanarMap(bool on, bool& flag, nDraw::Texture*& map, bool otherOn);
    void createSharedSurfaces();
    void releaseSharedSurfaces();
    void createRippleTargets();
    void releaseRippleTargets();
    void releaseRippleAnimations();
    void releaseGrid();
    void releaseTargets();
    void setWindChoice(cDraw& draw);
    // The water program's pass with its stream layout and fixed states.
    static void setWaterPass(cDraw& draw, u32 pass);
    // The grid's (or ripple quad's) layout and the water's fixed states.
    static void setGeometryStates(cDraw& draw, u32 layout, u32 depthState);
    // The blend that leaves the colour channels as they are.
    static void setAlphaOnly(cDraw& draw);
    void drawSurfaceSequence(cDraw& draw);
    void drawSurface(cDraw& draw);
    void bindSurfaceTextures(cDraw& draw, bool shadowReady);
    void setSurfaceSwitches(cDraw& draw, bool shadowReady);
    void drawSceneCopy(cDraw& draw);
    void drawWaterMask(cDraw& draw);
    // The size of the bound colour target; false without one.
    static bool currentTargetSize(const cDraw& draw, u32& w, u32& h);
    // The pass viewport: the context's scaled to `texture`.
    static cDraw::Rect passViewport(const cDraw& draw, const nDraw::Texture* texture);
    // The shared tail of the reflection and refraction: clear, the clip
    // variant, the units drawn and the blur.
    void drawPlanarScene(cDraw& draw, nDraw::Texture* map, const KxColor& clearColour, bool xorKey);

    static ModelBoundsHook sModelBoundsHook;
    static ModelDrawHook sModelDrawHook;
    static SwingWindsHook sSwingWindsHook;

    std::vector<Ripple> mRipples;
    std::vector<u8> mRippleVertices;
    std::vector<u16> mRippleIndices;
    nDraw::VertexBuffer* mGridVertexBuffer = nullptr;
    nDraw::IndexBuffer* mGridIndexBuffer = nullptr;
    KxObject* mpSwing = nullptr;
};
