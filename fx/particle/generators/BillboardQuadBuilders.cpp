// The billboard quad builders: every drawn particle becomes one quad of
// four 32-byte vertices and one depth-sorted primitive entry; the GPU
// builders hand one record per particle to the generator's GPU context.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectLanes.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kQuadBuilderKindValue = 12;
constexpr u32 kQuadBuilderPivotX = 96;
constexpr u32 kQuadBuilderPivotY = 100;
constexpr u32 kQuadBuilderDrawByte = 3;
constexpr u32 kQuadBuilderPatternFlags = 80;
constexpr u32 kQuadBuilderPatternBase = 82;
constexpr u32 kQuadBuilderPivotMode = 1u << 16;
constexpr u16 kQuadBuilderDefaultEdge = 64;
constexpr f32 kQuadBuilderNormalizeMin = 1.1920929e-7f;

// In lanes, each as its scalar blend, w 0.
KxVector3 quadBuilderBlend(const KxVector3& p, const KxVector3& c, f32 f) {
    const EffectLanes from = effectLanesOf(p);
    return effectLanesPoint(from + (effectLanesOf(c) - from) * effectLanesSplat(f));
}

}  // namespace

// ---- Shared draw steps ----

const rEffectAnim* billboardPatternImage(const cParticleGenerator& g) {
    return static_cast<const rEffectAnim*>(particleEntryResource(g.mpEntry, rEffectList::SLOT_ANIMATION));
}

bool billboardPatternRect(const cParticleGenerator& g, u32 pattern, u32 frame, u16 (&out)[4]) {
    const rEffectAnim* anim = billboardPatternImage(g);
    if (anim == nullptr) {
        // No pattern image: the whole first texture.
        const auto* texture = static_cast<const rTexture*>(particleEntryResource(g.mpEntry, rEffectList::SLOT_TEXTURE0));
        const bool sized = texture != nullptr && texture->isKindOf(&rTexture::DTI);
        out[0] = out[1] = 0;
        out[2] = sized ? u16(texture->getWidth()) : kQuadBuilderDefaultEdge;
        out[3] = sized ? u16(texture->getHeight()) : kQuadBuilderDefaultEdge;
        return true;
    }
    rEffectAnim::Frame f;
    if (!anim->getFrame(pattern, frame, f)) return false;
    out[0] = f.mX, out[1] = f.mY, out[2] = f.mW, out[3] = f.mH;
    return true;
}

s32 billboardViewFactor(const cParticleGenerator& g) {
    return g.mpEffect != nullptr ? s32(g.mpEffect->getDrawAlpha()) : 256;
}

bool billboardBeginFade(const cParticleGenerator& g, cBillboardFade& fade) {
    u8 bytes[48];
    if (!g.getFadeParams(bytes, nullptr)) return false;
    fade.mParams = cParticleFadeParams::read(bytes);
    fade.mOn = true;
    return true;
}

namespace {

s32 quadBuilderFadeAt(const cBillboardFade& fade, const KxVector3& from, const KxVector4& direction, s32 viewFactor) {
    KxVector3 v = fade.mView - from;
    const f32 distance = v.length();
    if (distance >= kQuadBuilderNormalizeMin) v = v * (1.0f / distance);
    return particleFadeFactor(fade.mParams, distance, v, KxVector3{direction.x, direction.y, direction.z, 0.0f},
                              viewFactor);
}

}  // namespace

void billboardFadeAfterSetup(const cParticleGenerator& g, const cDraw& draw, s32 viewFactor, cBillboardFade& fade) {
    copyViewPosition(fade.mView, draw);
    fade.mPerParticle = (fade.mParams.mFlags & cParticleFadeParams::PER_PARTICLE) != 0;
    fade.mRecord = (fade.mParams.mFlags & cParticleFadeParams::NEEDS_FADE_SWITCH) != 0;
    if (fade.mPerParticle) return;
    const KxVector3 at{g.mMatrix.m[3][0], g.mMatrix.m[3][1], g.mMatrix.m[3][2], 0.0f};
    fade.mGenerator = quadBuilderFadeAt(fade, at, g.getFadeDirection(g.mSubFrame), viewFactor);
}

