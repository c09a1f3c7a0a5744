// The colour correction of one 1280 x 720 camera frame, recorded, executed
// and waited for on the device. BM_FilterCopyBaseline is the least a
// filter that reads the frame costs: one copy of the target and one screen
// quad of the shared filter shader at its default variant.
// BM_FilterColorCorrect draws the filter with a non-neutral matrix and
// gamma and, in every iteration, the baseline too, and reports "ratio":
// the best correction frame over the best baseline frame of the run
// (figure to reach: at most 2.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kFilterBenchWidth = 1280;
constexpr u32 kFilterBenchHeight = 720;

class FilterBench {
public:
    bool open() {
        if (!mSystems.open(4u << 20)) return false;
        mSystems.mpRender->mSRGBEnable = false;
        auto makeTarget = [] {
            return nDraw::allocate<nDraw::Texture>(kFilterBenchWidth, kFilterBenchHeight, 1u, 1u, 7u,
                                                   u32(nDraw::kUsageRenderTarget), 0u,
                                                   static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
        };
        mpColour = makeTarget();
        mpCopy = makeTarget();
        mScene.mColorTargets[22][0] = mpColour;
        mScene.mResultTextures[22] = mpCopy;
        mScene.mpMainTarget = mpColour;
        mpFilter = kxNew<uColorCorrectFilter>();
        mpFilter->mCorrector[0].mType = cCorrectorParam::KIND_SATURATION_LUMA;
        mpFilter->mCorrector[0].mFactor = {0.3f, 0.3f, 0.3f, 0.0f};
        mpFilter->mCorrector[1].mType = cCorrectorParam::KIND_GAIN;
        mpFilter->mCorrector[1].mFactor = {1.1f, 1.0f, 0.9f, 0.0f};
        mpFilter->mParam.mGamma = {1.2f, 1.1f, 1.0f, 0.0f};
        mpFilter->move();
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
        mScene.mColorTargets[22][0] = nullptr;
        mScene.mResultTextures[22] = nullptr;
        mScene.mpMainTarget = nullptr;
        for (nDraw::Texture* texture : {mpColour, mpCopy}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    // One frame of the baseline or of the correction, in milliseconds.
    f64 frame(bool correct) {
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this, correct](cDraw& draw) {
            beginCamera(draw);
            if (correct) {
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
    nDraw::Scene mScene;
    uColorCorrectFilter* mpFilter = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;

public:
    // Set when a frame's draw found no program (the figures would not count).
    bool mMissingProgram = false;
};

void BM_FilterCopyBaseline(benchmark::State& state) {
    FilterBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    f64 best = 1e30;
    for (auto _ : state) best = std::min(best, bench.frame(false));
    state.counters["frame_ms"] = best;
    if (bench.mMissingProgram) state.SkipWithError("the filter shader has no program for the frame");
    bench.close();
}

void BM_FilterColorCorrect(benchmark::State& state) {
    FilterBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    f64 best = 1e30, baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(false));
        best = std::min(best, bench.frame(true));
    }
    state.counters["frame_ms"] = best;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0.0 ? best / baseline : 0.0;
    if (bench.mMissingProgram) state.SkipWithError("the filter shader has no program for the frame");
    bench.close();
}

}  // namespace

BENCHMARK(BM_FilterCopyBaseline)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FilterColorCorrect)->Unit(benchmark::kMillisecond)->Iterations(30);
