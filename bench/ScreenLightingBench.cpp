// The screen lighting units at 1280 x 720 against a plain full-screen copy
// pass (a copy of the target and one screen quad of the clear/copy
// technique reading it: the baseline of the same run), each frame recorded,
// executed and finished on the device (a timestamp query, ready only once
// the rasteriser has drawn the frame).
// BM_ReflectiveShadowMapChain: the reflective shadow map's whole draw at
// reduction ratio 0 with a 512 map: the map scene of a floor and a wall,
// then the reduction, the gather, two blurs and the upsampling over a
// frame whose every pixel holds a surface. BM_MirageComposite: the
// mirage's composite over the scene copy. Counters: frame_ms, the best
// frame of the unit; baseline_ms, the best copy frame; ratio = frame_ms /
// baseline_ms. Figures to reach: the chain's ratio <= 6, the mirage's <= 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchRender.h"
#include "ShadowBench.h"
#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/uMirage.h"
#include "fx/screen/uReflectiveShadowMap.h"
#include "geometry/shape/KxMatrixOps.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

// A floor and a wall drawn into the map by the materials' map pass
// (technique 3184) from rigid vertices in world space.
class uBenchMapSurfaces : public cUnit {
    KX_DECLARE_CLASS(uBenchMapSurfaces)

public:
    uBenchMapSurfaces() { setDrawMode(0x4000); }
    void draw(cDraw& draw) override {
        constexpr u32 kMapTechnique = 3184, kRigidLayout = 3140, kMaterialBlock = 546;
        static constexpr f32 kCorners[2][4][3] = {{{-30, 0, -10}, {30, 0, -10}, {30, 0, 30}, {-30, 0, 30}},
                                                  {{-30, 0, -10}, {-30, 30, -10}, {30, 30, -10}, {30, 0, -10}}};
        static constexpr s8 kNormals[2][4] = {{0, 127, 0, 0}, {0, 0, 127, 0}};
        draw.setTechnique(draw.identityOf(kMapTechnique), 0);
        draw.setStreamLayout(0, draw.identityOf(kRigidLayout));
        draw.setTopology(3);
        for (u32 s = 0; s < 2; ++s) {
            if (f32* block = draw.setConstantBuffer(kMaterialBlock, true, 4)) block[0] = block[1] = block[2] = 0.8f;
            draw.beginDraw();
            if (auto* out = static_cast<u8*>(draw.allocVertices(12, 28))) {
                for (const u32 k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) {
                    const s8 tangent[4] = {127, 0, 0, 0};
                    const f32 coord[2] = {};
                    std::memcpy(out, kCorners[s][k], 12);
                    std::memcpy(out + 12, kNormals[s], 4);
                    std::memcpy(out + 16, tangent, 4);
                    std::memcpy(out + 20, coord, 8);
                    out += 28;
                }
            }
            draw.endDraw();
        }
    }
};

KX_DEFINE_CLASS(uBenchMapSurfaces, cUnit, 0);

