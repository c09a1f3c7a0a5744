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
    u32 sceneBranchClears(const cDraw::Rect& region) { return u32(sceneBranchClearFlags(region, false).size()); }
    std::vector<u32> sceneBranchClearFlags(const cDraw::Rect& region, bool layered) {
        std::vector<nDraw::SortItem> items(2 * kItems);
        cDraw scratch;
        scratch.beginFrame(items.data(), u32(items.size()));
        scratch.setViewportNumber(0);
        scratch.setViewport(region);
        scratch.beginSceneBranch(render().mpPrimaryScene, 1, "Scene", layered);
        scratch.endBranch();
        std::vector<u32> flags;
        for (u32 i = 0; i < scratch.getClearCount(); ++i) flags.push_back(scratch.getClear(i).mFlags);
        return flags;
    }
    static u32 colourClears(const std::vector<u32>& flags) {
        u32 count = 0;
        for (const u32 f : flags) count += (f & 15u) != 0 ? 1u : 0u;
        return count;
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

// Overlapping viewports of one scene: the branch that runs later (higher
// priority, viewport 0) must keep the main target's colour the earlier one drew.
TEST_F(CameraDrawTest, OnlyTheFirstOfOverlappingViewportsClearsTheMainTargetColour) {
    struct Case {
        u8 mode0, mode1;
        bool layered;
    };
    const Case cases[] = {
        {sCamera::MODE_FULL, sCamera::MODE_FULL, true},
        {sCamera::MODE_FULL, sCamera::MODE_LOWER, true},
        {sCamera::MODE_UPPER, sCamera::MODE_LOWER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode0) << "/" << int(c.mode1));
        show(0, c.mode0);
        show(1, c.mode1);
        mpCameras->updateViewports();
        render().drawFrame();
        const cDraw& draw = render().mDraw;
        const KxRect r0 = viewport(0).mRegion, r1 = viewport(1).mRegion;
        const std::vector<u32> first = sceneBranchClearFlags({r0.left, r0.top, r0.right, r0.bottom}, c.layered);
        const std::vector<u32> second = sceneBranchClearFlags({r1.left, r1.top, r1.right, r1.bottom}, false);
        // Viewport 0 records first and sorts last; then viewport 1, then the display copy.
        ASSERT_EQ(draw.getClearCount(), first.size() + second.size() + 1);
        for (u32 i = 0; i < first.size(); ++i) EXPECT_EQ(draw.getClear(i).mFlags, first[i]) << i;
        for (u32 i = 0; i < second.size(); ++i) EXPECT_EQ(draw.getClear(u32(first.size()) + i).mFlags, second[i]) << i;
        EXPECT_EQ(colourClears(first) + (c.layered ? 1u : 0u), colourClears(second));
    }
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
