#pragma once
// The filter benchmarks' frame: one 1280 x 720 camera frame with a filter,
// recorded, executed and waited for on the device, and the least a filter
// that reads the frame costs (the baseline): one copy of the target and one
// screen quad of the shared filter shader at its default variant.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

namespace nFilterBench {


inline constexpr u32 kFilterBenchWidth = 1280;
constexpr u32 kFilterBenchHeight = 720;

// A 1280 x 720 frame target set (colour, copies, half- and quarter-size
// colour, readable depth, ambient mask) with one filter, drawn in a camera branch.
class FilterBench {
public:
    // The filter comes from `make` (by kxNew, once the render system is
    // up) and is deleted on close.
    bool open(const std::function<uFilter*()>& make) {
        if (!mSystems.open(4u << 20)) return false;
        mSystems.mpRender->mSRGBEnable = false;
        mpFilter = make();
        auto makeTarget = [](u32 width, u32 height) {
            return nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, 7u,
                                                   u32(nDraw::kUsageRenderTarget), 0u,
                                                   static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        };
        mpColour = makeTarget(kFilterBenchWidth, kFilterBenchHeight);
        mpCopy = makeTarget(kFilterBenchWidth, kFilterBenchHeight);
        mpDepth = makeTarget(kFilterBenchWidth, kFilterBenchHeight);
        mpHalf = makeTarget(kFilterBenchWidth / 2, kFilterBenchHeight / 2);
        mpQuarter = makeTarget(kFilterBenchWidth / 4, kFilterBenchHeight / 4);
        mScene.mColorTargets[22][0] = mpColour;
        mScene.mResultTextures[22] = mpCopy;
        mScene.mResultTextures[12] = mpCopy;
        mScene.mpMainTarget = mpColour;
        mScene.mpReadDepth = mpDepth;
        mScene.mpHDRTarget = mpHalf;
        mScene.mpHDRTargetQuarter = mpQuarter;
        mScene.mColorTargets[20][0] = mpColour;
        // The ambient mask, and the copy the motion blur checks for.
        mpMask = makeTarget(kFilterBenchWidth, kFilterBenchHeight);
        mScene.mColorTargets[10][0] = mpMask;
        mScene.mResultTextures[6] = mpCopy;
        // The copy and target of the edge anti-aliasing after the opaque scene.
        mScene.mResultTextures[14] = mpCopy;
        mScene.mColorTargets[14][0] = mpColour;
        nGpu::QueryDesc event;
        event.mQuery = nGpu::kQueryEvent;
        mSystems.mpRender->getDevice()->createQuery(&event, &mpDone);
        return mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        if (mpFilter != nullptr) kxDelete(mpFilter);
        mScene = nDraw::Scene{};
        for (nDraw::Texture* texture : {mpColour, mpCopy, mpDepth, mpHalf, mpQuarter, mpMask}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    // One frame of the baseline or of the filter, in milliseconds.
    f64 frame(bool withFilter) {
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this, withFilter](cDraw& draw) {
            beginCamera(draw);
            if (withFilter) {
                mpFilter->draw(draw);
            } else {
                drawBaseline(draw);
            }
            if ((draw.getContextFlags() & cDraw::CTX_NO_SHADER) != 0) mMissingProgram = true;
            draw.setScene(nullptr);
        });
    }

private:
    void beginCamera(cDraw& draw) {
        draw.setViewportNumber(0);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        draw.setCamera(identity, identity, cDraw::Rect{0, 0, s32(kFilterBenchWidth), s32(kFilterBenchHeight)}, 1.0f);
        draw.setScene(&mScene);
    }
    void drawBaseline(cDraw& draw) {
        using namespace nFilterSlots;
        if (!draw.pushState(false)) return;
        mpFilter->applyPass(draw);
        uFilter::setScreenPassStates(draw, BLEND_DEFAULT, 0xFFFFFFFFu);
        draw.copyTarget(mpCopy, 0, 0);
        draw.setTexture(SOURCE_TEXTURE, mpCopy);
        draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        const cDraw::Rect viewport = draw.getViewport();
        draw.setViewport(viewport);
        draw.drawScreenQuad(viewport, cDraw::QuadSize{kFilterBenchWidth, kFilterBenchHeight});
        draw.popState(false);
    }

    BenchRenderSystems mSystems;
    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpCopy = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    nDraw::Texture* mpHalf = nullptr;
    nDraw::Texture* mpQuarter = nullptr;
    nDraw::Texture* mpMask = nullptr;
    nDraw::Scene mScene;
    uFilter* mpFilter = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;

public:
    // Set when a frame's draw found no program (the figures would not count).
    bool mMissingProgram = false;
};

// The best filter frame over the best baseline frame of the run, as
// "ratio"; `make` gives the filter (by kxNew).
inline void runFilterRatio(benchmark::State& state, const std::function<uFilter*()>& make, bool baselineOnly = false) {
    FilterBench bench;
    if (!bench.open(make)) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    f64 best = 1e30, baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(false));
        if (!baselineOnly) best = std::min(best, bench.frame(true));
    }
    state.counters["frame_ms"] = baselineOnly ? baseline : best;
    if (!baselineOnly) {
        state.counters["baseline_ms"] = baseline;
        state.counters["ratio"] = baseline > 0.0 ? best / baseline : 0.0;
    }
    if (bench.mMissingProgram) state.SkipWithError("the filter shader has no program for the frame");
    bench.close();
}

}  // namespace nFilterBench
