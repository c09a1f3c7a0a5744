// 1,000 live polyline particles of one generator, each a run ribbon through
// its 32 history points, drawn by drawRunRibbons per iteration into the
// primitive renderer: BM_PolylineRibbons, as a ratio to a plain copy of the
// 2 MB of vertices that draw wrote, timed the same way in the same run
// (baseline_us). Counters: draw_us per steady frame, baseline_us, ratio =
// draw_us / baseline_us, quads = ribbons a frame tagged. Figure to reach:
// ratio <= 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"

namespace {

constexpr u32 kPolylineBenchCount = 1000;
constexpr u32 kPolylineBenchPoints = 32;

struct PolylineRibbonsBench : ParticleGeneratorBench<cParticleGeneratorPolyline> {
    std::vector<u8> mScratch;
};

// One trail entry (path type 0, 32 points, no pattern table: run ribbons)
// with 1,000 live particles on a 40 x 25 grid in view, each history a
// gentle arc of its own.
bool polylineBenchOpen(PolylineRibbonsBench& state) {
    nEffectFixture::Entry entry;
    entry.type = 1;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kPolylineBenchCount), 1);
    nEffectFixture::PolylineKind kind;
    kind.points = kPolylineBenchPoints;
    kind.width = {0.01f, 0.0f};
    entry.typeBlock = nEffectFixture::polylineKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    if (!openParticleGeneratorBench(state, entry)) return false;
    cParticleGeneratorPolyline& g = *state.mpGenerator;
    state.mpError = "the generator does not draw run ribbons";
    if (g.mDrawType != POLYLINE_DRAW_RUN) return false;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kPolylineBenchCount; ++i) {
        auto* p = takeBenchParticle<cPolylineRecord>(g, i, 40, 0.025f, 0.04f);
        if (p == nullptr) return false;
        p->mPath = 0 | kPolylineBenchPoints << 8;
        p->mPointCount = u8(kPolylineBenchPoints);
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mDrawColor[0][0] = p->mDrawColor[0][1] = 0xFF000000u | i;
        p->mDrawColor[1][0] = p->mDrawColor[1][1] = 0xFFFFFFFFu;
        p->mWidth[0] = p->mWidth[1] = p->mWidth2[0] = p->mWidth2[1] = 0.01f + f32(i % 7) * 0.001f;
        p->mTexLength = 1.0f;
        // Both slots' history offsets from the particle: an arc down and
        // back, its steps long enough for the clipping source to keep all.
        auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(p) + g.mNodeBytes);
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < kPolylineBenchPoints; ++k) {
                const f32 t = f32(k) * 0.4f;
                history[s * kPolylineBenchPoints + k] = {-t, -0.02f * t * t + f32(s) * 0.001f, 0.0f, 0.0f};
            }
        }
    }
    state.mScratch.resize(g.scratchBytes());
    state.mTarget.resize(size_t(kPolylineBenchCount) * kPolylineBenchPoints * 2 * sizeof(cRibbonVertex));
    return true;
}

PolylineRibbonsBench& polylineBench() {
    static PolylineRibbonsBench state;
    static const bool opened = polylineBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_PolylineRibbons(benchmark::State& run) {
    PolylineRibbonsBench& state = polylineBench();
    runParticleQuadBench(run, state, state.mTarget.size(), [&] {
        state.mpGenerator->drawRunRibbons(state.mDraw, 256, state.mScratch.data(), state.mScratch.size());
    });
}

BENCHMARK(BM_PolylineRibbons)->Unit(benchmark::kMicrosecond);

}  // namespace
