#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class CameraSystemTest : public ::testing::Test {
protected:
    sCamera::Viewport& viewport(u32 i) { return mpCameras->getViewport(i); }
    KxRect regionOf(u32 i, u8 mode) {
        viewport(i).mMode = mode;
        viewport(i).updateRegion();
        return viewport(i).mRegion;
    }
    // A free camera at the origin looking down -z, shown in viewport 0.
    uFreeCamera* lookDown() {
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCameras->setViewportCamera(0, mpCamera.get());
        mpCameras->updateViewports();
        return mpCamera.get();
    }

    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uFreeCamera> mpCamera{kxNew<uFreeCamera>()};
};

TEST_F(CameraSystemTest, AFreshSystemShowsViewportZeroOnTopOfAVirtualRectTwiceTheScreen) {
    for (u32 i = 0; i < sCamera::VIEWPORT_NUM; ++i) {
        EXPECT_EQ(viewport(i).mVisible, i == 0) << i;
        EXPECT_EQ(viewport(i).mPriority, 7 - i) << i;
        EXPECT_EQ(viewport(i).mNo, i);
        EXPECT_EQ(viewport(i).getSubScenePriority(), 0x7FFFFFFu);
    }
    EXPECT_EQ(mpCameras->mVirtualRect, (KxRect{0, 0, 2560, 1440}));
    EXPECT_EQ(mpCameras->mBGColor, 0xFF404040u);
    viewport(3).mVisible = true;
    viewport(3).mPriority = 0;
    viewport(3).mMode = 5;
    mpCameras->initViewports();
    EXPECT_FALSE(viewport(3).mVisible);
    EXPECT_EQ(viewport(3).mPriority, 4);
    EXPECT_EQ(viewport(3).mMode, 0);
}

TEST_F(CameraSystemTest, ModesCutTheScreenIntoHalvesAndQuarters) {
    const struct {
        u8 mode;
        KxRect region;
    } cases[] = {{0, {0, 0, 1280, 720}},    {2, {0, 0, 1280, 360}},   {3, {0, 360, 1280, 720}},
                 {4, {0, 0, 640, 720}},     {5, {640, 0, 1280, 720}}, {6, {0, 0, 640, 360}},
                 {7, {0, 360, 640, 720}},   {8, {640, 0, 1280, 360}}, {9, {640, 360, 1280, 720}}};
    for (const auto& c : cases) EXPECT_EQ(regionOf(1, c.mode), c.region) << int(c.mode);
    // Mode 10 and a plain mode 1 keep what was set.
    viewport(1).mRegion = {1, 2, 3, 4};
    EXPECT_EQ(regionOf(1, 10), (KxRect{1, 2, 3, 4}));
    EXPECT_EQ(regionOf(1, 1), (KxRect{1, 2, 3, 4}));
}

TEST_F(CameraSystemTest, SubSceneRegionsAreScaledFromTheBaseSizeAndClamped) {
    mpCameras->mScreenRect = {0, 0, 2560, 1440};
    mpCameras->mSubSceneAdjust = true;
    mpCameras->setSubScene(0, 0, 4, mpCamera.get(), {100, 50, 740, 410}, 21, 0xFFFFFFFF, 0xFF00FF00, false);
    EXPECT_EQ(viewport(0).mSubSceneViewport[0], 4);
    EXPECT_EQ(viewport(4).getSubScenePriority(), 0x7FFFFFFu);
    EXPECT_TRUE(viewport(4).mSubScene);
    EXPECT_TRUE(viewport(4).mVisible);
    EXPECT_EQ(regionOf(4, 1), (KxRect{200, 100, 1480, 820}));
    mpCameras->mSubSceneAdjust = false;
    viewport(4).mSubSceneRegion = {-50, 100, 3000, 1500};
    EXPECT_EQ(regionOf(4, 1), (KxRect{0, 100, 2560, 1440}));
    viewport(4).mSubSceneRegion = {500, 100, 400, 50};
    EXPECT_EQ(regionOf(4, 1), (KxRect{500, 100, 500, 100}));
    // The Region property reads the sub-scene region of a sub-scene viewport.
    EXPECT_EQ(viewport(4).getRegionValue(), (KxRect{500, 100, 400, 50}));
}

