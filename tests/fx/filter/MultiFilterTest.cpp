// The multi-region filters: capacity and draw maximum, the slots' texture
// keeping, the weighing and order of a frame's entries for the identity
// camera, the per-kind fades and the unit's removal without entries.
#include <gtest/gtest.h>

#include <vector>

#include "fx/filter/uMultiFilter.h"
#include "fx/support/FilterSceneFixture.h"

namespace {

// A bloom unit that notes what it would draw.
class RecordingBloom : public uMultiBloomFilter {
public:
    struct Drawn {
        u32 mSlot;
        f32 mStrength;
    };
    void drawEntry(cDraw&, u32 i, f32 strength) override { mDrawn.push_back({i, strength}); }
    std::vector<Drawn> mDrawn;
};

// One entry's settings: order key, depth in front of the camera, strength.
struct Spec {
    u32 mKey;
    f32 mZ;
    f32 mWeight;
    u32 mMask = 1;
};

void fill(uMultiBloomFilter::Entry& e, u32 key0, f32 z, f32 viewWeight, u32 source, u32 mask = 1) {
    e.mHead.mViewMask = mask;
    e.mHead.mOrderKey0 = key0;
    e.mHead.mSourceId[0] = source;
    e.mHead.mViewWeight[0] = viewWeight;
    e.mBlock.mPos = {0.0f, 0.0f, z, 0.0f};
    e.mBlock.setDistanceFade(0.0f, 1000.0f);
}

bool submit(uMultiBloomFilter& unit, u32 key0, f32 z, f32 viewWeight, u32 source, u32 mask = 1) {
    uMultiBloomFilter::Entry e;
    fill(e, key0, z, viewWeight, source, mask);
    return unit.addEntry(e);
}

class MultiFilterTest : public FilterSceneTest {
protected:
    // One draw of `unit` in viewport 0 of the identity camera (at the
    // origin, looking down -z).
    void drawIn(uMultiFilter& unit) {
        beginRenderFrame();
        beginContext();
        unit.draw(mDraw);
        render().endFrame();
    }
};

TEST_F(MultiFilterTest, CapacityDrawMaximumAndSlots) {
    RecordingBloom unit;
    EXPECT_EQ(unit.mPass, 5);
    EXPECT_EQ(unit.mPriority, 1u);
    EXPECT_EQ(unit.getDrawMax(), 1u);
    const u32 maxima[][2] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}};
    for (const auto& m : maxima) {
        unit.setDrawMax(m[0]);
        EXPECT_EQ(unit.getDrawMax(), m[1]) << m[0];
    }
    EXPECT_FALSE(submit(unit, 0, -10.0f, 1.0f, 1)) << "no slots yet";
    unit.setDrawNum(2);
    ASSERT_TRUE(unit.hasEntries());
    EXPECT_EQ(unit.getEntry(0)->mSourceId[2], ~0u) << "a fresh slot has no source";
    EXPECT_FLOAT_EQ(unit.getBlock(1)->mBloomDispersion, 8.0f) << "the kind's defaults";
    EXPECT_TRUE(submit(unit, 0, -10.0f, 1.0f, 1));
    EXPECT_TRUE(submit(unit, 0, -10.0f, 1.0f, 2));
    EXPECT_FALSE(submit(unit, 0, -10.0f, 1.0f, 3)) << "beyond the capacity";
    EXPECT_EQ(unit.getEntryNum(), 2u);
    // The same source keeps its slot's textures.
    nDraw::Texture* gather = unit.getBlock(0)->mpRTGather;
    ASSERT_NE(gather, nullptr);
    unit.setBeFlag(1);
    unit.move();  // the first move only starts
    EXPECT_EQ(unit.getEntryNum(), 2u);
    unit.move();
    EXPECT_EQ(unit.getEntryNum(), 0u);
    uMultiBloomFilter::Entry again;
    fill(again, 0, -20.0f, 1.0f, 1);
    again.mBlock.mBloomThrethold = 0.25f;
    EXPECT_TRUE(unit.addEntry(again));
    EXPECT_EQ(unit.getBlock(0)->mpRTGather, gather);
    EXPECT_FLOAT_EQ(unit.getBlock(0)->mBloomThrethold, 0.25f);
    EXPECT_FLOAT_EQ(unit.getBlock(0)->mPos.z, -20.0f);
    // The same capacity keeps the slots and the count.
    unit.setDrawNum(2);
    EXPECT_EQ(unit.getEntryNum(), 1u);
    EXPECT_EQ(unit.getBlock(0)->mpRTGather, gather);
    unit.move();
    EXPECT_EQ(unit.getBeFlag(), 1u);
    // A frame without entries: the unit asks to be deleted.
    unit.move();
    EXPECT_EQ(unit.getBeFlag(), 3u);
    unit.setDrawNum(0);
    EXPECT_FALSE(unit.hasEntries());
}

