#include "core/system/KxPerformance.h"

#include <gtest/gtest.h>

#include "platform/os/Time.h"

namespace {

TEST(KxPerformanceTimer, DeltaIsTheMillisecondsBetweenUpdatesAcrossTheWrap) {
    KxPerformanceTimer timer;
    timer.resetAt(1000);
    EXPECT_EQ(0u, timer.getDelta());
    timer.updateAt(1016);
    EXPECT_EQ(16u, timer.getDelta());
    timer.updateAt(1020);
    EXPECT_EQ(4u, timer.getDelta());
    EXPECT_EQ(1000u, timer.getStart());

    timer.resetAt(4294967280u);
    timer.updateAt(16);
    EXPECT_EQ(32u, timer.getDelta());
    EXPECT_EQ(16u, timer.getCurrent());

    timer.reset();
    EXPECT_EQ(0u, timer.getDelta());
    timer.update();
    EXPECT_LT(timer.getDelta(), 60000u);
}

TEST(KxPerformance, ElapsedSecondsStayRightWhileTheRawDeltaWraps) {
    const s64 frequency = kxPerformanceFrequency();
    ASSERT_EQ(nOs::performanceFrequency(), frequency);
    EXPECT_EQ(frequency, kxPerformanceFrequency());

    KxPerformance performance;
    const s64 start = 5 * frequency;
    performance.resetAt(start);
    EXPECT_EQ(0.0f, performance.getElapsed());
    EXPECT_EQ(0, performance.getCounter().getDelta());
    EXPECT_EQ(frequency, performance.getFrequency());

    performance.updateAt(start + frequency / 2);
    EXPECT_NEAR(0.5f, performance.getElapsed(), 1e-6f);
    EXPECT_EQ(frequency / 2, performance.getCounter().getDelta());

    const s64 beyond = (s64{1} << 31) + 5;
    performance.updateAt(start + beyond);
    EXPECT_EQ(static_cast<s32>(0x80000005u), performance.getCounter().getDelta());
    EXPECT_NEAR(static_cast<f64>(beyond) / static_cast<f64>(frequency), performance.getElapsed(), 1e-3);
    EXPECT_EQ(start, performance.getCounter().getStartCount());

    performance.reset();
    EXPECT_EQ(0.0f, performance.getElapsed());
    performance.update();
    EXPECT_GE(performance.getElapsed(), 0.0f);
}

TEST(KxPerformance, TimerClassesAreCreatedThroughTheirRecords) {
    for (KxDTI* record : {&KxPerformanceTimer::DTI, &KxPerformanceCounter::DTI, &KxPerformance::DTI}) {
        KxObject* object = record->newInstance();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(record, object->getDTI());
        delete object;
    }
}

}  // namespace
