#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticleChainKernels.h"
#include "fx/particle/cParticleGenerator.h"

// A generator kind that draws nothing, for the strip point routines.
class cStripPointsTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cStripPointsTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cStripPointsTestKind, cParticleGenerator, 0);

namespace {

struct StripPointsDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

constexpr u32 kStripHistoryMax = 6;

class ParticleStripPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpGenerator.reset(kxNew<cStripPointsTestKind>());
        mpGenerator->mCapacity = 2;
        ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticleNodeBase), 32 * kStripHistoryMax));
        mBuffer.assign(mpGenerator->mBufferSize / 16 + 1, {});
        mpGenerator->setParticleBuffer(mBuffer.data());
        mpNode = mpGenerator->takeFreeNode();
        // Slot 1 current at (10, 0, 0), slot 0 previous at (0, 0, 0).
        mpNode->mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_IN_USE;
        mpNode->mPos[0] = {0, 0, 0, 0};
        mpNode->mPos[1] = {10, 0, 0, 0};
    }
    // History of n points along y: slot 0 at previous[i], slot 1 at current[i].
    void history(const std::vector<f32>& previousY, const std::vector<f32>& currentY) {
        const u32 n = u32(previousY.size());
        auto* h = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(mpNode) + mpGenerator->mNodeBytes);
        for (u32 i = 0; i < n; ++i) {
            h[i] = {0, previousY[i], 0, 0};
            h[n + i] = {0, currentY[i], 0, 0};
        }
    }

    std::unique_ptr<cStripPointsTestKind, StripPointsDeleter> mpGenerator;
    std::vector<KxVector4> mBuffer;
    cParticleNodeBase* mpNode = nullptr;
};

TEST_F(ParticleStripPointsTest, HistoryPointsLieBetweenTheSlotsByTheSubFrame) {
    struct Case {
        f32 subFrame;
        f32 x, y1;
    };
    history({0, 1, 2}, {0, 3, 6});
    for (const Case c : {Case{1.0f, 10.0f, 3.0f}, Case{0.0f, 0.0f, 1.0f}, Case{0.5f, 5.0f, 2.0f}}) {
        mpGenerator->mSubFrame = c.subFrame;
        std::vector<KxVector4> out16(3, KxVector4{7, 7, 7, 7});
        mpGenerator->interpolateHistoryPoints16(mpNode, out16.data(), 3);
        EXPECT_FLOAT_EQ(out16[1].x, c.x) << c.subFrame;
        EXPECT_FLOAT_EQ(out16[1].y, c.y1) << c.subFrame;
        EXPECT_EQ(out16[1].w, 0.0f) << "16-byte points write w";
        std::vector<KxVector4> out64(12, KxVector4{7, 7, 7, 7});
        mpGenerator->interpolateHistoryPoints(mpNode, out64.data(), 3);
        EXPECT_FLOAT_EQ(out64[4].y, c.y1) << c.subFrame;
        EXPECT_EQ(out64[4].w, 7.0f) << "64-byte points keep the rest";
        EXPECT_EQ(out64[5].x, 7.0f);
    }
    // Nothing for n = 0 or a count the node's extra area cannot hold.
    std::vector<KxVector4> out(64, KxVector4{7, 7, 7, 7});
    EXPECT_EQ(mpGenerator->interpolateHistoryPoints16(mpNode, out.data(), 0), 0u);
    EXPECT_EQ(mpGenerator->interpolateHistoryPoints16(mpNode, out.data(), kStripHistoryMax + 1), 0u);
    EXPECT_EQ(out[0].x, 7.0f);
    EXPECT_EQ(mpGenerator->interpolateHistoryPoints32(mpNode, out.data(), 3), 3u);
    EXPECT_EQ(mpGenerator->interpolateAndTessellate(mpNode, out.data(), out.size() * 16, 0, 3), 0u);
}

TEST_F(ParticleStripPointsTest, CutsSmoothStripsAndTessellationFollowTheValidPoints) {
    mpGenerator->mSubFrame = 1.0f;
    struct Case {
        const char* what;
        std::vector<f32> y;
        u32 clipped;   // interpolateAndClip
        u32 smooth;    // buildSmoothStrip with r = 1
        f32 smooth1;   // y of the smooth strip's element 2 (its second control point)
    };
    const Case cases[] = {
        {"all points too close", {0, 0.1f, 0.2f, 0.3f, 0.4f}, 0, 0, 0},
        {"two valid points: a straight cubic", {0, 3, 3.1f, 3.2f, 3.3f}, 2, 7, 1.0f},
        {"three valid points", {0, 3, 6, 6.1f, 6.2f}, 3, 7, 2.0f},
        {"fewer than four history points are only cut", {0, 3, 6}, 3, 3, 6.0f},
    };
    for (const Case& c : cases) {
        history(c.y, c.y);
        const u32 n = u32(c.y.size());
        std::vector<KxVector4> out(4 * 64, KxVector4{});
        EXPECT_EQ(mpGenerator->interpolateAndClip(mpNode, out.data(), n), c.clipped) << c.what;
        std::vector<KxVector4> smooth(4 * 64, KxVector4{});
        EXPECT_EQ(mpGenerator->buildSmoothStrip(mpNode, smooth.data(), smooth.size() * 16, n, 1), c.smooth) << c.what;
        if (c.smooth != 0) {
            EXPECT_NEAR(smooth[4 * 2].y, c.smooth1, 1e-5f) << c.what;
        }
    }
    // A run from point 0 stays in place; four or more points are tessellated.
    history({0, 1, 2, 3}, {0, 1, 2, 3});
    std::vector<KxVector4> out(4 * 64, KxVector4{});
    EXPECT_EQ(mpGenerator->interpolateAndClip16(mpNode, out.data(), 4), 4u);
    EXPECT_FLOAT_EQ(out[3].y, 3.0f);
    std::vector<KxVector4> spline(4 * 64, KxVector4{});
    EXPECT_EQ(mpGenerator->interpolateAndTessellate(mpNode, spline.data(), spline.size() * 16, 4, 3), 13u);
    EXPECT_FLOAT_EQ(spline[4 * 12].y, 3.0f);
    EXPECT_NEAR(spline[4 * 1].y, 0.25f, 1e-5f);
}

