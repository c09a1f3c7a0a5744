// The filter base: the pass table and sort priority, the Gaussian weights,
// the angle and screen-edge fades, and the sample-count parameter on a draw
// context over the root package.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"
#include "render/support/RootPackageRender.h"

namespace {

class cProbeFilter : public uFilter {};

// A material of two passes: the context logs every state change while it is
// open, so that the extra pass can replay with the state of its time.
class cLoggingMaterial : public nDraw::Material {
public:
    u32 begin(cDraw* draw, u32 sceneTarget) override {
        nDraw::Material::begin(draw, sceneTarget);
        return 2;
    }
    bool beginExtraPass(cDraw*, u32) override { return false; }
};

TEST(FilterBase, PassTableAndSortPriority) {
    struct Case {
        u16 pass;
        u32 layer, priority, target, sortPriority;
    };
    const Case cases[] = {
        {0, 0, 7, 1, 7},
        {1, 0, 7, 12, 7},
        {3, 0, 9, 17, 9},
        {4, 0, 9, 17, 9},
        {5, 3, 26000, 22, 26000},
        // Only pass 6 takes the layer, dropping mPriority's bits from bit 20 up.
        {6, 1, 5, 23, 1048581},
        {6, 1, 5 | 1u << 20, 23, 1048581},
        {7, 0, 1, 24, 1},
        {8, 0, 1, 21, 1},
        // Past the table: the default stage.
        {9, 0, 1, 22, 1},
    };
    cProbeFilter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.getDrawMode(), 1u);
    for (const Case& c : cases) {
        filter.mPass = c.pass;
        filter.mScreenLayer = c.layer;
        filter.mPriority = c.priority;
        EXPECT_EQ(uFilter::sceneTargetOfPass(c.pass), c.target) << c.pass;
        EXPECT_EQ(filter.getSortPriority(), c.sortPriority) << c.pass;
    }
}

TEST(FilterBase, GaussianWeightsAreCentredAndNormalised) {
    f32 offsets[5] = {}, weights[5] = {};
    uFilter::calcGaussianWeights(5, offsets, weights, 100, 1.0f, 1.0f);
    const f32 expectedOffsets[5] = {-0.02f, -0.01f, 0.0f, 0.01f, 0.02f};
    const f32 expectedWeights[5] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    f32 sum = 0.0f;
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_NEAR(offsets[i], expectedOffsets[i], 1e-6f) << i;
        EXPECT_NEAR(weights[i], expectedWeights[i], 1e-4f) << i;
        sum += weights[i];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);

    f32 even[4] = {}, evenWeights[4] = {};
    uFilter::calcGaussianWeights(4, even, evenWeights, 1, 1.0f, 1.0f);
    for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(even[i], -2.0f + f32(i)) << i;

    f32 untouched[1] = {7.0f};
    uFilter::calcGaussianWeights(0, untouched, untouched, 100, 1.0f, 1.0f);
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(FilterBase, AngleAttenuation) {
    const KxVector3 light{0.0f, 0.0f, 1.0f, 0.0f};
    struct Case {
        f32 angle;
        bool twoSided, useMin;
        f32 expected;
    };
    const Case cases[] = {
        {0.75f, false, false, 0.625f},        // half way through the ramp: 0.25 + 0.75 x 0.5
        {0.25f, false, false, 1.0f},          // within the start angle
        {1.5f, false, false, 0.25f},          // beyond the end angle
        {3.1415927f, true, false, 1.0f},      // the opposite side counts, the larger wins
        {3.1415927f, true, true, 0.25f},      // the smaller wins
    };
    for (const Case& c : cases) {
        // A long direction: it is normalised first.
        const KxVector3 direction{3.0f * std::sin(c.angle), 0.0f, 3.0f * std::cos(c.angle), 0.0f};
        EXPECT_NEAR(uFilter::calcAngleAttenuation(0.25f, 0.5f, 1.0f, c.twoSided, c.useMin, light, direction), c.expected,
                    1e-5f)
            << c.angle;
    }
    // A zero direction stays as it is: the angle is a right angle.
    EXPECT_NEAR(uFilter::calcAngleAttenuation(0.0f, 1.0f, 2.0f, false, false, light, KxVector3{}), 1.0f - (1.5707964f - 1.0f),
                1e-5f);
}

class FilterContextTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mItems.assign(256, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        // World x, y land on clip x, y; clip w is world z (negative: behind).
        f32 view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, 100, 100}, 1.0f);
    }
    u32 presetValue() const { return mDraw.getSlot(cDraw::SLOT_STATE_PRESET).mWord & 0xFFF; }

    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

TEST_F(FilterContextTest, StatePresetBindsOneOfThirtyThreeValues) {
    const std::pair<u32, u32> cases[] = {{0, 1189}, {5, 1194}, {32, 1221}, {33, 1221}, {1000, 1221}};
    for (const auto& [n, value] : cases) {
        mDraw.setStatePreset(n);
        EXPECT_EQ(presetValue(), value) << n;
    }
    const cDraw::Slot before = mDraw.getSlot(cDraw::SLOT_STATE_PRESET);
    mDraw.setStatePreset(1000);
    EXPECT_EQ(mDraw.getSlot(cDraw::SLOT_STATE_PRESET).mpValue, before.mpValue);
}

TEST_F(FilterContextTest, ScreenEdgeAttenuation) {
    // Viewport 100 x 100, fade width 20: clip 1.2 lies 10 pixels past the edge.
    struct Case {
        f32 x, y, z, floor, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 1.0f},     // on screen
        {1.2f, 0.0f, 1.0f, 0.0f, 0.5f},     // half a fade width right
        {1.2f, -1.2f, 1.0f, 0.0f, 0.25f},   // half a fade width past a corner
        {1.5f, 0.0f, 1.0f, 0.2f, 0.2f},     // a whole fade width out: the floor
        {1.2f, 0.0f, 1.0f, 0.2f, 0.6f},
        {0.0f, 0.0f, -1.0f, 0.2f, 0.0f},    // behind the camera: 0, not the floor
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(mDraw.calcScreenEdgeAttenuation(c.floor, 20.0f, KxVector3{c.x, c.y, c.z, 0.0f}), c.expected, 1e-5f)
            << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST_F(FilterContextTest, ApplyPassBindsTheStageAndPriority) {
    cProbeFilter filter;
    filter.mPass = 6;
    filter.mScreenLayer = 1;
    filter.mPriority = 5;
    filter.applyPass(mDraw);
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 23u);
    EXPECT_EQ(mDraw.getState().mSceneWord >> 5, 1048581u);
    for (u16 pass : {3, 4}) {
        filter.mPass = pass;
        filter.applyPass(mDraw);
        EXPECT_EQ(mDraw.getSceneTargetIndex(), 17u);
    }
}

TEST_F(FilterContextTest, RebindingTheFilterStatesDoesNotGrowTheStateLog) {
    nDraw::Texture* source = makeTarget(4, 4);
    ASSERT_NE(source, nullptr);
    cLoggingMaterial material;
    mDraw.beginMaterial(&material);
    cProbeFilter filter;
    filter.mPass = 6;
    filter.mScreenLayer = 1;
    const auto bindFilterStates = [&] {
        filter.applyPass(mDraw);
        mDraw.setScreenPassRaster();
        mDraw.setStatePreset(3);
        mDraw.setShaderObject(nFilterSlots::SOURCE_SAMPLER, nFilterSlots::SAMPLER_LINEAR_CLAMP);
        mDraw.setShaderObject(nFilterSlots::PIXEL_WORK, 2148);
        mDraw.setTexture(nFilterSlots::SOURCE_TEXTURE, source);
        mDraw.setStreamLayout(0, mDraw.identityOf(cDraw::SLOT_OFFSET_QUAD_LAYOUT));
    };
    bindFilterStates();
    const u32 first = mDraw.getStateLogLength();
    EXPECT_GT(first, 0u) << "the first binding is logged";
    for (int round = 0; round < 3; ++round) bindFilterStates();
    EXPECT_EQ(mDraw.getStateLogLength(), first);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_LIMIT, 0u);
    mDraw.endMaterial();
    source->release();
}

}  // namespace
