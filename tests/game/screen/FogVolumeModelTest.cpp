// The fog units over generated models: a fog volume given as a model (the
// filter system sets the hook through which the fog's depth pass draws the
// model's primitives; the cube leaves its depth in the fog's front target),
// and a model drawn through the model program's fog variant under the block
// the colour fog lends through the scene's lookup, against the
// documented fog law, through the sky's own variant and through the plain
// model's variant under the plain law; and a model seen through the sky's
// air when the sky's fog unit lends it. The fogged frame is written as
// "fogged_model.png" into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/support/FileTestSupport.h"
#include "fx/environment/uColorFog.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uFog.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uSkyFog.h"
#include "fx/light/uGlobalLights.h"
#include "game/screen/sAppFilter.h"
#include "model/support/ModelDrawFixture.h"
#include "model/units/uModelSky.h"
#include "platform/gpu/SwapChain.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/rMaterial.h"
#include "render/scene/sScene.h"
#include "sampledata/SampleData.h"
#include "stage_writer/PlaceSamples.h"

namespace {

// Units made alive, drawn and shown in viewport 0, as the scene's look-ups ask.
template <class T>
T* place(T* unit) {
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setDraw(true);
    unit->setShown(true);
    unit->setDrawView(1);
    return unit;
}

class FogVolumeModelTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        if (mpFront != nullptr) mpFront->release();
        if (mpFog != nullptr) kxDelete(mpFog);
        if (mpAmbient != nullptr) kxDelete(mpAmbient);
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    // The front target's red channel after the fog's depth pass over the cube.
    std::vector<u8> drawVolume(uFog& fog) {
        mpFront = makeTarget(kSize, kSize);
        fog.setTarget(uFog::TARGET_FRONT, mpFront);
        beginFrame();
        fog.drawVolumeDepth(mDraw);
        endFrame();
        fog.setTarget(uFog::TARGET_FRONT, nullptr);
        return readBack(mpFront->getHandle(), 0, kSize * 4, kSize);
    }
    // A scene with an ambient light of 4 (a scene without lights lights
    // nothing), whose fog look-up lends its fog to every fogged draw.
    void litScene() {
        mpScene = kxNew<sScene>();
        mpAmbient = place(kxNew<uAmbientLight>());
        mpAmbient->mColor = {4.0f, 4.0f, 4.0f, 1.0f};
    }
    // One frame of `unit` in viewport 0 after the scene's update.
    std::vector<u8> sceneFrame(uBaseModel& unit) {
        mpScene->update();
        beginFrame();
        mDraw.setViewportNumber(0);
        unit.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
        return endFrame();
    }
    // The centre pixel of `fogged` is `plain`'s moved by `amount` towards `colour`.
    void expectFogLaw(const std::vector<u8>& plain, const std::vector<u8>& fogged, f32 amount,
                      const f32 (&colour)[3]) {
        for (u32 k = 0; k < 3; ++k) {
            const f32 base = pixel(plain, kSize / 2, kSize / 2, k) / 255.0f;
            EXPECT_NEAR(pixel(fogged, kSize / 2, kSize / 2, k) / 255.0f, base + (colour[k] - base) * amount,
                        2.0f / 255.0f)
                << "channel " << k;
        }
    }
    nDraw::Texture* mpFront = nullptr;
    sScene* mpScene = nullptr;
    uAmbientLight* mpAmbient = nullptr;
    uColorFog* mpFog = nullptr;
};