s32 billboardParticleFade(const cParticleGenerator& g, const cBillboardFade& fade, const cParticleNodeBase& node,
                          const KxVector3& position, s32 viewFactor) {
    if (!fade.mPerParticle) return fade.mGenerator;
    KxVector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
    if (g.mExtra48Bytes != 0 && g.mpBuffer != nullptr) {
        cParticleFadeDirection block;
        std::memcpy(&block,
                    static_cast<const u8*>(g.mpBuffer) + g.mExtra48Offset + u32(node.mIndex) * g.mExtra48Bytes,
                    sizeof(block));
        direction = particleBlendFadeDirection(block, billboardCurrentSlot(node), g.mSubFrame);
    }
    return quadBuilderFadeAt(fade, position, direction, viewFactor);
}

void billboardFadeRecord(cPrim& prim, const cBillboardFade& fade, const KxVector3& position) {
    cDraw* draw = prim.currentDraw();
    auto* record = draw != nullptr ? static_cast<f32*>(draw->allocCommand(16)) : nullptr;
    if (record == nullptr) return;
    record[0] = position.x, record[1] = position.y, record[2] = position.z, record[3] = fade.mParams.mRecordValue;
    prim.mpParams[1] = record;
    prim.markParamsChanged();
}

u8* billboardReserveQuad(cPrim& prim, s32 key, const KxVector3& position, s32& depth) {
    if (cParticleGenerator::projectDepth(prim, position)) return nullptr;
    depth = key == 32767 ? primitiveDepthKey(prim, position) : key;
    if (depth < 0) return nullptr;
    depth = std::min(depth, 32766);
    return primitiveBufferAlloc(*prim.mpBuffer, 128);
}

void billboardCommitQuad(cPrim& prim, const u8* quad, u64 stateWord, s32 depth) {
    prim.mpBuffer->commit();
    primitiveAddTag(prim, stateWord, primitiveSortKey(prim, depth), quad, 4, 6);
}

bool billboardAddQuad(cPrim& prim, const void* vertices, u64 stateWord, s32 key, const KxVector3& position) {
    s32 depth = 0;
    u8* out = billboardReserveQuad(prim, key, position, depth);
    if (out == nullptr) return false;
    std::memcpy(out, vertices, 128);
    billboardCommitQuad(prim, out, stateWord, depth);
    return true;
}

void billboardAttachOwnerLight(cParticleGenerator& g, cDraw& draw) {
    constexpr u32 kQuadBuilderOwnerLightFlag = 1u << 27;
    if (!g.ownerHasLight() || (g.mFrameFlags & kQuadBuilderOwnerLightFlag) == 0) return;
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, g.mPrimitiveKind, g.mpEffect) : nullptr;
    if (prim != nullptr) g.attachOwnerLight(*prim);
}

cPrim* billboardBeginBatch(cParticleGenerator& g, cDraw& draw, s32& key, u32& level) {
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, g.mPrimitiveKind, g.mpEffect) : nullptr;
    if (prim == nullptr) return nullptr;
    key = g.setupDrawState(draw, *prim);
    level = g.getLodLevel(draw);
    g.setupDrawMaterial(*prim);
    return prim;
}

cPrim* billboardBeginWalk(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded, cBillboardFade& fade,
                          s32& key, u32& level) {
    return billboardBeginStripWalk(g, draw, viewFactor, faded, false, fade, key, level);
}

bool billboardAnyDrawn(const cParticleGenerator& g, const cDraw& draw) {
    const u32 level = g.getLodLevel(draw);
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        if (billboardSlotDrawn(n->mIndex, level)) return true;
    }
    return false;
}

cPrim* billboardBeginStripWalk(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded, bool lodFirst,
                               cBillboardFade& fade, s32& key, u32& level) {
    if (faded && !billboardBeginFade(g, fade)) return nullptr;
    if (lodFirst && !billboardAnyDrawn(g, draw)) return nullptr;
    cPrim* prim = billboardBeginBatch(g, draw, key, level);
    if (prim == nullptr || !faded) return prim;
    billboardFadeAfterSetup(g, draw, viewFactor, fade);
    // A generator faded out entirely draws nothing, its batch set up.
    return fade.mPerParticle || fade.mGenerator != 0 ? prim : nullptr;
}

// ---- Billboard and LiteBillboard quads ----

