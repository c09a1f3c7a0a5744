#include "game/util/cInterpolator.h"

#include <gtest/gtest.h>

namespace {

template <class T>
cInterpolator<T> make(s32 kind, T start, T end, f32 time) {
    cInterpolator<T> value;
    value.mType = kind;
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
    EXPECT_EQ(rect->mType, 0);
    EXPECT_EQ(rect->mEnd.right, 0);
    EXPECT_EQ(rect->mDuration, 0.0f);
    kxDelete(object);
}
