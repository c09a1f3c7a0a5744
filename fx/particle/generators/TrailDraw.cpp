// The trail's draw: one vertex strip per visible particle, two vertices a
// strip point, recorded into the primitive renderer's frame memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/effect/rEffectAnim.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorTrail.h"
#include "render/primitive/cPrim.h"

namespace {

// Primitive word: bit 1 the strip topology, bits 0 and 2-4 cleared; the
// renderer's layout bit 22 of the high half cleared.
constexpr u64 kTrailWordCleared = 0x1Dull | 1ull << 54;
constexpr u64 kTrailStripTopology = 1ull << 1;

// A scroll value wrapped into 0..1.
f32 trailWrap(f32 x) {
    if (x < -1.0f) x = x - std::trunc(x) + 1.0f;
    else if (x > 1.0f) x = x - std::trunc(x) - 1.0f;
    return x < 0.0f ? x + 1.0f : x;
}

cTrailStripPoint* stripPoints(u8* area) { return reinterpret_cast<cTrailStripPoint*>(area); }

}  // namespace

u32 cParticleGeneratorTrail::gatherSmoothPoints(const cTrailRecord& p, u8* area, u32 s) const {
    const u32 v = validPoints(p);
    if (v < 4) return gatherPoints(p, area);
    return tessellateSpline(area, interpolateHistory(p, area, s), v, s);
}

u32 cParticleGeneratorTrail::gatherTrimmedPoints(const cTrailRecord& p, u8* area) const {
    const u32 v = gatherPoints(p, area);
    u32 run[2];
    return findTrailCut(area, v - 1, run) ? run[1] + 1 : 0;
}

u32 cParticleGeneratorTrail::gatherTrimmedSmoothPoints(const cTrailRecord& p, u8* area, u32 s) const {
    const u32 v = validPoints(p);
    if (v < 4) return gatherTrimmedPoints(p, area);
    const KxVector3* raw = interpolateHistory(p, area, s);
    u32 run[2];
    if (!findTrailCut16(raw, v - 1, run)) return 0;
    const u32 c = run[1] + 1;
    if (c >= 4) return tessellateSpline(area, raw, c, s);
    for (u32 k = 0; k < c; ++k) std::memcpy(stripPoints(area)[k].mPosition, &raw[k], 12);
    return c;
}

u32 cParticleGeneratorTrail::gatherFor(Gather gather, const cTrailRecord& p, u8* area, u32 s) const {
    switch (gather) {
        case Gather::PLAIN: return gatherPoints(p, area);
        case Gather::SMOOTH: return gatherSmoothPoints(p, area, s);
        case Gather::TRIMMED: return gatherTrimmedPoints(p, area);
        case Gather::TRIMMED_SMOOTH: return gatherTrimmedSmoothPoints(p, area, s);
    }
    return 0;
}

namespace {

cTrailAges trailAges(const cTrailRecord& p) {
    cTrailAges t;
    t.mAge = p.mAge;
    t.mLastSampleAge = p.mLastSampleAge;
    t.mInterval = p.mInterval;
    t.mGrowthStart = p.mGrowthStart, t.mRecordEnd = p.mRecordEnd;
    t.mFadeStart = p.mFadeStart, t.mEndAge = p.mEndAge;
    t.mTiming = (p.mHistoryWord & cTrailRecord::HISTORY_TIMING) != 0;
    t.mRecording = p.recording();
    t.mWholeFade = (p.mHistoryWord & cTrailRecord::HISTORY_WHOLE_FADE) != 0;
    t.mWidthFixed = (p.mHistoryWord & cTrailRecord::HISTORY_WIDTH_FIXED) != 0;
    return t;
}

}  // namespace

void cParticleGeneratorTrail::fillStripColors(const cTrailRecord& p, cTrailStripPoint* points, u32 c,
                                              cTrailAgeWindow w, u32 m, u32 s) const {
    trailFillColors(points, m, c, w.mOffset, w.mSpan, s, trailAges(p));
}

void cParticleGeneratorTrail::fillStripWidths(const cTrailRecord& p, cTrailStripPoint* points, cTrailAgeWindow w,
                                              u32 m, u32 s) const {
    const u32 c = currentOf(p), q = previousOf(p);
    const f32 w0 = p.mSize[q] + (p.mSize[c] - p.mSize[q]) * mSubFrame;
    trailFillWidths(points, m, w0, mUniformScale * p.mWidthRate, w.mOffset, w.mSpan, s, trailAges(p));
}

void cParticleGeneratorTrail::fillStripTexCoords(const cTrailRecord& p, cTrailStripPoint* points,
                                                 const f32 (&rect)[4], u32 m) const {
    const u32 c = currentOf(p), q = previousOf(p);
    const f32 size = p.mSize[q] + (p.mSize[c] - p.mSize[q]) * mSubFrame;
    // No width to divide by: the texture stands still along the strip.
    const f32 du = size != 0.0f ? (rect[2] - rect[0]) * p.mTexScale / size : 0.0f;
    const s32 w = s32(mSubFrame256);
    const u16 factor = u16(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w));
    f32 u0 = rect[0], v = rect[3];
    if (p.mScrollOffset != 0 && u32(p.mScrollOffset) + cTrailRecord::SCROLL_BYTES <= mNodeStride) {
        f32 state[2][2];
        std::memcpy(state, reinterpret_cast<const u8*>(&p) + p.mScrollOffset, sizeof(state));
        u0 += trailWrap(state[q][0] + (state[c][0] - state[q][0]) * mSubFrame);
        v += trailWrap(state[q][1] + (state[c][1] - state[q][1]) * mSubFrame);
    }
    if (p.mConsumed > 0.0f && m > 0) {
        // The texture stays on the ground the tail gave up.
        const KxVector3 tail = p.mPos[c] + p.relative(c)[0];
        const KxVector3 drawn{points[0].mPosition[0], points[0].mPosition[1], points[0].mPosition[2], 0.0f};
        u0 += (p.mConsumed - (tail - drawn).length()) * du;
    }
    trailFillTexCoords(points, m, u0, v, du, factor);
}

