// The strip builders of the texture-line and line generators: every
// visible particle one line strip of its interpolated points, coloured along
// its length, written as one primitive entry of the batch.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorLineBase.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kStripLineKindValue = 12;
constexpr u32 kStripLineTrimPoints = 1u << 17;
// Vertex type 1 (line strip); bits 1-4 and the record index bits 16-25
// are the builder's.
constexpr u32 kStripLineVertexType = 1;
constexpr u32 kStripLineClearedBits = 0x1Eu | 0x3FFu << 16;
constexpr s32 kStripLineOwnDepth = 32767;
constexpr s32 kStripLineDepthMax = 32766;
// Second state word bit 22: the renderer reads the vertices through the
// decal layout, whose texture coordinates are 4.12 signed words.
constexpr u32 kStripLineLayoutBit = 1u << 22;

KxVector3 stripLineBlendedPosition(const cParticleNodeBase& p, f32 x) {
    const KxVector3& a = p.mPos[billboardPreviousSlot(p)];
    return a + (p.mPos[billboardCurrentSlot(p)] - a) * x;
}

// A colour channel of the ramp: its first value and its span to the second.
struct cStripRampChannel {
    s32 mFrom, mSpan;
    cStripRampChannel(u32 first, u32 second, u32 shift)
        : mFrom(s32(first >> shift & 0xFFu)), mSpan(s32(second >> shift & 0xFFu) - mFrom) {}
    u32 at(s32 j, u32 shift) const { return (u32(mFrom + (mSpan * j >> 8)) & 0xFFu) << shift; }
};

// The ramp weights (0..256) of a strip's points, the mode fixed so that its
// weight takes no switch per point.
template <u32 Mode>
void stripLineRampWeights(s32* out, u32 count, u32 peak) {
    const u32 last = count - 1;
    for (u32 i = 0; i < count; ++i) out[i] = particleTruncate(polylineGradientWeight(Mode, i, last, peak) * 256.0f);
}

void stripLineRampWeightsOf(s32* out, u32 mode, u32 count, u32 peak) {
    switch (mode) {
        case 1: stripLineRampWeights<1>(out, count, peak); break;
        case 2: stripLineRampWeights<2>(out, count, peak); break;
        case 3: stripLineRampWeights<3>(out, count, peak); break;
        case 4: stripLineRampWeights<4>(out, count, peak); break;
        default: stripLineRampWeights<5>(out, count, peak); break;
    }
}

// The ramped colours of a strip's points, the channels held in registers.
void stripLineRamp(cStripPoint* out, const s32* weights, u32 count, u32 first, u32 second, u16 factor) {
    const cStripRampChannel c0(first, second, 0), c1(first, second, 8), c2(first, second, 16),
        c3(first, second, 24);
    for (u32 i = 0; i < count; ++i) {
        const s32 j = weights[i];
        out[i].mColor = c0.at(j, 0) | c1.at(j, 8) | c2.at(j, 16) | c3.at(j, 24);
        out[i].mFactor = factor;
    }
}

// The strip vertices of the prepared points, the kind's texture choice
// made once a strip rather than per point.
template <bool Textured>
void stripLineVertices(cStripVertex* vertices, const cStripPoint* in, u32 count, u16 kindValue, s8 pattern) {
    for (u32 i = 0; i < count; ++i) {
        cStripVertex& v = vertices[i];
        std::memcpy(v.mPosition, in[i].mPosition, sizeof(v.mPosition));
        v.mColor = in[i].mColor;
        v.mU = Textured ? polygonPackTexCoord(in[i].mU) : 0;
        v.mV = Textured ? polygonPackTexCoord(in[i].mV) : 0;
        v.mKindValue = kindValue;
        v.mFactor = in[i].mFactor;
        // Bytes the layout leaves unused are zeros, so that frames repeat.
        std::memset(v.mReserved, 0, sizeof(v.mReserved));
        v.mPattern = pattern;
    }
}

}  // namespace

// The ramp weights of the last strip of a walk: they depend on the mode,
// count and peak alone, which the strips of one entry share.
struct cStripRampTable {
    u32 mMode = 0, mCount = 0, mPeak = 0;
    std::vector<s32> mWeights;

    const s32* weights(u32 mode, u32 count, u32 peak) {
        if (mWeights.empty() || mode != mMode || count != mCount || peak != mPeak) {
            mWeights.resize(count);
            stripLineRampWeightsOf(mWeights.data(), mode, count, peak);
            mMode = mode, mCount = count, mPeak = peak;
        }
        return mWeights.data();
    }
};

// ---- Colours ----

bool cParticleGeneratorLineBase::prepareStrip(const cStripLineRecord& p, u8* points, s32 alpha, u32 count,
                                              u32 peak, cStripRampTable* ramp) const {
    const u32 mode = p.getRampMode();
    // One point has no length to ramp along.
    if (count == 0 || (count == 1 && mode != 0)) return false;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const s32 k = s32(mSubFrame256);
    const u16 factor = u16(u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), k)));
    const u32 first = billboardBlendColor(p.mColor[q][0], p.mColor[c][0], k, alpha);
    auto* out = reinterpret_cast<cStripPoint*>(points);
    if (mode == 0) {
        if ((first >> 24) == 0) return false;
        for (u32 i = 0; i < count; ++i) out[i].mColor = first, out[i].mFactor = factor;
    } else {
        const u32 second = billboardBlendColor(p.mColor[q][1], p.mColor[c][1], k, alpha);
        if ((first >> 24) == 0 && (second >> 24) == 0) return false;
        cStripRampTable own;
        cStripRampTable& table = ramp != nullptr ? *ramp : own;
        stripLineRamp(out, table.weights(mode, count, peak), count, first, second, factor);
    }
    writeStripTexCoords(p, points, count);
    return true;
}

