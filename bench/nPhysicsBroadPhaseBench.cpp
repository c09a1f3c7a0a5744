// The broad phase of one step (sweep axis, quantisation, key sort and body
// pair sweep) on random boxes, against a scan of all n(n-1)/2 pairs of the same
// quantised proxies. Both must find the same pairs. Counter "ratio": broad
// phase time / scan time, measured in the same run. BM_PhysicsBroadPhase runs
// the kernels on the calling thread; BM_PhysicsStepBroadPhase runs the
// system's stages on one worker and on four.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <random>
#include <vector>

#include "physics/rigid/nPhysicsBroadPhase.h"
#include "bench/BenchHeaps.h"
#include "physics/rigid/nPhysicsFrameArena.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace {

struct SweepBenchScene {
    std::vector<nPhysics::BoxRecord> mBoxes;
    std::vector<nPhysics::CollisionFilter> mFilters;  // by slot
};

// Boxes of 0.5-3 units in a field sized so a body touches a few others.
SweepBenchScene makeSweepBenchScene(u32 bodyNum) {
    SweepBenchScene scene;
    std::mt19937 random(bodyNum);
    const f32 side = 8.0f * std::cbrt(static_cast<f32>(bodyNum));
    std::uniform_real_distribution<f32> place(-side, side);
    std::uniform_real_distribution<f32> size(0.5f, 3.0f);
    for (u32 slot = 0; slot < bodyNum; ++slot) {
        KxVector4 lo{place(random), place(random), place(random), 0.0f};
        KxVector4 hi{lo.x + size(random), lo.y + size(random), lo.z + size(random), std::bit_cast<f32>(slot)};
        scene.mBoxes.push_back({hi, lo, {}});
        nPhysics::CollisionFilter filter;
        filter.mGroups[0] = slot + 1;
        filter.mGroups[2] = filter.mGroups[3] = filter.mMasks[2] = filter.mMasks[3] = 1;
        scene.mFilters.push_back(filter);
    }
    return scene;
}

struct SweepBenchWork {
    std::vector<nPhysics::BoxRecord> mBoxes;
    std::vector<nPhysics::Proxy> mProxies;
    std::vector<u32> mOutOfBox;
    std::vector<nPhysics::CollisionFilter> mFilters;
    std::vector<nPhysics::Pair> mPairs;
    nPhysics::FrameArena mArena;
    u32 mProxyNum = 0;
};

void prepareSweepBenchWork(SweepBenchWork& work, const SweepBenchScene& scene) {
    const u32 n = static_cast<u32>(scene.mBoxes.size());
    work.mBoxes = scene.mBoxes;
    work.mProxies.resize((n + 31) / 32 * 32);
    work.mOutOfBox.resize(n);
    work.mFilters.resize(n);
    work.mPairs.resize(n * 16);
    work.mArena.init(n * 64 + 4096, 8);
}

nPhysics::QuantiseJob sweepBenchQuantiseJob(SweepBenchWork& work, u32 axis) {
    nPhysics::QuantiseJob job;
    job.mpBoxes = work.mBoxes.data();
    job.mBoxNum = static_cast<u32>(work.mBoxes.size());
    job.mAxis = axis;
    job.mInverseExtent = {1.0f / 40000.0f, 1.0f / 20000.0f, 1.0f / 40000.0f, 0.0f};
    job.mpProxies = work.mProxies.data();
    job.mpOutOfBox = work.mOutOfBox.data();
    return job;
}

u32 runSweepBenchBroadPhase(SweepBenchWork& work, const SweepBenchScene& scene) {
    const u32 n = static_cast<u32>(work.mBoxes.size());
    nPhysics::SweepStatistics statistics;
    statistics.add(work.mBoxes.data(), n);
    const u32 axis = nPhysics::chooseSweepAxis(statistics.variance(n));
    nPhysics::QuantiseJob quantise = sweepBenchQuantiseJob(work, axis);
    nPhysics::quantiseBodies(quantise);
    work.mProxyNum = quantise.mProxyNum;
    nPhysics::sortRecords(work.mArena, work.mProxies.data(), quantise.mProxyNum, "SAP AABB");
    for (u32 k = 0; k < quantise.mProxyNum; ++k) work.mFilters[k] = scene.mFilters[work.mProxies[k].mSlot];
    nPhysics::BodyPairJob job;
    job.mpProxies = work.mProxies.data();
    job.mpFilters = work.mFilters.data();
    job.mProxyNum = quantise.mProxyNum;
    job.mChunkNum = quantise.mProxyNum;
    job.mAxis = axis;
    job.mpPairs = work.mPairs.data();
    job.mPairMax = static_cast<u32>(work.mPairs.size());
    nPhysics::detectBodyPairs(job);
    return job.mPairNum;
}

u32 runSweepBenchScan(const std::vector<nPhysics::Proxy>& proxies, u32 proxyNum,
                      const std::vector<nPhysics::CollisionFilter>& filters, std::vector<u32>* keys) {
    u32 found = 0;
    for (u32 i = 0; i < proxyNum; ++i) {
        for (u32 j = i + 1; j < proxyNum; ++j) {
            if (!nPhysics::proxiesOverlap(proxies[i], proxies[j]) ||
                !nPhysics::filtersPass(filters[proxies[i].mSlot], filters[proxies[j].mSlot])) {
                continue;
            }
            ++found;
            if (keys != nullptr) {
                keys->push_back(nPhysics::pairKey(std::min(proxies[i].mSlot, proxies[j].mSlot),
                                                  std::max(proxies[i].mSlot, proxies[j].mSlot)));
            }
        }
    }
    return found;
}

