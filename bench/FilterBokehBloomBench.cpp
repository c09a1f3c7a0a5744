// The bokeh and bloom filters (default settings) on one 1280 x 720 camera
// frame against the copy baseline of the same run, reported as "ratio"
// (figures to reach: bokeh at most 8, bloom at most 6).
#include <benchmark/benchmark.h>

#include "FilterBench.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uBokehFilter.h"

namespace {

void BM_FilterBokeh(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] {
        uBokehFilter* filter = kxNew<uBokehFilter>();
        // The unit manager's per-frame passes: the tap pattern and the targets.
        filter->update();
        filter->postMove();
        return filter;
    });
}

void BM_FilterBloom(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] { return kxNew<uBloomFilter>(); });
}

}  // namespace

BENCHMARK(BM_FilterBokeh)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterBloom)->Unit(benchmark::kMillisecond)->Iterations(30);