TEST_F(MultiFilterTest, TheBestEntriesDrawLastWithTheirOwnStrength) {
    struct Case {
        const char* what;
        u32 drawMax;
        std::vector<Spec> entries;
        std::vector<u32> drawn;  // slots in drawing order
    };
    const Case cases[] = {
        {"five keyed entries, two drawn: second-best first",
         2,
         {{2, -10.0f, 0.5f}, {4, -10.0f, 0.6f}, {1, -10.0f, 0.7f}, {5, -10.0f, 0.8f}, {3, -10.0f, 0.9f}},
         {1, 3}},
        {"equal keys: the nearer draws last", 4, {{7, -30.0f, 1.0f}, {7, -10.0f, 1.0f}}, {0, 1}},
        {"equal keys and depth: the stronger draws last", 4, {{7, -10.0f, 0.5f}, {7, -10.0f, 0.75f}}, {0, 1}},
        {"beyond the fade, for another viewport, or of strength 0: not drawn",
         4,
         {{1, -10.0f, 1.0f}, {9, -2000.0f, 1.0f}, {9, -10.0f, 1.0f, 2}, {9, -10.0f, 0.0f}},
         {0}},
        {"six entries: the fifth best and later are never candidates",
         4,
         {{0, -10.0f, 1.0f}, {1, -10.0f, 1.0f}, {2, -10.0f, 1.0f}, {3, -10.0f, 1.0f}, {4, -10.0f, 1.0f},
          {5, -10.0f, 1.0f}},
         {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        RecordingBloom unit;
        unit.setDrawView(1);
        unit.setDrawNum(8);
        unit.setDrawMax(c.drawMax);
        for (u32 i = 0; i < c.entries.size(); ++i) {
            const Spec& e = c.entries[i];
            ASSERT_TRUE(submit(unit, e.mKey, e.mZ, e.mWeight, i, e.mMask)) << c.what;
        }
        drawIn(unit);
        ASSERT_EQ(unit.mDrawn.size(), c.drawn.size()) << c.what;
        for (size_t k = 0; k < c.drawn.size(); ++k) {
            EXPECT_EQ(unit.mDrawn[k].mSlot, c.drawn[k]) << c.what << " draw " << k;
            // The entry's own strength, not its faded weight.
            EXPECT_FLOAT_EQ(unit.mDrawn[k].mStrength, c.entries[c.drawn[k]].mWeight) << c.what;
        }
    }
}

TEST_F(MultiFilterTest, KindWeightsFollowTheirBlocks) {
    beginRenderFrame();
    beginContext();
    cMultiFilterEntryHead head;
    head.mViewMask = 1;
    head.mViewWeight[0] = 0.8f;
    // Radial blur: screen-space modes fade by the centre's distance from
    // the middle, world modes by the camera's distance, modes above 5 are off.
    struct Blur {
        const char* what;
        u8 mode;
        f32 cx, cy, z;
        f32 weight;
    };
    const Blur blurs[] = {
        {"centred", 0, 0.5f, 0.5f, 0.0f, 0.8f},
        {"x 0.75 within the start", 0, 0.75f, 0.5f, 0.0f, 0.8f},
        {"y 1.25: halfway through the fade", 3, 0.5f, 1.25f, 0.0f, 0.4f},
        {"x 1.6 beyond the end", 0, 1.6f, 0.5f, 0.0f, 0.0f},
        {"world point at 5000 of 10000", 1, 0.0f, 0.0f, -5000.0f, 0.4f},
        {"mode 6", 6, 0.5f, 0.5f, 0.0f, 0.0f},
    };
    for (const Blur& b : blurs) {
        cRadialBlurParam block;
        block.mMode = b.mode;
        block.mCenter = {b.cx, b.cy, 0.0f, 0.0f};
        block.mWPos = {0.0f, 0.0f, b.z, 0.0f};
        EXPECT_NEAR(uMultiBlurFilter::blockWeight(mDraw, block, 0.8f), b.weight, 1e-5f) << b.what;
    }
    // God rays: a point fades by distance; a direction keeps the weight,
    // a point at the camera weighs nothing in the ray modes.
    cGodRaysParam rays;
    EXPECT_FLOAT_EQ(uMultiGodRaysFilter::blockWeight(mDraw, rays, 0.8f), 0.8f);
    rays.setFlag(cGodRaysParam::FLAG_USE_POINT, true);
    rays.mPoint = {0.0f, 0.0f, -15000.0f, 0.0f};
    EXPECT_NEAR(uMultiGodRaysFilter::blockWeight(mDraw, rays, 0.8f), 0.4f, 1e-5f);
    rays.mPoint = {};
    EXPECT_FLOAT_EQ(uMultiGodRaysFilter::blockWeight(mDraw, rays, 0.8f), 0.0f);
    rays.setField(0, cGodRaysParam::MODE_MASK, 0);
    EXPECT_FLOAT_EQ(uMultiGodRaysFilter::blockWeight(mDraw, rays, 0.8f), 0.8f) << "the pyramid has no such rule";
    // Colour correction fades as bloom does, whatever its enable says.
    cColorCorrectParam grade;
    grade.setDistanceFade(100.0f, 300.0f);
    EXPECT_EQ(grade.mAttenuationEnable, 1u);
    grade.mPos = {0.0f, 0.0f, -200.0f, 0.0f};
    EXPECT_NEAR(uMultiColorCorrectFilter::blockWeight(mDraw, grade, 0.8f), 0.4f, 1e-5f);
    grade.setDistanceFade(0.0f, 0.0f);
    EXPECT_EQ(grade.mAttenuationEnable, 0u);
    EXPECT_FLOAT_EQ(uMultiColorCorrectFilter::blockWeight(mDraw, grade, 0.8f), 0.0f);
    render().endFrame();
}

TEST_F(MultiFilterTest, ColourEntriesTakeTheirCorrectorProduct) {
    uMultiColorCorrectFilter unit;
    unit.setDrawNum(2);
    uMultiColorCorrectFilter::Entry entry;
    entry.mHead.mViewMask = 1;
    entry.mBlock.mCorrectors[0].mType = cCorrectorParam::KIND_CONTRAST;
    entry.mBlock.mCorrectors[0].mFactor = {0.25f, 0.5f, 0.75f, 0.0f};
    ASSERT_TRUE(unit.addEntry(entry));
    unit.update();
    KxMatrix44 expected;
    entry.mBlock.mCorrectors[0].makeMatrix(expected);
    const KxMatrix44& got = unit.getBlock(0)->mColorMatrix;
    for (u32 i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&got.m[0][0])[i], (&expected.m[0][0])[i]) << i;
    // The slot past the submitted ones keeps the identity.
    EXPECT_FLOAT_EQ(unit.getBlock(1)->mColorMatrix.m[0][0], 1.0f);
}

}  // namespace
