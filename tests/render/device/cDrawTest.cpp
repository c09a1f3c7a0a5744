// The draw context: parallel contexts (least form), the frame start, scene
// targets, branches, the caller limits, target defaults, viewports with the
// screen constants, opacity, the priority range, and the camera with its
// constants, culls and occluder tests.
#include "render/device/cDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "render/support/DrawContextFixture.h"

namespace {

TEST(cDrawTest, ForkSharesTheStateOutAndJoinAppendsInThreadOrder) {
    cDraw main;
    main.setViewportNumber(9);
    main.setPassMask(0x0030);
    main.mModeFilter = 0x00020003;
    int a = 0, b = 0, c = 0, d = 0;
    main.record(&a);

    cDraw threads[3];
    threads[1].record(&d);  // left over from an earlier pass
    cDraw::forkContexts(main, threads, 3);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(threads[k].mThreadIndex, k);
        EXPECT_EQ(threads[k].getViewportNumber(), 9u);
        EXPECT_EQ(threads[k].getPassMask(), 0x0030u);
        EXPECT_EQ(threads[k].mModeFilter, 0x00020003u);
        EXPECT_EQ(threads[k].getRecordCount(), 0u);
    }
    threads[2].record(&b);
    threads[0].record(&c);
    threads[2].record(&d);
    cDraw::joinContexts(main, threads, 3);
    ASSERT_EQ(main.getRecordCount(), 4u);
    EXPECT_EQ(main.getRecord(0), &a);
    EXPECT_EQ(main.getRecord(1), &c);
    EXPECT_EQ(main.getRecord(2), &b);
    EXPECT_EQ(main.getRecord(3), &d);
    EXPECT_EQ(main.getRecord(4), nullptr);
}

}  // namespace

// ---- The context over the generated package ----

namespace {

using nDraw::BranchCommand;
using nDraw::commandKindOf;

TEST_F(DrawContextTest, AFrameStartsWithTheDefaultsAndTheDefaultSlots) {
    EXPECT_EQ(mDraw.mTagNum, 0u);
    EXPECT_EQ(mDraw.mMaxTag, kItems);
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 12u);
    EXPECT_EQ(mDraw.getPassMask(), 1u);
    EXPECT_EQ(mDraw.getOpacity(), 1.0f);
    EXPECT_EQ(mDraw.getContextFlags(), cDraw::CTX_SELECT_OCCLUDERS | cDraw::CTX_EXTRA_PASSES);
    EXPECT_EQ(mDraw.getDrawState() & 3, 3u);
    EXPECT_EQ(mDraw.getSlot(451).mpValue, defaultOf(451).mpValue);
    const u8* factor = mDraw.getState().mFixed.mBlendFactor;
    EXPECT_EQ(factor[0] & factor[1] & factor[2] & factor[3], 255);
    KxPropertyList list;
    mDraw.buildPropertyList(list);
    EXPECT_NE(list.findByName("mTagNum"), nullptr);
    EXPECT_NE(list.findByName("mBranchNum"), nullptr);
}

TEST_F(DrawContextTest, SettingTheCurrentSceneTargetAgainChangesNothing) {
    nDraw::Scene scene;
    scene.mColorTargets[13][0] = mpTarget;
    scene.mDepthTargets[13] = mpDepth;
    mDraw.setScene(&scene);
    mDraw.setSceneTarget(13, false);
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], view());
    EXPECT_EQ((mDraw.getState().mTargets.mFlags >> 4) & 0xFFF, 1u) << "indexes 12 and 13 remember the main pair";
    EXPECT_EQ(mDraw.getState().mpMainDepth, depthView());
    scene.mColorTargets[13][0] = mpOther;
    mDraw.setSceneTarget(13, false);
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], view());
    mDraw.setSceneTarget(13, true);
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], mpOther->getRenderTargetView(0));
    // Indexes past the table have no targets: only the index changes.
    mDraw.setSceneTarget(27, false);
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 27u);
    EXPECT_EQ(mDraw.getState().mTargets.mpColour[0], mpOther->getRenderTargetView(0));
    EXPECT_NE(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    mDraw.setScene(nullptr);
}

