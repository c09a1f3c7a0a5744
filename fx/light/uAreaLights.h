#pragma once
// The local area lights: a capsule light shines from a segment with a
// fall-off by distance to it, a cuboid light along a direction through a
// rectangle, like a box-shaped beam with fade zones along its depth. Neither
// gives harmonics nor has a range box.
#include "fx/light/uLight.h"

class uCapsuleLight : public uLight {
    KX_DECLARE_CLASS(uCapsuleLight)

public:
    uCapsuleLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    const KxVector3& getWorldEnd(u32 which) const { return mWorldPos[which & 1]; }

    KxVector3 mPos0{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mPos1{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mStart = 100.0f;
    f32 mEnd = 3000.0f;
    cUnitRef mpParent;
    s32 mParentNo = -1;

private:
    KxVector3 mWorldPos[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
};

class uCuboidLight : public uLight {
    KX_DECLARE_CLASS(uCuboidLight)

public:
    uCuboidLight();
    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // The slot after setRangeOBB.
    virtual bool getExtraRange() const { return false; }

    KxVector3 mPos{0.0f, 1000.0f, 0.0f, 0.0f};
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mUpDir{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mWidth = 1000.0f;
    f32 mHeight = 1000.0f;
    f32 mIncreaseStart = 50.0f;
    f32 mIncreaseEnd = 100.0f;
    f32 mDecreaseStart = 2000.0f;
    f32 mDecreaseEnd = 3000.0f;
    f32 mSpread = 0.2f;
    f32 mProjectionWrap = 1.0f;

private:
    void writeProjection(KxVector4* block) const;
};
