// The GUI draw helper: state tables, the stencil arithmetic of nested masks,
// the colour stack and its limits, and the scissor mapping to target pixels.
#include "gui/draw/GUIDraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/device/cDraw.h"

namespace {

using nGUI::Draw;
using nGUI::DrawLog;
using nGUI::DrawLogEntry;

struct Helper {
    explicit Helper(bool is3D = false) {
        context.setViewport(cDraw::Rect{0, 0, 1280, 720});
        draw = Draw(&context, is3D, &log);
    }
    cDraw context;
    DrawLog log;
    Draw draw;
};

TEST(GUIDrawTest, ConstructionSelectsThePassTargetDepthAndOptions) {
    Helper two;
    EXPECT_EQ(two.draw.getSceneTarget(), 23u);
    EXPECT_EQ(two.draw.getDrawPass(), 2u);
    EXPECT_EQ(two.draw.getDepthMode(), 1u);
    EXPECT_EQ(two.draw.getDepthStencilId(), 0x1C2u);
    EXPECT_EQ(two.draw.getOption(2484), 2485u);
    EXPECT_EQ(two.draw.getOption(2487), 2488u);
    EXPECT_EQ(two.draw.getRasterId(), 0x1CFu);
    EXPECT_TRUE(two.draw.isDrawing());
    EXPECT_EQ(two.context.getStreamLayout(0), 0xFC6E2054u);
    Helper three(true);
    EXPECT_EQ(three.draw.getSceneTarget(), 17u);
    EXPECT_EQ(three.draw.getDrawPass(), 3u);
    EXPECT_EQ(three.draw.getDepthStencilId(), 0x1C3u);
    EXPECT_EQ(three.draw.getOption(2484), 2486u);
    EXPECT_TRUE(three.draw.is3D());
}

TEST(GUIDrawTest, BlendAndSamplerIndexesSelectTheirStatesAndOptions) {
    struct Case {
        u32 index;
        u32 blend;
    };
    for (Case c : {Case{0, 0x18F}, Case{1, 0x192}, Case{19, 0x301}, Case{21, 0x1A2}, Case{22, 0x18F}, Case{200, 0x18F}}) {
        Helper h;
        h.draw.setBlendState(c.index);
        EXPECT_EQ(h.draw.getBlendId(), c.blend) << c.index;
    }
    struct Sampler {
        u32 index;
        bool option;
        u32 state;
        u32 sampling;
    };
    for (Sampler s : {Sampler{0, true, 0x188, 2491}, Sampler{1, true, 0x18E, 2492}, Sampler{2, true, 0x187, 2491},
                      Sampler{3, false, 0x18D, 2490}, Sampler{4, true, 0x188, 2490}}) {
        Helper h;
        h.draw.setSamplerState(s.index, s.option);
        EXPECT_EQ(h.draw.getSamplerId(), s.state) << s.index;
        EXPECT_EQ(h.draw.getOption(2490), s.sampling) << s.index;
    }
}

TEST(GUIDrawTest, RepeatedSettersRecordNothing) {
    Helper h;
    h.draw.setBlendState(1);
    h.draw.setSamplerState(2, false);
    h.draw.setDepthMode(2);
    const size_t length = h.log.size();
    h.draw.setBlendState(1);
    h.draw.setSamplerState(2, false);
    h.draw.setDepthMode(2);
    h.draw.setDepthMode(0);
    h.draw.setDepthMode(9);
    EXPECT_EQ(h.log.size(), length);
}

TEST(GUIDrawTest, NestedStencilMasksUseRisingReferencesAndPopBackToTheBase) {
    Helper h;
    h.draw.pushStencilMask(1);
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x307u);  // mode 1, variant 1: write
    EXPECT_EQ(h.draw.getStencilReference(), 1u);
    h.draw.setBlendState(5);
    EXPECT_EQ(h.draw.getBlendId(), 0x19Bu);  // stencil writing
    h.draw.beginStencilTest();
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x308u);  // inside
    h.draw.pushStencilMask(1);
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x30Au);  // raise where equal to B + 1
    EXPECT_EQ(h.draw.getStencilReference(), 1u);
    h.draw.beginStencilTest();
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x308u);
    EXPECT_EQ(h.draw.getStencilReference(), 2u);
    h.draw.popStencilMask();
    EXPECT_EQ(h.draw.getStencilReference(), 1u);
    h.draw.popStencilMask();
    EXPECT_EQ(h.draw.getDepthStencilId(), Draw::depthStencilId(1, 0));
    EXPECT_EQ(h.draw.getStencilReference(), 0u);
    // Only the first mask of the draw cleared the stencil.
    h.draw.pushStencilMask(5);
    EXPECT_EQ(h.draw.getStencilBase(), 2u);
    h.draw.beginStencilTest();
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x309u);  // kind 5 outermost: outside, as kind 2
    u32 clears = 0;
    for (const DrawLogEntry& e : h.log) clears += e.mKind == DrawLogEntry::CLEAR_QUAD ? 1 : 0;
    EXPECT_EQ(clears, 1u);
}

