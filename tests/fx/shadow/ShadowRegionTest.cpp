// The shadow regions: the strength each shape gives an object's sphere, the
// bounds the scene tests them by, the box's editing helpers, and the largest
// strength per shadow group reaching the draw's lighting block.
#include <gtest/gtest.h>

#include <cmath>

#include "fx/shadow/uShadowRegion.h"
#include "fx/support/SceneLookupFixture.h"
#include "fx/support/TranslatingCarrier.h"

namespace {

class ShadowRegionTest : public SceneLookupTest {};

KxSphere at(f32 x, f32 y, f32 z, f32 r) { return {{x, y, z}, r}; }

TEST_F(ShadowRegionTest, SphereAndCapsuleFadeBySurfaceDistance) {
    uPointShadowRegion* sphere = add<uPointShadowRegion>();
    uCapsuleShadowRegion* capsule = add<uCapsuleShadowRegion>();
    capsule->mPosA = {-1000, 0, 0, 0};
    capsule->mPosB = {1000, 0, 0, 0};
    sphere->update();
    capsule->update();
    const struct {
        KxSphere object;
        f32 sphere, capsule;
    } cases[] = {
        {at(0, 0, 1560, 10), 0.5f, 0.5f},
        {at(0, 0, 50, 10), 1.0f, 1.0f},
        {at(0, 0, 3020, 10), 0.0f, 0.0f},
        {at(1000, 0, 1560, 10), 0.398966f, 0.5f},
        {at(2000, 0, 1560, 10), 0.163293f, 0.398966f},  // past the segment's end point
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sphere->getRegionStrength(c.object), c.sphere, 1e-4f) << c.object.pos.x << " " << c.object.pos.z;
        EXPECT_NEAR(capsule->getRegionStrength(c.object), c.capsule, 1e-4f) << c.object.pos.x << " " << c.object.pos.z;
    }
    sphere->mIntensity = 0.4f;
    EXPECT_NEAR(sphere->getRegionStrength(at(0, 0, 1560, 10)), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(sphere->getRegionSphere().r, 3000.0f);
    EXPECT_FLOAT_EQ(capsule->getRegionSphere().r, std::sqrt(8000.0f * 8000 + 6000.0f * 6000 * 2) / 2);
}

TEST_F(ShadowRegionTest, AnEndNotAboveTheStartIsAStepAtTheEnd) {
    uPointShadowRegion* sphere = add<uPointShadowRegion>();
    const struct {
        f32 start, end, distance, strength;
    } cases[] = {
        {500, 500, 499, 1}, {500, 500, 500, 1}, {500, 500, 501, 0},
        {800, 300, 299, 1}, {800, 300, 301, 0}, {800, 300, 700, 0},
    };
    for (const auto& c : cases) {
        sphere->mStart = c.start;
        sphere->mEnd = c.end;
        sphere->update();
        const f32 strength = sphere->getRegionStrength(at(c.distance, 0, 0, 0));
        EXPECT_TRUE(std::isfinite(strength));
        EXPECT_FLOAT_EQ(strength, c.strength) << c.start << " " << c.end << " " << c.distance;
    }
}

TEST_F(ShadowRegionTest, ConeFadesAcrossItsSpreadAndNothingBehindTheApex) {
    uSpotShadowRegion* cone = add<uSpotShadowRegion>();
    cone->mCone = 60.0f;
    cone->mSpread = 20.0f;
    cone->update();
    const f32 inner = std::cos(20.0f * 3.14159265f / 180.0f), outer = std::cos(30.0f * 3.14159265f / 180.0f);
    const f32 middle = (inner + outer) / 2.0f, side = std::sqrt(1.0f - middle * middle);
    const struct {
        KxSphere object;
        f32 strength;
    } cases[] = {
        {at(0, 0, 50, 0), 1.0f},
        {at(0, 0, 1550, 0), 0.5f},
        {at(0, 0, -50, 0), 0.0f},
        {at(0, 0, -2000, 0), 0.0f},
        {at(0, 1000, 100, 0), 0.0f},  // outside the cone
        {at(0, side * 80, middle * 80, 0), 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(cone->getRegionStrength(c.object), c.strength, 1e-4f) << c.object.pos.y << " " << c.object.pos.z;
    }
    const f32 t = std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(cone->getRegionSphere().pos.z, 1500.0f, 1e-3f);
    EXPECT_NEAR(cone->getRegionSphere().r, 3000.0f * std::sqrt(t * t + 0.25f), 1e-2f);
}

TEST_F(ShadowRegionTest, ConeAimsAtItsTargetPoint) {
    uSpotShadowRegion* cone = add<uSpotShadowRegion>();
    cone->mTargetMode = true;
    cone->mPos = {0, 100, 0, 0};
    cone->mTargetPos = {0, -900, 0, 0};
    cone->update();
    EXPECT_NEAR(cone->getWorldDirection().y, -1.0f, 1e-6f);
    EXPECT_NEAR(cone->getRegionStrength(at(0, 50, 0, 0)), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cone->getRegionStrength(at(0, 200, 0, 0)), 0.0f);
}

TEST_F(ShadowRegionTest, BoxFadesFromItsInnerBoxToItsFaces) {
    uCuboidShadowRegion* box = add<uCuboidShadowRegion>();
    box->update();
    const struct {
        KxVector3 point;
        f32 strength;
    } cases[] = {
        {{0, 0, 0, 0}, 1.0f},   {{450, 0, 0, 0}, 0.5f},  {{550, 0, 0, 0}, 0.0f},
        {{0, 0, -500, 0}, 0.0f}, {{450, 450, 0, 0}, 0.25f}, {{300, -399, 399, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(box->getRegionStrength({{c.point.x, c.point.y, c.point.z}, 1000.0f}), c.strength, 1e-4f)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    EXPECT_NEAR(box->getRegionSphere().r, std::sqrt(3.0f) * 500.0f, 1e-2f);

    box->mFade.mDecayStart = {1.0f, 0.8f, 0.8f, 0.0f};
    box->update();
    EXPECT_FLOAT_EQ(box->getRegionStrength(at(499, 0, 0, 0)), 1.0f) << "a step at the face, no division by 0";
    EXPECT_FLOAT_EQ(box->getRegionStrength(at(501, 0, 0, 0)), 0.0f);
}

TEST_F(ShadowRegionTest, TurnedBoxAndAdjustCenterKeepTheBox) {
    uCuboidShadowRegion* box = add<uCuboidShadowRegion>();
    box->setAngle({0.0f, 0.0f, 1.5707964f, 0.0f});  // a quarter about z: box y is world -x
    EXPECT_NEAR(box->getAngle().z, 1.5707964f, 1e-5f);
    EXPECT_GE(box->mFade.mQuat.w, 0.0f);
    box->mFade.mTopFace = 300.0f;
    box->mFade.mBottomFace = 100.0f;
    box->update();
    const f32 before = box->getRegionStrength(at(-280, 0, 0, 0));
    box->adjustCenter();
    EXPECT_NEAR(box->mFade.mCenter.x, -100.0f, 1e-3f) << "up 100 along the box's y axis";
    EXPECT_NEAR(box->mFade.mCenter.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(box->mFade.mTopFace, 200.0f);
    EXPECT_FLOAT_EQ(box->mFade.mBottomFace, 200.0f);
    box->update();
    EXPECT_NEAR(box->getRegionStrength(at(-280, 0, 0, 0)), before, 1e-4f);
    EXPECT_NEAR(before, 0.5f, 1e-3f) << "280 is 0.9 of the way from the centre -100 to the face -300";
}

TEST_F(ShadowRegionTest, ParentPlacesTheRegionUntilItDies) {
    tTranslatingCarrier carrier;
    carrier.setBeFlag(cUnit::BE_ALIVE);
    uPointShadowRegion* sphere = add<uPointShadowRegion>();
    sphere->mPos = {0, 7, 0, 0};
    sphere->mpParent.set(&carrier);
    sphere->mParentNo = 2;
    sphere->update();
    EXPECT_FLOAT_EQ(sphere->getWorldPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(sphere->getRegionSphere().pos.y, 7.0f);
    carrier.setBeFlag(cUnit::BE_DELETE_REQUESTED);
    sphere->update();
    EXPECT_EQ(sphere->mpParent.get(), nullptr);
    EXPECT_FLOAT_EQ(sphere->getWorldPosition().x, 0.0f);
}

TEST_F(ShadowRegionTest, TheLightingBlockTakesTheLargestStrengthPerGroup) {
    KxDTI* record = uShadowRegion::DTI.findByName("uPointShadowRegion");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(uShadowRegion::DTI.newInstance(), nullptr) << "the base is abstract";
    uPointShadowRegion* weak = add<uPointShadowRegion>();
    uPointShadowRegion* strong = add<uPointShadowRegion>();
    uPointShadowRegion* other = add<uPointShadowRegion>();
    uCuboidShadowRegion* far = add<uCuboidShadowRegion>();
    weak->mIntensity = 0.3f;
    strong->mIntensity = 0.8f;
    other->mShadowGroup = 1;
    other->mIntensity = 0.6f;
    far->mFade.mCenter = {0, 0, 10000, 0};
    for (uShadowRegion* region : {static_cast<uShadowRegion*>(weak), static_cast<uShadowRegion*>(strong),
                                  static_cast<uShadowRegion*>(other), static_cast<uShadowRegion*>(far)}) {
        s32 kind = -1, order = -1;
        region->getSceneOrder(kind, order);
        EXPECT_EQ(kind, 2);
        region->update();
    }
    mpScene->update();
    mpScene->accumulateLights(mDraw, 1, sScene::LIGHTS_SHADOW_REGIONS, at(0, 0, 0, 10));
    const std::vector<f32> b = block(561, 7);
    EXPECT_FLOAT_EQ(b[5], 0.8f);
    EXPECT_FLOAT_EQ(b[6], 0.6f);
}

}  // namespace
