// The weather unit: the two lights it keeps on their line, the sky's colours
// handed to the lights and the cloud layers through the four scales, and the
// sun direction of the previous sky move.
#include <gtest/gtest.h>

#include "app/unit/sUnit.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uWeather.h"
#include "fx/light/uGlobalLights.h"
#include "render/support/HeadlessRender.h"

namespace {

class WeatherTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        mpUnits = kxNew<sUnit>();
        mpWeather = kxNew<uWeather>();
        mpWeather->mSkyUnit.setResource(&mResource);
        mpWeather->mSkyUnit.mTime = 6 * 3600 * 1000;  // morning
    }
    void TearDown() override {
        kxDelete(mpWeather);
        kxDelete(mpUnits);
        HeadlessRender::TearDown();
    }
    uWeather& weather() { return *mpWeather; }
    cUnit* headOf(u32 line) { return mpUnits->getMoveLine(line).mpHead; }

    rSky mResource;
    sUnit* mpUnits = nullptr;
    uWeather* mpWeather = nullptr;
};

TEST_F(WeatherTest, TheLineIsOnlyStoredBeforeInitAndLaterMovesBothLights) {
    weather().setLightUnitLine(5);
    EXPECT_EQ(weather().getInfiniteLight(), nullptr);
    EXPECT_EQ(headOf(5), nullptr);
    weather().init();
    uInfiniteLight* sun = weather().getInfiniteLight();
    uHemiSphereLight* sky = weather().getHemiSphereLight();
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sun->getMoveLine(), 5u);
    EXPECT_EQ(sky->getMoveLine(), 5u);
    EXPECT_EQ(sun->mColor.x, 0.0f);
    EXPECT_EQ(sky->mRevColor.y, 0.0f);

    weather().setLightUnitLine(7);
    EXPECT_EQ(sun->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(sky->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    ASSERT_NE(weather().getInfiniteLight(), nullptr);
    EXPECT_NE(weather().getInfiniteLight(), sun);
    EXPECT_EQ(weather().getInfiniteLight()->getMoveLine(), 7u);
    EXPECT_EQ(weather().getHemiSphereLight()->getMoveLine(), 7u);
}

TEST_F(WeatherTest, ALightDeletedFromOutsideComesBackLitInTheNextMove) {
    weather().init();
    weather().move();
    uInfiniteLight* sun = weather().getInfiniteLight();
    ASSERT_NE(sun, nullptr);
    sun->requestDelete();
    weather().move();
    uInfiniteLight* again = weather().getInfiniteLight();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, sun);
    EXPECT_EQ(again->getMoveLine(), 8u);
    const KxVector4 expected = weather().mSkyUnit.getSunLightColor(100.0f);
    EXPECT_EQ(again->mColor.x, expected.x) << "lit at once";
    EXPECT_EQ(again->mColor.w, 0.0f);
    EXPECT_GT(again->mColor.x + again->mColor.y + again->mColor.z, 0.0f) << "a morning sun";
}

TEST_F(WeatherTest, LayersAndLightsTakeTheSkysColoursThroughTheScalesAndThePreviousSunDirection) {
    weather().init();
    weather().mCloudUnit[2].mCenter.y = 3000;
    weather().mCloudSunColorScale = 0.5f;
    weather().mInfiniteLightScale = 2.0f;
    const KxVector4 before = weather().mSkyUnit.mSunDir;
    weather().move();
    const KxVector4 after = weather().mSkyUnit.mSunDir;
    ASSERT_NE(before.y, after.y) << "the sky turned to the morning";
    for (const uCloudControl& layer : weather().mCloudUnit) {
        EXPECT_EQ(layer.mSunDirection.y, before.y) << "read before the sky moves";
        EXPECT_EQ(layer.mAmbientColor.a, 255u);
    }
    const uCloudControl& high = weather().mCloudUnit[2];
    EXPECT_FLOAT_EQ(high.mSunColor.x, weather().mSkyUnit.getSunLightColor(3000).x * 0.5f);
    const KxColor ambient = uWeather::ambientBytes(weather().mSkyUnit.getAmbientColor(3000, 1.0f));
    EXPECT_EQ(high.mAmbientColor.g, ambient.g);
    EXPECT_FLOAT_EQ(weather().getInfiniteLight()->mColor.z, weather().mSkyUnit.getSunLightColor(100).z * 2.0f);
    EXPECT_EQ(weather().getInfiniteLight()->mDir.y, before.y);

    weather().mInfiniteLightScale = weather().mHemiSphereLightScale = 0;
    weather().mCloudSunColorScale = weather().mCloudAmbientColorScale = 0;
    weather().move();
    for (const uCloudControl& layer : weather().mCloudUnit) {
        EXPECT_EQ(layer.mSunColor.x + layer.mSunColor.y + layer.mSunColor.z, 0.0f);
        EXPECT_EQ(layer.mAmbientColor.r + layer.mAmbientColor.g + layer.mAmbientColor.b, 0);
        EXPECT_EQ(layer.mAmbientColor.a, 255u);
    }
    const KxVector4 sun = weather().getInfiniteLight()->mColor, sky = weather().getHemiSphereLight()->mColor;
    EXPECT_EQ(sun.x + sun.y + sun.z + sky.x + sky.y + sky.z, 0.0f);
}

TEST(WeatherAmbient, ChannelsSaturateInsteadOfWrapping) {
    const KxColor c = uWeather::ambientBytes({1.5f, 0.5f, -0.25f, 9.0f});
    EXPECT_EQ(c.r, 255u) << "not the low 8 bits of 382";
    EXPECT_EQ(c.g, 127u);
    EXPECT_EQ(c.b, 0u);
    EXPECT_EQ(c.a, 255u);
}

TEST(WeatherProperties, ScalesLineSkyAndLayersInTheirOrder) {
    uWeather weather;
    KxPropertyList list;
    weather.buildPropertyList(list);
    const char* names[] = {"mInfiniteLightScale", "mHemiSphereLightScale", "mCloudSunColorScale",
                           "mCloudAmbientColorScale", "mLightUnitLine", "mSkyUnit", "mCloudUnit"};
    const u32 first = list.count() - u32(std::size(names));
    for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
    EXPECT_EQ(weather.getDrawMode(), 1u);
    EXPECT_EQ(weather.mSkyUnit.getBeFlag(), u32(cUnit::BE_NEW));
}

}  // namespace
