// The sky unit: its time of day, the turning of the sky with the sun and
// the moon, the air's transmittance and light, the constant blocks, the
// dome and star geometry, and the fog unit it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/io/KxFileSystem.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uSkyFog.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/shader/ShaderObject.h"
#include "render/shader/sShader2.h"
#include "render/support/HeadlessRender.h"

namespace {

constexpr f32 kPi = 3.14159265f;

class SkyUnitTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        mpSky = kxNew<uSky>();
        mpSky->setResource(&mResource);
    }
    void TearDown() override {
        dropSky();
        HeadlessRender::TearDown();
    }
    void dropSky() {
        if (mpSky != nullptr) kxDelete(mpSky);
        mpSky = nullptr;
    }
    uSky& sky() { return *mpSky; }
    // The sun's direction after a move at `time`.
    KxVector4 sunAt(u32 time) {
        sky().mTime = time;
        sky().move();
        return sky().mSunDir;
    }

    rSky mResource;
    uSky* mpSky = nullptr;
};

TEST_F(SkyUnitTest, TimeSettersClampAndDropTheMilliseconds) {
    struct Case {
        u32 from;
        void (uSky::*set)(u8);
        u8 value;
        u32 expected;
    };
    const Case cases[] = {
        {0, &uSky::setHour, 30, 23 * 3600000u},
        {0, &uSky::setMinute, 75, 59 * 60000u},
        {0, &uSky::setSecond, 200, 59000u},
        {12 * 3600000 + 34 * 60000 + 56789, &uSky::setHour, 5, 5 * 3600000u + 34 * 60000 + 56000},
        {12 * 3600000 + 34 * 60000 + 56789, &uSky::setMinute, 1, 12 * 3600000u + 60000 + 56000},
        {12 * 3600000 + 34 * 60000 + 56789, &uSky::setSecond, 7, 12 * 3600000u + 34 * 60000 + 7000},
    };
    for (const Case& c : cases) {
        sky().mTime = c.from;
        (sky().*c.set)(c.value);
        EXPECT_EQ(sky().mTime, c.expected) << c.from << " " << u32(c.value);
    }
    sky().mTime = 0;
    sky().setHour(5);
    sky().setMinute(30);
    EXPECT_EQ(sky().mTime, 19800000u);
    EXPECT_EQ(sky().getHour(), 5u);
    EXPECT_EQ(sky().getMinute(), 30u);
    EXPECT_EQ(sky().getSecond(), 0u);
}

TEST_F(SkyUnitTest, WithoutADescriptionOnlyTheIndexTurns) {
    uSky bare;
    EXPECT_EQ(bare.getDrawMode(), 1u);
    bare.mTime = 43200000;
    const u32 index = bare.getConstantIndex();
    bare.move();
    EXPECT_NE(bare.getConstantIndex(), index);
    EXPECT_EQ(bare.mSunDir.y, 1.0f) << "nothing computed";
    EXPECT_EQ(bare.mCelestialMatrix.m[0][0], 1.0f);
    for (const KxVector4& light : {bare.getSunLightColor(0.0f), bare.getAmbientColor(0.0f, 1.0f),
                                   bare.getTransmittance(0.0f, {0, 1, 0, 0})})
        EXPECT_EQ(light.x + light.y + light.z, 0.0f);
    EXPECT_EQ(bare.getSkyBlock()[19], 0.0f);

    // Anything but a sky description is refused.
    rStarCatalog catalog;
    bare.setResource(&catalog);
    EXPECT_EQ(bare.getResource(), nullptr);
}

TEST_F(SkyUnitTest, TheSunIsLowestAtMidnightAndHighestAtNoon) {
    for (f32 latitude : {-60.0f, 0.0f, 34.6f, 89.0f}) {
        SCOPED_TRACE(latitude);
        mResource.mLatitude = latitude;
        const f32 midnight = sunAt(0).y, noon = sunAt(43200000).y;
        EXPECT_LT(midnight, 0.0f) << "below the horizon";
        EXPECT_NEAR(midnight, -std::cos(latitude * kPi / 180.0f), 1e-5f);
        EXPECT_NEAR(noon, std::cos(latitude * kPi / 180.0f), 1e-5f);
        for (u32 hour = 1; hour < 24; ++hour) {
            const f32 y = sunAt(hour * 3600000).y;
            EXPECT_GT(y, midnight);
            EXPECT_LT(y, noon + 1e-6f);
        }
        const KxVector4 dir = sunAt(30000000);
        EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z, 1.0f, 1e-5f);
        EXPECT_EQ(dir.x, sky().mSunMatrix.m[2][0]);
        EXPECT_EQ(dir.z, sky().mSunMatrix.m[2][2]);
    }
    // The season turns the sun along the ecliptic; reversed rotation mirrors the day.
    mResource.mSunLongitude = 90;
    EXPECT_NEAR(sunAt(0).y, -std::cos(34.6f * kPi / 180.0f) * std::cos(kPi / 2) - 0.0f, 0.6f);
    mResource.mSunLongitude = 0;
    const KxVector4 morning = sunAt(6 * 3600000);
    mResource.mReverseRotation = 1;
    const KxVector4 evening = sunAt(18 * 3600000);
    EXPECT_NEAR(morning.x, evening.x, 1e-5f);
    EXPECT_NEAR(morning.y, evening.y, 1e-5f);
}

