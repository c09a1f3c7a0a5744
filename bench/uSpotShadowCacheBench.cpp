// One spot shadow of 1024 texels over 2,000 static and 100 dynamic casters,
// recorded, sorted and executed on the device each frame, with the static
// caster cache valid and, in the same run, without the cache:
// BM_SpotShadowCache. The casters are boxes drawn where the unit manager
// draws units in the caster pass, admitted by the branch's caster filter
// as the unit manager admits them (static casters carry draw-mode bit
// 0x2000). A frame ends when an event query after it has passed.
// Counters, per frame:
//   cached_ms    the frame with the valid cache (cache copy + dynamic casters);
//   uncached_ms  the frame without the cache (all casters);
//   ratio_pct    cached_ms as a share of uncached_ms.
// Figure to reach: ratio_pct <= 40.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <cstring>
#include <vector>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "fx/shadow/uSpotShadow.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kSpotBenchStaticCasters = 2000;
constexpr u32 kSpotBenchDynamicCasters = 100;
constexpr u32 kSpotBenchMapSize = 1024;
constexpr u32 kSpotBenchMeshLayout = 42;
constexpr u32 kSpotBenchTriangleList = 3;
constexpr u16 kSpotBenchStaticBit = 0x2000;
constexpr u16 kSpotBenchCasterPass = 8;

// A spot shadow whose caster pass draws the benchmark's boxes, one draw a
// box, those the branch's filter admits.
class uBenchSpotShadow : public uSpotShadow {
public:
    struct Caster {
        std::vector<ShadowBenchVertex> mVertices;
        u16 mDrawMode;
    };
    std::vector<Caster> mCasters;

    void stableShadowHook(cDraw& draw, const void*) override {
        const u32 filter = draw.mModeFilter;
        draw.setStreamLayout(0, draw.identityOf(kSpotBenchMeshLayout));
        draw.setTopology(kSpotBenchTriangleList);
        for (const Caster& caster : mCasters) {
            if ((caster.mDrawMode & (filter & 0xFFFF)) != filter >> 16) continue;
            draw.beginDraw();
            const u32 bytes = u32(caster.mVertices.size() * sizeof(ShadowBenchVertex));
            if (void* vertices = draw.allocVertices(u32(caster.mVertices.size()), sizeof(ShadowBenchVertex))) {
                std::memcpy(vertices, caster.mVertices.data(), bytes);
            }
            draw.endDraw();
        }
    }
};

struct SpotShadowBenchFrame {
    BenchRenderSystems mSystems;
    // Made after the render system and released before it.
    std::optional<uBenchSpotShadow> mShadow;
    cDraw mDraw;
    nGpu::Query* mpDone = nullptr;

    bool open() {
        if (!mSystems.open(64u << 20)) return false;
        uBenchSpotShadow& shadow = mShadow.emplace();
        shadow.mLightPos = KxVector3{0.0f, 400.0f, 0.0f, 0.0f};
        shadow.mLightDir = KxVector3{0.0f, -1.0f, 0.0f, 0.0f};
        shadow.mLightCone = 90.0f;
        shadow.mShadowViewDistance = 1000.0f;
        shadow.ShadowMapCacheEnable = true;
        shadow.setMapSize(kSpotBenchMapSize);
        shadow.mInitialised = true;
        shadow.createResources();
        // Static boxes on a 50 x 40 grid on the floor, dynamic ones above them.
        for (u32 i = 0; i < kSpotBenchStaticCasters + kSpotBenchDynamicCasters; ++i) {
            uBenchSpotShadow::Caster caster;
            const bool moving = i >= kSpotBenchStaticCasters;
            const u32 k = moving ? i - kSpotBenchStaticCasters : i;
            const f32 x = -300.0f + 12.0f * f32(k % 50), z = -240.0f + 12.0f * f32((k / 50) % 40);
            appendShadowBenchBox(caster.mVertices, x, moving ? 60.0f : 4.0f, z, 4.0f);
            caster.mDrawMode = moving ? kSpotBenchCasterPass : kSpotBenchCasterPass | kSpotBenchStaticBit;
            shadow.mCasters.push_back(std::move(caster));
        }
        nGpu::QueryDesc event;
        event.mQuery = nGpu::kQueryEvent;
        mSystems.mpRender->getDevice()->createQuery(&event, &mpDone);
        return shadow.mpDepthMap != nullptr && shadow.mpDepthMapCache != nullptr && mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender != nullptr && mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        mShadow.reset();
        mSystems.close();
    }
    // One recorded and executed frame, in milliseconds, until the device is done.
    f64 frame(bool cacheValid) {
        mShadow->mCacheValid = cacheValid;
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this](cDraw& draw) { mShadow->renderShadowMap(draw); });
    }
};

void BM_SpotShadowCache(benchmark::State& state) {
    SpotShadowBenchFrame frame;
    if (!frame.open()) {
        frame.close();
        state.SkipWithError("no render system, data folder or shadow maps");
        return;
    }
    // The first frame fills the cache map.
    frame.frame(false);
    f64 cached = 0.0, uncached = 0.0;
    u64 frames = 0;
    for (auto _ : state) {
        cached += frame.frame(true);
        frame.mShadow->ShadowMapCacheEnable = false;
        uncached += frame.frame(false);
        frame.mShadow->ShadowMapCacheEnable = true;
        ++frames;
    }
    if (frames != 0) {
        state.counters["cached_ms"] = cached / f64(frames);
        state.counters["uncached_ms"] = uncached / f64(frames);
        state.counters["ratio_pct"] = uncached > 0.0 ? 100.0 * cached / uncached : 0.0;
    }
    frame.close();
}
BENCHMARK(BM_SpotShadowCache)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
