#pragma once
// The set-up the particle quad benchmarks share: the render systems, one
// generated list entry bound to a generator of its own whose particles are
// placed by hand on a grid in view, and the run that times the generator's
// draw against a copy of the vertices it wrote (QuadDrawAgainstCopy.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "BenchEffects.h"
#include "BenchRender.h"
#include "QuadDrawAgainstCopy.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "render/device/cDraw.h"
#include "render/primitive/sPrimitive.h"

template <class Generator>
struct ParticleGeneratorBench {
    BenchRenderSystems mSystems;
    sPrimitive* mpPrimitives = nullptr;
    cDraw mDraw;
    rEffectList* mpList = nullptr;
    uEffect* mpEffect = nullptr;
    Generator* mpGenerator = nullptr;
    u8* mpBuffer = nullptr;
    std::vector<uint8_t> mListBytes;
    std::vector<u8> mTarget;
    bool mReady = false;
    const char* mpError = "the render systems could not be opened";
};

template <class T>
bool loadBenchResource(T& resource, std::vector<uint8_t>& bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// The render systems and the list of `entry` (one joint), its entry bound
// to a new generator with a zeroed particle buffer, started half-way into
// a frame. `attach` fills the entry's resource slots before the bind.
template <class Generator, class Attach>
bool openParticleGeneratorBench(ParticleGeneratorBench<Generator>& state, const nEffectFixture::Entry& entry,
                                Attach&& attach) {
    if (!state.mSystems.open(8u << 20)) return false;
    kxBenchEffectSystem();
    state.mpPrimitives = kxNew<sPrimitive>();
    nEffectFixture::List fixture;
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    state.mListBytes = nEffectFixture::writeList(fixture);
    state.mpList = kxNew<rEffectList>();
    state.mpError = "the list could not be loaded";
    if (!loadBenchResource(*state.mpList, state.mListBytes)) return false;
    auto& entryState = const_cast<rEffectList::EntryState&>(*state.mpList->getEntryState(0));
    entryState.mBindFlags = 0;
    if (!attach(entryState)) return false;
    state.mpEffect = kxNew<uEffect>();
    state.mpEffect->setEffectList(state.mpList);
    state.mpGenerator = kxNew<Generator>();
    Generator& g = *state.mpGenerator;
    state.mpError = "the entry could not be bound";
    if (!g.bindListEntry(state.mpEffect, 0, 0)) return false;
    state.mpBuffer = static_cast<u8*>(::operator new(g.mBufferSize, std::align_val_t(16)));
    std::memset(state.mpBuffer, 0, g.mBufferSize);
    g.setParticleBuffer(state.mpBuffer);
    g.start();
    g.mSubFrame = 0.5f;
    g.mSubFrame256 = 128;
    return true;
}

template <class Generator>
bool openParticleGeneratorBench(ParticleGeneratorBench<Generator>& state, const nEffectFixture::Entry& entry) {
    return openParticleGeneratorBench(state, entry, [](rEffectList::EntryState&) { return true; });
}

// Particle `i` taken live in the current slot and tagged with its index,
// on a grid of `columns` from (-0.5, -0.5) by the steps, moving from depth
// 0.4 to 0.6, alpha-blended at full factor; null when none is free.
template <class Record, class Generator>
Record* takeBenchParticle(Generator& g, u32 i, u32 columns, f32 stepX, f32 stepY) {
    auto* p = static_cast<Record*>(g.takeFreeNode());
    if (p == nullptr) return nullptr;
    p->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT | (i & 0xFFu) << 16;
    const f32 x = f32(i % columns) * stepX - 0.5f, y = f32(i / columns) * stepY - 0.5f;
    p->mPos[0] = {x, y, 0.4f, 0.0f};
    p->mPos[1] = {x + 0.001f, y, 0.6f, 0.0f};
    p->mFactor88[0] = p->mFactor88[1] = 256;
    billboardDrawFlags(*p) = 1u << 5;
    return p;
}

// `draw` timed per steady frame against a copy of `bytes` of the vertices
// it wrote, the quads it tagged counted.
template <class Generator, class Draw>
void runParticleQuadBench(benchmark::State& run, ParticleGeneratorBench<Generator>& state, size_t bytes, Draw&& draw) {
    if (!state.mReady) {
        run.SkipWithError(state.mpError);
        return;
    }
    const auto beginFrame = [&] { beginQuadFrame(*state.mSystems.mpRender, *state.mpPrimitives, state.mDraw); };
    measureQuadDrawAgainstCopy(run, *state.mpPrimitives, state.mTarget, bytes, beginFrame,
                               [&] { return countTaggedQuads(*state.mpPrimitives, draw); });
}