KxVector3 billboardDrawPosition(const cParticleGenerator& g, const cParticleNodeBase& node) {
    return quadBuilderBlend(node.mPos[billboardPreviousSlot(node)], node.mPos[billboardCurrentSlot(node)], g.mSubFrame);
}

namespace {

// A Billboard-layout record's values blended between its two slots at the
// generator's sub-frame, as the quads and the GPU records draw them.
struct cBillboardBlended {
    u32 mColor;
    f32 mSize, mRotation, mVertexValue;
    u32 mFrame;
    s32 mFactor;
};

// False (the rest left unset) when the blended colour's alpha is 0.
inline bool billboardBlendRecord(const cParticleGenerator& g, const cBillboardRecord& p, s32 alphaScale,
                                 cBillboardBlended& out) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 f = g.mSubFrame;
    const s32 k = s32(g.mSubFrame256);
    out.mColor = billboardBlendColor(p.mColor[q], p.mColor[c], k, alphaScale);
    if ((out.mColor >> 24) == 0) return false;
    const auto blend = [&](u32 field) { return p.mShape[q][field] + (p.mShape[c][field] - p.mShape[q][field]) * f; };
    out.mFrame = particlePatternFrameForDraw(p.mPattern, p.mShape[q][cBillboardRecord::SHAPE_FRAME],
                                             p.mShape[c][cBillboardRecord::SHAPE_FRAME], f);
    out.mSize = blend(cBillboardRecord::SHAPE_SIZE);
    out.mRotation = blend(cBillboardRecord::SHAPE_ROTATION);
    out.mVertexValue = blend(cBillboardRecord::SHAPE_VALUE);
    out.mFactor = billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k);
    return true;
}

// Two 64-bit words of a vertex, stored as one.
using cQuadWords = u64 __attribute__((vector_size(16)));
// Four 32-bit words, moved and compared as bits.
using cQuadBits = u32 __attribute__((vector_size(16)));

// What a quad walk looks up once per call (the pivot, the packed kind
// value, the sub-frame) and the words of the last frame it drew: particles
// of one pattern that does not animate share one rectangle, so a walk looks
// up its frame and packs its texels and corners once.
struct cBillboardQuadCall {
    const cParticleGenerator* mpGenerator;
    bool mPivot;
    s32 mPivotX, mPivotY;
    f32 mSubFrame;
    s32 mSubFrame256;
    u64 mKindWord;  // the vertices' kind value at bits 32-47 of the texel word
    u32 mLastPattern = ~0u, mLastFrame = ~0u, mLastFlips = ~0u;
    u16 mLastRect[4] = {};
    bool mLastFound = false;
    // Each corner's last two words but the particle's bits: U and V with
    // the kind value, and the corner bytes at bits 32-47 of the last word.
    cQuadWords mCornerPairs[4] = {};

    explicit cBillboardQuadCall(const cParticleGenerator& g)
        : mpGenerator(&g),
          mPivot((g.mDrawFlags & kQuadBuilderPivotMode) != 0),
          mPivotX(g.mDrawParam.s32At(kQuadBuilderPivotX)),
          mPivotY(g.mDrawParam.s32At(kQuadBuilderPivotY)),
          mSubFrame(g.mSubFrame),
          mSubFrame256(s32(g.mSubFrame256)),
          mKindWord(u64(billboardPackKindValue(g.mDrawParam.s32At(kQuadBuilderKindValue))) << 32) {}

    // The frame's rectangle; false when the pattern image lacks the frame.
    // The lookup writes a copy: the call's own address never leaves the
    // walk, so the quad stores cannot reach its words, which then stay in
    // registers.
    [[gnu::always_inline]] bool rect(u32 pattern, u32 frame) {
        if (pattern != mLastPattern || frame != mLastFrame) {
            u16 found[4];
            std::memcpy(found, mLastRect, sizeof found);
            mLastFound = billboardPatternRect(*mpGenerator, pattern, frame, found);
            std::memcpy(mLastRect, found, sizeof found);
            mLastPattern = pattern, mLastFrame = frame, mLastFlips = ~0u;
            const cBillboardCornerOffsets c =
                billboardCornerOffsets(mLastRect[2], mLastRect[3], mPivot, mPivotX, mPivotY);
            for (u32 i = 0; i < 4; ++i) {
                const s32 x = (i & 1u) != 0 ? c.mRight : c.mLeft, y = (i & 2u) != 0 ? c.mBottom : c.mTop;
                mCornerPairs[i][1] = u64(u8(x)) << 32 | u64(u8(y)) << 40;
            }
        }
        return mLastFound;
    }

