// One 2D effect of 10 sprite emitters of 2,000 live, moving particles each,
// stepped and drawn into the primitive renderer per iteration:
// BM_Effect2DStep. Its baseline in the same run writes as many 32-byte sprite
// vertices (four a particle, fixed values) into the renderer's vertex memory:
// BM_Effect2DVertexBaseline, timed the same way inside BM_Effect2DStep too.
// Counters of BM_Effect2DStep: step_us per frame (update_us of it the
// emitters' steps, the rest their draw), baseline_us, ratio =
// step_us / baseline_us, quads (quads a frame tagged), vertex_hash (a hash
// of the vertex bytes of the first four frames after set-up: a change meant
// to be faster keeps it). Figure to reach: ratio <= 4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchEffects.h"
#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kE2DBenchEmitters = 10;
constexpr u32 kE2DBenchSprites = 2000;
constexpr u32 kE2DBenchVertexBytes = 4 * 32;

struct Effect2DStepBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    std::vector<uint8_t> mEffectBytes, mAnimBytes;
    rEffect2D* mpEffect = nullptr;
    rEffectAnim* mpAnim = nullptr;
    rTexture* mpTexture = nullptr;
    uEffect2D* mpUnit = nullptr;
    bool mReady = false;
    const char* mpError = "the render systems could not be opened";
};

template <class T>
bool loadE2DBenchResource(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// Ten entries of sprites spread over a ring, moving outwards forever.
std::vector<uint8_t> effect2DBenchFile() {
    nEffectFixture::E2DFile file;
    for (u32 i = 0; i < kE2DBenchEmitters; ++i) {
        nEffectFixture::E2DEmitter emitter;
        emitter.capacity = kE2DBenchSprites;
        emitter.perStep = {u16(kE2DBenchSprites), 0};
        emitter.duration = {60000, 0};
        emitter.shapeKind = 3, emitter.shape = {100, 50, 100, 50}, emitter.direction = 1;
        emitter.offset = {64.0f * f32(i), 0.0f};
        nEffectFixture::E2DParticle sprite;
        sprite.textures[0] = "tex\\bench", sprite.patternPath = "efx\\bench";
        sprite.pattern = {1, 3};
        sprite.size = {8, 4, 8, 4};
        nEffectFixture::E2DEntry entry;
        entry.emitter = nEffectFixture::e2dEmitterBlock(emitter);
        entry.particle = nEffectFixture::e2dParticleBlock(sprite);
        entry.motionType = 2, entry.motion = nEffectFixture::Block(56).f32(8, 0.5f).f32(12, 0.5f).f32(48, 1.0f);
        file.entries.push_back(entry);
    }
    return nEffectFixture::writeE2D(file);
}

bool effect2DBenchOpen(Effect2DStepBench& state) {
    if (!state.mSystems.open(8u << 20)) return false;
    kxBenchEffectSystem();
    state.mpPrimitives = kxNew<sPrimitive>();
    state.mEffectBytes = effect2DBenchFile();
    state.mAnimBytes = nEffectFixture::gridAnim2x2();
    state.mpEffect = kxNew<rEffect2D>();
    state.mpAnim = kxNew<rEffectAnim>();
    state.mpError = "the effect or its pattern table could not be loaded";
    if (!loadE2DBenchResource(*state.mpEffect, state.mEffectBytes) || !loadE2DBenchResource(*state.mpAnim, state.mAnimBytes))
        return false;
    // The paths did not resolve: the pattern table and a texture object stand in.
    state.mpTexture = kxNew<rTexture>();
    for (u32 n = 0; n < state.mpEffect->getListNum(); ++n) {
        auto& entry = const_cast<E2DEntryState&>(*state.mpEffect->getEntryState(n));
        entry.mFlags = 0;
        entry.mpResource = state.mpAnim;
        entry.mpTexture[0] = state.mpTexture;
    }
    state.mpUnit = kxNew<uEffect2D>();
    state.mpUnit->mScreenPos = {640.0f, 360.0f};
    state.mpUnit->mTimeInterpolationRate = 0.5f;
    state.mpUnit->setEffect2D(state.mpEffect);
    state.mpError = "the effect did not set up its emitters";
    if (!state.mpUnit->isPlaying() || state.mpUnit->mGeneratorNum != kE2DBenchEmitters) return false;
    return true;
}

Effect2DStepBench& effect2DBench() {
    static Effect2DStepBench state;
    static const bool opened = effect2DBenchOpen(state);
    state.mReady = opened;
    return state;
}

void effect2DBenchFrame(Effect2DStepBench& state) {
    beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw);
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    state.mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, 1280, 720}, 1.0f);
}