TEST_F(FogVolumeModelTest, TheFilterSystemsHookDrawsTheModelsDepth) {
    rModel* cube = loadModel("model\\fog_volume", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    uFog fog;
    mpManager->addRef(cube);
    fog.mpModel = cube;
    ASSERT_EQ(uFog::getVolumeModelHook(), nullptr);
    const std::vector<u8> without = drawVolume(fog);
    ASSERT_FALSE(without.empty());
    EXPECT_EQ(pixel(without, kSize / 2, kSize / 2, 0), 255u) << "no hook: the clear depth stays";
    mpFront->release();
    mpFront = nullptr;

    sAppFilter* filters = kxNew<sAppFilter>();
    ASSERT_NE(uFog::getVolumeModelHook(), nullptr);
    const std::vector<u8> drawn = drawVolume(fog);
    kxDelete(filters);
    EXPECT_EQ(uFog::getVolumeModelHook(), nullptr) << "the system takes its hook away";
    ASSERT_FALSE(drawn.empty());
    // The camera at z = 5 sees the cube's faces at distances 4 and 6 under
    // the fixture's projection (near 0.1, far 100, depth 0 to 1); the
    // centre holds the depth of one of them.
    const auto depthAt = [](f32 distance) { return 100.0f / 99.9f * (1.0f - 0.1f / distance); };
    const f32 centre = pixel(drawn, kSize / 2, kSize / 2, 0) / 255.0f;
    EXPECT_GE(centre, depthAt(4.0f) - 2.0f / 255.0f);
    EXPECT_LE(centre, depthAt(6.0f) + 2.0f / 255.0f);
    EXPECT_EQ(pixel(drawn, 0, 0, 0), 255u) << "outside the cube the clear depth stays";
}

// A plain model whose material asks for fog: under the lent plain law (the
// fog-colour slot bound to the plain colour) its pixel work fogs by the
// block; under the neutral fog it shows as drawn without a fog.
TEST_F(FogVolumeModelTest, AFoggedMaterialUnderThePlainLawFollowsTheFogLawAndTheNeutralFogLeavesIt) {
    rModel* cube = loadModel("model\\lent_fog", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    uBaseModel* unit = makeUnit(cube, {makeMaterial(0.5f, 0.5f, 0.5f)});
    unit->setCacheMode(0);
    litScene();
    const auto frame = [&] { return sceneFrame(*unit); };
    const std::vector<u8> plain = frame();
    ASSERT_EQ(plain.size(), size_t(kSize) * kSize * 4);
    ASSERT_GT(pixel(plain, kSize / 2, kSize / 2, 0), 64u) << "the grey model shows under the neutral fog";

    mpFog = place(kxNew<uColorFog>());
    mpFog->mStart = 1.0f;
    mpFog->mEnd = 9.0f;
    mpFog->mDensity = 0.5f;
    mpFog->mColor = {1.0f, 0.0f, 0.0f, 0.0f};
    mpFog->update();
    ASSERT_EQ(mpFog->getColourVariant(), uColorFog::PLAIN_COLOUR);
    const std::vector<u8> fogged = frame();
    ASSERT_EQ(fogged.size(), plain.size());
    // The generated cube shows its far face, 6 deep (as in the sky's case).
    expectFogLaw(plain, fogged, (6.0f - 1.0f) / (9.0f - 1.0f) * 0.5f, {1.0f, 0.0f, 0.0f});
    // Hidden from the draw's viewport, the fog is not lent.
    mpFog->setDrawView(2);
    const std::vector<u8> hidden = frame();
    ASSERT_EQ(hidden.size(), plain.size());
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(pixel(hidden, kSize / 2, kSize / 2, k), pixel(plain, kSize / 2, kSize / 2, k));
}

TEST_F(FogVolumeModelTest, AModelUnderTheLentColourFogFollowsTheFogLaw) {
    rModel* cube = loadModel("model\\fogged", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    // The sky unit draws the model program's fog variant with rates of 1.
    uModelSky* sky = kxNew<uModelSky>();
    mUnits.push_back(sky);
    sky->setBeFlag(cUnit::BE_ALIVE);
    sky->setModel(cube);
    sky->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 0);
    sky->setCacheMode(0);
    sky->move();
    // The sky keeps its own variant and reads the lent block.
    litScene();
    const auto frame = [&] { return sceneFrame(*sky); };
    const std::vector<u8> plain = frame();
    ASSERT_EQ(plain.size(), size_t(kSize) * kSize * 4);
    ASSERT_GT(pixel(plain, kSize / 2, kSize / 2, 0), 64u) << "the grey model shows";

    mpFog = place(kxNew<uColorFog>());
    mpFog->setDrawMode(1);
    mpFog->mStart = 2.0f;
    mpFog->mEnd = 10.0f;
    mpFog->mDensity = 0.8f;
    mpFog->mColor = {0.0f, 0.0f, 1.0f, 0.0f};
    mpFog->update();
    const std::vector<u8> fogged = frame();
    ASSERT_EQ(fogged.size(), plain.size());
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/fogged_model.png";
    EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kSize, kSize, fogged})) << path;

    // The generated cube's winding shows its far face (6 deep; the near one
    // lies 4 deep, which the range tells apart): amount = clamp((6 - start)
    // / (end - start), 0, 1) x density, over the unfogged colour.
    expectFogLaw(plain, fogged, std::clamp((6.0f - 2.0f) / (10.0f - 2.0f), 0.0f, 1.0f) * 0.8f, {0.0f, 0.0f, 1.0f});
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(pixel(fogged, 0, 0, k), pixel(plain, 0, 0, k)) << "the clear colour is no draw of the fog";
    }
}