    // The texel words of the last rectangle under the draw flags' flips.
    void texels(u32 drawFlags) {
        const u32 flips = drawFlags & (kBillboardFlipU | kBillboardFlipV | kBillboardSwap);
        if (flips == mLastFlips) return;
        mLastFlips = flips;
        const cBillboardCornerTexels t = billboardCornerTexels(mLastRect[0], mLastRect[1], mLastRect[2], mLastRect[3], flips);
        for (u32 i = 0; i < 4; ++i) mCornerPairs[i][0] = mKindWord | u64(t.mU[i]) | u64(t.mV[i]) << 16;
    }

    // Whether the particle draws: its blended colour (into mColour) has
    // alpha and its frame lies inside the pattern image. `c` and `q` are
    // its current and previous slots, which the walk reads once.
    [[gnu::always_inline]] bool accept(const cBillboardRecord& p, s32 alphaScale, u32 c, u32 q) {
        // At a whole frame the blend is the previous slot's colour as it stands.
        mColour = mSubFrame256 == 0 && alphaScale == 256
                      ? p.mColor[q]
                      : billboardBlendColor(p.mColor[q], p.mColor[c], mSubFrame256, alphaScale);
        if ((mColour >> 24) == 0) return false;
        const u32 frame = particlePatternFrameForDraw(p.mPattern, p.mShape[q][cBillboardRecord::SHAPE_FRAME],
                                                      p.mShape[c][cBillboardRecord::SHAPE_FRAME], mSubFrame);
        return rect(p.mPattern.mPattern, frame);
    }

    // The quad of the particle accept took at `position` (w +0) into `out`,
    // as billboardBuildQuad lays it. Each vertex goes out as two 16-byte
    // halves made in registers: the point and colour, which the four
    // share, and its corner's pair with the particle's bits.
    [[gnu::always_inline]] void emit(u8* out, const cBillboardRecord& p, const KxVector3& position, u32 c, u32 q) {
        texels(billboardDrawFlags(p));
        cQuadBits head;
        std::memcpy(&head, static_cast<const void*>(&position), sizeof head);  // x, y, z, then the colour
        head[3] = mColour;
        const cQuadWords particle =
            shapeWords(p, c, q) | cQuadWords{0, u64(u8(billboardPackPattern(billboardPatternNumber(p)))) << 56};
        for (u32 i = 0; i < 4; ++i) {
            u8* vertex = out + i * sizeof(cBillboardVertex);
            const cQuadWords words = mCornerPairs[i] | particle;
            std::memcpy(vertex, &head, sizeof head);
            std::memcpy(vertex + 16, &words, sizeof words);
        }
    }

    // The factor word and the size, rotation and value word (its pattern
    // byte 0) of the particle's shape rows and factors: the last particle's
    // words again when its rows and factors held the same bits, as the
    // particles of one birth step mostly do.
    [[gnu::always_inline]] cQuadWords shapeWords(const cBillboardRecord& p, u32 c, u32 q) {
        cQuadBits from, to;
        std::memcpy(&from, p.mShape[q], sizeof from);
        std::memcpy(&to, p.mShape[c], sizeof to);
        const u64 factors = u64(p.mFactor88[q]) | u64(p.mFactor88[c]) << 32;
        const cQuadBits same = (from == mLastFrom) & (to == mLastTo);
        u64 lanes[2];
        std::memcpy(lanes, &same, sizeof lanes);
        if ((lanes[0] & lanes[1]) == ~0ull && factors == mLastFactors) return mLastShapeWords;
        mLastFrom = from, mLastTo = to, mLastFactors = factors;
        mLastShapeWords = packShape(from, to, factors);
        return mLastShapeWords;
    }

