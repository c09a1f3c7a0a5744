// The animated model's update of 64-joint models, each playing one looping
// motion with a rotation track (encoding 7) and a translation track
// (encoding 4) on every joint, one 33 ms frame per update:
// BM_ModelMotionUpdate runs uModel::updateMotion and uModel::updateWorldMatrix
// for every model; BM_ModelMotionBaseline does the same work the
// straightforward way: a fresh cursor for every sample (which walks from the
// first key) and every joint's world matrix recomputed along its parent
// chain. Both report joint updates as items; BM_ModelMotionUpdate also
// reports its "speedup" over the baseline measured in the same run (at
// least 3) and its "joint_updates_per_second" (at least 1,000,000).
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
#include "platform/gpu/Config.h"
#include "render/device/sRender.h"

namespace {

constexpr u32 kJoints = 64;
constexpr u32 kFrames = 300;
constexpr u32 kModels = 16;
constexpr u32 kUpdates = 30;  // one second of frames per pass

struct MotionBench {
    rModel* mpModel = nullptr;
    rMotionList* mpList = nullptr;
    std::vector<uModel*> mUnits;
};

template <class Resource>
Resource* loadFrom(std::vector<uint8_t>& bytes) {
    Resource* resource = kxNew<Resource>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!resource->load(stream) || !resource->postLoad()) abort();
    return resource;
}

MotionBench& bench() {
    static MotionBench state = [] {
        kxBenchSetUpHeaps();
        sRender::setGpuConfig(nGpu::Config{});
        sRender::publishFrame(0, 1);
        alignas(16) static unsigned char block[sizeof(sRender)];
        ::new (block) sRender(sRender::FLAG_GAME_THREAD_RENDERING, 1u << 20, 0, 64u << 10, 16u << 10, 0, 0, 574);
        static std::vector<uint8_t> model = nModelFixture::writeModel(nModelFixture::jointTree(kJoints));
        static std::vector<uint8_t> motions = nModelFixture::writeMotionList(nModelFixture::treeMotion(kJoints, kFrames));
        MotionBench made;
        made.mpModel = loadFrom<rModel>(model);
        made.mpList = loadFrom<rMotionList>(motions);
        for (u32 i = 0; i < kModels; ++i) {
            uModel* unit = kxNew<uModel>();
            unit->setModel(made.mpModel);
            unit->setMotionList(made.mpList, 0);
            unit->setBlendNum(1);
            if (unit->getJointNum() != kJoints || !unit->playMotion(0, 0.0f, f32(i * 17), 1.0f, 0)) abort();
            unit->updateMotion();
            made.mUnits.push_back(unit);
        }
        return made;
    }();
    return state;
}

// One pass of the model's own update.
f32 updateModels(MotionBench& state) {
    f32 sum = 0.0f;
    for (u32 update = 0; update < kUpdates; ++update) {
        for (uModel* unit : state.mUnits) {
            unit->updateMotion();
            unit->updateWorldMatrix();
            sum += unit->getJoint(kJoints - 1)->mWorldMatrix.m[3][1];
        }
    }
    return sum;
}

// The local matrix of a joint's pose (no scale).
KxMatrix44 localOf(const uModel::Joint& joint) {
    KxMatrix44 m = uCoord::rotationOf(joint.mQuat);
    m.m[3][0] = joint.mTrans.x;
    m.m[3][1] = joint.mTrans.y;
    m.m[3][2] = joint.mTrans.z;
    m.m[3][3] = 1.0f;
    return m;
}

// The same pass the straightforward way: every sample from a fresh cursor,
// every world matrix along the parent chain, the frame stepped by hand.
f32 updateModelsPlainly(MotionBench& state) {
    const rMotionList::Motion* motion = state.mpList->getMotion(0);
    const u8* end = state.mpList->getImageEnd();
    f32 sum = 0.0f;
    for (u32 update = 0; update < kUpdates; ++update) {
        for (uModel* unit : state.mUnits) {
            uModel::Motion& layer = unit->getMotionLayer(0);
            for (u32 t = 0; t < 2 * kJoints; ++t) {
                const auto* track = reinterpret_cast<const u8*>(rMotionList::getTrack(motion, t));
                KxTrackCursor cursor;
                cursor.init(track, end);
                const KxVector4 value = cursor.sample(layer.mPosition);
                uModel::Joint* joint = unit->getJoint(t / 2);
                if (t % 2 == 0) {
                    joint->mQuat = KxQuaternion{value.x, value.y, value.z, value.w};
                } else {
                    joint->mTrans = KxVector3{value.x, value.y, value.z, 0.0f};
                }
            }
            unit->uCoord::updateWorldMatrix();
            for (u32 j = 0; j < kJoints; ++j) {
                uModel::Joint* joint = unit->getJoint(j);
                KxMatrix44 world = localOf(*joint);
                for (const uModel::Joint* up = joint->getParent(); up != nullptr; up = up->getParent()) {
                    world = world * localOf(*up);
                }
                joint->mWorldMatrix = world * unit->worldMatrix();
            }
            layer.mPosition += 1.0f;
            if (layer.mPosition >= layer.mFrameMax) layer.mPosition -= layer.mFrameMax;
            sum += unit->getJoint(kJoints - 1)->mWorldMatrix.m[3][1];
        }
    }
    return sum;
}

constexpr s64 kJointUpdatesPerPass = s64(kUpdates) * kModels * kJoints;

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_ModelMotionBaseline(benchmark::State& run) {
    MotionBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(updateModelsPlainly(state));
    run.SetItemsProcessed(s64(run.iterations()) * kJointUpdatesPerPass);
}

void BM_ModelMotionUpdate(benchmark::State& run) {
    MotionBench& state = bench();
    double baseline = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModelsPlainly(state));
        baseline = std::min(baseline, secondsOf(std::chrono::steady_clock::now() - start));
    }
    double best = 1e30;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(updateModels(state));
        best = std::min(best, secondsOf(std::chrono::steady_clock::now() - start));
    }
    run.SetItemsProcessed(s64(run.iterations()) * kJointUpdatesPerPass);
    run.counters["speedup"] = baseline / best;
    run.counters["joint_updates_per_second"] = double(kJointUpdatesPerPass) / best;
}

}  // namespace

BENCHMARK(BM_ModelMotionBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelMotionUpdate)->Unit(benchmark::kMicrosecond);
