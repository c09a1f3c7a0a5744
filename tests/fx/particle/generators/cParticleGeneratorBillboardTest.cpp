#include <gtest/gtest.h>

#include <cstring>

#include "fx/particle/generators/cParticleGeneratorBillboard.h"

namespace {

struct QuadVertex {
    f32 pos[3];
    u32 colour;
    u16 u, v, value, factor;
    s16 angle, cornerX, cornerY, byte;
};
static_assert(sizeof(QuadVertex) == 32);

TEST(cParticleGeneratorBillboard, AQuadCarriesTheCentreAndWholeUnitCornersInVertexOrder) {
    u8 bytes[128];
    particleWorldBillboardQuad(bytes, {1.0f, 2.0f, 3.0f, 0.0f}, 0x80FF0000u, 10.9f, 3.0f, 512);
    QuadVertex v[4];
    std::memcpy(v, bytes, sizeof(v));
    // Top left, top right, bottom left, bottom right.
    const s16 corners[4][2] = {{-5, 1}, {5, 1}, {-5, -1}, {5, -1}};
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].pos[0], 1.0f) << i;
        EXPECT_EQ(v[i].pos[2], 3.0f) << i;
        EXPECT_EQ(v[i].colour, 0x80FF0000u) << i;
        EXPECT_EQ(v[i].factor, 512u) << i;
        EXPECT_EQ(v[i].cornerX, corners[i][0]) << i;
        EXPECT_EQ(v[i].cornerY, corners[i][1]) << i;
    }
}

TEST(cParticleGeneratorBillboard, TheFadeScalesAlphaOrColourAndTheViewScalesAlpha) {
    struct Case {
        u32 mode;
        f32 fade;
        u32 drawAlpha, expected;
    };
    const Case cases[] = {
        {1, 0.5f, 256, 0x7F204080u},  {2, 0.5f, 256, 0xFF102040u}, {0, 0.5f, 256, 0xFF204080u},
        {1, 1.0f, 128, 0x7F204080u},  {1, 0.0f, 256, 0x00204080u}, {7, 0.25f, 256, 0x3F204080u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(particleFadedColour(0xFF204080u, c.mode, c.fade, c.drawAlpha), c.expected) << c.mode << " " << c.fade;
    }
}

}  // namespace
