// One frame of 50 full-body IK units, each posing its own generated human
// figure with all six effectors active and 30 solver steps:
// BM_FullbodyIKFrame, reported as a "ratio" to BM_FullbodyIKBaseline, the
// motion and world-matrix update of the same 50 figures without the units,
// timed in the same run. The figures play a motion holding every joint at
// its bind pose. Figure to reach: ratio <= 5. The counter joint_hash is a
// hash of every figure joint's world matrix after the first three frames
// with the units: it shows that two runs of one build agree, and it changes
// only with a change of results.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "core/io/KxMemoryStream.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/MotionWriter.h"
#include "model_fixture/FbikFigureWriter.h"
#include "physics/fbik/rFullbodyIKParam.h"
#include "physics/fbik/uFullbodyIKHuman2.h"

namespace {

constexpr u32 kFigures = 50;

struct FbikBench {
    BenchRenderSystems mSystems;
    std::vector<uModel*> mFigures;
    std::vector<uFullbodyIKHuman2*> mUnits;
    bool mReady = false;
};

bool writeFile(const std::string& host, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    FILE* file = std::fopen(host.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Every figure joint held at its bind rotation and translation.
nModelFixture::MotionListSpec bindPoseMotion() {
    const auto& bones = nModelFixture::fbikBones();
    std::vector<nModelFixture::PoseChannel> channels;
    for (u32 i = 0; i < nModelFixture::FBIK_BONE_COUNT; ++i) {
        const auto& at = bones[i].at;
        const std::array<float, 3> from = bones[i].parent < nModelFixture::FBIK_BONE_COUNT
                                              ? bones[bones[i].parent].at
                                              : std::array<float, 3>{0, 0, 0};
        nModelFixture::PoseChannel channel;
        channel.jointNo = nModelFixture::fbikFigureJointNo(i);
        channel.translation = {at[0] - from[0], at[1] - from[1], at[2] - from[2], 0.0f};
        channels.push_back(channel);
    }
    return nModelFixture::poseMotion(channels);
}

KxMatrix44 placedAt(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// The six effectors: hands forward and one beyond reach, a foot on a step,
// the root pulled aside, the gaze to one side.
void aimEffectors(uFullbodyIKHuman2& unit, f32 x) {
    const KxMatrix44 targets[uFullbodyIKHuman2::EFFECTOR_COUNT] = {
        placedAt(x - 50.0f, 115.0f, 25.0f), placedAt(x + 120.0f, 150.0f, 40.0f), placedAt(x - 10.0f, 20.0f, 0.0f),
        placedAt(x + 10.0f, 30.0f, 10.0f),  placedAt(x + 3.0f, 93.0f, 2.0f),     placedAt(x + 60.0f, 175.0f, 120.0f)};
    for (u32 i = 0; i < uFullbodyIKHuman2::EFFECTOR_COUNT; ++i) {
        uFullbodyIKHuman2::Node* node = unit.getEffectorJoint(i);
        node->mActive = true;
        node->mEff = targets[i];
    }
}

bool openBench(FbikBench& state) {
    if (!state.mSystems.open(64u << 10)) return false;
    const std::string native = state.mSystems.mDataFolder + "/nativeDX11x64/";
    const std::string folder = "fbik_bench_" + std::to_string(getpid());
    const std::string skeletonFolder = native + "system/fullbodyik";
    const std::string skeleton = skeletonFolder + "/FBIKHuman.mod";
    const bool ownFolder = !std::filesystem::exists(skeletonFolder);
    const bool ownSkeleton = !std::filesystem::exists(skeleton);
    if (ownSkeleton && !writeFile(skeleton, nModelFixture::writeModel(nModelFixture::fbikSkeleton()))) return false;
    const bool written =
        writeFile(native + folder + "/human.mod", nModelFixture::writeModel(nModelFixture::fbikHumanFigure())) &&
        writeFile(native + folder + "/human.fbp", nModelFixture::writeFbikParam(nModelFixture::fbikHumanParam()));
    sResource& manager = *state.mSystems.mpManager;
    const std::string base = folder + "\\human";
    auto* model = written ? static_cast<rModel*>(manager.getResource(&rModel::DTI, base.c_str(), sResource::OPTION_SYNC))
                          : nullptr;
    cResource* param = written ? manager.getResource(&rFullbodyIKParam::DTI, base.c_str(), sResource::OPTION_SYNC)
                               : nullptr;
    // Motion lists are read from memory, as the archive loader hands them over.
    std::vector<uint8_t> motionBytes = nModelFixture::writeMotionList(bindPoseMotion());
    KxMemoryStream stream;
    stream.attach(motionBytes.data(), u32(motionBytes.size()), KxMemoryStream::READABLE);
    auto* motion = static_cast<rMotionList*>(manager.loadFromStream(stream, &rMotionList::DTI, base.c_str(), 2));
    bool ready = model != nullptr && param != nullptr && motion != nullptr;
    for (u32 i = 0; ready && i < kFigures; ++i) {
        const f32 x = 300.0f * f32(i);
        uModel* figure = kxNew<uModel>();
        figure->setModel(model);
        figure->setMotionList(motion, 0);
        if (!figure->playMotion(0, 0.0f, 0.0f, 1.0f, 0)) ready = false;
        figure->setBeFlag(cUnit::BE_ALIVE);
        figure->setMoveLine(1);
        figure->mPos = {x, 0.0f, 0.0f, 0.0f};
        figure->move();
        // The motion holds the bind pose: the right hand stands at (x - 70, 140, 0).
        const uModel::Joint* hand = figure->findJoint(nModelFixture::fbikFigureJointNo(12));
        if (hand == nullptr || std::fabs(hand->mWorldMatrix.m[3][0] - (x - 70.0f)) > 0.1f ||
            std::fabs(hand->mWorldMatrix.m[3][1] - 140.0f) > 0.1f) {
            ready = false;
        }
        auto* unit = static_cast<uFullbodyIKHuman2*>(uFullbodyIKHuman2::DTI.newInstance());
        unit->setMoveLine(2);
        unit->setTargetModel(figure);
        unit->setResource(param);
        unit->init();
        unit->setBeFlag(cUnit::BE_ALIVE);
        aimEffectors(*unit, x);
        state.mFigures.push_back(figure);
        state.mUnits.push_back(unit);
        ready = ready && unit->isRigReady() && unit->getNode(12).mAssigned;
    }
    // Read at once: the files are not needed after.
    std::filesystem::remove_all(native + folder);
    if (ownSkeleton) std::filesystem::remove(skeleton);
    if (ownFolder) std::filesystem::remove_all(skeletonFolder);
    return ready;
}

FbikBench& bench() {
    static FbikBench state;
    static const bool opened = openBench(state);
    state.mReady = opened;
    return state;
}

f32 moveFigures(FbikBench& state, bool withUnits) {
    f32 sum = 0.0f;
    for (u32 i = 0; i < kFigures; ++i) {
        state.mFigures[i]->move();
        if (withUnits) state.mUnits[i]->move();
        sum += state.mFigures[i]->getJoint(0)->mWorldMatrix.m[3][1];
    }
    return sum;
}

// FNV-1a over the bytes of every figure joint's world matrix.
u32 figureJointHash(const FbikBench& state) {
    u32 hash = 2166136261u;
    for (const uModel* figure : state.mFigures) {
        for (u32 j = 0; j < figure->getJointNum(); ++j) {
            u8 bytes[sizeof(KxMatrix44)];
            std::memcpy(bytes, &figure->getJoint(j)->mWorldMatrix, sizeof bytes);
            for (u8 byte : bytes) hash = (hash ^ byte) * 16777619u;
        }
    }
    return hash;
}

f64 timedFrame(FbikBench& state, bool withUnits) {
    const f64 start = benchThreadCpuUs();
    benchmark::DoNotOptimize(moveFigures(state, withUnits));
    return benchThreadCpuUs() - start;
}

void BM_FullbodyIKBaseline(benchmark::State& run) {
    FbikBench& state = bench();
    if (!state.mReady) {
        run.SkipWithError("the FBIK skeleton, the figure or its parameters could not be opened");
        return;
    }
    for (auto _ : run) benchmark::DoNotOptimize(moveFigures(state, false));
    run.SetItemsProcessed(s64(run.iterations()) * kFigures);
}

void BM_FullbodyIKFrame(benchmark::State& run) {
    FbikBench& state = bench();
    if (!state.mReady) {
        run.SkipWithError("the FBIK skeleton, the figure or its parameters could not be opened");
        return;
    }
    // The first run's first frames are the ones the hash covers.
    static const u32 hash = [&] {
        for (int i = 0; i < 3; ++i) moveFigures(state, true);
        return figureJointHash(state);
    }();
    f64 baseline = 1e30, best = 1e30;
    for (int i = 0; i < 5; ++i) baseline = std::min(baseline, timedFrame(state, false));
    for (auto _ : run) best = std::min(best, timedFrame(state, true));
    run.SetItemsProcessed(s64(run.iterations()) * kFigures);
    run.counters["frame_us"] = best;
    run.counters["baseline_us"] = baseline;
    run.counters["ratio"] = best / baseline;
    run.counters["joint_hash"] = hash;
}

}  // namespace

BENCHMARK(BM_FullbodyIKBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullbodyIKFrame)->Unit(benchmark::kMicrosecond);
