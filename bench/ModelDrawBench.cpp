// A model of 200 primitives over four materials drawn in the scene pass of
// one viewport: BM_ModelDrawCached replays the unit's draw-command cache,
// and in the same run a second unit of the same model draws directly, each
// frame. Only the recording on the calling thread is timed (CPU time); the
// frame is then executed untimed. Counters, per frame:
//   direct_us  the direct draw (materials, shader slots, sort keys, one
//              indexed draw per primitive);
//   replay_us  the draw from the cache (key look-up, visibility bits,
//              replay of the recorded commands);
//   ratio      replay_us / direct_us.
// Figure to reach: ratio <= 0.333.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "BenchModels.h"
#include "BenchRender.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/math/KxMatrix44.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/sShader2.h"

namespace {

constexpr u32 kPrimitives = 200;
constexpr u32 kMaterials = 4;
constexpr u32 kSize = 64;
constexpr u32 kModelTechniqueSlot = 2938;

struct ModelBench {
    BenchRenderSystems mSystems;
    BenchTargets mTargets;
    rModel* mpModel = nullptr;
    nDraw::Material* mpMaterials[kMaterials] = {};
    uBaseModel* mpDirect = nullptr;
    uBaseModel* mpCached = nullptr;
    cDraw mDraw;
    std::string mScratch;

    bool open() {
        if (!mSystems.open(1u << 20) || !loadModel(mSystems.mDataFolder)) return false;
        mTargets.make(kSize);
        const u32 technique = mSystems.mpShader->getIdentity(kModelTechniqueSlot);
        for (u32 i = 0; i < kMaterials; ++i) mpMaterials[i] = benchFlatMaterial(technique, 0.25f * f32(i + 1), 0.5f, 0.25f);
        mpDirect = makeUnit(0);
        mpCached = makeUnit(1);
        return true;
    }
    // The model from a file in a folder of this process under the native
    // root, which the resource manager reads (removed again at the end).
    bool loadModel(const std::string& data) {
        const std::string folder = "model_bench_" + std::to_string(getpid());
        mScratch = data + "/nativeDX11x64/" + folder;
        std::filesystem::create_directories(mScratch);
        const std::vector<uint8_t> bytes = nModelFixture::writeModel(benchPrimitiveRunsModel(kPrimitives, kMaterials));
        FILE* file = std::fopen((mScratch + "/bench.mod").c_str(), "wb");
        if (file == nullptr) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        const std::string path = folder + "\\bench";
        mpModel = static_cast<rModel*>(mSystems.mpManager->getResource(&rModel::DTI, path.c_str(), sResource::OPTION_SYNC));
        return mpModel != nullptr && mpModel->mPrimitiveNum == kPrimitives;
    }
    uBaseModel* makeUnit(u32 cacheMode) {
        uBaseModel* unit = kxNew<uBaseModel>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(mpModel);
        for (u32 i = 0; i < kMaterials; ++i) unit->setMaterial(mpMaterials[i], i);
        unit->setCacheMode(cacheMode);
        unit->move();
        return unit;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        for (uBaseModel* unit : {mpDirect, mpCached}) {
            if (unit != nullptr) kxDelete(unit);
        }
        for (nDraw::Material* material : mpMaterials) {
            if (material != nullptr) material->release();
        }
        if (mpModel != nullptr) mSystems.mpManager->release(mpModel);
        mTargets.release();
        mSystems.close();
        if (!mScratch.empty()) std::filesystem::remove_all(mScratch);
    }

    // One frame with both units drawn in the scene pass; their recording
    // times, the direct draw's first.
    BenchDrawPair frame() {
        sRender& render = *mSystems.mpRender;
        mpCached->maintainDrawCache();
        benchBeginScenePass(render, mDraw, mTargets, kSize);
        const f64 start = benchThreadCpuUs();
        mpDirect->draw(mDraw);
        const f64 directDone = benchThreadCpuUs();
        mpCached->draw(mDraw);
        const f64 replayDone = benchThreadCpuUs();
        benchEndFrame(render, mDraw);
        return {directDone - start, replayDone - directDone};
    }
};

void BM_ModelDrawCached(benchmark::State& state) {
    ModelBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive or model in the data folder");
        return;
    }
    // The first frame records the cache.
    bench.frame();
    benchTimeDrawPair(state, [&] { return bench.frame(); }, "direct_us", "replay_us");
    bench.close();
}

}  // namespace

BENCHMARK(BM_ModelDrawCached)->Unit(benchmark::kMicrosecond)->Iterations(2000);
