// Draw emission through the draw context over the generated package: the
// recorded commands and state records, the scene's extra passes and the
// scene-target-2 copies, multi-pass materials, failures, the frame's
// branches, and what the executor draws from the recorded items.
#include <gtest/gtest.h>

#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawState.h"
#include "render/support/DrawContextFixture.h"

namespace {

using nDraw::DrawCommand;
using nDraw::commandKindOf;

constexpr f32 kRed[4] = {1, 0, 0, 1};
constexpr f32 kGreen[4] = {0, 1, 0, 1};

// A material of a given pass count whose extra passes answer by a mask.
class PassMaterial : public nDraw::Material {
public:
    PassMaterial(u32 passes, u32 extraMask) : mPasses(passes), mExtraMask(extraMask) {}
    u32 begin(cDraw* draw, u32 sceneTarget) override {
        nDraw::Material::begin(draw, sceneTarget);
        return mPasses;
    }
    bool beginExtraPass(cDraw*, u32 pass) override {
        mAsked.push_back(pass);
        return (mExtraMask >> pass & 1) != 0;
    }
    void endExtraPass(cDraw*, u32 pass) override { mEnded.push_back(pass); }
    u32 getTechniqueId() const override { return DrawContextTest::kTechnique; }

    u32 mPasses;
    u32 mExtraMask;
    std::vector<u32> mAsked;
    std::vector<u32> mEnded;
};

const void* opacityOf(const DrawCommand* command) { return command->mpShader->values()[0]; }

TEST_F(DrawContextTest, AQuadRecordedThroughTheContextIsDrawn) {
    prepareDraws(mDraw);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 0, -1, kGreen));
    ASSERT_EQ(mDraw.getItemCount(), 2u);
    EXPECT_EQ(commandOf(0)->mpShader, commandOf(1)->mpShader) << "unchanged state shares its records";
    EXPECT_EQ(commandOf(0)->mpTargets, commandOf(1)->mpTargets);
    EXPECT_EQ(commandOf(0)->mpTargets->mpColour[0], view());
    EXPECT_EQ(commandOf(0)->mpShader->getTopologyCode(), kStrip);
    execute(mDraw);
    const std::vector<Rgba> pixels = picture();
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    EXPECT_EQ(pixels[3 * kSize + 1], green);
    EXPECT_EQ(pixels[3 * kSize + 6], red);
    EXPECT_EQ(pixels[7 * kSize + 7], red);
}

TEST_F(DrawContextTest, DrawsShareTheVertexBindingOfTheirStride) {
    prepareDraws(mDraw);
    mDraw.beginDraw();
    u8* first = static_cast<u8*>(mDraw.allocVertices(4, stride()));
    u8* second = static_cast<u8*>(mDraw.allocVertices(3, stride()));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(second, first + 4 * stride());
    EXPECT_EQ(commandOf(0)->mpVertices, commandOf(1)->mpVertices);
    EXPECT_EQ(commandOf(1)->mArgs[0], 3u);
    EXPECT_EQ(commandOf(1)->mArgs[1], 4u) << "the second draw starts after the first";
    u8* base = static_cast<u8*>(render().getMappedVertices());
    EXPECT_EQ(commandOf(0)->mpVertices->mOffsets[0], u32(first - base));
    // Another stride: a new binding at the new vertices, counted from 0.
    u8* other = static_cast<u8*>(mDraw.allocVertices(2, 16));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(commandOf(2)->mpVertices, commandOf(1)->mpVertices);
    EXPECT_EQ(commandOf(2)->mpVertices->mOffsets[0], u32(other - base));
    EXPECT_EQ(commandOf(2)->mpVertices->mStrides[0], 16u);
    EXPECT_EQ(commandOf(2)->mArgs[1], 0u);
    // Indexed: the indices' place in the ring, the base vertex after the counter.
    u16* indices = nullptr;
    ASSERT_NE(mDraw.allocIndexedVertices(5, 4, 6, 16, &indices), nullptr);
    ASSERT_NE(indices, nullptr);
    const DrawCommand* indexed = commandOf(3);
    EXPECT_EQ(commandKindOf(indexed->mWord), nDraw::kCommandDrawIndexed);
    EXPECT_EQ(indexed->mArgs[0], 6u);
    EXPECT_EQ(indexed->mArgs[1], u32(indices - static_cast<u16*>(render().getMappedIndices())));
    EXPECT_EQ(indexed->mArgs[2], 5u + 2u);
    mDraw.endDraw();
}