TEST(GUIDrawTest, StacksIgnorePushesPastSixteenPopsAtZeroAndMasksPast255) {
    Helper h;
    h.draw.popColor();
    h.draw.popStencilMask();
    EXPECT_EQ(h.draw.getColorDepth(), 0u);
    for (u32 i = 0; i < 17; ++i) h.draw.pushColor({1, 1, 1, 0.5f}, {});
    EXPECT_EQ(h.draw.getColorDepth(), 16u);
    EXPECT_FLOAT_EQ(h.draw.getMulColor().a, 1.0f / 65536.0f);
    for (u32 i = 0; i < 17; ++i) h.draw.pushStencilMask(1);
    EXPECT_EQ(h.draw.getStencilDepth(), 16u);
    for (u32 i = 0; i < 16; ++i) h.draw.popStencilMask();
    for (u32 round = 0; round < 300; ++round) {
        h.draw.pushStencilMask(1);
        h.draw.popStencilMask();
    }
    EXPECT_EQ(h.draw.getStencilCounter(), 255u);
    EXPECT_EQ(h.draw.getStencilDepth(), 0u);
}

TEST(GUIDrawTest, ColourStackComposesAndAlphaZeroStopsDrawingUntilItsPop) {
    Helper h;
    h.draw.pushColor({0.5f, 1, 1, 1}, {0.25f, 0, 0, 0});
    EXPECT_EQ(h.draw.getOption(2497), 2498u);
    h.draw.pushColor({0.5f, 1, 1, 0}, {0.5f, 0, 0, 0});
    EXPECT_FLOAT_EQ(h.draw.getMulColor().r, 0.25f);
    EXPECT_FLOAT_EQ(h.draw.getAddColor().r, 0.5f * 0.5f + 0.25f);
    EXPECT_FALSE(h.draw.isDrawing());
    h.draw.popColor();
    EXPECT_TRUE(h.draw.isDrawing());
    h.draw.popColor();
    EXPECT_EQ(h.draw.getOption(2497), 2497u);
    h.draw.setSaturation(true, 0.25f);
    EXPECT_EQ(h.draw.getOption(2499), 2500u);
    const DrawLogEntry& block = h.log[h.log.size() - 2];
    ASSERT_EQ(block.mId, nGUI::DrawId::SATURATION_BLOCK);
    EXPECT_EQ((std::vector<f32>(block.mWords, block.mWords + 4)), (std::vector<f32>{0.25f, 0.25f, 0.25f, 0.0f}));
    h.draw.setSaturation(false, 0.0f);
    EXPECT_EQ(h.draw.getOption(2499), 2499u);
}

TEST(GUIDrawTest, ScissorRectanglesMapToTargetPixelsAndClampToTheViewport) {
    struct Case {
        Draw::Rect in;
        s32 out[4];
    };
    for (Case c : {Case{{10, 20, 100, 200}, {15, 30, 150, 300}}, Case{{-300, 20, -100, 200}, {0, 30, 0, 300}},
                   Case{{1000, 600, 2000, 900}, {0, 0, 0, 0}}}) {
        Helper h;
        h.draw.setMapping(0, 0, 1.5f, 1.5f);
        h.draw.setScissorRect(c.in);
        const s32* s = h.context.getState().mTargets.mScissors[0];
        EXPECT_EQ((std::vector<s32>{s[0], s[1], s[2], s[3]}), (std::vector<s32>{c.out[0], c.out[1], c.out[2], c.out[3]}));
        EXPECT_EQ(h.draw.getScissorRect(), c.in);
        // The context starts without a scissor: an empty result changes nothing.
        const bool empty = c.out[2] == 0 && c.out[3] == 0;
        EXPECT_EQ(h.log.back().mKind == DrawLogEntry::SCISSOR, !empty);
    }
}

TEST(GUIDrawTest, UnitStencilUsesTheWriteVariantAndSkipsMasks) {
    Helper h;
    h.draw.enableUnitStencil(9);
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x307u);
    EXPECT_EQ(h.draw.getStencilReference(), 9u);
    h.draw.pushStencilMask(1);
    h.draw.beginStencilTest();
    h.draw.setDepthMode(3);
    EXPECT_EQ(h.draw.getStencilDepth(), 0u);
    EXPECT_EQ(h.draw.getDepthStencilId(), 0x1C9u);
    EXPECT_EQ(h.draw.getStencilReference(), 9u);
}

TEST(GUIDrawTest, MaskLayersDoNothingWithoutTheMaskTexture) {
    Helper h;
    h.draw.pushMaskLayer(3);
    h.draw.beginMaskTest();
    EXPECT_EQ(h.draw.getMaskLayerDepth(), 0u);
    EXPECT_EQ(h.draw.getOption(2493), 2493u);
    h.draw.popMaskLayer();
    EXPECT_EQ(h.draw.getOption(2501), 2501u);
}

}  // namespace