// One frame of the effect: every emitter's step, then its draw; the
// seconds the steps took.
double effect2DBenchStep(Effect2DStepBench& state) {
    uEffect2D& unit = *state.mpUnit;
    const auto begin = std::chrono::steady_clock::now();
    for (u32 i = 0; i < unit.mGeneratorNum; ++i) {
        cEffect2DEmitter& emitter = *unit.getEmitter(i);
        emitter.refreshPosition();
        emitter.step();
    }
    const double stepped = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    unit.drawEmitters(state.mDraw, 17, 256, 0);
    return stepped;
}

// FNV-1a over the vertex bytes the frame wrote, folded into `hash`.
u32 effect2DBenchVertexHash(const Effect2DStepBench& state, u32 hash) {
    const cPrimBufferManager* written = state.mpPrimitives->getVertexBuffer();
    if (written == nullptr || written->mpBase == nullptr) return hash;
    const u8* bytes = static_cast<const u8*>(written->mpBase);
    for (size_t i = 0; i < written->mUsed; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The same count of sprite vertices written with fixed values.
void effect2DBenchVertices(Effect2DStepBench& state) {
    cPrim* prim = state.mpPrimitives->beginPrimitive(state.mDraw, 17, state.mpUnit);
    if (prim == nullptr) return;
    cPrimBufferRun run(*prim->mpBuffer);
    const u32 vertex[8] = {0x42C80000u, 0x42480000u, 0, 0xFFFFFFFFu, 0x00080008u, 0x01008000u, 0x100u, 0x10u << 16};
    for (u32 q = 0; q < kE2DBenchEmitters * kE2DBenchSprites; ++q) {
        u8* out = run.alloc(kE2DBenchVertexBytes);
        if (out == nullptr) return;
        for (u32 k = 0; k < 4; ++k) std::memcpy(out + 32 * k, vertex, 32);
        run.commit(kE2DBenchVertexBytes);
    }
    benchmark::ClobberMemory();
}

void BM_Effect2DVertexBaseline(benchmark::State& run) {
    Effect2DStepBench& state = effect2DBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        effect2DBenchFrame(state);
        run.ResumeTiming();
        effect2DBenchVertices(state);
    }
}

void BM_Effect2DStep(benchmark::State& run) {
    Effect2DStepBench& state = effect2DBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    // Warm-up frames spawn the particles and touch the renderer's memory.
    // The first run's are the frames the hash covers.
    static bool hashed = false;
    static u32 hash = 2166136261u;
    for (int i = 0; i < 4; ++i) {
        effect2DBenchFrame(state);
        effect2DBenchStep(state);
        if (!hashed) hash = effect2DBenchVertexHash(state, hash);
    }
    hashed = true;
    const auto timedFrame = [&](auto&& work) {
        run.PauseTiming();
        effect2DBenchFrame(state);
        run.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    double stepTotal = 0, baselineTotal = 0, updateTotal = 0;
    u32 quads = 0;
    for (auto _ : run) {
        stepTotal += timedFrame(
            [&] { quads = countTaggedQuads(*state.mpPrimitives, [&] { updateTotal += effect2DBenchStep(state); }); });
        baselineTotal += timedFrame([&] { effect2DBenchVertices(state); });
    }
    const double step = stepTotal / double(run.iterations()), baseline = baselineTotal / double(run.iterations());
    run.counters["step_us"] = step * 1e6;
    run.counters["update_us"] = updateTotal / double(run.iterations()) * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["ratio"] = step / baseline;
    run.counters["quads"] = quads;
    run.counters["vertex_hash"] = hash;
}

BENCHMARK(BM_Effect2DVertexBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Effect2DStep)->Unit(benchmark::kMicrosecond);

}  // namespace
