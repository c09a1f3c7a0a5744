// The planar reflection map: its settings and targets, the mirrored camera,
// the blur's taps, and on the headless device a red quad above the mirror
// plane rendered into a 1280 x 720 map where the mirrored camera sees it
// (computed from the mirrored look-at), and the blur's two passes compared
// with the same Gaussian computed here (the pictures are written).
#include "fx/screen/uReflectionMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/objects/DrawTexture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureFixture.h"
#include "fx/support/ScreenPictureSupport.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

KxMatrix44 lookAt(const KxVector3& eye, const KxVector3& target) {
    KxMatrix44 view;
    view.setLookAtRH(eye, target, {0.0f, 1.0f, 0.0f});
    return view;
}

TEST(ReflectionMapTest, DefaultsAndPropertiesInOrder) {
    uReflectionMap unit;
    EXPECT_EQ(unit.getDrawMode(), 1u);
    EXPECT_EQ(unit.mBlurTap, 1u);
    EXPECT_EQ(unit.mBlurDispersion, 2.0f);
    EXPECT_EQ(unit.mNormal.y, 1.0f);
    KxPropertyList list;
    unit.buildPropertyList(list);
    const char* names[] = {"mPos", "mNormal", "mBlurTap", "mBlurDispersion", "mpReflectionMap"};
    const u32 first = list.count() - 5;
    for (u32 i = 0; i < 5; ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
}

TEST(ReflectionMapTest, BlurTapsAndTheirWeights) {
    for (const u32 tap : {0u, 1u, 8u, 9u, 100u}) {
        EXPECT_FALSE(uReflectionMap::runsBlur(tap)) << tap;
        EXPECT_EQ(uReflectionMap::blurTaps(tap, 1.0f, 64.0f).mCount, 0u) << tap;
    }
    for (u32 tap = 2; tap <= 7; ++tap) EXPECT_TRUE(uReflectionMap::runsBlur(tap)) << tap;
    // Three taps, deviation 1: e^-0.5, 1, e^-0.5, summing to 1.
    const uReflectionMap::BlurTaps three = uReflectionMap::blurTaps(3, 1.0f, 64.0f);
    const f32 side = std::exp(-0.5f), total = 1.0f + 2.0f * side;
    ASSERT_EQ(three.mCount, 3u);
    EXPECT_FLOAT_EQ(three.mWeights[0], side / total);
    EXPECT_FLOAT_EQ(three.mWeights[1], 1.0f / total);
    EXPECT_FLOAT_EQ(three.mWeights[2], side / total);
    EXPECT_FLOAT_EQ(three.mOffsets[0], -1.0f / 64.0f);
    EXPECT_FLOAT_EQ(three.mOffsets[2], 1.0f / 64.0f);
    // Four taps: -2 to +1 used, +2 counted in the sum only.
    const uReflectionMap::BlurTaps four = uReflectionMap::blurTaps(4, 2.0f, 100.0f);
    ASSERT_EQ(four.mCount, 4u);
    f32 all = 0.0f, used = 0.0f;
    for (s32 i = -2; i <= 2; ++i) all += std::exp(-f32(i * i) / 8.0f);
    for (u32 j = 0; j < 4; ++j) used += four.mWeights[j];
    EXPECT_FLOAT_EQ(four.mOffsets[0], -0.02f);
    EXPECT_FLOAT_EQ(four.mOffsets[3], 0.01f);
    EXPECT_FLOAT_EQ(four.mWeights[0], std::exp(-0.5f) / all);
    EXPECT_NEAR(used, 1.0f - std::exp(-0.5f) / all, 1e-6f);
    EXPECT_LT(used, 1.0f);
}

TEST(ReflectionMapTest, TheMirroredCamera) {
    uReflectionMap unit;
    // A camera above the plane y = 0 looking at the origin sees, mirrored,
    // the look-at from below.
    const KxVector3 eye{0.0f, 3.0f, 4.0f};
    const KxMatrix44 inverse = kxInverseOrIdentity(lookAt(eye, {}));
    const KxMatrix44 mirrored = unit.mirrorView(inverse);
    const KxMatrix44 expected = lookAt({0.0f, -3.0f, 4.0f}, {});
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(mirrored.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
    }
    // A plane through the eye keeps it; looking along -n the mirror looks along +n.
    unit.mPos = {0.0f, 3.0f, 0.0f};
    const KxVector3 kept = unit.mirrorPoint(eye);
    EXPECT_NEAR(kept.y, 3.0f, 1e-6f);
    EXPECT_NEAR(kept.z, 4.0f, 1e-6f);
    unit.mPos = {};
    const KxMatrix44 down = unit.mirrorView(kxInverseOrIdentity(lookAt({0.0f, 5.0f, 0.01f}, {})));
    // The view's z column is the backward axis: looking up, it points down.
    EXPECT_NEAR(down.m[1][2], -1.0f, 1e-3f);
    // A normal of length 2 scales the reflection term by 4: 3 - 4 x 6.
    unit.mNormal = {0.0f, 2.0f, 0.0f};
    EXPECT_NEAR(unit.mirrorPoint(eye).y, -21.0f, 1e-5f);
}

// The headless device: the camera above the plane y = 0, a red quad above
// it drawn only in reflections and a green one drawn only in the scene's
// own passes.
class ReflectionMapPictureTest : public PrimitivePictureFixture {
protected:
    static constexpr u32 kMapWidth = 1280, kMapHeight = 720;
    static constexpr f32 kFov = 3.14159265f / 3.0f;
    static inline const KxVector3 kEye{0.0f, 3.0f, 4.0f, 0.0f};
    static inline const KxVector3 kQuadCentre{0.5f, 1.0f, 0.0f, 0.0f};
    static constexpr f32 kQuadHalf = 0.5f;

    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        ASSERT_NE(addUnlitQuad(*mpUnits, 0xFF0000FF, kQuadHalf, kQuadCentre, uReflectionMap::REFLECTION_PASS),
                  nullptr);
        ASSERT_NE(addUnlitQuad(*mpUnits, 0xFF00FF00, kQuadHalf, {-0.5f, 1.0f, 0.0f}, 1), nullptr);
        mpUnit = addUnit<uReflectionMap>();
    }
    void TearDown() override {
        mUnits.clear();
        mpUnits.reset();
        for (rRenderTargetTexture* map : mMaps) sResource::getInstance()->release(map);
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    // A render-target texture resource of w x h that the unit takes.
    rRenderTargetTexture* makeMap(u32 w, u32 h) {
        auto* map = kxNew<rRenderTargetTexture>();
        map->setTexture(makeTexture(w, h, 7, nDraw::kUsageRenderTarget));
        mMaps.push_back(map);
        return map;
    }
    KxMatrix44 projection(u32 w, u32 h) const {
        KxMatrix44 p;
        p.setPerspectiveFovRH(0.1f, 100.0f, kFov, f32(w) / f32(h));
        return p;
    }
    // One frame from kEye with the unit drawn; the item count it recorded.
    u32 drawUnitFrame(u32 w, u32 h) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mPrimitive->beginFrame();
        mItems.assign(4 * kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), 4 * kItems);
        mDraw.setViewportNumber(0);
        mDraw.setPassMask(1);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        const KxMatrix44 view = lookAt(kEye, {}), p = projection(w, h);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, p.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 2.0f);
        const u32 before = mDraw.getItemCount();
        mpUnit->draw(mDraw);
        const u32 recorded = mDraw.getItemCount() - before;
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return recorded;
    }
    std::vector<u8> readMap(const rRenderTargetTexture* map) {
        const nDraw::Texture* t = map->getTexture();
        return readBack(t->getHandle(), 0, t->getWidth() * 4, t->getHeight());
    }
    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    uReflectionMap* mpUnit = nullptr;
    std::vector<rRenderTargetTexture*> mMaps;
};

