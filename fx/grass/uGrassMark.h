#pragma once
// The grass marks: shapes in the world where grass is pressed down, held or
// recoloured by three strengths, a point or a segment with radii. Each mark
// registers with the grass system, which picks the marks that touch a grass
// draw and packs them into the draw's constants. A grass-wind resource can
// animate the strengths.
#include "app/unit/cUnitRef.h"
#include "fx/grass/uGrassEffect.h"
#include "render/scene/SceneUnits.h"

class uGrassMark : public uGrassEffect {
    KX_DECLARE_CLASS(uGrassMark)

public:
    // Kinds: the wind kinds plus 16.
    static constexpr u32 KIND_BASE = 16;
    static constexpr u32 KIND_POINT = 18;
    static constexpr u32 KIND_LINE = 20;

    // Joins the grass system's mark list.
    uGrassMark();
    // Leaves it.
    ~uGrassMark() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Plays the resource's tracks.
    void move() override;

    virtual bool getBoundingBox(sScene::Box& box) const;
    virtual KxVector4 getShapeBase() const { return {}; }
    virtual KxVector4 getShapeExtent() const { return {}; }
    bool getBoundingSphere(f32 sphere[4]) override;

    u32 mKind = KIND_BASE;
    f32 mMark = 1.0f;
    f32 mFreeze = 0.0f;
    f32 mColorTeak = 0.0f;

protected:
    // `point` placed by the parent's joint; the point itself without a
    // parent. A parent that has died is dropped and the mark asks for its
    // own deletion.
    KxVector3 placePoint(cUnitRef& parent, const KxVector3& point, s32 joint);

    KxVector3 mBoxMin{};
    KxVector3 mBoxMax{};
};

class uGrassMarkPoint : public uGrassMark {
    KX_DECLARE_CLASS(uGrassMarkPoint)

public:
    uGrassMarkPoint();
    void buildPropertyList(KxPropertyList& list) override;
    // The centre through the parent, the box the centre -/+ the radius.
    void update() override;
    // Moves the point when it has no parent.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    KxVector4 getShapeBase() const override { return {mCentre.x, mCentre.y, mCentre.z, mAttenuation}; }

    KxVector3 mCentre{};
    KxVector3 mPoint{};
    f32 mAttenuation = 100.0f;
    cUnitRef mpParent;
    s32 mParentNo = -1;
};

class uGrassMarkLine : public uGrassMark {
    KX_DECLARE_CLASS(uGrassMarkLine)

public:
    uGrassMarkLine();
    void buildPropertyList(KxPropertyList& list) override;
    // Tail, segment and the box around both ends' spheres.
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    KxVector4 getShapeBase() const override { return {mTail.x, mTail.y, mTail.z, mTailAttenuation}; }
    KxVector4 getShapeExtent() const override {
        return {mSegment.x, mSegment.y, mSegment.z, mHeadAttenuation - mTailAttenuation};
    }

    KxVector3 mTail{};
    KxVector3 mSegment{};
    KxVector3 mHeadPoint{};
    KxVector3 mTailPoint{};
    f32 mHeadAttenuation = 100.0f;
    f32 mTailAttenuation = 100.0f;
    cUnitRef mpParent;
    s32 mHeadParentNo = -1;
    s32 mTailParentNo = -1;
};
