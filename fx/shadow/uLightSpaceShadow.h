#pragma once
// The shadow of a light at infinity as a light-space perspective map: the
// part of the camera frustum between a near and a far distance, seen from
// the light and warped along the viewing direction so that texels near the
// viewer cover less of the scene. With cascades the range is cut into
// three overlapping parts stacked in one map three tiles high.
#include "core/math/KxEaseCurve.h"
#include "fx/shadow/uShadow.h"

class uLightSpaceShadow : public uShadow {
    KX_DECLARE_CLASS(uLightSpaceShadow)

public:
    static constexpr u32 CASCADE_NUM = 3;
    // The camera a shadow range and its matrices are computed for.
    struct Camera {
        KxMatrix44 mView;
        KxMatrix44 mProjection;
        KxMatrix44 mInverseView;
        KxMatrix44 mInverseProjection;
        f32 mNearClip = 0.0f;
    };

    uLightSpaceShadow();
    void buildPropertyList(KxPropertyList& list) override;

    u32 getKind() const override { return KIND_LIGHT_SPACE; }
    // Follows an infinite light's direction (the directional kinds share it).
    void update() override;
    void createResources() override;
    void renderShadowMap(cDraw& draw) override;
    void setCasterConstants(cDraw& draw) override;
    void getShaderOptions(u32 (&words)[8]) const override;
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override;
    u32 getReceiverDescription() const override;

    static Camera cameraOf(const cDraw& draw);
    // Near and far of the shadow range; `persRate` is the render system's.
    void computeRange(const Camera& camera, f32 persRate, f32& zNear, f32& zFar) const;
    // Start and end of cascade i within [zNear, zFar].
    void cascadeRange(u32 cascade, f32 zNear, f32 zFar, f32& start, f32& end) const;
    // The warped light view and projection for the camera range [zn, zf].
    void computeMatrices(const Camera& camera, f32 zn, f32 zf, KxMatrix44& view, KxMatrix44& projection) const;
    void renderCascades(cDraw& draw, f32 zNear, f32 zFar);

    // What the three directional kinds share: the maps of a shadow `tiles`
    // maps high (none beyond the device's side or at size 0; a variance map
    // with its mip chain when asked for), following an
    // infinite light's direction, and the light direction of the casters'
    // constants with the caster technique of the map type.
    static void createDirectionalMaps(uShadow& shadow, u32 tiles, bool mipChain = false);
    static void followInfiniteLight(uShadow& shadow, KxVector3& lightDir);
    static void setDirectionalCasterConstants(cDraw& draw, const KxVector3& lightDir, u32 mapType);

    KxVector3 mLightDir{0.0f, 1.0f, 0.0f, 0.0f};
    bool mSmoothCascade = false;
    f32 mThreshold0 = 0.083333336f;
    f32 mThreshold1 = 0.25f;
    f32 mLSMMaxReduction = 0.0f;
    bool mAdjustNearPlane = false;
    f32 mNearPlaneDistance = 16.0f;
    KxEaseCurve mLSMReductionCurve{0.33333f, 0.66666f};

private:
    // The render system's perspective rate (1 without one).
    static f32 persRate();
    void renderRangeOf(cDraw& draw, f32& zNear, f32& zFar) const;
};
