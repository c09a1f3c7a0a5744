#pragma once
// What the model draw benchmarks share: the calling thread's CPU time, a
// flat-colour material of the model technique, a cube model of many
// primitives, the camera at (0, 0, 5) looking down -z, the scene pass of
// one viewport over a colour and depth target, and the loop timing two
// draws of each frame against each other.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>

#include "core/math/KxMatrix44.h"
#include "model_fixture/ModelWriter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

inline f64 benchThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return f64(now.tv_sec) * 1e6 + f64(now.tv_nsec) / 1e3;
}

// A material of `technique` whose settings block (slot 0x222) holds the base colour.
inline nDraw::Material* benchFlatMaterial(u32 technique, f32 red, f32 green, f32 blue) {
    constexpr u32 kSettingsSlot = 0x222;
    struct alignas(16) Block {
        nDraw::MaterialParameter mEntry;
        u8 mPad[8];
        f32 mData[44];
    } block{};
    block.mEntry.mDescriptor = kSettingsSlot << 20 | nDraw::Material::KIND_CONSTANTS;
    block.mEntry.setObject(block.mData);
    block.mData[0] = red, block.mData[1] = green, block.mData[2] = blue, block.mData[12] = 1.0f;
    nDraw::Material* material = nDraw::allocate<nDraw::Material>(technique);
    if (material != nullptr) material->buildParameters(&block.mEntry, 1, u32(sizeof(Block)), true);
    return material;
}

// The cube's twelve triangles as `primitives` primitives of 6 indices
// each, over `materials` materials in runs of ten.
inline nModelFixture::Model benchPrimitiveRunsModel(u32 primitives, u32 materials) {
    nModelFixture::Model model = nModelFixture::cube();
    model.materials.clear();
    for (u32 i = 0; i < materials; ++i) model.materials.push_back(std::string(1, 'm').append(std::to_string(i)));
    const nModelFixture::Primitive base = model.primitives[0];
    model.primitives.clear();
    model.bounds.clear();
    for (u32 i = 0; i < primitives; ++i) {
        nModelFixture::Primitive p = base;
        p.firstIndex = 6 * (i % 6);
        p.indexCount = 6;
        p.material = (i / 10) % materials;
        model.primitives.push_back(p);
        model.bounds.push_back(nModelFixture::Bound{});
    }
    return model;
}

// The camera of viewport `viewport` over a `size` x `size` target.
inline void benchSetCamera(cDraw& draw, u32 viewport, u32 size) {
    KxMatrix44 view, projection;
    view.setLookAtRH({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
    f32 viewWords[16], projectionWords[16];
    std::memcpy(viewWords, view.m, sizeof(viewWords));
    std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
    draw.setViewportNumber(viewport);
    draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(size), s32(size)}, 5.0f);
}

// A colour (format 7) and depth (format 15) target of `size` x `size`.
struct BenchTargets {
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;

    void make(u32 size) {
        mpTarget = makeTexture(size, 7, u32(nDraw::kUsageRenderTarget));
        mpDepth = makeTexture(size, 15, u32(nDraw::kUsageDepthStencil));
    }
    void release() {
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        mpTarget = mpDepth = nullptr;
    }
    static nDraw::Texture* makeTexture(u32 size, u32 format, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(size, size, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(nullptr));
    }
};

// A frame begun with `draw` recording the scene pass (material selector
// 12, pass mask 1) of viewport 0 into `targets`.
inline void benchBeginScenePass(sRender& render, cDraw& draw, const BenchTargets& targets, u32 size) {
    render.beginFrame();
    render.openFrameReserve();
    render.closeFrameReserve();
    draw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
    draw.setRenderTarget(targets.mpTarget->getRenderTargetView(0), targets.mpDepth->getDepthStencilView(0), 0);
    benchSetCamera(draw, 0, size);
    draw.setMaterialSelector(12);
    draw.setPassMask(1);
}

// The frame's recording handed to the render system and executed.
inline void benchEndFrame(sRender& render, cDraw& draw) {
    render.setFrameItems(render.getParity(), draw.getItems(), draw.getItemCount());
    render.endFrame();
}

// The recording times of a frame's two timed draws, in microseconds.
struct BenchDrawPair {
    f64 mFirstUs;
    f64 mSecondUs;
};

// Times `frame` (returning a BenchDrawPair) over the state's iterations:
// counters `first` and `second` per frame, and "ratio" second / first.
template <class Frame>
void benchTimeDrawPair(benchmark::State& state, Frame frame, const char* first, const char* second) {
    f64 firstUs = 0;
    f64 secondUs = 0;
    for (auto _ : state) {
        const BenchDrawPair times = frame();
        firstUs += times.mFirstUs;
        secondUs += times.mSecondUs;
    }
    const f64 frames = f64(state.iterations());
    state.counters[first] = firstUs / frames;
    state.counters[second] = secondUs / frames;
    state.counters["ratio"] = firstUs > 0 ? secondUs / firstUs : 0.0;
}