namespace {

constexpr u32 kLightingBenchWidth = 1280;
constexpr u32 kLightingBenchHeight = 720;

class ScreenLightingBench {
public:
    bool open() {
        if (!mSystems.open(4u << 20)) return false;
        sRender& render = *mSystems.mpRender;
        render.mSRGBEnable = false;
        render.mScreenSize[0] = s32(kLightingBenchWidth);
        render.mScreenSize[1] = s32(kLightingBenchHeight);
        mView.setLookAtRH({0.0f, 12.0f, 25.0f}, {0.0f, 6.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
        mProjection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0f, f32(kLightingBenchWidth) / f32(kLightingBenchHeight));
        mpColour = makeTarget(7, nDraw::kUsageRenderTarget);
        mpCopy = makeTarget(7, nDraw::kUsageRenderTarget);
        mpDepth = makeTarget(15, nDraw::kUsageDepthStencil);
        layOutFrame();
        if (mpColour == nullptr || mpGBuffer == nullptr || mpFrameDepth == nullptr) return false;
        mScene.mSceneFlags = 0x4000;
        mScene.mColorTargets[4][0] = mpGBuffer;
        mScene.mpReadDepth = mpFrameDepth;
        mScene.mLightAccumulationCount = 1;
        mScene.mColorTargets[7][0] = mScene.mColorTargets[uMirage::COMPOSITE_SCENE_TARGET][0] = mpColour;
        mScene.mDepthTargets[7] = mScene.mDepthTargets[uMirage::COMPOSITE_SCENE_TARGET] = mpDepth;
        mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = mpCopy;

        mpUnits = kxNew<sUnit>();
        mpUnits->getMoveLine(0).setDraw(true);
        auto* surfaces = kxNew<uBenchMapSurfaces>();
        surfaces->setBeFlag(cUnit::BE_ALIVE);
        surfaces->setDraw(true);
        surfaces->setShown(true);
        if (!mpUnits->addUnit(0, surfaces, 0)) {
            kxDelete(surfaces);
            return false;
        }
        mpLight = kxNew<uInfiniteLight>();
        mpLight->setBeFlag(cUnit::BE_ALIVE);
        mpLight->mDir = KxVector3{0.0f, 2.0f, 1.0f, 0.0f}.normalized();
        mpMap = kxNew<uReflectiveShadowMap>();
        mpMap->setBeFlag(cUnit::BE_ALIVE);
        mpMap->mpTargetLight.set(mpLight);
        mpMap->setMapSize(512);
        mpMap->setReductionRatio(0);
        mpMap->mViewDistance = 60.0f;
        mpMap->mBackwardViewDistance = 20.0f;
        mpMirage = kxNew<uMirage>();
        mpMirage->mNear = 5.0f;
        mpMirage->mNoise = false;
        // Ready only once the rasteriser has drawn the frame.
        nGpu::QueryDesc done;
        done.mQuery = nGpu::kQueryTimestamp;
        render.getDevice()->createQuery(&done, &mpDone);
        return mpDone != nullptr;
    }
    void close() {
        if (mSystems.mpRender == nullptr) return;
        if (mSystems.mpRender->isFrameBegun()) mSystems.mpRender->endFrame();
        if (mpDone != nullptr) mpDone->release();
        for (cUnit* unit : {static_cast<cUnit*>(mpMirage), static_cast<cUnit*>(mpMap), static_cast<cUnit*>(mpLight)}) {
            if (unit != nullptr) kxDelete(unit);
        }
        if (mpUnits != nullptr) kxDelete(mpUnits);
        mScene = nDraw::Scene{};
        for (nDraw::Texture* texture : {mpColour, mpCopy, mpDepth, mpGBuffer, mpFrameDepth}) {
            if (texture != nullptr) texture->release();
        }
        mSystems.close();
    }
    // One frame of the copy pass or of the unit `draw` gives, in
    // milliseconds; the unit's move passes belong to the game thread's frame.
    f64 frame(cUnit* unit) {
        if (unit == mpMap) {
            mpMap->followLight();
            mpMap->prepareTargets();
        }
        return runShadowBenchFrame(mSystems, mDraw, mpDone, [this, unit](cDraw& draw) {
            beginCamera(draw);
            if (unit != nullptr) {
                unit->draw(draw);
                mBranches = 0;
                while (draw.getBranch(mBranches) != nullptr) ++mBranches;
            } else {
                drawBenchCopyPass(draw, mpCopy, kLightingBenchWidth, kLightingBenchHeight);
            }
            if ((draw.getContextFlags() & cDraw::CTX_NO_SHADER) != 0) mMissingProgram = true;
            draw.setScene(nullptr);
        });
    }

    uReflectiveShadowMap* mpMap = nullptr;
    uMirage* mpMirage = nullptr;
    bool mMissingProgram = false;
    // The branches the unit's last frame recorded.
    u32 mBranches = 0;

private:
    nDraw::Texture* makeTarget(u32 format, u32 usage, const void* data = nullptr) const {
        return nDraw::allocate<nDraw::Texture>(kLightingBenchWidth, kLightingBenchHeight, 1u, 1u, format, usage, 0u,
                                               static_cast<nDraw::Texture*>(nullptr), data);
    }
    // A G-buffer and depth whose every pixel is the floor y = 0 or the wall
    // z = -10 behind it, as the camera sees them.
    void layOutFrame() {
        const KxMatrix44 viewProjection = mView * mProjection;
        const KxMatrix44 inverse = kxInverseOrIdentity(viewProjection);
        std::vector<u8> normals(size_t(kLightingBenchWidth) * kLightingBenchHeight * 4, 255);
        std::vector<f32> depths(size_t(kLightingBenchWidth) * kLightingBenchHeight, 1.0f);
        const auto through = [](const KxMatrix44& m, f32 x, f32 y, f32 z) {
            f32 out[4];
            for (u32 c = 0; c < 4; ++c) out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
            return KxVector4{out[0] / out[3], out[1] / out[3], out[2] / out[3], out[3]};
        };
        for (u32 y = 0; y < kLightingBenchHeight; ++y) {
            for (u32 x = 0; x < kLightingBenchWidth; ++x) {
                const f32 nx = (f32(x) + 0.5f) / f32(kLightingBenchWidth) * 2.0f - 1.0f;
                const f32 ny = 1.0f - (f32(y) + 0.5f) / f32(kLightingBenchHeight) * 2.0f;
                const KxVector4 a = through(inverse, nx, ny, 0.0f), b = through(inverse, nx, ny, 1.0f);
                const KxVector3 p0{a.x, a.y, a.z}, d = KxVector3{b.x, b.y, b.z} - p0;
                f32 t = d.y < 0.0f ? -p0.y / d.y : 2.0f;
                bool wall = false;
                if (d.z < 0.0f && (-10.0f - p0.z) / d.z < t) t = (-10.0f - p0.z) / d.z, wall = true;
                if (t > 1.0f) continue;
                const KxVector3 p = p0 + d * t;
                const size_t i = size_t(y) * kLightingBenchWidth + x;
                depths[i] = through(viewProjection, p.x, p.y, p.z).z;
                normals[i * 4] = 128;
                normals[i * 4 + 1] = wall ? 128 : 255;
                normals[i * 4 + 2] = wall ? 255 : 128;
            }
        }
        mpGBuffer = makeTarget(7, nDraw::kUsageStatic, normals.data());
        mpFrameDepth = makeTarget(14, nDraw::kUsageStatic, depths.data());
    }
    void beginCamera(cDraw& draw) {
        draw.setViewportNumber(0);
        draw.setPassMask(1);
        draw.setRenderTarget(mpColour->getRenderTargetView(0), mpDepth->getDepthStencilView(0), 0);
        // The depth far everywhere, so that the mirage's quad passes its test.
        const f32 black[4] = {};
        draw.clear(0x30, black, 1.0f, 0);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, mView.m, sizeof(viewWords));
        std::memcpy(projectionWords, mProjection.m, sizeof(projectionWords));
        draw.setCamera(viewWords, projectionWords,
                       cDraw::Rect{0, 0, s32(kLightingBenchWidth), s32(kLightingBenchHeight)}, 1.0f);
        draw.setScene(&mScene);
    }

