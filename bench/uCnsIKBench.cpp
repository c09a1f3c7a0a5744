// 100 generated legsFigure models walking on one registered ground triangle:
// BM_IKLegsBaseline runs the models' motion update alone; BM_IKLegsUpdate
// runs the same models with an IK unit and the ground check on each leg, and
// reports its "ratio" to the baseline measured in the same run (at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/uCnsIK.h"
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace {

constexpr u32 kModels = 100;
constexpr u32 kUpdates = 10;

struct IKBench {
    GroundMeshWorld* mpGround = nullptr;
    std::vector<uModel*> mPlain;
    std::vector<uModel*> mSolved;
    std::vector<uCnsIK*> mLegs;
};

template <class Resource>
Resource* loadResource(const std::vector<uint8_t>& bytes) {
    auto* resource = kxNew<Resource>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream) || !resource->postLoad()) abort();
    return resource;
}

uModel* makeWalker(rModel* model, rMotionList* walk, u32 index) {
    uModel* unit = kxNew<uModel>();
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    unit->setMotionList(walk, 0);
    unit->setCacheMode(0);
    if (!unit->playMotion(0, f32(index % 7), 0.0f, 1.0f, 0)) abort();
    unit->mPos = KxVector3{f32(index % 10) - 5.0f, 0.0f, f32(index / 10) - 5.0f, 0.0f};
    return unit;
}

IKBench& bench() {
    static IKBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        static std::vector<uint8_t> modelBytes = nModelFixture::writeModel(nModelFixture::legsFigure());
        static std::vector<uint8_t> walkBytes = nModelFixture::writeMotionList(nModelFixture::legsWalk());
        rModel* model = loadResource<rModel>(modelBytes);
        rMotionList* walk = loadResource<rMotionList>(walkBytes);
        IKBench made;
        // The ground just above the walk's ankles, so the feet stand on it.
        made.mpGround = new GroundMeshWorld;
        const f32 y = 0.12f;
        if (made.mpGround->addBody({{{-100, y, -100, 0}, {0, y, 100, 0}, {100, y, -100, 0}}}) < 0) abort();
        for (u32 i = 0; i < kModels; ++i) {
            made.mPlain.push_back(makeWalker(model, walk, i));
            uModel* solved = makeWalker(model, walk, i);
            for (u32 hip : {1u, 5u}) {
                auto* leg = kxNew<uCnsIK>();
                leg->attachModel(solved);
                leg->setJoints(solved->getJoint(hip), 3);
                leg->mCollisionEnable = true;
                leg->mHeelOffset = 0.05f;
                leg->mHeelHeight = 0.05f;
                // Query lengths in the legs' own scale (the defaults suit a figure 100 times larger).
                leg->mCheckGroundLengthUpper = 1.0f;
                leg->mCheckGroundLengthLower = 0.5f;
                if (leg->mJointNum != 3) abort();
                made.mLegs.push_back(leg);
            }
            made.mSolved.push_back(solved);
        }
        return made;
    }();
    return state;
}

f32 walkModels(const std::vector<uModel*>& models) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < kUpdates; ++update) {
        for (uModel* unit : models) {
            unit->move();
            sum += unit->getJoint(3)->mWorldMatrix.m[3][1];
        }
    }
    return sum;
}

constexpr s64 kModelUpdatesPerPass = s64(kUpdates) * kModels;

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_IKLegsBaseline(benchmark::State& run) {
    IKBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(walkModels(state.mPlain));
    run.SetItemsProcessed(s64(run.iterations()) * kModelUpdatesPerPass);
}

void BM_IKLegsUpdate(benchmark::State& run) {
    IKBench& state = bench();
    double baseline = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkModels(state.mPlain));
        baseline = std::min(baseline, secondsOf(std::chrono::steady_clock::now() - start));
    }
    double best = 1e30;
    u32 grounded = 0;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkModels(state.mSolved));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
        for (const uCnsIK* leg : state.mLegs) grounded += (leg->getStatus() & uCnsIK::STATUS_ON_GROUND) != 0 ? 1 : 0;
    }
    run.SetItemsProcessed(s64(run.iterations()) * kModelUpdatesPerPass);
    run.counters["ratio"] = best / baseline;
    run.counters["grounded"] = benchmark::Counter(f64(grounded), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_IKLegsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IKLegsUpdate)->Unit(benchmark::kMicrosecond);
