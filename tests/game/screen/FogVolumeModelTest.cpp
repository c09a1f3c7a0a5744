// The fog units over generated models: a fog volume given as a model (the
// filter system sets the hook through which the fog's depth pass draws the
// model's primitives; the cube leaves its depth in the fog's front target),
// and a model drawn through the model program's fog variant under the block
// the colour fog lends through the scene's lookup, against the
// documented fog law, through the sky's own variant and through the plain
// model's variant under the plain law; and a model, the primitive
// renderer's model parts and the sky model seen through the sky's air when
// the sky's fog unit lends it. The fogged frame is written as
// "fogged_model.png" into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/support/FileTestSupport.h"
#include "fx/environment/uColorFog.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uFog.h"
#include "fx/environment/uSky.h"
#include "fx/environment/uSkyFog.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/uMirage.h"
#include "game/screen/sAppFilter.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/support/ModelDrawFixture.h"
#include "model/units/uModelSky.h"
#include "platform/gpu/SwapChain.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/rMaterial.h"
#include "render/primitive/PrimRecords.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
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
    // A grey sky model of `model` with fog rates `mul` and `add`, moved once.
    uModelSky* makeSkyModel(rModel* model, f32 mul, f32 add) {
        uModelSky* sky = kxNew<uModelSky>();
        mUnits.push_back(sky);
        sky->setBeFlag(cUnit::BE_ALIVE);
        sky->setModel(model);
        sky->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 0);
        sky->setCacheMode(0);
        sky->mFogMulRate = mul;
        sky->mFogAddRate = add;
        sky->move();
        return sky;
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
    // A sky at ten in the morning whose fog unit lends its air, its fog
    // scales chosen so that the air dims a face `metres` away by about half.
    struct SkyAir {
        rSky description;
        uSky* sky = kxNew<uSky>();
        uSkyFog* fog = place(static_cast<uSkyFog*>(uSkyFog::DTI.newInstance()));
        // Both go before the scene does, however the test ends.
        ~SkyAir() {
            kxDelete(sky);
            kxDelete(fog);
        }
    };
    static void lendSkyAir(SkyAir& air, f32 metres) {
        uSky* sky = air.sky;
        sky->setResource(&air.description);
        sky->mTime = 10 * 3600000;
        sky->move();
        const f32 scale = 0.7f / (metres * sky->getFogBlock()[9]) * sky->mFogRayleighScale;
        sky->mFogRayleighScale = sky->mFogMieScale = scale;
        sky->mFogSunColorScale = {0.6f, 0.6f, 0.6f, 0.0f};
        sky->move();
        air.fog->setSky(sky);
    }
    // What the sky's air does to channel k of the centre pixel's ray (half a
    // pixel right of and below the axis under the fixture's 90-degree view,
    // down -z to a face `metres` deep): the share it lets through and the
    // light it adds, computed from the blocks the sky wrote.
    struct AirEffect {
        f32 through;
        f32 light;
    };
    static AirEffect skyAirAtCentre(const uSky& sky, f32 metres, u32 k) {
        const f32* f = sky.getFogBlock();
        const f32* b = sky.getSkyBlock();
        const f32 half = 1.0f / f32(kSize);
        const f32 length = std::sqrt(1.0f + 2.0f * half * half);
        const f32 c = (half * b[28] - half * b[29] - b[30]) / length;
        const f32 m = f[24] + f[25] * c;
        const f32 through = std::exp(-f[8 + k] * metres * length);
        const f32 scatter = f[16 + k] * (1.0f + c * c) + f[20 + k] / (m * std::sqrt(m));
        return {through, f[k] * scatter * f[12 + k] * (1.0f - through)};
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
    EXPECT_NE(uMirage::getModelDrawHook(), nullptr) << "and the mirage's heat model one";
    const std::vector<u8> drawn = drawVolume(fog);
    kxDelete(filters);
    EXPECT_EQ(uFog::getVolumeModelHook(), nullptr) << "the system takes its hook away";
    EXPECT_EQ(uMirage::getModelDrawHook(), nullptr);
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
    uModelSky* sky = makeSkyModel(cube, 1.0f, 1.0f);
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
    // The walls show their own base colour, not black: the light scales
    // every channel alike, so the wall keeps the colour's proportions.
    const auto wall = [](u32 k) { return f32(nStageWriter::kVXPlaceRoomColour >> (8 * k) & 0xFFu); };
    const f32 light = pixel(plain, kSize / 2, kSize / 2, 0) / wall(0);
    ASSERT_GT(light, 0.25f) << "the wall is lit";
    for (u32 k = 1; k < 3; ++k) {
        EXPECT_NEAR(pixel(plain, kSize / 2, kSize / 2, k), wall(k) * light, 3.0f) << "channel " << k;
    }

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

    SkyAir air;
    uSky* sky = air.sky;
    constexpr f32 kMetres = 0.06f;
    lendSkyAir(air, kMetres);
    const std::vector<u8> fogged = sceneFrame(*unit);
    ASSERT_EQ(fogged.size(), plain.size());

    for (u32 k = 0; k < 3; ++k) {
        const AirEffect effect = skyAirAtCentre(*sky, kMetres, k);
        const f32 base = pixel(plain, kSize / 2, kSize / 2, k) / 255.0f;
        const f32 expected = base * effect.through + effect.light;
        ASSERT_GT(expected, 0.05f) << "the case shows the air, channel " << k;
        ASSERT_LT(expected, 0.95f) << "and stays below white, channel " << k;
        EXPECT_LT(effect.through, 0.9f) << "the air dims, channel " << k;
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


// What else reads the lent fog through a fog variant of its own sees the
// sky's air too, not the fog block read by the plain law: the primitive
// renderer's model parts (lit by the scene's light group 1) of the blended
// modes, dimmed and lit by the air, and of the adding modes, only dimmed
// (what mode 2 adds onto the clear colour is the part's colour times the
// air's transmittance; mode 3's blend state writes it), and the sky
// model's variant, whose rates scale the air's share and its light.
TEST_F(FogVolumeModelTest, ThePrimitivesModelPartsAndTheSkyModelSeeTheSkysAir) {
    rModel* cube = loadModel("model\\sky_fog_parts", nModelFixture::cube());
    ASSERT_NE(cube, nullptr);
    installModelMaterial(cube, 0, makeMaterial(0.5f, 0.5f, 0.5f));
    uModelSky* skyModel = makeSkyModel(cube, 1.5f, 0.5f);
    litScene();
    sPrimitive primitives{1u << 16, 1u << 16};
    cPrim* prim = primitives.getContext(0);
    ASSERT_NE(prim, nullptr);
    const f32 world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Blend mode 0 takes the blended modes' variant (2115), 2 the adding ones' (2116).
    const auto primFrame = [&](u32 mode) {
        mpScene->update();
        beginFrame();
        mDraw.setViewportNumber(0);
        prim->setDrawContext(mDraw);
        prim->setupModel(mDraw, cube, KxSphere{}, 1, 0, nullptr);
        const u64 state = u64(mode) << nPrim::STATE_BLEND_SHIFT;
        prim->drawModelPrimitive(mDraw, cPrim::ModelDraw{0, world, 0xFF808080u, 256, state, 0.0f, 1.0f, nullptr});
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the part finds its program";
        return endFrame();
    };
    enum Blend { OVER, ADDED, DIMMED };
    struct Case {
        const char* what;
        s32 mode;  // the part's blend mode; -1 the sky model
        f32 mul, add;  // the rates the variant applies
        Blend blend;   // seen through the air, added onto the clear colour dimmed, or written dimmed
    };
    const Case cases[] = {{"blended part", 0, 1.0f, 1.0f, OVER},
                          {"adding part", 2, 1.0f, 0.0f, ADDED},
                          {"adding part of mode 3", 3, 1.0f, 0.0f, DIMMED},
                          {"sky model", -1, 1.5f, 0.5f, OVER}};
    const auto frame = [&](const Case& c) { return c.mode < 0 ? sceneFrame(*skyModel) : primFrame(u32(c.mode)); };
    std::vector<std::vector<u8>> plain;
    for (const Case& c : cases) plain.push_back(frame(c));

    SkyAir air;
    // The cube shows its far face, 6 deep.
    constexpr f32 kMetres = 0.06f;
    lendSkyAir(air, kMetres);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::vector<u8> fogged = frame(c);
        ASSERT_EQ(plain[i].size(), size_t(kSize) * kSize * 4);
        ASSERT_EQ(fogged.size(), plain[i].size());
        for (u32 k = 0; k < 3; ++k) {
            const AirEffect effect = skyAirAtCentre(*air.sky, kMetres, k);
            const f32 base = pixel(plain[i], kSize / 2, kSize / 2, k) / 255.0f;
            const f32 clear = pixel(plain[i], 0, 0, k) / 255.0f;
            ASSERT_GT(std::abs(base - clear), 16.0f / 255.0f) << "it shows, channel " << k;
            ASSERT_LT(base, 250.0f / 255.0f) << "below white, channel " << k;
            const f32 share = std::clamp((1.0f - effect.through) * c.mul, 0.0f, 1.0f);
            const f32 light = effect.light / (1.0f - effect.through);
            // What the part adds is its plain frame's rise over the clear colour.
            const f32 expected = c.blend == ADDED    ? clear + (base - clear) * (1.0f - share)
                                 : c.blend == DIMMED ? base * (1.0f - share)
                                                     : base * (1.0f - share) + light * c.add * share;
            EXPECT_GT(std::abs(expected - base), 8.0f / 255.0f) << "the fog shows, channel " << k;
            EXPECT_NEAR(pixel(fogged, kSize / 2, kSize / 2, k) / 255.0f, expected, 2.0f / 255.0f) << "channel " << k;
        }
    }
}

}  // namespace