TEST_F(SkyUnitTest, TheNorthAxisTurnsTheSkyAboutTheVertical) {
    const u32 time = 40000000;
    sky().mNorthAxis = 0;
    const KxVector4 base = sunAt(time);
    struct Case {
        u32 axis;
        f32 x, z;  // the sun's world x and z, from base's
    };
    const Case cases[] = {
        {1, -base.x, -base.z},  // a half turn
        {2, base.z, -base.x},   // quarter turns
        {3, -base.z, base.x},
        {4, base.x, -base.z},  // north points south: a mirrored frame
        {77, base.x, -base.z},
    };
    for (const Case& c : cases) {
        sky().mNorthAxis = c.axis;
        const KxVector4 dir = sunAt(time);
        EXPECT_NEAR(dir.x, c.x, 1e-5f) << c.axis;
        EXPECT_NEAR(dir.y, base.y, 1e-6f) << c.axis;
        EXPECT_NEAR(dir.z, c.z, 1e-5f) << c.axis;
    }
}

TEST_F(SkyUnitTest, TheMoonIsFixedWhileOffAndStandsAtItsDistanceWhenOn) {
    sky().move();
    EXPECT_EQ(sky().mMoonDir.x, 0.0f);
    EXPECT_EQ(sky().mMoonDir.y, 0.0f);
    EXPECT_EQ(sky().mMoonDir.z, 1.0f);
    EXPECT_EQ(sky().mMoonMatrix.m[3][1], 0.0f);
    sky().mMoonEnable = true;
    for (u32 time : {0u, 21600000u, 50000000u}) {
        sky().mTime = time;
        sky().move();
        const KxMatrix44& m = sky().mMoonMatrix;
        EXPECT_NEAR(m.m[3][1], -1.0f, 1e-6f) << "the observer above the centre";
        const f32 d = mResource.mMoonDistance / mResource.mEarthRadius;
        const f32 p[3] = {d * m.m[2][0] + m.m[3][0], d * m.m[2][1] + m.m[3][1], d * m.m[2][2] + m.m[3][2]};
        const f32 len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        EXPECT_NEAR(sky().mMoonDir.x, p[0] / len, 1e-6f);
        EXPECT_NEAR(sky().mMoonDir.y, p[1] / len, 1e-6f);
        EXPECT_NEAR(sky().mMoonDir.z, p[2] / len, 1e-6f);
    }
    // New moon with no inclination: the moon stands with the sun.
    mResource.mMoonInclination = 0.0f;
    sky().mTime = 0;
    sky().move();
    EXPECT_NEAR(sky().mMoonDir.y, sky().mSunDir.y, 0.01f);
}

TEST_F(SkyUnitTest, TheNightFactorGatesTheStars) {
    struct Case {
        f32 sunHeight;
        f32 factor;
        bool stars;
    };
    const Case cases[] = {{0.3f, std::pow(0.7f, 16.0f), false},
                          {0.29f, std::pow(0.71f, 16.0f), true},
                          {-0.5f, 1.0f, true},
                          {1.0f, 0.0f, false}};
    EXPECT_NEAR(cases[0].factor, 0.0033f, 5e-5f);
    for (const Case& c : cases) {
        sky().mSunDir = {0.0f, c.sunHeight, 0.0f, 0.0f};
        EXPECT_NEAR(sky().getNightFactor(), c.factor, 1e-6f) << c.sunHeight;
        EXPECT_EQ(sky().getNightFactor() >= uSky::STAR_VISIBLE_NIGHT, c.stars) << c.sunHeight;
    }
}

TEST_F(SkyUnitTest, OpticalDepthIsATrapezoidSumOfTheDensity) {
    const f32 radius = 6367000.0f, height = 8000.0f;
    // Below the surface the density is 1 throughout.
    EXPECT_NEAR(sky().integrateOpticalDepth({0.0f, radius}, {0.0f, -1.0f}, 500.0f, radius, height), 500.0f, 1e-3f);
    // Straight up: close to H (1 - exp(-L / H)).
    const f32 up = sky().integrateOpticalDepth({0.0f, radius}, {0.0f, 1.0f}, 100000.0f, radius, height);
    EXPECT_NEAR(up, height * (1.0f - std::exp(-100000.0f / height)), 0.02f * height);
    sky().mPreComputeLoopCount = 0;
    EXPECT_EQ(sky().integrateOpticalDepth({0.0f, radius}, {0.0f, 1.0f}, 100.0f, radius, height), 0.0f);
}

