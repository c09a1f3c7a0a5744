// The VX sample place with a sky drawn on the headless device: the stage
// writer's schedule of the place loads into the resource manager, the VX
// layout scheduler makes its sky unit over the sample sky and star catalog
// and the unit moves; then frames at dawn, noon and night are written as
// PNG. Near the zenith and over the horizon the dome's pixel is compared
// with the dome program's sum of its maps read back from the device: the
// Rayleigh scatter map times 0.75 bR (1 + c^2), the Mie one times
// bM (1 - g^2) / (1 + g^2 - 2g c)^1.5, c the cosine to the sun, and the
// starry-sky ramp by elevation times its intensity and the night factor;
// under a cloud slab the cloud map adds to it. At night the moon's disc stands where the moon's orbit, computed here
// from the sky's time and description, puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/unit/sUnit.h"
#include "app/unit/uScheduler.h"
#include "core/math/KxMatrix44.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uWeather.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/uProjectionTexture.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"
#include "model/resource/rModel.h"
#include "render/material/rMaterial.h"
#include "geometry/shape/KxMatrixOps.h"
#include "fx/support/SkyPictureSupport.h"
#include "game/support/PlacePictureFixture.h"
#include "render/objects/DrawScene.h"
#include "render/texture/rTexture.h"
#include "sampledata/SkySamples.h"
#include "stage_writer/PlaceSamples.h"
#include "stage_writer/WeatherFloorSamples.h"
#include "texture/TextureWriter.h"

namespace {

// The weather stage's two times of day, each evaluated from the stage's first frame.
constexpr struct {
    const char* name;
    u8 hour, minute;
} kWeatherTimes[] = {{"morning", 8, 0}, {"evening", 17, 30}};

constexpr u32 kWidth = 320, kHeight = 180;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDegree = kPi / 180.0f;

using nSkyPicture::ReadMap;

class VXSkyPlacePictureTest : public PlacePictureFixture {
protected:
    void SetUp() override {
        PlacePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        openPlace(placeSchedule(), placePath());
        mpFrame = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
        mScene.mColorTargets[14][0] = mScene.mpMainTarget = mpFrame;
    }
    void TearDown() override {
        mScene = nDraw::Scene{};
        if (mpFrame != nullptr) mpFrame->release();
        mpFrame = nullptr;
        PlacePictureFixture::TearDown();
    }
    virtual std::vector<u8> placeSchedule() const { return nStageWriter::skyPlaceSchedule(nStageWriter::vxPlace()); }
    virtual const char* placePath() const { return nStageWriter::kVXSkyPlacePath; }
    // The place's sky, made by the layout scheduler and moved a few frames.
    uSky* placeSky() {
        mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXSkyPlacePath);
        if (mpScheduler == nullptr) return nullptr;
        const u32 track = mpScheduler->findUnitTrack(&uSky::DTI, "Sky");
        if (track == uScheduler::NO_INDEX) return nullptr;
        cUnit* unit = mpScheduler->getUnit(track);
        if (unit == nullptr || !unit->isKindOf(&uSky::DTI)) return nullptr;
        step(3);
        return static_cast<uSky*>(unit);
    }
    // A frame of `unit` from the origin looking along `direction`, 60
    // degrees high, with the primitives of `more` drawn over it.
    std::vector<u8> drawFrame(cUnit& unit, const KxVector3& direction, const std::vector<cUnit*>& more = {}) {
        const KxVector3 eye{0.0f, 0.0f, 0.0f, 0.0f};
        const KxVector3 up = std::fabs(direction.y) > 0.99f ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f}
                                                            : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
        mView.setLookAtLH(eye, direction, up);
        mProjection.setPerspectiveFovLH(1.0f, 100000.0f, 60.0f * kDegree, f32(kWidth) / f32(kHeight));
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(4 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
        mDraw.setPassMask(1);
        mDraw.setRenderTarget(mpFrame->getRenderTargetView(0), nullptr, 0);
        f32 view[16], projection[16];
        std::memcpy(view, mView.m, sizeof(view));
        std::memcpy(projection, mProjection.m, sizeof(projection));
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 1.0f);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        mDraw.setScene(&mScene);
        unit.draw(mDraw);
        drawGround();
        if (!more.empty()) {
            mPrimitive->beginFrame();
            EXPECT_EQ(primitiveBeginContexts(mDraw, nullptr, 0), 0u);
            for (cUnit* other : more) other->draw(mDraw);
            EXPECT_EQ(primitiveEndContexts(mDraw, nullptr, 0), 0u);
        }
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the sky's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        mDraw.setScene(nullptr);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpFrame->getHandle(), 0, kWidth * 4, kHeight);
    }
    // What a fixture draws over the unit before the primitives.
    virtual void drawGround() {}
    ReadMap readHalfMap(nDraw::Texture* map) {
        return nSkyPicture::halfMap(readBack(map->getHandle(), 0, map->getWidth() * 8, map->getHeight()),
                                    map->getWidth(), map->getHeight());
    }
    ReadMap readByteMap(nDraw::Texture* map) {
        return nSkyPicture::byteRow(readBack(map->getHandle(), 0, map->getWidth() * 4, 1), map->getWidth());
    }
    bool project(const KxVector3& p, u32& x, u32& y) const {
        return nSkyPicture::projectToPixel(mView * mProjection, kWidth, kHeight, p, x, y);
    }
    static const u8* rgbAt(const std::vector<u8>& rgba, u32 x, u32 y) { return &rgba[(size_t(y) * kWidth + x) * 4]; }
    static void keepFrame(const std::vector<u8>& rgba, const std::string& name) {
        EXPECT_TRUE(nSkyPicture::keepPicture(rgba, kWidth, kHeight, name.c_str())) << name;
    }
    static KxVector3 direction(f32 azimuthDegrees, f32 elevationDegrees) {
        const f32 a = azimuthDegrees * kDegree, e = elevationDegrees * kDegree;
        return {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a), 0.0f};
    }

    nDraw::Texture* mpFrame = nullptr;
    nDraw::Scene mScene;
    std::vector<nDraw::SortItem> mItems;
    KxMatrix44 mView = KxMatrix44::identity();
    KxMatrix44 mProjection = KxMatrix44::identity();
};

