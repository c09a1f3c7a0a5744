// The constant blocks and slots of a share over the generated package: the
// words a block does not write keep their earlier values, the reset slots
// are not logged, and the shader key carries the float shader parameter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/material/DrawMaterial.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/support/DrawContextFixture.h"

namespace {

using nPrim::TagEntry;
using nPrim::TagItem;

// A material of two passes, so the context logs its state changes.
class LoggingMaterial : public nDraw::Material {
public:
    u32 begin(cDraw* draw, u32 sceneTarget) override {
        nDraw::Material::begin(draw, sceneTarget);
        return 2;
    }
    bool beginExtraPass(cDraw*, u32) override { return false; }
    u32 getTechniqueId() const override { return DrawContextTest::kTechnique; }
};

class sPrimitiveBlocksTest : public DrawContextTest {
protected:
    // Fills the slot's block with `value` in its first `count` words.
    void fill(u32 slot, u32 count, f32 value) {
        std::vector<f32> words(count, value);
        mDraw.setConstants(slot, words.data(), count);
    }
    const f32* block(u32 slot) const { return static_cast<const f32*>(mDraw.getSlot(slot).mpValue); }
    // Draws one share of one four-vertex tag of the state word.
    void drawOne(u64 stateWord, const void* const* params = nullptr) {
        std::vector<u8> vertices(4 * nPrim::VERTEX_BYTES);
        TagEntry entry{stateWord, 3u << 27 | 10u << 12, 0, nullptr, params, vertices.data(), nullptr, 4, 0};
        TagItem item{&entry, entry.mSortKey, 0};
        mSystem.drawTags(mDraw, sPrimitive::Share{0, &item, 1, 1});
    }

    sPrimitive mSystem{0, 0};
};

TEST_F(sPrimitiveBlocksTest, WordsABlockDoesNotWriteKeepTheirEarlierValues) {
    mDraw.setViewport(cDraw::Rect{0, 0, 8, 8});
    fill(688, 16, 7.0f);
    fill(696, 7, 7.0f);
    fill(697, 8, 7.0f);
    f32 p6[6] = {1, 2, 0, 3, 4, 5};
    const s32 sign = -2;
    std::memcpy(&p6[2], &sign, 4);
    const f32 p7[8] = {9, 9, 9, 9, 10, 11, 12, 13};
    const void* params[nPrim::PARAM_NUM] = {};
    params[6] = p6;
    params[7] = p7;
    drawOne(1 | 1ull << (32 + 29) | 1ull << (32 + 31), params);

    const f32* mapping = block(688);
    ASSERT_NE(mapping, nullptr);
    EXPECT_FLOAT_EQ(mapping[0], 1.0f / 8);
    EXPECT_FLOAT_EQ(mapping[8], mSystem.mSceneClampRange);
    for (u32 w = 9; w < 12; ++w) EXPECT_EQ(mapping[w], 7.0f) << "688 word " << w;
    EXPECT_FLOAT_EQ(mapping[12], 1.0f / 1280);

    const f32 expected696[7] = {3, 4, 5, 7, 1, 2, -2};
    const f32 expected697[8] = {7, 7, 7, 7, 10, 11, 12, 13};
    for (u32 w = 0; w < 7; ++w) EXPECT_EQ(block(696)[w], expected696[w]) << "696 word " << w;
    for (u32 w = 0; w < 8; ++w) EXPECT_EQ(block(697)[w], expected697[w]) << "697 word " << w;

}

TEST_F(sPrimitiveBlocksTest, TheResetSlotsTakeTheirDefaultsWithoutLogging) {
    LoggingMaterial material;
    const auto logged = [&](bool moved) {
        mDraw.beginMaterial(&material);
        if (moved) {
            for (u32 slot : {586u, 570u, 579u}) mDraw.setSlot(slot, &material, 1);
        }
        const u32 before = mDraw.getStateLogLength();
        drawOne(1);
        const u32 length = mDraw.getStateLogLength() - before;
        mDraw.endMaterial();
        return length;
    };
    logged(false);  // the run's other slots settle
    const u32 atDefaults = logged(false);
    EXPECT_EQ(logged(true), atDefaults) << "the resets add nothing to the log";
    for (u32 slot : {586u, 570u, 579u}) {
        EXPECT_EQ(mDraw.getSlot(slot).mpValue, defaultOf(slot).mpValue) << slot;
        EXPECT_EQ(mDraw.getSlot(slot).mWord, defaultOf(slot).mWord) << slot;
    }
}

TEST_F(sPrimitiveBlocksTest, TheShaderKeyCarriesTheFloatShaderParameter) {
    for (u64 stateWord : {u64(1), u64(13), u64(20)}) {
        mDraw.setShaderParameter(0);
        mSystem.setupTopology(mDraw, stateWord);
        EXPECT_EQ(mDraw.getShaderParameter(), 1407826806u) << stateWord;
    }
}

TEST_F(sPrimitiveBlocksTest, AP0BlockLightsThePrimitiveThroughTheScene) {
    // With no light in the scene the lookup switches the harmonics off
    // (slot 1364 takes the default of slot 1365); without high bit 7 or
    // without a scene nothing is looked up.
    constexpr u32 kHarmonicsSwitch = 1364;
    const f32 p0[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    const void* params[nPrim::PARAM_NUM] = {};
    params[0] = p0;
    const u64 lit = 1 | 1ull << (32 + 7);
    const void* before = mDraw.getSlot(kHarmonicsSwitch).mpValue;
    drawOne(lit, params);
    EXPECT_EQ(mDraw.getSlot(kHarmonicsSwitch).mpValue, before) << "no scene";
    sScene* scene = kxNew<sScene>();
    drawOne(1, params);
    EXPECT_EQ(mDraw.getSlot(kHarmonicsSwitch).mpValue, before) << "no high bit 7";
    drawOne(lit, params);
    EXPECT_EQ(mDraw.getSlot(kHarmonicsSwitch).mpValue, mDraw.getDefault(1365));
    kxDelete(scene);
}

}  // namespace
