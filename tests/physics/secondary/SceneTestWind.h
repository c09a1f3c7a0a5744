#pragma once
// A wind unit of the scene for the secondary-motion tests, registered with
// the scene while it lives (its class record is defined in the soft body's
// wind test).
#include <cmath>

#include "app/unit/cUnit.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/sScene.h"

// A wind of the scene with the grass winds' values at a point (Part of the
// grass system's formulas): directional along mDir, point winds around
// mCentre within mRadius (line winds' shape constants from mCentre along
// mExtent; their value at a point is not needed here). Point winds may enter the wind tree with a box of
// their own (mTreeBox), which the scene's query reads in place of mBounds.
class uSoftTestWind : public cUnit, public cSceneWind {
    KX_DECLARE_CLASS(uSoftTestWind)

public:
    uSoftTestWind() {
        setBeFlag(BE_ALIVE);
        setDraw(true);
        setShown(true);
        if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
    }
    ~uSoftTestWind() override {
        if (sScene* scene = sScene::getInstance()) {
            scene->removeFromBvh(&mBvh);
            scene->unregisterUnit(this);
        }
    }
    void getSceneOrder(s32& kind, s32& order) override {
        kind = s32(mType == TYPE_DIRECTION ? sScene::KIND_DIRECTIONAL_WIND : sScene::KIND_WIND);
        order = 0;
    }
    u32 getWindType() const override { return mType; }
    u32 getWindGroup() const override { return mGroup; }
    u32 getWindPriority() const override { return 0; }
    f32 getAmplification() const override { return mAmplification; }
    f32 getFrequency() const override { return mFrequency; }
    f32 getElapsedPhase() const override { return 0.0f; }
    bool getBounds(sScene::Box& box) const override {
        if (mType == TYPE_DIRECTION) return false;
        // A line wind's box holds both ends' spheres.
        const f32 reach = mRadius + std::fmax(0.0f, mExtent.w);
        const KxVector3 head{mCentre.x + mExtent.x, mCentre.y + mExtent.y, mCentre.z + mExtent.z, 0.0f};
        box = {{std::fmin(mCentre.x, head.x) - reach, std::fmin(mCentre.y, head.y) - reach, std::fmin(mCentre.z, head.z) - reach, 0.0f},
               {std::fmax(mCentre.x, head.x) + reach, std::fmax(mCentre.y, head.y) + reach, std::fmax(mCentre.z, head.z) + reach, 0.0f}};
        return true;
    }
    KxVector4 getShapeBase() const override {
        return mType == TYPE_DIRECTION ? KxVector4{mDir.x, mDir.y, mDir.z, 0.0f}
                                       : KxVector4{mCentre.x, mCentre.y, mCentre.z, mRadius};
    }
    KxVector4 getShapeExtent() const override { return mExtent; }
    // The wave term is taken as 1 whatever the frequency.
    KxVector3 getWindAt(const KxVector3& p) const override {
        if (mType == TYPE_DIRECTION) return mDir * mAmplification;
        const KxVector3 d = p - mCentre;
        const f32 r = d.length();
        const f32 fall = std::fmax(0.0f, std::fmin(1.0f, 1.0f - r / mRadius));
        return r > 0.0f ? d * (mAmplification * fall / r) : KxVector3{};
    }
    sScene::BvhHandle* getBvhHandle() override { return &mBvh; }
    bool getBvhBox(sScene::Box& box) override {
        if (!mUseTreeBox) return getBounds(box);
        box = mTreeBox;
        return true;
    }
    bool entersTree() const override { return mType != TYPE_DIRECTION; }

    u32 mType = TYPE_DIRECTION;
    u32 mGroup = 1;
    f32 mAmplification = 1.0f;
    f32 mFrequency = 0.0f;
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mCentre{};
    f32 mRadius = 1.0f;
    // A line wind's segment from mCentre (its tail) and its head's radius
    // less its tail's.
    KxVector4 mExtent{};
    bool mUseTreeBox = false;
    sScene::Box mTreeBox{};
    sScene::BvhHandle mBvh;
};
