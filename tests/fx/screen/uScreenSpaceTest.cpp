#include "fx/screen/uScreenSpace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/property/KxPropertyList.h"
#include "platform/gpu/SwapChain.h"
#include "render/objects/DrawTexture.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rTexture.h"

namespace {

TEST(ScreenSpaceUnit, StartsWithThePropertyDefaults) {
    uScreenSpace unit;
    EXPECT_EQ(unit.getTextureSize(), 2u);
    EXPECT_EQ(unit.mSceneView, 128u);
    EXPECT_EQ(unit.mPass, 23u);
    EXPECT_EQ(unit.mAttribute, 12u);
    EXPECT_EQ(unit.mDepth, 0x7FFF);
    EXPECT_TRUE(unit.mDraw2D);
    EXPECT_TRUE(unit.getDraw());
    EXPECT_EQ(unit.getDrawMode(), 1u);
    EXPECT_EQ(unit.getPoint(1).mPos.y, 250.0f);
    EXPECT_EQ(unit.getPoint(2).mTexCoordU, 1.0f);
    EXPECT_EQ(unit.getPoint(3).mColor, 0xFFFFFFFFu);
}

TEST(ScreenSpaceUnit, PropertiesCarryTheirTypeWords) {
    struct Row {
        const char* name;
        u32 word;
    };
    const Row rows[] = {{"mTextureSize", 0x800006}, {"mpCamera", 0x100002},      {"mClearColor", 0xF},
                        {"mDistortionEnabled", 0x800003}, {"mpColorTarget", 0x30002}, {"mDepth", 0xA},
                        {"mPointTable", 0x1}};
    uScreenSpace unit;
    KxPropertyList list;
    unit.buildPropertyList(list);
    for (const Row& row : rows) {
        const KxProperty* property = list.findByName(row.name);
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->mAttr, row.word) << row.name;
    }
}

TEST(ScreenSpaceUnit, QuadDepthResolvesAutomaticAndClamps) {
    struct Case {
        s32 depth, expected;
    };
    const Case cases[] = {{0x7FFF, 0}, {-1, -1}, {40000, 32766}, {32766, 32766}, {120, 120}};
    for (const Case& c : cases) EXPECT_EQ(uScreenSpace::quadDepth(c.depth), c.expected) << c.depth;
}

class ScreenSpacePictureTest : public PrimitivePictureFixture {
protected:
    static constexpr u32 kRed = 0xFF0000FF;  // bytes R, G, B, A

    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        mpQuad = kxNew<uTestLitQuad>();
        mpQuad->mColour = kRed;
        mpQuad->mLit = false;
        mpQuad->mHalf = 20.0f;
        mpQuad->setBeFlag(cUnit::BE_ALIVE);
        mpQuad->setDraw(true);
        mpQuad->setShown(true);
        mpQuad->setDrawView(128);
        ASSERT_TRUE(mpUnits->addUnit(0, mpQuad, 0));
    }
    void TearDown() override {
        mUnits.clear();
        mpUnits.reset();
        render().mSRGBEnable = true;
        PrimitivePictureFixture::TearDown();
    }
    static u32 pixel(const std::vector<u8>& rgba, u32 side, u32 x, u32 y) {
        const size_t i = (size_t(y) * side + x) * 4;
        return u32(rgba[i]) | u32(rgba[i + 1]) << 8 | u32(rgba[i + 2]) << 16 | u32(rgba[i + 3]) << 24;
    }
    static bool isRed(u32 c) { return (c & 0xFF) > 200 && (c >> 8 & 0xFF) < 50 && (c >> 16 & 0xFF) < 50; }
    static bool isBlue(u32 c) { return (c & 0xFF) < 50 && (c >> 8 & 0xFF) < 50 && (c >> 16 & 0xFF) > 200; }
    static void writePicture(const std::vector<u8>& rgba, u32 side, const char* name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{side, side, rgba})) << path;
    }

    static constexpr u32 kFxaaTechnique = 2927;
    // 8-bit bilinear weights and the target's rounding: two steps at most.
    static constexpr int kFxaaTolerance = 2;
    // FXAA's sub-pixel offset for a centre a of the range from its 3 x 3 mean.
    static double fxaaSubpixel(double a) {
        const double s = a * a * (3.0 - 2.0 * a);
        return 0.75 * s * s;
    }
    // The FXAA pass over a black picture, white where `white` says.
    template <class White>
    std::vector<u8> fxaaOf(White white) {
        std::vector<u8> source(size_t(kSize) * kSize * 4, 255);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                u8* texel = &source[(size_t(y) * kSize + x) * 4];
                texel[0] = texel[1] = texel[2] = white(x, y) ? 255 : 0;
            }
        }
        nDraw::Texture* picture = nDraw::allocate<nDraw::Texture>(
            kSize, kSize, 1u, 1u, 7u, u32(nDraw::kUsageStatic), 0u, static_cast<nDraw::Texture*>(nullptr),
            static_cast<const void*>(source.data()));
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr) return {};
        std::vector<u8> out = blitFrame(kFxaaTechnique, 0, picture);
        picture->release();
        return out;
    }
    // One screen quad of a package technique's pass over the fixture's
    // target, the source on texture slot 849; the target's RGBA rows.
    std::vector<u8> blitFrame(u32 technique, u32 pass, nDraw::Texture* source) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), kItems);
        mDraw.setViewportNumber(0);
        const cDraw::Rect rect{0, 0, s32(kSize), s32(kSize)};
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), nullptr, 0);
        mDraw.setTechnique(mDraw.identityOf(technique), pass);
        mDraw.setTexture(849, source);
        const s32 size[2] = {s32(kSize), s32(kSize)};
        render().blit(mDraw, rect, rect, size, false);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the pass finds its program";
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    uTestLitQuad* mpQuad = nullptr;
};

