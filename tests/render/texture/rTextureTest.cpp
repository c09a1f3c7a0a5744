// Texture and render-target texture files loaded into headless device
// textures under the scene's detail options.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/support/HeadlessRender.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

using nTextureFixture::makeLevel;

// A square format-7 file with the full chain or `levels` levels.
nTextureFixture::Tex squareTex(u32 size, u32 levels, u32 kind = 2) {
    nTextureFixture::Tex tex;
    tex.kind = kind;
    tex.width = tex.height = size;
    tex.faces.resize(kind == 6 ? 6 : 1);
    for (auto& face : tex.faces) {
        for (u32 level = 0; level < levels; ++level) {
            face.push_back(makeLevel(std::max(size >> level, 1u), std::max(size >> level, 1u), 1, 4,
                                     [](uint64_t i) { return uint8_t(i * 7); }));
        }
    }
    return tex;
}

class TextureTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().mSRGBEnable = false;
        mpScene = kxNew<sScene>();
    }
    void TearDown() override {
        kxDelete(mpScene);
        HeadlessRender::TearDown();
    }

    template <class Resource>
    bool load(Resource& resource, std::vector<uint8_t> image) {
        KxMemoryStream stream;
        stream.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
        return resource.load(stream);
    }

    sScene* mpScene = nullptr;
};

}  // namespace

TEST_F(TextureTest, DetailAndMipLimitChooseTheLoadedLevels) {
    struct Case {
        u32 mSize, mLevels, mQuality, mDetail, mMipLimit, mShift;
        u32 mLoadedSize, mLoadedLevels, mLevelOffset;
    };
    const Case cases[] = {
        {1024, 11, 0, 0, 1, 0, 256, 8, 2},  // two top levels and the 1 x 1 level left out
        {512, 10, 2, 0, 0, 0, 512, 10, 0},  // D = 0 leaves every level
        {128, 8, 0, 4, 0, 0, 128, 8, 0},    // small files keep their top level
        {256, 1, 0, 4, 1, 0, 256, 1, 0},    // a single level stays
        {512, 10, 2, 0, 0, 1, 512, 10, 1},  // the size shift counts in the level offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mSize << " x" << c.mLevels << " q" << c.mQuality);
        mpScene->mTextureDetail = c.mDetail;
        mpScene->mTextureMipLimite = c.mMipLimit;
        rTexture texture;
        texture.setQuality(c.mQuality);
        nTextureFixture::Tex tex = squareTex(c.mSize, c.mLevels);
        tex.shift = c.mShift;
        ASSERT_TRUE(load(texture, nTextureFixture::writeTex(tex)));
        ASSERT_NE(texture.getTexture(), nullptr);
        EXPECT_EQ(texture.getTexture()->getWidth(), c.mLoadedSize);
        EXPECT_EQ(texture.getTexture()->getLevelCount(), c.mLoadedLevels);
        EXPECT_EQ(texture.getWidth(), c.mSize << c.mShift);
        EXPECT_EQ(texture.getHeight(), c.mSize << c.mShift);
        EXPECT_FLOAT_EQ(texture.getInverseWidth(), 1.0f / f32(c.mSize << c.mShift));
        EXPECT_EQ(texture.getLevelOffset(), c.mLevelOffset);
    }
}

TEST_F(TextureTest, TheLoadedLevelsHoldTheFilesBytes) {
    mpScene->mTextureMipLimite = 0;
    rTexture texture;
    texture.setQuality(0);  // D = 2, but 64 x 64 drops nothing
    const nTextureFixture::Tex tex = squareTex(64, 7);
    ASSERT_TRUE(load(texture, nTextureFixture::writeTex(tex)));
    const std::vector<u8> top = readBack(texture.getTexture()->getHandle(), 0, 64 * 4, 64);
    EXPECT_EQ(top, std::vector<u8>(tex.faces[0][0].begin(), tex.faces[0][0].end()));
    const std::vector<u8> level3 = readBack(texture.getTexture()->getHandle(), 3, 8 * 4, 8);
    EXPECT_EQ(level3, std::vector<u8>(tex.faces[0][3].begin(), tex.faces[0][3].end()));
}