void cParticleGeneratorTrail::getPatternCell(const cTrailRecord& p, f32 (&rect)[4]) const {
    rect[0] = 0.0f, rect[1] = 0.0f, rect[2] = 1.0f, rect[3] = 1.0f;
    const rEffectAnim* anim = billboardPatternImage(*this);
    if (anim == nullptr) return;
    const u32 frame = particlePatternFrameForDraw(p.mPattern, p.mPatternFrame[previousOf(p)],
                                                  p.mPatternFrame[currentOf(p)], mSubFrame);
    // A frame the pattern lacks draws its first; a pattern the set lacks the
    // whole texture.
    rEffectAnim::Frame cell;
    if (!anim->getFrame(p.mPattern.mPattern, frame, cell) && !anim->getFrame(p.mPattern.mPattern, 0, cell)) return;
    rect[0] = cell.mLeft, rect[1] = cell.mTop, rect[2] = cell.mRight, rect[3] = cell.mBottom;
}

bool cParticleGeneratorTrail::addStrip(cPrim& prim, const cTrailRecord& p, const cTrailStripPoint* points, u32 m,
                                       s32 depth, f32 top) const {
    if (depth == 32767) {
        depth = primitiveDepthKey(prim, {points[0].mPosition[0], points[0].mPosition[1], points[0].mPosition[2], 0.0f});
    }
    if (depth < 0) return false;
    depth = std::min(depth, 32766);
    u8* out = primitiveBufferAlloc(*prim.mpBuffer, 2 * m * u32(sizeof(cTrailVertex)));
    if (out == nullptr) return false;
    cTrailVertexFrame frame;
    frame.mVertexWord = mDrawParam.u32At(TRAIL_KIND_VERTEX_WORD) + 32768u;
    frame.mPattern = billboardPatternNumber(p);
    frame.mFlips = u32(p.drawWord());
    frame.mTop = top;
    trailPackVertices(reinterpret_cast<cTrailVertex*>(out), points, m, frame);
    prim.mpBuffer->commit();
    const u64 word = (p.drawWord() & ~kTrailWordCleared & ~(nPrim::STATE_RECORD_MASK << nPrim::STATE_RECORD_SHIFT)) |
                     kTrailStripTopology | (u64(prim.mRecordIndex) & nPrim::STATE_RECORD_MASK) << nPrim::STATE_RECORD_SHIFT;
    return primitiveAddTag(prim, word, primitiveSortKey(prim, depth), out, 2 * m, 2 * m + 2) == 0;
}

void cParticleGeneratorTrail::draw(cDraw& draw) {
    const bool smooth = getSubdivisions() != 0, trim = (mDrawFlags & 1u << 17) != 0;
    const Gather gather = trim ? (smooth ? Gather::TRIMMED_SMOOTH : Gather::TRIMMED)
                               : (smooth ? Gather::SMOOTH : Gather::PLAIN);
    if (mDrawType == DRAW_PLAIN) drawStrips(draw, false, gather);
    else if (mDrawType == DRAW_FADED) drawStrips(draw, true, gather);
}

void cParticleGeneratorTrail::drawStrips(cDraw& draw, bool faded, Gather gather) {
    u8* area = mpEffect != nullptr ? mpEffect->getDrawTempBuffer() : nullptr;
    if (area == nullptr || mpEffect->getRequiredTempBuffer() < tempAreaBytes()) return;
    const s32 viewFactor = billboardViewFactor(*this);
    cBillboardFade fade;
    s32 depth = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(*this, draw, viewFactor, faded, fade, depth, level);
    if (prim == nullptr) return;
    const u32 s = getSubdivisions(), a = getSplitPoints();
    const s32 w = s32(mSubFrame256);
    f32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool first = true;
    cTrailStripPoint* points = stripPoints(area);
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cTrailRecord*>(node);
        // One rectangle, the first visible particle's, serves the draw.
        if (first && (p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) getPatternCell(p, rect);
        first = false;
        const u32 c = currentOf(p), q = previousOf(p);
        const KxVector3 at = p.mPos[q] + (p.mPos[c] - p.mPos[q]) * mSubFrame;
        const s32 g = faded ? billboardParticleFade(*this, fade, p, at, viewFactor) : viewFactor;
        if (g == 0) continue;
        const u32 colour = billboardBlendColor(p.mColor[q], p.mColor[c], w, g);
        if ((colour >> 24) == 0) continue;
        u32 m = gatherFor(gather, p, area, s);
        if (m == 0) continue;
        const cTrailAgeWindow window = trailAgeWindow(p.mLastSampleAge, p.mInterval, p.historyLength(), m, s);
        fillStripColors(p, points, colour, window, m, s);
        fillStripWidths(p, points, window, m, s);
        fillStripTexCoords(p, points, rect, m);
        m = trailSplitTexCoords(points, m, a);
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, at);
        addStrip(*prim, p, points, m, depth, rect[1]);
    }
}
