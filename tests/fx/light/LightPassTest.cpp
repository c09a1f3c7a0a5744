// The deferred light pass without pictures: which handler each light gets
// and the draw-pass bits it keeps, the shapes fitted to the lights, the
// fade by view depth, the refusals of the pass, and the one or two volume
// draws a light records (the draw context's record log names the light).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "core/property/KxPropertyList.h"
#include "fx/light/LightPassSlots.h"
#include "fx/light/cLightDrawHandler.h"
#include "fx/light/uAreaLights.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/uShadow.h"
#include "fx/support/LightVolumeDraws.h"
#include "fx/support/SceneLookupFixture.h"
#include "render/objects/DrawScene.h"

namespace {

class uLightPassTestShadow : public uShadow {
    KX_DECLARE_CLASS(uLightPassTestShadow)

public:
    u32 getKind() const override { return KIND_SPOT; }
};

KX_DEFINE_CLASS(uLightPassTestShadow, uShadow, 0);

class LightPassTest : public SceneLookupTest {
protected:
    void SetUp() override {
        SceneLookupTest::SetUp();
        // The camera at the origin looks down -z.
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(1.0f, 5000.0f, 3.14159265f / 2.0f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 1.0f);
        mpTargets = nDraw::allocate<nDraw::Scene>();
        mpTargets->mSceneFlags = nLightPassSlots::SCENE_DEFERRED;
        mDraw.setScene(mpTargets);
        mDraw.setPassFlags(cDraw::PASS_LIGHT);
        render().mDeferredLightingHybridLighting = false;
    }
    void TearDown() override {
        mDraw.setScene(nullptr);
        mpTargets->release();
        SceneLookupTest::TearDown();
    }
    uPointLight* pointAt(KxVector3 position, f32 range) {
        uPointLight* light = add<uPointLight>();
        light->mPos = position;
        light->mStart = range / 2.0f;
        light->mEnd = range;
        light->update();
        return light;
    }
    // The volume draws the light recorded in this pass.
    u32 volumeDraws(uLight* light) { return lightVolumeDraws(mDraw, light); }
    // Refusal `which` of the pass switched on or back off.
    void refuse(u32 which, bool on, uPointLight& light) {
        switch (which) {
            case 0: light.setColor(on ? KxVector3{0, 0, 0, 0} : KxVector3{1, 1, 1, 0}); break;
            case 1: light.mGroup = on ? 0x100 : 1; break;
            case 2: mDraw.setPassFlags(on ? 0 : cDraw::PASS_LIGHT); break;
            case 3: render().mDeferredLightingForcedForwardRendering = on; break;
            case 4: mpTargets->mSceneFlags = on ? 0 : nLightPassSlots::SCENE_DEFERRED; break;
            default: light.setShown(!on); break;
        }
    }
    void setFadeDistance(f32 distance) {
        KxPropertyList list;
        render().buildPropertyList(list);
        list.findByName("DeferredLightingFadeOutLightinDistance")->setF32(distance);
    }

