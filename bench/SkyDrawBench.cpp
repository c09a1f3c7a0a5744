// The sky unit's draw at 1280 x 720 (32 x 32 scatter maps, 1,000 random
// stars, the sun and the moon, at night so that every pass records) against
// a plain full-screen copy pass (a copy of the target and one screen quad of
// the clear/copy technique reading it: the baseline of the same run), each
// frame recorded, executed and finished on the device (a texel of the frame
// read back, so a software rasteriser's queued work counts in its frame). BM_SkySteadyFrame:
// the depth maps clean, as in every frame after the first; BM_SkyDepthMapFrame:
// the depth maps redrawn each frame, as after a change of the air. Counters:
// frame_ms, the best sky frame; baseline_ms, the best copy frame; ratio =
// frame_ms / baseline_ms. Figure to reach: the steady frame's ratio <= 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "core/math/KxMatrix44.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uSky.h"
#include "fx/support/SkyPictureSupport.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kSkyBenchWidth = 1280;
constexpr u32 kSkyBenchHeight = 720;
constexpr u32 kSkyBenchStars = 1000;
constexpr u32 kSkyBenchDivisions = 32;
constexpr u32 kSkyBenchNight = 23 * 3600000;

class SkyDrawBench {
public:
    bool open() {
        if (!mSystems.open(4u << 20)) return false;
        mSystems.mpRender->mSRGBEnable = false;
        mpColour = makeTarget(7, nDraw::kUsageRenderTarget);
        mpCopy = makeTarget(7, nDraw::kUsageRenderTarget);
        mpDepth = makeTarget(15, nDraw::kUsageDepthStencil);
        mpProbe = nDraw::allocate<nDraw::Texture>(1u, 1u, 1u, 1u, 7u, nDraw::kUsageStaging, 0u,
                                                  static_cast<nDraw::Texture*>(nullptr),
                                                  static_cast<const void*>(nullptr));
        if (mpColour == nullptr || mpProbe == nullptr) return false;
        mScene.mColorTargets[14][0] = mScene.mColorTargets[16][0] = mpColour;
        mScene.mDepthTargets[16] = mpDepth;
        mScene.mpMainTarget = mpColour;
        if (!nSkyPicture::loadSkyTextures(*mpStar, *mpSun, *mpMoon)) return false;
        mDescription.mpSunTexture = mpSun;
        mDescription.mpMoonTexture = mpMoon;
        mpSky = kxNew<uSky>();
        mpSky->mpStarTexture = mpStar;
        mpSky->mMoonEnable = true;
        mpSky->setDivX(kSkyBenchDivisions);
        mpSky->setDivY(kSkyBenchDivisions);
        mpSky->setStarNum(kSkyBenchStars);
        mpSky->setResource(&mDescription);
        mpSky->init();
        mpSky->mTime = kSkyBenchNight;
        mpSky->move();
        if (!mpSky->drawsStars()) return false;
        nGpu::QueryDesc event;
        event.mQuery = nGpu::kQueryEvent;
        mSystems.mpRender->getDevice()->createQuery(&event, &mpDone);
        return mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        // The textures are the benchmark's, not the sky's to release.
        if (mpSky != nullptr) {
            mpSky->mpStarTexture = nullptr;
            kxDelete(mpSky);
        }
        mDescription.mpSunTexture = mDescription.mpMoonTexture = nullptr;
        for (rTexture* texture : {mpStar, mpSun, mpMoon}) kxDelete(texture);
        mScene = nDraw::Scene{};
        for (nDraw::Texture* texture : {mpColour, mpCopy, mpDepth, mpProbe}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    // One frame of the copy pass or of the sky, in milliseconds; the sky's
    // move belongs to the game thread's frame, not to its draw.
    f64 frame(bool sky, bool depthMaps) {
        if (sky) {
            mpSky->move();
            if (depthMaps) mpSky->mDepthMapDirty = true;
        }
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this, sky](cDraw& draw) {
            beginCamera(draw);
            if (sky) {
                mpSky->draw(draw);
            } else {
                drawBenchCopyPass(draw, mpCopy, kSkyBenchWidth, kSkyBenchHeight);
            }
            if ((draw.getContextFlags() & cDraw::CTX_NO_SHADER) != 0) mMissingProgram = true;
            draw.setScene(nullptr);
        }, mpColour->getHandle(), mpProbe->getHandle());
    }
    bool mMissingProgram = false;

private:
    nDraw::Texture* makeTarget(u32 format, u32 usage) const {
        return nDraw::allocate<nDraw::Texture>(kSkyBenchWidth, kSkyBenchHeight, 1u, 1u, format, usage, 0u,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    void beginCamera(cDraw& draw) {
        draw.setViewportNumber(0);
        draw.setPassMask(1);
        draw.setRenderTarget(mpColour->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        KxMatrix44 view, projection;
        view.setLookAtLH({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        projection.setPerspectiveFovLH(1.0f, 100000.0f, 1.0f, f32(kSkyBenchWidth) / f32(kSkyBenchHeight));
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof(viewWords));
        std::memcpy(projectionWords, projection.m, sizeof(projectionWords));
        draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSkyBenchWidth), s32(kSkyBenchHeight)}, 1.0f);
        draw.setScene(&mScene);
    }

    BenchRenderSystems mSystems;
    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpCopy = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    // One texel read back after each frame: the device has finished it.
    nDraw::Texture* mpProbe = nullptr;
    nDraw::Scene mScene;
    // Made and gone while the device lives.
    rTexture* mpStar = kxNew<rTexture>();
    rTexture* mpSun = kxNew<rTexture>();
    rTexture* mpMoon = kxNew<rTexture>();
    rSky mDescription;
    uSky* mpSky = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;
};

void runSkyRatio(benchmark::State& state, bool depthMaps) {
    SkyDrawBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no data folder with the root shader archive, or no sky textures: build kx_data");
        return;
    }
    // Warm both: programs and targets.
    for (u32 k = 0; k < 3; ++k) {
        bench.frame(false, false);
        bench.frame(true, depthMaps);
    }
    f64 best = 1e30, baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(false, false));
        best = std::min(best, bench.frame(true, depthMaps));
    }
    state.counters["frame_ms"] = best;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0.0 ? best / baseline : 0.0;
    if (bench.mMissingProgram) state.SkipWithError("a draw found no program");
    bench.close();
}

void BM_SkySteadyFrame(benchmark::State& state) { runSkyRatio(state, false); }
void BM_SkyDepthMapFrame(benchmark::State& state) { runSkyRatio(state, true); }

}  // namespace

BENCHMARK(BM_SkySteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SkyDepthMapFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
