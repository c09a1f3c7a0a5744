// The deferred light pass of one frame: every light unit's draw into a
// draw context whose camera sees 250 of them. BM_LightPass250 draws only
// the 250 lights in view; BM_LightPass1000 draws 1,000 point and spot
// lights, 750 of them behind the camera, and in every iteration also the
// frame of only those 250 (the baseline), and reports its "ratio" to the
// baseline, both the best of the run (at most 1.3: a light out of view
// costs its cull alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "fx/light/LightPassSlots.h"
#include "fx/light/uLocalLights.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"

namespace {

constexpr u32 kLightsInView = 250;
constexpr u32 kLightsPerRow = 25;

class LightPassBench {
public:
    // False without the build's data folder.
    bool open(u32 lights) {
        if (!mSystems.open(4u << 20)) return false;
        mpScene = kxNew<sScene>();
        mpTargets = nDraw::allocate<nDraw::Scene>();
        mpTargets->mSceneFlags = nLightPassSlots::SCENE_DEFERRED;
        mSystems.mpRender->mDeferredLightingHybridLighting = false;
        for (u32 i = 0; i < lights; ++i) mLights.push_back(makeLight(i));
        mpScene->update();
        return true;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        for (uLight* light : mLights) kxDelete(light);
        mLights.clear();
        if (mpTargets != nullptr) mpTargets->release();
        if (mpScene != nullptr) kxDelete(mpScene);
        mSystems.close();
    }
    // The pass of one frame over the first `count` lights (all by
    // default); its recording time in microseconds.
    f64 frame(u32 count = ~0u) {
        sRender& render = *mSystems.mpRender;
        render.beginFrame();
        render.openFrameReserve();
        render.closeFrameReserve();
        mDraw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
        setCamera();
        mDraw.setScene(mpTargets);
        mDraw.setPassFlags(cDraw::PASS_LIGHT);
        const f64 start = benchThreadCpuUs();
        const u32 drawn = std::min<u32>(count, u32(mLights.size()));
        for (u32 i = 0; i < drawn; ++i) mLights[i]->draw(mDraw);
        const f64 done = benchThreadCpuUs();
        mDraw.setScene(nullptr);
        render.setFrameItems(render.getParity(), mDraw.getItems(), mDraw.getItemCount());
        render.endFrame();
        return done - start;
    }

private:
    // Lights 0-249 in a grid in front of the camera, the rest behind it;
    // points and spots alternate.
    uLight* makeLight(u32 i) {
        const u32 cell = i % kLightsInView;
        const f32 x = (f32(cell % kLightsPerRow) - 12.0f) * 40.0f;
        const f32 y = (f32(cell / kLightsPerRow) - 5.0f) * 40.0f;
        const f32 z = i < kLightsInView ? -1200.0f : 1200.0f + f32(i / kLightsInView) * 100.0f;
        uRangedLight* light = nullptr;
        if (i % 2 == 0) {
            light = kxNew<uPointLight>();
        } else {
            uSpotLight* spot = kxNew<uSpotLight>();
            spot->mDir = {0.0f, 0.0f, 1.0f, 0.0f};
            light = spot;
        }
        light->setBeFlag(cUnit::BE_ALIVE);
        light->setDraw(true);
        light->setShown(true);
        light->setDrawView(1);
        light->mPos = {x, y, z, 0.0f};
        light->mStart = 10.0f;
        light->mEnd = 30.0f;
        light->update();
        return light;
    }
    void setCamera() {
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        projection.setPerspectiveFovRH(1.0f, 5000.0f, 3.14159265f / 2.0f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        mDraw.setViewportNumber(0);
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, 64, 64}, 1.0f);
    }

    BenchRenderSystems mSystems;
    sScene* mpScene = nullptr;
    nDraw::Scene* mpTargets = nullptr;
    cDraw mDraw;
    std::vector<uLight*> mLights;
};

void BM_LightPass250(benchmark::State& state) {
    LightPassBench bench;
    if (!bench.open(kLightsInView)) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    f64 total = 0.0;
    for (auto _ : state) total += bench.frame();
    state.counters["pass_us"] = total / f64(state.iterations());
    bench.close();
}

void BM_LightPass1000(benchmark::State& state) {
    LightPassBench bench;
    if (!bench.open(4 * kLightsInView)) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    f64 best = 1e30;
    f64 baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(kLightsInView));
        best = std::min(best, bench.frame());
    }
    state.counters["pass_us"] = best;
    state.counters["baseline_us"] = baseline;
    state.counters["ratio"] = best / baseline;
    bench.close();
}

}  // namespace

BENCHMARK(BM_LightPass250)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_LightPass1000)->Unit(benchmark::kMicrosecond)->Iterations(2000);
