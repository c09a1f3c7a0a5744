// One frame of 10,000 indexed one-pixel triangles recorded on four
// per-thread draw contexts (forked and joined), sorted and executed into the
// GPU layer, with a texture slot change every 8th draw and a technique
// change every 64th: BM_DrawFrame. The contexts record on four job threads
// that live for the whole run, as the engine's job threads do. In the same
// run, the same draws issued straight to nGpu::Context with prebuilt states.
// Counters, per frame:
//   engine_ms    recording, sorting and execution on the engine's threads
//                (the device thread's work not included): the calling
//                thread's time from the frame's start to the end of the
//                execution;
//   engine_cpu_ms the same path in CPU time: the calling thread's own time
//                plus the busiest job thread's recording, without the
//                waits for a core on a busy machine;
//   budget_pct   engine_ms as a share of the 33.3 ms of a frame at 30 fps;
//   baseline_ms  the direct calls' time on the calling thread;
//   ratio        engine_ms / baseline_ms.
// Figure to reach: budget_pct <= 25 (8.3 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "BenchRender.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Pipeline.h"
#include "platform/gpu/ShaderWriter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/sShader2.h"

namespace {

constexpr u32 kDraws = 10000;
constexpr u32 kThreads = 4;
constexpr u32 kDrawsPerTexture = 8;
constexpr u32 kDrawsPerTechnique = 64;
constexpr u32 kTextures = 8;
constexpr u32 kSize = 64;
constexpr u32 kSourceSlot = 849;
constexpr u32 kBlitLayout = 0xABEE5001;
constexpr u32 kTechniques[2] = {0x47BF2B6F, 0xDD074B71};
constexpr f64 kBudgetMs = 1000.0 / 30.0;

using Clock = std::chrono::steady_clock;

f64 milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<f64, std::milli>(to - from).count();
}

// The calling thread's CPU time.
f64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return f64(now.tv_sec) * 1e3 + f64(now.tv_nsec) / 1e6;
}

struct Vertex {
    f32 mX, mY, mU, mV;
};

// The one-pixel triangle of draw i inside the 64x64 target, in clip space.
void triangle(u32 i, Vertex* v) {
    const f32 x = -1.0f + 2.0f * (f32(i % kSize) + 0.25f) / kSize;
    const f32 y = 1.0f - 2.0f * (f32((i / kSize) % kSize) + 0.25f) / kSize;
    const f32 step = 2.0f / kSize;
    v[0] = {x, y, 0, 0};
    v[1] = {x + step, y, 1, 0};
    v[2] = {x, y - step, 0, 1};
}

struct EngineFrame {
    BenchRenderSystems mSystems;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpTextures[kTextures] = {};
    cDraw mMain;
    cDraw mThreads[kThreads];
    // The job threads: each records its share between the two barriers.
    std::barrier<> mStart{kThreads + 1};
    std::barrier<> mDone{kThreads + 1};
    std::thread mWorkers[kThreads];
    f64 mWorkerCpuMs[kThreads] = {};
    bool mStopping = false;

    bool open() {
        if (!mSystems.open(8u << 20)) return false;
        mpTarget = makeTexture(kSize, u32(nDraw::kUsageRenderTarget));
        for (nDraw::Texture*& texture : mpTextures) texture = makeTexture(4, u32(nDraw::kUsageStatic));
        for (u32 k = 0; k < kThreads; ++k) mWorkers[k] = std::thread([this, k] { work(k); });
        return true;
    }
    void work(u32 k) {
        const u32 share = kDraws / kThreads;
        for (;;) {
            mStart.arrive_and_wait();
            if (mStopping) return;
            const f64 start = threadCpuMs();
            record(mThreads[k], k * share, share);
            mWorkerCpuMs[k] = threadCpuMs() - start;
            mDone.arrive_and_wait();
        }
    }
    void stopWorkers() {
        if (!mWorkers[0].joinable()) return;
        mStopping = true;
        mStart.arrive_and_wait();
        for (std::thread& worker : mWorkers) worker.join();
    }
    void close() {
        stopWorkers();
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpTarget != nullptr) mpTarget->release();
        for (nDraw::Texture* texture : mpTextures) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    static nDraw::Texture* makeTexture(u32 size, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(size, size, 1u, 1u, 7u, usage, 0u, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(nullptr));
    }