TEST_F(CameraSystemTest, BlankPiecesAreWhatNoVisibleScreenViewportCovers) {
    KxRect pieces[sCamera::BLANK_LIST_SIZE];
    const KxRect screen{0, 0, 1280, 720};
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->collectBlankRects(screen, pieces, 32), 0u);
    viewport(0).mMode = 4;
    viewport(1).mMode = 5;
    viewport(1).mVisible = true;
    viewport(1).mDisplay = 3;  // drawn nowhere, still covering
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->collectBlankRects(screen, pieces, 32), 0u);
    viewport(1).mVisible = false;
    ASSERT_EQ(mpCameras->collectBlankRects(screen, pieces, 32), 1u);
    EXPECT_EQ(pieces[0], (KxRect{640, 0, 1280, 720}));
    // Eight small viewports cut the screen into more pieces than a list holds.
    for (u32 i = 0; i < sCamera::VIEWPORT_NUM; ++i) {
        viewport(i).mVisible = true;
        viewport(i).mMode = 10;
        const s32 x = 100 + 140 * static_cast<s32>(i);
        viewport(i).mRegion = {x, 100 + 50 * static_cast<s32>(i % 3), x + 20, 120 + 50 * static_cast<s32>(i % 3)};
    }
    const u32 count = mpCameras->collectBlankRects(screen, pieces, 32);
    EXPECT_GT(count, 0u);
    EXPECT_LE(count, 32u);
}

TEST_F(CameraSystemTest, TheFrustumFollowsTheCameraAndAViewportWithoutOneSeesNothing) {
    lookDown();
    const f32 ahead[4] = {0, 0, -500, 1};
    const f32 behind[4] = {0, 0, 500, 1};
    const f32 aside[4] = {2000, 0, -500, 1};
    const f32 beyondFar[4] = {0, 0, -3000000, 1};
    EXPECT_TRUE(mpCameras->isSphereVisible(0, ahead));
    EXPECT_FALSE(mpCameras->isSphereVisible(0, behind));
    EXPECT_FALSE(mpCameras->isSphereVisible(0, aside));
    EXPECT_FALSE(mpCameras->isSphereVisible(0, beyondFar));
    const f32 nearBox[6] = {-10, -10, -110, 10, 10, -90};
    const f32 everything[6] = {-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f};
    EXPECT_TRUE(mpCameras->isAabbVisible(0, nearBox));
    EXPECT_FALSE(mpCameras->isAabbVisible(1, everything));
    EXPECT_FALSE(mpCameras->isAabbVisible(9, everything));
    // Turned round, the camera sees behind where it looked before.
    mpCamera->mTargetPos = {0, 0, 100, 0};
    mpCameras->updateViewports();
    EXPECT_FALSE(mpCameras->isSphereVisible(0, ahead));
    EXPECT_TRUE(mpCameras->isSphereVisible(0, behind));
}

TEST_F(CameraSystemTest, TheCameraTakesTheRegionsAspectUnlessTheRegionIsEmpty) {
    lookDown();
    EXPECT_FLOAT_EQ(mpCamera->mAspect, 1280.0f / 720.0f);
    viewport(0).mMode = 4;
    mpCameras->updateViewports();
    EXPECT_FLOAT_EQ(mpCamera->mAspect, 640.0f / 720.0f);
    viewport(0).mMode = 10;
    viewport(0).mRegion = {10, 10, 10, 300};
    mpCamera->mAspect = 5.0f;
    mpCameras->mVirtualRect = {0, 0, 0, 0};
    mpCameras->updateViewports();
    EXPECT_FLOAT_EQ(mpCamera->mAspect, 640.0f / 720.0f);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(viewport(0).mProjection.m[r][c]));
    }
}

TEST_F(CameraSystemTest, ADeadCameraIsDroppedAndItsViewportGetsIdentityMatrices) {
    lookDown();
    mpCameras->setViewportCamera(8, mpCamera.get());
    mpCamera->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpCameras->updateViewports();
    EXPECT_EQ(mpCameras->getViewportCamera(0), nullptr);
    mpCameras->updateViewports();
    const KxMatrix44 identity = KxMatrix44::identity();
    EXPECT_EQ(std::memcmp(&viewport(0).mView, &identity, sizeof(KxMatrix44)), 0);
    // A destroyed camera never leaves a viewport pointing at it.
    mpCamera->setBeFlag(cUnit::BE_ALIVE);
    mpCameras->setViewportCamera(2, mpCamera.get());
    mpCamera.reset();
    EXPECT_EQ(mpCameras->getViewportCamera(2), nullptr);
}

}  // namespace