TEST_F(SkyUnitTest, TransmittanceDimsBlueFirstAndIsBlackLookingAwayFromOutside) {
    sky().move();
    const KxVector4 up = sky().getTransmittance(0.0f, {0, 1, 0, 0});
    const KxVector4 low = sky().getTransmittance(0.0f, {0.995f, 0.0998f, 0, 0});
    EXPECT_GT(up.x, up.z) << "Rayleigh takes blue first";
    EXPECT_GT(up.z, low.z) << "a longer path through the air";
    EXPECT_LT(up.x, 1.0f);
    EXPECT_GT(low.z, 0.0f);

    // From above the air's top looking up, or down past the planet's edge.
    const f32 outside = 200.0f * 1000.0f * 100.0f;  // 200 km in centimetres
    const KxVector4 away = sky().getTransmittance(outside, {0, 1, 0, 0});
    EXPECT_EQ(away.x + away.y + away.z, 0.0f);

    // Above the haze the Mie depth is measured from the layer's entry.
    const f32 above = 20.0f * 1000.0f * 100.0f;
    // 4 degrees down: through the haze, clear of the ground.
    const KxVector4 down = {0.0f, -std::sin(0.07f), std::cos(0.07f), 0.0f};
    const KxVector4 hazy = sky().getTransmittance(above, down);
    sky().mMieDensity = 0.0f;
    sky().move();
    const KxVector4 clear = sky().getTransmittance(above, down);
    EXPECT_TRUE(std::isfinite(hazy.x));
    EXPECT_LT(hazy.x, clear.x);
    EXPECT_GT(hazy.x, 0.0f);

    // Clouds: nothing without cloudiness however thick the slab.
    sky().mCloudThickness = 2000.0f;
    sky().mCloudScattering = 1.0f;
    sky().move();
    const KxVector4 thick = sky().getTransmittance(0.0f, {0, 1, 0, 0});
    EXPECT_EQ(thick.y, sky().getTransmittance(0.0f, {0, 1, 0, 0}).y);
    sky().mCloudThickness = 0.0f;
    sky().move();
    EXPECT_EQ(sky().getTransmittance(0.0f, {0, 1, 0, 0}).y, thick.y);
    sky().mCloudThickness = 2000.0f;
    sky().mCloudiness = 1.0f;
    sky().move();
    const KxVector4 cloudy = sky().getTransmittance(0.0f, {0, 1, 0, 0});
    EXPECT_NEAR(cloudy.y, thick.y * std::exp(-4.0f * kPi * 2000.0f * 0.001f), 1e-6f);
    EXPECT_EQ(sky().getTransmittance(300000.0f, {0, 1, 0, 0}).y,
              sky().getTransmittance(300000.0f, {0, 1, 0, 0}).y);
}

TEST_F(SkyUnitTest, SunAndAmbientLightFollowTheAir) {
    sky().mTime = 43200000;
    sky().move();
    const KxVector4 sun = sky().getSunLightColor(0.0f);
    const KxVector4 t = sky().getTransmittance(0.0f, sky().mSunDir);
    EXPECT_FLOAT_EQ(sun.x, 14.0f * t.x);
    EXPECT_GT(sun.x, sun.z);
    sky().mHeightOffset = 100000.0f;
    EXPECT_FLOAT_EQ(sky().getSunLightColor(-100000.0f).y, sun.y) << "the offset is added to the height";
    sky().mHeightOffset = 0.0f;

    mResource.mNightAmbientColor = {0.1f, 0.2f, 0.3f, 0.0f};
    const KxVector4 day = sky().getAmbientColor(0.0f, 1.0f);
    const f32 expected = (sky().mRayleighCoef.y + sky().mMieCoef.y) * sun.y * 4.0f * kPi +
                         std::pow(1.0f - sky().mSunDir.y, 16.0f) * 0.2f;
    EXPECT_NEAR(day.y, expected, 1e-5f);
    EXPECT_NEAR(sky().getAmbientColor(0.0f, 2.0f).x - 0.1f * sky().getNightFactor(),
                2.0f * (day.x - 0.1f * sky().getNightFactor()), 1e-5f);
    sky().mTime = 0;
    sky().move();
    const KxVector4 night = sky().getAmbientColor(0.0f, 1.0f);
    EXPECT_NEAR(night.z, 0.3f, 1e-4f) << "the night's colour with the sun below the horizon";
}

TEST_F(SkyUnitTest, StarColoursFollowTheTemperature) {
    const KxFloat3 sunlike = uSky::getStarColor(6500.0f, 1.0f);
    EXPECT_NEAR(sunlike.x, sunlike.z, 0.1f);
    EXPECT_NEAR(sunlike.y, 1.0f, 0.1f);
    const KxFloat3 hot = uSky::getStarColor(20000.0f, 1.0f), cool = uSky::getStarColor(3000.0f, 1.0f);
    EXPECT_GT(hot.z, hot.x);
    EXPECT_GT(cool.x, cool.z);
    const KxFloat3 dark = uSky::getStarColor(9000.0f, 0.0f);
    EXPECT_EQ(dark.x + dark.y + dark.z, 0.0f);
    const KxFloat3 half = uSky::getStarColor(9000.0f, 0.5f), full = uSky::getStarColor(9000.0f, 1.0f);
    EXPECT_NEAR(half.y * 2.0f, full.y, 1e-6f);
}