    BenchRenderSystems mSystems;
    KxMatrix44 mView, mProjection;
    nDraw::Texture* mpColour = nullptr;
    nDraw::Texture* mpCopy = nullptr;
    nDraw::Texture* mpDepth = nullptr;
    nDraw::Texture* mpGBuffer = nullptr;
    nDraw::Texture* mpFrameDepth = nullptr;
    nDraw::Scene mScene;
    sUnit* mpUnits = nullptr;
    uInfiniteLight* mpLight = nullptr;
    nGpu::Query* mpDone = nullptr;
    cDraw mDraw;
};

// The best frame of the unit `pick` chooses over the best copy frame of the run.
void runAgainstCopy(benchmark::State& state, const std::function<cUnit*(ScreenLightingBench&)>& pick) {
    ScreenLightingBench bench;
    if (!bench.open()) {
        bench.close();
        state.SkipWithError("no root archive in the data folder");
        return;
    }
    cUnit* unit = pick(bench);
    // Warm both: programs and targets.
    for (u32 k = 0; k < 3; ++k) {
        bench.frame(nullptr);
        bench.frame(unit);
    }
    f64 best = 1e30, baseline = 1e30;
    for (auto _ : state) {
        baseline = std::min(baseline, bench.frame(nullptr));
        best = std::min(best, bench.frame(unit));
    }
    state.counters["frame_ms"] = best;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0.0 ? best / baseline : 0.0;
    state.counters["branches"] = bench.mBranches;
    if (bench.mMissingProgram) state.SkipWithError("a pass has no program for the frame");
    bench.close();
}

void BM_ReflectiveShadowMapChain(benchmark::State& state) {
    runAgainstCopy(state, [](ScreenLightingBench& bench) -> cUnit* { return bench.mpMap; });
}

void BM_MirageComposite(benchmark::State& state) {
    runAgainstCopy(state, [](ScreenLightingBench& bench) -> cUnit* { return bench.mpMirage; });
}

}  // namespace

BENCHMARK(BM_ReflectiveShadowMapChain)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MirageComposite)->Unit(benchmark::kMillisecond)->Iterations(20);
