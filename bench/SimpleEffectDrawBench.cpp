// A simple effect of 10,000 vertices drawn once a frame through the world
// billboard routine (4) into the primitive renderer: BM_SimpleEffectDraw.
// BM_SimpleEffectPlainQuads writes the same 10,000 quads of 128 bytes (the
// centre, colour and corner words) in a plain loop into a plain buffer.
// Counters of BM_SimpleEffectDraw: draw_us per frame, baseline_us (the
// quickest of five rounds of five plain loops, each run in a frame of its
// own as the draw is, so both start from the caches a frame's end leaves),
// warm_baseline_us (the same loops back to back), ratio = draw_us /
// baseline_us, quads = quads the frame tagged. Figure to reach: ratio <= 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchRender.h"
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
        kxNew<sEffect>();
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
void simplePlainQuads(SimpleEffectBench& state) {
    u8* out = state.mPlain.data();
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
    benchmark::DoNotOptimize(state.mPlain.data());
}

double simpleSecondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_SimpleEffectPlainQuads(benchmark::State& run) {
    SimpleEffectBench& state = simpleBench();
    if (!state.mReady) {
        run.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    for (auto _ : run) simplePlainQuads(state);
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mPlain.size()));
}

void BM_SimpleEffectDraw(benchmark::State& run) {
    SimpleEffectBench& state = simpleBench();
    if (!state.mReady) {
        run.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    double warm = 1e30;
    double baseline = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) simplePlainQuads(state);
        warm = std::min(warm, simpleSecondsOf(std::chrono::steady_clock::now() - begin) / 5);
        double framed = 0;
        for (int i = 0; i < 5; ++i) {
            simpleBenchBeginFrame(state);
            const auto start = std::chrono::steady_clock::now();
            simplePlainQuads(state);
            framed += simpleSecondsOf(std::chrono::steady_clock::now() - start);
        }
        baseline = std::min(baseline, framed / 5);
    }
    double total = 0;
    u32 quads = 0;
    for (auto _ : run) {
        run.PauseTiming();
        simpleBenchBeginFrame(state);
        cPrim* prim = state.mpPrimitives->getContext(0);
        const u32 before = prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() : 0;
        run.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        state.mpEffect->draw(state.mDraw);
        total += simpleSecondsOf(std::chrono::steady_clock::now() - begin);
        quads = prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() - before : 0;
    }
    const double draw = total / double(run.iterations());
    run.counters["draw_us"] = draw * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["warm_baseline_us"] = warm * 1e6;
    run.counters["ratio"] = draw / baseline;
    run.counters["quads"] = quads;
}

BENCHMARK(BM_SimpleEffectPlainQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimpleEffectDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