TEST_F(ScreenSpacePictureTest, OwnCameraSeesTheRedQuadOverItsClearColourAndShowsIt) {
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->createTargets(0);  // 128 x 128
    unit->mClearColor = 0xFFFF0000;  // (0, 0, 255, 255)
    // Corners inside the 64 x 64 screen: (8, 8)-(40, 40).
    const f32 corners[4][2] = {{8, 8}, {8, 40}, {40, 8}, {40, 40}};
    for (u32 i = 0; i < 4; ++i) unit->getPoint(i).mPos = KxVector3{corners[i][0], corners[i][1], 0.0f, 0.0f};
    const std::vector<u8> screen = drawFrame();
    ASSERT_NE(unit->mpColorTarget, nullptr);
    const std::vector<u8> own = readBack(unit->mpColorTarget->getHandle(), 0, 128 * 4, 128);
    writePicture(own, 128, "screen_space_target.png");
    writePicture(screen, kSize, "screen_space_screen.png");
    // The camera at (0, 0, -100) looks at the origin with 45 degrees: the
    // 40-unit quad spans tan^-1(20 / 100) of the 22.5-degree half view,
    // 0.2 / tan(22.5) = 0.483 of the half width: pixels 33 to 95.
    for (u32 x : {40u, 64u, 88u}) {
        EXPECT_TRUE(isRed(pixel(own, 128, x, 64))) << x << " " << std::hex << pixel(own, 128, x, 64);
    }
    for (u32 x : {4u, 25u, 103u, 124u}) EXPECT_TRUE(isBlue(pixel(own, 128, x, 64))) << x;
    EXPECT_TRUE(isRed(pixel(screen, kSize, 24, 24))) << "the quad shows the target's centre";
    EXPECT_TRUE(isBlue(pixel(screen, kSize, 10, 24))) << "and its blue edge";
    const u32 untouched = pixel(screen, kSize, 50, 50);
    EXPECT_FALSE(isRed(untouched) || isBlue(untouched)) << "outside the corners the screen is untouched";
}

TEST_F(ScreenSpacePictureTest, WithoutOwnTargetsItRendersIntoTheScenePostTargetAndDrawsNoQuad) {
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->setTextureSize(9);
    EXPECT_EQ(unit->getTextureSize(), uScreenSpace::SIZE_NONE) << "sizes past the table count as none";
    EXPECT_EQ(unit->mpColorTarget, nullptr);
    EXPECT_EQ(unit->mpDepthTarget, nullptr);
    // No calling scene with index-23 targets: nothing is drawn at all.
    const std::vector<u8> screen = drawFrame();
    const u32 background = pixel(screen, kSize, 50, 50);
    EXPECT_EQ(pixel(screen, kSize, 60, 60), background);
    EXPECT_FALSE(isRed(pixel(screen, kSize, 32, 32)));
}

// What the caller draws after the pass sorts and targets as before it:
// the pass's view and quad choose their own scene target and priority.
TEST_F(ScreenSpacePictureTest, TheCallerKeepsItsSceneTargetAndPriorityAfterThePass) {
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->createTargets(0);
    unit->mPriority = 9;
    drawFrameWith([&] {
        mDraw.setSceneTarget(3, true);
        mDraw.setBasePriority(70);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), 3u);
        EXPECT_EQ(mDraw.getBasePriority(), 70u);
    });
}

