// The first textured, lit primitive on the headless device: a unit class of
// this test draws a camera-facing quad through the primitive renderer, its
// record texture loaded from a generated "tex" file, lit (state-word high
// bit 7 with P0) by an infinite and a hemisphere light of the scene, with
// the shader package and programs the build writes. The picture is read
// back, written as PNG, compared with the reference picture kept in the
// repository and, pixel by pixel, with the value computed from the texels,
// the vertex colour and the two lights' harmonics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fx/light/uGlobalLights.h"
#include "platform/gpu/SwapChain.h"
#include "render/support/LightHarmonics.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

TEST_F(PrimitivePictureTest, ATexturedLitQuadShowsTexelTimesColourTimesTheLightsHarmonics) {
    const f32 sunColour[3] = {1.0f, 0.9f, 0.7f};
    const KxVector3 sunDirection{0.0f, 0.6f, 0.8f};
    const f32 skyColour[3] = {0.2f, 0.25f, 0.3f};
    uInfiniteLight* sun = add<uInfiniteLight>();
    sun->mDir = {sunDirection.x, sunDirection.y, sunDirection.z, 0.0f};
    sun->mColor = {sunColour[0], sunColour[1], sunColour[2], 1.0f};
    sun->setAttr(sun->getAttr() | uLight::ATTR_APPROXIMATE);
    uHemiSphereLight* sky = add<uHemiSphereLight>();
    sky->mColor = {skyColour[0], skyColour[1], skyColour[2], 1.0f};
    sky->mRevColor = {skyColour[0], skyColour[1], skyColour[2], 0.0f};
    mpScene->update();

    // Top left, top right, bottom left, bottom right.
    const u32 texels[4] = {0xFF3264C8, 0xFF64C832, 0xFFC83264, 0xFFDCDCDC};
    rTexture texture;
    ASSERT_TRUE(loadTexture(texture, texels));
    uTestLitQuad* quad = add<uTestLitQuad>();
    quad->mpTexture = &texture;
    quad->mColour = 0xFFC8E6FF;  // 255, 230, 200
    const std::vector<u8> picture = drawFrame();
    ASSERT_EQ(quad->mResult, 0u) << "the tag was stored";
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);

    // A person can look at it: "lit_textured_quad.png" in the test folder.
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/lit_textured_quad.png";
    EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kSize, kSize, picture}));

    // The quad spans half the view, pixels 16 to 47, 8 pixels a texel. A
    // quadrant's inner pixels sample its colour alone; the quad's normal
    // faces the camera, (0, 0, 1).
    LightHarmonics lights;
    lights.addDirectional(sunColour, sunDirection);
    lights.addHemisphere(skyColour);
    const KxVector3 normal{0.0f, 0.0f, 1.0f};
    const auto lit = [&](f32 texel, u32 k) {
        const f32 v = f32((quad->mColour >> (8 * k)) & 0xFF) / 255.0f;
        const f32 e = k < 3 ? lights.evaluate(k, normal) : 1.0f;
        return std::clamp(texel * v * e, 0.0f, 1.0f) * 255.0f;
    };
    const auto texel = [&](u32 quadrant, u32 k) { return f32((texels[quadrant] >> (8 * k)) & 0xFF) / 255.0f; };
    struct Probe {
        u32 x, y, quadrant;
    };
    for (Probe p : {Probe{24, 24, 0}, Probe{40, 24, 1}, Probe{24, 40, 2}, Probe{40, 40, 3}}) {
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_NEAR(f32(channel(picture, p.x, p.y, k)), lit(texel(p.quadrant, k), k), 2.0f)
                << p.x << "," << p.y << " channel " << k;
        }
    }
    // The centre pixel (32.5 across, 1.5625 texels in) blends the four
    // quadrants, 0.5625 of the right and the lower ones.
    const f32 w = 0.5625f;
    for (u32 k = 0; k < 3; ++k) {
        const f32 top = (1 - w) * texel(0, k) + w * texel(1, k);
        const f32 bottom = (1 - w) * texel(2, k) + w * texel(3, k);
        EXPECT_NEAR(f32(channel(picture, 32, 32, k)), lit((1 - w) * top + w * bottom, k), 2.0f) << "centre, channel " << k;
    }
    // Outside the quad: the background.
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(channel(picture, 4, 4, k), 64u);
    EXPECT_EQ(channel(picture, 60, 32, 1), 64u);

    // The reference picture, within 2 per channel.
    u32 width = 0, height = 0;
    const std::vector<u8> reference = readPng(std::string(KX_RENDER_TEST_DATA) + "/lit_textured_quad.png", width, height);
    ASSERT_EQ(width, kSize);
    ASSERT_EQ(height, kSize);
    ASSERT_EQ(reference.size(), picture.size());
    size_t differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) differing += std::abs(int(picture[i]) - int(reference[i])) > 2;
    EXPECT_EQ(differing, 0u);
}

}  // namespace