bool cParticleGeneratorLineBase::writeStripColors(const cStripLineRecord& p, u8* points, s32 alpha,
                                                  cStripRampTable* ramp) const {
    return prepareStrip(p, points, alpha, p.mLineWord >> 8 & 0xFFu, p.getPeak(), ramp);
}

bool cParticleGeneratorLineBase::writeResampledStripColors(const cStripLineRecord& p, u8* points, s32 alpha,
                                                           u32 count, cStripRampTable* ramp) const {
    const u32 n = p.mLineWord >> 8 & 0xFFu;
    // The peak moves with the count: a ramp over fewer than two points of
    // the particle has no span to move it along, and draws nothing.
    if (p.getRampMode() != 0 && n < 2) return false;
    const u32 peak = n >= 2 && count != 0 ? p.getPeak() * (count - 1) / (n - 1) : 0;
    return prepareStrip(p, points, alpha, count, peak, ramp);
}

// ---- Points ----

u32 cParticleGeneratorLineBase::stripPoints(const cParticleNodeBase* node, u8* scratch, u64 bytes, bool attached,
                                            bool& resampled) const {
    const u32 n = getPointCount(), s = getSegments();
    resampled = s > 0;
    if (n == 0 || stripScratchBytes() > bytes) return 0;
    if (attached) {
        const cParticlePointSet* set =
            mpStripTrackers != nullptr && node->mIndex < mCapacity ? &mpStripTrackers[node->mIndex] : nullptr;
        if (set == nullptr || set->mpPoints == nullptr || set->mCount < n) return 0;
        if (s > 0) return tessellateAttachedPoints(node, scratch, n, s);
        gatherStripPoints(node, scratch, n);
        return n;
    }
    const bool trim = (mDrawFlags & kStripLineTrimPoints) != 0;
    resampled = resampled || trim;
    if (s > 0) {
        return trim ? buildSmoothStrip(node, scratch, bytes, n, s) : interpolateAndTessellate(node, scratch, bytes, n, s);
    }
    return trim ? interpolateAndClip(node, scratch, n) : interpolateHistoryPoints(node, scratch, n);
}

u32 cParticleGeneratorLineBase::prepareDrawnStrip(const cParticleNodeBase* node, u8* scratch, u64 bytes,
                                                  bool attached, s32 alpha, cStripRampTable* ramp) const {
    bool resampled = false;
    const u32 count = stripPoints(node, scratch, bytes, attached, resampled);
    if (count == 0) return 0;
    const auto& p = *static_cast<const cStripLineRecord*>(node);
    const bool ready =
        resampled ? writeResampledStripColors(p, scratch, alpha, count, ramp) : writeStripColors(p, scratch, alpha, ramp);
    return ready ? count : 0;
}

// ---- Strips ----

void cParticleGeneratorLineBase::addStrip(cPrim& prim, const cStripLineRecord& p, const u8* points, u32 count,
                                          s32 key) {
    const auto* in = reinterpret_cast<const cStripPoint*>(points);
    s32 depth = key;
    if (key == kStripLineOwnDepth) {
        depth = primitiveDepthKey(prim, {in[0].mPosition[0], in[0].mPosition[1], in[0].mPosition[2], 0.0f});
    }
    if (depth < 0) return;
    depth = std::min(depth, kStripLineDepthMax);
    u8* out = primitiveBufferAlloc(*prim.mpBuffer, count * u32(sizeof(cStripVertex)));
    if (out == nullptr) return;
    const u16 kindValue = billboardPackKindValue(mDrawParam.s32At(kStripLineKindValue));
    const s8 pattern = billboardPackPattern(billboardPatternNumber(p));
    const bool textured = mLayout.mTextured;
    auto* vertices = reinterpret_cast<cStripVertex*>(out);
    if (textured) stripLineVertices<true>(vertices, in, count, kindValue, pattern);
    else stripLineVertices<false>(vertices, in, count, kindValue, pattern);
    prim.mpBuffer->commit();
    // The line kind leaves the record index out of its entries.
    const u32 record = textured ? (prim.mRecordIndex & 0x3FFu) << 16 : 0;
    const u32 low = (billboardDrawFlags(p) & ~kStripLineClearedBits) | kStripLineVertexType | record;
    // A full tag list, or no command memory for the parameter copy, drops
    // this strip alone.
    const u32 high = textured ? billboardGeneratorFlags(p) | kStripLineLayoutBit : billboardGeneratorFlags(p);
    primitiveAddTag(prim, u64(low) | u64(high) << 32, primitiveSortKey(prim, depth), out, count, count + 2);
}

void cParticleGeneratorLineBase::drawStrips(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool attached,
                                            bool faded) {
    if (scratch == nullptr) return;
    // An entry without strip point sets (strip kind 4, or no points) has
    // nothing to draw its attached strips through.
    if (attached && mpStripTrackers == nullptr) return;
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginStripWalk(*this, draw, alpha, faded, faded, fade, key, level);
    if (prim == nullptr) return;
    cStripRampTable ramp;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cStripLineRecord*>(node);
        const KxVector3 position = stripLineBlendedPosition(p, mSubFrame);
        s32 a = alpha;
        if (faded) {
            a = billboardParticleFade(*this, fade, p, position, alpha);
            if (a == 0) continue;
        }
        const u32 count = prepareDrawnStrip(node, scratch, bytes, attached, a, &ramp);
        if (count == 0) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        addStrip(*prim, p, scratch, count, key);
    }
}