TEST_F(DrawContextTest, BranchesMoveTheirItemsBelowTheBranchArea) {
    mDraw.beginBranch(2, "Empty");
    EXPECT_EQ(mDraw.getPassMask(), 2u);
    EXPECT_EQ(mDraw.endBranch(), 0);
    EXPECT_EQ(mDraw.getPassMask(), 1u);
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    const BranchCommand* empty = mDraw.getBranch(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(mDraw.getItem(0)->mpCommand, empty);
    EXPECT_EQ(commandKindOf(empty->mWord), nDraw::kCommandBranch);
    EXPECT_EQ(empty->mItemCount, 0u);
    EXPECT_STREQ(empty->mpName, "Empty");

    prepareDraws(mDraw);
    mDraw.beginBranch(1, "Drawn");
    const f32 red[4] = {1, 0, 0, 1};
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 0, -1, red));
    EXPECT_EQ(mDraw.endBranch(), 1);
    EXPECT_EQ(mDraw.getItemCount(), 2u);
    EXPECT_EQ(mDraw.mMaxTag, kItems - 2);
    EXPECT_EQ(mDraw.getBranch(1)->mItemCount, 2u);
    EXPECT_EQ(mDraw.getBranch(1)->mpItems, mItems.data() + kItems - 2);
    EXPECT_EQ(mDraw.mBranchNum, 2u);
}

TEST_F(DrawContextTest, ABranchBeginsWithoutACasterFilterAndGivesTheOuterOneBack) {
    mDraw.mModeFilter = 0x0008u << 16 | 0x2008u;
    mDraw.beginBranch(8, "Outer");
    EXPECT_EQ(mDraw.mModeFilter, 0u);
    mDraw.mModeFilter = 0x2008u << 16 | 0x2008u;
    mDraw.beginBranch(8, "Inner");
    mDraw.mModeFilter = 0x0200u << 16 | 0x2200u;
    mDraw.endBranch();
    EXPECT_EQ(mDraw.mModeFilter, 0x2008u << 16 | 0x2008u);
    mDraw.endBranch();
    EXPECT_EQ(mDraw.mModeFilter, 0x0008u << 16 | 0x2008u);
}

// Full pushes keep only the slots changed under them: each level must still
// give back exactly the table of its push, through nested full and partial
// levels and a branch.
TEST_F(DrawContextTest, EachPopGivesBackTheSlotTableOfItsPush) {
    const auto table = [&] {
        std::vector<cDraw::Slot> slots;
        for (u32 i = 0; i < cDraw::SLOT_NUM; ++i) slots.push_back(mDraw.getSlot(i));
        return slots;
    };
    const auto same = [](const std::vector<cDraw::Slot>& a, const std::vector<cDraw::Slot>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(cDraw::Slot)) == 0;
    };
    int a = 0, b = 0;
    const std::vector<cDraw::Slot> start = table();
    ASSERT_TRUE(mDraw.pushState(true));
    mDraw.setSlot(10, &a, 1);
    mDraw.setSlot(4095, &a, 2);
    const std::vector<cDraw::Slot> outer = table();
    ASSERT_TRUE(mDraw.pushState(false));
    mDraw.setSlot(377, &b, 3);
    mDraw.setSlot(20, &b, 4);
    ASSERT_TRUE(mDraw.pushState(true));
    mDraw.setSlot(10, &b, 5);
    mDraw.setSlot(10, &a, 6);
    mDraw.resetSlot(20);
    mDraw.beginBranch(1, "Inner");
    mDraw.setSlot(0, &b, 7);
    mDraw.endBranch();
    EXPECT_EQ(mDraw.getSlot(0).mpValue, start[0].mpValue) << "the branch gives its slot back";
    ASSERT_TRUE(mDraw.popState(true));
    EXPECT_EQ(mDraw.getSlot(10).mWord, 1u);
    EXPECT_EQ(mDraw.getSlot(20).mWord, 4u);
    EXPECT_EQ(mDraw.getSlot(377).mWord, 3u);
    ASSERT_TRUE(mDraw.popState(false));
    EXPECT_EQ(mDraw.getSlot(377).mpValue, start[377].mpValue) << "the camera slot of the partial push";
    EXPECT_EQ(mDraw.getSlot(20).mWord, 4u) << "a partial pop gives back only the camera slots";
    EXPECT_FALSE(same(table(), outer));
    mDraw.setSlot(20, start[20].mpValue, start[20].mWord);
    EXPECT_TRUE(same(table(), outer));
    ASSERT_TRUE(mDraw.popState(true));
    EXPECT_TRUE(same(table(), start));
    ASSERT_TRUE(mDraw.pushState(true));
    mDraw.setSlot(30, &a, 8);
    mDraw.beginFrame(mItems.data(), 2 * kItems);
    EXPECT_TRUE(same(table(), start)) << "a new frame starts with no level keeping slots";
    mDraw.setSlot(30, &b, 9);
    EXPECT_FALSE(mDraw.popState(true));
    EXPECT_EQ(mDraw.getSlot(30).mWord, 9u);
}