TEST_F(SkyUnitTest, ConstantBlocksAreDoubleBufferedAndTheFogBlockStartsAsACopy) {
    sky().mTime = 43200000;
    sky().mHeightOffset = 5.0f;
    sky().move();
    const f32* b = sky().getSkyBlock();
    const f32* f = sky().getFogBlock();
    const f32 pi4 = 4.0f * kPi;
    EXPECT_FLOAT_EQ(b[0], sky().mRayleighCoef.x * pi4);
    EXPECT_EQ(b[3], 100000.0f);
    EXPECT_EQ(b[7], 25000.0f);
    EXPECT_FLOAT_EQ(b[12], sky().mMieCoef.x * (1.0f - 0.16f));
    EXPECT_EQ(b[19], 6367000.0f);
    EXPECT_FLOAT_EQ(b[20], sky().mMieCoef.x * pi4 * 2.5f);
    EXPECT_EQ(b[23], 256.0f) << "the depth map's width";
    EXPECT_EQ(b[24], 14.0f);
    EXPECT_FLOAT_EQ(b[27], 0.01f);
    EXPECT_EQ(b[29], sky().mSunDir.y);
    EXPECT_EQ(b[32], 32.0f);
    EXPECT_FLOAT_EQ(b[34], 1.16f);
    EXPECT_FLOAT_EQ(b[35], -0.8f);
    EXPECT_EQ(b[38], 1000.0f);
    EXPECT_EQ(b[43], 5.0f);
    // The fog block: the copy's kept words and its own entries.
    for (u32 kept : {3u, 4u, 5u, 6u, 7u, 11u, 15u, 19u, 23u, 26u, 27u}) EXPECT_EQ(f[kept], b[kept]) << kept;
    const KxVector4 sun = sky().getSunLightColor(-5.0f);
    EXPECT_FLOAT_EQ(f[0], 2.0f * sun.x);
    const f32 e = pi4 * (2.0f * sky().mRayleighCoef.z + 2.0f * sky().mMieCoef.z);
    EXPECT_FLOAT_EQ(f[10], e);
    EXPECT_FLOAT_EQ(f[14], 1.0f / e);
    EXPECT_FLOAT_EQ(f[16], sky().mRayleighCoef.x * 0.75f * 2.0f);
    EXPECT_FLOAT_EQ(f[20], sky().mMieCoef.x * (1.0f - 0.16f) * 2.0f);
    EXPECT_FLOAT_EQ(f[24], 1.16f);
    EXPECT_FLOAT_EQ(f[25], -0.8f);

    // The next move writes the other half and leaves this one.
    const f32* previous = b;
    sky().mHeightOffset = 9.0f;
    sky().move();
    EXPECT_NE(sky().getSkyBlock(), previous);
    EXPECT_EQ(previous[43], 5.0f);
    EXPECT_EQ(sky().getSkyBlock()[43], 9.0f);
}

TEST_F(SkyUnitTest, DepthMapsAreDirtyUntilDrawnAndAgainWhenTheAirChanges) {
    EXPECT_TRUE(sky().mDepthMapDirty);
    sky().move();
    sky().move();
    EXPECT_TRUE(sky().mDepthMapDirty) << "two moves before a draw keep it";
    sky().markDepthMapsDrawn();
    sky().move();
    EXPECT_FALSE(sky().mDepthMapDirty) << "an unchanged sky";
    const f32 original = mResource.mEarthRadius;
    for (f32* value : {&mResource.mEarthRadius, &mResource.mAtmosphereHeight, &mResource.mRayleighScaleHeight,
                       &mResource.mMieHeight, &mResource.mMieScaleHeight}) {
        *value += 1.0f;
        sky().move();
        EXPECT_TRUE(sky().mDepthMapDirty);
        sky().markDepthMapsDrawn();
        sky().move();
        EXPECT_FALSE(sky().mDepthMapDirty);
    }
    EXPECT_EQ(mResource.mEarthRadius, original + 1.0f);
    sky().mpMieDepthMap->mRestorePending = 1;
    sky().move();
    EXPECT_TRUE(sky().mDepthMapDirty) << "lost contents";
}

