#pragma once
// A quad draw timed against a plain copy of the vertices it wrote, for the
// particle quad benchmarks. Warm-up frames come first, untimed: the
// renderer's vertex memory and tag store are touched once, then reused frame
// to frame as in the game. Each iteration is one steady frame's draw and one
// copy of `bytes` of the vertices that draw wrote, each after its own untimed
// frame set-up, so both meet the caches a frame leaves. Counters: draw_us,
// baseline_us, ratio = draw_us / baseline_us, quads (quads a frame tagged).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimObj.h"
#include "render/primitive/cPrimTagList.h"
#include "render/primitive/sPrimitive.h"

// A frame of the render system and the primitive renderer on one context,
// with an identity view and projection: every particle lies inside the
// depth range. The frame's memory is emptied and the context begins on the
// frame's item area, as the game's frame does: without that the command
// memory is used up after some hundred frames and every later draw fails
// its constant block.
inline void beginQuadFrame(sRender& render, sPrimitive& primitives, cDraw& draw) {
    if (render.isFrameBegun()) render.endFrame();
    render.beginFrame();
    render.openFrameReserve();
    render.closeFrameReserve();
    primitives.beginFrame();
    draw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
    if (primitives.beginContexts(draw, nullptr, 0, 1) != 0) abort();
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    draw.setCamera(identity, identity, cDraw::Rect{0, 0, 64, 64}, 1.0f);
}

// The quads `drawQuads` tagged on the renderer's first context.
template <class DrawQuads>
u32 countTaggedQuads(sPrimitive& primitives, DrawQuads&& drawQuads) {
    cPrim* prim = primitives.getContext(0);
    const u32 before = prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() : 0;
    drawQuads();
    return prim != nullptr && prim->mpTagList != nullptr ? prim->mpTagList->getTotal() - before : 0;
}

template <class BeginFrame, class DrawFrame>
void measureQuadDrawAgainstCopy(benchmark::State& run, sPrimitive& primitives, std::vector<u8>& target, size_t bytes,
                                BeginFrame&& beginFrame, DrawFrame&& drawFrame) {
    constexpr int kWarmUpFrames = 4;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        beginFrame();
        drawFrame();
    }
    // The frame's vertex chunks follow one another from the buffer's start.
    const cPrimBufferManager* written = primitives.getVertexBuffer();
    if (written == nullptr || written->mpBase == nullptr || written->mUsed < bytes || target.size() < bytes) {
        run.SkipWithError("the draw wrote fewer vertices than the baseline copies");
        return;
    }
    const auto timedFrame = [&](auto&& work) {
        run.PauseTiming();
        beginFrame();
        run.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    double drawTotal = 0, copyTotal = 0;
    u32 quads = 0;
    for (auto _ : run) {
        drawTotal += timedFrame([&] { quads = drawFrame(); });
        copyTotal += timedFrame([&] {
            std::memcpy(target.data(), written->mpBase, bytes);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        });
    }
    const double draw = drawTotal / double(run.iterations()), baseline = copyTotal / double(run.iterations());
    run.counters["draw_us"] = draw * 1e6;
    run.counters["baseline_us"] = baseline * 1e6;
    run.counters["ratio"] = draw / baseline;
    run.counters["quads"] = quads;
}
