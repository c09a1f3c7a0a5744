// The model particles' part stepping, curve clamp, shader ranges and the
// unit priority clamp.
#include <gtest/gtest.h>

#include "fx/particle/generators/ModelParticleParts.h"

namespace {

struct PartStepCase {
    const char* name;
    f32 value, rate;
    u32 flags, count;
    f32 wantValue;
    u32 wantPart;
    bool ended, stopped;
};

constexpr u32 kRev = MODEL_PART_REVERSE;
constexpr u32 kLoop = MODEL_PART_LOOP;
constexpr u32 kEnd = MODEL_PART_END;

const PartStepCase kPartSteps[] = {
    {"forward", 1.5f, 1.2f, 0, 4, 2.7f, 2, false, false},
    {"forward loops past the last part", 3.5f, 1.0f, kLoop, 4, 0.5f, 0, false, false},
    {"forward holds on the last part", 3.5f, 1.0f, 0, 4, 3.0f, 3, false, true},
    {"forward end flag ends", 3.5f, 1.0f, kEnd, 4, 4.5f, 0, true, false},
    {"reverse just above a part shows it", 2.25f, 0.2f, kRev, 4, 2.05f, 2, false, false},
    {"reverse fraction above 0.1 shows the part above", 2.4f, 0.2f, kRev, 4, 2.2f, 3, false, false},
    {"reverse rounding up past the last part shows 0", 3.7f, 0.2f, kRev, 4, 3.5f, 0, false, false},
    {"reverse loops below 0", 0.5f, 1.0f, kRev | kLoop, 4, 3.5f, 0, false, false},
    {"reverse holds at 0", 0.5f, 1.0f, kRev, 4, 0.0f, 0, false, true},
    {"reverse end flag ends", 0.5f, 1.0f, kRev | kEnd, 4, -0.5f, 0, true, false},
};

TEST(ModelParticleParts, PartStepTable) {
    for (const PartStepCase& c : kPartSteps) {
        SCOPED_TRACE(c.name);
        const ModelPartStep s = modelPartStep(c.value, c.rate, c.flags, c.count);
        EXPECT_EQ(s.mEnded, c.ended);
        EXPECT_EQ(s.mStopped, c.stopped);
        EXPECT_NEAR(s.mValue, c.wantValue, 1e-5f);
        if (!c.ended) EXPECT_EQ(s.mPartNo, c.wantPart);
    }
}

TEST(ModelParticleParts, CurveValueClampedAndNegativeReadsZero) {
    EXPECT_FLOAT_EQ(modelPartFromCurve(2.7f, 10.0f), 2.7f);
    EXPECT_FLOAT_EQ(modelPartFromCurve(12.0f, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(modelPartFromCurve(-0.5f, 10.0f), 0.0f);
}

TEST(ModelParticleParts, ShaderRangesKeepHighAboveLow) {
    constexpr f32 kEps = 1.0f / 8388608.0f;
    const ModelShaderRange inverted = makeModelShaderRange(0x12, 0.5f, 0.3f);
    EXPECT_EQ(inverted.mMode, 2u);
    EXPECT_EQ(inverted.mLow, 0.5f);
    EXPECT_EQ(inverted.mHigh, 0.5f + kEps);
    const ModelShaderRange wide = makeModelShaderRange(1, 0.2f, 0.6f);
    EXPECT_EQ(wide.mHigh, 0.6f);
    const ModelShaderRange angles = makeModelAngleRange(1, 60.0f, 60.0f);
    // The table steps a 360th of a turn in 4,096ths: cos 60 reads 0.4996.
    EXPECT_NEAR(angles.mLow, 0.5f, 1e-3f);
    EXPECT_EQ(angles.mHigh, angles.mLow + kEps);
    EXPECT_NEAR(modelTableCosDegrees(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(modelTableCosDegrees(180.0f), -1.0f, 1e-6f);
}

TEST(ModelParticleParts, PriorityBiasIsClamped) {
    EXPECT_EQ(modelPriorityBias(100, -30), 70);
    EXPECT_EQ(modelPriorityBias(2147418000, 1000), 2147418112);
    EXPECT_EQ(modelPriorityBias(-2147418000, -1000), -2147418112);
    EXPECT_EQ(modelPriorityBias(0x7FFFFFFF, 0x7FFFFFFF), 2147418112);
}

}  // namespace

TEST(ModelParticleParts, RowsQuaternionByTraceOrLargestDiagonal) {
    struct Case {
        const char* name;
        f32 rows[3][3];
        KxVector4 want;
    };
    const f32 h = 0.70710678f;
    const Case cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
        // X row turned to +Y: a quarter about Z (rows are the turned axes).
        {"quarter about z", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, h, h}},
        {"half about x", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {1, 0, 0, 0}},
        {"half about y", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
        {"half about z", {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KxVector4 q = modelRowsQuaternion(c.rows);
        EXPECT_NEAR(q.x, c.want.x, 1e-6f);
        EXPECT_NEAR(q.y, c.want.y, 1e-6f);
        EXPECT_NEAR(q.z, c.want.z, 1e-6f);
        EXPECT_NEAR(q.w, c.want.w, 1e-6f);
    }
}
