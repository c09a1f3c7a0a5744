// The joint update of 100 jointTree(64) models whose root carries a scale:
// BM_ScaleNormalizeBaseline updates the world matrices of models without
// constraints; BM_ScaleNormalizeUpdate does the same for models with a
// scale-normalise constraint hooked on every joint, and reports its "ratio"
// to the baseline measured in the same run (at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "physics/constraint/uCnsScaleNormalize.h"
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace {

constexpr u32 kJoints = 64;
constexpr u32 kModels = 100;
constexpr u32 kUpdates = 10;

struct ScaleBench {
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mConstrained;
    std::vector<uCnsScaleNormalize*> mConstraints;
};

uModel* makeModel(rModel* resource) {
    uModel* unit = kxNew<uModel>();
    unit->setModel(resource);
    if (unit->getJointNum() != kJoints) abort();
    unit->getJoint(0)->mScale = KxVector3{2.0f, 3.0f, 4.0f, 0.0f};
    unit->updateLocalMatrix();
    return unit;
}

ScaleBench& bench() {
    static ScaleBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        static std::vector<uint8_t> bytes = nModelFixture::writeModel(nModelFixture::jointTree(kJoints));
        rModel* resource = kxNew<rModel>();
        KxMemoryStream stream;
        stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
        if (!resource->load(stream) || !resource->postLoad()) abort();
        ScaleBench made;
        for (u32 i = 0; i < kModels; ++i) {
            made.mPlain.push_back(makeModel(resource));
            uModel* constrained = makeModel(resource);
            for (u32 j = 0; j < kJoints; ++j) {
                auto* unit = kxNew<uCnsScaleNormalize>();
                unit->setModel(constrained);
                if (!unit->setJointNo(j)) abort();
                made.mConstraints.push_back(unit);
            }
            made.mConstrained.push_back(constrained);
        }
        return made;
    }();
    return state;
}

f32 updateModels(const std::vector<uModel*>& models) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < kUpdates; ++update) {
        for (uModel* unit : models) {
            unit->updateWorldMatrix();
            sum += unit->getJoint(kJoints - 1)->mWorldMatrix.m[0][0];
        }
    }
    return sum;
}

constexpr s64 kJointUpdatesPerPass = s64(kUpdates) * kModels * kJoints;

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_ScaleNormalizeBaseline(benchmark::State& run) {
    ScaleBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(updateModels(state.mPlain));
    run.SetItemsProcessed(s64(run.iterations()) * kJointUpdatesPerPass);
}

void BM_ScaleNormalizeUpdate(benchmark::State& run) {
    ScaleBench& state = bench();
    double baseline = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModels(state.mPlain));
        baseline = std::min(baseline, secondsOf(std::chrono::steady_clock::now() - start));
    }
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModels(state.mConstrained));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * kJointUpdatesPerPass);
    run.counters["ratio"] = best / baseline;
}

}  // namespace

BENCHMARK(BM_ScaleNormalizeBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleNormalizeUpdate)->Unit(benchmark::kMicrosecond);