TEST_F(ParticleStripPointsTest, TessellationRefusesWhatPassesTheCallersBuffer) {
    mpGenerator->mSubFrame = 1.0f;
    history({0, 1, 2, 3}, {0, 1, 2, 3});
    // Four points and r = 3: 13 spline points of 64 bytes, then 4 staged of 16.
    constexpr u64 kStripExactBytes = 13 * 64 + 4 * 16;
    struct Case {
        const char* what;
        u64 bytes;
        u32 r;
        u32 tessellated;
    };
    const Case cases[] = {
        {"the spline and its stage fit exactly", kStripExactBytes, 3, 13},
        {"one byte short", kStripExactBytes - 1, 3, 0},
        {"an r whose stage offset wraps 32 bits", kStripExactBytes, 0x55555556u, 0},
    };
    for (const Case& c : cases) {
        std::vector<KxVector4> out(kStripExactBytes / 16 + 1, KxVector4{7, 7, 7, 7});
        EXPECT_EQ(mpGenerator->interpolateAndTessellate(mpNode, out.data(), c.bytes, 4, c.r), c.tessellated) << c.what;
        EXPECT_EQ(mpGenerator->buildSmoothStrip(mpNode, out.data(), c.bytes, 4, c.r), c.tessellated) << c.what;
        if (c.tessellated == 0) {
            EXPECT_EQ(out[0].x, 7.0f) << c.what << ": nothing written";
        }
    }
    // Fewer than four points are written in place and must fit as well.
    std::vector<KxVector4> few(12, KxVector4{7, 7, 7, 7});
    EXPECT_EQ(mpGenerator->interpolateAndTessellate(mpNode, few.data(), 3 * 64 - 1, 3, 3), 0u);
    EXPECT_EQ(few[0].x, 7.0f);
    EXPECT_EQ(mpGenerator->interpolateAndTessellate(mpNode, few.data(), 3 * 64, 3, 3), 3u);
}

TEST_F(ParticleStripPointsTest, AttachedPointsComeFromTheNodesTrackerUpToItsCount) {
    std::vector<KxVector4> points = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}};
    std::vector<cParticlePointSet> trackers(2);
    trackers[mpNode->mIndex].mCount = 4;
    trackers[mpNode->mIndex].mpPoints = points.data();
    mpGenerator->mpStripTrackers = trackers.data();
    std::vector<KxVector4> out(4 * 16, KxVector4{7, 7, 7, 7});
    mpGenerator->gatherStripPoints(mpNode, out.data(), 6);
    EXPECT_EQ(out[4 * 3].x, 4.0f);
    EXPECT_EQ(out[4 * 4].x, 7.0f) << "no point past the tracker's count";
    EXPECT_EQ(mpGenerator->tessellateAttachedPoints(mpNode, out.data(), 4, 1), 7u);
    EXPECT_NEAR(out[4 * 1].x, 1.5f, 1e-5f);
    mpGenerator->mpStripTrackers = nullptr;
}

TEST(particleStripSet, SizesItsPointsByChainModeAndTheLineRunsFromTheHeadToTheAnchor) {
    struct Case {
        u32 type, count;
        u32 bytes;
        std::vector<f32> xs;  // the points of the straight line
    };
    // Head at x = 0, anchor at x = 8.
    const Case cases[] = {
        {0, 3, 96, {0, 4, 8}},
        {2, 2, 64, {0, 8}},
        {1, 5, 80, {0, 2, 4, 6, 8}},
        {3, 1, 16, {8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(particleStripPointBytes(c.type, c.count), c.bytes) << c.type;
        std::vector<KxVector4> storage(c.bytes / 16 + 1, KxVector4{9, 9, 9, 9});
        cParticlePointSet set;
        particleStripSetInit(&set, storage.data(), c.type, c.count);
        EXPECT_EQ(set.mCount, c.count);
        EXPECT_EQ(set.mType, c.type);
        const KxVector3 anchor{8, 1, 0, 0};
        particleChainLine(&set, {0, 1, 0, 0}, anchor);
        for (u32 i = 0; i < c.count; ++i) {
            EXPECT_FLOAT_EQ(storage[i].x, c.xs[i]) << c.type << " point " << i;
            EXPECT_FLOAT_EQ(storage[i].y, 1.0f) << c.type;
            EXPECT_EQ(storage[i].w, 0.0f) << c.type;
        }
        EXPECT_EQ(storage[c.count].x, 9.0f) << "the line leaves the second vectors alone: " << c.type;
        EXPECT_EQ(storage[c.bytes / 16].x, 9.0f) << "nothing past the set's bytes: " << c.type;
    }
}

}  // namespace

