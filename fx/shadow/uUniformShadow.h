#pragma once
// The directional shadow of fixed world size: one orthographic map centred
// on the point the camera looks at, moved in whole texels so that its texel
// grid stays put in the world while the camera's target wanders.
#include "fx/shadow/uShadow.h"

class uUniformShadow : public uShadow {
    KX_DECLARE_CLASS(uUniformShadow)

public:
    // The light's box around a target point; not valid (nothing drawn)
    // while either half extent of mShadowViewSize is 0 or below.
    struct LightBox {
        KxMatrix44 mView;
        KxMatrix44 mProjection;
        KxVector3 mCentre;
        bool mValid = false;
    };

    uUniformShadow() = default;
    void buildPropertyList(KxPropertyList& list) override;

    u32 getKind() const override { return KIND_UNIFORM; }
    void update() override;
    void createResources() override;
    void renderShadowMap(cDraw& draw) override { renderMap(draw); }
    void setCasterConstants(cDraw& draw) override;
    void buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) override;
    void getShaderOptions(u32 (&words)[8]) const override;
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override;
    // The receivers' direction, box matrix and depth for a box of `box`.
    void writeReceiverBlock(const LightBox& box, f32* block) const;

    // World units per texel: the smaller half extent over half the map.
    f32 getTexelSize() const;
    LightBox computeLightBox(const KxVector3& target) const;
    // The point the draw's camera looks at.
    static KxVector3 targetOf(const cDraw& draw);
    // Depth of the box: the view distance and the distance behind the target.
    f32 getBoxDepth() const { return mShadowViewDistance + mBackforwardViewDistance; }
    void renderMap(cDraw& draw);

    KxVector3 mLightDir{0.0f, 1.0f, 0.0f, 0.0f};
};
