#include "core/math/KxRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

KxRandom steppedBy(KxRandom random, int steps) {
    for (int i = 0; i < steps; ++i)
        random.next();
    return random;
}

TEST(KxRandom, DefaultSeedIs4357AndReseedingRestartsTheSequence) {
    KxRandom byDefault;
    KxRandom seeded(4357);
    EXPECT_EQ(byDefault, seeded);
    KxRandom reseeded = steppedBy(KxRandom(99), 17);
    reseeded.setSeed(4357);
    for (int i = 0; i < 50; ++i) {
        const u32 expected = byDefault.next();
        EXPECT_EQ(expected, seeded.next());
        EXPECT_EQ(expected, reseeded.next());
    }
    EXPECT_NE(KxRandom(1).next(), KxRandom(2).next());
}

TEST(KxRandom, SpherePointsTakeThreeAndTwoSteps) {
    KxRandom inBall(123);
    inBall.nextInSphere();
    EXPECT_EQ(steppedBy(KxRandom(123), 3), inBall);
    KxRandom onSphere(123);
    onSphere.nextOnSphere();
    EXPECT_EQ(steppedBy(KxRandom(123), 2), onSphere);
}

TEST(KxRandom, SpherePointsAreInsideAndOnTheUnitSphere) {
    KxRandom random(2024);
    int innerEighth = 0;
    f32 meanHeight = 0.0f;
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i) {
        const KxVector3 in = random.nextInSphere();
        EXPECT_LE(in.length(), 1.0f + 1e-6f);
        if (in.length() < 0.5f)
            ++innerEighth;
        const KxVector3 on = random.nextOnSphere();
        EXPECT_NEAR(1.0f, on.length(), 1e-5f);
        meanHeight += on.y / kCount;
    }
    // Uniform filling puts an eighth of the points within half the radius.
    EXPECT_NEAR(0.125, static_cast<double>(innerEighth) / kCount, 0.01);
    EXPECT_NEAR(0.0f, meanHeight, 0.02f);
}

TEST(KxRandom, DerivedValuesCoverTheirStatedRanges) {
    EXPECT_EQ(0.0f, KxRandom::toUnit(0));
    EXPECT_EQ(1.0f, KxRandom::toUnit(0xFFFFFFFFu));
    EXPECT_EQ(1.0f, KxRandom::toUnit(0xFFFFFF80u));
    EXPECT_LT(KxRandom::toUnit(0xFFFFFF7Fu), 1.0f);
    EXPECT_EQ(1.0f, KxRandom::toSigned(0xFFFFFFFFu));
    EXPECT_EQ(-1.0f, KxRandom::toSigned(0));
    EXPECT_EQ(5.0f, KxRandom::toRange(0xFFFFFFFFu, 5.0f));
    EXPECT_LT(KxRandom::toRange16(0xFFFFu, 5.0f), 5.0f);
    EXPECT_EQ(2.5f, KxRandom::toRange16(0x12348000u, 5.0f));
    EXPECT_EQ(3u, KxRandom::toIndex(10, 7));
    EXPECT_EQ(10u, KxRandom::toIndex(10, 0));
    EXPECT_EQ(0xBCu, KxRandom::toByte(0x12ABBCDEu));
}

TEST(KxGlobalRandom, StepsFromManyThreadsAreNeitherLostNorSplit) {
    kxGlobalRandom.setSeed(4357);
    EXPECT_EQ(KxRandom(), kxGlobalRandom.snapshot());

    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                kxGlobalRandom.next();
                kxGlobalRandom.nextInSphere();
                kxGlobalRandom.nextOnSphere();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(steppedBy(KxRandom(), kThreads * kRounds * 6), kxGlobalRandom.snapshot());
}

}  // namespace