    void record(cDraw& draw, u32 first, u32 count) {
        for (u32 i = first; i < first + count; ++i) {
            if (i % kDrawsPerTechnique == 0 || i == first) draw.setTechnique(kTechniques[(i / kDrawsPerTechnique) % 2], 0);
            if (i % kDrawsPerTexture == 0 || i == first) draw.bindObject(kSourceSlot, mpTextures[(i / kDrawsPerTexture) % kTextures]);
            draw.beginDraw();
            u16* indices = nullptr;
            Vertex* vertices = static_cast<Vertex*>(draw.allocIndexedVertices(0, 3, 3, sizeof(Vertex), &indices));
            if (vertices != nullptr) {
                triangle(i, vertices);
                indices[0] = 0, indices[1] = 1, indices[2] = 2;
            }
            draw.endDraw();
        }
    }

    struct Times {
        f64 mWallMs;
        f64 mCpuMs;
    };
    // One frame; answers the engine threads' time in milliseconds.
    Times frame() {
        sRender& render = *mSystems.mpRender;
        render.beginFrame();
        render.openFrameReserve();
        render.closeFrameReserve();
        const Clock::time_point start = Clock::now();
        const f64 cpuStart = threadCpuMs();
        mMain.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
        mMain.setRenderTarget(mpTarget->getRenderTargetView(0), nullptr, 0);
        mMain.setViewport(cDraw::Rect{0, 0, s32(kSize), s32(kSize)});
        mMain.setStreamLayout(0, kBlitLayout);
        mMain.setTopology(4);
        mMain.forkContexts(mThreads, kThreads);
        const f64 cpuForked = threadCpuMs();
        mStart.arrive_and_wait();
        mDone.arrive_and_wait();
        const f64 cpuJoined = threadCpuMs();
        mMain.joinContexts(mThreads, kThreads);
        const u32 top = mMain.sortItems();
        render.setFrameItems(render.getParity(), mMain.getItems(), top);
        render.executeCommands(render.getParity());
        const Clock::time_point done = Clock::now();
        const f64 cpuDone = threadCpuMs();
        // Executed already: the frame's end only presents.
        render.setFrameItems(render.getParity(), nullptr, 0);
        render.endFrame();
        f64 recording = 0;
        for (f64 ms : mWorkerCpuMs) recording = std::max(recording, ms);
        return {milliseconds(start, done), (cpuForked - cpuStart) + recording + (cpuDone - cpuJoined)};
    }
};

// The same triangles drawn with prebuilt states straight on the context.
struct DirectFrame {
    nGpu::Device* mpDevice = nullptr;
    nGpu::Context* mpContext = nullptr;
    nGpu::VertexShader* mpVertex = nullptr;
    nGpu::PixelShader* mpPixels[2] = {};
    nGpu::InputLayout* mpLayout = nullptr;
    nGpu::Buffer* mpVertices = nullptr;
    nGpu::Buffer* mpIndices = nullptr;
    nGpu::ShaderResourceView* mpViews[kTextures] = {};
    nGpu::RenderTargetView* mpTargetView = nullptr;

