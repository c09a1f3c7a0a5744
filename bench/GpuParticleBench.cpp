// 100,000 billboard records pushed into 10 billboard contexts of the GPU
// particle system and drawn, one draw a context, per frame:
// BM_GpuParticleBillboards. Its baseline in the same run is the same bytes
// (100,000 records of 32 bytes) copied into a write-discard vertex buffer
// and drawn with one direct draw through the GPU layer,
// BM_GpuParticleBaseline. Counters of BM_GpuParticleBillboards: frame_us,
// baseline_us (the baseline's work timed in the same iterations) and ratio
// = frame_us / baseline_us. Figure to reach: ratio <= 1.5.
// BM_MassBillboardStep: 100,000 mass-billboard particles updated and drawn
// per frame against the same baseline; a generator holds at most 65,535
// particles (its count is 16-bit), so two generators of 50,000 share them.
// Counters: step_us, baseline_us, ratio = step_us / baseline_us, live (the
// particles still alive at the end) and drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "fx/support/GpuGeneratorSet.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/cParticleGeneratorMassBillboard.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kGpuBenchContexts = 10;
constexpr u32 kGpuBenchPerContext = 10000;
constexpr u32 kGpuBenchRecords = kGpuBenchContexts * kGpuBenchPerContext;
constexpr u32 kGpuBenchRecordBytes = 32;
// Each billboard reserves 128 vertex and 10 index bytes of the shared
// buffers and of the staging blocks: budgets of three times that.
constexpr u32 kGpuBenchVertexBudget = 3 * 128 * kGpuBenchRecords;
constexpr u32 kGpuBenchIndexBudget = 3 * 10 * kGpuBenchRecords;

struct GpuParticleBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    sGpuParticle* mpGpu = nullptr;
    sGpuParticle::cBillboardContext* mpContexts[kGpuBenchContexts] = {};
    nDraw::VertexBuffer* mpBaselineBuffer = nullptr;
    cDraw mDraw;
    std::vector<u8> mRecords;
    bool mReady = false;
    const char* mpError = "the render systems could not be opened";
};

bool gpuBenchOpen(GpuParticleBench& state) {
    if (!state.mSystems.open(8u << 20)) return false;
    state.mpPrimitives = kxNew<sPrimitive>();
    void* block = kxAllocatorOf(&sGpuParticle::DTI)->allocTagged(sizeof(sGpuParticle), 16, sGpuParticle::DTI.getId());
    state.mpError = "the GPU particle system has no buffers";
    if (block == nullptr) return false;
    state.mpGpu = ::new (block) sGpuParticle(kGpuBenchVertexBudget, kGpuBenchIndexBudget);
    if (state.mpGpu->getBufferSet() == nullptr) return false;
    for (sGpuParticle::cBillboardContext*& context : state.mpContexts) {
        context = state.mpGpu->createContext(kGpuBenchPerContext);
        if (context == nullptr) return false;
    }
    state.mpBaselineBuffer = nDraw::allocate<nDraw::VertexBuffer>(kGpuBenchRecords * kGpuBenchRecordBytes,
                                                                  u32(nDraw::kUsageDynamic), static_cast<const void*>(nullptr));
    state.mpError = "the baseline buffer could not be made";
    if (state.mpBaselineBuffer == nullptr) return false;
    // Records on a grid in view, each of its own colour.
    state.mRecords.assign(size_t(kGpuBenchRecords) * kGpuBenchRecordBytes, 0);
    for (u32 i = 0; i < kGpuBenchRecords; ++i) {
        const f32 p[3] = {f32(i % 316) * 0.003f - 0.5f, f32(i / 316) * 0.003f - 0.5f, -0.5f};
        const u32 words[2] = {0xFF000000u | i, 256u};
        std::memcpy(&state.mRecords[size_t(i) * kGpuBenchRecordBytes], p, sizeof(p));
        std::memcpy(&state.mRecords[size_t(i) * kGpuBenchRecordBytes + 12], words, sizeof(words));
    }
    return true;
}

GpuParticleBench& gpuBench() {
    static GpuParticleBench state;
    static const bool opened = gpuBenchOpen(state);
    state.mReady = opened;
    return state;
}

void gpuBenchBeginFrame(GpuParticleBench& state) {
    beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw);
}

// One frame of the system: map, push and draw every context, unmap.
void gpuBenchFrame(GpuParticleBench& state) {
    static constexpr u32 kFlags[2] = {1u << 5, 0};
    state.mpGpu->beginFrame();
    const u8* record = state.mRecords.data();
    for (sGpuParticle::cBillboardContext* context : state.mpContexts) {
        if (context->begin(state.mDraw) != 0) abort();
        for (u32 i = 0; i < kGpuBenchPerContext; ++i, record += kGpuBenchRecordBytes) context->push(state.mDraw, record);
        context->draw(state.mDraw, 3, kGpuBenchPerContext, kFlags, 100);
    }
    state.mpGpu->endFrame();
}

