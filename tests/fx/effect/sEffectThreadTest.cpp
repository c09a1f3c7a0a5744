// The effect system's shared counters under several job threads at once;
// also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fx/effect/sEffect.h"

namespace {

TEST(sEffectThreads, SerialsRandomsAndTheAdhesionCountStayExact) {
    constexpr u32 THREADS = 4;
    constexpr u32 ROUNDS = 500;
    sEffect* effects = kxNew<sEffect>();
    ASSERT_NE(effects, nullptr);
    effects->setAdhesionLimitMax(256);
    std::vector<std::thread> threads;
    std::vector<std::vector<u32>> serials(THREADS);
    for (u32 t = 0; t < THREADS; ++t) {
        threads.emplace_back([effects, &serials, t] {
            for (u32 i = 0; i < ROUNDS; ++i) {
                serials[t].push_back(effects->nextSerial());
                effects->nextRandom(true);
                effects->addAdhesion();
                effects->canAddAdhesion();
                effects->removeAdhesion();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<bool> seen(THREADS * ROUNDS, false);
    for (const auto& list : serials) {
        for (u32 serial : list) {
            ASSERT_LT(serial, THREADS * ROUNDS);
            EXPECT_FALSE(seen[serial]) << serial;
            seen[serial] = true;
        }
    }
    EXPECT_EQ(effects->nextSerial(), THREADS * ROUNDS);
    EXPECT_EQ(effects->mAdhesionLimitCount, 0u);
    // Every thread's draw came from the one event sequence.
    KxRandom replay(sEffect::EVENT_RANDOM_SEED);
    for (u32 i = 0; i < THREADS * ROUNDS; ++i) replay.next();
    EXPECT_EQ(effects->nextRandom(true), replay.next());
    kxDelete(effects);
}

}  // namespace