TEST_F(SkyUnitTest, TheDomeGridIsOneStripWithJoiningPairs) {
    uSky::DomeMesh mesh;
    ASSERT_TRUE(uSky::buildDomeMesh(4, 3, mesh));
    ASSERT_EQ(mesh.mVertices.size(), 24u);
    EXPECT_FLOAT_EQ(mesh.mVertices[(1 * 4 + 1) * 2], -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(mesh.mVertices[(1 * 4 + 1) * 2 + 1], 0.0f);
    EXPECT_EQ(mesh.mVertices[0], -1.0f);
    EXPECT_EQ(mesh.mVertices[1], 1.0f);
    EXPECT_EQ(mesh.mVertices[23], -1.0f);
    const std::vector<u16> indices = {0, 4, 1, 5, 2, 6, 3, 7, 7, 4, 4, 8, 5, 9, 6, 10, 7, 11, 11, 8};
    EXPECT_EQ(mesh.mIndices, indices);
    EXPECT_EQ(mesh.mDrawCount, 18u);
    EXPECT_FALSE(uSky::buildDomeMesh(1, 3, mesh));
    EXPECT_FALSE(uSky::buildDomeMesh(256, 257, mesh)) << "past 16-bit indices";
    EXPECT_TRUE(uSky::buildDomeMesh(256, 256, mesh));
    EXPECT_EQ(mesh.mIndices.back(), 65535u - 255u);
}

TEST_F(SkyUnitTest, DivisionAndStarSettersKeepTheirLimits) {
    sky().init();
    ASSERT_NE(sky().mpRayleighScatterMap, nullptr);
    EXPECT_EQ(sky().mpRayleighScatterMap->getWidth(), 32u);
    struct Case {
        void (uSky::*set)(u32);
        u32 (uSky::*get)() const;
        u32 value, expected;
    };
    const Case cases[] = {
        {&uSky::setDivX, &uSky::getDivX, 0, 32},      {&uSky::setDivX, &uSky::getDivX, 1, 32},
        {&uSky::setDivX, &uSky::getDivX, 2049, 32},   {&uSky::setDivX, &uSky::getDivX, 4, 4},
        {&uSky::setDivY, &uSky::getDivY, 1, 32},      {&uSky::setDivY, &uSky::getDivY, 16385, 32},
        {&uSky::setDivY, &uSky::getDivY, 3, 3},       {&uSky::setStarNum, &uSky::getStarNum, 16385, 1000},
        {&uSky::setStarNum, &uSky::getStarNum, 16384, 16384}, {&uSky::setStarNum, &uSky::getStarNum, 7, 7},
    };
    for (const Case& c : cases) {
        (sky().*c.set)(c.value);
        EXPECT_EQ((sky().*c.get)(), c.expected) << c.value;
    }
    EXPECT_EQ(sky().mpMieScatterMap->getWidth(), 4u);
    EXPECT_EQ(sky().mpCloudScatterMap->getHeight(), 3u);
    ASSERT_NE(sky().mpTempCloud, nullptr);
    EXPECT_EQ(sky().mpTempCloud->getWidth(), 4u);
    EXPECT_EQ(sky().mDomeDrawCount, 18u);
    ASSERT_NE(sky().mpStarVertices, nullptr);
    EXPECT_EQ(sky().mpStarVertices->mSize, 7u * 128u);
    EXPECT_EQ(sky().mpStarIndices->mSize, 7u * 12u);
}

TEST_F(SkyUnitTest, StarsComeFromTheCatalogOrTheSeed) {
    std::vector<uSky::StarVertex> first, again;
    sky().setStarNum(5);
    sky().buildStarVertices(first);
    sky().buildStarVertices(again);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[4].mPosition[0], again[4].mPosition[0]) << "the seed repeats the field";
    for (u32 i = 0; i < 20; ++i) {
        const f32* p = first[i].mPosition;
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f);
        EXPECT_EQ(p[1], first[i / 4 * 4].mPosition[1]) << "four corners share the place";
    }
    EXPECT_EQ(first[5].mCorner[0], 1.0f);
    EXPECT_EQ(first[6].mCorner[1], -1.0f);
    sky().setStarRandomSeed(99);
    sky().buildStarVertices(again);
    EXPECT_NE(first[0].mPosition[0], again[0].mPosition[0]);

    std::vector<u16> indices;
    uSky::buildStarIndices(2, indices);
    EXPECT_EQ(indices, (std::vector<u16>{0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7}));

    // A catalog lowers the count to its own; an empty one leaves no stars.
    rStarCatalog empty;
    sky().setStarCatalog(&empty);
    EXPECT_EQ(sky().getStarNum(), 0u);
    EXPECT_EQ(sky().mpStarVertices, nullptr);
    EXPECT_EQ(sky().mpStarIndices, nullptr);
    sky().setStarCatalog(nullptr);
}