// The sample place's background material, as its file gives it, drawn
// through the model's material source: the rigid material's technique
// finds the model work's programs (the standard material's slot is the
// fog volume's, which has none for models), and with the fog on it takes
// the schedule's colour fog the scene lends.
TEST_F(FogVolumeModelTest, TheSamplePlacesFileMaterialDrawsAndTakesTheLentFog) {
    nStageWriter::MaterialIdentities ids;
    ASSERT_TRUE(nSampleData::shaderPackageIdentities(ids));
    const nStageWriter::CharacterFile file = nStageWriter::placeRoomMaterialFile(ids);
    std::filesystem::create_directories(std::filesystem::path(mModelRoot) / "place");
    writeHostFile((std::filesystem::path(mModelRoot) / "place" / "room.mrl").string(),
                  std::string(file.bytes.begin(), file.bytes.end()));
    rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
    rModel* room = loadModel("place\\room", nModelFixture::cube("room"));
    rModel::setMaterialSource(nullptr, nullptr);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->getMaterialData(), nullptr) << "the material file beside the model is read";
    ASSERT_EQ(room->mMaterialNum, 1u);
    ASSERT_TRUE(room->getMaterial(0)->isKindOf(&nDraw::MaterialNonSkin::DTI));

    uBaseModel* unit = makeUnit(room, {});
    unit->setCacheMode(0);
    litScene();
    const std::vector<u8> plain = sceneFrame(*unit);
    ASSERT_EQ(plain.size(), size_t(kSize) * kSize * 4);
    bool drawn = false;
    for (u32 k = 0; k < 3; ++k) drawn = drawn || pixel(plain, kSize / 2, kSize / 2, k) != pixel(plain, 0, 0, k);
    ASSERT_TRUE(drawn) << "the room covers the clear colour at the centre";

    mpFog = place(kxNew<uColorFog>());
    mpFog->mStart = 1.0f;
    mpFog->mEnd = 9.0f;
    mpFog->mDensity = nStageWriter::kVXPlaceFogDensity;
    const auto& colour = nStageWriter::kVXPlaceFogColor;
    mpFog->mColor = {colour[0], colour[1], colour[2], 0.0f};
    mpFog->update();
    const std::vector<u8> fogged = sceneFrame(*unit);
    ASSERT_EQ(fogged.size(), plain.size());
    expectFogLaw(plain, fogged, (6.0f - 1.0f) / (9.0f - 1.0f) * nStageWriter::kVXPlaceFogDensity,
                 {colour[0], colour[1], colour[2]});
}

