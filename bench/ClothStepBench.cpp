// 100 cloth particles of 8 strands x 16 points, every strand stepped by
// the two-force push kernel with the bowed wind (all strands of a cloth at
// once, as the strand driver steps them) and its first point taken off,
// per iteration: BM_ClothStep, as a ratio to a loop adding each
// point's velocity to its position over the same points, timed the same
// way in the same run. Counters: step_us a frame, baseline_us, ratio =
// step_us / baseline_us. Figure to reach: ratio <= 8.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "fx/particle/cParticleStrandState.h"

namespace {

constexpr u32 kClothBenchCount = 100;
constexpr u32 kClothBenchStrands = 8;
constexpr u32 kClothBenchPoints = 16;

struct ClothBench {
    std::vector<std::vector<KxVector4>> mRecords;
    cParticleStrandState& state(u32 i) { return *reinterpret_cast<cParticleStrandState*>(mRecords[i].data()); }
};

ClothBench openClothBench() {
    ClothBench bench;
    const u32 bytes = cParticleStrandTable::clothBytes(kClothBenchStrands, kClothBenchPoints);
    for (u32 i = 0; i < kClothBenchCount; ++i) {
        bench.mRecords.emplace_back(bytes / 16, KxVector4{});
        cParticleStrandState& s = bench.state(i);
        s.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | kClothBenchPoints << 16;
        s.mForce = 0.02f;
        s.mKeep = 0.9f;
        s.mStiffness = 0.5f;
        s.mBias = 0.3f;
        s.mPushStrength = 0.2f;
        s.mPushFalloff = 0.05f;
        cParticleStrandTable& table = cParticleStrandTable::of(s);
        table.mStrandCount = u8(kClothBenchStrands);
        table.mStrandStride = u16(32 * kClothBenchPoints + 16);
        table.mInvStrandSpan = 1.0f / f32(kClothBenchStrands - 1);
        table.mBow = 0.5f;
        table.mFlutter = 1;
        const u32 warmUp = 4u << 16 | cParticleStrandParams::FLAG_PUSH;
        particleClothSetupBlend(s, reinterpret_cast<const cParticleStrandParams*>(&warmUp), 0.1f,
                                {0.0f, -1.0f, 0.0f, 0.0f}, {0.3f, -1.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.05f, 0.0f});
    }
    return bench;
}

void stepCloths(ClothBench& bench, u32 frame) {
    const KxVector3 forceA{0.0f, -0.02f, 0.0f, 0.0f}, forceB{0.006f, -0.02f, 0.0f, 0.0f};
    const KxVector4 wind{0.1f * f32(frame & 7u), 0.0f, 0.05f, 0.0f};
    for (u32 i = 0; i < kClothBenchCount; ++i) {
        cParticleStrandState& s = bench.state(i);
        for (u32 strand = 0; strand < kClothBenchStrands; ++strand) {
            cParticleStrandTable::strandPoints(s, strand)[0] = {0.001f, 0.0f, 0.0f, 0.0f};
        }
        particleClothStepStrands(s, forceA, &forceB, 0.1f, wind, true);
        for (u32 strand = 0; strand < kClothBenchStrands; ++strand) {
            KxVector3* p = cParticleStrandTable::strandPoints(s, strand);
            const KxVector3 root = p[0];
            for (u32 j = 0; j < kClothBenchPoints; ++j) p[j] = p[j] - root;
        }
    }
}

void addVelocities(ClothBench& bench) {
    for (u32 i = 0; i < kClothBenchCount; ++i) {
        cParticleStrandState& s = bench.state(i);
        for (u32 strand = 0; strand < kClothBenchStrands; ++strand) {
            KxVector3* p = cParticleStrandTable::strandPoints(s, strand);
            const KxVector3* v = cParticleStrandTable::strandVelocities(s, strand);
            for (u32 j = 0; j < kClothBenchPoints; ++j) p[j] = p[j] + v[j];
        }
    }
}

template <class F>
double timedUs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClothStep(benchmark::State& run) {
    ClothBench bench = openClothBench();
    double stepUs = 0.0, baselineUs = 0.0;
    u32 frame = 0;
    for (auto _ : run) {
        stepUs += timedUs([&] { stepCloths(bench, frame++); });
        baselineUs += timedUs([&] { addVelocities(bench); });
        benchmark::DoNotOptimize(bench.mRecords[0].data());
        benchmark::ClobberMemory();
    }
    const double n = double(run.iterations());
    run.counters["step_us"] = stepUs / n;
    run.counters["baseline_us"] = baselineUs / n;
    run.counters["ratio"] = baselineUs > 0.0 ? stepUs / baselineUs : 0.0;
}

}  // namespace

BENCHMARK(BM_ClothStep)->Unit(benchmark::kMicrosecond);