// At dawn, noon and night: near the zenith and just over the northern
// horizon the dome shows its program's sum of the maps it drew.
TEST_F(VXSkyPlacePictureTest, TheDomeAtDawnNoonAndNightIsTheSumOfItsMaps) {
    uSky* sky = placeSky();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->getSky(), nullptr) << "the place's sky description";
    ASSERT_TRUE(sky->mMoonEnable) << "the place's track";
    // The checks look at the air alone; the frames a person looks at keep them.
    const f32 starIntensity = sky->mStarIntensity;
    const struct {
        const char* name;
        u8 hour, minute;
    } times[] = {{"dawn", 6, 20}, {"noon", 12, 0}, {"night", 0, 0}};
    const struct {
        const char* name;
        f32 elevation;
    } views[] = {{"zenith", 80.0f}, {"horizon", 4.0f}};
    for (const auto& t : times) {
        sky->setHour(t.hour);
        sky->setMinute(t.minute);
        step(1);
        sky->mStarIntensity = starIntensity;
        keepFrame(drawFrame(*sky, direction(0.0f, 30.0f)), std::string("vx_sky_place_") + t.name + ".png");
        sky->mStarIntensity = 0.0f;
        for (const auto& v : views) {
            SCOPED_TRACE(std::string(t.name) + " at the " + v.name);
            const KxVector3 d = direction(0.0f, v.elevation);
            const std::vector<u8> frame = drawFrame(*sky, d);
            const ReadMap rayleigh = readHalfMap(sky->mpRayleighScatterMap);
            const ReadMap mie = readHalfMap(sky->mpMieScatterMap);
            const ReadMap ramp = readByteMap(sky->mpStarrySkyColorTexture);
            const KxFloat3 expected = nSkyPicture::domeColour(sky->getSkyBlock(), d, rayleigh, mie, ramp);
            const u8* got = rgbAt(frame, kWidth / 2, kHeight / 2);
            const f32 want[3] = {expected.x, expected.y, expected.z};
            for (u32 c = 0; c < 3; ++c) {
                EXPECT_NEAR(f32(got[c]), std::round(std::clamp(want[c], 0.0f, 1.0f) * 255.0f), 2.0f) << "channel " << c;
            }
        }
    }
    sky->mStarIntensity = starIntensity;
}

