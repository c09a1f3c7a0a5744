// 100 generated legsFigure models walking on one registered ground triangle
// with a tiny IK on each leg (hip, knee, ankle), the ground check lifting
// each foot onto the ground and the fit turning it to the slope.
// BM_TinyIKLegsBaseline runs the models' motion update alone;
// BM_TinyIKLegsMode0 and BM_TinyIKLegsMode3 run the same models with the
// plain query and with the cached query (one cache a model, shared by its
// two legs), each reporting its "ratio" to the baseline measured in the same
// run (at most 1.5); mode 3 also reports "ratio_mode0" (at most 1).
#include <benchmark/benchmark.h>

#include <vector>

#include "LegsWalkBench.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

using namespace nLegsWalkBench;

struct TinyIKBench {
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mSolved;
    std::vector<uCnsTinyIK*> mLegs;
};

TinyIKBench& bench() {
    static TinyIKBench state = [] {
        TinyIKBench made;
        for (u32 i = 0; i < MODELS; ++i) {
            made.mPlain.push_back(makeWalker(i));
            uModel* solved = makeWalker(i);
            uCnsTinyIK* left = makeTinyIKLeg(solved, 1);
            uCnsTinyIK* right = makeTinyIKLeg(solved, 5);
            right->setCashShareIK(left);
            made.mLegs.push_back(left);
            made.mLegs.push_back(right);
            made.mSolved.push_back(solved);
        }
        return made;
    }();
    return state;
}

void setMode(TinyIKBench& state, u32 mode) {
    for (uCnsTinyIK* leg : state.mLegs) leg->mCollisionMode = mode;
}

void BM_TinyIKLegsBaseline(benchmark::State& run) {
    TinyIKBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(walkModels(state.mPlain));
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
}

void runLegs(benchmark::State& run, u32 mode) {
    TinyIKBench& state = bench();
    // The best of several passes: a loaded machine slows single passes.
    const double baseline = bestWalk(state.mPlain, 20);
    setMode(state, 0);
    const double plainQuery = bestWalk(state.mSolved, 20);
    setMode(state, mode);
    double best = 1e30;
    u32 grounded = 0;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkModels(state.mSolved));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
        for (const uCnsTinyIK* leg : state.mLegs) grounded += leg->mFitState != 0 ? 1 : 0;
    }
    run.SetItemsProcessed(s64(run.iterations()) * MODEL_UPDATES_PER_PASS);
    run.counters["ratio"] = best / baseline;
    if (mode != 0) run.counters["ratio_mode0"] = best / plainQuery;
    run.counters["grounded"] = benchmark::Counter(f64(grounded), benchmark::Counter::kAvgIterations);
}

void BM_TinyIKLegsMode0(benchmark::State& run) { runLegs(run, 0); }
void BM_TinyIKLegsMode3(benchmark::State& run) { runLegs(run, 3); }

}  // namespace

BENCHMARK(BM_TinyIKLegsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyIKLegsMode0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyIKLegsMode3)->Unit(benchmark::kMicrosecond);