TEST_F(SkyUnitTest, PropertiesInOrderAndTheirFlags) {
    KxPropertyList base, list;
    sky().cUnit::buildPropertyList(base);
    sky().buildPropertyList(list);
    ASSERT_EQ(list.count(), base.count() + 41u);
    const char* names[] = {"mTime", "mHour", "mMinute", "mSecond", "mNorthAxis", "mMieScattering", "mEccentricity",
                           "mMieDensity", "mpResource", "mSubScenePriority"};
    for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.get(s32(base.count() + i))->mName, names[i]);
    EXPECT_STREQ(list.get(s32(base.count() + 40))->mName, "mMoonEnable");
    EXPECT_STREQ(list.get(s32(base.count() + 26))->mName, "UseFog");
    for (const char* target : {"mpRayleighDepthMap", "mpCloudScatterMap", "mpStarrySkyColorTexture"})
        EXPECT_EQ(list.findByName(target)->mAttr & 0x30000u, 0x30000u) << target;
    EXPECT_EQ(sky().mpStarrySkyColorTexture->getWidth(), 128u);
    EXPECT_EQ(sky().mpRayleighDepthMap->getFormat(), 14u);
    uSky small(64, 32);
    EXPECT_EQ(small.mpMieDepthMap->getWidth(), 64u);
    EXPECT_EQ(small.mpMieDepthMap->getHeight(), 32u);
}

TEST_F(SkyUnitTest, TheSunAndTheMoonStandWhereTheirMatricesPutThem) {
    const KxVector3 camera{10.0f, 20.0f, -30.0f, 0.0f};
    sky().mTime = 43200000;
    sky().mMoonEnable = true;
    sky().move();
    const KxVector3 sun = sky().getSunPosition(camera);
    EXPECT_NEAR(sun.x - camera.x, 1000.0f * sky().mSunDir.x, 1e-3f);
    EXPECT_NEAR(sun.y - camera.y, 1000.0f * sky().mSunDir.y, 1e-3f);
    EXPECT_NEAR(sun.z - camera.z, 1000.0f * sky().mSunDir.z, 1e-3f);
    const KxVector3 moon = sky().getMoonPosition(camera);
    const KxVector3 toMoon = (moon - camera).normalized();
    EXPECT_NEAR(toMoon.x, sky().mMoonDir.x, 1e-5f);
    EXPECT_NEAR(toMoon.y, sky().mMoonDir.y, 1e-5f);
    EXPECT_NEAR(toMoon.z, sky().mMoonDir.z, 1e-5f);
    EXPECT_NEAR((moon - camera).length(), 384400.0f / 6367.0f, 1.5f) << "its distance in planet radii";
}

TEST_F(SkyUnitTest, EarthshineFollowsThePhaseAndStaysFinite) {
    struct Case {
        f32 age;
        f32 factor;  // of mEarthshine
    };
    const Case cases[] = {
        {0.0f, 1.0f},                                                                   // new moon
        {7.5f, 1.0f + std::log(std::tan(kPi / 8)) * std::sin(kPi / 4) * std::tan(kPi / 4)},  // a quarter of the way
        {15.0f, 0.0f},                                                                  // the quarter
        {30.0f, 1.0f},                                                                  // full
        {45.0f, 0.0f},                                                                  // past a month: folded back
    };
    for (const Case& c : cases) {
        mResource.mMoonAge = c.age;
        EXPECT_NEAR(sky().getEarthshineFactor(), 0.01f * c.factor, 1e-6f) << c.age;
    }
    for (f32 age = -40.0f; age <= 70.0f; age += 0.37f) {
        mResource.mMoonAge = age;
        EXPECT_TRUE(std::isfinite(sky().getEarthshineFactor())) << age;
    }
}

TEST_F(SkyUnitTest, StarAndBillboardBlocks) {
    sky().mTime = 43200000;
    sky().mMoonEnable = true;
    sky().move();
    f32 star[uSky::STAR_BLOCK_WORDS];
    sky().fillStarBlock(star, KxMatrix44::identity(), 1280.0f, 720.0f, 0.25f);
    EXPECT_EQ(star[0], sky().mCelestialMatrix.m[0][0]);
    EXPECT_EQ(star[9], sky().mCelestialMatrix.m[2][1]);
    EXPECT_FLOAT_EQ(star[17], 2.0f * 2.0f / 720.0f);
    EXPECT_FLOAT_EQ(star[16], star[17] * 720.0f / 1280.0f);
    EXPECT_EQ(star[18], 1.0f);
    EXPECT_EQ(star[19], 0.5f);
    EXPECT_EQ(star[20], 0.25f);

    f32 sun[uSky::BILLBOARD_BLOCK_WORDS];
    sky().fillBillboardBlock(sun, false, 0.0f);
    EXPECT_EQ(sun[8], sky().mSunMatrix.m[2][0]);
    EXPECT_FLOAT_EQ(sun[16], sky().getSunLightColor(0.0f).x);
    EXPECT_EQ(sun[20], -sky().mSunMatrix.m[0][0]);
    EXPECT_EQ(sun[25], sky().mSunMatrix.m[1][1]);
    EXPECT_EQ(sun[30], -sky().mSunMatrix.m[2][2]);
    EXPECT_EQ(sun[31], 1392000.0f);
    EXPECT_FLOAT_EQ(sun[32], 0.05f);
    EXPECT_EQ(sun[33], 0.0f);

    f32 moon[uSky::BILLBOARD_BLOCK_WORDS];
    sky().fillBillboardBlock(moon, true, 0.0f);
    EXPECT_EQ(moon[12], sky().mMoonMatrix.m[3][0]);
    const KxVector4 t = sky().getTransmittance(0.0f, sky().mMoonDir);
    EXPECT_FLOAT_EQ(moon[17], t.y);
    EXPECT_EQ(moon[31], 1737.15f);
    EXPECT_FLOAT_EQ(moon[34], moon[17] * sky().getEarthshineFactor());
}

