// One refresh of the cube environment map (a 64-texel cube of 7 levels
// around the centre of a generated six-wall room): BM_EnvMapRefresh. Each
// iteration draws the refresh whole in one frame (interval 1, the
// baseline of the same run) and the same refresh time-shared over the 4
// frames of interval 4 (faces, blur levels and the cross-fade of every
// frame), each frame recorded, executed and finished by the rasteriser.
// Counters: single_ms, the best whole-refresh frame; shared_max_ms, the
// best over iterations of the longest of the four time-shared frames (of
// the second of two refreshes drawn back to back);
// ratio = shared_max_ms / single_ms; phase0_ms .. phase3_ms, the best of
// each time-shared frame (faces 0-2, faces 3-5, blur levels 1-3, blur
// levels 4-6); fade_ms, the best frame of interval 4 without time sharing,
// which only cross-fades (the floor of every shared frame). Figure to
// reach: ratio <= 0.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "app/unit/sUnit.h"
#include "fx/environment/uEnvMap.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/texture/rRenderTargetTexture.h"
#include "tests/fx/support/environment/RoomWalls.h"

KX_DEFINE_CLASS(uTestRoomWalls, cUnit, 0);

namespace {

constexpr u32 kEnvBenchSide = 64;
constexpr u32 kEnvBenchLevels = 7;
constexpr u32 kEnvBenchShared = 4;

struct EnvMapRefreshBench {
    BenchRenderSystems mSystems;
    sScene* mpScene = nullptr;
    sPrimitive* mpPrimitives = nullptr;
    sUnit* mpUnits = nullptr;
    rRenderTargetTexture* mpCube = nullptr;
    uEnvMap* mpWhole = nullptr;
    uEnvMap* mpShared = nullptr;
    uEnvMap* mpFadeOnly = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;

    bool open() {
        if (!mSystems.open(8u << 20)) return false;
        mpScene = kxNew<sScene>();
        mpPrimitives = kxNew<sPrimitive>();
        mpUnits = kxNew<sUnit>();
        mpUnits->getMoveLine(0).setDraw(true);
        uTestRoomWalls* room = kxNew<uTestRoomWalls>();
        room->setBeFlag(cUnit::BE_ALIVE);
        room->setDraw(true);
        room->setShown(true);
        if (!mpUnits->addUnit(0, room, 0)) return false;
        mpCube = kxNew<rRenderTargetTexture>();
        if (!mpCube->createTexture(rRenderTargetTexture::KIND_CUBE, kEnvBenchSide, kEnvBenchSide, kEnvBenchLevels, 7,
                                   false)) {
            return false;
        }
        mpWhole = makeMap(1, false);
        mpShared = makeMap(kEnvBenchShared, true);
        mpFadeOnly = makeMap(kEnvBenchShared, false);
        // Ready only once the rasteriser has drawn the frame: an event query
        // is ready when the commands are handed over, and the software
        // rasteriser's unfinished work would be timed in a later frame.
        nGpu::QueryDesc done;
        done.mQuery = nGpu::kQueryTimestamp;
        mSystems.mpRender->getDevice()->createQuery(&done, &mpDone);
        return mpDone != nullptr;
    }
    uEnvMap* makeMap(u32 interval, bool shared) {
        uEnvMap* map = kxNew<uEnvMap>();
        map->mCameraTarget = false;
        map->setCubeMap(mpCube);
        map->setUpdateInterval(interval);
        map->setTimeSharedRendering(shared);
        return map;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mpDone != nullptr) mpDone->release();
        for (uEnvMap* map : {mpWhole, mpShared, mpFadeOnly}) {
            if (map == nullptr) continue;
            map->setCubeMap(nullptr);
            kxDelete(map);
        }
        if (mpCube != nullptr) kxDelete(mpCube);
        if (mpUnits != nullptr) kxDelete(mpUnits);
        if (mpPrimitives != nullptr) kxDelete(mpPrimitives);
        if (mpScene != nullptr) kxDelete(mpScene);
        mSystems.close();
    }
    // One frame drawing `map`, in milliseconds.
    f64 frame(uEnvMap& map) {
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [&](cDraw& draw) {
            mpPrimitives->beginFrame();
            draw.setViewportNumber(0);
            const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            draw.setCamera(identity, identity, cDraw::Rect{0, 0, s32(kEnvBenchSide), s32(kEnvBenchSide)}, 1.0f);
            map.draw(draw);
        });
    }
};

void BM_EnvMapRefresh(benchmark::State& state) {
    EnvMapRefreshBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no data folder with the root shader archive: build kx_data");
        return;
    }
    // Warm both paths: programs, targets and a finished first refresh. A
    // map's first draw ends its first refresh (a new interval starts on its
    // last phase), so one more shared frame starts the timed ones on phase 0.
    for (u32 k = 0; k < 2 * kEnvBenchShared; ++k) {
        bench.frame(*bench.mpWhole);
        bench.frame(*bench.mpShared);
        bench.frame(*bench.mpFadeOnly);
    }
    bench.frame(*bench.mpShared);
    f64 single = std::numeric_limits<f64>::max(), sharedMax = single, fade = single;
    f64 phases[kEnvBenchShared] = {single, single, single, single};
    for (auto _ : state) {
        // Each timed refresh follows a whole refresh of the same map, as in
        // a game that draws the map every frame: with the other maps' frames
        // between the shared map's last phase and its next first one, the
        // rasteriser draws the blur levels' frame up to three times faster
        // than it does in an unbroken run.
        bench.frame(*bench.mpWhole);
        single = std::min(single, bench.frame(*bench.mpWhole));
        for (u32 k = 0; k < kEnvBenchShared; ++k) bench.frame(*bench.mpShared);
        f64 longest = 0.0;
        for (u32 k = 0; k < kEnvBenchShared; ++k) {
            const f64 t = bench.frame(*bench.mpShared);
            phases[k] = std::min(phases[k], t);
            longest = std::max(longest, t);
        }
        sharedMax = std::min(sharedMax, longest);
        for (u32 k = 0; k < kEnvBenchShared; ++k) fade = std::min(fade, bench.frame(*bench.mpFadeOnly));
    }
    state.counters["single_ms"] = single;
    state.counters["shared_max_ms"] = sharedMax;
    state.counters["fade_ms"] = fade;
    for (u32 k = 0; k < kEnvBenchShared; ++k) state.counters["phase" + std::to_string(k) + "_ms"] = phases[k];
    state.counters["ratio"] = single > 0.0 ? sharedMax / single : 0.0;
    bench.close();
}

}  // namespace

BENCHMARK(BM_EnvMapRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);