    void open(const EngineFrame& engine) {
        mpDevice = engine.mSystems.mpRender->getDevice();
        mpContext = engine.mSystems.mpRender->getImmediateContext();
        nGpu::ShaderBlobSpec vertex;
        vertex.mInputs = {{"POSITION", 0, 3, 0xF, 0}};
        vertex.mOutputs = {{"SV_Position", 0, 3, 0xF, 0}, {"TEXCOORD", 0, 3, 0x3, 0}};
        vertex.mSource =
            "#version 450\nlayout(location = 0) in vec4 aVertex;\nlayout(location = 0) out vec2 vCoord;\n"
            "out gl_PerVertex { vec4 gl_Position; };\n"
            "void main() { gl_Position = vec4(aVertex.xy, 0.0, 1.0); vCoord = aVertex.zw; }\n";
        const std::vector<u8> vertexBlob = nGpu::writeShaderBlob(vertex);
        mpDevice->createVertexShader(vertexBlob.data(), vertexBlob.size(), nullptr, &mpVertex);
        for (u32 i = 0; i < 2; ++i) {
            nGpu::ShaderBlobSpec pixel;
            pixel.mStage = nGpu::Stage::Pixel;
            pixel.mInputs = {{"TEXCOORD", 0, 3, 0x3, 0}};
            pixel.mOutputs = {{"SV_Target", 0, 3, 0xF, 0}};
            pixel.mResources = {{"uTexture", nGpu::kInputTexture, 0, 1, 4, 0}, {"uSampler", nGpu::kInputSampler, 0, 1, 0, 0}};
            pixel.mPairs = {{0, 0, 0, 0}};
            pixel.mSource = i == 0 ? "#version 450\nlayout(binding = 16) uniform sampler2D uTexture;\n"
                                     "layout(location = 0) in vec2 vCoord;\nlayout(location = 0) out vec4 oColour;\n"
                                     "void main() { oColour = texture(uTexture, vCoord); }\n"
                                   : "#version 450\nlayout(binding = 16) uniform sampler2D uTexture;\n"
                                     "layout(location = 0) in vec2 vCoord;\nlayout(location = 0) out vec4 oColour;\n"
                                     "void main() { oColour = texture(uTexture, vCoord).bgra; }\n";
            const std::vector<u8> blob = nGpu::writeShaderBlob(pixel);
            mpDevice->createPixelShader(blob.data(), blob.size(), nullptr, &mpPixels[i]);
            if (i == 0) {
                const nGpu::InputElementDesc element{"POSITION", 0, 2, 0, 0, nGpu::kPerVertexData, 0};
                mpDevice->createInputLayout(&element, 1, vertexBlob.data(), vertexBlob.size(), &mpLayout);
            }
        }
        std::vector<Vertex> vertices(3 * kDraws);
        std::vector<u16> indices(3 * kDraws);
        for (u32 i = 0; i < kDraws; ++i) {
            triangle(i, &vertices[3 * i]);
            for (u32 j = 0; j < 3; ++j) indices[3 * i + j] = u16(j);
        }
        nGpu::BufferDesc desc;
        desc.mByteWidth = u32(vertices.size() * sizeof(Vertex));
        desc.mBindFlags = nGpu::kBindVertexBuffer;
        const nGpu::SubresourceData vertexData{vertices.data(), 0, 0};
        mpDevice->createBuffer(&desc, &vertexData, &mpVertices);
        desc.mByteWidth = u32(indices.size() * sizeof(u16));
        desc.mBindFlags = nGpu::kBindIndexBuffer;
        const nGpu::SubresourceData indexData{indices.data(), 0, 0};
        mpDevice->createBuffer(&desc, &indexData, &mpIndices);
        for (u32 i = 0; i < kTextures; ++i) mpViews[i] = engine.mpTextures[i]->getShaderView();
        mpTargetView = engine.mpTarget->getRenderTargetView(0)->mpHandle;
    }
    void close() {
        for (nGpu::PixelShader* pixel : mpPixels) {
            if (pixel != nullptr) pixel->release();
        }
        if (mpVertex != nullptr) mpVertex->release();
        if (mpLayout != nullptr) mpLayout->release();
        if (mpVertices != nullptr) mpVertices->release();
        if (mpIndices != nullptr) mpIndices->release();
    }

    f64 frame() {
        const Clock::time_point start = Clock::now();
        const u32 stride = sizeof(Vertex);
        const u32 offset = 0;
        const nGpu::Viewport viewport{0, 0, f32(kSize), f32(kSize), 0, 1};
        mpContext->omSetRenderTargets(1, &mpTargetView, nullptr);
        mpContext->rsSetViewports(1, &viewport);
        mpContext->iaSetInputLayout(mpLayout);
        mpContext->iaSetVertexBuffers(0, 1, &mpVertices, &stride, &offset);
        mpContext->iaSetIndexBuffer(mpIndices, 57, 0);
        mpContext->iaSetPrimitiveTopology(nGpu::kTopologyTriangleStrip);
        mpContext->vsSetShader(mpVertex);
        for (u32 i = 0; i < kDraws; ++i) {
            if (i % kDrawsPerTechnique == 0) mpContext->psSetShader(mpPixels[(i / kDrawsPerTechnique) % 2]);
            if (i % kDrawsPerTexture == 0) mpContext->psSetShaderResources(0, 1, &mpViews[(i / kDrawsPerTexture) % kTextures]);
            mpContext->drawIndexed(3, 3 * i, s32(3 * i));
        }
        const Clock::time_point done = Clock::now();
        mpContext->clearState();
        mpDevice->finish();
        return milliseconds(start, done);
    }
};

void BM_DrawFrame(benchmark::State& state) {
    // The engine is closed again at the end, so that the next benchmark can
    // make the process's one render device its own way.
    EngineFrame engine;
    if (!engine.open()) {
        engine.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    DirectFrame direct;
    direct.open(engine);
    f64 engineMs = 0;
    f64 engineCpuMs = 0;
    f64 baselineMs = 0;
    for (auto _ : state) {
        const EngineFrame::Times times = engine.frame();
        engineMs += times.mWallMs;
        engineCpuMs += times.mCpuMs;
        engine.mSystems.mpRender->getDevice()->finish();
        baselineMs += direct.frame();
    }
    const f64 frames = f64(state.iterations());
    state.counters["engine_ms"] = engineMs / frames;
    state.counters["engine_cpu_ms"] = engineCpuMs / frames;
    state.counters["budget_pct"] = 100.0 * engineMs / frames / kBudgetMs;
    state.counters["baseline_ms"] = baselineMs / frames;
    state.counters["ratio"] = baselineMs > 0 ? engineMs / baselineMs : 0.0;
    direct.close();
    engine.close();
}

BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