// Under a cloud slab the dome's vertices add the cloud map's light (the
// slab's scattered sunlight, blurred) to the Rayleigh light: high in the
// sky and lower down, where the path through the slab is longer, the
// pixel is the program's sum of the maps the frame drew, the cloud map's
// share well above the tolerance.
TEST_F(VXSkyPlacePictureTest, UnderACloudSlabTheDomeAddsTheCloudMapsLight) {
    uSky* sky = placeSky();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->getSky(), nullptr) << "the place's sky description";
    sky->mCloudiness = 1.0f;
    sky->mCloudScattering = 0.001f;
    sky->mCloudHeight = 1500.0f;
    sky->mCloudThickness = 400.0f;
    sky->mStarIntensity = 0.0f;
    ASSERT_TRUE(sky->drawsClouds());
    sky->setHour(9);
    sky->setMinute(0);
    step(1);
    for (const f32 elevation : {70.0f, 35.0f}) {
        SCOPED_TRACE(elevation);
        const KxVector3 d = direction(45.0f, elevation);
        const std::vector<u8> frame = drawFrame(*sky, d);
        if (elevation == 70.0f) keepFrame(frame, "vx_sky_place_cloud_slab.png");
        const ReadMap cloud = readHalfMap(sky->mpCloudScatterMap);
        const ReadMap rayleigh = readHalfMap(sky->mpRayleighScatterMap);
        const ReadMap mie = readHalfMap(sky->mpMieScatterMap);
        const ReadMap ramp = readByteMap(sky->mpStarrySkyColorTexture);
        const KxFloat3 clear = nSkyPicture::domeColour(sky->getSkyBlock(), d, rayleigh, mie, ramp);
        const KxFloat3 clouded = nSkyPicture::domeColour(sky->getSkyBlock(), d, rayleigh, mie, ramp, &cloud);
        const f32 want[3] = {clouded.x, clouded.y, clouded.z}, without[3] = {clear.x, clear.y, clear.z};
        const u8* got = rgbAt(frame, kWidth / 2, kHeight / 2);
        for (u32 c = 0; c < 3; ++c) {
            ASSERT_LT(want[c], 0.95f) << "the case stays below white, channel " << c;
            EXPECT_GT(want[c] - without[c], 10.0f / 255.0f) << "the slab shows, channel " << c;
            EXPECT_NEAR(f32(got[c]), std::round(std::clamp(want[c], 0.0f, 1.0f) * 255.0f), 2.0f) << "channel " << c;
        }
    }
}

// The moon's place from its orbit: t = 2 pi (days + age) / 30, the latitude
// beta out of the ecliptic, the orbit's frame L, times the celestial frame,
// the observer one planet radius above the centre; its disc covers the
// pixel where that place lands.
TEST_F(VXSkyPlacePictureTest, TheMoonStandsWhereItsOrbitPutsItAtNight) {
    uSky* sky = placeSky();
    ASSERT_NE(sky, nullptr);
    const rSky* description = sky->getSky();
    ASSERT_NE(description, nullptr);
    ASSERT_NE(description->mpMoonTexture, nullptr);
    // Full moon at midnight: opposite the sun, high in the night sky.
    constexpr f32 kFullMoon = 15.0f;
    const f32 age = std::exchange(sky->getSky()->mMoonAge, kFullMoon);
    sky->mTime = 0;
    step(1);
    // The move placed the moon; the shared description gets its own age back.
    sky->getSky()->mMoonAge = age;

    const f32 t = f32(sky->mTime) * 2.4240685e-9f + kFullMoon * 0.20943952f;
    const f32 beta = -description->mMoonInclination * std::sin(t + description->mMoonNodeLongitude * kDegree) * kDegree;
    const f32 e = description->mAxialTilt * kDegree;
    const f32 orbit[3][3] = {
        {std::cos(t) * std::cos(e), -std::cos(t) * std::sin(e), -std::sin(t)},
        {std::sin(beta) * std::sin(t) * std::cos(e) + std::cos(beta) * std::sin(e),
         -std::sin(beta) * std::sin(t) * std::sin(e) + std::cos(beta) * std::cos(e), std::sin(beta) * std::cos(t)},
        {std::cos(beta) * std::sin(t) * std::cos(e) - std::sin(beta) * std::sin(e),
         -std::cos(beta) * std::sin(t) * std::sin(e) - std::sin(beta) * std::cos(e), std::cos(beta) * std::cos(t)}};
    const KxMatrix44& c = sky->mCelestialMatrix;
    const f32 distance = description->mMoonDistance / description->mEarthRadius;
    // P = (0, 0, d) x (L x C) with the translation's y lowered by one.
    f32 place[3];
    for (u32 k = 0; k < 3; ++k) {
        f32 row2 = 0.0f;
        for (u32 j = 0; j < 3; ++j) row2 += orbit[2][j] * c.m[j][k];
        place[k] = distance * row2 + c.m[3][k] - (k == 1 ? 1.0f : 0.0f);
    }
    const KxVector3 moon = sky->getMoonPosition({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(moon.x, place[0], 1e-3f * distance);
    EXPECT_NEAR(moon.y, place[1], 1e-3f * distance);
    EXPECT_NEAR(moon.z, place[2], 1e-3f * distance);
    ASSERT_GT(place[1], 0.3f * distance) << "up at midnight";

    // Aimed a little beside the moon, so that its place is not the centre.
    const f32 length = std::sqrt(place[0] * place[0] + place[1] * place[1] + place[2] * place[2]);
    const KxVector3 toward{place[0] / length, place[1] / length, place[2] / length, 0.0f};
    const KxVector3 aim{toward.x + 0.15f * toward.z, toward.y - 0.1f, toward.z - 0.15f * toward.x, 0.0f};
    const std::vector<u8> frame = drawFrame(*sky, aim);
    keepFrame(frame, "vx_sky_place_moon.png");
    u32 x = 0, y = 0;
    ASSERT_TRUE(project({place[0], place[1], place[2], 0.0f}, x, y));
    EXPECT_GT(std::abs(s32(x) - s32(kWidth / 2)) + std::abs(s32(y) - s32(kHeight / 2)), 20);
    auto brightness = [&](u32 px, u32 py) {
        const u8* p = rgbAt(frame, px, py);
        return u32(p[0]) + p[1] + p[2];
    };
    const u32 away = brightness(x, y > kHeight / 2 ? y - 40 : y + 40);
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{-2, -2}}) {
        EXPECT_GT(brightness(u32(s32(x) + dx), u32(s32(y) + dy)), away + 60) << "the disc about " << x << "," << y;
    }
}

