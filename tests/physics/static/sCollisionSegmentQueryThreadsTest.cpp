// Four threads run the segment query on one world at once, each under its
// own thread slot, and find what a lone query finds; two threads without a
// slot querying at once are counted. Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "SbcScene.h"
#include "physics/collision/QueryStageSupport.h"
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

// Height-field cells (with their per-slot marks) and geometry elements as
// well as a body, through the full walk and the hit-first walk.
TEST(sCollisionSegmentQueryThreads, FourThreadsMeetCellsElementsAndBodiesAsOneDoes) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<rCollision> floor = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(4)));
    ASSERT_NE(floor, nullptr);
    collision->registSbc(floor.get(), -1, 0, true, false);
    SbcOwned<rCollisionHeightField> field(
        nQueryStage::makeHeightField(4, 4, 10.0f, -50.0f, -50.0f, std::vector<f32>(25, -1.0f), 1, 1, 1));
    ASSERT_NE(field, nullptr);
    collision->getHeightFieldTable().add(field.get());
    SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->addPrimitive({{20, 1, 20, 0}, {20, 1, 30, 0}, {30, 1, 20, 0}}, 1);
    unit->registCollision();
    collision->update();

    const sCollision::Param param;
    const KxLineSegment segments[3] = {{{2.5f, 10, 2.5f, 0}, {2.5f, -10, 2.5f, 0}},
                                       {{-25, 10, -25, 0}, {-25, -10, -25, 0}},
                                       {{22, 10, 22, 0}, {22, -10, 22, 0}}};
    sCollision::TriangleInfo alone[3];
    u32 codes[3];
    for (u32 i = 0; i < 3; ++i) {
        codes[i] = collision->querySegment(segments[i], false, &alone[i], param);
        ASSERT_NE(codes[i], 0u) << "segment " << i;
    }
    std::vector<std::thread> threads;
    std::vector<u32> mismatches(kSegmentThreads, 0);
    for (u32 t = 0; t < kSegmentThreads; ++t) {
        threads.emplace_back([&, t] {
            const u32 self = nOs::threadId();
            nCollision::registerThreadSlot(self);
            for (u32 round = 0; round < kSegmentRounds; ++round) {
                const u32 i = (round + t) % 3;
                sCollision::TriangleInfo hit;
                const u32 code = round % 2 == 0 ? collision->querySegment(segments[i], false, &hit, param)
                                                : collision->querySegmentNear(segments[i], &alone[i], false, &hit, param);
                if (code != codes[i] || hit.mHitRate != alone[i].mHitRate) ++mismatches[t];
            }
            nCollision::unregisterThreadSlot(self);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (u32 t = 0; t < kSegmentThreads; ++t) EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
    collision->clearAll();
    unit->unregistCollision();
    collision->preUpdate();
    collision.reset();
}

struct NestedQuery {
    sCollision* mpCollision = nullptr;
    KxLineSegment mSegment;
    u32 mAnswer = 0;
};

// Runs fn on a new thread, which has no slot of its own, and waits for it.
template <class Fn>
void onThreadWithoutSlot(const Fn& fn) {
    std::thread([&fn] {
        EXPECT_EQ(jobThreadSlotOf(), sCollision::THREAD_SLOTS - 1);
        fn();
    }).join();
}

// Runs a query on a second thread without a slot while the reporting one is
// still inside its own.
void queryFromAnotherThread(void* user, const sCollision::SbcInfo&, u64) {
    auto& nested = *static_cast<NestedQuery*>(user);
    onThreadWithoutSlot([&nested] {
        const sCollision::Param plain;
        sCollision::TriangleInfo hit;
        nested.mAnswer = nested.mpCollision->querySegment(nested.mSegment, false, &hit, plain);
    });
}

// Builds with assertions stop at an overlap; the others count it and go on.
#ifdef NDEBUG
constexpr bool kOverlapStops = false;
#else
constexpr bool kOverlapStops = true;
#endif

TEST(sCollisionSegmentQueryThreads, AQueryStartedWhileAnotherHoldsTheSharedSlotIsCounted) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<rCollision> floor = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(4)));
    ASSERT_NE(floor, nullptr);
    collision->registSbc(floor.get(), -1, 0, true, false);
    const KxLineSegment segment{{2.5f, 10, 2.5f, 0}, {2.5f, -10, 2.5f, 0}};
    NestedQuery nested{collision.get(), segment};
    const sCollision::Param plain;
    sCollision::Param reporting;
    reporting.mpNotifyObject = &nested;
    reporting.mpNotifyFunc = queryFromAnotherThread;
    const u32 before = sCollision::getSharedSlotOverlapNum();
    // One after another, on one thread and on others: no overlap.
    for (u32 round = 0; round < 3; ++round) {
        onThreadWithoutSlot([&] {
            sCollision::TriangleInfo hit;
            EXPECT_EQ(collision->querySegment(segment, false, &hit, plain), 1u);
            EXPECT_EQ(collision->querySegmentNear(segment, &hit, false, &hit, plain), 1u);
        });
        onThreadWithoutSlot([&] { EXPECT_EQ(collision->querySegment(segment, false, nullptr, plain), 1u); });
    }
    EXPECT_EQ(sCollision::getSharedSlotOverlapNum(), before);
    EXPECT_DEBUG_DEATH(onThreadWithoutSlot([&] {
                           sCollision::TriangleInfo hit;
                           EXPECT_EQ(collision->querySegment(segment, false, &hit, reporting), 1u);
                       }),
                       "two threads without a slot of their own");
    // Where the overlap stopped a child process, this one saw none.
    const u32 counted = kOverlapStops ? before : before + 1;
    EXPECT_EQ(nested.mAnswer, kOverlapStops ? 0u : 1u);
    EXPECT_EQ(sCollision::getSharedSlotOverlapNum(), counted);
    // Both ended: the slot is free again.
    onThreadWithoutSlot([&] { EXPECT_EQ(collision->querySegment(segment, false, nullptr, plain), 1u); });
    EXPECT_EQ(sCollision::getSharedSlotOverlapNum(), counted);
    collision.reset();
}

}  // namespace nSegmentQueryThreadsTest
