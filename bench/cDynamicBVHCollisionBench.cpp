// The box tree against plain work on the same boxes in the same run:
// 10,000 leaves of half size 0.3-1.2 in a cube of side 400 (fixed seed).
// - BM_DynamicBVHBoxQuery: 4,096 box queries of half size 2, the tree's
//   all-hits walk against a scan of every box; both must find the same
//   number of boxes. Counter "ratio": tree time per query / scan time.
// - BM_DynamicBVHMove: 100 leaves moved per step with update mode 2 against
//   a rebuild (freeAllNode and 10,000 inserts). Counter "ratio": update step
//   time / rebuild time.
// Both count the blocks taken from the collision slot (and the node record's
// slot) in their steady-state loops as "steady_allocs", which must be 0.
// The counting allocator stands in those slots for the whole benchmark, so
// the nodes come from the plain heap, not from the application's sized one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchHeaps.h"
#include "bench/KxBenchPairs.h"
#include "core/memory/KxAllocatorSlots.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/tree/cDynamicBVHCollision.h"

namespace {

using namespace KxBenchPairs;

constexpr u32 LEAF_COUNT = 10000;
constexpr u32 MOVED_PER_STEP = 100;
constexpr f32 CUBE_HALF = 200.0f;

struct Scene {
    std::vector<KxAABB> boxes;
    std::vector<KxAABB> queries;
};

const Scene& scene() {
    static const Scene made = [] {
        Scene s;
        Random random;
        for (u32 i = 0; i < LEAF_COUNT; ++i) s.boxes.push_back(randomBox(random, CUBE_HALF));
        for (u32 i = 0; i < PAIR_COUNT; ++i) {
            const KxVector3 c = random.point(-CUBE_HALF, CUBE_HALF);
            const KxVector3 h = v3(2, 2, 2);
            s.queries.push_back({c - h, c + h});
        }
        return s;
    }();
    return made;
}

// Puts the counter into the collision slot and the node record's slot.
class Counting {
public:
    Counting() {
        for (u32 slot : {u32(KX_SLOT_COLLISION), cDynamicBVHCollision::Node::DTI.getAllocatorSlot()}) {
            if (mSaved[slot] == nullptr) mSaved[slot] = kxAllocatorSlots[slot];
        }
    }
    ~Counting() { stop(); }
    void start() {
        for (u32 slot = 0; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
            if (mSaved[slot] != nullptr) kxAllocatorSlots[slot] = &mCounter;
        }
    }
    void stop() {
        for (u32 slot = 0; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
            if (mSaved[slot] != nullptr) kxAllocatorSlots[slot] = mSaved[slot];
        }
    }
    // Blocks counted since the last mark.
    u64 sinceMark() {
        const u64 since = mCounter.mAllocs - mMark;
        mMark = mCounter.mAllocs;
        return since;
    }

private:
    KxBenchCountingAllocator mCounter;
    KxAllocator* mSaved[KX_ALLOCATOR_SLOT_COUNT] = {};
    u64 mMark = 0;
};

s32 countLeaf(void* count, const KxGeometry*, void*, void*) {
    ++*static_cast<u32*>(count);
    return 0;
}

// False when a node could not be had.
bool fill(cDynamicBVHCollision& tree, std::vector<cDynamicBVHCollision::Node*>& leaves, const std::vector<KxAABB>& boxes) {
    leaves.clear();
    for (u32 i = 0; i < boxes.size(); ++i) {
        leaves.push_back(tree.insert(boxes[i], const_cast<KxAABB*>(&boxes[i])));
        if (leaves.back() == nullptr) return false;
    }
    return true;
}

struct QuerySet {
    const cDynamicBVHCollision* mpTree;
    const std::vector<KxAABB>* mpBoxes;
    std::vector<KxGeomAABB>* mpQueries;
};

bool treeQuery(const QuerySet& set, u32 i) {
    u32 count = 0;
    set.mpTree->traverse(&(*set.mpQueries)[i], &count, countLeaf, nullptr, false, 0);
    return count != 0;
}

bool scanQuery(const QuerySet& set, u32 i) {
    const KxAABB& query = (*set.mpQueries)[i].mAABB;
    u32 count = 0;
    for (const KxAABB& b : *set.mpBoxes) count += cDynamicBVHCollision::overlaps(b, query) ? 1u : 0u;
    return count != 0;
}

void BM_DynamicBVHBoxQuery(benchmark::State& state) {
    kxBenchSetUpHeaps();
    Counting counting;
    counting.start();
    cDynamicBVHCollision::createTraverseWork();
    const Scene& s = scene();
    cDynamicBVHCollision* tree = kxNew<cDynamicBVHCollision>();
    std::vector<cDynamicBVHCollision::Node*> leaves;
    if (!fill(*tree, leaves, s.boxes)) {
        state.SkipWithError("no memory for the tree");
        delete tree;
        return;
    }
    std::vector<KxGeomAABB> queries(PAIR_COUNT);
    for (u32 i = 0; i < PAIR_COUNT; ++i) queries[i].mAABB = s.queries[i];
    const QuerySet set{tree, &s.boxes, &queries};
    u64 found = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        u32 byTree = 0;
        tree->traverse(&queries[i], &byTree, countLeaf, nullptr, false, 0);
        u32 byScan = 0;
        for (const KxAABB& b : s.boxes) byScan += cDynamicBVHCollision::overlaps(b, s.queries[i]) ? 1u : 0u;
        if (byTree != byScan) {
            state.SkipWithError("the tree and the scan disagree on a query");
            delete tree;
            return;
        }
        found += byTree;
    }
    counting.sinceMark();
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(treeQuery(set, i));
        i = (i + 1) & (PAIR_COUNT - 1);
    }
    const u64 steady = counting.sinceMark();
    f64 engine = 1e30, base = 1e30;
    for (int round = 0; round < 3; ++round) {
        engine = std::min(engine, nanosecondsPerQuery(set, treeQuery, 4));
        base = std::min(base, nanosecondsPerQuery(set, scanQuery, 1));
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()));
    state.counters["boxes_per_query"] = static_cast<f64>(found) / PAIR_COUNT;
    state.counters["ratio"] = engine / base;
    state.counters["steady_allocs"] = static_cast<f64>(steady);
    delete tree;
}
BENCHMARK(BM_DynamicBVHBoxQuery);

