// 1,000 live texture-line particles of one generator, each a strip through
// its 16 history points with 2 spline points into every segment (46
// points), drawn by drawPathStrips per iteration into the primitive
// renderer: BM_TexlineStrips, as a ratio to a plain copy of the 1.5 MB of
// vertices that draw wrote, timed the same way in the same run
// (baseline_us). Counters: draw_us per steady frame, baseline_us, ratio =
// draw_us / baseline_us, quads = strips a frame tagged. Figure to reach:
// ratio <= 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/particle/generators/cParticleGeneratorTexline.h"

namespace {

constexpr u32 kTexlineBenchCount = 1000;
constexpr u32 kTexlineBenchPoints = 16;
constexpr u32 kTexlineBenchSegments = 2;
constexpr u32 kTexlineBenchDrawn = kTexlineBenchPoints + kTexlineBenchSegments * (kTexlineBenchPoints - 1);

struct TexlineStripsBench : ParticleGeneratorBench<cParticleGeneratorTexline> {
    std::vector<u8> mScratch;
};

// One path-strip entry (path type 0, 16 points, s = 2, a colour ramp) with
// 1,000 live particles on a 40 x 25 grid in view, each history a gentle arc
// of its own.
bool texlineBenchOpen(TexlineStripsBench& state) {
    nEffectFixture::Entry entry;
    entry.type = 3;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kTexlineBenchCount), 1);
    nEffectFixture::StripLineKind kind;
    kind.points = kTexlineBenchPoints, kind.segments = kTexlineBenchSegments, kind.rampMode = 2, kind.peak = 5;
    entry.typeBlock = nEffectFixture::texlineKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    if (!openParticleGeneratorBench(state, entry)) return false;
    cParticleGeneratorTexline& g = *state.mpGenerator;
    state.mpError = "the generator does not draw path strips";
    if (g.mDrawType != TEXLINE_DRAW_PATH) return false;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kTexlineBenchCount; ++i) {
        auto* p = takeBenchParticle<cStripLineRecord>(g, i, 40, 0.025f, 0.04f);
        if (p == nullptr) return false;
        p->mLineWord = g.getPathWord();
        p->mPath = p->mLineWord & 0xF000FFFFu;
        p->mColor[0][0] = p->mColor[0][1] = 0xFF000000u | i;
        p->mColor[1][0] = 0xFFFFFFFFu, p->mColor[1][1] = 0x40FFFFFFu;
        auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(p) + g.mNodeBytes);
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < kTexlineBenchPoints; ++k) {
                const f32 t = f32(k) * 0.02f;
                history[s * kTexlineBenchPoints + k] = {-t, -0.5f * t * t + f32(s) * 0.001f, 0.0f, 0.0f};
            }
        }
    }
    state.mScratch.resize(g.scratchBytes());
    state.mTarget.resize(size_t(kTexlineBenchCount) * kTexlineBenchDrawn * sizeof(cStripVertex));
    return true;
}

TexlineStripsBench& texlineBench() {
    static TexlineStripsBench state;
    static const bool opened = texlineBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_TexlineStrips(benchmark::State& run) {
    TexlineStripsBench& state = texlineBench();
    runParticleQuadBench(run, state, state.mTarget.size(), [&] {
        state.mpGenerator->drawPathStrips(state.mDraw, 256, state.mScratch.data(), state.mScratch.size());
    });
}

BENCHMARK(BM_TexlineStrips)->Unit(benchmark::kMicrosecond);

}  // namespace
