// 100 generated legsFigure models walking on one registered ground triangle:
// BM_IKLegsBaseline runs the models' motion update alone; BM_IKLegsUpdate
// runs the same models with an IK unit and the ground check on each leg, and
// reports its "ratio" to the baseline measured in the same run (at most 2)
// and a "matrices" hash of the joint matrices a fresh set solves in one pass,
// which shows that two runs of one build agree (it changes only with a change
// of results).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "LegsWalkBench.h"
#include "physics/constraint/uCnsIK.h"

namespace {

using namespace nLegsWalkBench;

struct IKBench {
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mSolved;
    std::vector<uCnsIK*> mLegs;
};

IKBench makeSet(bool withPlain) {
    IKBench made;
    for (u32 i = 0; i < MODELS; ++i) {
        if (withPlain) made.mPlain.push_back(makeWalker(i));
        uModel* solved = makeWalker(i);
        for (u32 hip : {1u, 5u}) {
            auto* leg = kxNew<uCnsIK>();
            leg->attachModel(solved);
            leg->setJoints(solved->getJoint(hip), 3);
            leg->mCollisionEnable = true;
            leg->mHeelOffset = 0.05f;
            leg->mHeelHeight = 0.05f;
            // Query lengths in the legs' own scale (the defaults suit a figure 100 times larger).
            leg->mCheckGroundLengthUpper = 1.0f;
            leg->mCheckGroundLengthLower = 0.5f;
            if (leg->mJointNum != 3) abort();
            made.mLegs.push_back(leg);
        }
        made.mSolved.push_back(solved);
    }
    return made;
}

IKBench& bench() {
    static IKBench state = makeSet(true);
    return state;
}

// FNV-1a over the bits of every joint's world matrix after each update of
// one pass over a fresh set (the timed set's state depends on how often it ran).
u32 matricesHash() {
    static const u32 hash = [] {
        const IKBench fresh = makeSet(false);
        u32 h = 2166136261u;
        for (u32 update = 0; update < UPDATES; ++update) {
            for (uModel* unit : fresh.mSolved) {
                unit->move();
                for (u32 j = 0; j < unit->getJointNum(); ++j) {
                    const KxMatrix44& m = unit->getJoint(j)->mWorldMatrix;
                    unsigned char bytes[sizeof m.m];
                    std::memcpy(bytes, m.m, sizeof bytes);
                    for (unsigned char b : bytes) h = (h ^ b) * 16777619u;
                }
            }
        }
        return h;
    }();
    return hash;
}

void BM_IKLegsBaseline(benchmark::State& run) {
    IKBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(walkModels(state.mPlain));
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
}

void BM_IKLegsUpdate(benchmark::State& run) {
    IKBench& state = bench();
    const double baseline = bestWalk(state.mPlain, 5);
    double best = 1e30;
    u32 grounded = 0;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkModels(state.mSolved));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
        for (const uCnsIK* leg : state.mLegs) grounded += (leg->getStatus() & uCnsIK::STATUS_ON_GROUND) != 0 ? 1 : 0;
    }
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
    run.counters["ratio"] = best / baseline;
    run.counters["grounded"] = benchmark::Counter(f64(grounded), benchmark::Counter::kAvgIterations);
    run.counters["matrices"] = f64(matricesHash());
}

}  // namespace

BENCHMARK(BM_IKLegsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IKLegsUpdate)->Unit(benchmark::kMicrosecond);
