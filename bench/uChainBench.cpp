// One frame of a chain unit with 100 spring chains of 8 nodes on one limb
// (the default two iterations) and four sphere colliders on a collision
// model's joints: BM_ChainJobStep steps the same buffers through the chain
// job's pass kind 4 (prepare, run, finish per chain), BM_ChainUnitStep runs
// the unit's update and reports its "ratio" to the job measured in the same
// run (at most 1.2) and the frame's time in microseconds ("frame_us").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "BenchHeaps.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ChainWriter.h"
#include "model_fixture/ModelWriter.h"
#include "physics/secondary/uChain.h"
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace {

constexpr u32 kNodes = 8;
constexpr u32 kChains = 100;

template <class R>
R* loadBytes(const std::vector<uint8_t>& bytes) {
    R* resource = kxNew<R>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream) || !resource->postLoad()) abort();
    return resource;
}

uModel* makeModel(rModel* resource) {
    uModel* unit = kxNew<uModel>();
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(resource);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    return unit;
}

struct ChainBench {
    uChain* mpUnit = nullptr;
    rJointChain* mpChain = nullptr;
    rChainCollision* mpShapes = nullptr;
    // The job's copies of the unit's buffers.
    cChainParam mParam;
    std::vector<std::vector<ChainNodeWork>> mWork;
    std::vector<ChainColInfo> mCol;
    std::vector<uJointAnimator::JointPose> mMotion;
    std::vector<uJointAnimator::JointPose> mResult;
    cChainJob mJob;
};

ChainBench& bench() {
    static ChainBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        const std::vector<std::array<float, 3>> offsets(kNodes - 1, {0.3f, -1.0f, 0.0f});
        rModel* resource = loadBytes<rModel>(nModelFixture::writeModel(nModelFixture::limbChain(offsets)));
        nModelFixture::ChainSpec spec = nModelFixture::limbChainSpec(kNodes);
        for (nModelFixture::ChainNodeSpec& node : spec.nodes) node.radius = 0.2f;
        ChainBench made;
        made.mpChain = loadBytes<rJointChain>(nModelFixture::jchFile(std::vector(kChains, spec)));
        std::vector<nModelFixture::ChainShapeSpec> spheres;
        for (u16 j = 0; j < 4; ++j) {
            nModelFixture::ChainShapeSpec sphere;
            sphere.jointNo = u16(1 + 2 * j);
            sphere.point0 = {1.0f, 0.0f, 0.0f};
            sphere.radius = 0.6f;
            spheres.push_back(sphere);
        }
        made.mpShapes = loadBytes<rChainCollision>(nModelFixture::chcFile(spheres));
        uModel* model = makeModel(resource);
        made.mpUnit = kxNew<uChain>();
        uChain& unit = *made.mpUnit;
        unit.setTarget(model);
        unit.setColModel(makeModel(resource));
        unit.setChain(made.mpChain);
        unit.setCollision(made.mpShapes);
        unit.update();
        if (unit.isForcedInvalid() || unit.mCP.mChainInfoNum != kChains || !unit.mStaticColEnable) abort();
        made.mParam = unit.mCP;
        for (u32 c = 0; c < kChains; ++c) made.mWork.emplace_back(unit.getNodeWork(c), unit.getNodeWork(c) + kNodes);
        made.mCol.assign(unit.getColInfo(), unit.getColInfo() + 4);
        made.mMotion.assign(unit.getMotionJoint(), unit.getMotionJoint() + unit.getJointNum());
        made.mResult.assign(unit.getResultJoint(), unit.getResultJoint() + unit.getJointNum());
        made.mJob.mJointNum = unit.getJointNum();
        made.mJob.mMoveCollider = 1;
        made.mJob.mCollide = 1;
        return made;
    }();
    return state;
}

f32 jobFrame(ChainBench& state) {
    cChainJob& job = state.mJob;
    auto* attr = reinterpret_cast<ChainColAttr*>(const_cast<rChainCollision::Shape*>(state.mpShapes->getShapes()));
    f32 sum = 0.0f;
    for (u32 c = 0; c < kChains; ++c) {
        void* inputs[] = {&state.mParam, const_cast<rJointChain::Chain*>(&state.mpChain->getChain(c)),
                          state.mpUnit->getJointNoMap(), attr, state.mCol.data(), state.mWork[c].data()};
        for (u32 k = 0; k < 6; ++k) job.getBuffer(k).mpData = inputs[k];
        job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_MOTION_JOINT).mpData = state.mMotion.data();
        job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_RESULT_JOINT).mpData = state.mResult.data();
        job.mPassKind = cChainJob::PASS_STEP;
        job.prepare();
        job.run();
        job.finish();
        sum += state.mWork[c][kNodes - 1].mPos.y;
    }
    return sum;
}

f32 unitFrame(ChainBench& state) {
    state.mpUnit->update();
    return state.mpUnit->getNodeWork(kChains - 1)[kNodes - 1].mPos.y;
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

template <class Frame>
double bestOf(Frame frame, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frame());
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void BM_ChainJobStep(benchmark::State& run) {
    ChainBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(jobFrame(state));
    run.SetItemsProcessed(s64(run.iterations()) * kChains);
}

void BM_ChainUnitStep(benchmark::State& run) {
    ChainBench& state = bench();
    const double baseline = bestOf([&] { return jobFrame(state); }, 20);
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(unitFrame(state));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * kChains);
    run.counters["ratio"] = best / baseline;
    run.counters["frame_us"] = best * 1e6;
}

}  // namespace

BENCHMARK(BM_ChainJobStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainUnitStep)->Unit(benchmark::kMicrosecond);
