// Four threads collect hits and cast on one stage at once, each under its
// own thread slot, sharing the manager's block pool and a height field.
// Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionParam.h"
#include "platform/os/Thread.h"

namespace nQueryThreadsTest {

using nQueryStage::vec;

constexpr u32 kQueryThreads = 4;
constexpr u32 kQueryRounds = 100;

TEST(sCollisionQueryThreads, CollectionsAndCastsOnFourThreadsAgreeWithOne) {
    nQueryStage::Stage stage;
    stage.addTriangles(nQueryStage::wallTriangles(), sCollision::ATTRIBUTE_BITS);
    stage.addHeightField(nQueryStage::makeHeightField(4, 4, 2, -4, -4, std::vector<f32>(25, -1.0f), 0x3fffffff));
    sCollision& collision = *stage.collision;
    KxGeomAABB box;
    box.mAABB = {vec(-3, -2, -3), vec(3, 0, 3)};

    cCollisionHitBuffer alone;
    const u32 expectedHits = collision.collectHits(box, alone, kxCollisionDefaultParam);
    alone.release();
    ASSERT_GT(expectedHits, 20u) << "more than one block's worth, so the buffers grow";
    KxVector3 expectedTarget = vec(12, 0, 0);
    ASSERT_NE(collision.castSphere(expectedTarget, vec(0, 0, 0), KxSphere{{0, 0, 0}, 0.5f}, nullptr, kxCollisionDefaultParam), 0u);

    std::vector<std::thread> threads;
    std::vector<u32> mismatches(kQueryThreads, 0);
    for (u32 t = 0; t < kQueryThreads; ++t) {
        threads.emplace_back([&, t] {
            const u32 self = nOs::threadId();
            nCollision::registerThreadSlot(self);
            cCollisionHitBuffer buffer;
            for (u32 round = 0; round < kQueryRounds; ++round) {
                if (collision.collectHits(box, buffer, kxCollisionDefaultParam) != expectedHits) ++mismatches[t];
                KxVector3 target = vec(12, 0, 0);
                collision.castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 0.5f}, nullptr, kxCollisionDefaultParam);
                if (target.x != expectedTarget.x) ++mismatches[t];
            }
            buffer.release();
            nCollision::unregisterThreadSlot(self);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (u32 t = 0; t < kQueryThreads; ++t) EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
    void* all = collision.getHitBlockPool().alloc(130175);
    EXPECT_NE(all, nullptr) << "every run went back";
    collision.getHitBlockPool().free(all);
}

}  // namespace nQueryThreadsTest
