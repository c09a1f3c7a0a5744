#include "fx/gpuparticle/sGpuParticleContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/environment/SkySlots.h"
#include "fx/environment/uFog.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

using cContext = sGpuParticle::cContext;
using cThreadSlot = sGpuParticle::cThreadSlot;

namespace {

// The draw's technique, vertex formats and topology codes.
constexpr u32 kTechnique = 0x5f420ba4u;
constexpr u32 kBillboardLayout = 0x77562056u;
constexpr u32 kLineLayout = 0x833a2057u;
constexpr u32 kPolylineLayout = 0x14093058u;
// The draw context's prebuilt depth-stencil states by second-word bits 3
// (row bit 1) and 4 (row bit 0), and the rasterizer state of these draws.
constexpr u32 kDepthStates[4] = {454, 451, 450, 456};
constexpr u32 kRasterizerState = 479;
// The object the slot's texture is bound to: the programs' texture (2560,
// a value of parameter 2558, is the filters' sample-count option).
constexpr u32 kTextureSlot = 849;
// The air the programs fog by: at its default the plain law's rows of the
// fog block, bound to the sky fog's colour while the sky fog lends its air.
constexpr u32 kFogAirSlot = 3170;

template <class T>
T* stateOf(cDraw& draw, u32 slot) {
    return static_cast<T*>(const_cast<void*>(draw.getSlot(slot).mpValue));
}

sGpuParticle* gpu() { return sGpuParticle::getInstance(); }

}  // namespace

cContext::cContext(u32 kind, u32 capacity) : mKind(kind), mCapacity(capacity) {}

cContext::~cContext() {
    // The list's ends are the system's; the neighbours are fixed here.
    if (mpPrev != nullptr) mpPrev->mpNext = mpNext;
    if (mpNext != nullptr) mpNext->mpPrev = mpPrev;
}

cThreadSlot* cContext::slotOf(const cDraw& draw) {
    return draw.mThreadIndex < THREAD_SLOT_NUM ? &mSlots[draw.mThreadIndex] : nullptr;
}

u32 cContext::setTexture(cDraw& draw, rTexture* texture, const s32* params, u32 a, u32 b, u32 c) {
    cThreadSlot* slot = slotOf(draw);
    if (slot == nullptr) return RESULT_REFUSED;
    slot->mpTexture = texture;
    slot->mTexParams[0] = params != nullptr ? params[0] : 0;
    slot->mTexParams[1] = params != nullptr ? params[1] : 0;
    slot->mTexWords[0] = a;
    slot->mTexWords[1] = b;
    slot->mTexWords[2] = c;
    return RESULT_OK;
}

void cContext::clearSlot(cThreadSlot& slot) {
    slot.mCount = slot.mDrawn = slot.mState = 0;
    slot.mpTexture = nullptr;
    slot.mpVertexRegion = slot.mpIndexRegion = nullptr;
    slot.mpStagingVertices = slot.mpStagingIndices = nullptr;
    slot.mStagingVertexSize = slot.mStagingIndexSize = 0;
}

void cContext::resetFrame() {
    if (mPendingCapacity != 0) {
        mCapacity = mPendingCapacity;
        mPendingCapacity = 0;
    }
    for (cThreadSlot& slot : mSlots) clearSlot(slot);
}

void cContext::resetSlot(cDraw& draw) {
    if (cThreadSlot* slot = slotOf(draw)) clearSlot(*slot);
}

u32 cContext::begin(cDraw& draw) {
    cThreadSlot* slot = slotOf(draw);
    if (slot == nullptr || slot->mState != 0) return RESULT_REFUSED;
    return beginShared(*slot);
}

