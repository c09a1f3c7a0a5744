// The online box hierarchy against plain work on the same boxes in the same
// run: 10,000 primitive boxes on a 100 by 100 lattice in row order (fixed
// seed), the order the online build pairs them in.
// - BM_BVHBoxQuery: 4,096 box queries of half size 2 through the hierarchy
//   against a scan of every box; both must find the same boxes. Counter
//   "ratio": hierarchy time per query / scan time (at most 0.1).
// - BM_BVHRefit: every box moved, then a build without force (a refit)
//   against a forced full build and against a new hierarchy (construct,
//   size, first build). Counters "ratio_forced" (refit / forced build, at
//   most 1) and "ratio_new" (refit / new hierarchy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchHeaps.h"
#include "bench/KxBenchPairs.h"
#include "physics/collision/cBVHCollision.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nBVHCollisionBench {

using namespace KxBenchPairs;

constexpr u32 kBvhBenchSide = 100;
constexpr u32 kBvhBenchBoxes = kBvhBenchSide * kBvhBenchSide;

struct BvhBenchScene {
    std::vector<KxAABB> boxes;
    std::vector<KxAABB> queries;
    KxAABB bounds;
};

const BvhBenchScene& bvhBenchScene() {
    static const BvhBenchScene made = [] {
        BvhBenchScene s;
        Random random;
        for (u32 row = 0; row < kBvhBenchSide; ++row) {
            for (u32 column = 0; column < kBvhBenchSide; ++column) {
                const KxVector3 c = v3(f32(column) + random.in(-0.2f, 0.2f), random.in(-0.5f, 0.5f),
                                       f32(row) + random.in(-0.2f, 0.2f));
                const KxVector3 h = random.point(0.3f, 0.7f);
                s.boxes.push_back({c - h, c + h});
            }
        }
        for (u32 i = 0; i < PAIR_COUNT; ++i) {
            const KxVector3 c = v3(random.in(0, kBvhBenchSide), 0.0f, random.in(0, kBvhBenchSide));
            const KxVector3 h = v3(2, 2, 2);
            s.queries.push_back({c - h, c + h});
        }
        s.bounds = {v3(-2, -2, -2), v3(kBvhBenchSide + 2.0f, 2, kBvhBenchSide + 2.0f)};
        return s;
    }();
    return made;
}

bool bvhBenchOverlaps(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x && b.minpos.x <= a.maxpos.x && a.minpos.y <= b.maxpos.y &&
           b.minpos.y <= a.maxpos.y && a.minpos.z <= b.maxpos.z && b.minpos.z <= a.maxpos.z;
}

s32 bvhBenchCount(void* count, u32) {
    ++*static_cast<u32*>(count);
    return 1;
}

struct BvhBenchSet {
    const cBVHCollision* mpBvh;
    const BvhBenchScene* mpScene;
};

u32 bvhBenchTreeCount(const BvhBenchSet& set, u32 i) {
    u32 count = 0;
    set.mpBvh->traverseAABB(set.mpScene->queries[i], &bvhBenchCount, &count, 0);
    return count;
}

u32 bvhBenchScanCount(const BvhBenchSet& set, u32 i) {
    u32 count = 0;
    for (const KxAABB& b : set.mpScene->boxes) count += bvhBenchOverlaps(b, set.mpScene->queries[i]) ? 1u : 0u;
    return count;
}

bool bvhBenchTreeQuery(const BvhBenchSet& set, u32 i) { return bvhBenchTreeCount(set, i) != 0; }
bool bvhBenchScanQuery(const BvhBenchSet& set, u32 i) { return bvhBenchScanCount(set, i) != 0; }

cBVHCollision* bvhBenchBuild(const std::vector<KxAABB>& boxes, const KxAABB& bounds) {
    cBVHCollision* bvh = kxNew<cBVHCollision>();
    bvh->setPrimitiveNum(u32(boxes.size()), true, true);
    bvh->buildOnlineFast(bounds, boxes.data(), false);
    return bvh;
}

void BM_BVHBoxQuery(benchmark::State& state) {
    kxBenchSetUpHeaps();
    cBVHCollision::createQueryWork();
    const BvhBenchScene& s = bvhBenchScene();
    cBVHCollision* bvh = bvhBenchBuild(s.boxes, s.bounds);
    const BvhBenchSet set{bvh, &s};
    u64 found = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        const u32 byTree = bvhBenchTreeCount(set, i);
        if (byTree != bvhBenchScanCount(set, i)) {
            state.SkipWithError("the hierarchy and the scan disagree on a query");
            delete bvh;
            return;
        }
        found += byTree;
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bvhBenchTreeQuery(set, i));
        i = (i + 1) & (PAIR_COUNT - 1);
    }
    f64 engine = 1e30, base = 1e30;
    for (int round = 0; round < 3; ++round) {
        engine = std::min(engine, nanosecondsPerQuery(set, bvhBenchTreeQuery, 4));
        base = std::min(base, nanosecondsPerQuery(set, bvhBenchScanQuery, 1));
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()));
    state.counters["boxes_per_query"] = static_cast<f64>(found) / PAIR_COUNT;
    state.counters["ratio"] = engine / base;
    delete bvh;
    cBVHCollision::destroyQueryWork();
}
BENCHMARK(BM_BVHBoxQuery);

template <class Work>
f64 bvhBenchNanoseconds(Work work, int repeats) {
    const f64 start = threadNanoseconds();
    for (int r = 0; r < repeats; ++r) work(r);
    return (threadNanoseconds() - start) / repeats;
}

void BM_BVHRefit(benchmark::State& state) {
    kxBenchSetUpHeaps();
    const BvhBenchScene& s = bvhBenchScene();
    std::vector<KxAABB> boxes = s.boxes;
    cBVHCollision* bvh = bvhBenchBuild(boxes, s.bounds);
    // Every box steps back and forth along x.
    const auto moveAll = [&](int r) {
        const f32 dx = r % 2 == 0 ? 0.05f : -0.05f;
        for (KxAABB& b : boxes) {
            b.minpos.x += dx;
            b.maxpos.x += dx;
        }
    };
    int step = 0;
    for (auto _ : state) {
        moveAll(step++);
        bvh->buildOnlineFast(s.bounds, boxes.data(), false);
    }
    f64 refit = 1e30, forced = 1e30, fresh = 1e30;
    for (int round = 0; round < 3; ++round) {
        moveAll(step++);
        refit = std::min(refit, bvhBenchNanoseconds([&](int) { bvh->buildOnlineFast(s.bounds, boxes.data(), false); }, 50));
        forced = std::min(forced, bvhBenchNanoseconds([&](int) { bvh->buildOnlineFast(s.bounds, boxes.data(), true); }, 50));
        fresh = std::min(fresh, bvhBenchNanoseconds([&](int) { delete bvhBenchBuild(boxes, s.bounds); }, 20));
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()) * kBvhBenchBoxes);
    state.counters["ratio_forced"] = refit / forced;
    state.counters["ratio_new"] = refit / fresh;
    delete bvh;
}
BENCHMARK(BM_BVHRefit);

}  // namespace nBVHCollisionBench
