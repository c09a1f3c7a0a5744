// Clears, target copies and queries recorded through a draw context and run
// by the executor with the root archive's clear and copy programs.
#include <array>
#include <vector>

#include "render/objects/DrawQuery.h"
#include "render/objects/DrawView.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nDraw;

constexpr u32 kSize = 8;
using Rgba = std::array<u8, 4>;
constexpr f32 kRed[4] = {1, 0, 0, 1};
constexpr f32 kBlue[4] = {0, 0, 1, 1};
constexpr Rgba kRedPixel = {255, 0, 0, 255};
constexpr Rgba kBluePixel = {0, 0, 255, 255};

class ClearTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        mpTarget = makeTarget(kSize, kSize);
        mpOther = makeTarget(kSize, kSize);
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(2048, SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(whole());
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (Texture* texture : {mpTarget, mpOther}) {
            if (texture != nullptr) texture->release();
        }
        RootPackageRender::TearDown();
    }
    static cDraw::Rect whole() { return cDraw::Rect{0, 0, s32(kSize), s32(kSize)}; }
    void execute() {
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
    }
    std::vector<Rgba> picture(Texture* texture) {
        const std::vector<u8> bytes = readBack(texture->getHandle(), 0, kSize * 4, kSize);
        std::vector<Rgba> pixels(kSize * kSize);
        for (size_t i = 0; i < pixels.size() && 4 * i + 3 < bytes.size(); ++i) {
            pixels[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
        }
        return pixels;
    }
    // The commands of the items, in recording order.
    std::vector<u32> kinds() const {
        std::vector<u32> out;
        for (u32 i = 0; i < mDraw.getItemCount(); ++i) out.push_back(commandKindOf(*static_cast<const u32*>(mDraw.getItem(i)->mpCommand)));
        return out;
    }
    const ClearCommand& clearAt(u32 item) const { return *static_cast<const ClearCommand*>(mDraw.getItem(item)->mpCommand); }

    Texture* mpTarget = nullptr;
    Texture* mpOther = nullptr;
    std::vector<SortItem> mItems;
    cDraw mDraw;
};

TEST_F(ClearTest, AClearIsADeviceClearOverItsTargetAndItsQuadInsideASmallerViewport) {
    mDraw.clear(15, kBlue, 1.0f, 0);
    // Flags 0 over the whole target: a device clear of nothing.
    mDraw.clear(0, kRed, 1.0f, 0);
    // Flags 0 in the left half: the quad is drawn there.
    mDraw.setViewport(cDraw::Rect{0, 0, 4, s32(kSize)});
    mDraw.clear(0, kRed, 1.0f, 0);
    ASSERT_EQ(kinds(), (std::vector<u32>{kCommandClear, kCommandClear, kCommandClear}));
    EXPECT_EQ(clearAt(1).mFlags, 0u);
    ASSERT_NE(clearAt(2).mpFallback, nullptr);
    EXPECT_EQ(clearAt(2).mpFallback->mpTargets->mViewports[0][2], 4);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the clear programs are in the root package";
    execute();
    const std::vector<Rgba> pixels = picture(mpTarget);
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) EXPECT_EQ(pixels[y * kSize + x], x < 4 ? kRedPixel : kBluePixel) << x << "," << y;
    }
}

TEST_F(ClearTest, AQuadClearWritesOnlyTheFlaggedColourTargets) {
    RenderTargetView* both[2] = {mpTarget->getRenderTargetView(0), mpOther->getRenderTargetView(0)};
    mDraw.setRenderTargets(2, both, nullptr, 0);
    mDraw.setViewport(whole());
    mDraw.clear(15, kBlue, 1.0f, 0);
    // Target 1 only, in the left half: its quad must leave target 0 alone.
    mDraw.setViewport(cDraw::Rect{0, 0, 4, s32(kSize)});
    mDraw.clear(2, kRed, 1.0f, 0);
    execute();
    const std::vector<Rgba> first = picture(mpTarget);
    const std::vector<Rgba> second = picture(mpOther);
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            EXPECT_EQ(first[y * kSize + x], kBluePixel) << x << "," << y;
            EXPECT_EQ(second[y * kSize + x], x < 4 ? kRedPixel : kBluePixel) << x << "," << y;
        }
    }
}