template <class Run>
f64 sweepBenchNanoseconds(Run run, u32 repeats) {
    const auto start = std::chrono::steady_clock::now();
    for (u32 r = 0; r < repeats; ++r) benchmark::DoNotOptimize(run());
    return std::chrono::duration<f64, std::nano>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_PhysicsBroadPhase(benchmark::State& state) {
    const u32 bodyNum = static_cast<u32>(state.range(0));
    const SweepBenchScene scene = makeSweepBenchScene(bodyNum);
    SweepBenchWork work;
    prepareSweepBenchWork(work, scene);
    const u32 pairNum = runSweepBenchBroadPhase(work, scene);
    std::vector<u32> swept;
    for (u32 k = 0; k < pairNum; ++k) swept.push_back(work.mPairs[k].mKey);
    std::vector<u32> scanned;
    runSweepBenchScan(work.mProxies, work.mProxyNum, scene.mFilters, &scanned);
    std::sort(swept.begin(), swept.end());
    std::sort(scanned.begin(), scanned.end());
    if (swept != scanned) {
        state.SkipWithError("the sweep and the scan disagree");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(runSweepBenchBroadPhase(work, scene));
    f64 engine = 1e30;
    f64 base = 1e30;
    for (int round = 0; round < 3; ++round) {
        engine = std::min(engine, sweepBenchNanoseconds([&] { return runSweepBenchBroadPhase(work, scene); }, 10));
        base = std::min(base, sweepBenchNanoseconds(
                                  [&] { return runSweepBenchScan(work.mProxies, work.mProxyNum, scene.mFilters, nullptr); },
                                  3));
    }
    state.counters["pairs"] = static_cast<f64>(pairNum);
    state.counters["ratio"] = engine / base;
}
BENCHMARK(BM_PhysicsBroadPhase)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A system holding the scene's bodies in slots of the scene's order, their
// boxes as world bounds; null when the slots come out in another order.
nPhysics::System* makeSweepBenchSystem(const SweepBenchScene& scene) {
    kxBenchSetUpHeaps();
    nPhysics::System::InitParam param;
    param.mBodyMax = static_cast<u32>(scene.mBoxes.size());
    param.mPairMax = param.mBodyMax * 8;
    nPhysics::System* system = nPhysics::System::make(param);
    if (system == nullptr) return nullptr;
    for (const nPhysics::BoxRecord& box : scene.mBoxes) {
        nPhysics::RigidBody* body = system->acquireBody();
        const u32 slot = std::bit_cast<u32>(box.mMax.w);
        if (body == nullptr || body->mHandle != slot) {
            kxDelete(system);
            return nullptr;
        }
        system->worldShapes(slot).mBoundsMax = box.mMax;
        system->worldShapes(slot).mBoundsMin = box.mMin;
        system->filter(slot) = scene.mFilters[slot];
    }
    system->applyRequests();
    return system;
}

void BM_PhysicsStepBroadPhase(benchmark::State& state) {
    const u32 bodyNum = static_cast<u32>(state.range(0));
    const u32 workers = static_cast<u32>(state.range(1));
    const SweepBenchScene scene = makeSweepBenchScene(bodyNum);
    nPhysics::System* system = makeSweepBenchSystem(scene);
    if (system == nullptr || system->activeBodyNum() != bodyNum || system->threadCount() < workers) {
        kxDelete(system);
        state.SkipWithError("no system of these bodies and workers");
        return;
    }
    system->setWorkersInUse(workers);
    system->broadPhase();
    std::vector<u32> swept;
    for (u32 k = 0; k < system->pairNum(); ++k) swept.push_back(system->newPairs()[k].mKey);
    SweepBenchWork work;
    prepareSweepBenchWork(work, scene);
    nPhysics::QuantiseJob quantise = sweepBenchQuantiseJob(work, 0);
    nPhysics::quantiseBodies(quantise);
    work.mProxyNum = quantise.mProxyNum;
    std::vector<u32> scanned;
    runSweepBenchScan(work.mProxies, work.mProxyNum, scene.mFilters, &scanned);
    std::sort(swept.begin(), swept.end());
    std::sort(scanned.begin(), scanned.end());
    if (swept != scanned || system->lostPairNum() != 0) {
        kxDelete(system);
        state.SkipWithError("the stages and the scan disagree");
        return;
    }
    const auto runStages = [system] {
        system->broadPhase();
        return system->pairNum();
    };
    for (auto _ : state) benchmark::DoNotOptimize(runStages());
    f64 engine = 1e30;
    f64 base = 1e30;
    for (int round = 0; round < 3; ++round) {
        engine = std::min(engine, sweepBenchNanoseconds(runStages, 10));
        base = std::min(base, sweepBenchNanoseconds(
                                  [&] { return runSweepBenchScan(work.mProxies, work.mProxyNum, scene.mFilters, nullptr); },
                                  3));
    }
    state.counters["pairs"] = static_cast<f64>(swept.size());
    state.counters["workers"] = static_cast<f64>(workers);
    state.counters["ratio"] = engine / base;
    kxDelete(system);
}
BENCHMARK(BM_PhysicsStepBroadPhase)
    ->Args({1000, 1})
    ->Args({1000, 4})
    ->Args({4000, 1})
    ->Args({4000, 4})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
