#pragma once
// What the pair benchmarks share: the fixed pseudo-random source of their
// pair sets and the timing of one query over a whole set.
#include <benchmark/benchmark.h>
#include <time.h>

#include <random>

#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxBenchPairs {

inline constexpr u32 PAIR_COUNT = 4096;  // a power of two: the loops wrap by mask
inline constexpr u32 SEED = 20261217;

inline KxVector3 v3(f32 x, f32 y, f32 z) {
    return {x, y, z, 0.0f};
}

struct Random {
    std::mt19937 engine{SEED};
    f32 in(f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(engine); }
    KxVector3 point(f32 lo, f32 hi) { return v3(in(lo, hi), in(lo, hi), in(lo, hi)); }
};

inline KxAABB randomBox(Random& random, f32 spread) {
    const KxVector3 c = random.point(-spread, spread);
    const KxVector3 h = random.point(0.3f, 1.2f);
    return {c - h, c + h};
}

template <typename Set>
using Query = bool (*)(const Set&, u32);

// The calling thread's processor time in nanoseconds: on a shared machine
// the time other processes take from the thread does not enter the ratios.
inline f64 threadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<f64>(now.tv_sec) * 1e9 + static_cast<f64>(now.tv_nsec);
}

// Nanoseconds of the thread's processor time per query over `passes` runs
// through the set.
template <typename Set>
f64 nanosecondsPerQuery(const Set& set, Query<Set> query, int passes) {
    u32 hits = 0;
    const f64 start = threadNanoseconds();
    for (int pass = 0; pass < passes; ++pass) {
        for (u32 i = 0; i < PAIR_COUNT; ++i) {
            hits += query(set, i) ? 1u : 0u;
        }
    }
    benchmark::DoNotOptimize(hits);
    return (threadNanoseconds() - start) / (passes * static_cast<f64>(PAIR_COUNT));
}

}  // namespace KxBenchPairs