TEST_F(SkyUnitTest, CloudAndStarPassConditions) {
    struct Cloud {
        f32 thickness, cloudiness, scattering;
        bool drawn;
    };
    const Cloud clouds[] = {{0, 1, 1, false}, {500, 0, 1, false}, {500, 1, 0, false}, {500, 0.5f, 2, true}};
    for (const Cloud& c : clouds) {
        sky().mCloudThickness = c.thickness;
        sky().mCloudiness = c.cloudiness;
        sky().mCloudScattering = c.scattering;
        EXPECT_EQ(sky().drawsClouds(), c.drawn) << c.thickness << " " << c.cloudiness << " " << c.scattering;
    }
    sky().init();
    sky().mSunDir = {0.0f, -0.2f, 0.0f, 0.0f};
    EXPECT_FALSE(sky().drawsStars()) << "no star texture";
    sky().mpStarTexture = &mResource;  // any resource stands in
    EXPECT_TRUE(sky().drawsStars());
    sky().mSunDir = {0.0f, 0.3f, 0.0f, 0.0f};
    EXPECT_FALSE(sky().drawsStars());
    sky().mSunDir = {0.0f, 0.29f, 0.0f, 0.0f};
    EXPECT_TRUE(sky().drawsStars());
    sky().setStarNum(0);
    EXPECT_FALSE(sky().drawsStars()) << "no star buffers";
    sky().mpStarTexture = nullptr;
}

// ---- The fog unit ----

class SkyFogTest : public SkyUnitTest {
protected:
    void SetUp() override {
        SkyUnitTest::SetUp();
        mpUnits = kxNew<sUnit>();
    }
    void TearDown() override {
        dropSky();
        kxDelete(mpUnits);
        SkyUnitTest::TearDown();
    }
    cUnit* headOf(u32 line) { return mpUnits->getMoveLine(line).mpHead; }

    sUnit* mpUnits = nullptr;
};

TEST_F(SkyFogTest, UseFogKeepsOneFogUnitOnItsLine) {
    sky().setUseFog(true);
    cUnit* first = sky().getFogUnit();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDTI(), &uSkyFog::DTI);
    EXPECT_EQ(headOf(9), first);
    EXPECT_EQ(static_cast<uSkyFog*>(first)->getSky(), &sky());
    sky().setUseFog(true);
    EXPECT_EQ(sky().getFogUnit(), first) << "unchanged";

    sky().setUseFog(false);
    EXPECT_EQ(sky().getFogUnit(), nullptr);
    EXPECT_EQ(first->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    sky().setUseFog(true);
    cUnit* second = sky().getFogUnit();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getMoveLine(), 9u);

    sky().setFogUnitLine(12);
    cUnit* moved = sky().getFogUnit();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getMoveLine(), 12u);
    EXPECT_EQ(second->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    sky().setUseFog(false);
    sky().setFogUnitLine(13);
    EXPECT_EQ(sky().getFogUnit(), nullptr) << "no fog while off";
}

TEST_F(SkyFogTest, TheFogUnitNeverReachesAGoneSky) {
    sky().setUseFog(true);
    uSkyFog* fog = static_cast<uSkyFog*>(sky().getFogUnit());
    ASSERT_NE(fog, nullptr);
    dropSky();
    EXPECT_EQ(fog->getSky(), nullptr) << "cleared with the sky";
    EXPECT_EQ(fog->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));

    uSkyFog* fromData = static_cast<uSkyFog*>(uSkyFog::DTI.newInstance());
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(fromData->getSky(), nullptr);
    kxDelete(fromData);
}

// ---- The fog it lends ----

using SkyFogApplyTest = FilterFrameTest;