TEST_F(DrawContextTest, CallerLimitsDropTheOperationAndFlagIt) {
    for (u32 i = 0; i < cDraw::STACK_DEPTH; ++i) EXPECT_TRUE(mDraw.pushState(i % 2 == 0));
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    EXPECT_FALSE(mDraw.pushState(true));
    mDraw.beginBranch(1, "Deep");
    EXPECT_EQ(mDraw.endBranch(), -1) << "a branch past the depth is dropped whole";
    EXPECT_EQ(mDraw.getStackDepth(), cDraw::STACK_DEPTH);
    EXPECT_NE(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    for (u32 i = cDraw::STACK_DEPTH; i-- > 0;) EXPECT_TRUE(mDraw.popState(i % 2 == 0));
    EXPECT_FALSE(mDraw.popState(true));

    mDraw.setContextFlags(mDraw.getContextFlags() & ~cDraw::CTX_LIMIT);
    nDraw::RenderTargetView* views[5] = {view(), view(), view(), view(), view()};
    mDraw.setRenderTargets(5, views, nullptr, 0);
    EXPECT_EQ(mDraw.getState().mTargets.getColourCount(), 4u) << "more than four targets are clamped";
    EXPECT_NE(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);

    for (u32 i = 0; i < cDraw::BRANCH_MAX; ++i) {
        mDraw.beginBranch(1, "Many");
        ASSERT_EQ(mDraw.endBranch(), s32(i));
    }
    mDraw.beginBranch(1, "One too many");
    EXPECT_EQ(mDraw.endBranch(), -1);
    EXPECT_EQ(mDraw.mBranchNum, cDraw::BRANCH_MAX);
}

TEST_F(DrawContextTest, SortItemsStopAtTheBranchArea) {
    std::vector<nDraw::SortItem> few(6);
    cDraw draw;
    draw.beginFrame(few.data(), 6);
    prepareDraws(draw);
    draw.beginDraw();
    for (u32 i = 0; i < 4; ++i) draw.allocVertices(4, stride());
    draw.endDraw();
    EXPECT_EQ(draw.getItemCount(), 3u);
    EXPECT_NE(draw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
}

TEST_F(DrawContextTest, AnAlternateTargetMovesTheTargetDefaults) {
    const u32 flags = view()->mFlags;
    view()->mFlags |= 0x80000000u;
    mDraw.setRenderTarget(view(), nullptr, 0);
    EXPECT_EQ(mDraw.getSlot(402).mpValue, defaultOf(445).mpValue);
    EXPECT_EQ(mDraw.getSlot(402).mWord, boundTo(402, 445));
    EXPECT_EQ(mDraw.getSlot(400).mpValue, defaultOf(401).mpValue);
    EXPECT_EQ(mDraw.getSlot(400).mWord, boundTo(400, 401));
    view()->mFlags = flags;
    mDraw.setRenderTarget(mpOther->getRenderTargetView(0), nullptr, 0);
    EXPECT_EQ(mDraw.getSlot(402).mWord, 402u) << "a slot bound to its own default holds its bare number";
    EXPECT_EQ(mDraw.getSlot(400).mpValue, defaultOf(400).mpValue);
}

TEST_F(DrawContextTest, ViewportsAndTheScreenConstants) {
    mDraw.setRenderTarget(view(), nullptr, 0);
    const cDraw::Rect rects[3] = {{0, 0, 4, 8}, {4, 0, 8, 8}, {0, 0, 2, 2}};
    mDraw.setViewports(3, rects);
    const void* screen = mDraw.getSlot(cDraw::SLOT_SCREEN).mpValue;
    mDraw.setViewport(rects[0]);
    EXPECT_EQ(mDraw.getState().mTargets.mViewportCount, 3u) << "equal to viewport 0: nothing changes";
    EXPECT_EQ(mDraw.getState().mTargets.mViewports[2][2], 2);
    EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_SCREEN).mpValue, screen);
    mDraw.setViewport(cDraw::Rect{2, 4, 6, 8});
    const cDraw::Rect current = mDraw.getViewport();
    EXPECT_EQ(current.mLeft, 2);
    EXPECT_EQ(current.mTop, 4);
    EXPECT_EQ(current.mRight, 6);
    EXPECT_EQ(current.mBottom, 8);
    EXPECT_EQ(mDraw.getState().mTargets.mViewportCount, 1u);
    EXPECT_EQ(mDraw.getState().mTargets.mViewports[1][2], 0);
    EXPECT_EQ(mDraw.getState().mTargets.mHalfViewport[2], 3);
    const f32* words = static_cast<const f32*>(mDraw.getSlot(cDraw::SLOT_SCREEN).mpValue);
    ASSERT_NE(words, screen);
    // hw = 4 / 8 / 2, hh = 4 / 8 / 2.
    const f32 expected[10] = {2.0f / 8 / 0.25f + 1, -1 - 4.0f / 8 / 0.25f, 0.25f, -0.25f, 8, 8, 0.125f, 0.125f, 0.25f, 0.25f};
    for (u32 i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(words[i], expected[i]) << "word " << i;
    // The same size again rewrites only the size words.
    mDraw.setRenderTarget(mpOther->getRenderTargetView(0), nullptr, 0);
    const f32* again = static_cast<const f32*>(mDraw.getSlot(cDraw::SLOT_SCREEN).mpValue);
    ASSERT_NE(again, words);
    EXPECT_EQ(std::memcmp(again, words, 40), 0);
}

TEST_F(DrawContextTest, OpacityAndPartialPushesKeepBlocksOfTheirTime) {
    const void* opacity = mDraw.getSlot(cDraw::SLOT_OPACITY).mpValue;
    mDraw.setOpacity(1.0f);
    EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_OPACITY).mpValue, opacity) << "the current value writes nothing";
    ASSERT_TRUE(mDraw.pushState(false));
    mDraw.setOpacity(0.5f);
    const f32* half = static_cast<const f32*>(mDraw.getSlot(cDraw::SLOT_OPACITY).mpValue);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half[4], 0.5f);
    ASSERT_TRUE(mDraw.popState(false));
    EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_OPACITY).mpValue, opacity);
    EXPECT_EQ(mDraw.getOpacity(), 1.0f);
    EXPECT_EQ(half[4], 0.5f) << "blocks are never changed in place";
}