TEST_F(TextureTest, CubesAndVolumesLoadWithTheirShape) {
    mpScene->mTextureMipLimite = 0;
    rTexture cube;
    nTextureFixture::Tex tex = squareTex(16, 5, 6);
    tex.cubeData.assign(108, 0x5A);
    ASSERT_TRUE(load(cube, nTextureFixture::writeTex(tex)));
    EXPECT_EQ(cube.getTexture()->getKind(), u32(nDraw::Texture::kKindCube));
    EXPECT_EQ(cube.getTexture()->getArrayCount(), 6u);
    EXPECT_EQ(cube.getCubeData()[107], 0x5A);

    nTextureFixture::Tex volume;
    volume.kind = 3;
    volume.width = volume.height = 8;
    volume.depth = 4;
    volume.faces.resize(1);
    for (u32 level = 0; level < 4; ++level) {
        volume.faces[0].push_back(makeLevel(8 >> level, 8 >> level, std::max(4u >> level, 1u), 4));
    }
    rTexture texture3d;
    ASSERT_TRUE(load(texture3d, nTextureFixture::writeTex(volume)));
    EXPECT_EQ(texture3d.getTexture()->getKind(), u32(nDraw::Texture::kKind3D));
    EXPECT_EQ(texture3d.getTexture()->getDepth(), 4u);
}

TEST_F(TextureTest, BadFilesAreRefusedAndKeepTheHeldTexture) {
    mpScene->mTextureMipLimite = 0;  // every level is read
    rTexture texture;
    ASSERT_TRUE(load(texture, nTextureFixture::writeTex(squareTex(32, 6))));
    nDraw::Texture* held = texture.getTexture();
    auto refused = [&](const char* what, std::vector<uint8_t> image) {
        EXPECT_FALSE(load(texture, image)) << what;
        EXPECT_EQ(texture.getTexture(), held) << what;
    };
    auto patched = [](nTextureFixture::Tex tex, void (*change)(nTextureFixture::Tex&)) {
        change(tex);
        return nTextureFixture::writeTex(tex);
    };
    const nTextureFixture::Tex good = squareTex(32, 6);
    refused("sRGB version while the switch is clear",
            patched(good, [](nTextureFixture::Tex& t) { t.version = nTextureFixture::kVersionSrgb; }));
    refused("zero width", patched(good, [](nTextureFixture::Tex& t) { t.width = 0; }));
    refused("levels beyond the chain", patched(good, [](nTextureFixture::Tex& t) {
                t.faces[0].push_back(makeLevel(1, 1, 1, 4));
                t.faces[0].push_back(makeLevel(1, 1, 1, 4));
            }));
    for (u32 format : {0u, 48u, 52u, 56u}) {
        nTextureFixture::Tex tex = good;
        tex.format = format;
        refused("unknown format", nTextureFixture::writeTex(tex));
    }
    refused("cube of five faces", patched(squareTex(8, 4, 6), [](nTextureFixture::Tex& t) { t.faces.pop_back(); }));
    refused("cube of unequal sides", patched(squareTex(8, 4, 6), [](nTextureFixture::Tex& t) { t.height = 4; }));
    std::vector<uint8_t> shortLevel = nTextureFixture::writeTex(good);
    shortLevel.resize(shortLevel.size() - 1);
    refused("last level one byte short", shortLevel);
    std::vector<uint8_t> farOffset = nTextureFixture::writeTex(good);
    farOffset[16 + 8 * 2] = 0xFF;  // level 2 beyond the end
    farOffset[16 + 8 * 2 + 1] = 0xFF;
    farOffset[16 + 8 * 2 + 2] = 0xFF;
    refused("offset outside the file", farOffset);

    std::vector<uint8_t> unknownKind = patched(good, [](nTextureFixture::Tex& t) { t.kind = 4; });
    EXPECT_FALSE(load(texture, unknownKind));
    EXPECT_EQ(texture.getTexture(), nullptr) << "an unknown kind drops the held texture";
}

