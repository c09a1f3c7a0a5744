// Whole frames on the headless device with the root archive's programs: the
// final picture reaches the swap chain through the display copy, letterboxed
// inside the back buffer.
#include <array>

#include "app/unit/cUnit.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "platform/gpu/SwapChain.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/support/RootPackageRender.h"

namespace {

// Clears the top half of the final picture to its colour (red by default)
// in the "Overlay" branch.
class uOverlayClear : public cUnit {
    KX_DECLARE_CLASS(uOverlayClear)

public:
    void draw(cDraw& context) override {
        sRender& render = *sRender::getInstance();
        context.setViewport(cDraw::Rect{0, 0, render.mScreenSize[0], render.mScreenSize[1] / 2});
        context.clear(15, mColour, 1.0f, 0);
    }
    f32 mColour[4] = {1, 0, 0, 1};
};

KX_DEFINE_CLASS(uOverlayClear, cUnit, 0);

class DrawFrameTest : public RootPackageRender {
protected:
    nGpu::Config config() const override {
        nGpu::Config config;
        config.mKeepPresented = true;
        return config;
    }
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        render().setRequestedSize(1280, 720);
        render().setAspect(1);
        render().applyDisplayChanges();
    }
    void TearDown() override {
        mpCamera.reset();
        mpCameras.reset();
        mpUnits.reset();
        RootPackageRender::TearDown();
    }
    nGpu::Image frame() {
        render().beginFrame();
        render().drawFrame();
        render().endFrame();
        return render().getDisplay(0).mpSwapChain->lastPresented();
    }

    // A unit that clears the picture's top half in the "Overlay" branch.
    uOverlayClear* addOverlayClear() {
        mpUnits.reset(kxNew<sUnit>());
        uOverlayClear* unit = kxNew<uOverlayClear>();
        if (!mpUnits->addUnit(0, unit, 0)) return nullptr;
        unit->setDrawMode(1);
        unit->setDrawView(1u << 8);
        mpUnits->update();
        return unit;
    }
    // Viewport 0 over the whole screen with its own base priority.
    void showViewport(u8 priority) {
        mpCameras.reset(kxNew<sCamera>());
        mpCamera.reset(kxNew<uFreeCamera>());
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCamera->mNearPlane = 1.0f;
        sCamera::Viewport& viewport = mpCameras->getViewport(0);
        viewport.mVisible = true;
        viewport.mMode = sCamera::MODE_FULL;
        viewport.mPriority = priority;
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
    }

    Owned<sUnit> mpUnits;
    Owned<sCamera> mpCameras;
    Owned<uFreeCamera> mpCamera;
};

using Rgb = std::array<u8, 3>;

Rgb pixel(const nGpu::Image& image, u32 x, u32 y) {
    const u8* p = &image.mPixels[(size_t(y) * image.mWidth + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST_F(DrawFrameTest, AnOverlayClearReachesTheLetterboxedPictureAndTheBordersStayBlack) {
    EXPECT_EQ(render().mScreenSize[0], 960);
    EXPECT_EQ(render().mScreenSize[1], 720);
    const s32 present[4] = {160, 0, 1120, 720};
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(render().mPresentRect[i], present[i]) << i;

    // Without units the picture is the display copy's black.
    const nGpu::Image blank = frame();
    ASSERT_EQ(blank.mWidth, 1280u);
    ASSERT_EQ(blank.mHeight, 720u);
    for (u32 y = 0; y < 720; y += 7) {
        for (u32 x = 0; x < 1280; x += 7) ASSERT_EQ(pixel(blank, x, y), (Rgb{0, 0, 0})) << x << "," << y;
    }

    mpUnits.reset(kxNew<sUnit>());
    uOverlayClear* unit = kxNew<uOverlayClear>();
    ASSERT_TRUE(mpUnits->addUnit(0, unit, 0));
    unit->setDrawMode(1);
    unit->setDrawView(1u << 8);
    mpUnits->update();
    const nGpu::Image image = frame();
    ASSERT_EQ(image.mWidth, 1280u);
    // Every edge of the red rectangle, and a grid over the rest.
    auto expected = [](u32 x, u32 y) { return x >= 160 && x < 1120 && y < 360 ? Rgb{255, 0, 0} : Rgb{0, 0, 0}; };
    for (u32 y : {0u, 1u, 180u, 358u, 359u, 360u, 361u, 719u}) {
        for (u32 x : {0u, 159u, 160u, 161u, 640u, 1118u, 1119u, 1120u, 1279u}) {
            EXPECT_EQ(pixel(image, x, y), expected(x, y)) << x << "," << y;
        }
    }
    u32 wrong = 0;
    for (u32 y = 0; y < 720; y += 5) {
        for (u32 x = 0; x < 1280; x += 5) wrong += pixel(image, x, y) != expected(x, y) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(DrawFrameTest, TheOverlayIsCopiedToTheDisplayWhateverTheViewportsPriority) {
    uOverlayClear* unit = addOverlayClear();
    ASSERT_NE(unit, nullptr);
    // The camera branch leaves its viewport's base priority on the context
    // (7 for viewport 0 by default); the display copy must still come after
    // the overlay, its largest priority not wrapping below the overlay's. A
    // colour of its own each frame: the picture keeps the last frame's.
    const struct {
        u8 mPriority;
        Rgb mColour;
    } cases[] = {{7, {255, 0, 0}}, {0, {0, 255, 0}}, {255, {0, 0, 255}}, {1, {255, 255, 0}}};
    for (const auto& c : cases) {
        for (u32 k = 0; k < 3; ++k) unit->mColour[k] = f32(c.mColour[k]) / 255.0f;
        const u32 priority = c.mPriority;
        showViewport(c.mPriority);
        const nGpu::Image image = frame();
        ASSERT_EQ(image.mWidth, 1280u);
        for (const auto& [x, y] : {std::pair<u32, u32>{160, 0}, {640, 180}, {1119, 359}}) {
            EXPECT_EQ(pixel(image, x, y), c.mColour) << "priority " << priority << " at " << x << "," << y;
        }
        EXPECT_EQ(pixel(image, 640, 540), (Rgb{0, 0, 0})) << "priority " << priority;
        const cDraw& draw = render().mDraw;
        ASSERT_GE(draw.mBranchNum, 3u);
        EXPECT_STREQ(draw.getBranch(1)->mpName, "Scene");
    }
}

}  // namespace
