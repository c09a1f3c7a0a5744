// The VX sample place with water drawn on the headless device: the stage
// writer's schedule of the place loads into the resource manager, the VX
// layout scheduler makes its water unit on the background line and the
// unit moves for a few frames; then, with a red quad above the water that
// draws in the reflection pass, frames of the water seen from 10 above it
// are written as PNG and each surface pixel is compared with the water
// program's mix of its planar maps, refraction + (reflection - refraction) F
// with F = clamp(bias + factor (1 - c)^exponent, 0, 1), c the cosine
// between the view ray and the flat surface's normal. A ripple started on
// the water tilts that normal where it lies, and only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "fx/environment/rRippleAnimation.h"
#include "fx/environment/uWater.h"
#include "game/support/PlacePictureFixture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/UniformTexture.h"
#include "render/texture/rTexture.h"
#include "stage_writer/PlaceSamples.h"
#include "texture/RippleAnimationWriter.h"
#include "texture/TextureWriter.h"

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

    // The place's water made by its schedule, moved for a few frames, under
    // a red quad that draws in the reflection pass; flat, with both planar
    // maps, so that the surface is the mix alone.
    uWater* placeWater() {
        mpUnits->getMoveLine(0).setDraw(true);
        if (addUnlitQuad(*mpUnits, 0xFF0000FFu, 2.0f, {0.0f, kHeight + 5.0f, 0.0f, 0.0f}, 2) == nullptr) return nullptr;
        mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXWaterPlacePath);
        if (mpScheduler == nullptr) return nullptr;
        const u32 track = mpScheduler->findUnitTrack(&uWater::DTI, "Water");
        cUnit* unit = track != uScheduler::NO_INDEX ? mpScheduler->getUnit(track) : nullptr;
        if (unit == nullptr || !unit->isKindOf(&uWater::DTI)) return nullptr;
        auto& water = *static_cast<uWater*>(unit);
        step(3);
        EXPECT_TRUE(water.getMove());
        EXPECT_TRUE(water.getDynamicReflection()) << "the place's track";
        water.mWaveHeight = {0.0f, 0.0f, 0.0f, 0.0f};
        water.mAutoFog = false;
        water.setDynamicRefraction(true);
        if (!water.buildMesh() || water.mpRefractionMap == nullptr || water.mpReflectionMap == nullptr) return nullptr;
        return &water;
    }
    struct MixCheck {
        u32 checked = 0, red = 0, wrong = 0;
    };
    // The surface pixels (rows below the horizon) that `select(x, y)` picks
    // and whose map texels are uniform around them, each compared with the
    // Fresnel mix of the refraction texel under it and the reflection texel
    // mirrored above it (with half white foam over the mix when `foam`):
    // how many were checked, how many mix the quad's red reflection, and how
    // many channels are more than 2 off.
    template <class Select>
    MixCheck checkMix(const uWater& water, const std::vector<u8>& picture, bool foam, Select&& select) {
        const nDraw::Texture* maps[2] = {water.mpRefractionMap, water.mpReflectionMap};
        const u32 w = maps[0]->getWidth(), h = maps[0]->getHeight();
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
        auto fresnel = [&](f32 cosine) {
            return std::clamp(
                water.mAboveFresnelBias + water.mAboveFresnelFactor * std::pow(1.0f - cosine, water.mAboveFresnelExp),
                0.0f, 1.0f);
        };
        MixCheck result;
        for (u32 y = kSize / 2 + 6; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                if (!select(x, y)) continue;
                const f32 u = (f32(x) + 0.5f) / f32(kSize), v = (f32(y) + 0.5f) / f32(kSize);
                const f32 nx = 2.0f * u - 1.0f, ny = 1.0f - 2.0f * v;  // the ray (nx, ny, -1)
                const f32 f = fresnel(-ny / std::sqrt(nx * nx + ny * ny + 1.0f));
                u32 refraction, reflection;
                if (!uniformTexel(0, u, v, refraction) || !uniformTexel(1, u, 1.0f - v, reflection)) continue;
                ++result.checked;
                if ((reflection & 0xFFFFFF) == 0xFF) ++result.red;
                const u32 got = texel(picture, kSize, x, y);
                for (u32 k = 0; k < 3; ++k) {
                    const f32 t = f32((refraction >> (8 * k)) & 0xFF), r = f32((reflection >> (8 * k)) & 0xFF);
                    const f32 mix = t + (r - t) * f, expected = foam ? mix + (255.0f - mix) * 0.5f : mix;
                    if (std::fabs(f32((got >> (8 * k)) & 0xFF) - expected) > 2.0f) ++result.wrong;
                }
            }
        }
        return result;
    }
    // Pixel (x, y) of the frame's camera where the world place (x, z) on
    // the water lands.
    std::pair<f32, f32> pixelOf(f32 x, f32 z) const {
        const f32 depth = kEye.z - z;
        return {(x / depth + 1.0f) * 0.5f * f32(kSize), (1.0f + (kEye.y - kHeight) / depth) * 0.5f * f32(kSize)};
    }

    const KxVector3 kEye{0.0f, kHeight + 10.0f, 20.0f, 0.0f};
};

