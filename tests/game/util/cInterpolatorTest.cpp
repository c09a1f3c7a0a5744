#include "game/util/cInterpolator.h"

#include <gtest/gtest.h>

namespace {

template <class T>
cInterpolator<T> make(s32 kind, T start, T end, f32 time) {
    cInterpolator<T> value;
    value.mKind = kind;
    value.mStart = start;
    value.mEnd = end;
    value.mTime = time;
    value.mDuration = 1.0f;
    return value;
}

}  // namespace

TEST(cInterpolatorTest, EachKindEasesAFloatFromZeroToTen) {
    struct Case {
        s32 kind;
        f32 t;
        f32 expected;
    } const cases[] = {{1, 0.5f, 1.25f}, {2, 0.5f, 8.75f}, {3, 0.5f, 5.0f}, {3, 0.25f, 0.625f},
                       {3, 0.75f, 9.375f}, {0, 0.25f, 2.5f}, {7, 1.5f, 15.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(make<f32>(c.kind, 0.0f, 10.0f, c.t).getValue(), c.expected) << c.kind << " " << c.t;
}

TEST(cInterpolatorTest, TheEndTimeAnswersTheEndValueExactlyForEveryKind) {
    // 1e8 + (0.1 - 1e8) rounds to 0, so only a kind that answers b itself
    // lands on 0.1; kind 3 reaches its end at u = 2, the same time.
    for (s32 kind : {0, 1, 2, 3, 4, -5}) {
        EXPECT_EQ(make<f32>(kind, 1e8f, 0.1f, 1.0f).getValue(), 0.1f) << kind;
        EXPECT_EQ(make<KxVector3>(kind, {1e8f, 0, 0, 0}, {0.1f, 0, 0, 0}, 1.0f).getValue().x, 0.1f) << kind;
    }
    // Kinds 0 and 4 are the linear blend.
    EXPECT_FLOAT_EQ(make<f32>(4, 0.0f, 10.0f, 0.3f).getValue(), 3.0f);
}

TEST(cInterpolatorTest, NoDurationAnswersTheEndAndIsNotRunning) {
    cInterpolator<f32> value;
    value.start(1, 2.0f, 6.0f, 0.0f);
    EXPECT_EQ(value.getValue(), 6.0f);
    EXPECT_FALSE(value.isRunning());
    value.advance(1.0f);
    EXPECT_EQ(value.mTime, 0.0f);
    cInterpolator<KxVector3> vector;
    vector.start(3, {1, 2, 3, 4}, {5, 6, 7, 8}, 0.0f);
    const KxVector3 v = vector.getValue();
    EXPECT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_EQ(v.w, 0.0f);
    cInterpolator<KxRect> rect;
    rect.mEnd = {1, 2, 3, 4};
    EXPECT_EQ(rect.getValue().bottom, 4);
}

TEST(cInterpolatorTest, AdvanceClampsSkipsWhilePausedAndANegativeStartKeepsTheTiming) {
    cInterpolator<f32> value;
    value.start(0, 0.0f, 10.0f, 4.0f);
    EXPECT_TRUE(value.isRunning());
    value.advance(1.5f);
    EXPECT_FLOAT_EQ(value.getValue(), 3.75f);
    value.mPaused = true;
    value.advance(1.0f);
    EXPECT_EQ(value.mTime, 1.5f);
    value.mPaused = false;
    value.start(2, 20.0f, 30.0f, -1.0f);
    EXPECT_EQ(value.mTime, 1.5f);
    EXPECT_EQ(value.mDuration, 4.0f);
    EXPECT_EQ(value.mKind, 2);
    value.advance(10.0f);
    EXPECT_EQ(value.mTime, 4.0f);
    EXPECT_FALSE(value.isRunning());
    EXPECT_EQ(value.getValue(), 30.0f);
}

TEST(cInterpolatorTest, VectorsEaseEachComponentAndKeepTheFourthAtZero) {
    const KxVector3 v = make<KxVector3>(1, {0, 10, -10, 5}, {10, 20, 10, 9}, 0.5f).getValue();
    EXPECT_FLOAT_EQ(v.x, 1.25f);
    EXPECT_FLOAT_EQ(v.y, 11.25f);
    EXPECT_FLOAT_EQ(v.z, -7.5f);
    EXPECT_FLOAT_EQ(v.w, 0.0f);
    const KxVector2 w = make<KxVector2>(2, {0, 0}, {10, -10}, 0.5f).getValue();
    EXPECT_FLOAT_EQ(w.x, 8.75f);
    EXPECT_FLOAT_EQ(w.y, -8.75f);
}

TEST(cInterpolatorTest, RectanglesTruncateTowardZero) {
    const KxRect eased = make<KxRect>(1, {0, 0, 10, 10}, {10, 10, 20, 20}, 0.5f).getValue();
    EXPECT_EQ(eased.left, 1);
    EXPECT_EQ(eased.top, 1);
    EXPECT_EQ(eased.right, 11);
    EXPECT_EQ(eased.bottom, 11);
    EXPECT_EQ(make<KxRect>(0, {0, 0, 0, 0}, {-10, 0, 0, 0}, 0.25f).getValue().left, -2);
}

TEST(cInterpolatorTest, LerpIsNotClamped) {
    EXPECT_FLOAT_EQ(appLerp(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(appLerp(2.0f, 4.0f, -1.0f), 0.0f);
}

TEST(cInterpolatorTest, ClassRecordsCreateZeroedInstances) {
    KxObject* object = cInterpolator<KxRect>::DTI.newInstance();
    ASSERT_NE(object, nullptr);
    auto* rect = static_cast<cInterpolator<KxRect>*>(object);
    EXPECT_EQ(rect->mKind, 0);
    EXPECT_EQ(rect->mEnd.right, 0);
    EXPECT_EQ(rect->mDuration, 0.0f);
    kxDelete(object);
}
