#pragma once
// Least forms of the shadow units and shadow regions, abstract in the class
// tree: the fields the scene reads and the bindings it asks for. A shadow
// applied at an index keeps that index (-1 when cleared); a derived shadow
// writes its own constants.
#include "app/unit/cUnit.h"
#include "render/scene/SceneUnits.h"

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

    u32 mShadowIndex = 0;
    u8 mLightAttach = 0;
    cUnit* mpAttachedLight = nullptr;
    u32 mOrder = 0;
    s32 mAppliedIndex = -1;
    u32 mApplyCount = 0;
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
