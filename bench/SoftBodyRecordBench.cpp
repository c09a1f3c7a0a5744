// One soft-body draw recorded in the common unit pass: the sample soft body
// (the generated strip on the skinned arm with its sphere collider), two
// fixed steps a draw and one relaxation iteration,
// so pose, integration, twice eight relaxations and a collision, and the
// resolve (22 passes): BM_SoftBodyRecord. Its baseline in the same run is
// BM_SoftBodyQuadBaseline: 22 full-target quads of the soft-body shader
// recorded through sRender::blit into the same ring targets. Only the
// recording on the calling thread is timed (CPU time); each frame is then
// executed untimed. Counters of BM_SoftBodyRecord: record_us, baseline_us,
// ratio = record_us / baseline_us, passes (of the last draw). Figure to
// reach: ratio <= 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "model_fixture/ModelWriter.h"
#include "physics/secondary/SoftBodyShader.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kBaselineQuads = 22;
// Without a main system a draw is 1/60 s: half that step takes two.
constexpr f32 kBenchTimeStep = 1.0f / 120.0f;

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

struct SoftBodyBench {
    BenchRenderSystems mSystems;
    rModel* mpModel = nullptr;
    rDeformWeightMap* mpMap = nullptr;
    uModel* mpTarget = nullptr;
    uSimSoftBody* mpBody = nullptr;
    cDraw mDraw;
    std::string mScratch;
    KxGeomSphere mSphere;

    // The arm and the strip from files in a folder of this process under
    // the native root (removed again at the end).
    bool open() {
        if (!mSystems.open(4u << 20)) return false;
        const std::string folder = "softbody_bench_" + std::to_string(getpid());
        mScratch = mSystems.mDataFolder + "/nativeDX11x64/" + folder;
        std::filesystem::create_directories(mScratch);
        const nModelFixture::SoftBodySample sample = nModelFixture::sampleSoftBody();
        if (!writeFile(mScratch + "/arm.mod", nModelFixture::writeModel(sample.model)) ||
            !writeFile(mScratch + "/strip.dwm", nModelFixture::writeDwm(sample.map))) {
            return false;
        }
        sResource& manager = *mSystems.mpManager;
        mpModel = static_cast<rModel*>(manager.getResource(&rModel::DTI, (folder + "\\arm").c_str(), sResource::OPTION_SYNC));
        mpMap = static_cast<rDeformWeightMap*>(
            manager.getResource(&rDeformWeightMap::DTI, (folder + "\\strip").c_str(), sResource::OPTION_SYNC));
        if (mpModel == nullptr || mpMap == nullptr) return false;
        mpTarget = kxNew<uModel>();
        mpTarget->setBeFlag(cUnit::BE_ALIVE);
        mpTarget->setModel(mpModel);
        mpTarget->move();
        mpBody = kxNew<uSimSoftBody>();
        mpBody->setBeFlag(cUnit::BE_ALIVE);
        mpBody->setResWeightMap(mpMap);
        mpBody->attachTarget(mpTarget);
        mpBody->mSimCulling = false;
        mpBody->mMaxIterate = 1;
        mpBody->mImageSpaceCollision = false;
        mpBody->mSimTimeStep = kBenchTimeStep;
        mSphere.mSphere = {{sample.sphereCentre[0], sample.sphereCentre[1], sample.sphereCentre[2]}, sample.sphereRadius};
        mpBody->mColliderCollision = true;
        mpBody->addColliderShape(&mSphere);
        mpBody->updateCollisionInputs();
        return mpBody->isSimulationReady();
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpBody != nullptr) kxDelete(mpBody);
        if (mpTarget != nullptr) kxDelete(mpTarget);
        if (mpMap != nullptr) mSystems.mpManager->release(mpMap);
        if (mpModel != nullptr) mSystems.mpManager->release(mpModel);
        mSystems.close();
        if (!mScratch.empty()) std::filesystem::remove_all(mScratch);
    }

    void beginFrame() {
        sRender& render = *mSystems.mpRender;
        render.beginFrame();
        render.openFrameReserve();
        render.closeFrameReserve();
        mDraw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
        benchSetCamera(mDraw, uSimSoftBody::COMMON_UNIT_PASS, 64);
        mDraw.setPassMask(1);
    }
    void endFrame() {
        sRender& render = *mSystems.mpRender;
        render.setFrameItems(render.getParity(), mDraw.getItems(), mDraw.getItemCount());
        render.endFrame();
    }
    // One frame; the CPU time of `work`'s recording.
    template <class Work>
    f64 frame(Work&& work) {
        beginFrame();
        const f64 start = benchThreadCpuUs();
        work();
        const f64 done = benchThreadCpuUs();
        endFrame();
        return done - start;
    }
    void recordBody() {
        mpBody->mPassNo = 0;
        mpBody->draw(mDraw);
    }
    // The baseline's quads: each into the next ring target with the
    // previous one as the source, as a pass of the step reads the pass
    // before it.
    void recordQuads() {
        const uSimSoftBody::Level& level = *mpBody->getLevel(0);
        const s32 rows = s32(level.mpRingTexture[0]->getHeight());
        const cDraw::Rect full{0, 0, s32(uSimSoftBody::TEXTURE_WIDTH), rows};
        const s32 size[2] = {s32(uSimSoftBody::TEXTURE_WIDTH), rows};
        sRender& render = *mSystems.mpRender;
        for (u32 i = 0; i < kBaselineQuads; ++i) {
            nDraw::Texture* target = level.mpRingTexture[i % uSimSoftBody::RING_SIZE];
            nDraw::Texture* source = level.mpRingTexture[(i + 2) % uSimSoftBody::RING_SIZE];
            mDraw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
            mDraw.setTechnique(nSoftBodyShader::SHADER, nSoftBodyShader::TECH_RESOLVE);
            mDraw.setTexture(nSoftBodyShader::SLOT_INPUTS[0], source);
            render.blit(mDraw, full, full, size, false);
        }
    }
};