// The sky's fog unit lends the sky's air: the grey cube's far face (6 deep,
// 0.06 m) is dimmed by the extinction and lit by the sun's light scattered
// towards the camera, as computed here from the blocks the sky wrote; the
// fog scales are chosen so that the air dims the face by about half.
TEST_F(FogVolumeModelTest, AModelUnderTheSkysFogIsDimmedAndLitByTheSkysAir) {
    rModel* cube = loadModel("model\\sky_fog", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    uBaseModel* unit = makeUnit(cube, {makeMaterial(0.5f, 0.5f, 0.5f)});
    unit->setCacheMode(0);
    litScene();
    const std::vector<u8> plain = sceneFrame(*unit);
    ASSERT_EQ(plain.size(), size_t(kSize) * kSize * 4);

    rSky description;
    uSky* sky = kxNew<uSky>();
    uSkyFog* fog = place(static_cast<uSkyFog*>(uSkyFog::DTI.newInstance()));
    // Both go before the scene does, however the test ends.
    struct Drop {
        uSky* sky;
        uSkyFog* fog;
        ~Drop() {
            kxDelete(sky);
            kxDelete(fog);
        }
    } drop{sky, fog};
    sky->setResource(&description);
    sky->mTime = 10 * 3600000;
    sky->move();
    constexpr f32 kMetres = 0.06f;
    const f32 scale = 0.7f / (kMetres * sky->getFogBlock()[9]) * sky->mFogRayleighScale;
    sky->mFogRayleighScale = sky->mFogMieScale = scale;
    sky->mFogSunColorScale = {0.6f, 0.6f, 0.6f, 0.0f};
    sky->move();
    fog->setSky(sky);
    const std::vector<u8> fogged = sceneFrame(*unit);
    ASSERT_EQ(fogged.size(), plain.size());

    const f32* f = sky->getFogBlock();
    const f32* b = sky->getSkyBlock();
    // The ray through the centre pixel's middle (half a pixel right of and
    // below the axis under the fixture's 90-degree view) down -z to the face.
    const f32 half = 1.0f / f32(kSize);
    const f32 length = std::sqrt(1.0f + 2.0f * half * half);
    const f32 c = (half * b[28] - half * b[29] - b[30]) / length;
    const f32 m = f[24] + f[25] * c;
    for (u32 k = 0; k < 3; ++k) {
        const f32 through = std::exp(-f[8 + k] * kMetres * length);
        const f32 scatter = f[16 + k] * (1.0f + c * c) + f[20 + k] / (m * std::sqrt(m));
        const f32 base = pixel(plain, kSize / 2, kSize / 2, k) / 255.0f;
        const f32 expected = base * through + f[k] * scatter * f[12 + k] * (1.0f - through);
        ASSERT_GT(expected, 0.05f) << "the case shows the air, channel " << k;
        ASSERT_LT(expected, 0.95f) << "and stays below white, channel " << k;
        EXPECT_LT(through, 0.9f) << "the air dims, channel " << k;
        EXPECT_GT(std::abs(expected - base), 8.0f / 255.0f) << "the fog shows, channel " << k;
        EXPECT_NEAR(pixel(fogged, kSize / 2, kSize / 2, k) / 255.0f, expected, 2.0f / 255.0f) << "channel " << k;
        EXPECT_EQ(pixel(fogged, 0, 0, k), pixel(plain, 0, 0, k)) << "the clear colour is no draw of the fog";
    }

    // Without its description the sky lends nothing, and the neutral fog
    // it leaves shows the plain model.
    sky->setResource(nullptr);
    const std::vector<u8> bare = sceneFrame(*unit);
    ASSERT_EQ(bare.size(), plain.size());
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(pixel(bare, kSize / 2, kSize / 2, k), pixel(plain, kSize / 2, kSize / 2, k));
}

}  // namespace
