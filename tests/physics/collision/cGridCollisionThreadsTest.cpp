// Queries of one height field and one hierarchy from several threads at
// once, each on its own slot: the grid's stamps, the patches' marks and the
// hierarchy's work stacks are per slot, so no query disturbs another.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "geometry/shape/KxGeomAABB.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/rCollisionHeightField.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionThreadsTest {

using namespace nCollisionBlockTest;

constexpr u32 kThreadsTestWorkers = 4;
constexpr u32 kThreadsTestRounds = 300;

s32 countPatchVisit(void* context, u32, u32, u32 patch, u32, const cGridCollision::QueryStamp*) {
    ++(*static_cast<std::vector<u32>*>(context))[patch];
    return 1;
}

s32 countPrimitiveVisit(void* user, u32) {
    ++*static_cast<u32*>(user);
    return 1;
}

TEST(CollisionThreads, HeightFieldAndHierarchyQueriesRunOnTheirOwnSlots) {
    rCollisionHeightField* field = rCollisionHeightField::create();
    const std::vector<uint8_t> bytes = nModelFixture::validHeightFields()[2].bytes;  // 3 x 3 unit patches
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(field->load(stream));
    std::vector<KxAABB> boxes;
    for (u32 i = 0; i < 50; ++i) boxes.push_back(box(f32(i), 0, 0, f32(i) + 1.5f, 1, 1));
    cBVHCollision::createQueryWork();
    cBVHCollision* bvh = kxNew<cBVHCollision>();
    bvh->setPrimitiveNum(u32(boxes.size()), true, true);
    bvh->buildOnlineFast(box(0, 0, 0, 51.5f, 1, 1), boxes.data(), false);

    std::vector<int> failures(kThreadsTestWorkers, 0);
    std::vector<std::thread> workers;
    for (u32 w = 0; w < kThreadsTestWorkers; ++w) {
        workers.emplace_back([&, w] {
            KxGeomAABB query;
            query.mAABB = box(-1, -1, -1, 9, 9, 9);
            for (u32 round = 0; round < kThreadsTestRounds; ++round) {
                std::vector<u32> seen(field->getPatchNum(), 0);
                field->traverse(&query, &seen, &countPatchVisit, 0, s32(w + 1));
                for (u32 count : seen) failures[w] += count != 1;
                u32 found = 0;
                bvh->traverseAABB(box(10, 0, 0, 20, 1, 1), &countPrimitiveVisit, &found, s32(w + 1));
                failures[w] += found != 12;  // boxes 9 to 20 reach x 10 to 20
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures, std::vector<int>(kThreadsTestWorkers, 0));
    kxDelete(bvh);
    cBVHCollision::destroyQueryWork();
    kxDelete(field);
}

}  // namespace nCollisionThreadsTest