u32 cContext::beginShared(cThreadSlot& slot) {
    const u64 v = vertexBytesFor(mCapacity), i = indexBytesFor(mCapacity);
    sGpuParticle* system = gpu();
    bool ok = system != nullptr && v <= 0xFFFFFFFFull && i <= 0xFFFFFFFFull &&
              system->allocBuffers(u32(v), u32(i), &slot.mpVertexRegion, &slot.mVertexOffset, &slot.mpIndexRegion,
                                   &slot.mIndexOffset) == 0;
    if (ok && (slot.mpStagingVertices == nullptr || slot.mpStagingIndices == nullptr ||
               slot.mStagingVertexSize < v || slot.mStagingIndexSize < i)) {
        ok = system->allocStagingBuffers(u32(v), u32(i), &slot.mpStagingVertices, &slot.mpStagingIndices) == 0;
        slot.mStagingVertexSize = ok ? u32(v) : 0;
        slot.mStagingIndexSize = ok ? u32(i) : 0;
    }
    if (!ok) {
        slot.mState = 2;
        return RESULT_REFUSED;
    }
    slot.mpWriteCursor = slot.mpStagingVertices;
    slot.mpIndexCursor = slot.mpStagingIndices;
    slot.mState = 1;
    slot.mCount = 0;
    return RESULT_OK;
}

u32 cContext::beginVertices(cThreadSlot& slot) {
    if (slot.mState != 0) return RESULT_REFUSED;
    const u64 v = vertexBytesFor(mCapacity);
    sGpuParticle* system = gpu();
    bool ok = system != nullptr && v <= 0xFFFFFFFFull &&
              (slot.mpVertexRegion = system->allocVertices(u32(v), &slot.mVertexOffset)) != nullptr;
    if (ok && (slot.mpStagingVertices == nullptr || slot.mStagingVertexSize < v)) {
        slot.mpStagingVertices = system->allocStagingVertices(u32(v));
        ok = slot.mpStagingVertices != nullptr;
        slot.mStagingVertexSize = ok ? u32(v) : 0;
    }
    if (!ok) {
        slot.mState = 2;
        return RESULT_NO_SPACE;
    }
    slot.mpWriteCursor = slot.mpStagingVertices;
    slot.mState = 1;
    slot.mCount = 0;
    return RESULT_OK;
}

u32 cContext::draw(cDraw&, s32, u32, const u32*, s32) { return RESULT_REFUSED; }

// ---- Sort key, fog, shared state ----

u32 cContext::fogVariantOf(u32 blend) {
    static constexpr u8 kFogVariants[28] = {2, 1, 3, 3, 3, 2, 2, 3, 3, 3, 1, 1, 3, 3,
                                            2, 1, 3, 3, 3, 2, 2, 3, 3, 3, 1, 1, 3, 3};
    if (blend > 33) blend = 1;
    if (blend >= 28) blend -= 14;
    return kFogVariants[blend];
}

void cContext::applyFogVariant(cDraw& draw, bool fogOn, u32 blend) {
    if (!fogOn) {
        draw.bindDefault(2572, 2572);
        draw.bindDefault(2576, 2576);
        draw.bindDefault(kFogAirSlot, kFogAirSlot);
        return;
    }
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 1);
    const u32 variant = fogVariantOf(blend);
    draw.bindDefault(2572, variant == 2 ? 2574 : variant == 3 ? 2575 : 2573);
    draw.bindDefault(2576, variant == 1 ? 2577 : 2576);
    // Under the sky fog the fog block holds the sky's air, which the plain
    // law would misread as a colour and a distance.
    const bool skyAir = (draw.getSlot(uFog::SLOT_COLOUR).mWord & 0xFFFu) == nSkySlots::SKY_FOG_COLOUR;
    draw.bindDefault(kFogAirSlot, skyAir ? nSkySlots::SKY_FOG_COLOUR : kFogAirSlot);
}

cContext::SortChoice cContext::chooseSort(const cDraw& draw, s32 target, s32 depth, const f32* position,
                                          const u32* flags) const {
    const bool reducible = (flags[0] >> 6 & 0x3FFu) == 0 && (flags[1] & SECOND_NO_REDUCTION) == 0;
    const u32 addressBits = u32(reinterpret_cast<uintptr_t>(this) >> 11 & 0xFFFu);
    sGpuParticle* system = gpu();
    auto reduce = [&](u32 key, u32 t) {
        if (t != 17 || system == nullptr || !system->mAutoReduction || !reducible) return t;
        const f32 r = std::trunc(f32(system->mReductionDist));
        const u32 near = u32(std::clamp(r, 0.0f, 32767.0f));
        return key > 0x7FFF000u - near * 4096u ? 19u : t;
    };
    u32 t = u32(target) & 31;
    if (depth != s32(SORT_DEPTH_COMPUTE)) {
        const u32 key = (u32(depth) & 0x7FFFu) << 12;
        return {reduce(key, t), key | addressBits};
    }
    const f32* v = draw.getViewMatrix();
    const f32 z = -(position[0] * v[2] + position[1] * v[6] + position[2] * v[10] + v[14]);
    // NaN and what lies behind give 0.
    const u32 d = z > 0.0f ? u32(std::min(std::trunc(z), 32767.0f)) : 0u;
    const u32 key = 0x7FFF000u - d * 4096u;
    if (t != 17 && t != 19 && t != 21) return {t, ~key & 0x7FFFFFFu};
    t = reduce(key, t);
    return {t, key | addressBits};
}

