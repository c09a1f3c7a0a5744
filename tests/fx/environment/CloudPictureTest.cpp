// A puff on the headless device, drawn by the cloud programs of the
// package the build writes: a white-textured puff ahead of the camera,
// camera-facing or oriented, covers the quad of its computed place and
// size, blended by its alpha (fade x the puff's), lit by the resource's
// colours and the sun term of its block.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "render/support/PrimitivePictureTest.h"
#include "texture/CloudWriter.h"

namespace {

class CloudPictureTest : public PrimitivePictureTest {
protected:
    // One puff at offset (1, 0, 0) from a cloud at the origin, half-height
    // 0.5 and a square texel rectangle: the quad spans world x 0.5 to 1.5
    // and y -0.5 to 0.5, pixels 40 to 55 and rows 24 to 39. A fade rate of
    // 0.5 leaves it half faded in after one move.
    std::vector<u8> drawPuff(const u8 (&colour)[4], f32 sunScale0, bool oriented) {
        nTextureFixture::Cloud data;
        data.is30Fps = 1;
        data.oriented = oriented ? 1 : 0;
        data.growthRate = 0;
        data.fadeRate = 0.5f;
        data.puffs.resize(1);
        data.puffs[0].position[0] = 1;
        data.puffs[0].size = 0.5f;
        data.puffs[0].texRect[2] = 4, data.puffs[0].texRect[3] = 4;
        data.sunScale[0] = sunScale0, data.sunScale[1] = 0, data.sunScale[2] = 0;
        for (auto& c : data.color) std::copy(colour, colour + 4, c);
        std::vector<uint8_t> bytes = nTextureFixture::writeCloud(data);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mCloud.load(stream));
        const u32 white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        mTexture.emplace();
        EXPECT_TRUE(loadTexture(*mTexture, white));
        mCloud.mpTexture = &*mTexture;
        uCloud* cloud = add<uCloud>();
        cloud->setResource(&mCloud);
        cloud->createPuffs();
        cloud->mStandBy = false;
        cloud->move();
        EXPECT_NEAR(cloud->getPuffs()[0].mAlpha, 0.5f, 1e-6f);
        return drawFrame();
    }
    void TearDown() override {
        mUnits.clear();
        mCloud.mpTexture = nullptr;  // the test's own texture, released before the device
        mTexture.reset();
        PrimitivePictureTest::TearDown();
    }
    void SetUp() override {
        PrimitivePictureTest::SetUp();
        if (mpManager != nullptr) mpManager->addRef(&mCloud);  // the fixture's own: never destroyed by a unit
    }
    std::optional<rTexture> mTexture;
    rCloud mCloud;
};

// Without a controller the sun is white, straight up, and the colours are
// the resource's: the view ray to the puff is level, so the sun term adds
// sun scale 0 x (1 + 0) / 2 to each channel of the light. An oriented puff
// of angles 0 lies in the same place, its axes the world's.
TEST_F(CloudPictureTest, APuffCoversItsQuadBlendedByItsAlphaAndLit) {
    struct Case {
        bool oriented;
        u8 colour[4];
        f32 sunScale0;
        f32 light[3];
    };
    const Case cases[] = {
        {false, {255, 255, 255, 255}, 0.0f, {1.0f, 1.0f, 1.0f}},
        {false, {255, 0, 51, 255}, 1.0f, {1.0f, 0.5f, 0.7f}},
        {true, {255, 255, 255, 255}, 0.0f, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.oriented ? "oriented" : "camera-facing") << ", sun " << c.sunScale0);
        const std::vector<u8> picture = drawPuff(c.colour, c.sunScale0, c.oriented);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, "cloud_puff.png");
        const f32 alpha = 0.5f;
        for (u32 x = 0; x < kSize; ++x) {
            for (u32 y = 0; y < kSize; ++y) {
                const bool inside = x >= 40 && x <= 55 && y >= 24 && y <= 39;
                for (u32 k = 0; k < 3; ++k) {
                    const f32 expected = inside ? 255.0f * (c.light[k] * alpha + kBackground * (1.0f - alpha))
                                                : 255.0f * kBackground;
                    ASSERT_NEAR(f32(channel(picture, x, y, k)), expected, 2.0f) << x << ", " << y << " channel " << k;
                }
            }
        }
        mUnits.clear();
        mCloud.mpTexture = nullptr;
        mTexture.reset();
    }
}

}  // namespace
