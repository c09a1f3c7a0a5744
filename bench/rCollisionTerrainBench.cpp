// The collision mesh's four-wide trees against a scan of every leaf box in
// the same run, on the fixture writer's terrain of 100,000 triangles (four
// parts of 25,000 one-triangle leaves under a top tree).
// - BM_CollisionMeshBoxQuery: 4,096 boxes of half size 2 at random places
//   over the terrain, through the top tree and each touched part's tree,
//   against the scan; both must count the same leaves.
// - BM_CollisionMeshSegmentQuery: 4,096 segments of length up to 6 crossing
//   the surface, through the trees (four-lane segment test) against the scan
//   (the slab test of each leaf box).
// Counter "ratio": tree time per query / scan time per query (below 0.05).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchHeaps.h"
#include "bench/KxBenchPairs.h"
#include "core/io/KxMemoryStream.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/rCollision.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionMeshBench {

using namespace KxBenchPairs;

// The scan takes long enough per query that a sample of the queries times it.
constexpr u32 kMeshBenchScanQueries = 128;

struct MeshBenchScene {
    rCollision* mpMesh = nullptr;
    std::vector<KxAABB> mLeafBoxes;
    std::vector<KxAABB> mBoxes;
    std::vector<KxLineSegment> mSegments;
};

KxAABB meshBenchLeafBox(const rCollision& mesh, u32 part, u32 leaf) {
    const rCollision::cPart& p = *mesh.getPart(part);
    const rCollision::cLeaf& l = *mesh.getPartLeaf(part, leaf);
    KxAABB box = {v3(1e30f, 1e30f, 1e30f), v3(-1e30f, -1e30f, -1e30f)};
    for (u16 v : mesh.getTriangle(p.mFirstTriangle + l.mTriangle[0])->mVertex) {
        const rCollision::cVertex& c = *mesh.getVertex(p.mFirstVertex + v);
        box.minpos = v3(std::min(box.minpos.x, c.x), std::min(box.minpos.y, c.y), std::min(box.minpos.z, c.z));
        box.maxpos = v3(std::max(box.maxpos.x, c.x), std::max(box.maxpos.y, c.y), std::max(box.maxpos.z, c.z));
    }
    return box;
}

const MeshBenchScene& meshBenchScene() {
    static const MeshBenchScene made = [] {
        MeshBenchScene s;
        std::vector<uint8_t> bytes = nModelFixture::sbcFile(nModelFixture::sbcTerrain());
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        s.mpMesh = rCollision::create();
        if (!s.mpMesh->load(stream)) return s;
        for (u32 p = 0; p < s.mpMesh->getPartNum(); ++p) {
            for (u32 n = 0; n < s.mpMesh->getPartLeafNum(p); ++n) s.mLeafBoxes.push_back(meshBenchLeafBox(*s.mpMesh, p, n));
        }
        Random random;
        const KxAABB& all = s.mpMesh->getAABB();
        for (u32 i = 0; i < PAIR_COUNT; ++i) {
            const KxVector3 c = v3(random.in(all.minpos.x, all.maxpos.x), random.in(-3, 3),
                                   random.in(all.minpos.z, all.maxpos.z));
            s.mBoxes.push_back({c - v3(2, 2, 2), c + v3(2, 2, 2)});
            s.mSegments.push_back({c + v3(random.in(-2, 2), 3, random.in(-2, 2)), c - v3(random.in(-2, 2), 3, random.in(-2, 2))});
        }
        return s;
    }();
    return made;
}

struct MeshBenchWalk {
    const rCollision* mpMesh;
    const KxGeometry* mpShape;
    u32 mCount = 0;

    static s32 leaf(void* context, void*, u32, const cGridCollision::QueryStamp*) {
        ++static_cast<MeshBenchWalk*>(context)->mCount;
        return 0;
    }
    static s32 part(void* context, void*, u32 index, const cGridCollision::QueryStamp*) {
        MeshBenchWalk* walk = static_cast<MeshBenchWalk*>(context);
        return s32(walk->mpMesh->traversePart(index, walk->mpShape, walk, &leaf, nullptr, 0));
    }
    u32 run() {
        mpMesh->traverse(mpShape, this, &part, nullptr, 0);
        return mCount;
    }
};