TEST_F(ReflectionMapPictureTest, TargetsFollowTheMapAndWithoutOneNothingIsRecorded) {
    EXPECT_EQ(drawUnitFrame(kSize, kSize), 0u);
    EXPECT_EQ(nScreenPicture::branchCount(mDraw), 0u) << "not even the branch";
    rRenderTargetTexture* map = makeMap(96, 48);
    mpUnit->setReflectionMap(map);
    EXPECT_EQ(mpUnit->getReflectionMap(), map);
    const nDraw::Texture* depth = mpUnit->getDepthStencil();
    const nDraw::Texture* temp = mpUnit->getTempTexture();
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(depth->getWidth(), 96u);
    EXPECT_EQ(depth->getHeight(), 48u);
    EXPECT_EQ(depth->getFormat(), 15u);
    EXPECT_EQ(temp->getWidth(), 96u);
    EXPECT_EQ(temp->getFormat(), map->getTexture()->getFormat());
    EXPECT_GT(drawUnitFrame(96, 48), 0u);
    ASSERT_EQ(nScreenPicture::branchCount(mDraw), 1u);
    EXPECT_STREQ(mDraw.getBranch(0)->mpName, "uReflectionMap");
    // None releases both textures; a plain texture without a target view
    // is taken but draws nothing.
    mpUnit->setReflectionMap(nullptr);
    EXPECT_EQ(mpUnit->getReflectionMap(), nullptr);
    EXPECT_EQ(mpUnit->getDepthStencil(), nullptr);
    EXPECT_EQ(mpUnit->getTempTexture(), nullptr);
    EXPECT_EQ(drawUnitFrame(kSize, kSize), 0u);
}

