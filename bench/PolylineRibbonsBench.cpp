// 1,000 live polyline particles of one generator, each a run ribbon through
// its 32 history points, drawn by drawRunRibbons per iteration into the
// primitive renderer: BM_PolylineRibbons, as a ratio to a plain copy of the
// 2 MB of vertices that draw wrote, timed the same way in the same run
// (baseline_us). Counters: draw_us per steady frame, baseline_us, ratio =
// draw_us / baseline_us, quads = ribbons a frame tagged. Figure to reach:
// ratio <= 8.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"
#include "render/device/cDraw.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kPolylineBenchCount = 1000;
constexpr u32 kPolylineBenchPoints = 32;

struct PolylineRibbonsBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    cParticleGeneratorPolyline* mpGenerator = nullptr;
    u8* mpBuffer = nullptr;
    std::vector<uint8_t> mListBytes;
    std::vector<u8> mScratch;
    std::vector<u8> mTarget;
    bool mReady = false;
    const char* mpError = "the render systems could not be opened";
};

// One trail entry (path type 0, 32 points, no pattern table: run ribbons)
// with 1,000 live particles on a 40 x 25 grid in view, each history a
// gentle arc of its own.
bool polylineBenchOpen(PolylineRibbonsBench& state) {
    if (!state.mSystems.open(8u << 20)) return false;
    kxNew<sEffect>();
    state.mpPrimitives = kxNew<sPrimitive>();
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 1;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kPolylineBenchCount), 1);
    nEffectFixture::PolylineKind kind;
    kind.points = kPolylineBenchPoints;
    kind.width = {0.01f, 0.0f};
    entry.typeBlock = nEffectFixture::polylineKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    state.mListBytes = nEffectFixture::writeList(fixture);
    state.mpList = kxNew<rEffectList>();
    KxMemoryStream stream;
    stream.attach(state.mListBytes.data(), u32(state.mListBytes.size()), KxMemoryStream::READABLE);
    state.mpError = "the list could not be loaded";
    if (!state.mpList->load(stream)) return false;
    const_cast<rEffectList::EntryState&>(*state.mpList->getEntryState(0)).mBindFlags = 0;
    state.mpEffect = kxNew<uEffect>();
    state.mpEffect->setEffectList(state.mpList);
    state.mpGenerator = kxNew<cParticleGeneratorPolyline>();
    cParticleGeneratorPolyline& g = *state.mpGenerator;
    state.mpError = "the entry could not be bound";
    if (!g.bindListEntry(state.mpEffect, 0, 0)) return false;
    state.mpBuffer = static_cast<u8*>(::operator new(g.mBufferSize, std::align_val_t(16)));
    std::memset(state.mpBuffer, 0, g.mBufferSize);
    g.setParticleBuffer(state.mpBuffer);
    g.start();
    g.mSubFrame = 0.5f;
    g.mSubFrame256 = 128;
    state.mpError = "the generator does not draw run ribbons";
    if (g.mDrawType != POLYLINE_DRAW_RUN) return false;
    for (u32 i = 0; i < kPolylineBenchCount; ++i) {
        auto* p = static_cast<cPolylineRecord*>(g.takeFreeNode());
        state.mpError = "fewer particles than asked";
        if (p == nullptr) return false;
        p->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT | (i & 0xFFu) << 16;
        const f32 x = f32(i % 40) * 0.025f - 0.5f, y = f32(i / 40) * 0.04f - 0.5f;
        p->mPos[0] = {x, y, 0.4f, 0.0f};
        p->mPos[1] = {x + 0.001f, y, 0.6f, 0.0f};
        p->mPath = 0 | kPolylineBenchPoints << 8;
        p->mPointCount = u8(kPolylineBenchPoints);
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mDrawColor[0][0] = p->mDrawColor[0][1] = 0xFF000000u | i;
        p->mDrawColor[1][0] = p->mDrawColor[1][1] = 0xFFFFFFFFu;
        p->mWidth[0] = p->mWidth[1] = p->mWidth2[0] = p->mWidth2[1] = 0.01f + f32(i % 7) * 0.001f;
        p->mTexLength = 1.0f;
        p->mFactor88[0] = p->mFactor88[1] = 256;
        billboardDrawFlags(*p) = 1u << 5;
        // Both slots' history offsets from the particle: an arc down and
        // back, its steps long enough for the clipping source to keep all.
        auto* history = reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(p) + g.mNodeBytes);
        for (u32 s = 0; s < 2; ++s) {
            for (u32 k = 0; k < kPolylineBenchPoints; ++k) {
                const f32 t = f32(k) * 0.4f;
                history[s * kPolylineBenchPoints + k] = {-t, -0.02f * t * t + f32(s) * 0.001f, 0.0f, 0.0f};
            }
        }
    }
    state.mScratch.resize(g.scratchBytes());
    state.mTarget.resize(size_t(kPolylineBenchCount) * kPolylineBenchPoints * 2 * sizeof(cRibbonVertex));
    return true;
}

PolylineRibbonsBench& polylineBench() {
    static PolylineRibbonsBench state;
    static const bool opened = polylineBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_PolylineRibbons(benchmark::State& run) {
    PolylineRibbonsBench& state = polylineBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    const auto beginFrame = [&] { beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw); };
    const auto drawRibbons = [&] {
        state.mpGenerator->drawRunRibbons(state.mDraw, 256, state.mScratch.data(), state.mScratch.size());
    };
    measureQuadDrawAgainstCopy(run, *state.mpPrimitives, state.mTarget, state.mTarget.size(), beginFrame,
                               [&] { return countTaggedQuads(*state.mpPrimitives, drawRibbons); });
}

BENCHMARK(BM_PolylineRibbons)->Unit(benchmark::kMicrosecond);

}  // namespace