TEST_F(DrawContextTest, ThePriorityRangeSkipsDrawsOutsideIt) {
    prepareDraws(mDraw);
    mDraw.setBasePriority(20);
    mDraw.setPriorityRange(12, 0, 12, 10);
    const f32 red[4] = {1, 0, 0, 1};
    EXPECT_FALSE(drawQuad(mDraw, -1, 1, 1, -1, red));
    EXPECT_TRUE(mDraw.endPriorityRange());
    mDraw.setPriorityRange(12, 0, 12, 21);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    EXPECT_FALSE(mDraw.endPriorityRange());
    EXPECT_EQ(mDraw.getItem(0)->mKey, 12u << 27 | 20u);
}

// ---- Camera ----

constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(DrawContextTest, TheCameraWritesTheViewConstantsAndTheFrustum) {
    // A view moved by -5 along z (the camera sits at z = 5) and a
    // right-handed perspective projection, near 1, far 100.
    f32 view[16];
    std::memcpy(view, kIdentity, sizeof(view));
    view[14] = -5;
    const f32 n = 1, f = 100;
    f32 projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, f / (n - f), -1, 0, 0, n * f / (n - f), 0};
    mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 8, 8}, 7.0f);
    const f32* words = static_cast<const f32*>(mDraw.getSlot(cDraw::SLOT_VIEW).mpValue);
    ASSERT_NE(words, nullptr);
    EXPECT_FLOAT_EQ(words[18], 5.0f) << "camera position";
    EXPECT_FLOAT_EQ(words[19], projection[14] / projection[10]) << "near clip";
    EXPECT_FLOAT_EQ(words[22], -1.0f) << "direction";
    EXPECT_FLOAT_EQ(words[23], 7.0f);
    const f32 far = projection[14] / (projection[10] + 1);
    EXPECT_NEAR(words[24], std::log2(far + 1), 1e-4);
    EXPECT_NEAR(words[25] * words[24], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(mDraw.getInverseViewMatrix()[14], 5.0f);
    EXPECT_EQ(mDraw.getCameraPosition().z, 5.0f);
    EXPECT_EQ(mDraw.getState().mCameraPosition[2], 5.0f);
    // The inverse view-projection undoes the view-projection.
    f32 product[16] = {};
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) {
            for (u32 k = 0; k < 4; ++k) product[r * 4 + c] += words[r * 4 + k] * mDraw.getInverseViewProjectionMatrix()[k * 4 + c];
        }
    }
    for (u32 i = 0; i < 16; ++i) EXPECT_NEAR(product[i], kIdentity[i], 1e-4) << i;
    // The planes are unit normals: the near plane (5) faces down the view.
    const f32* planes = mDraw.getFrustumPlanes();
    for (u32 p = 0; p < 6; ++p) {
        EXPECT_NEAR(planes[4 * p] * planes[4 * p] + planes[4 * p + 1] * planes[4 * p + 1] + planes[4 * p + 2] * planes[4 * p + 2],
                    1.0f, 1e-5);
    }
    const f32 inFront[4] = {0, 0, 0, 0.5f};
    const f32 behind[4] = {0, 0, 10, 0.5f};
    EXPECT_EQ(mDraw.cullSphere(inFront), 0x3f);
    EXPECT_EQ(mDraw.cullSphere(behind), -1);
    // A singular projection gives an identity inverse.
    const f32 flat[16] = {};
    mDraw.setCamera(view, flat, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(mDraw.getInverseProjectionMatrix()[i], kIdentity[i]);
}