TEST_F(TextureTest, TheVersionWordFollowsTheSrgbSwitch) {
    render().mSRGBEnable = true;
    rTexture texture;
    nTextureFixture::Tex tex = squareTex(8, 4);
    EXPECT_FALSE(load(texture, nTextureFixture::writeTex(tex)));
    tex.version = nTextureFixture::kVersionSrgb;
    EXPECT_TRUE(load(texture, nTextureFixture::writeTex(tex)));
}

TEST_F(TextureTest, RenderTargetsFollowTheScreenAndTheirName) {
    render().mScreenSize[0] = 1920;
    render().mScreenSize[1] = 1080;
    {
        rRenderTargetTexture target;
        nTextureFixture::Rtex rtex;
        rtex.width = rtex.height = 2048;
        rtex.screenRelative = true;
        ASSERT_TRUE(load(target, nTextureFixture::writeRtex(rtex)));
        EXPECT_EQ(target.getTexture()->getWidth(), 960u);
        EXPECT_EQ(target.getTexture()->getHeight(), 540u);
        EXPECT_EQ(target.getTexture()->getMiscFlags(), 0x20000002u);
        // Saving gives back the same fractions while the screen stays.
        KxMemoryStream out(64, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
        ASSERT_TRUE(target.save(out));
        std::vector<uint8_t> saved(16);
        out.seek(0, KxStream::FROM_START);
        ASSERT_EQ(out.read(saved.data(), 16), 16u);
        const std::vector<uint8_t> written = nTextureFixture::writeRtex(rtex);
        EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 8, saved.begin() + 16),
                  std::vector<uint8_t>(written.begin() + 8, written.begin() + 16));
    }
    {
        rRenderTargetTexture target;
        nTextureFixture::Rtex rtex;
        rtex.width = rtex.height = 4096;
        rtex.levels = 5;
        ASSERT_TRUE(load(target, nTextureFixture::writeRtex(rtex)));
        EXPECT_EQ(target.getTexture()->getWidth(), 1024u);
        EXPECT_EQ(target.getTexture()->getLevelCount(), 3u);
        EXPECT_EQ(target.getWidth(), 4096u);
        EXPECT_EQ(target.getHeight(), 4096u);
    }
    EXPECT_TRUE(rRenderTargetTexture::isNormalTargetName("scene\\water_NM_01.rtex"));
    EXPECT_TRUE(rRenderTargetTexture::isNormalTargetName("dm-2"));
    EXPECT_FALSE(rRenderTargetTexture::isNormalTargetName("scene\\water_NMX.rtex"));
    EXPECT_FALSE(rRenderTargetTexture::isNormalTargetName("scene\\NM\\water.rtex")) << "the folder does not count";
}

TEST_F(TextureTest, NamedTargetsBecomeNormalTargets) {
    render().mScreenSize[0] = 1920;
    render().mScreenSize[1] = 1080;
    rRenderTargetTexture target;
    ASSERT_TRUE(target.createTexture(2, 256, 256, 1, 12, false));
    EXPECT_EQ(target.getTexture()->getMiscFlags(), 0x20000000u) << "no normal token in an empty name";
    EXPECT_EQ(target.getTexture()->getFormat(), 12u);
}