SoftBodyBench* openSoftBodyBench(benchmark::State& run) {
    auto* bench = new SoftBodyBench();
    if (bench->open()) return bench;
    bench->close();
    delete bench;
    run.SkipWithError("no root archive or sample soft body in the data folder");
    return nullptr;
}

void closeSoftBodyBench(SoftBodyBench* bench) {
    bench->close();
    delete bench;
}

void BM_SoftBodyQuadBaseline(benchmark::State& run) {
    SoftBodyBench* bench = openSoftBodyBench(run);
    if (bench == nullptr) return;
    // The first draw makes and initialises the ring the quads go into.
    bench->frame([&] { bench->recordBody(); });
    f64 total = 0;
    for (auto _ : run) total += bench->frame([&] { bench->recordQuads(); });
    run.counters["baseline_us"] = total / f64(run.iterations());
    closeSoftBodyBench(bench);
}

void BM_SoftBodyRecord(benchmark::State& run) {
    SoftBodyBench* bench = openSoftBodyBench(run);
    if (bench == nullptr) return;
    for (int i = 0; i < 4; ++i) bench->frame([&] { bench->recordBody(); });
    f64 record = 0, baseline = 0;
    for (auto _ : run) {
        record += bench->frame([&] { bench->recordBody(); });
        baseline += bench->frame([&] { bench->recordQuads(); });
    }
    const f64 n = f64(run.iterations());
    run.counters["record_us"] = record / n;
    run.counters["baseline_us"] = baseline / n;
    run.counters["ratio"] = baseline > 0 ? record / baseline : 0.0;
    run.counters["passes"] = bench->mpBody->mPassNo;
    run.counters["steps"] = bench->mpBody->mStepNum;
    closeSoftBodyBench(bench);
}

}  // namespace

BENCHMARK(BM_SoftBodyQuadBaseline)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_SoftBodyRecord)->Unit(benchmark::kMicrosecond)->Iterations(2000);
