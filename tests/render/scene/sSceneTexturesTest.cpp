// The scene's system textures over the headless device: the four resources
// of the system folder and the generated lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SmaaAreaTable.h"
#include "render/scene/sScene.h"
#include "render/support/HeadlessRender.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

// A resource manager over a scratch folder holding the system textures
// (all four, or the first `count`).
class SystemTextureTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str());
        mpManager = kxNew<sResource>();
    }
    void TearDown() override {
        if (mpScene != nullptr) kxDelete(mpScene);
        kxDelete(mpManager);
        render().flushFrame();
        HeadlessRender::TearDown();
    }
    void install(u32 count) {
        const std::string folder = mDir.host("nativeDX11x64/system/texture");
        std::filesystem::create_directories(folder);
        const auto files = nTextureFixture::systemTextures(nTextureFixture::kVersionLinear);
        for (u32 i = 0; i < count; ++i) {
            std::ofstream(folder + "/" + files[i].name, std::ios::binary)
                .write(reinterpret_cast<const char*>(files[i].bytes.data()), std::streamsize(files[i].bytes.size()));
        }
    }
    sScene& scene() {
        if (mpScene == nullptr) mpScene = kxNew<sScene>();
        return *mpScene;
    }
    std::vector<u8> texel(sScene::SystemTexture which, u32 face, u32 rowBytes, u32 rows) {
        return readBack(scene().getSystemTexture(which)->getHandle(), face, rowBytes, rows);
    }

    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
    sScene* mpScene = nullptr;
};

}  // namespace

TEST_F(SystemTextureTest, TheGeneratedTexturesHoldTheirLookups) {
    install(4);
    ASSERT_NE(scene().getResourceTexture(sScene::RES_DEFAULT_CUBE), nullptr);
    EXPECT_EQ(scene().getResourceTexture(sScene::RES_DEFAULT_CUBE)->getKind(), u32(nDraw::Texture::kKindCube));
    for (u32 i = 0; i < sScene::GENERATED_TEXTURE_NUM; ++i) {
        EXPECT_NE(scene().getSystemTexture(sScene::SystemTexture(i)), nullptr) << i;
    }
    const std::vector<u8> sphere = texel(sScene::TEX_SPHERE_MAP, 0, 256 * 4, 256);
    ASSERT_EQ(sphere.size(), 256u * 256 * 4);
    const u8* middle = &sphere[(127 * 256 + 127) * 4];
    EXPECT_EQ(std::vector<u8>(middle, middle + 4), (std::vector<u8>{126, 126, 254, 255}));
    EXPECT_EQ(std::vector<u8>(sphere.begin(), sphere.begin() + 4), (std::vector<u8>{0, 0, 1, 255}))
        << "outside the circle";
    const std::vector<u8> face5 = texel(sScene::TEX_FACE_INDEX_CUBE, 5, 4, 1);
    u16 values[2];
    std::memcpy(values, face5.data(), 4);
    EXPECT_EQ(values[0], 43690);
    EXPECT_EQ(values[1], 32767);
    const std::vector<u8> coords = texel(sScene::TEX_FACE_COORD_CUBE, 2, 64 * 4, 64);
    std::memcpy(values, &coords[63 * 4], 4);
    EXPECT_EQ(values[0], 65534);
    EXPECT_EQ(values[1], 0);
    const std::vector<u8> dither = texel(sScene::TEX_DITHER, 0, 16, 4);
    EXPECT_EQ(dither[(1 * 4 + 2) * 4], 184);
    const std::vector<u8> search = texel(sScene::TEX_SMAA_SEARCH, 0, 66, 33);
    EXPECT_EQ(search[21 * 66 + 0], 1);
    EXPECT_EQ(search[28 * 66 + 33], 2);
    EXPECT_EQ(search[30 * 66 + 0], 0);
    const std::vector<u8> area = texel(sScene::TEX_SMAA_AREA, 0, 160 * 2, 560);
    ASSERT_EQ(area.size(), size_t(nSmaa::kAreaWidth) * nSmaa::kAreaHeight * 2);
    EXPECT_EQ(0, std::memcmp(area.data(), nSmaa::areaTable(), area.size())) << "the whole table, row by row";
    EXPECT_EQ(area[48 * 2], 32) << "the unit L of pattern 1";
}

TEST_F(SystemTextureTest, AMissingFontOrDetailFontStopsTheGeneratedTextures) {
    install(2);
    EXPECT_EQ(scene().getResourceTexture(sScene::RES_COMPARE), nullptr);
    EXPECT_NE(scene().getSystemTexture(sScene::TEX_DITHER), nullptr) << "the comparison texture is optional";
    EXPECT_EQ(scene().getSystemTexture(sScene::TEX_SMAA_SEARCH), nullptr) << "no detailed font: no SMAA tables";
}

TEST_F(SystemTextureTest, WithoutTheFontNothingIsGenerated) {
    EXPECT_EQ(scene().getResourceTexture(sScene::RES_FONT), nullptr);
    for (u32 i = 0; i < sScene::GENERATED_TEXTURE_NUM; ++i) {
        EXPECT_EQ(scene().getSystemTexture(sScene::SystemTexture(i)), nullptr) << i;
    }
}

TEST(SmaaPresets, QualityPicksThresholdStepsAndRounding) {
    const sScene::SmaaPreset& ultra = sScene::getSmaaPreset(3);
    EXPECT_FLOAT_EQ(ultra.mThreshold, 0.05f);
    EXPECT_FLOAT_EQ(ultra.mSearchSteps, 32.0f);
    EXPECT_FLOAT_EQ(ultra.mCornerRounding, 25.0f);
    EXPECT_FLOAT_EQ(sScene::getSmaaPreset(0).mThreshold, 0.15f);
    EXPECT_FLOAT_EQ(sScene::getSmaaPreset(9).mSearchSteps, 32.0f) << "clamped";
}