// The frames of the place's water: the reflection map shows the quad, and
// every surface pixel away from a map's colour edge is the Fresnel mix of
// the refraction texel under it and the reflection texel mirrored above it.
TEST_F(VXWaterPlacePictureTest, ThePlacesWaterShowsTheReflectedQuadByItsFresnelMix) {
    uWater* placed = placeWater();
    ASSERT_NE(placed, nullptr);
    uWater& water = *placed;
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
            const MixCheck mix = checkMix(water, picture, c.foam, [](u32, u32) { return true; });
            EXPECT_GT(mix.checked, kSize * kSize / 4);
            EXPECT_GT(mix.red, 0u) << "the quad's reflection below the horizon";
            EXPECT_EQ(mix.wrong, 0u);
        }
    }
    water.mpBubbleTexture = water.mpBubbleMaskTexture = nullptr;
}

// A ripple started on the place's water, in the view's projection: its
// height map is a cell of the fixture's caustics net (255 on the lines, 32
// between) over a square on the water. Where the lines' edges tilt the
// normal, the surface leaves the flat water's Fresnel mix; beyond the
// square (and a margin for the normals' neighbour texels) every pixel stays
// that mix, frame after frame.
TEST_F(VXWaterPlacePictureTest, ARippleOnThePlacesWaterTiltsItsPixelsOnlyWhereItLies) {
    uWater* placed = placeWater();
    ASSERT_NE(placed, nullptr);
    uWater& water = *placed;
    nTextureFixture::RippleAnimation sheetRecords;
    sheetRecords.sequences = {{0, 1}};
    sheetRecords.frames = {{0, 0, 16, 16}};
    const std::vector<u8> bytes = nTextureFixture::writeRippleAnimation(sheetRecords);
    rRippleAnimation animation;
    KxMemoryStream animationStream;
    animationStream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(animation.load(animationStream));
    auto files = nTextureFixture::waterTextures(rTexture::expectedVersion());
    rTexture sheet;
    KxMemoryStream sheetStream;
    sheetStream.attach(files[1].bytes.data(), u32(files[1].bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(sheet.load(sheetStream));
    water.mpBubbleTexture = water.mpBubbleMaskTexture = nullptr;
    water.setRippleMapSize(kSize);
    water.setRippleProjectionMode(1);
    water.setRippleEnable(true);
    water.setRippleNum(2);
    ASSERT_NE(water.mpRippleMap, nullptr);
    water.mpRippleAnimationTexture = &sheet;
    uWater::RippleStart start;
    start.x = 0.0f;
    start.z = 0.0f;
    start.halfX = start.halfZ = 6.0f;
    ASSERT_TRUE(water.startRipple(0, &animation, start));
    // The square's pixels: the box of its corners' pixels, 3 wider each way.
    const auto nearCorner = pixelOf(-start.halfX, start.halfZ), farCorner = pixelOf(start.halfX, -start.halfZ);
    const f32 left = nearCorner.first - 3.0f, right = f32(kSize) - left;
    const f32 top = farCorner.second - 3.0f, bottom = nearCorner.second + 3.0f;
    ASSERT_LT(bottom, f32(kSize)) << "the square lies inside the frame";
    auto inSquare = [&](u32 x, u32 y) {
        const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
        return px > left && px < right && py > top && py < bottom;
    };
    for (u32 frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<u8> picture = drawFrame(water);
        keep(picture, "vx_water_place_ripple_" + std::to_string(frame) + ".png");
        const MixCheck beyond = checkMix(water, picture, false, [&](u32 x, u32 y) { return !inSquare(x, y); });
        EXPECT_GT(beyond.checked, kSize * kSize / 8);
        EXPECT_EQ(beyond.wrong, 0u) << "the ripple reaches past its square";
        const MixCheck under = checkMix(water, picture, false, inSquare);
        EXPECT_GT(under.checked, kSize * kSize / 16);
        // The net's lines cover about half the square's pixels.
        EXPECT_GT(under.wrong, under.checked / 4) << "the ripple tilts the normals it lies on";
    }
    water.getRipples()[0].animation = nullptr;
    water.mpRippleAnimationTexture = nullptr;
    water.setRippleEnable(false);
}

}  // namespace