TEST_F(ScreenSpacePictureTest, ABoundTextureReplacesTheOwnColourTarget) {
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->createTargets(0);
    rTexture bound;
    bound.setTexture(makeTexture(96, 48, 7, nDraw::kUsageRenderTarget));
    unit->setRenderTarget(&bound);
    EXPECT_EQ(unit->mpColorTarget, nullptr);
    ASSERT_NE(unit->mpDepthTarget, nullptr);
    EXPECT_EQ(unit->mpDepthTarget->getWidth(), 96u);
    EXPECT_EQ(unit->getColourTexture(), bound.getTexture());
    unit->setTextureSize(3);
    EXPECT_EQ(unit->getTextureSize(), 0u) << "a bound texture keeps the size unchanged";
    unit->setRenderTarget(nullptr);
    ASSERT_NE(unit->mpColorTarget, nullptr);
    EXPECT_EQ(unit->mpColorTarget->getWidth(), 128u) << "unbinding brings the own targets back";
    bound.setTexture(nullptr);
}

TEST_F(ScreenSpacePictureTest, ABoundTargetSizesTheDistortionCopyAndBindingItAgainKeepsIt) {
    sResource* manager = sResource::getInstance();
    ASSERT_NE(manager, nullptr);
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->createTargets(0);
    rTexture* bound = kxNew<rTexture>();  // made with the caller's reference
    bound->setTexture(makeTexture(96, 48, 7, nDraw::kUsageRenderTarget));
    unit->setRenderTarget(bound);
    manager->release(bound);  // the unit's reference is the only one now
    ASSERT_EQ(bound->getRefCount(), 1);
    unit->setRenderTarget(bound);
    ASSERT_EQ(bound->getRefCount(), 1) << "binding the same resource again neither frees nor counts it";
    unit->setDistortionEnabled(true);
    ASSERT_NE(unit->mpDistortionTex, nullptr);
    EXPECT_EQ(unit->mpDistortionTex->getWidth(), 96u) << "the bound target's size, not the size table's";
    EXPECT_EQ(unit->mpDistortionTex->getHeight(), 48u);
    unit->setRenderTarget(nullptr);  // drops the last reference
}

TEST_F(ScreenSpacePictureTest, TwoPassesThatSeeEachOtherDrawOnlyTheOtherUnits) {
    uScreenSpace* passes[2] = {kxNew<uScreenSpace>(), kxNew<uScreenSpace>()};
    for (uScreenSpace* pass : passes) {
        pass->createTargets(0);
        pass->setBeFlag(cUnit::BE_ALIVE);
        pass->setShown(true);
        pass->setDrawView(128);
        ASSERT_TRUE(mpUnits->addUnit(0, pass, 0));
    }
    std::vector<nDraw::SortItem> items(kItems);
    cDraw draw;
    draw.beginFrame(items.data(), kItems);
    EXPECT_TRUE(passes[0]->renderView(draw, passes[0]->getColourTexture(), passes[0]->mpDepthTarget));
    ASSERT_NE(draw.getBranch(0), nullptr);
    EXPECT_EQ(draw.getBranch(1), nullptr) << "the other pass is not drawn inside this one";
}

TEST_F(ScreenSpacePictureTest, SizeNoneRendersIntoTheCallingScenesPostTarget) {
    uScreenSpace* unit = addUnit<uScreenSpace>();
    unit->createTargets(uScreenSpace::SIZE_NONE);
    nDraw::Scene scene;
    scene.mColorTargets[uScreenSpace::SCENE_TARGET_POST][0] = mpTarget;
    scene.mDepthTargets[uScreenSpace::SCENE_TARGET_POST] = mpDepth;
    std::vector<nDraw::SortItem> items(kItems);
    cDraw draw;
    draw.beginFrame(items.data(), kItems);
    draw.setScene(&scene);
    const u32 clears = draw.getClearCount();
    EXPECT_FALSE(unit->renderView(draw, unit->getColourTexture(), unit->mpDepthTarget));
    ASSERT_EQ(draw.getClearCount(), clears + 1);
    EXPECT_EQ(draw.getClear(clears).mFlags, 0x30u) << "depth and stencil cleared, colour kept";
    ASSERT_NE(draw.getBranch(0), nullptr);
    EXPECT_STREQ(draw.getBranch(0)->mpName, "Screen Space");
    scene.mColorTargets[uScreenSpace::SCENE_TARGET_POST][0] = nullptr;
    scene.mDepthTargets[uScreenSpace::SCENE_TARGET_POST] = nullptr;
}