// The same bytes into a write-discard buffer and one direct draw.
void gpuBenchBaseline(GpuParticleBench& state) {
    void* mapped = state.mpBaselineBuffer->lock(nDraw::kLockWriteDiscard);
    if (mapped == nullptr) abort();
    std::memcpy(mapped, state.mRecords.data(), state.mRecords.size());
    state.mpBaselineBuffer->unlock();
    cDraw& draw = state.mDraw;
    draw.setVertexBuffer(state.mpBaselineBuffer, kGpuBenchRecordBytes, 0);
    draw.beginDraw();
    draw.drawVertices(kGpuBenchRecords, 0);
    draw.endDraw();
    benchmark::ClobberMemory();
}

template <class Work>
double timedFrame(benchmark::State& run, GpuParticleBench& state, Work&& work) {
    run.PauseTiming();
    gpuBenchBeginFrame(state);
    run.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_GpuParticleBaseline(benchmark::State& run) {
    GpuParticleBench& state = gpuBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    for (auto _ : run) timedFrame(run, state, [&] { gpuBenchBaseline(state); });
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mRecords.size()));
}

void BM_GpuParticleBillboards(benchmark::State& run) {
    GpuParticleBench& state = gpuBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        gpuBenchBeginFrame(state);
        gpuBenchFrame(state);
    }
    double frameTotal = 0, baselineTotal = 0;
    for (auto _ : run) {
        frameTotal += timedFrame(run, state, [&] { gpuBenchFrame(state); });
        baselineTotal += timedFrame(run, state, [&] { gpuBenchBaseline(state); });
    }
    const double n = double(run.iterations());
    run.counters["frame_us"] = frameTotal / n * 1e6;
    run.counters["baseline_us"] = baselineTotal / n * 1e6;
    run.counters["ratio"] = baselineTotal > 0 ? frameTotal / baselineTotal : 0.0;
    run.counters["drawn"] = state.mpGpu->mContextDrawNum;
}

// Two mass-billboard generators of one list, their particles placed as
// the baseline's records: the same grid and colours, still, of size 0.01.
constexpr u32 kMassGenerators = 2;
constexpr u32 kMassPerGenerator = kGpuBenchRecords / kMassGenerators;
static_assert(kMassPerGenerator <= 0xFFFF, "a generator's count is 16-bit");

// Kept to the end of the run, as the system it draws through is.
struct MassBillboardBench {
    GpuGeneratorSet<cParticleGeneratorMassBillboard>& mSet = *new GpuGeneratorSet<cParticleGeneratorMassBillboard>();
    bool mReady = false;
};

bool massBenchOpen(MassBillboardBench& state, const GpuParticleBench& gpu) {
    if (!state.mSet.open(8, kMassGenerators, u16(kMassPerGenerator))) return false;
    for (u32 g = 0; g < kMassGenerators; ++g) {
        for (u32 i = 0; i < kMassPerGenerator; ++i) {
            const u8* record = &gpu.mRecords[size_t(g * kMassPerGenerator + i) * kGpuBenchRecordBytes];
            f32 xyz[3];
            u32 colour;
            std::memcpy(xyz, record, sizeof(xyz));
            std::memcpy(&colour, record + 12, 4);
            auto* p = state.mSet.place<cMassBillboardRecord>(g, xyz, colour);
            if (p == nullptr) return false;
            p->mSize[0] = p->mSize[1] = 0.01f;
        }
    }
    return true;
}

MassBillboardBench& massBench(const GpuParticleBench& gpu) {
    static MassBillboardBench state;
    static const bool opened = gpu.mReady && massBenchOpen(state, gpu);
    state.mReady = opened;
    return state;
}

// One step: every generator's update, then its draw in the frame of the
// GPU particle system.
void massBenchStep(GpuParticleBench& gpu, MassBillboardBench& state) {
    for (cParticleGeneratorMassBillboard* generator : state.mSet.generators()) generator->updateParticles();
    gpu.mpGpu->beginFrame();
    for (cParticleGeneratorMassBillboard* generator : state.mSet.generators()) generator->drawPlain(gpu.mDraw, 256);
    gpu.mpGpu->endFrame();
}

void BM_MassBillboardStep(benchmark::State& run) {
    GpuParticleBench& gpu = gpuBench();
    MassBillboardBench& state = massBench(gpu);
    if (!gpu.mReady || !state.mReady) {
        run.SkipWithError(gpu.mReady ? "the mass billboards could not be set up" : gpu.mpError);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        gpuBenchBeginFrame(gpu);
        massBenchStep(gpu, state);
    }
    double stepTotal = 0, baselineTotal = 0;
    for (auto _ : run) {
        stepTotal += timedFrame(run, gpu, [&] { massBenchStep(gpu, state); });
        baselineTotal += timedFrame(run, gpu, [&] { gpuBenchBaseline(gpu); });
    }
    const double n = double(run.iterations());
    u32 live = 0;
    for (cParticleGeneratorMassBillboard* generator : state.mSet.generators()) live += generator->getLiveCount();
    run.counters["step_us"] = stepTotal / n * 1e6;
    run.counters["baseline_us"] = baselineTotal / n * 1e6;
    run.counters["ratio"] = baselineTotal > 0 ? stepTotal / baselineTotal : 0.0;
    run.counters["live"] = live;
    run.counters["drawn"] = gpu.mpGpu->mContextDrawNum;
}

BENCHMARK(BM_GpuParticleBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GpuParticleBillboards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MassBillboardStep)->Unit(benchmark::kMicrosecond);

}  // namespace
