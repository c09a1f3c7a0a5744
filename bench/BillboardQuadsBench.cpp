// 10,000 live billboards of one generator drawn by drawQuads per
// iteration into the primitive renderer: BM_BillboardQuads. Its baseline in
// the same run is a plain copy of the same 1.28 MB of vertices (10,000
// quads of 128 bytes), BM_BillboardPlainCopy. Counters of
// BM_BillboardQuads: draw_us per steady frame, baseline_us (a copy of the
// vertices that frame wrote, timed the same way), ratio = draw_us /
// baseline_us, quads = quads a frame tagged. Figure to reach: ratio <= 8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/cPrimObj.h"
#include "render/primitive/cPrimTagList.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kBillboardBenchCount = 10000;
constexpr u32 kBillboardBenchQuadBytes = 128;

struct BillboardQuadsBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rEffectList* mpList = nullptr;
    rEffectAnim* mpAnim = nullptr;
    uEffect* mpEffect = nullptr;
    cParticleGeneratorBillboard* mpGenerator = nullptr;
    u8* mpBuffer = nullptr;
    std::vector<uint8_t> mListBytes, mAnimBytes;
    std::vector<u8> mSource, mTarget;
    bool mReady = false;
};

template <class T>
bool billboardBenchLoad(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// The generator bound to one billboard entry with 10,000 live particles
// on a 100 x 100 grid in view, each of its own colour and size.
bool billboardBenchOpen(BillboardQuadsBench& state) {
    if (!state.mSystems.open(8u << 20)) return false;
    kxNew<sEffect>();
    state.mpPrimitives = kxNew<sPrimitive>();
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 0;
    entry.motion = 1;
    entry.common = nEffectFixture::commonBlock(u16(kBillboardBenchCount), 1);
    entry.typeBlock = nEffectFixture::billboardKindBlock({});
    entry.auxBlock = nEffectFixture::Block(48);
    entry.motionBlock = nEffectFixture::motionBlock();
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    state.mListBytes = nEffectFixture::writeList(fixture);
    state.mAnimBytes = nEffectFixture::gridAnim2x2();
    state.mpList = kxNew<rEffectList>();
    state.mpAnim = kxNew<rEffectAnim>();
    if (!billboardBenchLoad(*state.mpList, state.mListBytes) || !billboardBenchLoad(*state.mpAnim, state.mAnimBytes)) {
        return false;
    }
    auto& entryState = const_cast<rEffectList::EntryState&>(*state.mpList->getEntryState(0));
    entryState.mBindFlags = 0;
    entryState.mpResource[rEffectList::SLOT_ANIMATION] = state.mpAnim;
    state.mpEffect = kxNew<uEffect>();
    state.mpEffect->setEffectList(state.mpList);
    state.mpGenerator = kxNew<cParticleGeneratorBillboard>();
    cParticleGeneratorBillboard& g = *state.mpGenerator;
    if (!g.bindListEntry(state.mpEffect, 0, 0)) return false;
    state.mpBuffer = static_cast<u8*>(::operator new(g.mBufferSize, std::align_val_t(16)));
    std::memset(state.mpBuffer, 0, g.mBufferSize);
    g.setParticleBuffer(state.mpBuffer);
    g.start();
    g.mSubFrame = 0.5f;
    g.mSubFrame256 = 128;
    for (u32 i = 0; i < kBillboardBenchCount; ++i) {
        auto* p = static_cast<cBillboardRecord*>(g.takeFreeNode());
        if (p == nullptr) return false;
        p->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT | (i & 0xFFu) << 16;
        const f32 x = f32(i % 100) * 0.01f - 0.5f, y = f32(i / 100) * 0.01f - 0.5f;
        p->mPos[0] = {x, y, 0.4f, 0.0f};
        p->mPos[1] = {x + 0.001f, y, 0.6f, 0.0f};
        p->mColor[0] = 0xFF000000u | i;
        p->mColor[1] = 0xFFFFFFFFu;
        p->mPattern.mPattern = u16(1 + i % 4);
        p->mPattern.mFrameCount = 1;
        const f32 shape[4] = {1.0f + f32(i % 7) * 0.1f, f32(i % 13) * 0.1f, 1.0f, 0.0f};
        std::memcpy(p->mShape[0], shape, sizeof(shape));
        std::memcpy(p->mShape[1], shape, sizeof(shape));
        p->mFactor88[0] = p->mFactor88[1] = 256;
        billboardDrawFlags(*p) = 1u << 5;
    }
    state.mSource.assign(kBillboardBenchCount * kBillboardBenchQuadBytes, 0x5A);
    state.mTarget.resize(state.mSource.size());
    return true;
}

BillboardQuadsBench& billboardBench() {
    static BillboardQuadsBench state;
    static const bool opened = billboardBenchOpen(state);
    state.mReady = opened;
    return state;
}

void billboardPlainCopy(BillboardQuadsBench& state) {
    std::memcpy(state.mTarget.data(), state.mSource.data(), state.mSource.size());
    benchmark::DoNotOptimize(state.mTarget.data());
    benchmark::ClobberMemory();
}

void BM_BillboardPlainCopy(benchmark::State& run) {
    BillboardQuadsBench& state = billboardBench();
    if (!state.mReady) {
        run.SkipWithError("the billboard generator could not be set up");
        return;
    }
    for (auto _ : run) billboardPlainCopy(state);
    run.SetBytesProcessed(s64(run.iterations()) * s64(state.mSource.size()));
}

void BM_BillboardQuads(benchmark::State& run) {
    BillboardQuadsBench& state = billboardBench();
    if (!state.mReady) {
        run.SkipWithError("the billboard generator could not be set up");
        return;
    }
    const auto beginFrame = [&] { beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw); };
    const auto drawQuads = [&] { state.mpGenerator->drawQuads(state.mDraw, 256); };
    measureQuadDrawAgainstCopy(run, *state.mpPrimitives, state.mTarget, state.mSource.size(), beginFrame,
                               [&] { return countTaggedQuads(*state.mpPrimitives, drawQuads); });
}

BENCHMARK(BM_BillboardPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BillboardQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