// The place with weather: its unit's sky, first cloud layer and the two
// lights it keeps.
class VXWeatherPlacePictureTest : public VXSkyPlacePictureTest {
protected:
    std::vector<u8> placeSchedule() const override {
        return nStageWriter::weatherPlaceSchedule(nStageWriter::vxPlace());
    }
    const char* placePath() const override { return nStageWriter::kVXWeatherPlacePath; }
    uWeather* placeWeather() {
        mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXWeatherPlacePath);
        if (mpScheduler == nullptr) return nullptr;
        const u32 track = mpScheduler->findUnitTrack(&uWeather::DTI, "Weather");
        if (track == uScheduler::NO_INDEX) return nullptr;
        cUnit* unit = mpScheduler->getUnit(track);
        if (unit == nullptr || !unit->isKindOf(&uWeather::DTI)) return nullptr;
        step(3);
        return static_cast<uWeather*>(unit);
    }
    // The clouds the layers placed on their line.
    static std::vector<cUnit*> cloudsOn(u32 line) {
        std::vector<cUnit*> clouds;
        sUnit::MoveLine& units = sUnit::getInstance()->getMoveLine(line);
        for (u32 i = 0; i < units.getUnitNum(); ++i) {
            KxObject* unit = units.getUnit(i);
            if (unit != nullptr && unit->isKindOf(&uCloud::DTI)) clouds.push_back(static_cast<cUnit*>(unit));
        }
        return clouds;
    }
    // The cloud program's light at a camera-facing puff's middle: the
    // colours (times the layer's ambient colour) between the shader values'
    // heights, and the sun's terms by p = (1 + cos) / 2 of the view ray to
    // the sun direction; each channel held to 1 as the target holds it.
    static KxFloat3 puffLight(const uCloudControl& layer, const rCloud& r, const KxVector3& middle) {
        const f32 span = r.mShaderValue[0] - r.mShaderValue[1];
        const f32 top = span != 0.0f ? std::clamp((middle.y - r.mShaderValue[1]) / span, 0.0f, 1.0f) : 1.0f;
        const f32 length = std::sqrt(middle.dot(middle));
        const f32 p = 0.5f + 0.5f * middle.dot(layer.mSunDirection) / length;
        const f32 p4 = p * p * p * p;
        const f32 terms = r.mSunScale[0] * p + r.mSunScale[1] * p4 + r.mSunScale[2] * p4 * p4 * p4 * p4;
        const u8 ambient[3] = {layer.mAmbientColor.r, layer.mAmbientColor.g, layer.mAmbientColor.b};
        const u8 lit[3] = {r.mColor[0].r, r.mColor[0].g, r.mColor[0].b};
        const u8 shaded[3] = {r.mColor[1].r, r.mColor[1].g, r.mColor[1].b};
        const f32 sun[3] = {layer.mSunColor.x, layer.mSunColor.y, layer.mSunColor.z};
        f32 out[3];
        for (u32 c = 0; c < 3; ++c) {
            const f32 c0 = f32(lit[c] * ambient[c] / 255) / 255.0f, c1 = f32(shaded[c] * ambient[c] / 255) / 255.0f;
            out[c] = std::min(c1 + (c0 - c1) * top + sun[c] * terms, 1.0f);
        }
        return {out[0], out[1], out[2]};
    }

    // The floor model binds its material file as it loads, with the schedule.
    void SetUp() override {
        rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
        VXSkyPlacePictureTest::SetUp();
    }
    void TearDown() override {
        mpProjector = nullptr;
        mpFloor = nullptr;
        mScene.mDepthTargets[kFloorTarget] = nullptr;
        mScene.mDepthTargets[kSkySceneTarget] = nullptr;
        mScene.mpDepthStencilRO = nullptr;
        rModel::setMaterialSource(nullptr, nullptr);
        for (nDraw::Texture** texture : {&mpFloorDepth, &mpFloorReadDepth}) {
            if (*texture != nullptr) (*texture)->release();
            *texture = nullptr;
        }
        VXSkyPlacePictureTest::TearDown();
    }
    // The place's projector, and the targets the floor draws into: the
    // frame with a depth target, whose depth the scene's readable copy takes
    // for the projector.
    uProjectionTexture* placeProjector() {
        const u32 track = mpScheduler->findUnitTrack(&uProjectionTexture::DTI, "Projector");
        if (track == uScheduler::NO_INDEX) return nullptr;
        cUnit* unit = mpScheduler->getUnit(track);
        if (unit == nullptr || !unit->isKindOf(&uProjectionTexture::DTI)) return nullptr;
        auto* projector = static_cast<uProjectionTexture*>(unit);
        mpFloor = static_cast<nVX::uLayoutScheduler*>(mpScheduler)->getLayout()->getBg();
        mpProjector = projector;
        mpFloorDepth = makeTexture(kWidth, kHeight, 15, nDraw::kUsageDepthStencil);
        mpFloorReadDepth = makeTexture(kWidth, kHeight, 15, nDraw::kUsageStatic);
        mScene.mColorTargets[kFloorTarget][0] = mpFrame;
        mScene.mDepthTargets[kFloorTarget] = mpFloorDepth;
        mScene.mColorTargets[projector->mDrawPass][0] = mpFrame;
        mScene.mpDepthStencilRO = mpFloorReadDepth;
        return projector;
    }
    // The stage's floor, the layout's background lit by the scene's lights
    // (the weather's among them, collected as the frame's scene update
    // does), into the frame with its depth, copied for the projector, which
    // draws then unless the frame shows the floor alone.
    void drawGround() override {
        if (!mDrawsFloor || mpProjector == nullptr || mpFloor == nullptr) return;
        mDraw.setSceneTarget(kFloorTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x30, black, 1.0f, 0);
        mDraw.setMaterialSelector(12);
        mpScene->update();
        mpFloor->draw(mDraw);
        mDraw.setSceneTarget(kFloorTarget, true);
        mDraw.copyTarget(mpFloorReadDepth, 4, 0);
        if (mProjects) mpProjector->draw(mDraw);
        // The primitives go on into the frame alone.
        mDraw.setSceneTarget(0, true);
        mDraw.setRenderTarget(mpFrame->getRenderTargetView(0), nullptr, 0);
    }
    // The floor point pixel (x, y) shows, within the floor's edges, nearer
    // than `reach`; false for pixels over the horizon or beyond.
    bool floorPointAt(u32 x, u32 y, f32 reach, KxVector3& p) const {
        const KxMatrix44 inverse = kxInverseOrIdentity(mView * mProjection);
        auto unproject = [&](f32 z) {
            const f32 nx = (f32(x) + 0.5f) / f32(kWidth) * 2.0f - 1.0f, ny = 1.0f - (f32(y) + 0.5f) / f32(kHeight) * 2.0f;
            f32 h[4];
            for (u32 j = 0; j < 4; ++j) h[j] = nx * inverse.m[0][j] + ny * inverse.m[1][j] + z * inverse.m[2][j] + inverse.m[3][j];
            return KxVector3{h[0] / h[3], h[1] / h[3], h[2] / h[3], 0.0f};
        };
        const KxVector3 a = unproject(0.0f), b = unproject(1.0f);
        const KxVector3 ray = b - a;
        if (ray.y >= 0.0f) return false;
        p = a + ray * ((nStageWriter::kWeatherFloorHeight - a.y) / ray.y);
        return std::sqrt(p.dot(p)) < reach && std::fabs(p.x) < nStageWriter::kWeatherFloorHalf - 10.0f && p.z > 10.0f;
    }

    // The opaque colour target the floor's flat material draws into.
    static constexpr u32 kFloorTarget = 12;
    // The sky's scene pass shares the floor's depth, as the scene's passes
    // share the main depth: the dome fills only where the floor is not.
    void showFloor(bool shown, bool projected) {
        mDrawsFloor = shown;
        mProjects = projected;
        mScene.mDepthTargets[kSkySceneTarget] = shown ? mpFloorDepth : nullptr;
    }
    static constexpr u32 kSkySceneTarget = 14;
    bool mDrawsFloor = false;
    bool mProjects = false;
    cUnit* mpFloor = nullptr;
    uProjectionTexture* mpProjector = nullptr;
    nDraw::Texture* mpFloorDepth = nullptr;
    nDraw::Texture* mpFloorReadDepth = nullptr;
};