// The blend-mode technique's pass 0 (FXAA) over a 64 x 64 picture, white
// where x > y: a 45-degree staircase. Each step's two pixels see luma 0 and
// 1 with the local mean 5/12 away from the centre, and the edge search ends
// one texel each way, so the only offset is the sub-pixel one:
// 0.75 (a^2 (3 - 2a))^2 with a = 5/12, about 0.106 of the other side.
TEST_F(ScreenSpacePictureTest, FxaaSoftensADiagonalEdgeAndKeepsFlatAreas) {
    const std::vector<u8> out = fxaaOf([](u32 x, u32 y) { return x > y; });
    writePicture(out, kSize, "screen_space_fxaa.png");
    const int dark = int(fxaaSubpixel(5.0 / 12.0) * 255.0 + 0.5), light = 255 - dark;
    for (u32 i = 4; i < kSize - 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(int(pixel(out, kSize, i, i) & 0xFF), dark, kFxaaTolerance) << "the dark step takes the light side";
        EXPECT_NEAR(int(pixel(out, kSize, i, i - 1) & 0xFF), light, kFxaaTolerance) << "and the light step the dark";
        EXPECT_EQ(pixel(out, kSize, i, i + 2), 0xFF000000u) << "flat dark area unchanged";
        EXPECT_EQ(pixel(out, kSize, i + 1, i - 1), 0xFFFFFFFFu) << "flat light area unchanged";
    }
}

// A shallow staircase, white above row 16 + x / 4: every 4-pixel step's
// dark pixels under the edge search its half-texel line both ways. The
// second pixel finds the left end nearer (2 against 3), which runs the
// centre's way, so only the sub-pixel offset (a = 1/3) applies; the third
// finds the right end nearer (2 against 3), which runs the other way, and
// moves 0.5 - 2 / 5 = 0.1 towards the light side.
TEST_F(ScreenSpacePictureTest, FxaaEdgeSearchPullsPixelsNearAStepsEndAcross) {
    const std::vector<u8> out = fxaaOf([](u32 x, u32 y) { return y < 16 + x / 4; });
    const int subpixel = int(fxaaSubpixel(1.0 / 3.0) * 255.0 + 0.5), endPulled = int(0.1 * 255.0 + 0.5);
    for (u32 step = 2; step < 14; ++step) {
        SCOPED_TRACE(step);
        const u32 row = 16 + step;
        EXPECT_NEAR(int(pixel(out, kSize, 4 * step + 1, row) & 0xFF), subpixel, kFxaaTolerance);
        EXPECT_NEAR(int(pixel(out, kSize, 4 * step + 2, row) & 0xFF), endPulled, kFxaaTolerance);
    }
}

// Depth into alpha, before FXAA (pass 0x12) and after it (0x13): the quad's
// plane lies 100 in front of the camera, so with near 50 and far 150 the
// stored depth is f (1 - n / 100) / (f - n) = 0.75; the cleared depth 1
// elsewhere. The colour stays as drawn.
TEST_F(ScreenSpacePictureTest, DepthToAlphaWritesTheStoredDepthAndKeepsTheColour) {
    const f32 n = 50.0f, f = 150.0f;
    const int quadAlpha = int(f * (1.0f - n / 100.0f) / (f - n) * 255.0f + 0.5f);
    for (const bool fxaa : {false, true}) {
        SCOPED_TRACE(fxaa);
        mUnits.clear();
        uScreenSpace* unit = addUnit<uScreenSpace>();
        unit->createTargets(0);  // 128 x 128
        unit->mClearColor = 0x00FF0000;  // blue, alpha 0: alpha comes from depth alone
        unit->mNearPlane = n;
        unit->mFarPlane = f;
        unit->mDepthToAlpha = true;
        unit->mFXAA = fxaa;
        unit->mDraw2D = false;
        drawFrame();
        ASSERT_NE(unit->mpColorTarget, nullptr);
        const std::vector<u8> own = readBack(unit->mpColorTarget->getHandle(), 0, 128 * 4, 128);
        const u32 centre = pixel(own, 128, 64, 64), outside = pixel(own, 128, 4, 64);
        EXPECT_TRUE(isRed(centre)) << std::hex << centre;
        EXPECT_NEAR(int(centre >> 24), quadAlpha, 1);
        EXPECT_TRUE(isBlue(outside)) << std::hex << outside;
        EXPECT_EQ(outside >> 24, 255u);
    }
}

TEST_F(ScreenSpacePictureTest, DistortionSourcesStayWithTheirDrawContexts) {
    cDraw first, second;
    first.mThreadIndex = 0;
    second.mThreadIndex = 1;
    nDraw::Texture* a = makeTexture(8, 8, 7, nDraw::kUsageRenderTarget);
    nDraw::Texture* b = makeTexture(8, 8, 7, nDraw::kUsageRenderTarget);
    mPrimitive->setDistortionSource(first, a);
    mPrimitive->setDistortionSource(second, b);
    EXPECT_EQ(mPrimitive->sceneTextureB(first), a);
    EXPECT_EQ(mPrimitive->sceneTextureB(second), b);
    mPrimitive->setDistortionSource(first, nullptr);
    EXPECT_EQ(mPrimitive->sceneTextureB(first), nullptr) << "clearing one leaves the other";
    EXPECT_EQ(mPrimitive->sceneTextureB(second), b);
    mPrimitive->setDistortionSource(second, nullptr);
    a->release();
    b->release();
}

} // namespace
