#pragma once
// The shadow of a spot light: one square perspective map seen from the
// light along its direction with the cone as field of view, a cache of the
// static casters, and the light-space matrix, cone and fade range for the
// receivers.
#include "fx/light/cLightVolume.h"
#include "fx/shadow/cLocalShadowPlacement.h"
#include "fx/shadow/uShadow.h"

class uSpotShadow : public uShadow {
    KX_DECLARE_CLASS(uSpotShadow)

public:
    uSpotShadow();
    ~uSpotShadow() override;
    void buildPropertyList(KxPropertyList& list) override;

    u32 getKind() const override { return KIND_SPOT; }
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    bool overlaps(const KxSphere& sphere) override;
    void getShadowSphere(KxSphere& sphere) const override;
    bool getRangeOBB(KxOBB& box) const override;
    void setRangeOBB(const KxOBB& box) override { mPlacement.mRangeOBB = box; }
    const cLightVolume* getLightVolume() const override;
    bool isCacheUnchanged() const override;

    void createResources() override;
    void renderShadowMap(cDraw& draw) override;
    void setCasterConstants(cDraw& draw) override;
    void buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) override;
    void beginCasterBranch(cDraw& draw, const RenderRecord& record) override { beginFilteredCasterBranch(draw, record); }
    void getShaderOptions(u32 (&words)[8]) const override;
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override;

    // The light's view (up (0, 0, 1) when it looks along y) and its
    // perspective of the cone from NearClipDistance to the range.
    void computeViewProjection(KxMatrix44& view, KxMatrix44& projection) const;

    KxVector3 mLightPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mLightDir{0.0f, 0.0f, 1.0f, 0.0f};
    f32 mLightCone = 45.0f;
    f32 mLightSpread = 15.0f;

private:
    void followLight();

    cConeLightVolume mVolume;
    // The cache compares the placement it was drawn with.
    mutable cLocalShadowPlacement mPlacement;
    mutable KxVector3 mCachedDir{0.0f, 0.0f, 1.0f, 0.0f};
    mutable f32 mCachedCone = 45.0f;
    mutable f32 mCachedSpread = 15.0f;
};
