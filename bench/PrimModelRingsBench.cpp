// 1,000 live ring-band particles (16 segments x 2 bands, a colour ramp) of
// one primitive-model generator drawn by drawRingUnfaded per iteration into
// the primitive renderer: BM_PrimModelRings, as a ratio to a plain copy of
// the 4.1 MB of vertices that draw wrote, timed the same way in the same run
// (baseline_us). Counters: draw_us per steady frame, baseline_us, ratio =
// draw_us / baseline_us, quads = quads a frame tagged. Figure to reach:
// ratio <= 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"

namespace {

constexpr u32 kRingBenchCount = 1000;
constexpr u32 kRingBenchQuads = 16 * 2;
constexpr u32 kRingBenchQuadBytes = 128;

using PrimModelRingsBench = ParticleGeneratorBench<cParticleGeneratorPrimModel>;

struct RingBenchState : PrimModelRingsBench {
    std::vector<u8> mScratch;
};

// One ring entry (axis Z, two bands ramped from colour A to B) with 1,000
// live particles on a 32 x 32 grid in view, each of its own radii.
bool ringBenchOpen(RingBenchState& state) {
    nEffectFixture::Entry entry;
    entry.type = 6;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kRingBenchCount), 1);
    nEffectFixture::PrimModelKind kind;
    kind.flags = 2u << 4 | 6u << 12 | 1u << 16;
    kind.segments = 16, kind.lastSegment = 15, kind.bands = 2, kind.lastBand = 1;
    entry.typeBlock = nEffectFixture::primModelKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    if (!openParticleGeneratorBench(state, entry)) return false;
    cParticleGeneratorPrimModel& g = *state.mpGenerator;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kRingBenchCount; ++i) {
        auto* p = takeBenchParticle<cPrimModelRecord>(g, i, 32, 0.03f, 0.03f);
        if (p == nullptr) return false;
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mScale[0] = p->mScale[1] = {1.0f, 1.0f, 1.0f, 0.0f};
        const f32 r = 0.005f + f32(i % 7) * 0.001f;
        for (u32 s = 0; s < 2; ++s) {
            p->mShape[s][0] = r, p->mShape[s][1] = r + 0.005f + f32(s) * 0.001f;
            p->mShape[s][2] = 0.0f, p->mShape[s][3] = 0.002f;
            p->mColors[s][0] = 0xFF000000u | i;
            p->mColors[s][1] = 0x40FFFFFFu;
        }
        p->mGradientMode = 1;
    }
    state.mScratch.resize(g.scratchBytes());
    state.mTarget.resize(size_t(kRingBenchCount) * kRingBenchQuads * kRingBenchQuadBytes);
    return true;
}

RingBenchState& ringBench() {
    static RingBenchState state;
    static const bool opened = ringBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_PrimModelRings(benchmark::State& run) {
    RingBenchState& state = ringBench();
    runParticleQuadBench(run, state, state.mTarget.size(),
                         [&] { state.mpGenerator->drawRingUnfaded(state.mDraw, 256, state.mScratch.data()); });
}

BENCHMARK(BM_PrimModelRings)->Unit(benchmark::kMicrosecond);

}  // namespace
