#pragma once
// Least form of the benchmark automation: it keeps the benchmarks it is
// given and stays idle, so it never holds the program open.
#include "app/unit/cSystem.h"

class KxDTI;

class sBenchmark : public cSystem {
    KX_DECLARE_CLASS(sBenchmark)

public:
    static constexpr u32 BENCHMARK_MAX = 16;

    struct Benchmark {
        KxDTI* mpArea = nullptr;
        u32 mFrames = 0;
        const char* mpName = nullptr;
    };

    void update() override;
    // False once the table is full.
    bool addBenchmark(KxDTI* area, u32 frames, const char* name);
    bool canClose() const { return true; }

    u32 getBenchmarkNum() const { return mBenchmarkNum; }
    const Benchmark& getBenchmark(u32 index) const { return mBenchmarks[index]; }

private:
    Benchmark mBenchmarks[BENCHMARK_MAX];
    u32 mBenchmarkNum = 0;
};
