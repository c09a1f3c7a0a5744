// Quads through the primitive renderer on the headless device, unlit and
// untextured: a unit class of this test draws a camera-facing quad with the
// shader package and programs the build writes, in every variant of the
// primitive shader, and keeps its vertex colour.
#include <gtest/gtest.h>

#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

TEST_F(PrimitivePictureTest, AnUnlitUntexturedQuadKeepsItsVertexColour) {
    // No P0 lookup and no texture: the package's default lighting block
    // evaluates to 1.
    uTestLitQuad* quad = add<uTestLitQuad>();
    quad->mColour = 0xFF2080E0;
    quad->mLit = false;
    mpScene->update();
    const std::vector<u8> picture = drawFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    ASSERT_EQ(quad->mResult, 0u);
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(channel(picture, 32, 32, k), (quad->mColour >> (8 * k)) & 0xFF) << k;
    EXPECT_EQ(channel(picture, 4, 4, 0), 64u);
}

TEST_F(PrimitivePictureTest, EveryVariantOfThePrimitiveShaderCoversItsQuad) {
    // Variant 2's patches (19, and 20 in both of its formats) and the
    // indirect form (11 and 13, slot 2976), each untextured and unlit: the
    // quad's inner pixels hold the vertex colour. Variant 1 (types 17 and
    // 18) draws the clouds' puffs over vertices of their own, which the
    // cloud picture test draws.
    struct Case {
        u32 type, high;
    };
    const Case cases[] = {{19, 0}, {20, 0}, {20, 1u << 22}, {11, 0}, {13, 0}};
    for (const Case& c : cases) {
        mUnits.clear();
        uTestLitQuad* quad = add<uTestLitQuad>();
        quad->mColour = 0xFF3090D0;
        quad->mLit = false;
        quad->mVertexType = c.type;
        quad->mHighFlags = c.high;
        mpScene->update();
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4) << c.type;
        ASSERT_EQ(quad->mResult, 0u) << c.type;
        for (u32 y : {18u, 32u, 45u}) {
            for (u32 x : {18u, 32u, 45u}) {
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_EQ(channel(picture, x, y, k), (quad->mColour >> (8 * k)) & 0xFF)
                        << "type " << c.type << " at " << x << "," << y << " channel " << k;
                }
            }
        }
        EXPECT_EQ(channel(picture, 4, 4, 0), 64u) << c.type;
    }
}

}  // namespace