void cContext::bindClipDepthBlend(cDraw& draw, const u32* flags) {
    sGpuParticle* system = gpu();
    // Alpha clipping; both settings carry the reset bit.
    draw.setScreenPassRaster();
    const f32 clip = system != nullptr ? system->mAlphaClip : 0.0f;
    if (clip > 0.0f) draw.setAlphaTest(true, 4, u32(s32(std::trunc(255.0f * clip))) & 0xFFu);
    const u32 row = (flags[1] >> 3 & 1u) << 1 | (flags[1] >> 4 & 1u);
    draw.setDepthStencilState(stateOf<nDraw::DepthStencilState>(draw, kDepthStates[row]));
    draw.setRasterizerState(stateOf<nDraw::RasterizerState>(draw, kRasterizerState));
    const u32 entry = blendEntryOf(flags[0] >> 5 & 0x7FFu, (draw.getPassMask() & 2u) != 0);
    if (system != nullptr) draw.setBlendState(stateOf<nDraw::BlendState>(draw, system->getBlendTable().slotOf(entry)));
}

void cContext::bindCommonState(cDraw& draw, const cThreadSlot& slot, const DrawSetup& setup, const u32* flags) {
    sGpuParticle* system = gpu();
    draw.setTechnique(kTechnique, setup.mTechniqueVariant);
    draw.setStreamLayout(0, setup.mLayout);
    draw.setTopology(setup.mTopology);
    draw.bindDefault(2552, setup.mParam2552);
    draw.bindDefault(2556, setup.mParam2556);
    draw.bindDefault(2578, setup.mParam2578);
    bindClipDepthBlend(draw, flags);
    const u32 blend = flags[0] >> 5 & 0x7FFu;
    rTexture* texture = setup.mTextured ? slot.mpTexture : nullptr;
    if (setup.mTextured) {
        if (f32* c = draw.writeConstants(792, 9)) {
            const u32 w = texture != nullptr ? texture->getWidth() : 0, h = texture != nullptr ? texture->getHeight() : 0;
            c[0] = f32(w);
            c[1] = f32(h);
            c[2] = w != 0 ? 1.0f / f32(w) : 0.0f;
            c[3] = h != 0 ? 1.0f / f32(h) : 0.0f;
            c[4] = f32(slot.mTexParams[0]);
            c[5] = f32(slot.mTexParams[1]);
            for (u32 i = 0; i < 3; ++i) c[6 + i] = f32(slot.mTexWords[i]);
        }
    }
    if (f32* c = draw.writeConstants(791, 4)) {
        c[0] = system != nullptr ? system->mNearStart : 0.0f;
        c[1] = system != nullptr ? system->mNearEnd : 0.0f;
        c[2] = system != nullptr ? system->mFarStart : 0.0f;
        c[3] = system != nullptr ? system->mFarEnd : 0.0f;
    }
    if (texture != nullptr) {
        draw.setTexture(kTextureSlot, texture->getTexture());
        draw.bindDefault(2558, setup.mParam2552 == 2555 ? 2561 : 2560);
        draw.bindDefault(2562, (flags[1] & SECOND_SAMPLER_VARIANT) != 0 ? 2564 : 2565);
    } else {
        draw.bindDefault(2558, 2559);
        draw.bindDefault(2562, 2563);
    }
    draw.bindDefault(2566, (flags[1] & SECOND_PARAM_2566) != 0 ? 2568 : 2567);
    draw.bindDefault(2569, (flags[1] & SECOND_PARAM_2569) != 0 ? 2571 : 2570);
    bindColourFilter(draw, slot, flags[1], setup.mBothFactors);
    applyFogVariant(draw, (flags[1] & SECOND_FOG_OFF) == 0, blend);
}

