#pragma once
// The grass winds: wind fields that grass, soft bodies and swinging parts
// sample. A travelling sine wave gives every wind its time variation; the
// direction wind blows everywhere, the point wind around a centre, the line
// wind around a segment and the global wind forwards an environment wind.
// Direction and point winds add a swing model whose phase speeds drift
// towards targets drawn at random or from a logistic map. Every wind is a
// grass effect unit, so a grass-wind resource can animate its floats, and
// registers with the scene (kind 8 for direction winds, 7 for the others);
// point and line winds keep a handle in the scene's wind tree.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "fx/grass/uGrassEffect.h"
#include "render/scene/SceneUnits.h"

class uGrassWind : public uGrassEffect, public cSceneWind {
    KX_DECLARE_CLASS(uGrassWind)

public:
    static constexpr f32 TWO_PI = 6.28318530718f;
    // Shorter distances have no direction.
    static constexpr f32 MIN_DISTANCE = 1.1920929e-7f;

    // The swing model of direction and point winds.
    class cSwingParameters : public KxObject {
        KX_DECLARE_CLASS(uGrassWind::cSwingParameters)

    public:
        // Frames longer than this snap the current speeds to their targets.
        static constexpr f32 MAX_INTERPOLATED_STEP = 0.1f;

        cSwingParameters();
        void buildPropertyList(KxPropertyList& list) override;
        // One frame of the main system's delta time.
        virtual void step(f32 frequency, f32 phaseSpeed);
        virtual KxVector4 evaluate(const KxVector3& position, f32 phaseOffset) const;
        // New target speeds once the interval timer passes mUpdateInterval.
        virtual void updateTargets();
        // step over `seconds`.
        void advance(f32 seconds, f32 frequency, f32 phaseSpeed);

        KxVector4 mMatrix[4];
        bool mUseLogistic = false;
        bool mUseInterpolateSpeed = true;
        f32 mInterpolateSpeed = 1.0f;
        f32 mLogisticState = 0.49f;
        f32 mLogisticRate = 3.96f;
        f32 mLogisticState2 = 0.01f;
        f32 mLogisticRate2 = 3.96f;
        f32 mUpdateInterval = 1.0f;
        f32 mModelAmp = 0.1f;
        f32 mModelPhaseCoeff = 1.0f;
        // 1.0 so that the first step draws targets at once.
        f32 mIntervalTimer = 1.0f;
        f32 mSwingPhase[3] = {};
        f32 mCurrentPhaseSpeed = 0.0f;
        f32 mCurrentPhaseSpeed2 = 0.0f;
        f32 mBasePhaseSpeed = 0.5f;
        f32 mBasePhaseSpeed2 = 0.5f;
        f32 mPhaseSpeed = 0.0f;
        f32 mPhaseSpeed2 = 0.0f;
        f32 mNoiseRate = 0.5f;
        f32 mNoiseRate2 = 0.5f;
        f32 mBias = 0.0f;

    private:
        void setMatrixRows(f32 frequency);
    };

    uGrassWind();
    // Leaves the scene's tables; point and line winds leave its tree first.
    ~uGrassWind() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The kind, and the order 255 - the priority's low byte.
    void getSceneOrder(s32& kind, s32& order) override;
    // Centre and radius of the box; false without one.
    bool getBoundingSphere(f32 sphere[4]) override;

    KxVector4 getShapeBase() const override { return {}; }
    KxVector4 getShapeExtent() const override { return {}; }
    virtual KxVector4 getWindDirection(const KxVector3&) const { return {}; }
    virtual KxVector4 getSwing(const KxVector3&, f32) const { return {}; }
    virtual KxVector4 getWind(const KxVector3&) const { return {}; }
    // False for winds without a box.
    virtual bool getBoundingBox(sScene::Box&) const { return false; }

    // What the scene and the soft bodies read.
    u32 getWindType() const override { return mKind; }
    u32 getWindGroup() const override { return mWindGroup; }
    u32 getWindPriority() const override { return getPriority(); }
    f32 getAmplification() const override { return mAmplification; }
    f32 getFrequency() const override { return mFrequency; }
    f32 getElapsedPhase() const override { return mElapsedPhase; }
    bool getBounds(sScene::Box& box) const override { return getBoundingBox(box); }
    KxVector3 getWindAt(const KxVector3& position) const override;
    sScene::BvhHandle* getBvhHandle() override { return nullptr; }
    bool getBvhBox(sScene::Box& box) override { return getBoundingBox(box); }
    bool entersTree() const override { return false; }

