#pragma once
// The directional shadow whose cascades do not swim: the shadow range of
// the camera is cut into cascades, each covered by an orthographic light
// box sized by the bounding sphere of its slice of the frustum and centred
// on whole texels, so that neither turning nor moving the camera changes a
// cascade's size or moves its texel grid in the world. The cascades are
// stacked one above the other in one map.
#include "fx/shadow/uLightSpaceShadow.h"
#include "fx/shadow/uShadow.h"

class uStableShadow : public uShadow {
    KX_DECLARE_CLASS(uStableShadow)

public:
    static constexpr u32 CORNER_NUM = 8;
    // The camera a cascade is fitted to.
    using Camera = uLightSpaceShadow::Camera;
    // One fitted cascade; the corners (light view space, w 0) are the
    // four start points, then the four end points of the frustum edges.
    struct Cascade {
        KxMatrix44 mView;
        KxMatrix44 mProjection;
        f32 mEnd = 0.0f;
        // The world centre of the cascade's sphere and its texel-snapped place.
        KxVector3 mCentre;
        KxVector3 mSnappedCentre;
        f32 mCorners[CORNER_NUM][4] = {};
    };

    uStableShadow();
    void buildPropertyList(KxPropertyList& list) override;

    u32 getKind() const override { return KIND_STABLE; }
    void update() override;
    void createResources() override;
    void renderShadowMap(cDraw& draw) override { renderCascades(draw); }
    void setCasterConstants(cDraw& draw) override;
    void buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) override;
    void stableShadowHook(cDraw& draw, const void* corners) override { restrictCascadePass(draw, corners); }
    void getShaderOptions(u32 (&words)[8]) const override;
    u32 getReceiverDescription() const override;
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override;
    // The receivers' direction, cascade matrices and ranges for the camera.
    void writeReceiverBlock(const Camera& camera, f32* block) const;
    u32 getCascadeWord() const override { return mCascadeEnable ? 3 : 1; }

    // Cascade i of n fitted to the camera.
    Cascade fitCascade(const Camera& camera, u32 i, u32 n) const;
    // Start and end distance of cascade i of n over [zNear, zFar].
    void splitRange(u32 i, u32 n, f32 zNear, f32 zFar, f32& start, f32& end) const;
    void renderCascades(cDraw& draw);
    // Limits the pass to the cascade's footprint: a tighter projection for
    // the casters' clip planes and the scissor of the points' bounds.
    void restrictCascadePass(cDraw& draw, const void* corners);
    // The pass's scissor: the corners projected by `projection` within
    // `viewport`, with the margin of the map type.
    cDraw::Rect footprintScissor(const KxMatrix44& projection, const f32 (&corners)[CORNER_NUM][4],
                                 const cDraw::Rect& viewport) const;
    // False when the corners' bounds do not tighten the projection.
    static bool tightenProjection(const KxMatrix44& projection, const f32 (&corners)[CORNER_NUM][4],
                                  KxMatrix44& tightened);
    // Cascades drawn: mCascadeMode with cascades on, else 1.
    u32 getPassCount() const { return mCascadeEnable ? mCascadeMode : 1; }

    KxVector3 mLightDir{0.0f, 1.0f, 0.0f, 0.0f};
    bool mSmoothCascade = false;
    f32 mShadowDistribution = 0.3f;
    bool mCascadeSplitCustomizeEnable = false;
    f32 mThreshold0 = 0.083333336f;
    f32 mThreshold1 = 0.25f;
};
