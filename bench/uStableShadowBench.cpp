// The three cascade passes of a stable shadow of 2048 texels a tile over
// 2,000 casters, recorded, sorted and executed on the device each frame,
// with the stable-shadow hook restricting each pass to its cascade's
// footprint and, in the same run, the same passes with the hook disabled:
// BM_StableShadowCascades. The light looks straight down on boxes spread
// over more than every cascade's square, in five layers drawn from the floor
// up; the camera looks straight down the light with a narrow field of
// view, so that each cascade's footprint covers at most half of its tile
// (footprint_pct says how much). The casters are
// drawn where the unit manager draws units in a caster pass, with the
// shadow's rasterizer state; a frame ends when an event query after it has
// passed.
// Counters, per frame:
//   hook_ms        the passes with the hook;
//   no_hook_ms     the passes without it;
//   ratio_pct      hook_ms as a share of no_hook_ms;
//   footprint_pct  the largest share of a tile that a footprint's scissor covers.
// Figure to reach: ratio_pct <= 80.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "fx/shadow/uStableShadow.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kStableBenchCasters = 2000;
constexpr u32 kStableBenchMapSize = 2048;
constexpr u32 kStableBenchMeshLayout = 42;
constexpr u32 kStableBenchTriangleList = 3;
constexpr f32 kStableBenchViewDistance = 400.0f;

// A stable shadow whose caster passes draw the benchmark's boxes, with or
// without its own hook first.
class uBenchStableShadow : public uStableShadow {
public:
    std::vector<ShadowBenchVertex> mVertices;
    bool mHookEnabled = true;

    void stableShadowHook(cDraw& draw, const void* corners) override {
        if (mHookEnabled) uStableShadow::stableShadowHook(draw, corners);
        draw.setStreamLayout(0, draw.identityOf(kStableBenchMeshLayout));
        draw.setTopology(kStableBenchTriangleList);
        draw.setRasterizerState(getRasterizerState(0));
        draw.beginDraw();
        const u32 count = u32(mVertices.size());
        if (void* vertices = draw.allocVertices(count, sizeof(ShadowBenchVertex))) {
            std::memcpy(vertices, mVertices.data(), mVertices.size() * sizeof(ShadowBenchVertex));
        }
        draw.endDraw();
    }
};

struct StableShadowBenchFrame {
    BenchRenderSystems mSystems;
    // Made after the render system and released before it.
    std::optional<uBenchStableShadow> mShadow;
    cDraw mDraw;
    nGpu::Query* mpDone = nullptr;
    KxMatrix44 mView, mProjection;

    bool open() {
        if (!mSystems.open(64u << 20)) return false;
        uBenchStableShadow& shadow = mShadow.emplace();
        shadow.mLightDir = KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
        shadow.mShadowViewDistance = kStableBenchViewDistance;
        shadow.mBackforwardViewDistance = 200.0f;
        shadow.setMapSize(kStableBenchMapSize);
        shadow.mInitialised = true;
        shadow.createResources();
        // 20 x 20 overlapping boxes under the camera in five layers drawn
        // from the floor up, so that every layer passes the depth test again.
        for (u32 i = 0; i < kStableBenchCasters; ++i) {
            const u32 layer = i / 400, k = i % 400;
            const f32 x = -190.0f + 20.0f * f32(k % 20), z = -190.0f + 20.0f * f32(k / 20);
            appendShadowBenchBox(shadow.mVertices, x, 10.0f + 30.0f * f32(layer), z, 16.0f);
        }
        // The camera looks straight down the light with a narrow field of
        // view: each cascade's footprint is a small share of its square.
        mView.setLookAtRH(KxVector3{0.0f, 420.0f, 0.0f, 0.0f}, KxVector3{0.0f, 0.0f, 0.0f, 0.0f},
                          KxVector3{0.0f, 0.0f, -1.0f, 0.0f});
        mProjection.setPerspectiveFovRH(1.0f, kStableBenchViewDistance, 0.0523599f, 1.0f);
        nGpu::QueryDesc event;
        event.mQuery = nGpu::kQueryEvent;
        mSystems.mpRender->getDevice()->createQuery(&event, &mpDone);
        return shadow.mpDepthMap != nullptr && mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender != nullptr && mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        mShadow.reset();
        mSystems.close();
    }
    void setCamera() {
        mDraw.setCamera(*reinterpret_cast<const f32(*)[16]>(&mView.m[0][0]),
                        *reinterpret_cast<const f32(*)[16]>(&mProjection.m[0][0]), cDraw::Rect{0, 0, 1280, 720}, 100.0f);
    }
    // The largest share of a tile that a cascade's footprint scissor covers.
    f64 footprintShare() {
        const uStableShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        const s32 s = s32(kStableBenchMapSize);
        f64 largest = 0.0;
        for (u32 i = 0; i < 3; ++i) {
            const uStableShadow::Cascade cascade = mShadow->fitCascade(camera, i, 3);
            const cDraw::Rect tile{0, s32(i) * s, s, s32(i + 1) * s};
            const cDraw::Rect r = mShadow->footprintScissor(cascade.mProjection, cascade.mCorners, tile);
            largest = std::max(largest, f64(r.mRight - r.mLeft) * f64(r.mBottom - r.mTop) / (f64(s) * f64(s)));
        }
        return largest;
    }
    // One recorded and executed frame, in milliseconds, until the device is done.
    f64 frame(bool hook) {
        mShadow->mHookEnabled = hook;
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this](cDraw& draw) {
            setCamera();
            mShadow->renderShadowMap(draw);
        });
    }
};

void BM_StableShadowCascades(benchmark::State& state) {
    StableShadowBenchFrame frame;
    if (!frame.open()) {
        frame.close();
        state.SkipWithError("no render system, data folder or shadow map");
        return;
    }
    // A first frame of each kind warms the programs and the maps.
    frame.frame(true);
    frame.frame(false);
    f64 hooked = 0.0, unhooked = 0.0;
    u64 frames = 0;
    for (auto _ : state) {
        hooked += frame.frame(true);
        unhooked += frame.frame(false);
        ++frames;
    }
    if (frames != 0) {
        state.counters["hook_ms"] = hooked / f64(frames);
        state.counters["no_hook_ms"] = unhooked / f64(frames);
        state.counters["ratio_pct"] = unhooked > 0.0 ? 100.0 * hooked / unhooked : 0.0;
        state.counters["footprint_pct"] = 100.0 * frame.footprintShare();
    }
    frame.close();
}
BENCHMARK(BM_StableShadowCascades)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
