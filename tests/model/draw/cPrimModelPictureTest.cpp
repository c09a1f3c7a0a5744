// The primitive renderer's model parts on the headless device: the four
// boxes of the flip-book model (half sides 0.25 to 1) drawn through the
// primitive context, each at its own place, scale and colour, executed and
// read back, against the squares their front and back faces project to;
// and a box of each kind of blend mode through its fog variant's program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/shape/KxShapeValues.h"
#include "model/support/ModelDrawFixture.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

class cPrimModelPictureTest : public ModelDrawFixture {};

// Part k's box, where it is drawn and in which colour (bytes R, G, B, A).
struct PartCase {
    u32 mPart;
    f32 mX;
    u32 mColour;
};

// The screen pixel of normalised device x (or -y) under the fixture's 64 x 64 view.
f32 toPixel(f32 ndc) { return (ndc + 1.0f) * 0.5f * f32(ModelDrawFixture::kSize); }

}  // namespace

TEST_F(cPrimModelPictureTest, EachPartShowsItsBoxAtItsPlaceInItsColour) {
    rModel* model = loadModel("model\\flip_book", nModelFixture::flipBook());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->mPrimitiveNum, 4u);
    for (u32 k = 0; k < 4; ++k) installModelMaterial(model, k, makeMaterial(1.0f, 1.0f, 1.0f));
    constexpr f32 kScale = 1.0f;
    // The camera stands at z = 5 looking down -z with 90 degrees of view.
    constexpr f32 kEye = 5.0f;
    const PartCase cases[4] = {{0, -2.9f, 0xFF0000FFu}, {1, -1.6f, 0xFF00FF00u}, {2, 0.0f, 0xFFFF0000u},
                               {3, 2.4f, 0xFF00FFFFu}};
    sPrimitive primitives{1u << 16, 1u << 16};
    cPrim* prim = primitives.getContext(0);
    ASSERT_NE(prim, nullptr);
    beginFrame();
    prim->setDrawContext(mDraw);
    prim->setupModel(mDraw, model, KxSphere{}, 0, 0, nullptr);
    std::array<std::array<f32, 16>, 4> worlds;
    for (u32 i = 0; i < 4; ++i) {
        worlds[i] = {kScale, 0, 0, 0, 0, kScale, 0, 0, 0, 0, kScale, 0, cases[i].mX, 0, 0, 1};
        prim->drawModelPrimitive(mDraw, cPrim::ModelDraw{cases[i].mPart, worlds[i].data(), cases[i].mColour, 256, 0,
                                                         0.0f, 1.0f, nullptr});
    }
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the parts find their program";
    const std::vector<u8> picture = endFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);

    u32 inside = 0, outside = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
            u32 colour = 0;
            bool near = false, covered = false;
            for (const PartCase& c : cases) {
                const f32 h = 0.25f * f32(c.mPart + 1) * kScale;
                // The front face (h nearer) and the back face (h farther).
                const f32 front[4] = {toPixel((c.mX - h) / (kEye - h)), toPixel((c.mX + h) / (kEye - h)),
                                      toPixel(-h / (kEye - h)), toPixel(h / (kEye - h))};
                const f32 back[4] = {toPixel((c.mX - h) / (kEye + h)), toPixel((c.mX + h) / (kEye + h)),
                                     toPixel(-h / (kEye + h)), toPixel(h / (kEye + h))};
                if (px > front[0] + 1 && px < front[1] - 1 && py > front[2] + 1 && py < front[3] - 1) {
                    covered = true;
                    colour = c.mColour;
                }
                near = near || (px > std::min(front[0], back[0]) - 1 && px < std::max(front[1], back[1]) + 1 &&
                                py > front[2] - 1 && py < front[3] + 1);
            }
            if (covered) {
                ++inside;
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_NEAR(pixel(picture, x, y, k), colour >> (8 * k) & 0xFF, 1) << x << ", " << y << " channel " << k;
                }
            } else if (!near) {
                ++outside;
                for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(pixel(picture, x, y, k), 64u, 1) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(inside, 100u);
    EXPECT_GT(outside, 2000u);
}

// Blend mode 0 binds the blended fog variant, 2 the adding one, 1 none: each
// finds its program and shows over the clear colour.
TEST_F(cPrimModelPictureTest, EveryFogVariantOfTheBlendModesFindsItsProgram) {
    rModel* model = loadModel("model\\flip_book", nModelFixture::flipBook());
    ASSERT_NE(model, nullptr);
    for (u32 k = 0; k < 4; ++k) installModelMaterial(model, k, makeMaterial(1.0f, 1.0f, 1.0f));
    sPrimitive primitives{1u << 16, 1u << 16};
    cPrim* prim = primitives.getContext(0);
    ASSERT_NE(prim, nullptr);
    const f32 world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const u32 mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        beginFrame();
        prim->setDrawContext(mDraw);
        prim->setupModel(mDraw, model, KxSphere{}, 0, 0, nullptr);
        const u64 state = u64(mode) << nPrim::STATE_BLEND_SHIFT;
        prim->drawModelPrimitive(mDraw, cPrim::ModelDraw{3, world, 0xFF808080u, 256, state, 0.0f, 1.0f, nullptr});
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the part finds its program";
        const std::vector<u8> picture = endFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        EXPECT_GT(pixel(picture, kSize / 2, kSize / 2, 0), 64u + 8u) << "the box shows over the clear colour";
        EXPECT_NEAR(pixel(picture, 0, 0, 0), 64u, 1);
    }
}
