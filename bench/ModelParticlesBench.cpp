// 500 live model particles of one generator, each showing the one box of a
// cube model, drawn by drawModels per iteration: BM_ModelParticles, as a
// ratio to 500 plain drawModelPrimitive calls of the same box with the same
// world matrices, timed the same way in the same run (baseline_us).
// Counters: draw_us per frame, baseline_us, ratio = draw_us / baseline_us,
// parts = parts a frame drew. Figure to reach: ratio <= 1.5.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "ParticleGeneratorBench.h"
#include "app/resource/sResource.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/particle/generators/cParticleGeneratorModel.h"
#include "game/screen/sAppEffect.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/device/sRender.h"
#include "render/primitive/cPrim.h"

namespace {

constexpr u32 kModelBenchCount = 500;

struct ModelParticlesBench : ParticleGeneratorBench<cParticleGeneratorModel> {
    rModel* mpModel = nullptr;
    std::string mScratch;
    std::vector<std::array<f32, 16>> mWorlds;
    u32 mParts = 0;
};

// The cube model written into a folder of this process under the native
// root and read by the resource manager.
bool modelBenchLoad(ModelParticlesBench& state) {
    const std::string folder = "model_particles_bench_" + std::to_string(getpid());
    state.mScratch = state.mSystems.mDataFolder + "/nativeDX11x64/" + folder;
    std::filesystem::create_directories(state.mScratch);
    const std::vector<uint8_t> bytes = nModelFixture::writeModel(nModelFixture::cube());
    FILE* file = std::fopen((state.mScratch + "/box.mod").c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const std::string path = folder + "\\box";
    state.mpModel =
        static_cast<rModel*>(state.mSystems.mpManager->getResource(&rModel::DTI, path.c_str(), sResource::OPTION_SYNC));
    // Read at once: the file is not needed after.
    std::filesystem::remove_all(state.mScratch);
    return state.mpModel != nullptr && state.mpModel->mPrimitiveNum != 0;
}

bool modelBenchOpen(ModelParticlesBench& state) {
    uEffect::sModelServices = appEffectModelServices();
    nEffectFixture::Entry entry;
    entry.type = 5;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kModelBenchCount), 1);
    nEffectFixture::ModelKind kind;
    entry.typeBlock = nEffectFixture::modelKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    const auto attach = [&state](rEffectList::EntryState& entryState) {
        if (!modelBenchLoad(state)) return false;
        entryState.mpResource[rEffectList::SLOT_MODEL] = state.mpModel;
        return true;
    };
    state.mpError = "the render systems, the model or the entry could not be opened";
    if (!openParticleGeneratorBench(state, entry, attach)) return false;
    cParticleGeneratorModel& g = *state.mpGenerator;
    state.mpError = "fewer particles than asked";
    for (u32 i = 0; i < kModelBenchCount; ++i) {
        auto* p = takeBenchParticle<cModelRecord>(g, i, 25, 0.04f, 0.04f);
        if (p == nullptr) return false;
        for (u32 h = 0; h < 2; ++h) {
            p->mGrowth[h] = 1.0f;
            p->mSize[h] = {0.01f, 0.01f, 0.01f, 0.0f};
            p->mColor[h] = 0xFF000000u | i;
            p->mRotation[h] = {0.01f * f32(i), 0.02f * f32(i), 0.0f, 0.0f};
        }
    }
    return true;
}

ModelParticlesBench& modelBench() {
    static ModelParticlesBench state;
    static const bool opened = modelBenchOpen(state);
    state.mReady = opened;
    return state;
}

// One frame's draw in the scene pass of the primitive contexts; its recording time.
template <class Draw>
f64 modelBenchFrame(ModelParticlesBench& state, Draw&& draw) {
    sRender& render = *state.mSystems.mpRender;
    render.beginFrame();
    render.openFrameReserve();
    render.closeFrameReserve();
    state.mpPrimitives->beginFrame();
    state.mDraw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
    benchSetCamera(state.mDraw, 0, 64);
    state.mDraw.setPassMask(1);
    state.mpPrimitives->beginContexts(state.mDraw, nullptr, 0, 1);
    const f64 start = benchThreadCpuUs();
    draw();
    const f64 done = benchThreadCpuUs();
    state.mpPrimitives->endContexts(state.mDraw, nullptr, 0);
    render.setFrameItems(render.getParity(), state.mDraw.getItems(), state.mDraw.getItemCount());
    render.endFrame();
    return done - start;
}

void BM_ModelParticles(benchmark::State& run) {
    ModelParticlesBench& state = modelBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    // The generator's draw, its part draws noted for the baseline's matrices.
    cEffectModelServices noting = appEffectModelServices();
    static ModelParticlesBench* sNoting = nullptr;
    sNoting = &state;
    noting.drawModelPart = [](cPrim& prim, cDraw& draw, const cModelPartDraw& part) {
        std::array<f32, 16> world;
        std::memcpy(world.data(), part.mpWorld, sizeof(world));
        sNoting->mWorlds.push_back(world);
        appEffectModelServices().drawModelPart(prim, draw, part);
    };
    uEffect::sModelServices = noting;
    state.mWorlds.clear();
    modelBenchFrame(state, [&] { state.mpGenerator->drawModels(state.mDraw, 256); });
    uEffect::sModelServices = appEffectModelServices();
    state.mParts = u32(state.mWorlds.size());
    f64 drawUs = 0.0, baselineUs = 0.0;
    for (auto _ : run) {
        drawUs += modelBenchFrame(state, [&] { state.mpGenerator->drawModels(state.mDraw, 256); });
        baselineUs += modelBenchFrame(state, [&] {
            cPrim* prim = state.mpPrimitives->beginPrimitive(state.mDraw, state.mpGenerator->mPrimitiveKind,
                                                             state.mpEffect);
            if (prim == nullptr) return;
            prim->setupModel(state.mDraw, state.mpModel, KxSphere{}, 0, 0, nullptr);
            for (const std::array<f32, 16>& world : state.mWorlds) {
                const cPrim::ModelDraw args{0, world.data(), 0xFF808080u, 256, 0, 0.0f, 1.0f, nullptr};
                prim->drawModelPrimitive(state.mDraw, args);
            }
        });
    }
    const f64 frames = f64(run.iterations());
    run.counters["draw_us"] = drawUs / frames;
    run.counters["baseline_us"] = baselineUs / frames;
    run.counters["ratio"] = baselineUs > 0.0 ? drawUs / baselineUs : 0.0;
    run.counters["parts"] = f64(state.mParts);
}

BENCHMARK(BM_ModelParticles)->Unit(benchmark::kMicrosecond);

}  // namespace
