// The colour correction of one 1280 x 720 camera frame against the copy
// baseline. BM_FilterColorCorrect draws the filter with a non-neutral
// matrix and gamma and, in every iteration, the baseline too, and reports
// "ratio": the best correction frame over the best baseline frame of the
// run (figure to reach: at most 2.5).
#include <benchmark/benchmark.h>

#include "FilterBench.h"
#include "fx/filter/uColorCorrectFilter.h"

namespace {

void BM_FilterCopyBaseline(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] { return kxNew<uColorCorrectFilter>(); }, true);
}

void BM_FilterColorCorrect(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] {
        uColorCorrectFilter* filter = kxNew<uColorCorrectFilter>();
        filter->mCorrector[0].mType = cCorrectorParam::KIND_SATURATION_LUMA;
        filter->mCorrector[0].mFactor = {0.3f, 0.3f, 0.3f, 0.0f};
        filter->mCorrector[1].mType = cCorrectorParam::KIND_GAIN;
        filter->mCorrector[1].mFactor = {1.1f, 1.0f, 0.9f, 0.0f};
        filter->mParam.mGamma = {1.2f, 1.1f, 1.0f, 0.0f};
        filter->move();
        return filter;
    });
}

}  // namespace

BENCHMARK(BM_FilterCopyBaseline)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterColorCorrect)->Unit(benchmark::kMillisecond)->Iterations(30);
