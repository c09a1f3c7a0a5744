// Four threads run the segment query on one world at once, each under its
// own thread slot, and find what a lone query finds. Runs in the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "SbcScene.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "platform/os/Thread.h"

namespace nSegmentQueryThreadsTest {

constexpr u32 kSegmentThreads = 4;
constexpr u32 kSegmentRounds = 100;

TEST(sCollisionSegmentQueryThreads, FourThreadsFindWhatOneFinds) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<rCollision> floor = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(8)));
    ASSERT_NE(floor, nullptr);
    collision->registSbc(floor.get(), -1, 0, true, false);
    const sCollision::Param param;
    const KxLineSegment segment{{2.25f, 10, 3.5f, 0}, {2.25f, -10, 3.5f, 0}};
    sCollision::TriangleInfo alone;
    ASSERT_EQ(collision->querySegment(segment, false, &alone, param), 1u);

    std::vector<std::thread> threads;
    std::vector<u32> mismatches(kSegmentThreads, 0);
    for (u32 t = 0; t < kSegmentThreads; ++t) {
        threads.emplace_back([&, t] {
            const u32 self = nOs::threadId();
            nCollision::registerThreadSlot(self);
            for (u32 round = 0; round < kSegmentRounds; ++round) {
                sCollision::TriangleInfo hit;
                if (collision->querySegment(segment, false, &hit, param) != 1u || hit.mHitRate != alone.mHitRate ||
                    hit.mTriangleIndex != alone.mTriangleIndex) {
                    ++mismatches[t];
                }
            }
            nCollision::unregisterThreadSlot(self);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (u32 t = 0; t < kSegmentThreads; ++t) EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
    collision.reset();
}

}  // namespace nSegmentQueryThreadsTest