TEST_F(DrawContextTest, FrustumCullsAgainstTheIdentityCamera) {
    // Planes: x <= 1, x >= -1, y <= 1, y >= -1, z <= 1, z >= 0.
    mDraw.setCamera(kIdentity, kIdentity, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    const f32 straddling[6] = {0.5f, -0.5f, 0.25f, 1.5f, 0.5f, 0.75f};
    EXPECT_EQ(mDraw.cullAabb(straddling), 0x3e);
    EXPECT_EQ(mDraw.cullAabbMasked(straddling, 0x3f), 0x3f);
    EXPECT_EQ(mDraw.cullAabbMasked(straddling, 0x01), 0x3f);
    const f32 outside[6] = {2, 0, 0, 3, 1, 1};
    EXPECT_EQ(mDraw.cullAabb(outside), -1);
    const f32 notANumber[6] = {std::nanf(""), 0, 0, 1, 1, 1};
    EXPECT_EQ(mDraw.cullAabb(notANumber), -1);
    const f32 touching[4] = {0, 0, 0.5f, 1};  // s equals the radius on planes 0-3
    EXPECT_EQ(mDraw.cullSphere(touching), 0x0f);
    EXPECT_EQ(mDraw.cullSphereMasked(touching, 0x30), 0x3f);
    // An oriented box: the identity frame moved to x = 1 straddles plane 0.
    f32 box[19] = {};
    std::memcpy(box, kIdentity, sizeof(kIdentity));
    box[12] = 1;
    box[14] = 0.5f;
    box[16] = box[17] = box[18] = 0.25f;
    EXPECT_EQ(mDraw.cullObbMatrix(box), 0x3e);
    box[12] = 3;
    EXPECT_EQ(mDraw.cullObbMasked(box, 0), -1);
}

TEST_F(DrawContextTest, ProjectingAPointOnTheCameraPlaneDividesByTheSmallestW) {
    // Clip w = view z: a point at z = 0 lies on the camera plane.
    const f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    mDraw.setCamera(kIdentity, projection, cDraw::Rect{10, 20, 110, 70}, 1.0f);
    KxVector4 out;
    mDraw.projectToScreen(out, KxVector3{1e-7f, -1e-7f, 0.0f});
    const f32 w = 1.1920929e-7f;
    EXPECT_EQ(out.w, w);
    EXPECT_FLOAT_EQ(out.x, 100 * (1e-7f / w + 1) * 0.5f);
    EXPECT_FLOAT_EQ(out.y, 50 * (1 + 1e-7f / w) * 0.5f);
    EXPECT_EQ(out.z, 0.0f);
    mDraw.projectToScreen(out, KxVector3{0.5f, 0.5f, 2.0f});
    EXPECT_FLOAT_EQ(out.x, 100 * (0.25f + 1) * 0.5f);
    EXPECT_FLOAT_EQ(out.y, 50 * (1 - 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(out.w, 2.0f);
}

TEST_F(DrawContextTest, ANegativeDepthScaleMirrorsTheWindingOnce) {
    prepareDraws(mDraw);
    f32 projection[16];
    std::memcpy(projection, kIdentity, sizeof(projection));
    projection[10] = -1;
    const f32 red[4] = {1, 0, 0, 1};
    mDraw.setCamera(kIdentity, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    EXPECT_EQ(mDraw.getState().mFixed.mRasterWord & (cDraw::RASTER_MIRRORED | cDraw::RASTER_REWRITE),
              cDraw::RASTER_MIRRORED | cDraw::RASTER_REWRITE);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    const nDraw::FixedState* fixed = commandOf(0)->mpFixed;
    EXPECT_EQ(fixed->mRasterWord & cDraw::RASTER_MIRRORED, cDraw::RASTER_MIRRORED);
    const u32 raster = mDraw.getState().mFixed.mRasterWord;
    mDraw.setCamera(kIdentity, projection, cDraw::Rect{0, 0, 8, 8}, 1.0f);
    EXPECT_EQ(mDraw.getState().mFixed.mRasterWord, raster);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, red));
    EXPECT_EQ(commandOf(1)->mpFixed, fixed) << "the same camera keeps the fixed-function record";
}

TEST_F(DrawContextTest, WithoutOccludersNothingIsOccludedAndTheSetIsZero) {
    EXPECT_EQ(mDraw.setCamera(kIdentity, kIdentity, cDraw::Rect{0, 0, 8, 8}, 1.0f), mDraw.getPassMask());
    EXPECT_EQ(mDraw.getOccluderSet(), 0u);
    const f32 box[6] = {0, 0, 0, 1, 1, 1};
    const f32 frame[15] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1};
    const f32 sphere[4] = {0, 0, 0, 1};
    EXPECT_FALSE(mDraw.isOccludedAabb(box));
    EXPECT_FALSE(mDraw.isOccludedObb(frame));
    EXPECT_FALSE(mDraw.isOccludedSphere(sphere));
}

}  // namespace
