// Blade generation of the painted-ground grass kind: 100,000 attempts over
// one painted cluster (32 triangles, half of them painted, two channels)
// per iteration, the cache left unfinished so that no upload is timed:
// BM_Grass2Generate. Its baseline in the same run, BM_Grass2RandomBaseline's
// work, makes the same count of xorshift draws and triangle picks alone.
// Counters: generate_us and baseline_us (thread CPU time per iteration),
// ratio = generate_us / baseline_us. Figure to reach: ratio <= 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchModels.h"
#include "fx/grass/rGrass2.h"
#include "grass_fixture/Grass2Fixture.h"

namespace {

constexpr u32 kGrass2Attempts = 100000;

struct Grass2GenerateBench {
    rGrass2* mpField = nullptr;

    bool open() {
        mpField = kxNew<rGrass2>();
        if (mpField == nullptr) return false;
        nGrassFixture::Gr2PaintShape shape;
        shape.online = true;
        // One attempt more than the step makes: the cache never finishes.
        shape.density = f32(kGrass2Attempts + 1) / 100.0f;
        shape.run = 2000;
        const std::vector<uint8_t> bytes = nGrassFixture::writeGr2(nGrassFixture::paintedGround(shape));
        return mpField->loadBytes(bytes.data(), bytes.size()) && mpField->getClusterNum() == 1;
    }
    void close() {
        if (mpField != nullptr) kxDelete(mpField);
        mpField = nullptr;
    }
    u32 generate() {
        rGrass2::BladeCache* cache = rGrass2::BladeCache::create();
        if (cache == nullptr) return 0;
        mpField->generate(*mpField->getCluster(0), *cache, kGrass2Attempts);
        const u32 blades = cache->mBlades;
        rGrass2::BladeCache::destroy(cache);
        return blades;
    }
    // The draws and picks of as many attempts, without any test or write.
    u32 baseline() {
        rGrass2::Cluster& cluster = *mpField->getCluster(0);
        cluster.seed();
        const rGrass2::Triangle* begin = cluster.mpTriangles;
        const rGrass2::Triangle* end = begin + cluster.mTriangleCount;
        u32 picked = 0;
        for (u32 i = 0; i < kGrass2Attempts; ++i) {
            const f64 pick = f64(cluster.nextUnit()) * cluster.mTotalArea;
            const rGrass2::Triangle* t = std::lower_bound(
                begin, end, pick, [](const rGrass2::Triangle& tri, f64 value) { return tri.mCumulativeArea < value; });
            f32 a, b;
            do {
                a = cluster.nextUnit();
                b = cluster.nextUnit();
            } while (a + b > 1.0f);
            picked += u32(t - begin) + (cluster.next() & 1) + (cluster.next() & 1);
        }
        return picked;
    }
};

void BM_Grass2Generate(benchmark::State& run) {
    Grass2GenerateBench bench;
    if (!bench.open()) {
        bench.close();
        run.SkipWithError("the painted cluster could not be made");
        return;
    }
    f64 generateTotal = 0, baselineTotal = 0;
    u32 blades = 0;
    for (auto _ : run) {
        const f64 start = benchThreadCpuUs();
        blades = bench.generate();
        const f64 generated = benchThreadCpuUs();
        benchmark::DoNotOptimize(bench.baseline());
        const f64 done = benchThreadCpuUs();
        generateTotal += generated - start;
        baselineTotal += done - generated;
    }
    const f64 iterations = f64(run.iterations());
    run.counters["generate_us"] = generateTotal / iterations;
    run.counters["baseline_us"] = baselineTotal / iterations;
    run.counters["ratio"] = baselineTotal > 0 ? generateTotal / baselineTotal : 0.0;
    run.counters["blades"] = blades;
    bench.close();
}
BENCHMARK(BM_Grass2Generate)->Unit(benchmark::kMicrosecond);

// The baseline's work alone.
void BM_Grass2RandomBaseline(benchmark::State& run) {
    Grass2GenerateBench bench;
    if (!bench.open()) {
        bench.close();
        run.SkipWithError("the painted cluster could not be made");
        return;
    }
    for (auto _ : run) benchmark::DoNotOptimize(bench.baseline());
    bench.close();
}
BENCHMARK(BM_Grass2RandomBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
