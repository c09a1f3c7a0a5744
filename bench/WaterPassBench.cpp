// The water unit's draw at 1280 x 720 against a plain full-screen copy pass
// (a copy of the target and one screen quad of the clear/copy technique
// reading it: the baseline of the same run), each frame recorded, executed
// and waited for on the device. BM_WaterSurface: the surface sequence
// without reflection or refraction (the scene copy step and the surface, a
// 10 x 10 grid under a camera at height 10); BM_WaterPlanarMaps: the same
// with the reflection and refraction passes at resolution 1 over an empty
// scene. Counters: frame_ms, the best water frame; baseline_ms, the best
// copy frame; ratio = frame_ms / baseline_ms. Figures to reach: ratio <= 4
// and <= 8.
// Each frame ends on a timestamp query, which is ready only when the
// rasteriser has drawn the frame. An event query is ready as soon as the
// device thread has issued it: the frame's draws would then be paid for by
// the next frame's first copy, which waits for them, so the water frame
// (whose scene copy comes after its quad and mask) would carry the copy
// frame's quad, and the copy frame the water's surface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "core/math/KxMatrix44.h"
#include "fx/environment/uWater.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kWaterBenchWidth = 1280;
constexpr u32 kWaterBenchHeight = 720;

class WaterPassBench {
public:
    bool open(bool planarMaps) {
        if (!mSystems.open(4u << 20)) return false;
        mSystems.mpRender->mSRGBEnable = false;
        mpColour = makeTarget(7, nDraw::kUsageRenderTarget);
        mpCopy = makeTarget(7, nDraw::kUsageRenderTarget);
        mpDepth = makeTarget(15, nDraw::kUsageDepthStencil);
        mScene.mColorTargets[16][0] = mpColour;
        mScene.mDepthTargets[16] = mpDepth;
        mScene.mpMainTarget = mpColour;
        mScene.mpTempDistortionTex = mpCopy;
        mpWater = kxNew<uWater>();
        mpWater->mAutoFog = false;
        mpWater->mLightingEnable = true;
        // The mask's depth copy belongs to the scene's passes, not the water's.
        mpWater->mWaterMaskEnable = false;
        mpWater->mWorldMin = {-500.0f, -1.0f, -500.0f, 0.0f};
        mpWater->mWorldMax = {500.0f, 1.0f, 500.0f, 0.0f};
        mpWater->setResolution(1);
        mpWater->setDynamicReflection(planarMaps);
        mpWater->setDynamicRefraction(planarMaps);
        if (!mpWater->buildMesh()) return false;
        nGpu::QueryDesc done;
        done.mQuery = nGpu::kQueryTimestamp;
        mSystems.mpRender->getDevice()->createQuery(&done, &mpDone);
        return mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        if (mpWater != nullptr) kxDelete(mpWater);
        mScene = nDraw::Scene{};
        for (nDraw::Texture* texture : {mpColour, mpCopy, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    // One frame of the copy pass or of the water, in milliseconds.
    f64 frame(bool water) {
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this, water](cDraw& draw) {
            beginCamera(draw);
            if (water) {
                mpWater->draw(draw);
            } else {
                drawBenchCopyPass(draw, mpCopy, kWaterBenchWidth, kWaterBenchHeight);
            }
            if ((draw.getContextFlags() & cDraw::CTX_NO_SHADER) != 0) mMissingProgram = true;
            draw.setScene(nullptr);
        });
    }
    bool mMissingProgram = false;

private:
    nDraw::Texture* makeTarget(u32 format, u32 usage) const {
        return nDraw::allocate<nDraw::Texture>(kWaterBenchWidth, kWaterBenchHeight, 1u, 1u, format, usage, 0u,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void beginCamera(cDraw& draw) {
        draw.setViewportNumber(0);
        draw.setPassMask(1);
        draw.setRenderTarget(mpColour->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        KxMatrix44 view, projection;
        view.setLookAtRH({0.0f, 10.0f, 20.0f, 0.0f}, {0.0f, 10.0f, 19.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        projection.setPerspectiveFovRH(0.1f, 1000.0f, 1.0f, f32(kWaterBenchWidth) / f32(kWaterBenchHeight));
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kWaterBenchWidth), s32(kWaterBenchHeight)}, 1.0f);
        draw.setScene(&mScene);
    }

    BenchRenderSystems mSystems;
    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpCopy = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    nDraw::Scene mScene;
    uWater* mpWater = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;
};

void runWaterRatio(benchmark::State& state, bool planarMaps) {
    WaterPassBench bench;
    if (!bench.open(planarMaps)) {
        bench.close();
        state.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    // Warm both: programs and targets.
    for (u32 k = 0; k < 3; ++k) {
        bench.frame(false);
        bench.frame(true);
    }
    f64 best = 1e30, baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(false));
        best = std::min(best, bench.frame(true));
    }
    state.counters["frame_ms"] = best;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0.0 ? best / baseline : 0.0;
    if (bench.mMissingProgram) state.SkipWithError("a draw found no program");
    bench.close();
}

void BM_WaterSurface(benchmark::State& state) { runWaterRatio(state, false); }
void BM_WaterPlanarMaps(benchmark::State& state) { runWaterRatio(state, true); }

}  // namespace

BENCHMARK(BM_WaterSurface)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_WaterPlanarMaps)->Unit(benchmark::kMillisecond)->Iterations(30);