// At morning and evening the weather lights the scene from its sky, the
// directional light along the sun direction of the sky's previous move; its
// cloud layer gets the sky's colours at its height. The cloud the stage
// presets at its first frame, of the sample cloud the stage gives the layer,
// stands at the layer's centre ahead of the view: at the middle of each puff
// no other covers, the frame holds the puff's light blended by its alpha over
// the frame of the sky alone. The stage, played again from its first frame,
// presets the evening's cloud.
TEST_F(VXWeatherPlacePictureTest, MorningAndEveningLightTheSceneAndTheCloudsFromTheSky) {
    uWeather* weather = placeWeather();
    ASSERT_NE(weather, nullptr);
    uSky& sky = weather->mSkyUnit;
    ASSERT_NE(sky.getSky(), nullptr) << "the place's sky description";
    uCloudControl& layer = weather->mCloudUnit[0];
    ASSERT_EQ(layer.mCenter.z, nStageWriter::kWeatherCloudCentre[2]) << "the place's layer";
    ASSERT_EQ(layer.mPresetNum, nStageWriter::kWeatherPresetNum);
    auto* cloud = static_cast<rCloud*>(mpManager->getResource(&rCloud::DTI, nSampleData::kCloudSamples[0], 1));
    ASSERT_NE(cloud, nullptr) << "the sample cloud";
    ASSERT_EQ(layer.mpResourceArray[0], cloud) << "the stage's candidate";
    for (u32 i = 1; i < uCloudControl::RESOURCE_NUM; ++i) EXPECT_EQ(layer.mpResourceArray[i], nullptr) << i;
    // White puffs: the light alone.
    cResource* texture = std::exchange(cloud->mpTexture, nullptr);
    const KxVector3 centre{nStageWriter::kWeatherCloudCentre[0], nStageWriter::kWeatherCloudCentre[1],
                           nStageWriter::kWeatherCloudCentre[2], 0.0f};
    const KxVector3 view = centre.normalized();
    for (const auto& t : kWeatherTimes) {
        SCOPED_TRACE(t.name);
        // The stage's first frame evaluated again: its "Preset" brings this time's cloud.
        if (&t != kWeatherTimes) mpScheduler->requestEvaluation();
        sky.setHour(t.hour);
        sky.setMinute(t.minute);
        step(1);
        const KxVector4 before = sky.mSunDir;
        step(1);
        const uInfiniteLight* sun = weather->getInfiniteLight();
        const uHemiSphereLight* ambient = weather->getHemiSphereLight();
        ASSERT_NE(sun, nullptr);
        ASSERT_NE(ambient, nullptr);
        const KxVector4 sunColour = sky.getSunLightColor(uWeather::LIGHT_HEIGHT);
        const KxVector4 skyColour = sky.getAmbientColor(uWeather::LIGHT_HEIGHT, weather->mHemiSphereLightScale);
        const KxVector4 layerSun = sky.getSunLightColor(layer.mCenter.y);
        const KxColor layerAmbient =
            uWeather::ambientBytes(sky.getAmbientColor(layer.mCenter.y, weather->mCloudAmbientColorScale));
        const f32 got[][3] = {{sun->mDir.x, sun->mDir.y, sun->mDir.z}, {sun->mColor.x, sun->mColor.y, sun->mColor.z},
                              {ambient->mColor.x, ambient->mColor.y, ambient->mColor.z},
                              {layer.mSunDirection.x, layer.mSunDirection.y, layer.mSunDirection.z},
                              {layer.mSunColor.x, layer.mSunColor.y, layer.mSunColor.z}};
        const f32 want[][3] = {{before.x, before.y, before.z},
                               {sunColour.x * weather->mInfiniteLightScale, sunColour.y * weather->mInfiniteLightScale,
                                sunColour.z * weather->mInfiniteLightScale},
                               {skyColour.x, skyColour.y, skyColour.z},
                               {before.x, before.y, before.z},
                               {layerSun.x * weather->mCloudSunColorScale, layerSun.y * weather->mCloudSunColorScale,
                                layerSun.z * weather->mCloudSunColorScale}};
        for (u32 i = 0; i < std::size(got); ++i) {
            for (u32 c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], 1e-5f) << "value " << i << " channel " << c;
        }
        EXPECT_EQ(std::memcmp(&layer.mAmbientColor, &layerAmbient, sizeof(KxColor)), 0);

        // The stage's cloud, its first puffs fading in.
        step(88);
        const std::vector<cUnit*> clouds = cloudsOn(layer.mCloudLine);
        ASSERT_EQ(clouds.size(), size_t(nStageWriter::kWeatherPresetNum));
        const auto& placed = *static_cast<const uCloud*>(clouds[0]);
        EXPECT_EQ(placed.mPos.x, centre.x);
        EXPECT_EQ(placed.mPos.z, centre.z);
        const std::vector<u8> alone = drawFrame(*weather, view);
        const std::vector<u8> frame = drawFrame(*weather, view, clouds);
        keepFrame(frame, std::string("vx_weather_place_") + t.name + ".png");
        u32 compared = 0;
        const uCloud::cPuff* puffs = placed.getPuffs();
        for (u32 i = 0; i < cloud->mPuffNum; ++i) {
            const uCloud::cPuff& puff = puffs[i];
            if (puff.mState == uCloud::WAITING || puff.mState == uCloud::FINISHED || puff.mAlpha < 0.05f) continue;
            // The packed offset keeps whole units.
            const KxVector3 middle{placed.mPos.x + std::trunc(puff.mPosition.x * layer.mScale),
                                   placed.mPos.y + std::trunc(puff.mPosition.y * layer.mScale),
                                   placed.mPos.z + std::trunc(puff.mPosition.z * layer.mScale), 0.0f};
            bool covered = false;
            for (u32 j = 0; j < cloud->mPuffNum; ++j) {
                const uCloud::cPuff& other = puffs[j];
                if (j == i || other.mState == uCloud::WAITING || other.mState == uCloud::FINISHED) continue;
                const f32 reach = std::fabs(other.mSize * layer.mScale) * 1.2f;
                covered = covered || (std::fabs(other.mPosition.x - puff.mPosition.x) < reach * std::fabs(other.mWidthFactor) &&
                                      std::fabs(other.mPosition.y - puff.mPosition.y) < reach);
            }
            u32 x = 0, y = 0;
            if (covered || !project(middle, x, y)) continue;
            const KxFloat3 light = puffLight(layer, *cloud, middle);
            const f32 channels[3] = {light.x, light.y, light.z};
            for (u32 c = 0; c < 3; ++c) {
                const f32 under = f32(rgbAt(alone, x, y)[c]);
                const f32 expected = channels[c] * 255.0f * puff.mAlpha + under * (1.0f - puff.mAlpha);
                EXPECT_NEAR(f32(rgbAt(frame, x, y)[c]), expected, 3.0f) << "puff " << i << " channel " << c;
            }
            ++compared;
        }
        EXPECT_GT(compared, 0u);
        for (cUnit* c : clouds) c->requestDelete();
        step(1);
    }
    cloud->mpTexture = texture;
    mpManager->release(cloud);
}

