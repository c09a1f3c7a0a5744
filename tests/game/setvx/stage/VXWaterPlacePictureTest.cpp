// The VX sample place with water drawn on the headless device: the stage
// writer's schedule of the place loads into the resource manager, the VX
// layout scheduler makes its water unit on the background line and the
// unit moves for a few frames; then, with a red quad above the water that
// draws in the reflection pass, frames of the water seen from 10 above it
// are written as PNG and each surface pixel is compared with the water
// program's mix of its planar maps, refraction + (reflection - refraction) F
// with F = clamp(bias + factor (1 - c)^exponent, 0, 1), c the cosine
// between the view ray and the flat surface's normal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/unit/uScheduler.h"
#include "fx/environment/uWater.h"
#include "game/support/PlacePictureFixture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/UniformTexture.h"
#include "render/texture/rTexture.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nPictureTest::loadUniformTexture;

class VXWaterPlacePictureTest : public PlacePictureFixture {
protected:
    static constexpr f32 kHeight = nStageWriter::kWaterPlaceHeight;

    void SetUp() override {
        PlacePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        openPlace(nStageWriter::waterPlaceSchedule(nStageWriter::vxPlace()), nStageWriter::kVXWaterPlacePath);
    }
    // A frame seen from 10 above the water, looking along -z.
    std::vector<u8> drawFrame(uWater& water) {
        beginTargetFrame(4 * kItems);
        mDraw.setPassMask(1);
        KxMatrix44 view, projection;
        view.setLookAtRH(kEye, {kEye.x, kEye.y, kEye.z - 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x3F, black, 1.0f, 0);
        water.draw(mDraw);
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
    }
    static u32 texel(const std::vector<u8>& rgba, u32 width, u32 x, u32 y) {
        u32 value;
        std::memcpy(&value, &rgba[(size_t(y) * width + x) * 4], 4);
        return value;
    }

    const KxVector3 kEye{0.0f, kHeight + 10.0f, 20.0f, 0.0f};
};

// The frames of the place's water: the reflection map shows the quad, and
// every surface pixel away from a map's colour edge is the Fresnel mix of
// the refraction texel under it and the reflection texel mirrored above it.
TEST_F(VXWaterPlacePictureTest, ThePlacesWaterShowsTheReflectedQuadByItsFresnelMix) {
    mpUnits->getMoveLine(0).setDraw(true);
    ASSERT_NE(addUnlitQuad(*mpUnits, 0xFF0000FFu, 2.0f, {0.0f, kHeight + 5.0f, 0.0f, 0.0f}, 2), nullptr);
    mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXWaterPlacePath);
    ASSERT_NE(mpScheduler, nullptr);
    const u32 track = mpScheduler->findUnitTrack(&uWater::DTI, "Water");
    ASSERT_NE(track, uScheduler::NO_INDEX);
    cUnit* unit = mpScheduler->getUnit(track);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->isKindOf(&uWater::DTI));
    auto& water = *static_cast<uWater*>(unit);
    step(3);
    ASSERT_TRUE(water.getMove());
    ASSERT_TRUE(water.getDynamicReflection()) << "the place's track";
    // Flat water with both planar maps, so that the surface is the mix alone.
    water.mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
    water.mAutoFog = false;
    water.setDynamicRefraction(true);
    ASSERT_TRUE(water.buildMesh());
    nDraw::Texture* maps[2] = {water.mpRefractionMap, water.mpReflectionMap};
    ASSERT_NE(maps[0], nullptr);
    ASSERT_NE(maps[1], nullptr);
    const u32 w = maps[0]->getWidth(), h = maps[0]->getHeight();
    auto fresnel = [&](f32 cosine) {
        return std::clamp(
            water.mAboveFresnelBias + water.mAboveFresnelFactor * std::pow(1.0f - cosine, water.mAboveFresnelExp), 0.0f,
            1.0f);
    };
    // The place turns the foam on; with white foam and mask textures at
    // lift 0 over the ramp -1..1 it lays half the white over the mix.
    rTexture white;
    loadUniformTexture(white, 0xFFFFFFu);
    const struct {
        const char* name;
        bool foam;
    } cases[] = {{"without foam textures", false}, {"with white foam", true}};
    for (const auto& c : cases) {
        water.mpBubbleTexture = water.mpBubbleMaskTexture = c.foam ? &white : nullptr;
        water.mBubbleStart = -1.0f;
        water.mBubbleEnd = 1.0f;
        water.setBubbleMaskThreshold(0.5f);
        for (u32 frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame));
            const std::vector<u8> picture = drawFrame(water);
            keep(picture, std::string("vx_water_place_") + (c.foam ? "foam_" : "") + std::to_string(frame) + ".png");
            std::vector<u8> texels[2];
            for (u32 i = 0; i < 2; ++i)
                texels[i] = readBack(maps[i]->getHandle(), 0, maps[i]->getWidth() * 4, maps[i]->getHeight());
            // The map texel under (u, v), or false where its 3 x 3 neighbourhood
            // differs.
            auto uniformTexel = [&](u32 map, f32 u, f32 v, u32& out) {
                const u32 x = std::clamp(u32(u * f32(w)), 1u, w - 2), y = std::clamp(u32(v * f32(h)), 1u, h - 2);
                out = texel(texels[map], w, x, y);
                for (u32 dy = 0; dy < 3; ++dy)
                    for (u32 dx = 0; dx < 3; ++dx)
                        if (texel(texels[map], w, x + dx - 1, y + dy - 1) != out) return false;
                return true;
            };
            u32 checked = 0, red = 0, wrong = 0;
            for (u32 y = kSize / 2 + 6; y < kSize; ++y) {
                for (u32 x = 0; x < kSize; ++x) {
                    const f32 u = (f32(x) + 0.5f) / f32(kSize), v = (f32(y) + 0.5f) / f32(kSize);
                    const f32 nx = 2.0f * u - 1.0f,
                              ny = 1.0f - 2.0f * v;  // the ray (nx, ny, -1)
                    const f32 f = fresnel(-ny / std::sqrt(nx * nx + ny * ny + 1.0f));
                    u32 refraction, reflection;
                    if (!uniformTexel(0, u, v, refraction) || !uniformTexel(1, u, 1.0f - v, reflection)) continue;
                    ++checked;
                    if ((reflection & 0xFFFFFF) == 0xFF) ++red;
                    const u32 got = texel(picture, kSize, x, y);
                    for (u32 k = 0; k < 3; ++k) {
                        const f32 t = f32((refraction >> (8 * k)) & 0xFF), r = f32((reflection >> (8 * k)) & 0xFF);
                        const f32 mix = t + (r - t) * f, expected = c.foam ? mix + (255.0f - mix) * 0.5f : mix;
                        if (std::fabs(f32((got >> (8 * k)) & 0xFF) - expected) > 2.0f) ++wrong;
                    }
                }
            }
            EXPECT_GT(checked, kSize * kSize / 4);
            EXPECT_GT(red, 0u) << "the quad's reflection below the horizon";
            EXPECT_EQ(wrong, 0u);
        }
    }
    water.mpBubbleTexture = water.mpBubbleMaskTexture = nullptr;
}

}  // namespace
