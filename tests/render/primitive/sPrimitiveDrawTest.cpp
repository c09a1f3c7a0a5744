// Runs of sorted tags: how a share is cut, each run's target and priority,
// its shader key and the indices of its draw.
#include <gtest/gtest.h>

#include <vector>

#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/primitive/sPrimitive.h"

namespace {

using nPrim::TagEntry;
using nPrim::TagItem;

struct RunSeen {
    u32 mTags, mVertices, mIndices;
    u32 mTarget, mPriority;
    u32 mTechnique, mPassWord, mLayout;
    u32 mDrawn;
};

// Records every run it is asked to draw, with the draw context's state then.
class sRunProbe : public sPrimitive {
public:
    sRunProbe() : sPrimitive(0, 0) {}
    u32 drawBatch(cDraw& draw, const TagItem* first, u32 tags, u32 vertices, u32 indices) override {
        const u32 drawn = sPrimitive::drawBatch(draw, first, tags, vertices, indices);
        mRuns.push_back(RunSeen{tags, vertices, indices, draw.getSceneTargetIndex(), draw.getState().mSceneWord >> 5,
                                draw.getState().mTechnique, draw.getState().mPassWord, draw.getStreamLayout(0), drawn});
        return drawn;
    }
    std::vector<RunSeen> mRuns;
};

// A share of tags in the given order.
class ShareBuilder {
public:
    void add(u64 stateWord, u32 kind, u32 depth, u32 vertices, u32 indices = 0, const void* const* params = nullptr) {
        mEntries.push_back(TagEntry{stateWord, kind << 27 | depth << 12, 0, nullptr, params, nullptr, nullptr, vertices,
                                    indices});
    }
    sPrimitive::Share share(u32 index = 0, u8 tag = 1) {
        mItems.clear();
        for (TagEntry& entry : mEntries) mItems.push_back(TagItem{&entry, entry.mSortKey, 0});
        return sPrimitive::Share{index, mItems.data(), u32(mItems.size()), tag};
    }

private:
    std::vector<TagEntry> mEntries;
    std::vector<TagItem> mItems;
};

TEST(sPrimitiveDrawTest, SharesAreCutIntoRunsByKindStateDepthBucketAndSize) {
    sRunProbe probe;
    cDraw draw;
    ShareBuilder tags;
    tags.add(1, 3, 100, 4);
    tags.add(1 | 0x4000000, 3, 110, 4);  // state bits 26-31 are ignored
    tags.add(1, 3, 120, 4);              // bucket 7 instead of 6
    tags.add(1, 4, 120, 4);              // another kind
    tags.add(2, 4, 120, 4);              // another vertex type
    const void* params[10] = {};
    tags.add(2, 4, 120, 4, 0, params);   // another parameter block
    probe.drawTags(draw, tags.share());
    ASSERT_EQ(probe.mRuns.size(), 5u);
    EXPECT_EQ(probe.mRuns[0].mTags, 2u);
    EXPECT_EQ(probe.mRuns[0].mIndices, 10u);
    for (size_t r = 1; r < 5; ++r) EXPECT_EQ(probe.mRuns[r].mTags, 1u) << r;

    // 30,000 strips of four vertices: 13,106 tags take 65,530 indices.
    ShareBuilder strips;
    for (int i = 0; i < 30000; ++i) strips.add(2, 3, 50, 4);
    probe.mRuns.clear();
    probe.drawTags(draw, strips.share());
    ASSERT_EQ(probe.mRuns.size(), 3u);
    EXPECT_EQ(probe.mRuns[0].mTags, 13106u);
    EXPECT_EQ(probe.mRuns[0].mIndices, 65530u);
    EXPECT_EQ(probe.mRuns[1].mTags, 13106u);
    EXPECT_EQ(probe.mRuns[2].mTags, 30000u - 2 * 13106u);
}

TEST(sPrimitiveDrawTest, RunsTakeTheirTargetPriorityAndShaderKey) {
    sRunProbe probe;
    cDraw draw;
    nDraw::Scene scene;
    draw.setScene(&scene);
    struct Case {
        u64 state;
        u32 kind, depth;
        bool autoReduction;
        u32 target, priority;
        u32 technique, passWord, layout;
    } cases[] = {
        {1 | 1u << 5, 3, 10, false, 3, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, 0x814BA04D},
        {1 | 0u << 5, 3, 10, true, 19, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, 0x814BA04D},
        {1 | 2u << 5, 3, 10, true, 3, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, 0x814BA04D},
        {1 | 0u << 5, 3, 200, true, 3, (32766u - 200) << 12 | 2, 0xDEA6DB9F, 2975, 0x814BA04D},
        // Particle polygons and texture-line strips (second word bit 22)
        // read the decal vertex layout.
        {3 | 1ull << 54, 3, 10, false, 3, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, sPrimitive::DECAL_FORMAT},
        {19 | 1ull << 54, 3, 10, false, 3, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 134047, sPrimitive::DECAL_FORMAT},
        {1 | 1ull << 54, 3, 10, false, 3, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, sPrimitive::DECAL_FORMAT},
        {17 | 1ull << 32, 5, 0, false, 21, ((32766u << 12) >> 4 & 0x7FF000) | 2, 0xDEA6DB9F, 68511, 0x64435048},
        {13 | 1ull << 63, 4, 0, false, 4, 32766u << 12 | 2, 0xD2659BA0, 2976, 0xCCC7404A},
        {20, 23, 0, false, 23, (3u << 20) + ((32766u << 12 | 2) >> 7 & 0xFFFE0) + 2, 0xDEA6DB9F, 134047, 0x2818504B},
        // The decals' kind: its triangles and patches read the decal vertex.
        {3 | 1u << 5, 15, 10, false, 15, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, sPrimitive::DECAL_FORMAT},
        {19 | 1u << 5, 15, 10, false, 15, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 134047, sPrimitive::DECAL_FORMAT},
        {1 | 1u << 5, 15, 10, false, 15, (32766u - 10) << 12 | 2, 0xDEA6DB9F, 2975, 0x814BA04D},
    };
    int stand = 0;
    scene.mpMainTargetReduction = reinterpret_cast<nDraw::Texture*>(&stand);
    probe.mScreenPassLayer = 3;
    for (const Case& c : cases) {
        probe.mAutoReduction = c.autoReduction;
        probe.mRuns.clear();
        ShareBuilder tags;
        tags.add(c.state, c.kind, c.depth, 4, 6);
        probe.drawTags(draw, tags.share(2));
        ASSERT_EQ(probe.mRuns.size(), 1u);
        const RunSeen& run = probe.mRuns[0];
        EXPECT_EQ(run.mTarget, c.target) << c.state;
        EXPECT_EQ(run.mPriority, c.priority) << c.state;
        EXPECT_EQ(run.mTechnique, c.technique) << c.state;
        EXPECT_EQ(run.mPassWord, c.passWord) << c.state;
        EXPECT_EQ(run.mLayout, c.layout) << c.state;
    }
    scene.mpMainTargetReduction = nullptr;
    draw.setScene(nullptr);

    // Without drawing the run still takes its target and shader key.
    probe.mDrawPrimitive = false;
    probe.mRuns.clear();
    ShareBuilder tags;
    tags.add(1, 3, 10, 4);
    probe.drawTags(draw, tags.share());
    ASSERT_EQ(probe.mRuns.size(), 1u);
    EXPECT_EQ(probe.mRuns[0].mDrawn, 0u);
    EXPECT_EQ(probe.mRuns[0].mTechnique, 0xDEA6DB9F);
}

TEST(sPrimitiveDrawTest, PixelModesAndBlendClassesFollowTheFeatureFlags) {
    sPrimitive system(0, 0);
    const auto highBits = [](std::initializer_list<u32> bits) {
        u64 word = 0;
        for (u32 bit : bits) word |= 1ull << (32 + bit);
        return word;
    };
    struct Case {
        u64 state;
        u32 mode;
    } modes[] = {
        {0, 0},
        {highBits({19, 5}), 7},
        {highBits({31}), 1},
        {highBits({11}), 5},
        {highBits({0, 21}), 12},
        {highBits({0, 24}), 10},
        {highBits({0, 25}), 11},
        {highBits({0}), 3},
        {highBits({21}), 9},
        {highBits({10}), 4},
        {highBits({20}), 8},
        {highBits({9}), 2},
    };
    for (const Case& c : modes) EXPECT_EQ(system.selectPixelMode(c.state), c.mode) << std::hex << c.state;
    system.mParallaxEnable = false;
    EXPECT_EQ(system.selectPixelMode(highBits({11})), 0u);

    EXPECT_EQ(sPrimitive::blendClassOf(1u << 5, 0), 1u);
    EXPECT_EQ(sPrimitive::blendClassOf(1u << 5, 9), 2u);
    EXPECT_EQ(sPrimitive::blendClassOf(0u << 5, 0), 2u);
    EXPECT_EQ(sPrimitive::blendClassOf(12u << 5, 0), 3u);
    EXPECT_EQ(sPrimitive::blendClassOf(9 | 12u << 5, 0), 0u);  // vertex type with bit 3
    EXPECT_EQ(sPrimitive::blendClassOf(12u << 5 | highBits({12}), 3), 0u);
    EXPECT_EQ(sPrimitive::blendClassOf(40u << 5, 0), 0u);
}

TEST(sPrimitiveDrawTest, PatchesIndexQuadsAndStripsAreCut) {
    ShareBuilder patches;
    patches.add(20, 3, 0, 4, 6);
    patches.add(20, 3, 0, 8, 12);
    sPrimitive::Share share = patches.share();
    std::vector<u16> indices(18);
    ASSERT_EQ(primitiveWriteIndices(indices.data(), share.mpItems, 2), 18u);
    EXPECT_EQ(indices, (std::vector<u16>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));

    // A sphere's pole triangle (three vertices, three indices) before a quad.
    ShareBuilder poles;
    poles.add(19, 3, 0, 3, 3);
    poles.add(19, 3, 0, 4, 6);
    share = poles.share();
    indices.assign(9, 0);
    ASSERT_EQ(primitiveWriteIndices(indices.data(), share.mpItems, 2), 9u);
    EXPECT_EQ(indices, (std::vector<u16>{0, 1, 2, 3, 4, 5, 5, 4, 6}));

    // A strip of two quads sharing an edge (six vertices, twelve indices),
    // as a polygon strip split once across its width draws, before a quad.
    ShareBuilder sharing;
    sharing.add(19, 3, 0, 6, 12);
    sharing.add(19, 3, 0, 4, 6);
    share = sharing.share();
    indices.assign(18, 0);
    ASSERT_EQ(primitiveWriteIndices(indices.data(), share.mpItems, 2), 18u);
    EXPECT_EQ(indices, (std::vector<u16>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 6, 7, 8, 8, 7, 9}));

    ShareBuilder strips;
    strips.add(2, 3, 0, 3);
    strips.add(2, 3, 0, 2);
    share = strips.share();
    indices.assign(7, 0);
    ASSERT_EQ(primitiveWriteIndices(indices.data(), share.mpItems, 2), 7u);
    EXPECT_EQ(indices, (std::vector<u16>{0, 1, 2, 0xFFFF, 3, 4, 0xFFFF}));

    struct Case {
        u32 type, topology;
    } topologies[] = {{2, 4}, {13, 4}, {18, 4}, {19, 13}, {20, 13}, {1, 2}, {9, 2}};
    for (const Case& c : topologies) EXPECT_EQ(primitiveTopologyOf(c.type), c.topology) << c.type;
}

}  // namespace