TEST_F(ClearTest, ClearingOutsideTheViewportClearsTheStripsAroundIt) {
    mDraw.clearOutsideViewport(15, kRed, 1.0f, 0);
    EXPECT_EQ(mDraw.getItemCount(), 0u) << "the viewport covers the target";
    mDraw.clear(15, kBlue, 1.0f, 0);
    mDraw.setViewport(cDraw::Rect{2, 1, 6, 8});
    mDraw.clearOutsideViewport(15, kRed, 1.0f, 0);
    // Top, left and right; no bottom strip.
    ASSERT_EQ(mDraw.getClearCount(), 4u);
    EXPECT_EQ(mDraw.getClear(1).mViewport, (cDraw::Rect{0, 0, 8, 1}));
    EXPECT_EQ(mDraw.getClear(2).mViewport, (cDraw::Rect{0, 0, 2, 8}));
    EXPECT_EQ(mDraw.getClear(3).mViewport, (cDraw::Rect{6, 0, 8, 8}));
    EXPECT_EQ(mDraw.getState().mTargets.mViewports[0][0], 2) << "the viewport is restored";
    execute();
    const std::vector<Rgba> pixels = picture(mpTarget);
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1;
            EXPECT_EQ(pixels[y * kSize + x], inside ? kBluePixel : kRedPixel) << x << "," << y;
        }
    }
}

TEST_F(ClearTest, TheSceneClearsFlagsFollowAlphaAndTheAlwaysFlag) {
    struct Case {
        u32 colour;
        bool always;
        u32 viewport;
        s32 flags;  // -1: no clear
    };
    const Case cases[] = {
        {0x00FFFFFF, false, 0, -1}, {0x00FFFFFF, true, 0, 48}, {0xFF0000FF, false, 0, 15},
        {0xFF0000FF, true, 0, 63},  {0xFF0000FF, true, 8, -1}, {0xFF0000FF, true, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        mDraw.setViewportNumber(c.viewport);
        const u32 before = mDraw.getClearCount();
        mDraw.clearScene(nullptr, c.colour, c.always);
        ASSERT_EQ(mDraw.getClearCount() - before, c.flags < 0 ? 0u : 1u);
        if (c.flags >= 0) {
            EXPECT_EQ(mDraw.getClear(before).mFlags, u32(c.flags));
        }
        if (c.viewport < 8) {
            EXPECT_EQ(mDraw.getSceneTargetIndex(), 1u);
        }
    }
}

TEST_F(ClearTest, CopiesSkipEmptyRectanglesAndTheirOwnTextureAndCopyTheTarget) {
    mDraw.clear(15, kRed, 1.0f, 0);
    mDraw.copyTargetRect(cDraw::Rect{3, 0, 3, 8}, 0, 0, mpOther, 0, 0);
    mDraw.copyTargetRect(cDraw::Rect{0, 2, 8, 2}, 0, 0, mpOther, 0, 0);
    mDraw.copyTarget(mpTarget, 0, 0);
    EXPECT_EQ(kinds(), std::vector<u32>{kCommandClear});
    mDraw.copyTarget(mpOther, 0, 0);
    ASSERT_EQ(kinds(), (std::vector<u32>{kCommandClear, kCommandCopy}));
    const CopyCommand& copy = *static_cast<const CopyCommand*>(mDraw.getItem(1)->mpCommand);
    EXPECT_EQ(copy.mSourceRect[2], s32(kSize));
    EXPECT_EQ(copy.mSourceRect[3], s32(kSize));
    EXPECT_EQ(copy.mpDestination, mpOther);
    execute();
    for (const Rgba& pixel : picture(mpOther)) ASSERT_EQ(pixel, kRedPixel);
}

TEST_F(ClearTest, QueriesKeepTheirRecordingOrderAndAdvanceNoSerial) {
    OcclusionQuery query;
    mDraw.clear(15, kRed, 1.0f, 0);
    const u32 serial = *static_cast<const u32*>(mDraw.getItem(0)->mpCommand) & 0x7FFF;
    mDraw.beginQuery(&query);
    mDraw.beginQuery(&query);
    mDraw.endQuery(&query);
    mDraw.clear(15, kRed, 1.0f, 0);
    ASSERT_EQ(mDraw.getItemCount(), 5u);
    mDraw.sortItems();
    const SortItem* sorted = mDraw.getSortedItems();
    const u32 subKinds[3] = {QueryCommand::QUERY_BEGIN, QueryCommand::QUERY_BEGIN, QueryCommand::QUERY_END};
    for (u32 i = 0; i < 3; ++i) {
        const QueryCommand& command = *static_cast<const QueryCommand*>(sorted[1 + i].mpCommand);
        EXPECT_EQ(command.mWord, makeCommandWord(kCommandQuery)) << i;
        EXPECT_EQ(command.mSubKind, subKinds[i]) << i;
    }
    // The quad and the clear of each clear take one serial each.
    EXPECT_EQ(*static_cast<const u32*>(sorted[4].mpCommand) & 0x7FFF, serial + 2);
    EXPECT_EQ(query.mRefFrame, sRender::getFrameNumber() + sRender::getFrameLatency());
}

}  // namespace
