#include "render/support/DrawContextFixture.h"

#include "camera_fixture/CameraFixture.h"
#include "core/io/KxMemoryStream.h"
#include "render/camera/rOccluder.h"
#include "render/camera/sCamera.h"
#include "render/camera/sOccluder.h"
#include "render/camera/uFreeCamera.h"
#include "render/camera/uOccluder.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

class CameraDrawTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mpCameras.reset(kxNew<sCamera>());
        mpCamera.reset(kxNew<uFreeCamera>());
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        mpCamera->mNearPlane = 1.0f;
    }
    void TearDown() override {
        mpCamera.reset();
        mpCameras.reset();
        DrawContextTest::TearDown();
    }
    sCamera::Viewport& viewport(u32 i) { return mpCameras->getViewport(i); }
    void show(u32 i, u8 mode) {
        viewport(i).mVisible = true;
        viewport(i).mMode = mode;
        mpCameras->setViewportCamera(i, mpCamera.get());
    }
    // The clears a viewport's scene branch records for the primary scene's
    // fixed work, measured on a context of its own.
    u32 sceneBranchClears(const cDraw::Rect& region) {
        std::vector<nDraw::SortItem> items(2 * kItems);
        cDraw scratch;
        scratch.beginFrame(items.data(), u32(items.size()));
        scratch.setViewportNumber(0);
        scratch.setViewport(region);
        scratch.beginSceneBranch(render().mpPrimaryScene, 1, "Scene");
        scratch.endBranch();
        return scratch.getClearCount();
    }
    s32 width() { return render().mScreenSize[0]; }
    s32 height() { return render().mScreenSize[1]; }

    Owned<sCamera> mpCameras;
    Owned<uFreeCamera> mpCamera;
};

TEST_F(CameraDrawTest, TwoHalfScreenViewportsDrawTwoSceneBranchesAndLeaveNothingBlank) {
    show(0, sCamera::MODE_LEFT);
    show(1, sCamera::MODE_RIGHT);
    mpCameras->updateViewports();
    render().drawFrame();
    const cDraw& draw = render().mDraw;
    ASSERT_EQ(draw.mBranchNum, 5u);
    EXPECT_STREQ(draw.getBranch(0)->mpName, "Common");
    EXPECT_STREQ(draw.getBranch(1)->mpName, "Scene");
    EXPECT_STREQ(draw.getBranch(2)->mpName, "Scene");
    EXPECT_STREQ(draw.getBranch(3)->mpName, "Overlay");
    EXPECT_EQ(viewport(0).mRegion, (KxRect{0, 0, width() / 2, height()}));
    EXPECT_EQ(viewport(1).mRegion, (KxRect{width() / 2, 0, width(), height()}));
    // Only the scene branches' own clears and the display copy's clear of the back buffer.
    const u32 fixed = sceneBranchClears(cDraw::Rect{0, 0, width() / 2, height()});
    EXPECT_GT(fixed, 0u);
    EXPECT_EQ(draw.getClearCount(), 2 * fixed + 1);
}

TEST_F(CameraDrawTest, WhatNoViewportCoversIsClearedAndASubSceneGetsItsBranches) {
    show(0, sCamera::MODE_LEFT);
    mpCameras->setSubScene(0, 0, 3, mpCamera.get(), {0, 0, 2, 2}, 21, 5, 0xFF00FF00, true);
    viewport(0).mSubSceneViewport[1] = 6;  // not a visible sub-scene viewport: skipped
    mpCameras->updateViewports();
    render().drawFrame();
    const cDraw& draw = render().mDraw;
    ASSERT_EQ(draw.mBranchNum, 6u);
    EXPECT_STREQ(draw.getBranch(1)->mpName, "SubScene");
    EXPECT_STREQ(draw.getBranch(2)->mpName, "SubScene");
    EXPECT_STREQ(draw.getBranch(3)->mpName, "Scene");
    // The scene branch's own clears, the sub-scene's clear, then the blank
    // right half (then the display copy's).
    const u32 fixed = sceneBranchClears(cDraw::Rect{0, 0, width() / 2, height()});
    ASSERT_EQ(draw.getClearCount(), fixed + 3);
    EXPECT_EQ(draw.getClear(fixed).mFlags, 63u);
    EXPECT_EQ(draw.getClear(fixed + 1).mFlags, 15u);
    EXPECT_EQ(draw.getClear(fixed + 1).mViewport, (cDraw::Rect{width() / 2, 0, width(), height()}));
}

TEST_F(CameraDrawTest, UnitAndResourceOccludersCullBoxesBehindThemInAFrame) {
    Owned<sOccluder> occluders(kxNew<sOccluder>());
    Owned<uOccluder> unit(kxNew<uOccluder>());
    // A unit quad to the left and a resource quad to the right, both at z = -100.
    unit->mQuad[0] = {-10, 10, -100, 0};
    unit->mQuad[1] = {-30, 10, -100, 0};
    unit->mQuad[2] = {-30, -10, -100, 0};
    unit->mQuad[3] = {-10, -10, -100, 0};
    kxfixture::OccQuad quad;
    quad.corners = {{{30, 10, -100, 0}, {10, 10, -100, 0}, {10, -10, -100, 0}, {30, -10, -100, 0}}};
    std::vector<u8> bytes = kxfixture::writeOcc({quad});
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    Owned<rOccluder> resource(kxNew<rOccluder>());
    ASSERT_TRUE(resource->load(stream));
    occluders->setResource(resource.get());

    show(0, sCamera::MODE_FULL);
    mpCameras->updateViewports();
    mDraw.beginSceneBranch(nullptr, 1, "Scene");
    ASSERT_TRUE(viewport(0).setupCamera(mDraw));
    EXPECT_EQ(mDraw.getOccluderSet(), 1u);
    const f32 behindUnit[6] = {-42, -2, -202, -38, 2, -198};
    const f32 behindResource[6] = {38, -2, -202, 42, 2, -198};
    const f32 between[6] = {-2, -2, -202, 2, 2, -198};
    const f32 inFront[6] = {-22, -2, -52, -18, 2, -48};
    EXPECT_TRUE(mDraw.isOccludedAabb(behindUnit));
    EXPECT_TRUE(mDraw.isOccludedAabb(behindResource));
    EXPECT_FALSE(mDraw.isOccludedAabb(between));
    EXPECT_FALSE(mDraw.isOccludedAabb(inFront));
    mDraw.endBranch();
    occluders->setResource(nullptr);
}

}  // namespace