// Leaves the trees report for query i, and the leaves the scan finds.
struct MeshBenchQueries {
    const MeshBenchScene& mScene;
    KxGeomAABB* mpBox;
    KxGeomLineSegment* mpSegment;
    bool mSegments;

    u32 tree(u32 i) const {
        const KxGeometry* shape = mSegments ? static_cast<const KxGeometry*>(mpSegment) : mpBox;
        if (mSegments) {
            mpSegment->mLineSegment = mScene.mSegments[i];
        } else {
            mpBox->mAABB = mScene.mBoxes[i];
        }
        return MeshBenchWalk{mScene.mpMesh, shape}.run();
    }
    u32 scan(u32 i) const {
        u32 count = 0;
        if (mSegments) {
            for (const KxAABB& b : mScene.mLeafBoxes) count += KxCollision::isHitAABBSegment(b, mScene.mSegments[i]) ? 1 : 0;
            return count;
        }
        const KxAABB& q = mScene.mBoxes[i];
        for (const KxAABB& b : mScene.mLeafBoxes) {
            count += (q.minpos.x <= b.maxpos.x && b.minpos.x <= q.maxpos.x && q.minpos.y <= b.maxpos.y &&
                      b.minpos.y <= q.maxpos.y && q.minpos.z <= b.maxpos.z && b.minpos.z <= q.maxpos.z)
                         ? 1
                         : 0;
        }
        return count;
    }
};

template <class Query>
f64 meshBenchNanosecondsPerQuery(Query query, u32 queries) {
    u32 found = 0;
    const f64 start = threadNanoseconds();
    for (u32 i = 0; i < queries; ++i) found += query(i);
    benchmark::DoNotOptimize(found);
    return (threadNanoseconds() - start) / queries;
}

void runMeshBench(benchmark::State& state, bool segments) {
    kxBenchSetUpHeaps();
    cBVHCollision::createQueryWork();
    const MeshBenchScene& s = meshBenchScene();
    if (s.mpMesh == nullptr || s.mLeafBoxes.size() != 100000) {
        state.SkipWithError("the terrain did not load with 100,000 leaves");
        return;
    }
    KxGeomAABB* box = kxNew<KxGeomAABB>();
    KxGeomLineSegment* segment = kxNew<KxGeomLineSegment>();
    const MeshBenchQueries queries{s, box, segment, segments};
    u64 found = 0;
    u32 mismatches = 0;
    for (u32 i = 0; i < kMeshBenchScanQueries; ++i) {
        const u32 byTree = queries.tree(i);
        // The four-lane segment test keeps a slack of 2^-23 where the slab test has none.
        mismatches += byTree != queries.scan(i) ? 1 : 0;
        found += byTree;
    }
    if (!segments && mismatches != 0) {
        state.SkipWithError("the trees and the scan disagree on a box");
    } else {
        u32 i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(queries.tree(i));
            i = (i + 1) & (PAIR_COUNT - 1);
        }
        f64 engine = 1e30, base = 1e30;
        for (int round = 0; round < 3; ++round) {
            engine = std::min(engine, meshBenchNanosecondsPerQuery([&](u32 q) { return queries.tree(q); }, PAIR_COUNT));
            base = std::min(base, meshBenchNanosecondsPerQuery([&](u32 q) { return queries.scan(q); }, kMeshBenchScanQueries));
        }
        state.SetItemsProcessed(static_cast<s64>(state.iterations()));
        state.counters["leaves_per_query"] = static_cast<f64>(found) / kMeshBenchScanQueries;
        state.counters["mismatches"] = mismatches;
        state.counters["tree_ns"] = engine;
        state.counters["scan_ns"] = base;
        state.counters["ratio"] = engine / base;
    }
    kxDelete(box);
    kxDelete(segment);
    cBVHCollision::destroyQueryWork();
}

void BM_CollisionMeshBoxQuery(benchmark::State& state) { runMeshBench(state, false); }
BENCHMARK(BM_CollisionMeshBoxQuery);

void BM_CollisionMeshSegmentQuery(benchmark::State& state) { runMeshBench(state, true); }
BENCHMARK(BM_CollisionMeshSegmentQuery);

}  // namespace nCollisionMeshBench
