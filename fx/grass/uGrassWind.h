#pragma once
// Least forms of the grass winds: the grass effect base with its priority,
// the abstract wind with type, group, amplification, frequency and phase,
// and the directional, point, line and global winds with their bounds and
// shapes. Point and line winds keep a handle in the scene's wind tree.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "render/scene/SceneUnits.h"

class uGrassEffect : public cUnit {
    KX_DECLARE_CLASS(uGrassEffect)

public:
    virtual u32 getPriority() const { return mPriority; }

    u32 mPriority = 0;
};

class uGrassWind : public uGrassEffect, public cSceneWind {
    KX_DECLARE_CLASS(uGrassWind)

public:
    uGrassWind();
    ~uGrassWind() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;

    u32 getWindType() const override { return mType; }
    u32 getWindGroup() const override { return mWindGroup; }
    u32 getWindPriority() const override { return getPriority(); }
    f32 getAmplification() const override { return mAmplification; }
    f32 getFrequency() const override { return mFrequency; }
    f32 getElapsedPhase() const override { return mElapsedPhase; }
    // Base and global winds have no box.
    bool getBounds(sScene::Box& box) const override;
    KxVector4 getShapeA() const override { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    KxVector4 getShapeB() const override { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // Only point and line winds have a handle.
    sScene::BvhHandle* getBvhHandle() override { return nullptr; }
    bool getBvhBox(sScene::Box& box) override { return getBounds(box); }
    bool entersTree() const override { return false; }

    u32 mType = TYPE_BASE;
    u32 mWindGroup = 1;
    f32 mAmplification = 1.0f;
    f32 mFrequency = 1.0f;
    f32 mElapsedPhase = 0.0f;
};

class uGrassWindDirection : public uGrassWind {
    KX_DECLARE_CLASS(uGrassWindDirection)

public:
    uGrassWindDirection();
    void getSceneOrder(s32& kind, s32& order) override;
    // -10000 to 10000 in every axis.
    bool getBounds(sScene::Box& box) const override;
    KxVector4 getShapeA() const override { return {mDir.x, mDir.y, mDir.z, 0.0f}; }

    KxVector4 mDir{1.0f, 0.0f, 0.0f, 0.0f};
};

// A wind of a stored box (point and line winds).
class uGrassWindLocal : public uGrassWind {
public:
    bool getBounds(sScene::Box& box) const override;
    sScene::BvhHandle* getBvhHandle() override { return &mBvh; }
    bool entersTree() const override { return true; }
    ~uGrassWindLocal() override;

    sScene::Box mBox{};
    f32 mRadius = 1.0f;
    sScene::BvhHandle mBvh;
};

class uGrassWindPoint : public uGrassWindLocal {
    KX_DECLARE_CLASS(uGrassWindPoint)

public:
    uGrassWindPoint();
    // The position and radius term.
    KxVector4 getShapeA() const override { return {mPos.x, mPos.y, mPos.z, mRadius}; }
    void setPlace(const KxVector3& position, f32 radius);

    KxVector3 mPos{0.0f, 0.0f, 0.0f};
};

class uGrassWindLine : public uGrassWindLocal {
    KX_DECLARE_CLASS(uGrassWindLine)

public:
    uGrassWindLine();
    // The first point and the radius term; the second point and the length.
    KxVector4 getShapeA() const override { return {mStart.x, mStart.y, mStart.z, mRadius}; }
    KxVector4 getShapeB() const override;
    void setPlace(const KxVector3& start, const KxVector3& end, f32 radius);

    KxVector3 mStart{0.0f, 0.0f, 0.0f};
    KxVector3 mEnd{0.0f, 0.0f, 0.0f};
};

class uGrassWindGlobal : public uGrassWind {
    KX_DECLARE_CLASS(uGrassWindGlobal)
};