TEST_F(TextureTest, BadRenderTargetFilesAreRefused) {
    render().mScreenSize[0] = 1920;
    render().mScreenSize[1] = 1080;
    rRenderTargetTexture target;
    nTextureFixture::Rtex good;
    good.width = good.height = 256;
    ASSERT_TRUE(load(target, nTextureFixture::writeRtex(good)));
    nDraw::Texture* held = target.getTexture();
    struct Case {
        const char* mWhat;
        void (*mChange)(nTextureFixture::Rtex&);
    };
    const Case cases[] = {
        {"bit 30 clear", [](nTextureFixture::Rtex& r) { r.renderTarget = false; }},
        {"zero width", [](nTextureFixture::Rtex& r) { r.width = 0; }},
        {"zero levels", [](nTextureFixture::Rtex& r) { r.levels = 0; }},
        {"levels beyond the chain", [](nTextureFixture::Rtex& r) { r.levels = 10; }},
        {"format 0", [](nTextureFixture::Rtex& r) { r.format = 0; }},
        {"format 51", [](nTextureFixture::Rtex& r) { r.format = 51; }},
    };
    for (const Case& c : cases) {
        nTextureFixture::Rtex rtex = good;
        c.mChange(rtex);
        EXPECT_FALSE(load(target, nTextureFixture::writeRtex(rtex))) << c.mWhat;
        EXPECT_EQ(target.getTexture(), held) << c.mWhat;
    }
    render().mScreenSize[0] = 0;  // the halving loop ends at zero
    EXPECT_FALSE(load(target, nTextureFixture::writeRtex(good)));
    EXPECT_EQ(target.getTexture(), held);
}

// Descriptions that pass the file checks but that the device refuses (a
// block-compressed, depth or alpha-only target) fail the load instead of
// ending the program through the creation's result check.
TEST_F(TextureTest, RenderTargetsTheDeviceRefusesFailTheLoad) {
    render().mScreenSize[0] = 1920;
    render().mScreenSize[1] = 1080;
    // The fuzzer's find: a 4097 x 5496 BC1 named target, halved to 512 x 687.
    const std::vector<uint8_t> found = {0x52, 0x54, 0x58, 0x00, 0xa4, 0x00, 0x00, 0x27, 0x41,
                                        0x00, 0xc4, 0xab, 0xa7, 0x1e, 0x52, 0x54, 0x00};
    rRenderTargetTexture target;
    EXPECT_FALSE(load(target, found));
    EXPECT_EQ(target.getTexture(), nullptr);
    struct Case {
        const char* mWhat;
        u32 mKind;
        u32 mFormat;
    };
    const Case cases[] = {
        {"BC1 plain target", 1, 19}, {"BC7 cube target", 6, 32}, {"BC3 named target", 2, 23},
        {"depth target", 1, 15},     {"alpha-only target", 1, 18},
    };
    for (const Case& c : cases) {
        nTextureFixture::Rtex rtex;
        rtex.kind = c.mKind;
        rtex.width = rtex.height = 256;
        rtex.format = c.mFormat;
        rRenderTargetTexture refused;
        EXPECT_FALSE(load(refused, nTextureFixture::writeRtex(rtex))) << c.mWhat;
        EXPECT_EQ(refused.getTexture(), nullptr) << c.mWhat;
    }
    nTextureFixture::Rtex good;
    good.width = good.height = 256;
    EXPECT_TRUE(load(target, nTextureFixture::writeRtex(good))) << "a sound file still loads";
}

TEST_F(TextureTest, ACubeCarriesItsLightsCoefficientsAndBadValuesReadZero) {
    mpScene->mTextureMipLimite = 0;
    float coefficients[27] = {};
    for (int i = 0; i < 27; ++i) coefficients[i] = 0.5f * float(i) - 3.0f;
    coefficients[4] = std::numeric_limits<float>::quiet_NaN();
    coefficients[20] = std::numeric_limits<float>::infinity();
    nTextureFixture::Tex tex = squareTex(8, 1, 6);
    tex.cubeData = nTextureFixture::shCubeData(coefficients);
    rTexture cube;
    ASSERT_TRUE(load(cube, nTextureFixture::writeTex(tex)));
    f32 read[rTexture::SH_COEFFICIENTS] = {};
    cube.getSHCoefficients(read);
    for (int i = 0; i < 27; ++i) {
        EXPECT_FLOAT_EQ(read[i], i == 4 || i == 20 ? 0.0f : coefficients[i]) << i;
    }
}
