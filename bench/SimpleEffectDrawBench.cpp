// A simple effect of 10,000 vertices drawn once a frame through the world
// billboard routine (4) into the primitive renderer: BM_SimpleEffectDraw.
// BM_SimpleEffectPlainQuads writes the same 10,000 quads of 128 bytes (the
// centre, colour and corner words) in a plain loop into a plain buffer.
// BM_SimpleEffectDraw measures both sides alike: after untimed warm-up
// frames, each iteration times one frame's draw and then the plain loop
// writing the same quads over the renderer's vertex memory the draw wrote,
// each after its own frame set-up, in the thread's processor time (time
// other processes take from the thread does not count). Counters: draw_us
// and baseline_us, the medians of the two sides; ratio, the median of the
// iterations' own ratios (a pair measured back to back meets one machine
// load); quads = quads the frame tagged. Figure to reach: ratio <= 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchEffects.h"
#include "BenchRender.h"
#include "KxBenchPairs.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rVertices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimTagList.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kSimpleBenchVertices = 10000;
constexpr u32 kSimpleBenchQuadBytes = 128;

struct SimpleEffectBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rEffectList* mpList = nullptr;
    rVertices* mpVertices = nullptr;
    uSimpleEffect* mpEffect = nullptr;
    std::vector<uint8_t> mListBytes;
    std::vector<uint8_t> mVertexBytes;
    std::vector<u8> mPlain;
    bool mReady = false;
};

template <class T>
bool simpleBenchLoad(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

SimpleEffectBench& simpleBench() {
    static SimpleEffectBench state;
    static bool opened = [] {
        if (!state.mSystems.open(8u << 20)) return false;
        kxBenchEffectSystem();
        state.mpPrimitives = kxNew<sPrimitive>();
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 20;
        entry.common = nEffectFixture::commonBlock(4, 1);
        nEffectFixture::Block type(0x300);
        type.u32(0x48, 0xFFFFFFFF).u32(0x4C, 0xFFFFFFFF).f32(0x28, 1.0f).f32(0x280, 2.0f).f32(0x290, 2.0f);
        entry.typeBlock = type;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        state.mListBytes = nEffectFixture::writeList(fixture);
        std::vector<std::array<float, 4>> vertices;
        for (u32 i = 0; i < kSimpleBenchVertices; ++i) {
            vertices.push_back({f32(i % 100) * 0.01f - 0.5f, f32(i / 100) * 0.01f - 0.5f, 0.5f, 1.0f});
        }
        state.mVertexBytes = nEffectFixture::writeVertices(vertices);
        state.mpList = kxNew<rEffectList>();
        state.mpVertices = kxNew<rVertices>();
        if (!simpleBenchLoad(*state.mpList, state.mListBytes) || !simpleBenchLoad(*state.mpVertices, state.mVertexBytes)) {
            abort();
        }
        const_cast<rEffectList::EntryState&>(*state.mpList->getEntryState(0)).mBindFlags = 0;
        state.mpEffect = uSimpleEffect::create();
        state.mpEffect->setCullingGroup(8);
        state.mpEffect->setEffectList(state.mpList);
        state.mpEffect->setVertices(state.mpVertices);
        state.mpEffect->move();
        state.mPlain.resize(kSimpleBenchVertices * kSimpleBenchQuadBytes);
        return state.mpEffect->getDrawRoutine() == uSimpleEffect::DRAW_SIZE_BILLBOARD;
    }();
    state.mReady = opened;
    return state;
}

// A fresh frame of the primitive renderer with the bench's draw context bound.
void simpleBenchBeginFrame(SimpleEffectBench& state) {
    sRender& render = *state.mSystems.mpRender;
    if (render.isFrameBegun()) render.endFrame();
    render.beginFrame();
    state.mpPrimitives->beginFrame();
    if (state.mpPrimitives->beginContexts(state.mDraw, nullptr, 0, 1) != 0) abort();
}

// The plain form: the same vertex words per particle, no renderer.
void simplePlainQuads(SimpleEffectBench& state, u8* out) {
    u8* const first = out;
    for (const uSimpleEffect::Particle* p = state.mpEffect->getParticles(); p != nullptr; p = p->mpNext) {
        for (u32 v = 0; v < 4; ++v) {
            u8* at = out + v * 32;
            std::memcpy(at, &p->mPosition, 12);
            std::memcpy(at + 12, &p->mColor, 4);
            const s16 corner[4] = {s16(v & 1 ? 1 : -1), s16(v < 2 ? 1 : -1), 0, 0};
            std::memcpy(at + 16, corner, sizeof(corner));
            std::memset(at + 24, 0, 8);
        }
        out += kSimpleBenchQuadBytes;
    }
    benchmark::DoNotOptimize(first);
    benchmark::ClobberMemory();
}

// The quads a frame's draw tagged.
u32 simpleBenchDrawFrame(SimpleEffectBench& state) {
    cPrim* prim = state.mpPrimitives->getContext(0);
    const u32 before = prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() : 0;
    state.mpEffect->draw(state.mDraw);
    return prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() - before : 0;
}

// A frame begun untimed, then `work` timed in the thread's processor time.
template <class Work>
f64 simpleBenchTimedFrame(benchmark::State& run, SimpleEffectBench& state, Work&& work) {
    run.PauseTiming();
    simpleBenchBeginFrame(state);
    run.ResumeTiming();
    const f64 begin = KxBenchPairs::threadNanoseconds();
    work();
    return KxBenchPairs::threadNanoseconds() - begin;
}

f64 simpleBenchMedian(std::vector<f64> values) {
    if (values.empty()) return 0.0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + s64(middle), values.end());
    return values[middle];
}

void BM_SimpleEffectPlainQuads(benchmark::State& run) {
    SimpleEffectBench& state = simpleBench();
    if (!state.mReady) {
        run.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    for (auto _ : run) simplePlainQuads(state, state.mPlain.data());
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mPlain.size()));
}

// Warm-up frames untimed: the renderer's vertex memory and tag store are
// touched once, then reused frame to frame as in the game.
void BM_SimpleEffectDraw(benchmark::State& run) {
    SimpleEffectBench& state = simpleBench();
    if (!state.mReady) {
        run.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    constexpr int kSimpleBenchWarmUpFrames = 4;
    for (int i = 0; i < kSimpleBenchWarmUpFrames; ++i) {
        simpleBenchBeginFrame(state);
        simpleBenchDrawFrame(state);
    }
    // The frame's vertex chunks follow one another from the buffer's start.
    const cPrimBufferManager* written = state.mpPrimitives->getVertexBuffer();
    if (written == nullptr || written->mpBase == nullptr || written->mUsed < state.mPlain.size()) {
        run.SkipWithError("the draw wrote fewer vertices than the plain loop writes");
        return;
    }
    std::vector<f64> draws, plains, ratios;
    u32 quads = 0;
    for (auto _ : run) {
        const f64 draw = simpleBenchTimedFrame(run, state, [&] { quads = simpleBenchDrawFrame(state); });
        const f64 plain = simpleBenchTimedFrame(run, state, [&] { simplePlainQuads(state, written->mpBase); });
        draws.push_back(draw);
        plains.push_back(plain);
        ratios.push_back(plain > 0.0 ? draw / plain : 0.0);
    }
    run.counters["draw_us"] = simpleBenchMedian(draws) * 1e-3;
    run.counters["baseline_us"] = simpleBenchMedian(plains) * 1e-3;
    run.counters["ratio"] = simpleBenchMedian(ratios);
    run.counters["quads"] = quads;
}

BENCHMARK(BM_SimpleEffectPlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimpleEffectDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
