// 10,000 live billboards of one generator drawn by drawQuads per
// iteration into the primitive renderer: BM_BillboardQuads. Its baseline in
// the same run is a plain copy of the same 1.28 MB of vertices (10,000
// quads of 128 bytes), BM_BillboardPlainCopy. Counters of
// BM_BillboardQuads: draw_us per steady frame, baseline_us (a copy of the
// vertices that frame wrote, timed the same way), ratio = draw_us /
// baseline_us, quads = quads a frame tagged. Figure to reach: ratio <= 8.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

namespace {

constexpr u32 kBillboardBenchCount = 10000;
constexpr u32 kBillboardBenchQuadBytes = 128;

struct BillboardQuadsBench : ParticleGeneratorBench<cParticleGeneratorBillboard> {
    rEffectAnim* mpAnim = nullptr;
    std::vector<uint8_t> mAnimBytes;
    std::vector<u8> mSource;
};

// The generator bound to one billboard entry with 10,000 live particles
// on a 100 x 100 grid in view, each of its own colour and size.
bool billboardBenchOpen(BillboardQuadsBench& state) {
    nEffectFixture::Entry entry;
    entry.type = 0;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kBillboardBenchCount), 1);
    entry.typeBlock = nEffectFixture::billboardKindBlock({});
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    const auto attachAnim = [&](rEffectList::EntryState& entryState) {
        state.mAnimBytes = nEffectFixture::gridAnim2x2();
        state.mpAnim = kxNew<rEffectAnim>();
        state.mpError = "the pattern table could not be loaded";
        if (!loadBenchResource(*state.mpAnim, state.mAnimBytes)) return false;
        entryState.mpResource[rEffectList::SLOT_ANIMATION] = state.mpAnim;
        return true;
    };
    if (!openParticleGeneratorBench(state, entry, attachAnim)) return false;
    cParticleGeneratorBillboard& g = *state.mpGenerator;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kBillboardBenchCount; ++i) {
        auto* p = takeBenchParticle<cBillboardRecord>(g, i, 100, 0.01f, 0.01f);
        if (p == nullptr) return false;
        p->mColor[0] = 0xFF000000u | i;
        p->mColor[1] = 0xFFFFFFFFu;
        p->mPattern.mPattern = u16(1 + i % 4);
        p->mPattern.mFrameCount = 1;
        const f32 shape[4] = {1.0f + f32(i % 7) * 0.1f, f32(i % 13) * 0.1f, 1.0f, 0.0f};
        std::memcpy(p->mShape[0], shape, sizeof(shape));
        std::memcpy(p->mShape[1], shape, sizeof(shape));
    }
    state.mSource.assign(kBillboardBenchCount * kBillboardBenchQuadBytes, 0x5A);
    state.mTarget.resize(state.mSource.size());
    return true;
}

BillboardQuadsBench& billboardBench() {
    static BillboardQuadsBench state;
    static const bool opened = billboardBenchOpen(state);
    state.mReady = opened;
    return state;
}

void billboardPlainCopy(BillboardQuadsBench& state) {
    std::memcpy(state.mTarget.data(), state.mSource.data(), state.mSource.size());
    benchmark::DoNotOptimize(state.mTarget.data());
    benchmark::ClobberMemory();
}

void BM_BillboardPlainCopy(benchmark::State& run) {
    BillboardQuadsBench& state = billboardBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    for (auto _ : run) billboardPlainCopy(state);
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mSource.size()));
}

void BM_BillboardQuads(benchmark::State& run) {
    BillboardQuadsBench& state = billboardBench();
    runParticleQuadBench(run, state, state.mSource.size(), [&] { state.mpGenerator->drawQuads(state.mDraw, 256); });
}

BENCHMARK(BM_BillboardPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BillboardQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
