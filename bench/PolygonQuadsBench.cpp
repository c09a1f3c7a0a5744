// 10,000 live polygon particles (no subdivision) of one generator drawn by
// buildVertices per iteration into the primitive renderer: BM_PolygonQuads,
// as a ratio to a plain copy of the 1.28 MB of vertices that draw wrote,
// timed the same way in the same run (baseline_us). Counters: draw_us per
// steady frame, baseline_us, ratio = draw_us / baseline_us, quads = quads a
// frame tagged. Figure to reach: ratio <= 8.
#include <benchmark/benchmark.h>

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
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimObj.h"
#include "render/primitive/cPrimTagList.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kPolygonBenchCount = 10000;
constexpr u32 kPolygonBenchQuadBytes = 128;

struct PolygonQuadsBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    cParticleGeneratorPolygon* mpGenerator = nullptr;
    u8* mpBuffer = nullptr;
    std::vector<uint8_t> mListBytes;
    std::vector<u8> mTarget;
    bool mReady = false;
    const char* mpError = "the render systems could not be opened";
};

// One polygon entry with 10,000 live particles on a 100 x 100 grid in
// view, each turned, sized and coloured its own way.
bool polygonBenchOpen(PolygonQuadsBench& state) {
    if (!state.mSystems.open(8u << 20)) return false;
    kxNew<sEffect>();
    state.mpPrimitives = kxNew<sPrimitive>();
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 2;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kPolygonBenchCount), 1);
    nEffectFixture::PolygonKind kind;
    kind.mode = 4 | 6u << 8;
    entry.typeBlock = nEffectFixture::polygonKindBlock(kind);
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
    state.mpGenerator = kxNew<cParticleGeneratorPolygon>();
    cParticleGeneratorPolygon& g = *state.mpGenerator;
    state.mpError = "the entry could not be bound";
    if (!g.bindListEntry(state.mpEffect, 0, 0)) return false;
    state.mpBuffer = static_cast<u8*>(::operator new(g.mBufferSize, std::align_val_t(16)));
    std::memset(state.mpBuffer, 0, g.mBufferSize);
    g.setParticleBuffer(state.mpBuffer);
    g.start();
    g.mSubFrame = 0.5f;
    g.mSubFrame256 = 128;
    for (u32 i = 0; i < kPolygonBenchCount; ++i) {
        auto* p = static_cast<cPolygonRecord*>(g.takeFreeNode());
        state.mpError = "fewer particles than asked";
        if (p == nullptr) return false;
        p->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT | (i & 0xFFu) << 16;
        const f32 x = f32(i % 100) * 0.01f - 0.5f, y = f32(i / 100) * 0.01f - 0.5f;
        p->mPos[0] = {x, y, 0.4f, 0.0f};
        p->mPos[1] = {x + 0.001f, y, 0.6f, 0.0f};
        p->mRotation[0] = {0.0f, 0.0f, f32(i % 13) * 0.1f, 0.0f};
        p->mRotation[1] = {0.0f, 0.0f, f32(i % 13) * 0.1f + 0.05f, 0.0f};
        p->mGrowth[0] = p->mGrowth[1] = 1.0f;
        p->mColor[0] = 0xFF000000u | i;
        p->mColor[1] = 0xFFFFFFFFu;
        p->mWidth[0] = p->mWidth[1] = 0.01f + f32(i % 7) * 0.001f;
        p->mHeight[0] = p->mHeight[1] = 0.01f;
        p->mFlipSign = 1.0f;
        p->mPattern.mFrameCount = 1;
        p->mFactor88[0] = p->mFactor88[1] = 256;
        billboardDrawFlags(*p) = 1u << 5;
    }
    state.mTarget.resize(size_t(kPolygonBenchCount) * kPolygonBenchQuadBytes);
    return true;
}

PolygonQuadsBench& polygonBench() {
    static PolygonQuadsBench state;
    static const bool opened = polygonBenchOpen(state);
    state.mReady = opened;
    return state;
}

void BM_PolygonQuads(benchmark::State& run) {
    PolygonQuadsBench& state = polygonBench();
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    const auto beginFrame = [&] { beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw); };
    const auto drawQuads = [&] { state.mpGenerator->buildVertices(state.mDraw, 256); };
    measureQuadDrawAgainstCopy(run, *state.mpPrimitives, state.mTarget, state.mTarget.size(), beginFrame,
                               [&] { return countTaggedQuads(*state.mpPrimitives, drawQuads); });
}

BENCHMARK(BM_PolygonQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
