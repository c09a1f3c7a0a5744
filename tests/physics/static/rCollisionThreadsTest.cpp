// One collision mesh queried from several threads at once, each on its own
// slot: the trees' stacks and nesting counters and the grids' stamps are per
// slot, so every thread sees what a lone query sees.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionMeshThreadsTest {

constexpr u32 kMeshThreadsWorkers = 4;
constexpr u32 kMeshThreadsRounds = 200;

struct MeshThreadsWalk {
    MeshThreadsWalk(const rCollision* mesh, const KxGeometry* shape, u32 slot)
        : mpMesh(mesh), mpShape(shape), mSlot(slot) {}

    const rCollision* mpMesh;
    const KxGeometry* mpShape;
    u32 mSlot;
    u32 mPart = 0;
    std::set<std::pair<u32, u32>> mLeaves;

    static s32 leaf(void* context, void*, u32 index, const cGridCollision::QueryStamp*) {
        MeshThreadsWalk* walk = static_cast<MeshThreadsWalk*>(context);
        walk->mLeaves.insert({walk->mPart, index});
        return 0;
    }
    static s32 part(void* context, void*, u32 index, const cGridCollision::QueryStamp*) {
        MeshThreadsWalk* walk = static_cast<MeshThreadsWalk*>(context);
        walk->mPart = index;
        return s32(walk->mpMesh->traversePart(index, walk->mpShape, walk, &leaf, nullptr, walk->mSlot));
    }
    std::set<std::pair<u32, u32>> run() {
        mpMesh->traverse(mpShape, this, &part, nullptr, mSlot);
        return mLeaves;
    }
};

TEST(CollisionMeshThreads, TreeAndGridMeshesAnswerEveryThreadAlike) {
    nModelFixture::SbcMesh trees = nModelFixture::sbcFloorGrid(8);
    trees.parts.push_back(nModelFixture::sbcFloorGrid(4).parts[0]);
    nModelFixture::SbcMesh grids = trees;
    grids.partKind = 2;
    grids.topKind = 2;
    cBVHCollision::createQueryWork();
    for (const nModelFixture::SbcMesh& source : {trees, grids}) {
        std::vector<uint8_t> bytes = nModelFixture::sbcFile(source);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        rCollision* mesh = rCollision::create();
        ASSERT_TRUE(mesh->load(stream));
        KxGeomAABB box;
        box.mAABB = {{1.5f, -1, 1.5f, 0}, {5.5f, 1, 3.5f, 0}};
        KxGeomLineSegment segment;
        segment.mLineSegment = {{-1, 1, 0.5f, 0}, {9, -1, 6.5f, 0}};
        const auto alone = [&](const KxGeometry* shape) { return MeshThreadsWalk{mesh, shape, 0}.run(); };
        const auto boxLeaves = alone(&box), segmentLeaves = alone(&segment);
        std::vector<int> failures(kMeshThreadsWorkers, 0);
        std::vector<std::thread> workers;
        for (u32 w = 0; w < kMeshThreadsWorkers; ++w) {
            workers.emplace_back([&, w] {
                for (u32 round = 0; round < kMeshThreadsRounds; ++round) {
                    failures[w] += MeshThreadsWalk{mesh, &box, w + 1}.run() != boxLeaves;
                    failures[w] += MeshThreadsWalk{mesh, &segment, w + 1}.run() != segmentLeaves;
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        for (u32 w = 0; w < kMeshThreadsWorkers; ++w) EXPECT_EQ(failures[w], 0) << "worker " << w;
        kxDelete(mesh);
    }
    cBVHCollision::destroyQueryWork();
}

}  // namespace nCollisionMeshThreadsTest