// The place's projector looks straight down through the sample 2 x 2
// checker onto the stage's floor, the sample floor model the layout's
// background shows. At morning and evening, under the sky and the stage's
// cloud, each floor pixel inside the projected square takes the checker's
// texel at the place T = view-projection x B gives it (the checker is
// opaque, so the texel itself); floor pixels outside keep the colour of the
// floor drawn without the projector, and over the horizon, where the depth
// is the far plane, the frame is the one without the floor and the
// projector.
TEST_F(VXWeatherPlacePictureTest, TheProjectorThrowsTheCheckerOnTheFloorUnderTheSkyAndClouds) {
    uWeather* weather = placeWeather();
    ASSERT_NE(weather, nullptr);
    uProjectionTexture* projector = placeProjector();
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->mProjectionMode, 0u);
    EXPECT_EQ(projector->mWidth, nStageWriter::kWeatherProjectorSize);
    EXPECT_EQ(projector->mCameraPos.y, nStageWriter::kWeatherProjectorPos[1]);
    // The stage's own checker, as the data folder holds it.
    auto* checker = static_cast<rTexture*>(mpManager->getResource(&rTexture::DTI, nStageWriter::kWeatherCheckerTexture, 1));
    ASSERT_NE(checker, nullptr) << "the sample checker loads";
    EXPECT_EQ(projector->mpTexture, checker);
    EXPECT_EQ(checker->getWidth(), 2u);
    mpManager->release(checker);
    // The floor the stage draws: its background, the sample floor placed by its track.
    const auto* floorModel = static_cast<const nVX::uBg*>(mpFloor);
    ASSERT_NE(floorModel, nullptr);
    ASSERT_NE(floorModel->getModel(), nullptr) << "the sample floor loads";
    EXPECT_EQ(floorModel->mPos.z, nStageWriter::kWeatherFloorPlace[2]);
    EXPECT_EQ(floorModel->mPos.y, nStageWriter::kWeatherFloorHeight);
    uSky& sky = weather->mSkyUnit;
    const uCloudControl& layer = weather->mCloudUnit[0];
    const KxVector3 view = KxVector3{nStageWriter::kWeatherCloudCentre[0], nStageWriter::kWeatherCloudCentre[1],
                                     nStageWriter::kWeatherCloudCentre[2], 0.0f}
                               .normalized();
    f32 words[uProjectionTexture::CONSTANT_WORDS];
    projector->buildConstants(words);
    auto textureCoordinate = [&](const KxVector3& p, f32& u, f32& v) {
        f32 h[4];
        for (u32 j = 0; j < 4; ++j) h[j] = p.x * words[4 + j] + p.y * words[8 + j] + p.z * words[12 + j] + words[16 + j];
        u = h[0] / h[3];
        v = h[1] / h[3];
    };
    // The square's middle lies straight below the projector, its edges half its size away.
    const KxVector3 below{nStageWriter::kWeatherProjectorPos[0], nStageWriter::kWeatherFloorHeight,
                          nStageWriter::kWeatherProjectorPos[2], 0.0f};
    f32 u = 0.0f, v = 0.0f;
    textureCoordinate(below, u, v);
    EXPECT_NEAR(u, 0.5f, 1e-4f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    textureCoordinate(below + KxVector3{nStageWriter::kWeatherProjectorSize / 2.0f, 0.0f, 0.0f, 0.0f}, u, v);
    EXPECT_NEAR(std::fabs(u - 0.5f), 0.5f, 1e-4f);
    for (const auto& t : kWeatherTimes) {
        SCOPED_TRACE(t.name);
        if (&t != kWeatherTimes) mpScheduler->requestEvaluation();
        sky.setHour(t.hour);
        sky.setMinute(t.minute);
        step(90);
        const std::vector<cUnit*> clouds = cloudsOn(layer.mCloudLine);
        EXPECT_EQ(clouds.size(), size_t(nStageWriter::kWeatherPresetNum));
        showFloor(false, false);
        const std::vector<u8> open = drawFrame(*weather, view, clouds);
        showFloor(true, false);
        const std::vector<u8> floor = drawFrame(*weather, view, clouds);
        showFloor(true, true);
        const std::vector<u8> frame = drawFrame(*weather, view, clouds);
        keepFrame(frame, std::string("vx_weather_place_floor_") + t.name + ".png");
        u32 inside = 0, outside = 0, above = 0;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const u8* got = rgbAt(frame, x, y);
                KxVector3 p;
                if (!floorPointAt(x, y, 0.8f * nStageWriter::kWeatherFloorDepth, p)) {
                    // Rays over the horizon meet nothing the projector reaches.
                    if (y < kHeight / 3) {
                        for (u32 c = 0; c < 3; ++c) ASSERT_NEAR(got[c], rgbAt(open, x, y)[c], 2) << x << ", " << y;
                        ++above;
                    }
                    continue;
                }
                textureCoordinate(p, u, v);
                // Pixels at the square's edges and the checker's middle lines may read either side.
                const f32 edge = std::fmin(std::fmin(std::fabs(u), std::fabs(u - 1.0f)),
                                           std::fmin(std::fabs(v), std::fabs(v - 1.0f)));
                if (edge < 0.03f || std::fabs(u - 0.5f) < 0.03f || std::fabs(v - 0.5f) < 0.03f) continue;
                const bool in = u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f;
                const u32 texel = nTextureFixture::kFloorChecker[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)];
                for (u32 c = 0; c < 3; ++c) {
                    const u32 want = in ? (texel >> (8 * c)) & 0xFF : rgbAt(floor, x, y)[c];
                    ASSERT_NEAR(got[c], want, 2) << x << ", " << y << " channel " << c << (in ? " inside" : " outside");
                }
                (in ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 1000u);
        EXPECT_GT(outside, 1000u);
        EXPECT_GT(above, 1000u);
        for (cUnit* c : clouds) c->requestDelete();
        step(1);
    }
}

}  // namespace