TEST_F(DrawContextTest, ADrawWithoutAProgramRecordsNothing) {
    prepareDraws(mDraw);
    mDraw.setStreamLayout(0, 0);
    mDraw.beginDraw();
    EXPECT_EQ(mDraw.allocVertices(4, stride()), nullptr);
    u16* indices = reinterpret_cast<u16*>(1);
    EXPECT_EQ(mDraw.allocIndexedVertices(0, 4, 6, stride(), &indices), nullptr);
    EXPECT_EQ(indices, nullptr);
    mDraw.endDraw();
    EXPECT_NE(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u);
    EXPECT_EQ(mDraw.getRecordingFlags() & (cDraw::REC_NO_SHADER | cDraw::REC_HAS_SHADER), 0u);
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    mDraw.setStreamLayout(0, kClearLayout);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
}

TEST_F(DrawContextTest, ADispatchIsRecordedAtTheSortKeyUnderTheDrawCondition) {
    prepareDraws(mDraw);
    mDraw.setBasePriority(7);
    const u32 key = mDraw.getCurrentKey();
    mDraw.beginDraw();
    ASSERT_TRUE(mDraw.dispatch(64, 36, 1));
    EXPECT_FALSE(mDraw.dispatch(0, 36, 1)) << "an empty grid records nothing";
    mDraw.endDraw();
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    const DrawCommand* command = commandOf(0);
    EXPECT_EQ(commandKindOf(command->mWord), nDraw::kCommandDispatch);
    EXPECT_EQ(command->mArgs[0], 64u);
    EXPECT_EQ(command->mArgs[1], 36u);
    EXPECT_EQ(command->mArgs[2], 1u);
    EXPECT_EQ(command->mpVertices, nullptr);
    EXPECT_EQ(mDraw.getItem(0)->mKey, key);
    // Without a program it records nothing, as a draw would.
    mDraw.setStreamLayout(0, 0);
    mDraw.beginDraw();
    EXPECT_FALSE(mDraw.dispatch(1, 1, 1));
    mDraw.endDraw();
    EXPECT_EQ(mDraw.getItemCount(), 1u);
}

TEST_F(DrawContextTest, AnInstancedDrawRecordsKindTwoFromTheCallersBuffer) {
    prepareDraws(mDraw);
    mDraw.beginDraw();
    EXPECT_FALSE(mDraw.drawInstanced(4, 0, 3, 0)) << "no buffer bound";
    mDraw.endDraw();
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(64u, 0u, nullptr);
    ASSERT_NE(buffer, nullptr);
    mDraw.setVertexBuffer(buffer, 4, 0);
    mDraw.beginDraw();
    ASSERT_TRUE(mDraw.drawInstanced(16, 2, 540, 1));
    EXPECT_FALSE(mDraw.drawInstanced(16, 0, 0, 0)) << "no instances";
    EXPECT_FALSE(mDraw.drawInstanced(0, 0, 5, 0)) << "no vertices";
    mDraw.endDraw();
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    const DrawCommand* command = commandOf(0);
    EXPECT_EQ(commandKindOf(command->mWord), nDraw::kCommandDrawInstanced);
    EXPECT_EQ(command->mArgs[0], 16u);
    EXPECT_EQ(command->mArgs[1], 2u);
    EXPECT_EQ(command->mArgs[2], 540u);
    EXPECT_EQ(command->mArgs[3], 1u);
    ASSERT_NE(command->mpVertices, nullptr);
    EXPECT_EQ(command->mpVertices->mpStreams[0], buffer);
    mDraw.setVertexBuffer(nullptr, 0, 0);
    buffer->release();
}

