// A swaying model of 200 primitives over four materials, every primitive
// with a swing record, drawn in the scene pass of one viewport with one
// directional wind in the scene; in the same run the same model drawn as a
// plain uBaseModel without its draw-command cache. Only the recording on
// the calling thread is timed (CPU time); the frame is then executed
// untimed. Counters, per frame:
//   plain_us  the plain model's direct draw;
//   swing_us  the swing model's draw (model-wide swing set-up, per
//             primitive streams, winds and constants);
//   ratio     swing_us / plain_us.
// Figure to reach: ratio <= 2.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "fx/grass/uGrassWind.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/rSwingData.h"
#include "physics/secondary/uSwingModel.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/shader/sShader2.h"

namespace {

constexpr u32 kPrimitives = 200;
constexpr u32 kMaterials = 4;
constexpr u32 kSize = 64;
constexpr u32 kModelTechniqueSlot = 2938;

struct SwingBench {
    BenchRenderSystems mSystems;
    sScene* mpScene = nullptr;
    uGrassWindDirection* mpWind = nullptr;
    BenchTargets mTargets;
    rModel* mpModel = nullptr;
    rSwingData* mpSwing = nullptr;
    nDraw::Material* mpMaterials[kMaterials] = {};
    uBaseModel* mpPlain = nullptr;
    uSwingModel* mpSwaying = nullptr;
    cDraw mDraw;
    // Whether the last frame's swing draw found its programs.
    bool mSwingFoundPrograms = false;

    bool open() {
        if (!mSystems.open(1u << 20)) return false;
        mpScene = kxNew<sScene>();
        const nModelFixture::Model model = benchPrimitiveRunsModel(kPrimitives, kMaterials);
        mpModel = static_cast<rModel*>(load(nModelFixture::writeModel(model), &rModel::DTI, "swing_bench\\model"));
        mpSwing = static_cast<rSwingData*>(load(nModelFixture::writeSwingData(swingOf(model)), &rSwingData::DTI, "swing_bench\\swing"));
        if (mpScene == nullptr || mpModel == nullptr || mpModel->mPrimitiveNum != kPrimitives || mpSwing == nullptr) return false;
        mpWind = kxNew<uGrassWindDirection>();
        mpWind->mDirection = {1.0f, 0.0f, 0.0f};
        mpWind->mAmplification = 0.5f;
        mpWind->mFrequency = 1.0f;
        mpWind->setBeFlag(cUnit::BE_ALIVE);
        mpWind->setDraw(true);
        mpWind->setShown(true);
        mpScene->update();
        if (!gathersTheWind()) return false;
        mTargets.make(kSize);
        const u32 technique = mSystems.mpShader->getIdentity(kModelTechniqueSlot);
        for (u32 i = 0; i < kMaterials; ++i) mpMaterials[i] = benchFlatMaterial(technique, 0.25f * f32(i + 1), 0.5f, 0.25f);
        mpPlain = place(kxNew<uBaseModel>());
        mpSwaying = place(kxNew<uSwingModel>());
        mpSwaying->mSwing.setSwing(mpSwing);
        return true;
    }
    // The scene hands the one directional wind to every box.
    bool gathersTheWind() {
        cSceneWind* winds[sScene::MAX_WINDS] = {};
        const sScene::Box box{{-1.0f, -1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
        return mpScene->gatherWinds(8, box, winds, ~0u, ~0u) == 1 && winds[0] == mpWind;
    }
    // Every primitive sways by its vertices' heights above the cube's bottom.
    static nModelFixture::SwingFile swingOf(const nModelFixture::Model& model) {
        nModelFixture::SwingFile file = nModelFixture::swayingPrimitive(model, -1.0f, 2.0f);
        file.records.assign(kPrimitives, file.records[0]);
        return file;
    }
    cResource* load(const std::vector<uint8_t>& bytes, KxDTI* record, const char* path) {
        KxMemoryStream stream;
        stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        return mSystems.mpManager->loadFromStream(stream, record, path, 2);
    }
    template <class T>
    T* place(T* unit) {
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(mpModel);
        for (u32 i = 0; i < kMaterials; ++i) unit->setMaterial(mpMaterials[i], i);
        unit->setCacheMode(0);
        unit->move();
        return unit;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpPlain != nullptr) kxDelete(mpPlain);
        if (mpSwaying != nullptr) kxDelete(mpSwaying);
        for (nDraw::Material* material : mpMaterials) {
            if (material != nullptr) material->release();
        }
        for (cResource* resource : {static_cast<cResource*>(mpModel), static_cast<cResource*>(mpSwing)}) {
            if (resource != nullptr) mSystems.mpManager->release(resource);
        }
        mTargets.release();
        if (mpWind != nullptr) kxDelete(mpWind);
        if (mpScene != nullptr) kxDelete(mpScene);
        mSystems.close();
    }

    // One frame with both units drawn in the scene pass; their recording
    // times, the plain model's first.
    BenchDrawPair frame() {
        sRender& render = *mSystems.mpRender;
        mpScene->update();
        benchBeginScenePass(render, mDraw, mTargets, kSize);
        const f64 start = benchThreadCpuUs();
        mpPlain->draw(mDraw);
        const f64 plainDone = benchThreadCpuUs();
        mpSwaying->draw(mDraw);
        const f64 swingDone = benchThreadCpuUs();
        mSwingFoundPrograms = (mDraw.getContextFlags() & cDraw::CTX_NO_SHADER) == 0;
        benchEndFrame(render, mDraw);
        return {plainDone - start, swingDone - plainDone};
    }
};

void BM_SwingModelDraw(benchmark::State& state) {
    SwingBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive, model, swing data or wind");
        return;
    }
    // A swing draw that finds no program records nothing and would time too little.
    bench.frame();
    if (!bench.mSwingFoundPrograms) {
        bench.close();
        state.SkipWithError("the swing model's draw finds no program");
        return;
    }
    benchTimeDrawPair(state, [&] { return bench.frame(); }, "plain_us", "swing_us");
    bench.close();
}

}  // namespace

BENCHMARK(BM_SwingModelDraw)->Unit(benchmark::kMicrosecond)->Iterations(2000);