    u32 mKind = TYPE_BASE;
    f32 mAmplification = 100.0f;
    f32 mFrequency = 1.0f;
    f32 mPhase = 1.0f;
    f32 mElapsedPhase = 0.0f;
    u32 mWindGroup = 1;

protected:
    // The wave's phase advanced by `radians`, kept in [0, 2 pi).
    void advancePhase(f32 radians);
    // The unit's delta over the main system's rate: this frame in seconds.
    f32 frameSeconds() const;
    // Swing step, wave phase and resource: the move of direction and point winds.
    void moveSwinging(cSwingParameters& swing);
};

class uGrassWindDirection : public uGrassWind {
    KX_DECLARE_CLASS(uGrassWindDirection)

public:
    uGrassWindDirection();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // Shifts the wave's phase so that it stays fixed in the world.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // -10000 to 10000 on every axis.
    bool getBoundingBox(sScene::Box& box) const override;
    KxVector4 getShapeBase() const override { return {mDirection.x, mDirection.y, mDirection.z, 0.0f}; }
    KxVector4 getWindDirection(const KxVector3&) const override { return getShapeBase(); }
    KxVector4 getSwing(const KxVector3& position, f32 phaseOffset) const override;
    KxVector4 getWind(const KxVector3& position) const override;

    KxFloat3 mDirection{0.0f, 0.0f, 1.0f};
    cSwingParameters mParam;
};

// The box and tree handle that point and line winds share.
class uGrassWindLocal : public uGrassWind {
public:
    ~uGrassWindLocal() override;
    bool getBoundingBox(sScene::Box& box) const override;
    sScene::BvhHandle* getBvhHandle() override { return &mBvh; }
    bool entersTree() const override { return true; }

    KxVector3 mBoxMin{};
    KxVector3 mBoxMax{};
    cUnitRef mpParent;

protected:
    // `point` placed by the parent's joint `joint`; the point itself without
    // a parent. A parent that has died is dropped and the wind asks for its
    // own deletion.
    KxVector3 placePoint(const KxVector3& point, s32 joint);
    // The box grown to hold the sphere.
    void extendBox(const KxVector3& centre, f32 radius, bool first);

    sScene::BvhHandle mBvh;
};

class uGrassWindPoint : public uGrassWindLocal {
    KX_DECLARE_CLASS(uGrassWindPoint)

public:
    uGrassWindPoint();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // The centre and the box from mPoint and the parent.
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    KxVector4 getShapeBase() const override { return {mCentre.x, mCentre.y, mCentre.z, mAttenuation}; }
    KxVector4 getWindDirection(const KxVector3& position) const override;
    KxVector4 getSwing(const KxVector3& position, f32 phaseOffset) const override;
    // Zero at the centre, where the wind has no direction.
    KxVector4 getWind(const KxVector3& position) const override;

    KxVector3 mCentre{};
    KxVector3 mPoint{};
    f32 mAttenuation = 100.0f;
    s32 mParentNo = -1;
    cSwingParameters mParam;
};

class uGrassWindLine : public uGrassWindLocal {
    KX_DECLARE_CLASS(uGrassWindLine)

public:
    uGrassWindLine();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // Tail, segment and box from the two points and the parent.
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    KxVector4 getShapeBase() const override { return {mTail.x, mTail.y, mTail.z, mTailAttenuation}; }
    KxVector4 getShapeExtent() const override {
        return {mSegment.x, mSegment.y, mSegment.z, mHeadAttenuation - mTailAttenuation};
    }
    KxVector4 getWind(const KxVector3& position) const override;

    KxVector3 mTail{};
    KxVector3 mSegment{};
    KxVector3 mHeadPoint{};
    KxVector3 mTailPoint{};
    f32 mHeadAttenuation = 100.0f;
    f32 mTailAttenuation = 100.0f;
    s32 mHeadParentNo = -1;
    s32 mTailParentNo = -1;
};

class uWind;

class uGrassWindGlobal : public uGrassWind {
    KX_DECLARE_CLASS(uGrassWindGlobal)

public:
    uGrassWindGlobal() = default;
    void buildPropertyList(KxPropertyList& list) override;
    // Drops an environment wind that has died.
    void move() override;
    KxVector4 getWindDirection(const KxVector3& position) const override;
    // The environment wind's velocity; zero without one.
    KxVector4 getWind(const KxVector3& position) const override;

    cUnitRef mpWind;
    // Kept for the resource and the editors; nothing reads them.
    f32 mStiffness = 1.0f;
    f32 mDamper = 0.5f;
    f32 mPhaseCoefficient = 2.0f;
    f32 mPhaseAttenuation = 0.4f;
};