void cContext::bindColourFilter(cDraw& draw, const cThreadSlot& slot, u32 second, bool bothFactors) {
    if ((second & SECOND_COLOUR_FILTER) == 0) {
        draw.bindDefault(2580, 2580);
        return;
    }
    if (f32* c = draw.writeConstants(793, 7)) {
        for (u32 i = 0; i < 3; ++i) c[i] = slot.mFilterWeights[i];
        c[4] = slot.mFilterFactor0;
        c[5] = bothFactors ? slot.mFilterFactor1 : slot.mFilterFactor0;
        c[6] = f32(slot.mFilterMode);
    }
    draw.bindDefault(2580, slot.mFilterMode > 0 ? 2583 : slot.mFilterMode < 0 ? 2582 : 2581);
}

u32 cContext::blendEntryOf(u32 blend, bool alternate) {
    const u32 entry = blend + (alternate ? cBlendState::ALTERNATE_OFFSET : 0);
    return entry > 33 ? 1 : entry;
}

u32 cContext::drawVertexKind(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth,
                             const DrawSetup& setup, u32 bytesPerParticle, u32 verticesPerParticle) {
    sGpuParticle* system = gpu();
    cThreadSlot* slot = slotOf(draw);
    if (system == nullptr || !system->mDrawParticle) return RESULT_OK;
    if (slot == nullptr || slot->mState != 1) return RESULT_REFUSED;
    const u32 n = std::min(count, slot->mCount);
    if (n == 0) return RESULT_NOTHING;
    if (depth < 0) return RESULT_NEGATIVE_DEPTH;
    f32 position[3];
    std::memcpy(position, slot->mpStagingVertices, sizeof(position));
    const SortChoice sort = chooseSort(draw, target, depth, position, flags);
    draw.setSceneTarget(sort.mTarget, false);
    draw.setBasePriority(sort.mPriority);
    bindCommonState(draw, *slot, setup, flags);
    std::memcpy(slot->mpVertexRegion, slot->mpStagingVertices, size_t(n) * bytesPerParticle);
    system->noteWritten(false, slot->mVertexOffset, n * bytesPerParticle);
    draw.setVertexBuffer(system->currentVertexBuffer(), RECORD_BYTES, slot->mVertexOffset);
    draw.beginDraw();
    draw.drawVertices(n * verticesPerParticle, 0);
    draw.endDraw();
    slot->mDrawn += n;
    slot->mCount = 0;
    slot->mpVertexRegion = slot->mpIndexRegion = nullptr;
    slot->mState = 0;
    return RESULT_OK;
}

// ---- Billboards ----

u32 sGpuParticle::cBillboardContext::begin(cDraw& draw) { return cContext::begin(draw); }

u32 sGpuParticle::cBillboardContext::draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) {
    static constexpr DrawSetup kSetup = {1, kBillboardLayout, 0, 2553, 2557, 2579, true, true};
    return drawVertexKind(draw, target, count, flags, depth, kSetup, RECORD_BYTES, 1);
}

// ---- Points ----

u32 sGpuParticle::cPointContext::begin(cDraw& draw) {
    cThreadSlot* slot = slotOf(draw);
    return slot != nullptr ? beginVertices(*slot) : RESULT_REFUSED;
}

u32 sGpuParticle::cPointContext::draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) {
    static constexpr DrawSetup kSetup = {0, kBillboardLayout, 0, 2552, 2557, 2579, false, false};
    return drawVertexKind(draw, target, count, flags, depth, kSetup, RECORD_BYTES, 1);
}

// ---- Lines ----

u32 sGpuParticle::cLineContext::begin(cDraw& draw) {
    cThreadSlot* slot = slotOf(draw);
    return slot != nullptr ? beginVertices(*slot) : RESULT_REFUSED;
}

u8* sGpuParticle::cLineContext::nextParticle(cDraw& draw) {
    cThreadSlot* slot = slotOf(draw);
    if (slot == nullptr || slot->mState != 1 || slot->mCount >= mCapacity) return nullptr;
    u8* at = slot->mpWriteCursor;
    slot->mpWriteCursor += PARTICLE_BYTES;
    ++slot->mCount;
    return at;
}

