// A sphere shadow region on the headless device: of two lit primitives
// under one sky, the one inside the region is drawn darker by the region's
// strength (the scene's largest strength of shadow group 0 around it, in
// the lighting block), the one outside keeps the sky's colour; a region of
// group 1 darkens neither.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fx/light/uGlobalLights.h"
#include "fx/shadow/uShadowRegion.h"
#include "render/support/LightHarmonics.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureTest.h"

namespace {

// World (x, y, z) seen by the fixture's camera from (0, 0, 2) down -z.
u32 regionPicturePixel(f32 across, f32 depth) { return u32(32.0f + 32.0f * across / (2.0f - depth)); }

TEST_F(PrimitivePictureTest, AModelInsideASphereRegionIsDrawnDarkerByItsStrength) {
    const f32 skyColour[3] = {0.8f, 0.7f, 0.6f};
    uHemiSphereLight* sky = add<uHemiSphereLight>();
    sky->mColor = {skyColour[0], skyColour[1], skyColour[2], 1.0f};
    sky->mRevColor = {skyColour[0], skyColour[1], skyColour[2], 0.0f};
    // The primitives gather their lights in a sphere of radius 10 around
    // their centre: the far one stays beyond the region's end.
    uTestLitQuad* inside = add<uTestLitQuad>();
    inside->mCentre = {-1.0f, 0.0f, 0.0f};
    inside->mHalf = 0.5f;
    uTestLitQuad* outside = add<uTestLitQuad>();
    outside->mCentre = {30.0f, 0.0f, -60.0f};
    outside->mHalf = 8.0f;
    for (uTestLitQuad* quad : {inside, outside}) quad->mColour = 0xFFFFE0C0;

    LightHarmonics lights;
    lights.addHemisphere(skyColour);
    const KxVector3 normal{0.0f, 0.0f, 1.0f};
    const struct {
        f32 intensity;
        u16 group;
        f32 darkening;
    } cases[] = {{0.25f, 0, 0.25f}, {0.6f, 0, 0.6f}, {1.0f, 0, 1.0f}, {0.6f, 1, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "intensity " << c.intensity << ", group " << c.group);
        std::unique_ptr<uPointShadowRegion, UnitDelete> region(kxNew<uPointShadowRegion>());
        region->setBeFlag(cUnit::BE_ALIVE);
        region->setDraw(true);
        region->setShown(true);
        region->setDrawView(1);
        region->mPos = {-1.0f, 0.0f, 0.0f, 0.0f};
        region->mStart = 0.0f;
        region->mEnd = 40.0f;
        region->mIntensity = c.intensity;
        region->mShadowGroup = c.group;
        region->update();
        ASSERT_FLOAT_EQ(region->getRegionStrength(KxSphere{{-1.0f, 0.0f, 0.0f}, 10.0f}), c.intensity);
        ASSERT_FLOAT_EQ(region->getRegionStrength(KxSphere{{30.0f, 0.0f, -60.0f}, 10.0f}), 0.0f);
        mpScene->update();
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        const u32 insideX = regionPicturePixel(-1.0f, 0.0f), outsideX = regionPicturePixel(30.0f, -60.0f);
        for (u32 k = 0; k < 3; ++k) {
            const f32 lit = f32((inside->mColour >> (8 * k)) & 0xFF) * lights.evaluate(k, normal);
            EXPECT_NEAR(f32(channel(picture, outsideX, 32, k)), lit, 2.0f) << "outside, channel " << k;
            EXPECT_NEAR(f32(channel(picture, insideX, 32, k)), lit * (1.0f - c.darkening), 2.0f)
                << "inside, channel " << k;
        }
        region.reset();
        mpScene->update();
    }
}

}  // namespace