    // Size, rotation and value blended in lanes, each as its scalar blend,
    // and the factors (previous slot's in the low half) at the sub-frame.
    cQuadWords packShape(const cQuadBits& fromBits, const cQuadBits& toBits, u64 factors) const {
        EffectLanes from, to;
        std::memcpy(&from, &fromBits, sizeof from);
        std::memcpy(&to, &toBits, sizeof to);
        const EffectLanes shape = from + (to - from) * effectLanesSplat(mSubFrame);
        const f32 size = shape[0], rotation = shape[1], value = shape[2];
        const u16 factor = u16(billboardBlendFixed(s32(u32(factors)), s32(u32(factors >> 32)), mSubFrame256));
        const u64 tail = u64(billboardPackSize(size)) | u64(billboardPackRotation12(rotation)) << 16 |
                         u64(billboardPackVertexValue(value)) << 48;
        return cQuadWords{u64(factor) << 48, tail};
    }

    // The position (billboardDrawPosition at the call's copy of the
    // sub-frame) only once the particle draws: the lookup of a new frame
    // would otherwise hold it across a call.
    [[gnu::always_inline]] bool write(u8* out, const cBillboardRecord& p, s32 alphaScale) {
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        if (!accept(p, alphaScale, c, q)) return false;
        emit(out, p, quadBuilderBlend(p.mPos[q], p.mPos[c], mSubFrame), c, q);
        return true;
    }

    u32 mColour = 0;
    // The last shape rows and factors packed, and their words: zero rows
    // and factors to begin with, packed by the constructor.
    cQuadBits mLastFrom{}, mLastTo{};
    u64 mLastFactors = 0;
    cQuadWords mLastShapeWords = packShape(mLastFrom, mLastTo, mLastFactors);
};

}  // namespace

void billboardDrawQuads(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded) {
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(g, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    cBillboardQuadCall call(g);
    cParticleQuadTarget target(*prim, key);
    for (const cParticleNodeBase* node = g.mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cBillboardRecord*>(node);
        const KxVector3 position = billboardDrawPosition(g, p);
        const s32 alphaScale = faded ? billboardParticleFade(g, fade, p, position, viewFactor) : viewFactor;
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        if (alphaScale == 0 || !call.accept(p, alphaScale, c, q)) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        s32 depth = 0;
        u8* out = target.reserve(position, depth);
        if (out == nullptr) continue;
        call.emit(out, p, position, c, q);
        target.commit(out, billboardQuadStateWord(billboardDrawFlags(p), billboardGeneratorFlags(p), prim->mRecordIndex, true),
                      depth, 6);
    }
}

bool cParticleGeneratorBillboard::writeParticleQuad(u8* out, const cParticleNodeBase& node, s32 viewFactor) const {
    cBillboardQuadCall call(*this);
    return call.write(out, static_cast<const cBillboardRecord&>(node), viewFactor);
}

u32 cParticleGeneratorBillboard::writeParticleQuads(u8* out, s32 viewFactor) const {
    constexpr u32 kQuadBytes = sizeof(cBillboardVertex) * 4;
    cBillboardQuadCall call(*this);
    u8* at = out;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (call.write(at, *static_cast<const cBillboardRecord*>(node), viewFactor)) at += kQuadBytes;
    }
    return u32((at - out) / kQuadBytes);
}

// ---- GPU lists ----

void cParticleGeneratorBillboard::drawGpuList(cDraw& draw, s32 viewFactor, bool faded) {
    if (mpGpuContext == nullptr) return;
    cBillboardFade fade;
    if (faded && !billboardBeginFade(*this, fade)) return;
    const u32 level = getLodLevel(draw);
    if (faded) billboardFadeAfterSetup(*this, draw, viewFactor, fade);
    u32 count = 0;
    bool begun = false;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cBillboardRecord*>(node);
        const KxVector3 position = billboardDrawPosition(*this, p);
        s32 alphaScale = viewFactor;
        if (faded) {
            alphaScale = billboardParticleFade(*this, fade, p, position, viewFactor);
            if (alphaScale == 0) continue;
        }
        cBillboardBlended blended;
        if (!billboardBlendRecord(*this, p, alphaScale, blended)) continue;
        if (!begun) {
            if (mpGpuContext->begin(draw) != 0) return;
            begun = true;
        }
        cGpuBillboardRecord record{};
        record.mPosition[0] = position.x, record.mPosition[1] = position.y, record.mPosition[2] = position.z;
        record.mColor = blended.mColor;
        record.mSize = billboardPackSize(blended.mSize);
        record.mFrame = u16(blended.mFrame);
        record.mFactor = u16(blended.mFactor);
        record.mRotation = billboardPackRotation16(blended.mRotation);
        mpGpuContext->push(draw, &record);
        ++count;
    }
    if (count == 0) return;
    billboardDrawGpuRecords(*this, draw, count);
}

