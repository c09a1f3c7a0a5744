#include "render/texture/rSceneTexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/serial/KxObjectSerializer.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

struct SceneTextureSettings {
    u32 width = 64;
    u32 height = 32;
    u32 attributes = 0;
    f32 widthRate = 1.0f;
    f32 heightRate = 1.0f;
    u32 clearColor = 0xFF000000;
};

// An "stex" file: the object serialiser's binary form of the settings.
std::vector<u8> writeSceneTextureFile(const SceneTextureSettings& s) {
    rSceneTexture* settings = kxNew<rSceneTexture>();
    settings->mSceneWidth = s.width;
    settings->mSceneHeight = s.height;
    settings->mAttributes = s.attributes;
    settings->mWidthRate = s.widthRate;
    settings->mHeightRate = s.heightRate;
    settings->mClearColor = s.clearColor;
    KxMemoryStream out(4096, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    std::vector<u8> bytes;
    if (serializer.writeBinary(&out, rSceneTexture::FILE_TYPE, settings, 0, nullptr))
        bytes.assign(out.getBuffer(), out.getBuffer() + out.tell());
    kxDelete(settings);
    return bytes;
}

class SceneTextureTest : public HeadlessRender {
protected:
    bool load(rSceneTexture& texture, std::vector<u8> bytes) {
        mBytes = std::move(bytes);
        KxMemoryStream stream;
        stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
        return texture.load(stream);
    }
    std::vector<u8> mBytes;
};

TEST_F(SceneTextureTest, LoadsTheSceneAndShowsItsPostTarget) {
    rSceneTexture texture;
    EXPECT_EQ(texture.getAttr(), rSceneTexture::ATTRIBUTES);
    EXPECT_STREQ(texture.getExtension(), "stex");
    SceneTextureSettings settings;
    settings.clearColor = 0xFF336699;
    ASSERT_TRUE(load(texture, writeSceneTextureFile(settings)));
    ASSERT_NE(texture.getScene(), nullptr);
    ASSERT_NE(texture.getTexture(), nullptr);
    EXPECT_EQ(texture.getTexture(), texture.getScene()->mpPostTarget);
    EXPECT_EQ(texture.getTexture()->getWidth(), 64u);
    EXPECT_EQ(texture.getTexture()->getHeight(), 32u);
    const nDraw::Scene::Param param = texture.makeSceneParam();
    EXPECT_EQ(param.mClearColor, 0xFF336699u);
    EXPECT_EQ(param.mLightAccumulationCount, 1);
    EXPECT_EQ(param.mLightAccumulationFormatMode, 3);
    KxMemoryStream out(64, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE, nullptr);
    EXPECT_FALSE(texture.save(out)) << "saving is refused";
    texture.release();
    EXPECT_EQ(texture.getTexture(), nullptr);
    EXPECT_EQ(texture.getScene(), nullptr);
}

TEST_F(SceneTextureTest, TakesItsSizeFromTheScreenWhenAsked) {
    render().mScreenSize[0] = 1366;
    render().mScreenSize[1] = 768;
    rSceneTexture texture;
    SceneTextureSettings settings;
    settings.attributes = rSceneTexture::SIZE_FROM_SCREEN;
    settings.widthRate = settings.heightRate = 0.5f;
    const std::vector<u8> bytes = writeSceneTextureFile(settings);
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(texture.loadSettings(stream));
    EXPECT_EQ(texture.mSceneWidth, 684u) << "683 rounded up to a multiple of 4";
    EXPECT_EQ(texture.mSceneHeight, 384u);
}

TEST_F(SceneTextureTest, RefusedFilesLeaveNoTextureAndNoScene) {
    SceneTextureSettings zero;
    zero.width = 0;
    SceneTextureSettings huge;
    huge.height = rSceneTexture::SIDE_LIMIT + 1;
    SceneTextureSettings negativeRate;
    negativeRate.attributes = rSceneTexture::SIZE_FROM_SCREEN;
    negativeRate.widthRate = -1.0f;
    std::vector<u8> truncated = writeSceneTextureFile(SceneTextureSettings{});
    truncated.resize(truncated.size() / 2);
    // A header that counts a second object, which a reference could make and the read would leave behind.
    std::vector<u8> twoObjects = writeSceneTextureFile(SceneTextureSettings{});
    ASSERT_GT(twoObjects.size(), 12u);
    twoObjects[8] = 2;
    const std::vector<u8> files[] = {writeSceneTextureFile(zero),  writeSceneTextureFile(huge),
                                     writeSceneTextureFile(negativeRate), truncated, std::vector<u8>(40, 0xA5),
                                     twoObjects};
    for (size_t i = 0; i < std::size(files); ++i) {
        rSceneTexture texture;
        EXPECT_FALSE(load(texture, files[i])) << i;
        EXPECT_EQ(texture.getTexture(), nullptr) << i;
        EXPECT_EQ(texture.getScene(), nullptr) << i;
    }
}

} // namespace
