// A chain of six filters in one 1280 x 720 camera frame: colour correction,
// bloom, bokeh, ambient occlusion, chromatic aberration and edge
// anti-aliasing (after the opaque scene), reported as "ratio" against the
// copy baseline of the same run (figure to reach: at most 30).
#include <benchmark/benchmark.h>

#include <memory>

#include "FilterBench.h"
#include "core/object/KxDefineClass.h"
#include "fx/filter/uAmbientOcclusionFilter.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uBokehFilter.h"
#include "fx/filter/uChromaticAberrationFilter.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uEdgeAntiAliasingFilter.h"
#include "render/device/sRender.h"

namespace {

// The six filters drawn one after the other as one filter.
class cFilterChain : public uFilter {
    KX_DECLARE_CLASS(cFilterChain)

public:
    static constexpr u32 FILTER_NUM = 6;

    cFilterChain() {
        // The screen size the filters size their own textures by.
        sRender* render = sRender::getInstance();
        render->mScreenSize[0] = s32(nFilterBench::kFilterBenchWidth);
        render->mScreenSize[1] = s32(nFilterBench::kFilterBenchHeight);
        uColorCorrectFilter* correct = kxNew<uColorCorrectFilter>();
        correct->mCorrector[0].mType = cCorrectorParam::KIND_SATURATION_LUMA;
        correct->mCorrector[0].mFactor = {0.3f, 0.3f, 0.3f, 0.0f};
        correct->move();
        uBokehFilter* bokeh = kxNew<uBokehFilter>();
        bokeh->update();
        bokeh->postMove();
        uChromaticAberrationFilter* aberration = kxNew<uChromaticAberrationFilter>();
        aberration->mSoftness = 0.5f;
        uEdgeAntiAliasingFilter* edges = kxNew<uEdgeAntiAliasingFilter>();
        edges->mEnableTransparent = false;
        mpFilters[0] = correct;
        mpFilters[1] = kxNew<uBloomFilter>();
        mpFilters[2] = bokeh;
        mpFilters[3] = kxNew<uAmbientOcclusionFilter>();
        mpFilters[4] = aberration;
        mpFilters[5] = edges;
    }
    ~cFilterChain() override {
        for (uFilter* filter : mpFilters) kxDelete(filter);
    }
    void draw(cDraw& draw) override {
        for (uFilter* filter : mpFilters) filter->draw(draw);
    }

private:
    uFilter* mpFilters[FILTER_NUM] = {};
};

KX_DEFINE_CLASS(cFilterChain, uFilter, 0);

void BM_FilterChain(benchmark::State& state) {
    nFilterBench::runFilterRatio(state, [] { return kxNew<cFilterChain>(); });
}

}  // namespace

BENCHMARK(BM_FilterChain)->Unit(benchmark::kMillisecond)->Iterations(30);
