// A grass field of 50,176 chain blades in 64 clusters (two settings) walked,
// culled and recorded per frame by uGrass::draw, with one point mark:
// BM_GrassFieldDraw. Its baseline in the same run, BM_GrassFieldBaseline's
// work, records the same clusters as one indexed draw each from the same
// buffers, without culling, marks or winds; the two take turns frame by
// frame. Counters: draw_us and baseline_us (thread CPU time per frame of
// each), ratio = draw_us / baseline_us, draws recorded per frame, and
// draw_hash, the fingerprint of the field's first frame of draws (a change
// of the draw code must keep it; hash_changes counts later field frames that
// recorded other draws). Figure to reach: ratio <= 2.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchModels.h"
#include "BenchRender.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "fx/grass/uGrassMark.h"
#include "grass_fixture/GrassFixture.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

namespace {

constexpr u32 kGrassBenchSize = 64;

struct GrassFieldBench {
    BenchRenderSystems mSystems;
    cDraw mDraw;
    sGrass* mpGrass = nullptr;
    rGrass* mpField = nullptr;
    uGrass* mpUnit = nullptr;
    uGrassMarkPoint* mpMark = nullptr;
    nDraw::Texture* mpTarget = nullptr;
    nDraw::Texture* mpDepth = nullptr;

    static nDraw::Texture* makeTexture(u32 format, u32 usage) {
        return nDraw::allocate<nDraw::Texture>(kGrassBenchSize, kGrassBenchSize, 1u, 1u, format, usage, 0u,
                                               static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    bool open() {
        if (!mSystems.open(64u << 20)) return false;
        mpGrass = kxNew<sGrass>();
        mpField = kxNew<rGrass>();
        mpUnit = kxNew<uGrass>();
        mpMark = kxNew<uGrassMarkPoint>();
        if (mpGrass == nullptr || mpField == nullptr || mpUnit == nullptr || mpMark == nullptr) return false;
        const std::vector<uint8_t> bytes =
            nGrassFixture::writeGrs(nGrassFixture::generatedField({1, 8, 28, 0.5f, 0.1f, 2}));
        if (!mpField->loadBytes(bytes.data(), bytes.size())) return false;
        mpUnit->mpGrass = mpField;
        mpUnit->setBeFlag(cUnit::BE_ALIVE);
        mpUnit->move();
        mpMark->setBeFlag(cUnit::BE_ALIVE);
        mpMark->setDraw(true);
        mpMark->setShown(true);
        mpMark->mAttenuation = 0.5f;
        mpMark->update();
        mpTarget = makeTexture(7, nDraw::kUsageRenderTarget);
        mpDepth = makeTexture(15, nDraw::kUsageDepthStencil);
        return mpTarget != nullptr && mpDepth != nullptr;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpUnit != nullptr) mpUnit->mpGrass = nullptr;
        for (KxObject* object : {static_cast<KxObject*>(mpUnit), static_cast<KxObject*>(mpMark),
                                 static_cast<KxObject*>(mpField), static_cast<KxObject*>(mpGrass)}) {
            if (object != nullptr) kxDelete(object);
        }
        for (nDraw::Texture* texture : {mpTarget, mpDepth}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    void beginFrame() {
        sRender& render = *mSystems.mpRender;
        render.beginFrame();
        render.openFrameReserve();
        render.closeFrameReserve();
        mDraw.beginFrame(render.getItemArea(render.getParity()), cDraw::FRAME_ITEMS);
        mDraw.setRenderTarget(mpTarget->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        benchSetCamera(mDraw, 0, kGrassBenchSize);
        mDraw.setPassMask(1);
    }
    void endFrame() {
        sRender& render = *mSystems.mpRender;
        render.setFrameItems(render.getParity(), mDraw.getItems(), mDraw.getItemCount());
        render.endFrame();
    }
    // The same clusters as one indexed draw each.
    void recordBaseline() {
        mDraw.setIndexBuffer(mpGrass->getBladeIndices(0));
        mDraw.setVertexBuffer(mpField->getVertexBuffer(), mpField->mVertexStride, 0);
        for (u32 i = 0; i < mpField->getClusterNum(); ++i) {
            const rGrass::cCluster& cluster = *mpField->getCluster(i);
            mDraw.beginDraw();
            mDraw.drawIndices(cluster.mIndexCount, 0, cluster.mVertexBase);
            mDraw.endDraw();
        }
    }
};

void BM_GrassFieldDraw(benchmark::State& run) {
    GrassFieldBench bench;
    if (!bench.open()) {
        bench.close();
        run.SkipWithError("no root archive in the data folder, or the field could not be made");
        return;
    }
    f64 drawTotal = 0, baselineTotal = 0;
    u32 draws = 0, hash = 0, hashChanges = 0;
    BenchDrawHash fingerprint;
    u64 frame = 0;
    // The field's frames and the baseline's alternate, each recorded first
    // after the device's frame: both find the caches as a frame leaves them
    // (recorded one after the other, the second would find the clusters and
    // the draw state warm from the first).
    for (auto _ : run) {
        bench.beginFrame();
        const bool field = (frame++ & 1) == 0;
        const f64 start = benchThreadCpuUs();
        if (field) {
            bench.mpUnit->draw(bench.mDraw);
        } else {
            bench.recordBaseline();
        }
        const f64 done = benchThreadCpuUs();
        if (field) {
            draws = bench.mDraw.getItemCount();
            const u32 frameHash = fingerprint.of(bench.mDraw);
            if (frame == 1) hash = frameHash;
            hashChanges += frameHash != hash ? 1 : 0;
        }
        bench.endFrame();
        (field ? drawTotal : baselineTotal) += done - start;
    }
    const f64 fieldFrames = f64((frame + 1) / 2), baselineFrames = f64(frame / 2);
    drawTotal /= fieldFrames > 0 ? fieldFrames : 1.0;
    baselineTotal /= baselineFrames > 0 ? baselineFrames : 1.0;
    run.counters["draw_us"] = drawTotal;
    run.counters["baseline_us"] = baselineTotal;
    run.counters["ratio"] = baselineTotal > 0 ? drawTotal / baselineTotal : 0.0;
    run.counters["draws"] = draws;
    run.counters["draw_hash"] = hash;
    run.counters["hash_changes"] = hashChanges;
    bench.close();
}
BENCHMARK(BM_GrassFieldDraw)->Unit(benchmark::kMicrosecond);

// The baseline's frames alone.
void BM_GrassFieldBaseline(benchmark::State& run) {
    GrassFieldBench bench;
    if (!bench.open()) {
        bench.close();
        run.SkipWithError("no root archive in the data folder, or the field could not be made");
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        bench.beginFrame();
        run.ResumeTiming();
        bench.recordBaseline();
        run.PauseTiming();
        bench.endFrame();
        run.ResumeTiming();
    }
    bench.close();
}
BENCHMARK(BM_GrassFieldBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