void billboardDrawGpuRecords(cParticleGenerator& g, cDraw& draw, u32 count) {
    rEffectAnim::Pattern pattern{};
    const rEffectAnim* anim = billboardPatternImage(g);
    if (anim != nullptr) anim->getPattern(g.mDrawParam.u8At(kQuadBuilderPatternBase), pattern);
    const s32 grid[2] = {pattern.mGridX, pattern.mGridY};
    g.mpGpuContext->setTexture(draw, particleEntryTexture(g.mpEntry, rEffectList::SLOT_TEXTURE0), grid,
                               pattern.mCellEdge, pattern.mColumns, pattern.mCells);
    const u32 flags[2] = {
        billboardDrawFlags(g.mDrawParam.u8At(kQuadBuilderDrawByte), g.mDrawParam.u16At(kQuadBuilderPatternFlags)),
        g.mFrameFlags};
    // The depth also keeps the generator's colour filter in the drawing thread's slot.
    g.mpGpuContext->draw(draw, g.mPrimitiveKind, count, flags, s32(g.calcDrawDepth(draw)));
}

// ---- SizeBillboard quads ----

KxVector4 cParticleGeneratorSizeBillboard::interpolateSize(const cSizeBillboardRecord& p, f32 f) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    f32 out[4];
    for (u32 i = 0; i < 4; ++i) {
        const f32 from = p.mGrowth[q] * p.mSize[q][i];
        out[i] = from + f * (p.mGrowth[c] * p.mSize[c][i] - from);
    }
    return {out[0], out[1], out[2], out[3]};
}

namespace {

void sizeBillboardDrawQuads(cParticleGeneratorSizeBillboard& g, cDraw& draw, s32 viewFactor, bool faded) {
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(g, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    const f32 f = g.mSubFrame;
    const s32 k = s32(g.mSubFrame256);
    const s32 kindValue = g.mDrawParam.s32At(kQuadBuilderKindValue);
    const bool pivot = (g.mDrawFlags & kQuadBuilderPivotMode) != 0;
    for (const cParticleNodeBase* node = g.mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cSizeBillboardRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const KxVector3 position = quadBuilderBlend(p.mPos[q], p.mPos[c], f);
        s32 alphaScale = viewFactor;
        if (faded) {
            alphaScale = billboardParticleFade(g, fade, p, position, viewFactor);
            if (alphaScale == 0) continue;
        }
        cBillboardQuadInput in;
        in.mColor = billboardBlendColor(p.mColor[q], p.mColor[c], k, alphaScale);
        if ((in.mColor >> 24) == 0) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        in.mPosition = position;
        in.mSize = 0.0f;
        in.mRotation = p.mRotation[q] + (p.mRotation[c] - p.mRotation[q]) * f;
        in.mVertexValue = 0.0f;
        in.mFactor = billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k);
        in.mKindValue = kindValue;
        in.mPattern = billboardPatternNumber(p);
        in.mDrawFlags = billboardDrawFlags(p);
        const u32 frame = particlePatternFrameForDraw(p.mPattern, p.mFrame[q], p.mFrame[c], f);
        if (!billboardPatternRect(g, p.mPattern.mPattern, frame, in.mRect)) continue;
        const KxVector4 size = cParticleGeneratorSizeBillboard::interpolateSize(p, f) * g.mUniformScale;
        cSizeBillboardVertex quad[4];
        sizeBillboardBuildQuad(quad, in, size.x, size.y, size.z, size.w, pivot);
        const u64 state = billboardQuadStateWord(in.mDrawFlags, billboardGeneratorFlags(p), prim->mRecordIndex, false);
        billboardAddQuad(*prim, quad, state, key, position);
    }
}

}  // namespace

void cParticleGeneratorSizeBillboard::drawQuads(cDraw& draw, s32 viewFactor) {
    sizeBillboardDrawQuads(*this, draw, viewFactor, false);
}

void cParticleGeneratorSizeBillboard::drawQuadsFaded(cDraw& draw, s32 viewFactor) {
    sizeBillboardDrawQuads(*this, draw, viewFactor, true);
}
