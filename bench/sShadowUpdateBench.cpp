// The shadow system's frame over many managed spot shadows in two camera
// viewports: BM_ShadowUpdate256 is the baseline, BM_ShadowUpdate512 rates
// twice as many shadows and reports its "ratio" to the baseline measured in
// the same run (at most 2.2: the rating and ranking grow with the shadows,
// the slot work does not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

#include "BenchHeaps.h"
#include "fx/shadow/uShadow.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

class uBenchSpotShadow : public uShadow {
public:
    explicit uBenchSpotShadow(KxSphere sphere) : mSphere(sphere) {
        setBeFlag(BE_ALIVE);
        setDrawView(3);
        mManagedType = MANAGED_SLOT;
        sShadow::getInstance()->registerShadow(this);
    }
    ~uBenchSpotShadow() override { sShadow::getInstance()->unregisterShadow(this); }
    u32 getKind() const override { return KIND_SPOT; }
    void getShadowSphere(KxSphere& sphere) const override { sphere = mSphere; }

    KxSphere mSphere;
};

struct ShadowScene {
    explicit ShadowScene(u32 count) {
        kxBenchSetUpHeaps();
        mpCameras = kxNew<sCamera>();
        mpCamera = kxNew<uFreeCamera>();
        mpCamera->mCameraPos = {0, 0, 0, 0};
        mpCamera->mTargetPos = {0, 0, -100, 0};
        for (u32 viewport = 0; viewport < 2; ++viewport) {
            mpCameras->getViewport(viewport).mVisible = true;
            mpCameras->setViewportCamera(viewport, mpCamera);
        }
        mpCameras->updateViewports();
        mShadows.emplace();
        mShadows->mManagementEnable = true;
        mShadows->mQueryEnable = false;
        mShadows->setResourceNum(16);
        // A spread of shadows in front of the camera, some beyond sight.
        for (u32 i = 0; i < count; ++i) {
            const f32 x = f32(s32(i % 32) - 16) * 60.0f;
            const f32 z = -100.0f - f32(i / 32) * 300.0f;
            mUnits.emplace_back(std::in_place, KxSphere{{x, 0.0f, z}, 40.0f});
        }
    }
    ~ShadowScene() {
        mUnits.clear();
        mShadows.reset();
        kxDelete(mpCamera);
        kxDelete(mpCameras);
    }

    sCamera* mpCameras = nullptr;
    uFreeCamera* mpCamera = nullptr;
    std::optional<sShadow> mShadows;
    std::deque<std::optional<uBenchSpotShadow>> mUnits;
};

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

double bestFrame(ShadowScene& scene, int frames) {
    double best = 1e30;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        scene.mShadows->update();
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void BM_ShadowUpdate256(benchmark::State& run) {
    ShadowScene scene(256);
    for (auto _ : run) scene.mShadows->update();
    run.SetItemsProcessed(s64(run.iterations()) * 256);
}

void BM_ShadowUpdate512(benchmark::State& run) {
    double baseline = 0.0;
    {
        ShadowScene small(256);
        baseline = bestFrame(small, 200);
    }
    ShadowScene scene(512);
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        scene.mShadows->update();
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * 512);
    run.counters["ratio"] = best / baseline;
}

}  // namespace

BENCHMARK(BM_ShadowUpdate256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowUpdate512)->Unit(benchmark::kMicrosecond);
