#include "app/unit/sBenchmark.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sBenchmark, cSystem, 0);

void sBenchmark::update() { kxTraceCall("sBenchmark", "update"); }

bool sBenchmark::addBenchmark(KxDTI* area, u32 frames, const char* name) {
    kxTraceCall("sBenchmark", "addBenchmark");
    if (mBenchmarkNum >= BENCHMARK_MAX) return false;
    mBenchmarks[mBenchmarkNum++] = Benchmark{area, frames, name};
    return true;
}