    nDraw::Scene* mpTargets = nullptr;
};

TEST_F(LightPassTest, EachLightGetsTheHandlerOfItsClassAndItsDrawPassBits) {
    const auto handlerOf = [](uLight* light) {
        light->update();
        return light->getDrawHandler();
    };
    const cLightDrawHandler* sun = handlerOf(add<uInfiniteLight>());
    EXPECT_NE(dynamic_cast<const cGlobalLightDrawHandler*>(sun), nullptr);
    EXPECT_NE(dynamic_cast<const cPointLightDrawHandler*>(handlerOf(add<uPointLight>())), nullptr);
    EXPECT_NE(dynamic_cast<const cSpotLightDrawHandler*>(handlerOf(add<uSpotLight>())), nullptr);
    EXPECT_NE(dynamic_cast<const cCapsuleLightDrawHandler*>(handlerOf(add<uCapsuleLight>())), nullptr);
    EXPECT_NE(dynamic_cast<const cCuboidLightDrawHandler*>(handlerOf(add<uCuboidLight>())), nullptr);
    EXPECT_EQ(handlerOf(add<uHemiSphereLight>()), nullptr) << "an approximate light has no key A";

    uPointLight* point = pointAt({0, 0, -500, 0}, 100.0f);
    EXPECT_EQ(point->getDrawMode() & cLightDrawHandler::DRAW_PASS_BITS, cLightDrawHandler::DRAW_PASS_BITS);
    const auto* sphere = dynamic_cast<const cPointLightDrawHandler*>(point->getDrawHandler());
    ASSERT_NE(sphere, nullptr);
    EXPECT_NEAR(sphere->getVolume().getSphere().r, 108.23922f, 1e-3f);
    EXPECT_FLOAT_EQ(sphere->getVolume().getSphere().pos.z, -500.0f);

    // A light that loses its key keeps its handler, not its bits.
    const cLightDrawHandler* kept = point->getDrawHandler();
    point->setAttr(point->getAttr() | uLight::ATTR_APPROXIMATE);
    point->update();
    EXPECT_EQ(point->getDrawHandler(), kept);
    EXPECT_EQ(point->getDrawMode() & cLightDrawHandler::DRAW_PASS_BITS, 0u);
}

TEST_F(LightPassTest, WithHybridLightingGlobalLightsAreLeftToTheObjectShaders) {
    uInfiniteLight* sun = add<uInfiniteLight>();
    for (bool hybrid : {false, true}) {
        render().mDeferredLightingHybridLighting = hybrid;
        sun->update();
        EXPECT_EQ(sun->getDrawMode() & cLightDrawHandler::DRAW_PASS_BITS, hybrid ? 0u : cLightDrawHandler::DRAW_PASS_BITS);
    }
    render().mDeferredLightingHybridLighting = false;
    sun->update();
    EXPECT_EQ(volumeDraws(sun), 1u) << "the screen quad";
}

TEST_F(LightPassTest, LightsFadeOverTheLastFifthOfTheFadeOutDistance) {
    setFadeDistance(1000.0f);
    uPointLight* light = pointAt({0, 0, -900, 0}, 10.0f);
    const struct {
        bool fadeOut, attribute;
        f32 depth;
        bool drawn;
        f32 fade;
    } cases[] = {
        {true, true, 900.0f, true, 0.5f},     {true, true, 1001.0f, false, 0.0f}, {true, true, 700.0f, true, 1.0f},
        {true, false, 1001.0f, true, 1.0f},   {false, true, 1001.0f, true, 1.0f},
    };
    for (const auto& c : cases) {
        render().mDeferredLightingFadeOutLighting = c.fadeOut;
        light->setAttr(c.attribute ? uLight::ATTR_FADE_OUT : 0);
        f32 fade = -1.0f;
        EXPECT_EQ(cShapedLightDrawHandler::fadeOfDepth(*light, c.depth, fade), c.drawn) << c.depth;
        if (c.drawn) {
            EXPECT_FLOAT_EQ(fade, c.fade) << c.depth;
        }
    }
    // Through the cull: the range constant holds the fade and the depths
    // the sphere spans.
    render().mDeferredLightingFadeOutLighting = true;
    light->setAttr(uLight::ATTR_FADE_OUT);
    light->update();
    ASSERT_FALSE(light->getDrawHandler()->isCulled(mDraw, *light));
    const std::vector<f32> range = block(nLightPassSlots::RANGE, 4);
    EXPECT_NEAR(range[0], 0.5f, 1e-4f);
    EXPECT_NEAR(range[1], 900.0f - light->mSphere.r, 1e-2f);
    EXPECT_NEAR(range[2], 900.0f + light->mSphere.r, 1e-2f);
    EXPECT_FLOAT_EQ(range[3], 1.0f);
    light->mPos = {0, 0, -1001, 0};
    light->update();
    EXPECT_TRUE(light->getDrawHandler()->isCulled(mDraw, *light));
    EXPECT_EQ(volumeDraws(light), 0u);
    render().mDeferredLightingFadeOutLighting = false;
}

TEST_F(LightPassTest, ALightTakesOneDrawOrTwoWhenItHoldsTheCameraOrFillsTheScreen) {
    uPointLight* far = pointAt({0, 0, -2000, 0}, 50.0f);
    EXPECT_EQ(volumeDraws(far), 1u);
    uPointLight* around = pointAt({0, 0, -20, 0}, 100.0f);
    EXPECT_EQ(volumeDraws(around), 2u) << "the camera inside: mark, then light";
    uPointLight* near = pointAt({0, 0, -400, 0}, 150.0f);
    EXPECT_EQ(volumeDraws(near), 2u) << "(150 / 400)^2 = 0.14 is past the threshold 0.057";
    uPointLight* behind = pointAt({0, 0, 2000, 0}, 50.0f);
    EXPECT_EQ(volumeDraws(behind), 0u);

    // A translucent accumulation adds a pass of its own, in which a small
    // light counts a quarter.
    mpTargets->mSceneFlags |= nLightPassSlots::SCENE_TRANSLUCENT;
    EXPECT_EQ(volumeDraws(far), 2u);
    EXPECT_EQ(cShapedLightDrawHandler::takesTwoPasses(false, 30.0f, 100.0f, false, 0.057f), true);
    EXPECT_EQ(cShapedLightDrawHandler::takesTwoPasses(false, 30.0f, 100.0f, true, 0.057f), false);
    EXPECT_EQ(cShapedLightDrawHandler::takesTwoPasses(false, 30.0f, 0.0f, true, 0.057f), true);
}

TEST_F(LightPassTest, ThePassRefusesDarkUngroupedOrForwardLightsAndScenesWithoutDeferredTargets) {
    uPointLight* light = pointAt({0, 0, -2000, 0}, 50.0f);
    ASSERT_EQ(volumeDraws(light), 1u);
    const char* const refusals[] = {"colour (0, 0, 0)", "group low byte 0", "no light pass flag",
                                    "forced forward",   "no deferred targets", "not shown"};
    for (u32 i = 0; i < std::size(refusals); ++i) {
        refuse(i, true, *light);
        EXPECT_EQ(volumeDraws(light), 0u) << refusals[i];
        refuse(i, false, *light);
        EXPECT_EQ(volumeDraws(light), 1u) << refusals[i];
    }
}

TEST_F(LightPassTest, AMappedShadowIsAppliedOnlyInTheShadowedPass) {
    uPointLight* light = pointAt({0, 0, -2000, 0}, 50.0f);
    uLightPassTestShadow* shadow = add<uLightPassTestShadow>();
    shadow->mMappedToLight = true;
    shadow->mpTargetLight.set(light);
    mpScene->update();
    mDraw.setPassFlags(cDraw::PASS_LIGHT);
    ASSERT_EQ(volumeDraws(light), 1u);
    EXPECT_EQ(mDraw.getSlot(nLightPassSlots::SHADOW).mWord, nLightPassSlots::SHADOW) << "the default, restored";
    // The group variants are bound in the package's binding form.
    const auto groupWord = [&](u32 variant) {
        return mDraw.identityOf(variant) ^ (mDraw.identityOf(nLightPassSlots::GROUP) & ~0xFFFu);
    };
    EXPECT_EQ(mDraw.getSlot(nLightPassSlots::GROUP).mWord, groupWord(nLightPassSlots::GROUP + 1))
        << "group 0 only, unshadowed";
    mDraw.setPassFlags(cDraw::PASS_LIGHT_SHADOWED);
    ASSERT_EQ(volumeDraws(light), 1u);
    EXPECT_EQ(mDraw.getSlot(nLightPassSlots::GROUP).mWord, groupWord(nLightPassSlots::GROUP_SHADOWED + 1));
    const std::vector<f32> record = block(1540, 2);
    u32 kind = 0;
    std::memcpy(&kind, &record[0], 4);
    EXPECT_EQ(kind, u32(uShadow::KIND_SPOT)) << "the shadow's light-pass record";
}

TEST(LightDrawShapes, CapsuleAndCuboidBoxesEncloseTheirLights) {
    uCapsuleLight capsule;
    capsule.mPos0 = {0, 0, 0, 0};
    capsule.mPos1 = {200, 0, 0, 0};
    capsule.mEnd = 50.0f;
    capsule.update();
    cCapsuleLightDrawHandler tube;
    tube.fitToLight(capsule);
    const KxOBB& box = tube.getBox();
    EXPECT_NEAR(box.coord.m[2][0], 1.0f, 1e-6f) << "z runs along the segment";
    EXPECT_NEAR(box.coord.m[3][0], 100.0f, 1e-4f);
    EXPECT_NEAR(box.extent.x, 50.0f, 1e-4f);
    EXPECT_NEAR(box.extent.z, 150.0f, 1e-4f);
    EXPECT_NEAR(tube.getMatrix().m[2][0], 150.0f, 1e-3f) << "rows are the axes times the half extents";

    capsule.mPos1 = {0, 0, -10, 0};
    capsule.update();
    tube.fitToLight(capsule);
    EXPECT_NEAR(tube.getBox().coord.m[2][2], -1.0f, 1e-6f) << "straight down: a half turn";
    capsule.mPos1 = capsule.mPos0;
    capsule.update();
    tube.fitToLight(capsule);
    EXPECT_NEAR(tube.getBox().coord.m[2][2], 1.0f, 1e-6f) << "a point: +z";

    uCuboidLight cuboid;
    cuboid.mPos = {0, 0, 0, 0};
    cuboid.mDir = {1, 0, 0, 0};
    cuboid.mUpDir = {0, 1, 0, 0};
    cuboid.update();
    cCuboidLightDrawHandler beam;
    beam.fitToLight(cuboid);
    const f32 depth = (cuboid.mIncreaseStart + cuboid.mDecreaseEnd) / 2.0f;
    EXPECT_NEAR(beam.getBox().coord.m[3][0], depth, 1e-3f);
    EXPECT_NEAR(beam.getBox().extent.x, cuboid.mWidth / 2.0f, 1e-4f);
    EXPECT_NEAR(beam.getBox().extent.y, cuboid.mHeight / 2.0f, 1e-4f);
    EXPECT_NEAR(beam.getBox().extent.z, (cuboid.mDecreaseEnd - cuboid.mIncreaseStart) / 2.0f, 1e-4f);
    EXPECT_NEAR(beam.getBox().coord.m[2][0], -1.0f, 1e-6f) << "the view looks down -z";

    // Any other local light: its bounding box, unrotated.
    uPointLight boxed;
    boxed.mBox.minpos = {-10.0f, -20.0f, 70.0f, 0.0f};
    boxed.mBox.maxpos = {10.0f, 20.0f, 130.0f, 0.0f};
    cBoxLightDrawHandler cube;
    cube.fitToLight(boxed);
    EXPECT_FLOAT_EQ(cube.getMatrix().m[0][0], 10.0f);
    EXPECT_FLOAT_EQ(cube.getMatrix().m[1][1], 20.0f);
    EXPECT_FLOAT_EQ(cube.getMatrix().m[2][2], 30.0f);
    EXPECT_FLOAT_EQ(cube.getMatrix().m[3][2], 100.0f);
    EXPECT_FLOAT_EQ(cube.getMatrix().m[0][1], 0.0f);
}

}  // namespace
