// The TV-noise filter: the shock machine, the noise block, the mask's tiling,
// its textures loaded from the system folder, the rolling band's restart,
// and frames drawn on the headless device with the noise off, showing the
// mask's scan lines and the band over the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/support/FileTestSupport.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/uNoiseFogFilter.h"
#include "fx/filter/uTVNoiseFilter.h"
#include "platform/ScratchDir.h"
#include "render/support/HeadlessRender.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

TEST(TVNoiseFilterTest, ShocksStartByTheirFrequency) {
    struct Case {
        const char* what;
        f32 frequency;
        bool startsWhenIdle;
    };
    const Case cases[] = {{"frequency 0 never starts one", 0.0f, false}, {"frequency 1 starts one when idle", 1.0f, true}};
    for (const Case& c : cases) {
        uTVNoiseFilter filter;
        filter.mShockNoiseFreq = c.frequency;
        filter.mHSyncNoiseAmplitude = 0.5f;
        u32 starts = 0, idleSteps = 0;
        for (u32 step = 0; step < 64; ++step) {
            const bool idle = filter.getShockFramesLeft() == 0;
            const f32 phase = filter.getShockPhase();
            filter.move();
            if (!idle) continue;
            ++idleSteps;
            if (filter.getShockPhase() != phase) ++starts;
            EXPECT_EQ(filter.getHSyncNoise(), 0.0f) << c.what << ": a shock shows from the next step on";
            EXPECT_LE(filter.getShockFramesLeft(), 15);
        }
        EXPECT_EQ(starts, c.startsWhenIdle ? idleSteps : 0u) << c.what;
    }
}

TEST(TVNoiseFilterTest, NoiseWordsAndOffsets) {
    uTVNoiseFilter filter;
    filter.mRandomUVOffset = false;
    filter.mNoisyUVOffset = {0.25f, 0.75f, 0.0f, 0.0f};
    filter.mScanlineSize = 3;
    filter.mVSyncBlankColor = {0.1f, 0.2f, 0.3f, 0.4f};
    filter.move();
    EXPECT_EQ(filter.mNoisyUVOffset.x, 0.25f) << "a set offset stays without the random offset";
    f32 words[uTVNoiseFilter::NOISE_BLOCK_WORDS];
    filter.noiseWords(words);
    const f32 expected[uTVNoiseFilter::NOISE_BLOCK_WORDS] = {0.15f, 0.15f * 0.25f, 1.0f, 0.25f, 0.25f, 0.75f, 3.0f, 0.5f,
                                                             0.0f,  0.0f,          0.0f, 0.0f,  1.2f,  1.2f,  0.0f, 0.0f,
                                                             0.1f,  0.2f,          0.3f, 0.4f};
    for (u32 i = 0; i < uTVNoiseFilter::NOISE_BLOCK_WORDS; ++i) EXPECT_FLOAT_EQ(words[i], expected[i]) << i;
    const f32 position = filter.getBlankPosition();
    EXPECT_EQ(position, -144.0f);
    filter.mBlankSpeed = 0.0f;
    filter.move();
    EXPECT_EQ(filter.getBlankPosition(), position) << "speed 0 keeps the band";
}

TEST(TVNoiseFilterTest, PropertyListEndsWithTheTemporaryTextureBetweenSeparators) {
    uTVNoiseFilter filter;
    KxPropertyList list;
    filter.buildPropertyList(list);
    ASSERT_GE(list.count(), 3u);
    struct Entry {
        const char* name;
        u16 type;
        u32 flags;
    };
    const Entry tail[3] = {{"", KX_PROP_TYPE_BUILTIN_COUNT, KX_PROP_TRANSIENT},
                           {"mpTempTexture", KX_PROP_TYPE_CLASSREF, KX_PROP_TRANSIENT | KX_PROP_READONLY},
                           {"", KX_PROP_TYPE_BUILTIN_COUNT, KX_PROP_TRANSIENT}};
    for (u32 i = 0; i < 3; ++i) {
        const KxProperty* entry = list.get(s32(list.count() - 3 + i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_STREQ(entry->mName, tail[i].name) << i;
        EXPECT_EQ(entry->getType(), tail[i].type) << i;
        EXPECT_EQ(entry->mAttr & 0xFFFF0000u, tail[i].flags) << i;
    }
}

// The system folder's textures as loaded by a resource manager over a
// scratch folder holding them (no shader package: the linear version).
class TVNoiseLoadTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        const std::string folder = mDir.host("nativeDX11x64/system/filter");
        std::filesystem::create_directories(folder);
        for (const auto& file : nTextureFixture::systemFilterTextures(nTextureFixture::kVersionLinear)) {
            std::ofstream(folder + "/" + file.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        }
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<sResource>();
    }
    void TearDown() override {
        kxDelete(mpManager);
        render().flushFrame();
        render().mSRGBEnable = true;
        HeadlessRender::TearDown();
    }
    cCurrentDirectoryScope mScope;
    ScratchDir mDir;
    sResource* mpManager = nullptr;
};

// Frames of the root package with the filter's textures made from the same
// generator (in the package's version) and handed to the filter.
class TVNoiseSceneTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto files = nTextureFixture::systemFilterTextures(nTextureFixture::kVersionSrgb);
        for (u32 i = 0; i < 2; ++i) {
            KxMemoryStream stream;
            stream.attach(files[i].bytes.data(), u32(files[i].bytes.size()), KxMemoryStream::READABLE);
            ASSERT_TRUE(mTextures[i].load(stream)) << files[i].name;
        }
    }
    void TearDown() override {
        for (rTexture& texture : mTextures) texture.setTexture(nullptr);
        FilterFrameTest::TearDown();
    }
    void giveTextures(uTVNoiseFilter& filter) {
        filter.setNoiseTexture(&mTextures[0]);
        filter.setMaskTexture(&mTextures[1]);
    }
    rTexture mTextures[2];
};

