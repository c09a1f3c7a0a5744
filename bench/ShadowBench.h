#pragma once
// What the shadow benchmarks share: box casters and one recorded, executed
// and finished frame of shadow passes.
#include <chrono>
#include <vector>

#include "BenchRender.h"
#include "platform/types.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"

struct ShadowBenchVertex {
    f32 position[3], normal[3], coord[2];
};

// The 36 vertices of a box of half size `h` at (x, y, z).
inline void appendShadowBenchBox(std::vector<ShadowBenchVertex>& out, f32 x, f32 y, f32 z, f32 h) {
    static constexpr s8 kFaces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, -1, 1}, {1, 1, 1}},     {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}},     {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}},
        {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
    };
    for (const auto& face : kFaces) {
        for (u32 k : {0u, 1u, 2u, 1u, 3u, 2u}) {
            out.push_back({{x + h * face[k][0], y + h * face[k][1], z + h * face[k][2]}, {0, 1, 0}, {0, 0}});
        }
    }
}

// The baseline the screen benchmarks measure against: the target copied
// and drawn back over the viewport by the screen-quad copy program 2925.
inline void drawBenchCopyPass(cDraw& draw, nDraw::Texture* copy, u32 width, u32 height) {
    constexpr u32 kCopyShader = 2925, kSourceSlot = 849;
    if (!draw.pushState(false)) return;
    draw.copyTarget(copy, 0, 0);
    draw.setTexture(kSourceSlot, copy);
    draw.setTechnique(draw.identityOf(kCopyShader), 0);
    draw.drawScreenQuad(draw.getViewport(), cDraw::QuadSize{width, height});
    draw.popState(false);
}

// Reads one texel of `target` back through the one-texel staging texture
// `probe`: the map waits until the device has finished drawing into it. The
// event query only says the commands were handed over, and a software
// rasteriser may still be working on them.
inline void settleShadowBenchTarget(nGpu::Context& context, nGpu::Resource* target, nGpu::Resource* probe) {
    if (target == nullptr || probe == nullptr) return;
    const nGpu::Box texel{0, 0, 0, 1, 1, 1};
    context.copySubresourceRegion(probe, 0, 0, 0, 0, target, 0, &texel);
    nGpu::MappedSubresource mapped;
    if (!nGpu::failed(context.map(probe, 0, nGpu::kMapRead, 0, &mapped))) context.unmap(probe, 0);
}

// One frame whose passes `record(draw)` writes, recorded, executed and
// waited for on the device through the query `done`; in milliseconds. An
// event query is ready once the device thread has issued the frame; a
// timestamp query only once the rasteriser has finished it. With a `target`
// and its one-texel `probe`, the frame also waits until the device has
// finished drawing into the target.
template <class Record>
f64 runShadowBenchFrame(BenchRenderSystems& systems, cDraw& draw, nGpu::Query* done, Record record,
                        nGpu::Resource* target = nullptr, nGpu::Resource* probe = nullptr) {
    sRender& render = *systems.mpRender;
    render.beginFrame();
    render.openFrameReserve();
    render.closeFrameReserve();
    const auto start = std::chrono::steady_clock::now();
    draw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
    record(draw);
    const u32 top = draw.sortItems();
    render.setFrameItems(render.getParity(), draw.getItems(), top);
    render.executeCommands(render.getParity());
    nGpu::Context& context = *render.getImmediateContext();
    context.end(done);
    u64 finished[2] = {};
    while (context.getData(done, finished, done->getDataSize(), 0) != 0) {
    }
    settleShadowBenchTarget(context, target, probe);
    const auto end = std::chrono::steady_clock::now();
    render.setFrameItems(render.getParity(), nullptr, 0);
    render.endFrame();
    return std::chrono::duration<f64, std::milli>(end - start).count();
}