u32 sGpuParticle::cLineContext::draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) {
    static constexpr DrawSetup kSetup = {0, kLineLayout, 1, 2554, 2557, 2578, false, false};
    return drawVertexKind(draw, target, count, flags, depth, kSetup, PARTICLE_BYTES, 2);
}

// ---- Polylines ----

sGpuParticle::cPolylineContext::cPolylineContext(u32 capacity) : cContext(1, capacity) {
    for (u32 i = 0; i < THREAD_SLOT_NUM; ++i) mCounters[i].mpSlot = &mSlots[i];
}

sGpuParticle::cPolylineContext::cStripCounter* sGpuParticle::cPolylineContext::countersOf(const cDraw& draw) {
    return draw.mThreadIndex < THREAD_SLOT_NUM ? &mCounters[draw.mThreadIndex] : nullptr;
}

u32 sGpuParticle::cPolylineContext::begin(cDraw& draw) {
    const u32 result = cContext::begin(draw);
    if (result != RESULT_OK) return result;
    cStripCounter& c = mCounters[draw.mThreadIndex];
    c.mIndexCount = c.mVertexCount = c.mNextVertex = 0;
    c.mIndexCapacity = 2 * mCapacity + INDEX_SLACK;
    c.mVertexCapacity = 2 * mCapacity;
    return RESULT_OK;
}

void sGpuParticle::cPolylineContext::resetFrame() {
    cContext::resetFrame();
    for (u32 i = 0; i < THREAD_SLOT_NUM; ++i) mCounters[i] = {0, 0, 0, 0, 0, &mSlots[i]};
}

void sGpuParticle::cPolylineContext::resetSlot(cDraw& draw) {
    cContext::resetSlot(draw);
    if (cStripCounter* c = countersOf(draw)) *c = {0, 0, 0, 0, 0, c->mpSlot};
}

u32 sGpuParticle::cPolylineContext::draw(cDraw& draw, s32 target, u32, const u32* flags, s32 depth) {
    sGpuParticle* system = gpu();
    cThreadSlot* slot = slotOf(draw);
    if (slot == nullptr || slot->mCount == 0) return RESULT_REFUSED;
    if (system == nullptr || !system->mDrawParticle) return RESULT_OK;
    if (slot->mState != 1) return RESULT_REFUSED;
    if (depth < 0) return RESULT_NEGATIVE_DEPTH;
    cStripCounter& c = mCounters[draw.mThreadIndex];
    // The owner counts within the capacities begin gave; nothing past them is copied.
    const u32 vertices = std::min(c.mVertexCount, c.mVertexCapacity);
    const u32 indices = std::min(c.mIndexCount, c.mIndexCapacity);
    f32 position[3];
    std::memcpy(position, slot->mpStagingVertices, sizeof(position));
    const SortChoice sort = chooseSort(draw, target, depth, position, flags);
    draw.setSceneTarget(sort.mTarget, false);
    draw.setBasePriority(sort.mPriority);
    static constexpr DrawSetup kSetup = {0, kPolylineLayout, 4, 2555, 2557, 2578, true, false};
    bindCommonState(draw, *slot, kSetup, flags);
    std::memcpy(slot->mpVertexRegion, slot->mpStagingVertices, size_t(vertices) * RECORD_BYTES);
    std::memcpy(slot->mpIndexRegion, slot->mpStagingIndices, size_t(indices) * 2);
    system->noteWritten(false, slot->mVertexOffset, vertices * RECORD_BYTES);
    system->noteWritten(true, slot->mIndexOffset, indices * 2);
    draw.setVertexBuffer(system->currentVertexBuffer(), RECORD_BYTES, slot->mVertexOffset);
    draw.setIndexBuffer(system->currentIndexBuffer());
    draw.beginDraw();
    draw.drawIndices(indices, slot->mIndexOffset / 2, 0);
    draw.endDraw();
    slot->mDrawn += slot->mCount;
    slot->mCount = 0;
    slot->mpVertexRegion = slot->mpIndexRegion = nullptr;
    slot->mState = 0;
    c = {0, 0, 0, 0, 0, slot};
    return RESULT_OK;
}
