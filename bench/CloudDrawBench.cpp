// 100 clouds of 16 camera-facing puffs recorded into the primitive renderer
// per frame by uCloud::drawPuffs: BM_CloudDraw. Its baseline in the same run
// is recording as many plain quads of 128 bytes, each a copy of one
// prepared quad with the same state word, in the same frames. Counters:
// draw_us per frame, baseline_us, ratio = draw_us / baseline_us, quads
// tagged a frame by the clouds. Figure to reach: ratio <= 2. Each frame
// begins outside the timing, so run it with --benchmark_min_time=0.01.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "render/primitive/PrimVertex.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kCloudBenchClouds = 100;
constexpr u32 kCloudBenchPuffs = 16;

struct CloudDrawBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rCloud* mpResource = nullptr;
    std::vector<uCloud*> mClouds;
    u8 mQuad[uCloud::QUAD_BYTES] = {};
    bool mReady = false;
};

bool cloudBenchOpen(CloudDrawBench& state) {
    if (!state.mSystems.open(64u << 20)) return false;
    state.mpPrimitives = kxNew<sPrimitive>();
    rCloud* r = kxNew<rCloud>();
    if (r == nullptr || state.mpPrimitives == nullptr) return false;
    r->mIs30Fps = 1;
    r->mPuffNum = kCloudBenchPuffs;
    for (u32 i = 0; i < kCloudBenchPuffs; ++i) {
        r->mPosition[i] = {f32(i) * 0.01f, f32(i % 4) * 0.01f, 0.0f, 0.0f};
        r->mPuffSize[i] = 0.05f;
        r->mTexRect[i][2] = r->mTexRect[i][3] = 64;
    }
    state.mpResource = r;
    for (u32 c = 0; c < kCloudBenchClouds; ++c) {
        uCloud* cloud = kxNew<uCloud>();
        if (cloud == nullptr) return false;
        // Held without a count: the bench clears it before the cloud goes.
        cloud->mpResource = r;
        cloud->createPuffs();
        cloud->mStandBy = false;
        cloud->mPos = {f32(c % 10) * 0.1f - 0.5f, f32(c / 10) * 0.1f - 0.5f, -0.5f, 0.0f};
        // Fade-in is one frame at rate 1: shown from the second move.
        cloud->move();
        cloud->move();
        state.mClouds.push_back(cloud);
    }
    std::memset(state.mQuad, 0x5A, sizeof(state.mQuad));
    return true;
}

CloudDrawBench& cloudBench() {
    static CloudDrawBench state;
    static const bool opened = cloudBenchOpen(state);
    state.mReady = opened;
    return state;
}

void recordClouds(CloudDrawBench& state) {
    for (uCloud* cloud : state.mClouds) cloud->drawPuffs(state.mDraw, 1.0f);
}

void recordPlainQuads(CloudDrawBench& state) {
    cPrim* prim = state.mpPrimitives->beginScreenPrimitive(state.mDraw, 1, &state);
    if (prim == nullptr) return;
    const u64 stateWord = (nPrim::defaultStateWord() & ~nPrim::STATE_TYPE_MASK) | 17 | u64(0x10000000) << 32;
    const u32 sortKey = primitiveSortKey(*prim, 0);
    for (u32 i = 0; i < kCloudBenchClouds * kCloudBenchPuffs; ++i) {
        u8* out = primitiveBufferAlloc(*prim->mpBuffer, uCloud::QUAD_BYTES);
        if (out == nullptr) return;
        std::memcpy(out, state.mQuad, uCloud::QUAD_BYTES);
        prim->mpBuffer->commit();
        primitiveAddTag(*prim, stateWord, sortKey, out, 4, 6);
    }
}

void BM_CloudDraw(benchmark::State& run) {
    CloudDrawBench& state = cloudBench();
    if (!state.mReady) {
        run.SkipWithError("the render systems or the clouds could not be opened");
        return;
    }
    const auto timedFrame = [&](auto&& work) {
        run.PauseTiming();
        beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw);
        run.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    double drawTotal = 0, plainTotal = 0;
    u32 quads = 0;
    for (auto _ : run) {
        drawTotal += timedFrame([&] {
            quads = countTaggedQuads(*state.mpPrimitives, [&] { recordClouds(state); });
        });
        plainTotal += timedFrame([&] { recordPlainQuads(state); });
    }
    const double draw = drawTotal / double(run.iterations()), baseline = plainTotal / double(run.iterations());
    run.counters["draw_us"] = draw * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["ratio"] = draw / baseline;
    run.counters["quads"] = quads;
}

BENCHMARK(BM_CloudDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