// The map is red exactly where the mirrored look-at from (0, -3, 4) sees
// the camera-facing quad, and (0, 0, 0, 0) elsewhere; the green quad of the
// scene's own passes is not drawn into it.
TEST_F(ReflectionMapPictureTest, TheMapShowsTheQuadWhereTheMirroredCameraSeesIt) {
    rRenderTargetTexture* map = makeMap(kMapWidth, kMapHeight);
    mpUnit->setReflectionMap(map);
    drawUnitFrame(kMapWidth, kMapHeight);
    const std::vector<u8> rgba = readMap(map);
    nScreenPicture::writePicture(rgba, kMapWidth, kMapHeight, "reflection_map.png");
    // The quad's corners through the mirrored camera, in pixels.
    const nScreenPicture::PixelBox box = nScreenPicture::facingQuadBox(
        kQuadCentre, kQuadHalf, lookAt({0.0f, -3.0f, 4.0f}, {}), projection(kMapWidth, kMapHeight), kMapWidth, kMapHeight);
    const f32 x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    ASSERT_GT(x1 - x0, 50.0f);
    ASSERT_GT(x0, 0.0f);
    ASSERT_LT(x1, f32(kMapWidth));
    const nScreenPicture::BoxCheck check = nScreenPicture::checkRedBox(rgba, kMapWidth, kMapHeight, box);
    EXPECT_GT(check.inside, 2500u);
    EXPECT_EQ(check.wrongInside, 0u) << "box " << x0 << "-" << x1 << " x " << y0 << "-" << y1;
    EXPECT_EQ(check.wrongOutside, 0u);
}

// The map after the blur equals the unblurred map blurred here: across with
// the taps' offsets, then down, each tap read at the clamped texel (a square
// map keeps the offsets whole texels both ways).
TEST_F(ReflectionMapPictureTest, TheBlurIsTheSeparableGaussianOfTheMap) {
    rRenderTargetTexture* map = makeMap(kSize, kSize);
    mpUnit->setReflectionMap(map);
    drawUnitFrame(kSize, kSize);
    const std::vector<u8> sharp = readMap(map);
    struct Case {
        u32 tap;
        f32 dispersion;
    };
    for (const Case& c : {Case{3, 1.0f}, Case{4, 2.0f}, Case{7, 1.5f}, Case{8, 1.0f}, Case{0, 1.0f}}) {
        mpUnit->mBlurTap = c.tap;
        mpUnit->mBlurDispersion = c.dispersion;
        drawUnitFrame(kSize, kSize);
        const std::vector<u8> blurred = readMap(map);
        if (c.tap == 3) nScreenPicture::writePicture(blurred, kSize, kSize, "reflection_map_blurred.png");
        const uReflectionMap::BlurTaps taps = uReflectionMap::blurTaps(c.tap, c.dispersion, f32(kSize));
        const auto clampTexel = [](s32 i) { return u32(std::clamp(i, 0, s32(kSize) - 1)); };
        std::vector<f32> across(sharp.size()), expected(sharp.size());
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                for (u32 k = 0; k < 4; ++k) {
                    f32 a = 0.0f;
                    for (u32 j = 0; j < taps.mCount; ++j) {
                        const s32 dx = s32(std::lround(taps.mOffsets[j] * kSize));
                        a += taps.mWeights[j] * sharp[(y * kSize + clampTexel(s32(x) + dx)) * 4 + k];
                    }
                    // The temporary texture holds bytes too.
                    across[(y * kSize + x) * 4 + k] = taps.mCount != 0 ? std::round(a) : sharp[(y * kSize + x) * 4 + k];
                }
            }
        }
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                for (u32 k = 0; k < 4; ++k) {
                    f32 a = 0.0f;
                    for (u32 j = 0; j < taps.mCount; ++j) {
                        const s32 dy = s32(std::lround(taps.mOffsets[j] * kSize));
                        a += taps.mWeights[j] * across[(clampTexel(s32(y) + dy) * kSize + x) * 4 + k];
                    }
                    expected[(y * kSize + x) * 4 + k] = taps.mCount != 0 ? a : across[(y * kSize + x) * 4 + k];
                }
            }
        }
        u32 worst = 0, changed = 0;
        for (size_t i = 0; i < blurred.size(); ++i) {
            worst = std::max(worst, u32(std::fabs(f32(blurred[i]) - expected[i]) + 0.5f));
            changed += blurred[i] != sharp[i];
        }
        EXPECT_LE(worst, 2u) << "tap " << c.tap;
        EXPECT_EQ(changed != 0, uReflectionMap::runsBlur(c.tap)) << "tap " << c.tap;
    }
}

}  // namespace
