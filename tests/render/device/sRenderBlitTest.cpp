// The render system's screen quads: frame caches captured on request and
// drawn back, and mip generation with its clear of a 1x1 last level.
#include <vector>

#include "render/objects/DrawView.h"
#include "render/support/RootPackageRender.h"

namespace {

using namespace nDraw;

class BlitTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped()) return;
        ASSERT_NE(render().mpPrimaryScene, nullptr);
        mpTarget = makeTarget(64, 64);
        mItems.assign(2048, SortItem{});
        newFrame();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpTarget != nullptr) mpTarget->release();
        RootPackageRender::TearDown();
    }
    // A frame of its own for each case: the small test rings hold few pages.
    void newFrame() {
        if (render().isFrameBegun()) render().endFrame();
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), nullptr, 0);
    }
    Texture* mpTarget = nullptr;
    std::vector<SortItem> mItems;
    cDraw mDraw;
};

TEST_F(BlitTest, ACacheIsCapturedOnlyWhenRequestedAtTheFrameAndDrawnOnlyOnceCaptured) {
    sRender& r = render();
    r.beginCache(0);
    r.endCache(0);
    r.captureFrameCaches(mDraw);
    r.drawFrameCache(mDraw, nullptr, nullptr, 0);
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    EXPECT_EQ(r.getFrameCacheState(0), sRender::CACHE_IDLE);

    // Indexes outside the caches are ignored.
    r.beginCache(1);
    EXPECT_EQ(r.getFrameCacheState(1), sRender::CACHE_IDLE);
    r.drawFrameCache(mDraw, nullptr, nullptr, 7);
    EXPECT_EQ(mDraw.getItemCount(), 0u);

    r.beginCache(0);
    EXPECT_EQ(r.getFrameCacheState(0), sRender::CACHE_REQUESTED);
    r.captureFrameCaches(mDraw);
    EXPECT_EQ(r.getFrameCacheState(0), sRender::CACHE_CAPTURED);
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    const DrawCommand& capture = *static_cast<const DrawCommand*>(mDraw.getItem(0)->mpCommand);
    EXPECT_EQ(capture.mpTargets->mpColour[0], r.mpFrameCacheBuffer->getRenderTargetView(0));
    const cDraw::Rect corner{0, 0, 64, 32};
    r.drawFrameCache(mDraw, &corner, nullptr, 0);
    ASSERT_EQ(mDraw.getItemCount(), 2u);
    const DrawCommand& drawn = *static_cast<const DrawCommand*>(mDraw.getItem(1)->mpCommand);
    EXPECT_EQ(drawn.mpTargets->mViewports[0][2], 64);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);

    // Extra caches are made at the next capture and numbered from 1.
    r.requestExtraFrameCaches(2);
    r.captureFrameCaches(mDraw);
    EXPECT_EQ(r.getExtraFrameCacheCount(), 2u);
    r.beginCache(2);
    EXPECT_EQ(r.getFrameCacheState(2), sRender::CACHE_REQUESTED);
    EXPECT_EQ(r.getFrameCacheState(3), sRender::CACHE_IDLE);
    r.releaseFrameCaches();
    EXPECT_EQ(r.getExtraFrameCacheCount(), 0u);
}

TEST_F(BlitTest, WithTheClearLastFlagOnlyA1x1LevelIsClearedInsteadOfFiltered) {
    struct Case {
        u32 width, height, levels;
        bool clearLast;
        u32 clears, draws;
    };
    // 4x1 reaches height 1 first: its 2x1 level is filtered, only 1x1 cleared.
    const Case cases[] = {{2, 2, 2, true, 1, 0}, {2, 2, 2, false, 0, 1}, {4, 1, 3, true, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 100 + c.levels * 10 + c.clearLast);
        Texture* texture = makeTarget(c.width, c.height, c.levels);
        newFrame();
        render().generateMipmaps(mDraw, texture, nullptr, 0xE8A1443A, c.clearLast);
        EXPECT_EQ(mDraw.getClearCount(), c.clears);
        if (c.clears != 0) {
            EXPECT_EQ(mDraw.getClear(0).mViewport, (cDraw::Rect{0, 0, 1, 1}));
        }
        u32 draws = 0;
        for (u32 i = 0; i < mDraw.getItemCount(); ++i) {
            draws += commandKindOf(*static_cast<const u32*>(mDraw.getItem(i)->mpCommand)) == kCommandDraw ? 1 : 0;
        }
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
        texture->release();
    }
}

}  // namespace