// A model's buffers released by their owner in the frame that drew them (the
// old stage at a place change) are still read when the frame executes: they
// wait in the deferred list until no frame in flight can use them.
TEST_F(DrawContextTest, BuffersReleasedAfterTheirDrawLiveUntilTheFrameHasExecuted) {
    std::vector<u8> quad(4 * stride());
    fillQuad(quad.data(), -1, 1, 1, -1, kGreen);
    const u16 order[4] = {0, 1, 2, 3};
    nDraw::VertexBuffer* vertices = nDraw::allocate<nDraw::VertexBuffer>(u32(quad.size()), 0u, static_cast<const void*>(quad.data()));
    nDraw::IndexBuffer* indices = nDraw::allocate<nDraw::IndexBuffer>(u32(sizeof(order)), 0u, static_cast<const void*>(order));
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    prepareDraws(mDraw);
    mDraw.setVertexBuffer(vertices, stride(), 0);
    mDraw.setIndexBuffer(indices);
    mDraw.beginDraw();
    ASSERT_TRUE(mDraw.drawIndices(4, 0, 0));
    mDraw.endDraw();
    mDraw.setVertexBuffer(nullptr, 0, 0);
    mDraw.setIndexBuffer(nullptr);
    const u32 before = render().getDeferredCount();
    vertices->release();
    indices->release();
    EXPECT_EQ(render().getDeferredCount(), before + 2) << "both buffers wait for the frame";
    execute(mDraw);
    EXPECT_EQ(picture()[4 * kSize + 4], (Rgba{0, 255, 0, 255})) << "the frame drew from the released buffers";
    const s32 executed = sRender::getFrameNumber();
    for (s32 later = 1; later <= 8 && render().getDeferredCount() > before; ++later) {
        sRender::publishFrame(executed + later, sRender::getFrameLatency());
        render().sweepDeferred();
    }
    EXPECT_EQ(render().getDeferredCount(), before) << "deleted once their frames are over";
}

TEST_F(DrawContextTest, ExhaustedFrameMemoryLeavesTheOperationUnrecordedUntilItReturns) {
    const s32 used = render().mDrawBufferPt;
    render().mDrawBufferPt = s32(render().mDrawBufferSize);
    cDraw draw;
    std::vector<nDraw::SortItem> items(16);
    draw.beginFrame(items.data(), 16);
    prepareDraws(draw);
    EXPECT_EQ(draw.getSlot(cDraw::SLOT_SCREEN).mpValue, defaultOf(cDraw::SLOT_SCREEN).mpValue);
    EXPECT_FALSE(drawQuad(draw, -1, 1, 1, -1, kRed));
    EXPECT_EQ(draw.getItemCount(), 0u);
    render().mDrawBufferPt = used;
    EXPECT_TRUE(drawQuad(draw, -1, 1, 1, -1, kRed));
    EXPECT_EQ(draw.getItemCount(), 1u);
}

TEST_F(DrawContextTest, AMaterialOfNoPassesSuppressesItsDraws) {
    prepareDraws(mDraw);
    PassMaterial material(0, 0);
    mDraw.beginMaterial(&material);
    EXPECT_FALSE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
    mDraw.endMaterial();
    EXPECT_EQ(mDraw.getItemCount(), 0u);
    EXPECT_TRUE(material.mAsked.empty());
    EXPECT_EQ(mDraw.getRecordingFlags(), 0u);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
}

TEST_F(DrawContextTest, ExtraMaterialPassesReplayTheDrawsWithTheStateOfTheirTime) {
    prepareDraws(mDraw);
    PassMaterial material(3, 0x1);  // the second extra pass answers false
    mDraw.beginMaterial(&material);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
    const void* opaque = opacityOf(commandOf(0));
    mDraw.setOpacity(0.5f);
    ASSERT_TRUE(drawQuad(mDraw, -1, 1, 0, -1, kGreen));
    const void* half = opacityOf(commandOf(1));
    ASSERT_NE(half, opaque);
    mDraw.endMaterial();
    EXPECT_EQ(material.mAsked, (std::vector<u32>{0, 1}));
    EXPECT_EQ(material.mEnded, (std::vector<u32>{0}));
    ASSERT_EQ(mDraw.getItemCount(), 4u) << "one copy of each draw";
    EXPECT_EQ(opacityOf(commandOf(2)), opaque);
    EXPECT_EQ(opacityOf(commandOf(3)), half);
    EXPECT_EQ(commandOf(3)->mArgs[1], commandOf(1)->mArgs[1]) << "copies draw the same vertices";
    EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_OPACITY).mpValue, half) << "the material's last state stays";
    EXPECT_EQ(mDraw.getRecordingFlags() & (cDraw::REC_LOGGING | cDraw::REC_ONE_PASS), 0u);
    execute(mDraw);
    EXPECT_EQ(picture()[0], (Rgba{0, 255, 0, 255}));
}

