#pragma once
// One bounce of indirect diffuse light from a directional light: the scene
// is drawn again from the light into a square map of two colour targets and
// a depth, and screen passes at reduced resolution gather light from that
// map over the G-buffer, blur it and add it into the light accumulation.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "render/device/cDraw.h"

namespace nDraw {
class Scene;
class Texture;
}  // namespace nDraw

class uReflectiveShadowMap : public cUnit {
    KX_DECLARE_CLASS(uReflectiveShadowMap)

public:
    // The scene pass's block (the light direction in floats 5-7) and the
    // screen passes' block.
    static constexpr u32 SCENE_BLOCK = 615;
    static constexpr u32 LIGHTING_BLOCK = 675;
    static constexpr u32 LIGHTING_BLOCK_WORDS = 49;
    static constexpr u32 LIGHTING_TECHNIQUE = 2949;
    static constexpr u32 GATHER_OPTION = 1919;
    static constexpr u32 GATHER_VARIANTS = 4;
    // The technique's passes.
    static constexpr u32 PASS_GATHER = 0;
    static constexpr u32 PASS_REDUCE = 1;
    static constexpr u32 PASS_UPSAMPLE = 8;
    static constexpr u32 PASS_UPSAMPLE_EDGE = 9;
    // The largest blur size the pass tables hold.
    static constexpr u32 BLUR_SIZE_MAX = 3;
    // The device's largest two-dimensional texture.
    static constexpr u32 MAP_SIZE_MAX = 16384;

    // The light's view of the map: matrices and the viewport over the map.
    struct LightCamera {
        KxMatrix44 mView;
        KxMatrix44 mProjection;
        cDraw::Rect mViewport;
    };

    uReflectiveShadowMap();
    ~uReflectiveShadowMap() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The two further move passes.
    void update() override { followLight(); }
    void postMove() override { prepareTargets(); }
    void draw(cDraw& draw) override;

    void followLight();
    void prepareTargets();

    // Rounded up to a multiple of 32; a size of 0, or one the device cannot
    // make, keeps the current one. A new size drops the map's targets.
    u32 getMapSize() const { return mMapSize; }
    void setMapSize(u32 size);
    // A new ratio drops the reduced buffers.
    u32 getReductionRatio() const { return mReductionRatio; }
    void setReductionRatio(u32 ratio);

    // The screen reduction factor of a ratio (0.25 outside 1-3).
    static f32 reductionFactor(u32 ratio);
    // Right and up across the light direction; an axis too short to
    // normalise is kept as it is.
    static void lightAxes(const KxVector3& light, KxVector3& right, KxVector3& up);
    // The map's camera for a viewer's view and projection: an orthographic
    // view along the light over a sphere around the near part of the
    // viewer's frustum, its centre snapped to whole map texels.
    LightCamera buildLightCamera(const KxMatrix44& view, const KxMatrix44& projection) const;
    // The screen passes' block for the light camera.
    void fillLightingBlock(const LightCamera& camera, f32 (&words)[LIGHTING_BLOCK_WORDS]) const;
    // The gather variant and the two blur passes' technique passes.
    u32 gatherVariant() const;
    u32 firstBlurPass() const;
    u32 secondBlurPass() const;
    // The composite's blend state for the frame's accumulation layout.
    static u32 compositeBlend(const nDraw::Scene& scene);

    f32 getUpsamplingScale() const { return mUpsamplingScale; }
    nDraw::Texture* getMapDepth() const { return mpMapDepth; }
    nDraw::Texture* getBlurBuffer() const { return mpBlurBuffer; }
    bool targetsReady() const;

    nDraw::Texture* mRSMBuffer0 = nullptr;
    nDraw::Texture* mRSMBuffer1 = nullptr;
    nDraw::Texture* mGBufferReduction = nullptr;
    nDraw::Texture* mDiffuseBufferReduction = nullptr;
    f32 mViewDistance = 6000.0f;
    f32 mBackwardViewDistance = 2000.0f;
    KxVector3 mLightDir{0.0f, 1.0f, 0.0f, 0.0f};
    KxVector3 mLightColor{1.0f, 1.0f, 1.0f, 0.0f};
    cUnitRef mpTargetLight;
    bool mTargetLightEnable = false;
    bool mIndirectLighting = true;
    f32 mGatherSize = 10.0f;
    f32 mGatherStep = 1.0f;
    u32 mGatherType = 0;
    f32 mDistanceBias = 50.0f;
    f32 mLightingIntensity = 10000.0f;
    f32 mBlurFactorDepth = 0.4f;
    f32 mBlurFactorNormal = 2.0f;
    u32 mBlurSize = 1;
    f32 mUpsamplingFactorDepth = 1.0f;
    f32 mUpsamplingFactorNormal = 4.0f;
    u32 mUpsamplingType = 0;

private:
    void setupLightCamera(const cDraw& draw, LightCamera& camera) const;
    void drawMapScene(cDraw& draw, const LightCamera& camera);
    void drawIndirectLighting(cDraw& draw, const LightCamera& camera);
    void drawScreenPass(cDraw& draw, nDraw::Texture* target, u32 pass);
    static void drawClipQuad(cDraw& draw);
    void releaseMap();
    void releaseReduction();

    nDraw::Texture* mpMapDepth = nullptr;
    nDraw::Texture* mpBlurBuffer = nullptr;
    u32 mMapSize = 128;
    u32 mReductionRatio = 0;
    f32 mUpsamplingScale = 2.0f;
};