TEST_F(TVNoiseLoadTest, TexturesLoadAndTheMaskTiles) {
    uTVNoiseFilter filter;
    ASSERT_NE(filter.getNoiseTexture(), nullptr) << "system\\filter\\TVNoise_LIN";
    ASSERT_NE(filter.getMaskTexture(), nullptr) << "system\\filter\\TVMask_LIN";
    f32 across = 0.0f, down = 0.0f;
    filter.maskTiling(1280, 720, across, down);
    EXPECT_FLOAT_EQ(across, 20.0f);
    EXPECT_FLOAT_EQ(down, 11.25f);
    filter.setMaskTexture(nullptr);
    filter.maskTiling(1280, 720, across, down);
    EXPECT_EQ(across, 2.0f);
    EXPECT_EQ(down, 2.0f);
}

TEST_F(TVNoiseLoadTest, TheVolumeNoiseLoadsAsAVolumeTexture) {
    uNoiseFogFilter fog;
    uVolumeNoiseFilter volume;
    ASSERT_NE(fog.getVolumeNoiseTexture(), nullptr) << "system\\filter\\VolumeNoise_LIN";
    EXPECT_EQ(fog.getVolumeNoiseTexture(), volume.getVolumeNoiseTexture()) << "one resource, two holders";
    const nDraw::Texture* texture = uFilter::drawTextureOf(fog.getVolumeNoiseTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getDepth(), nTextureFixture::kVolumeNoiseSide);
    EXPECT_EQ(texture->getWidth(), nTextureFixture::kVolumeNoiseSide);
}

TEST_F(TVNoiseSceneTest, BandRestartsAtTheTopOnTheFourthDraw) {
    uTVNoiseFilter filter;
    filter.mRandomUVOffset = false;
    const f32 expected[4] = {0.0f, -144.0f, -288.0f, f32(kSide)};
    for (u32 i = 0; i < 4; ++i) {
        if (i > 0) filter.move();
        const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF808080u; }, filter);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(filter.getBlankPosition(), expected[i]) << "draw " << i;
    }
}

TEST_F(TVNoiseSceneTest, QuietNoiseShowsTheMaskAndTheBand) {
    uTVNoiseFilter filter;
    giveTextures(filter);
    filter.mNoisePower = 0.0f;
    filter.mScaleCrCb = 1.0f;
    filter.mScanlineAlpha = 0.0f;
    filter.mRandomUVOffset = false;
    struct Case {
        const char* what;
        bool band;
        const char* picture;
    };
    const Case cases[] = {{"mask alone", false, "filter_tv_noise_mask.png"}, {"with the band", true, "filter_tv_noise_band.png"}};
    // The band 4 pixels up from the bottom, 4 pixels high: rows 8 to 11.
    const f32 colour[3] = {200.0f / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f};
    for (const Case& c : cases) {
        filter.mEnableBlankScan = c.band;
        filter.setBlankPosition(4.0f);
        filter.mBlankSize = 8.0f;
        filter.mBlankAlpha = 128;
        const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF3264C8u; }, filter);
        ASSERT_FALSE(picture.empty());
        writePicture(picture, c.picture);
        for (u32 y = 0; y < kSide; ++y) {
            const f32 mask = y % 2 == 0 ? 1.0f : 208.0f / 255.0f;
            const f32 band = c.band && y >= 8 && y < 12 ? 1.0f - 128.0f / 255.0f : 1.0f;
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(at(picture, 5, y, k), colour[k] * mask * band, 2.0f / 255.0f) << c.what << " row " << y << " channel " << k;
            }
        }
    }
}

TEST_F(TVNoiseSceneTest, AMissingTextureLeavesItsTermOut) {
    struct Case {
        const char* what;
        bool noise, mask;
        f32 power;
    };
    // The generated noise is not flat, so noise power is only set where the
    // noise texture is missing: there it must add nothing.
    const Case cases[] = {
        {"no noise texture", false, true, 0.5f},
        {"no mask texture", true, false, 0.0f},
        {"neither texture", false, false, 0.5f},
    };
    const f32 colour[3] = {200.0f / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f};
    for (const Case& c : cases) {
        uTVNoiseFilter filter;
        filter.setNoiseTexture(c.noise ? &mTextures[0] : nullptr);
        filter.setMaskTexture(c.mask ? &mTextures[1] : nullptr);
        filter.mNoisePower = c.power;
        filter.mScaleCrCb = 1.0f;
        filter.mScanlineAlpha = 0.0f;
        filter.mRandomUVOffset = false;
        filter.mEnableBlankScan = false;
        const std::vector<u8> picture = drawFrame([](u32, u32) { return 0xFF3264C8u; }, filter);
        ASSERT_FALSE(picture.empty()) << c.what;
        for (u32 y = 0; y < kSide; ++y) {
            const f32 mask = c.mask && y % 2 == 1 ? 208.0f / 255.0f : 1.0f;
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(at(picture, 5, y, k), colour[k] * mask, 2.0f / 255.0f) << c.what << " row " << y << " channel " << k;
            }
        }
    }
}

}  // namespace
