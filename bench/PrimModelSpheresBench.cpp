// 200 live sphere particles (16 segments x 8 bands, a colour ramp) of one
// primitive-model generator drawn by drawSpheresUnfaded per iteration into
// the primitive renderer: BM_PrimModelSpheres, as a ratio to a plain copy
// of the vertex bytes that draw wrote, timed the same way in the same run
// (baseline_us). Counters: draw_us per steady frame, baseline_us, ratio =
// draw_us / baseline_us, quads = faces a frame tagged. Figure to reach:
// ratio <= 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"

namespace {

constexpr u32 kSphereBenchCount = 200;
constexpr u32 kSphereBenchSegments = 16, kSphereBenchBands = 8;
// Two pole fans of triangles, quads between.
constexpr u32 kSphereBenchBytes =
    kSphereBenchSegments * (2 * 3 + (kSphereBenchBands - 2) * 4) * 32;

using PrimModelSpheresBench = ParticleGeneratorBench<cParticleGeneratorPrimModel>;

struct SphereBenchState : PrimModelSpheresBench {
    std::vector<u8> mScratch;
};

// One sphere entry (axis Z, ramped from colour A to B) with 200 live
// particles on a grid in view, each of its own radius.
bool sphereBenchOpen(SphereBenchState& state) {
    nEffectFixture::Entry entry;
    entry.type = 6;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kSphereBenchCount), 1);
    nEffectFixture::PrimModelKind kind;
    kind.flags = 2u | 2u << 4 | 6u << 12 | 1u << 16;
    kind.segments = kSphereBenchSegments, kind.lastSegment = kSphereBenchSegments - 1;
    kind.bands = kSphereBenchBands, kind.lastBand = kSphereBenchBands - 1;
    entry.typeBlock = nEffectFixture::primModelKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    if (!openParticleGeneratorBench(state, entry)) return false;
    cParticleGeneratorPrimModel& g = *state.mpGenerator;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kSphereBenchCount; ++i) {
        auto* p = takeBenchParticle<cPrimModelRecord>(g, i, 16, 0.06f, 0.06f);
        if (p == nullptr) return false;
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mScale[0] = p->mScale[1] = {1.0f, 1.0f, 1.0f, 0.0f};
        const f32 r = 0.01f + f32(i % 7) * 0.002f;
        for (u32 s = 0; s < 2; ++s) {
            p->mShape[s][0] = r, p->mShape[s][1] = 0.0f;
            p->mShape[s][2] = r, p->mShape[s][3] = 0.0f;
            p->mColors[s][0] = 0xFF000000u | i;
            p->mColors[s][1] = 0x40FFFFFFu;
        }
        p->mGradientMode = 1;
    }
    state.mScratch.resize(g.scratchBytes());
    state.mTarget.resize(size_t(kSphereBenchCount) * kSphereBenchBytes);
    return true;
}

SphereBenchState& sphereBench() {
    static SphereBenchState state;
    static const bool opened = sphereBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_PrimModelSpheres(benchmark::State& run) {
    SphereBenchState& state = sphereBench();
    runParticleQuadBench(run, state, state.mTarget.size(),
                         [&] { state.mpGenerator->drawSpheresUnfaded(state.mDraw, 256, state.mScratch.data()); });
}

BENCHMARK(BM_PrimModelSpheres)->Unit(benchmark::kMicrosecond);

}  // namespace
