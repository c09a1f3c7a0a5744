// The chain step on 100 limbChain(10) models playing a looping motion, each
// with a ten-node chain (the default two sub-steps): BM_ChainBaseline runs
// the motion update of the same models without the chain; BM_ChainUpdate
// runs the chain's move and the models' motion updates and reports its
// "ratio" to the baseline measured in the same run (at most 3);
// BM_ChainUpdateShapes does the same with four spheres attached to the
// joints of a collision model beside each chain.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ChainWriter.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "model/resource/rMotionList.h"
#include "physics/chain/uCnsChain.h"
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace {

constexpr u32 kNodes = 10;
constexpr u32 kModels = 100;
constexpr u32 kUpdates = 10;

struct ChainBench {
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mChained;
    std::vector<uCnsChain*> mChains;
    std::vector<uModel*> mShaped;
    std::vector<uCnsChain*> mShapeChains;
};

template <class R>
R* loadBytes(const std::vector<uint8_t>& bytes) {
    R* resource = kxNew<R>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream) || !resource->postLoad()) abort();
    return resource;
}

rMotionList* gMotion = nullptr;

uModel* makeModel(rModel* resource) {
    uModel* unit = kxNew<uModel>();
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(resource);
    if (unit->getJointNum() != kNodes + 1) abort();
    unit->setMotionList(gMotion, 0);
    if (!unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0)) abort();
    unit->move();
    return unit;
}

uCnsChain* makeChain(uModel* model, rJointChain* chain, uModel* colModel, rChainCollision* shapes) {
    auto* unit = kxNew<uCnsChain>();
    unit->attachModel(model);
    unit->setColModel(colModel);
    unit->setChain(chain);
    if (shapes != nullptr) unit->setCollision(shapes);
    unit->move();
    if (unit->getChildNum() != kNodes || unit->isForcedInvalid()) abort();
    return unit;
}

ChainBench& bench() {
    static ChainBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        const std::vector<std::array<float, 3>> offsets(kNodes, {0.3f, -1.0f, 0.0f});
        rModel* resource = loadBytes<rModel>(nModelFixture::writeModel(nModelFixture::limbChain(offsets)));
        gMotion = loadBytes<rMotionList>(nModelFixture::writeMotionList(nModelFixture::treeMotion(kNodes + 1, 60)));
        rJointChain* chain = loadBytes<rJointChain>(nModelFixture::jchFile({nModelFixture::limbChainSpec(kNodes)}));
        std::vector<nModelFixture::ChainShapeSpec> spheres;
        for (u16 j = 0; j < 4; ++j) {
            nModelFixture::ChainShapeSpec sphere;
            sphere.jointNo = u16(2 + 2 * j);
            sphere.point0 = {1.0f, 0.0f, 0.0f};
            sphere.radius = 0.6f;
            spheres.push_back(sphere);
        }
        rChainCollision* shapes = loadBytes<rChainCollision>(nModelFixture::chcFile(spheres));
        ChainBench made;
        for (u32 i = 0; i < kModels; ++i) {
            made.mPlain.push_back(makeModel(resource));
            uModel* chained = makeModel(resource);
            made.mChains.push_back(makeChain(chained, chain, nullptr, nullptr));
            made.mChained.push_back(chained);
            uModel* shaped = makeModel(resource);
            made.mShapeChains.push_back(makeChain(shaped, chain, makeModel(resource), shapes));
            made.mShaped.push_back(shaped);
        }
        return made;
    }();
    return state;
}

f32 updateModels(const std::vector<uModel*>& models, const std::vector<uCnsChain*>& chains) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < kUpdates; ++update) {
        for (uCnsChain* chain : chains) chain->move();
        for (uModel* unit : models) {
            unit->move();
            sum += unit->getJoint(kNodes)->mWorldMatrix.m[3][0];
        }
    }
    return sum;
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

double bestOf(const std::vector<uModel*>& models, const std::vector<uCnsChain*>& chains, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModels(models, chains));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void BM_ChainBaseline(benchmark::State& run) {
    ChainBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(updateModels(state.mPlain, {}));
    run.SetItemsProcessed(s64(run.iterations()) * kUpdates * kModels);
}

void runChained(benchmark::State& run, const std::vector<uModel*>& models, const std::vector<uCnsChain*>& chains) {
    ChainBench& state = bench();
    const double baseline = bestOf(state.mPlain, {}, 5);
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModels(models, chains));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * kUpdates * kModels);
    run.counters["ratio"] = best / baseline;
}

void BM_ChainUpdate(benchmark::State& run) { runChained(run, bench().mChained, bench().mChains); }

void BM_ChainUpdateShapes(benchmark::State& run) { runChained(run, bench().mShaped, bench().mShapeChains); }

}  // namespace

BENCHMARK(BM_ChainBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainUpdateShapes)->Unit(benchmark::kMicrosecond);