struct MoveSet {
    cDynamicBVHCollision* mpTree;
    std::vector<cDynamicBVHCollision::Node*>* mpLeaves;
    std::vector<KxAABB>* mpBoxes;
    std::vector<KxVector3>* mpSteps;
};

// One step: the next 100 leaves move by their step, back and forth.
void moveStep(const MoveSet& set, u32 step) {
    std::vector<KxAABB>& boxes = *set.mpBoxes;
    const u32 first = (step * MOVED_PER_STEP) % LEAF_COUNT;
    const f32 sign = (step / (LEAF_COUNT / MOVED_PER_STEP)) % 2 == 0 ? 1.0f : -1.0f;
    for (u32 k = first; k < first + MOVED_PER_STEP; ++k) {
        const KxVector3 d = (*set.mpSteps)[k] * sign;
        boxes[k] = {boxes[k].minpos + d, boxes[k].maxpos + d};
        set.mpTree->update(boxes[k], (*set.mpLeaves)[k], 2);
    }
}

void rebuild(const MoveSet& set) {
    set.mpTree->freeAllNode();
    const std::vector<KxAABB>& boxes = *set.mpBoxes;
    for (u32 k = 0; k < LEAF_COUNT; ++k) (*set.mpLeaves)[k] = set.mpTree->insert(boxes[k], &(*set.mpBoxes)[k]);
}

template <class Work>
f64 nanosecondsPer(Work work, int repeats) {
    const f64 start = threadNanoseconds();
    for (int r = 0; r < repeats; ++r) work(r);
    return (threadNanoseconds() - start) / repeats;
}

void BM_DynamicBVHMove(benchmark::State& state) {
    kxBenchSetUpHeaps();
    const Scene& s = scene();
    std::vector<KxAABB> boxes = s.boxes;
    std::vector<KxVector3> steps;
    Random random;
    for (u32 k = 0; k < LEAF_COUNT; ++k) steps.push_back(random.point(-1.5f, 1.5f));
    Counting counting;
    counting.start();
    cDynamicBVHCollision* tree = kxNew<cDynamicBVHCollision>();
    std::vector<cDynamicBVHCollision::Node*> leaves;
    if (!fill(*tree, leaves, boxes)) {
        state.SkipWithError("no memory for the tree");
        delete tree;
        return;
    }
    const MoveSet set{tree, &leaves, &boxes, &steps};
    rebuild(set);  // every node now comes back from the spare array
    counting.sinceMark();
    u32 step = 0;
    for (auto _ : state) moveStep(set, step++);
    u64 steady = counting.sinceMark();
    f64 update = 1e30, base = 1e30;
    for (int round = 0; round < 3; ++round) {
        update = std::min(update, nanosecondsPer([&](int) { moveStep(set, step++); }, 200));
        steady += counting.sinceMark();
        base = std::min(base, nanosecondsPer([&](int) { rebuild(set); }, 3));
        counting.sinceMark();
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()) * MOVED_PER_STEP);
    state.counters["ratio"] = update / base;
    state.counters["steady_allocs"] = static_cast<f64>(steady);
    delete tree;
}
BENCHMARK(BM_DynamicBVHMove);

}  // namespace