TEST_F(SkyFogApplyTest, TheSkysFogBlockAndVariantsOnlyWhileTheSkyLives) {
    beginRenderFrame();
    beginContext();
    mDraw.setScene(&mScene);
    rSky description;
    uSky* sky = kxNew<uSky>();
    sky->setResource(&description);
    sky->mTime = 43200000;
    sky->move();
    auto neutral = [&] {
        for (u32 slot : {uFog::SLOT_COLOUR, uFog::SLOT_COLOUR2, uFog::SLOT_HEIGHT}) mDraw.setShaderObject(slot, slot);
    };
    auto untouched = [&](const char* what) {
        EXPECT_EQ(valueOf(uFog::SLOT_COLOUR), uFog::SLOT_COLOUR) << what;
        EXPECT_EQ(valueOf(uFog::SLOT_HEIGHT), uFog::SLOT_HEIGHT) << what;
    };

    uSkyFog* fromData = static_cast<uSkyFog*>(uSkyFog::DTI.newInstance());
    ASSERT_NE(fromData, nullptr);
    neutral();
    fromData->apply(mDraw);
    untouched("made from data");

    uSkyFog* fog = static_cast<uSkyFog*>(uSkyFog::DTI.newInstance());
    fog->setSky(sky);
    fog->apply(mDraw);
    EXPECT_EQ(valueOf(uFog::SLOT_COLOUR), uSkyFog::SKY_FOG_COLOUR);
    EXPECT_EQ(valueOf(uFog::SLOT_COLOUR2), uSkyFog::SKY_FOG_COLOUR2);
    EXPECT_EQ(valueOf(uFog::SLOT_HEIGHT), uSkyFog::SKY_FOG_HEIGHT);
    const f32* lent = block(uFog::FOG_BLOCK_SLOT);
    ASSERT_NE(lent, nullptr);
    for (u32 i = 0; i < uSky::FOG_BLOCK_BYTES / 4; ++i) EXPECT_EQ(lent[i], sky->getFogBlock()[i]) << i;
    // The sun's direction, which the fog block stops short of, comes with the sky's block.
    const f32* skyBlock = block(nSkySlots::SKY_BLOCK);
    ASSERT_NE(skyBlock, nullptr);
    for (u32 i = 28; i < 31; ++i) EXPECT_EQ(skyBlock[i], sky->getSkyBlock()[i]) << i;
    // The package declares the lent block at the sky's size, so the device's
    // copy of it carries the air's terms and the phase as well.
    const nShader::Object* declared = sShader2::getInstance()->getObject(uFog::FOG_BLOCK_SLOT);
    ASSERT_NE(declared, nullptr);
    ASSERT_EQ(declared->getKind(), nShader::KIND_CONSTANT_BUFFER);
    EXPECT_EQ(static_cast<const nShader::ConstantBuffer*>(declared)->mSize, uSky::FOG_BLOCK_BYTES / 4);
    EXPECT_GE(uSky::FOG_BLOCK_BYTES / 4, uFog::FOG_BLOCK_WORDS) << "the fog units' rows fit too";

    sky->setResource(nullptr);
    neutral();
    fog->apply(mDraw);
    untouched("a sky without its description");
    sky->setResource(&description);
    sky->requestDelete();
    fog->apply(mDraw);
    untouched("a sky asked to delete itself");
    kxDelete(sky);
    EXPECT_EQ(fog->getSky(), nullptr);
    fog->apply(mDraw);
    untouched("a sky that is gone");
    kxDelete(fog);
    kxDelete(fromData);
}

// ---- The sample sky ----

// The build's data folder, whose textures carry the version word of the
// sRGB switch off; no shader system, so the render system's switch decides.
class SampleSkyTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        kxSetCurrentDirectory(enginePathOf(std::filesystem::current_path().string()).c_str());
        if (!std::filesystem::exists("nativeDX11x64/sample/sky/sky.sky")) GTEST_FAIL() << "no sample data: build kx_data";
        mpManager = kxNew<sResource>();
    }
    void TearDown() override {
        if (mpManager != nullptr) kxDelete(mpManager);
        render().mSRGBEnable = true;
        HeadlessRender::TearDown();
    }
    cCurrentDirectoryScope mScope;
    sResource* mpManager = nullptr;
};

TEST_F(SampleSkyTest, TheSampleSkyLoadsWithItsDiscsAndTheUnitTakesItsStar) {
    auto get = [&](const KxDTI& record, const char* path) {
        return mpManager->getResource(const_cast<KxDTI*>(&record), path, sResource::OPTION_SYNC);
    };
    rSky* description = static_cast<rSky*>(get(rSky::DTI, "sample\\sky\\sky"));
    ASSERT_NE(description, nullptr);
    ASSERT_NE(description->mpSunTexture, nullptr);
    ASSERT_NE(description->mpMoonTexture, nullptr);
    EXPECT_STREQ(description->mpMoonTexture->getPath(), "sample\\sky\\moon");
    EXPECT_GT(description->mStarrySkyColor[0].z, 0.0f);
    rStarCatalog* catalog = static_cast<rStarCatalog*>(get(rStarCatalog::DTI, "sample\\sky\\stars"));
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->getStarNum(), 20u);

    uSky* sky = kxNew<uSky>();
    sky->setResource(description);
    sky->setStarCatalog(catalog);
    EXPECT_EQ(sky->getStarNum(), 20u) << "lowered to the catalog's count";
    sky->init();
    ASSERT_NE(sky->mpStarTexture, nullptr);
    EXPECT_STREQ(sky->mpStarTexture->getPath(), "sample\\sky\\star");
    EXPECT_EQ(description->getRefCount(), 2);
    kxDelete(sky);
    EXPECT_EQ(description->getRefCount(), 1) << "the unit's reference released";
    mpManager->release(catalog);
    mpManager->release(description);
}

}  // namespace