TEST_F(DrawContextTest, TheStateLogHoldsAThousandAndTwentyFourChanges) {
    PassMaterial material(2, 0x1);
    mDraw.beginMaterial(&material);
    for (u32 i = 0; i < cDraw::STATE_LOG_MAX; ++i) mDraw.setStreamLayout(1, i + 1);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    mDraw.setStreamLayout(1, 0);
    EXPECT_EQ(mDraw.getStateLogLength(), cDraw::STATE_LOG_MAX);
    EXPECT_EQ(mDraw.getStreamLayout(1), cDraw::STATE_LOG_MAX) << "the change past the log is dropped";
    EXPECT_NE(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    mDraw.endMaterial();
}

TEST_F(DrawContextTest, DepthWritingDrawsOfTheMainTargetGetTheExtraPass) {
    nDraw::Scene scene;
    scene.mColorTargets[12][0] = mpTarget;
    scene.mDepthTargets[12] = mpDepth;
    scene.mColorTargets[3][0] = mpOther;
    scene.mDepthTargets[3] = mpDepth;
    scene.mColorTargets[2][0] = mpOther;
    scene.mDepthTargets[2] = mpDepth;
    prepareDraws(mDraw);
    mDraw.setScene(&scene);
    mDraw.setSceneTarget(12, true);
    mDraw.setViewport(cDraw::Rect{0, 0, s32(kSize), s32(kSize)});
    mDraw.beginDraw();
    u16* indices = nullptr;
    ASSERT_NE(mDraw.allocIndexedVertices(0, 4, 4, stride(), &indices), nullptr);
    mDraw.endDraw();
    ASSERT_EQ(mDraw.getItemCount(), 2u);
    const nDraw::SortItem* copy = mDraw.getItem(1);
    EXPECT_EQ(copy->mKey >> 27, 3u);
    EXPECT_EQ(copy->mKey & 0x7FFFFFF, ((12u << 27) >> 5) & 0x7FFFFFF);
    const DrawCommand* extra = commandOf(1);
    EXPECT_EQ(commandKindOf(extra->mWord), nDraw::kCommandDrawIndexed);
    EXPECT_EQ(extra->mArgs[1], commandOf(0)->mArgs[1]);
    EXPECT_EQ(extra->mpTargets->mpColour[0], mpOther->getRenderTargetView(0));
    EXPECT_EQ(extra->mpTargets->getColourCount(), 1u);
    EXPECT_EQ(extra->mpFixed->mpBlend, defaultOf(413).mpValue);
    // Without extra passes on the context, or with a test-only depth state, none.
    mDraw.setContextFlags(mDraw.getContextFlags() & ~cDraw::CTX_EXTRA_PASSES);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
    EXPECT_EQ(mDraw.getItemCount(), 3u);
    mDraw.setContextFlags(mDraw.getContextFlags() | cDraw::CTX_EXTRA_PASSES);
    // Target flag 0x40 copies draws into scene target 2, winding mirrored.
    mDraw.setRenderTarget(view(), depthView(), 0x40);
    EXPECT_TRUE(drawQuad(mDraw, -1, 1, 1, -1, kRed));
    ASSERT_EQ(mDraw.getItemCount(), 5u);
    EXPECT_EQ(mDraw.getItem(4)->mKey, 2u << 27 | (mDraw.getItem(3)->mKey & 0x7FFFFFF));
    EXPECT_EQ(commandOf(4)->mpFixed->mRasterWord & cDraw::RASTER_MIRRORED,
              (commandOf(3)->mpFixed->mRasterWord & cDraw::RASTER_MIRRORED) ^ cDraw::RASTER_MIRRORED);
    mDraw.setScene(nullptr);
}

TEST_F(DrawContextTest, TheFrameRecordsItsCommonOverlayAndSystemMenuBranches) {
    render().drawFrame();
    const cDraw& draw = render().mDraw;
    ASSERT_EQ(draw.mBranchNum, 3u);
    EXPECT_STREQ(draw.getBranch(0)->mpName, "Common");
    EXPECT_STREQ(draw.getBranch(1)->mpName, "Overlay");
    EXPECT_STREQ(draw.getBranch(2)->mpName, "SysMenu");
    EXPECT_EQ(draw.getItemCount(), 3u);
    EXPECT_EQ(draw.getSceneTargetIndex(), 24u);
    EXPECT_EQ(draw.getItem(0)->mKey >> 27, 0u) << "the common branch sits under scene target 0";
}

}  // namespace
