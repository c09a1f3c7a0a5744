// 10,000 live polygon particles (no subdivision) of one generator drawn by
// buildVertices per iteration into the primitive renderer: BM_PolygonQuads,
// as a ratio to a plain copy of the 1.28 MB of vertices that draw wrote,
// timed the same way in the same run (baseline_us). Counters: draw_us per
// steady frame, baseline_us, ratio = draw_us / baseline_us, quads = quads a
// frame tagged, vertex_hash (FNV-1a over the bytes every vertex of the last
// frame carries: all but the lit-only bytes 24-30, which an unlit quad
// leaves as the memory held them). Figure to reach: ratio <= 8.
#include <benchmark/benchmark.h>

#include <vector>

#include "ParticleGeneratorBench.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"

namespace {

constexpr u32 kPolygonBenchCount = 10000;
constexpr u32 kPolygonBenchQuadBytes = 128;

using PolygonQuadsBench = ParticleGeneratorBench<cParticleGeneratorPolygon>;

// One polygon entry with 10,000 live particles on a 100 x 100 grid in
// view, each turned, sized and coloured its own way.
bool polygonBenchOpen(PolygonQuadsBench& state) {
    nEffectFixture::Entry entry;
    entry.type = 2;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kPolygonBenchCount), 1);
    nEffectFixture::PolygonKind kind;
    kind.mode = 4 | 6u << 8;
    entry.typeBlock = nEffectFixture::polygonKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    if (!openParticleGeneratorBench(state, entry)) return false;
    cParticleGeneratorPolygon& g = *state.mpGenerator;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kPolygonBenchCount; ++i) {
        auto* p = takeBenchParticle<cPolygonRecord>(g, i, 100, 0.01f, 0.01f);
        if (p == nullptr) return false;
        p->mRotation[0] = {0.0f, 0.0f, f32(i % 13) * 0.1f, 0.0f};
        p->mRotation[1] = {0.0f, 0.0f, f32(i % 13) * 0.1f + 0.05f, 0.0f};
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mColor[0] = 0xFF000000u | i;
        p->mColor[1] = 0xFFFFFFFFu;
        p->mWidth[0] = p->mWidth[1] = 0.01f + f32(i % 7) * 0.001f;
        p->mHeight[0] = p->mHeight[1] = 0.01f;
        p->mFlipSign = 1.0f;
        p->mPattern.mFrameCount = 1;
    }
    state.mTarget.resize(size_t(kPolygonBenchCount) * kPolygonBenchQuadBytes);
    return true;
}

PolygonQuadsBench& polygonBench() {
    static PolygonQuadsBench state;
    static const bool opened = polygonBenchOpen(state);
    state.mReady = opened;
    return state;
}

// One more frame drawn, its vertices hashed.
u32 polygonBenchVertexHash(PolygonQuadsBench& state) {
    beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw);
    state.mpGenerator->buildVertices(state.mDraw, 256);
    u32 hash = 2166136261u;
    const cPrimBufferManager* written = state.mpPrimitives->getVertexBuffer();
    if (written == nullptr || written->mpBase == nullptr || written->mUsed < state.mTarget.size()) return hash;
    const u8* bytes = static_cast<const u8*>(written->mpBase);
    for (size_t i = 0; i < state.mTarget.size(); ++i) {
        const size_t inVertex = i % sizeof(cPolygonVertex);
        if (inVertex >= 24 && inVertex < 31) continue;
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

void BM_PolygonQuads(benchmark::State& run) {
    PolygonQuadsBench& state = polygonBench();
    runParticleQuadBench(run, state, state.mTarget.size(), [&] { state.mpGenerator->buildVertices(state.mDraw, 256); });
    if (state.mReady) run.counters["vertex_hash"] = polygonBenchVertexHash(state);
}

BENCHMARK(BM_PolygonQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
