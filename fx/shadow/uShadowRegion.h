#pragma once
// Shadow regions: placed shapes with a strength that fades from the inside
// to their border. The scene asks every region whose sphere touches a drawn
// object's sphere for its strength there and keeps the largest per shadow
// group; the receiving shaders darken that group's shadows by it. A region
// may follow a parent unit or one of its joints.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "fx/light/cFadeBox.h"
#include "geometry/shape/KxShapeValues.h"
#include "render/scene/SceneUnits.h"

class uShadowRegion : public cUnit, public cSceneShadowRegion {
    KX_DECLARE_CLASS(uShadowRegion)

public:
    uShadowRegion();
    ~uShadowRegion() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The base only drops a parent that is no longer alive.
    void update() override;
    bool getBoundingSphere(f32 sphere[4]) override;
    void getSceneOrder(s32& kind, s32& order) override;

    // The strength at an object's bounding sphere; the base answers 0.
    virtual f32 getRegionStrength(const KxSphere& sphere);

    u16 getShadowGroup() const override { return mShadowGroup; }
    KxSphere getRegionSphere() const override { return mSphere; }
    f32 getFactor(const KxSphere& sphere) override { return getRegionStrength(sphere); }

    u32 getShadowGroupValue() const { return mShadowGroup; }
    void setShadowGroupValue(u32 group) { mShadowGroup = u16(group); }
    u32 getAttrValue() const { return mAttr; }
    void setAttrValue(u32 attr) { mAttr = u16(attr); }

    u16 mAttr = 0;
    u16 mShadowGroup = 0;
    f32 mIntensity = 1.0f;
    cUnitRef mpParent;
    s32 mParentNo = -1;
    sScene::Box mBox{};
    KxSphere mSphere{};

protected:
    // The parent's matrix for mParentNo; null without a (live) parent.
    const KxMatrix44* parentMatrix();
    void setBounds(const KxVector3& centre, f32 radius);
    // mIntensity faded from mStart to mEnd by the distance of the sphere's
    // surface; 0 beyond mEnd, so that an end not above the start is a step.
    f32 fadeByDistance(f32 distance, f32 start, f32 end) const;
};

class uPointShadowRegion : public uShadowRegion {
    KX_DECLARE_CLASS(uPointShadowRegion)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    f32 getRegionStrength(const KxSphere& sphere) override;
    const KxVector3& getWorldPosition() const { return mWorldPos; }

    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;

private:
    KxVector3 mWorldPos{};
};

class uSpotShadowRegion : public uShadowRegion {
    KX_DECLARE_CLASS(uSpotShadowRegion)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    f32 getRegionStrength(const KxSphere& sphere) override;
    const KxVector3& getWorldPosition() const { return mWorldPos; }
    const KxVector3& getWorldDirection() const { return mWorldDir; }

    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mTargetPos{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
    f32 mCone = 30.0f;    // full angle, degrees
    f32 mSpread = 10.0f;  // degrees
    bool mTargetMode = false;
    cUnitRef mpTarget;
    s32 mTargetNo = -1;

private:
    KxVector3 mWorldPos{};
    KxVector3 mWorldDir{0.0f, 0.0f, 1.0f, 0.0f};
};

class uCapsuleShadowRegion : public uShadowRegion {
    KX_DECLARE_CLASS(uCapsuleShadowRegion)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    f32 getRegionStrength(const KxSphere& sphere) override;

    KxVector3 mPosA{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mPosB{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;

private:
    KxLineSegment mWorldSegment{};
};

class uCuboidShadowRegion : public uShadowRegion {
    KX_DECLARE_CLASS(uCuboidShadowRegion)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    // The sphere's radius is not used.
    f32 getRegionStrength(const KxSphere& sphere) override;
    KxVector3 getAngle() { return mFade.getAngle(); }
    void setAngle(KxVector3 angles) { mFade.setAngle(angles); }
    void adjustCenter() { mFade.adjustCenter(); }

    cFadeBox mFade;
};
