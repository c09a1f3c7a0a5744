// The set-up of an effect of 64 generators of capacity 1,000 (least
// billboards, full capacity): the factory makes and binds them, lays out
// their buffers, builds the work block of joint records and buffers and
// links every node into its free list; then the effect releases them:
// BM_EffectGeneratorSetup. BM_EffectPlainBlockBaseline allocates, zeroes
// and frees one plain block of the same bytes through the same allocator.
// Counters of BM_EffectGeneratorSetup: setup_us per set-up, baseline_us
// (the quickest of five plain blocks of five runs each), ratio = setup_us /
// baseline_us. Figure to reach: ratio <= 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchEffects.h"
#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"

namespace {

constexpr u32 kEffectBenchGenerators = 64;
constexpr u16 kEffectBenchCapacity = 1000;

struct EffectSetupBench {
    std::vector<uint8_t> mBytes;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    u32 mWorkBytes = 0;
};

EffectSetupBench& effectBench() {
    static EffectSetupBench state = [] {
        kxBenchSetUpHeaps();
        kxBenchEffectSystem();
        EffectSetupBench made;
        nEffectFixture::List fixture;
        for (u32 i = 0; i < kEffectBenchGenerators; ++i) {
            nEffectFixture::Entry entry;
            entry.joint = u8(i % 4);
            entry.motion = 1;
            nEffectFixture::Block common = nEffectFixture::commonBlock(kEffectBenchCapacity, 1);
            common.u32(0, 1).u32(4, 1).u32(8, 1u << 2);
            entry.common = common;
            fixture.entries.push_back(entry);
        }
        for (u32 j = 0; j < 4; ++j) fixture.joints.push_back(nEffectFixture::jointBlock());
        made.mBytes = nEffectFixture::writeList(fixture);
        made.mpList = kxNew<rEffectList>();
        KxMemoryStream stream;
        stream.attach(made.mBytes.data(), u32(made.mBytes.size()), KxMemoryStream::READABLE);
        if (!made.mpList->load(stream)) abort();
        made.mpEffect = kxNew<uEffect>();
        made.mpEffect->setEffectList(made.mpList);
        if (!made.mpEffect->createGenerators() || !made.mpEffect->allocateJoints()) abort();
        made.mWorkBytes = made.mpEffect->getGeneratorBuffSize();
        made.mpEffect->releaseGenerators();
        return made;
    }();
    return state;
}

void effectSetupOnce(uEffect& effect) {
    effect.resetTime();
    if (!effect.createGenerators() || !effect.allocateJoints()) abort();
    benchmark::DoNotOptimize(effect.getWorkBlock());
    effect.releaseGenerators();
}

void effectPlainBlockOnce(u32 bytes) {
    KxAllocator* allocator = kxAllocatorOf(&uEffect::DTI);
    void* block = allocator->alloc(bytes, 16);
    if (block == nullptr) abort();
    std::memset(block, 0, bytes);
    benchmark::DoNotOptimize(block);
    allocator->free(block);
}

double effectSecondsOf(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

void BM_EffectPlainBlockBaseline(benchmark::State& run) {
    EffectSetupBench& state = effectBench();
    for (auto _ : run) effectPlainBlockOnce(state.mWorkBytes);
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mWorkBytes));
}

void BM_EffectGeneratorSetup(benchmark::State& run) {
    EffectSetupBench& state = effectBench();
    double baseline = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) effectPlainBlockOnce(state.mWorkBytes);
        baseline = std::min(baseline, effectSecondsOf(std::chrono::steady_clock::now() - begin) / 5);
    }
    double total = 0;
    for (auto _ : run) {
        const auto begin = std::chrono::steady_clock::now();
        effectSetupOnce(*state.mpEffect);
        total += effectSecondsOf(std::chrono::steady_clock::now() - begin);
    }
    const double setup = total / double(run.iterations());
    run.counters["setup_us"] = setup * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["ratio"] = setup / baseline;
    run.counters["work_kb"] = state.mWorkBytes / 1024.0;
}

BENCHMARK(BM_EffectPlainBlockBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectGeneratorSetup)->Unit(benchmark::kMicrosecond);

}  // namespace
