// The ambient-occlusion filter (defaults) and the motion blur's
// reconstruction method (defaults) on one 1280 x 720 camera frame against
// the copy baseline of the same run, reported as "ratio" (figures to
// reach: ambient occlusion at most 12, motion blur at most 16).
#include <benchmark/benchmark.h>

#include "FilterBench.h"
#include "fx/filter/uAmbientOcclusionFilter.h"
#include "fx/filter/uMotionBlurFilter.h"

namespace {

void BM_FilterAmbientOcclusion(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] { return kxNew<uAmbientOcclusionFilter>(); });
}

void BM_FilterMotionBlur(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] {
        uMotionBlurFilter* filter = kxNew<uMotionBlurFilter>();
        // The unit manager's per-frame pass that builds the textures.
        filter->postMove();
        return filter;
    });
}

}  // namespace

BENCHMARK(BM_FilterAmbientOcclusion)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterMotionBlur)->Unit(benchmark::kMillisecond)->Iterations(30);
