// 300 skinned models of 64 joints, each moved and then drawn in 2 viewports
// x 3 passes a frame on the headless device. Three recordings of the same
// frame in one run: the palette written once a frame by each model's first
// draw (the engine's way); the baseline, the palette rewritten by every draw
// (the scene's written marks cleared before each draw); and no palette
// writes at all (every model's block claimed before the draws), which
// leaves the rest of the work. Only the moves and the recording on the
// calling thread are timed (CPU time); the frame is executed untimed.
// Counters, per frame:
//   frame_ms          moves and recording, palette once a frame;
//   palette_us        its palette work (frame minus the frame without writes);
//   baseline_palette_us  the same for the palette rewritten in every draw;
//   palette_ratio     palette_us / baseline_palette_us;
//   palette_ratio_min the same from each recording's fastest frame, which
//                     other load on the machine disturbs least (the palette
//                     work is a small difference of two whole frames).
//   models_with_palette  the models the scene palette had room for (256).
// Figures to reach: palette_ratio <= 0.25, frame_ms <= 16.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "core/math/KxMatrix44.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/scene/sScene.h"

namespace {

constexpr u32 kModels = 300;
constexpr u32 kJoints = 64;
constexpr u32 kViewports = 2;
constexpr u16 kPasses[3] = {0x1, 0x8, 0x100};
constexpr u32 kSize = 64;
constexpr u32 kModelTechniqueSlot = 2938;

enum class Palette { ONCE, EVERY_DRAW, NONE };

struct SkinnedBench {
    BenchRenderSystems mSystems;
    sScene* mpScene = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    rModel* mpModel = nullptr;
    nDraw::Material* mpMaterial = nullptr;
    std::vector<uModel*> mUnits;
    cDraw mDraw;
    std::string mScratch;
    // The scene palette holds 16,384 matrices: 256 models of 64 joints.
    u32 mWithPalette = 0;

    bool open() {
        if (!mSystems.open(32u << 20)) return false;
        mpScene = kxNew<sScene>();
        if (mpScene == nullptr || !loadModel(mSystems.mDataFolder)) return false;
        mpTarget = makeTexture(7, u32(nDraw::kUsageRenderTarget));
        mpDepth = makeTexture(15, u32(nDraw::kUsageDepthStencil));
        mpMaterial = benchFlatMaterial(mSystems.mpShader->getIdentity(kModelTechniqueSlot), 0.5f, 0.5f, 0.25f);
        for (u32 i = 0; i < kModels; ++i) {
            uModel* unit = kxNew<uModel>();
            unit->setBeFlag(cUnit::BE_ALIVE);
            unit->setModel(mpModel);
            unit->setMaterial(mpMaterial, 0);
            unit->setCacheMode(0);
            unit->mPos = KxVector3{f32(i % 20) * 0.1f - 1.0f, f32(i / 20) * 0.1f - 0.75f, 0.0f, 0.0f};
            mUnits.push_back(unit);
            mWithPalette += unit->getPaletteHandle() != -1 ? 1 : 0;
        }
        return mWithPalette > 0;
    }
    bool loadModel(const std::string& data) {
        const std::string folder = "skin_bench_" + std::to_string(getpid());
        mScratch = data + "/nativeDX11x64/" + folder;
        std::filesystem::create_directories(mScratch);
        nModelFixture::Model model = nModelFixture::jointTree(kJoints);
        model.primitives[0].passMask = 0xFFFF;
        const std::vector<uint8_t> bytes = nModelFixture::writeModel(model);
        FILE* file = std::fopen((mScratch + "/skin.mod").c_str(), "wb");
        if (file == nullptr) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        const std::string path = folder + "\\skin";
        mpModel = static_cast<rModel*>(mSystems.mpManager->getResource(&rModel::DTI, path.c_str(), sResource::OPTION_SYNC));
        return mpModel != nullptr && mpModel->mJointNum == kJoints;
    }
    static nDraw::Texture* makeTexture(u32 format, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, format, usage, 0u, static_cast<nDraw::Texture*>(nullptr),
                                               static_cast<const void*>(nullptr));
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        for (uModel* unit : mUnits) kxDelete(unit);
        if (mpMaterial != nullptr) mpMaterial->release();
        if (mpModel != nullptr) mSystems.mpManager->release(mpModel);
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        if (mpScene != nullptr) kxDelete(mpScene);
        mSystems.close();
        if (!mScratch.empty()) std::filesystem::remove_all(mScratch);
    }

    // One frame: every model moved, then drawn in every viewport and pass;
    // the time of the moves and the recording in microseconds.
    f64 frame(Palette palette) {
        sRender& render = *mSystems.mpRender;
        render.beginFrame();
        render.openFrameReserve();
        render.closeFrameReserve();
        mDraw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        mDraw.setMaterialSelector(12);
        if (palette == Palette::NONE) {
            for (uModel* unit : mUnits) {
                if (unit->getPaletteHandle() != -1) mpScene->getJointWritePointer(u32(unit->getPaletteHandle()));
            }
        }
        const f64 start = benchThreadCpuUs();
        for (uModel* unit : mUnits) unit->move();
        for (u32 viewport = 0; viewport < kViewports; ++viewport) {
            benchSetCamera(mDraw, viewport, kSize);
            for (u16 pass : kPasses) {
                mDraw.setPassMask(pass);
                for (uModel* unit : mUnits) {
                    if (palette == Palette::EVERY_DRAW) mpScene->resetJointWrites();
                    unit->draw(mDraw);
                }
            }
        }
        const f64 elapsed = benchThreadCpuUs() - start;
        render.setFrameItems(render.getParity(), mDraw.getItems(), mDraw.getItemCount());
        render.endFrame();
        return elapsed;
    }
};

void BM_SkinnedModelPaletteOnce(benchmark::State& state) {
    SkinnedBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive, model or palette room in the data folder");
        return;
    }
    bench.frame(Palette::ONCE);
    f64 once = 0, everyDraw = 0, none = 0;
    f64 fastest[3] = {1e30, 1e30, 1e30};
    for (auto _ : state) {
        const f64 frames[3] = {bench.frame(Palette::ONCE), bench.frame(Palette::EVERY_DRAW), bench.frame(Palette::NONE)};
        once += frames[0];
        everyDraw += frames[1];
        none += frames[2];
        for (u32 i = 0; i < 3; ++i) fastest[i] = std::min(fastest[i], frames[i]);
    }
    const f64 frames = f64(state.iterations());
    const f64 palette = (once - none) / frames;
    const f64 baseline = (everyDraw - none) / frames;
    state.counters["frame_ms"] = once / frames / 1000.0;
    state.counters["palette_us"] = palette;
    state.counters["baseline_palette_us"] = baseline;
    state.counters["palette_ratio"] = baseline > 0 ? palette / baseline : 0.0;
    const f64 fastestBaseline = fastest[1] - fastest[2];
    state.counters["palette_ratio_min"] = fastestBaseline > 0 ? (fastest[0] - fastest[2]) / fastestBaseline : 0.0;
    state.counters["models_with_palette"] = f64(bench.mWithPalette);
    bench.close();
}

}  // namespace

BENCHMARK(BM_SkinnedModelPaletteOnce)->Unit(benchmark::kMillisecond)->Iterations(30);
