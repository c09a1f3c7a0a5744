// The draw routines of the polyline generators: every visible particle one
// ribbon, written as a primitive entry of the batch, or appended to the GPU
// strip context and submitted once per draw.
#include <algorithm>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/PolylineRibbons.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorPolyline.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

constexpr u32 kRibbonDrawByte = 3;
constexpr u32 kRibbonKindValue = 12;
constexpr u32 kRibbonPatternFlags = 80;
constexpr u32 kRibbonPatternBase = 82;
constexpr u32 kRibbonClipPoints = 1u << 17;
constexpr u32 kRibbonLayoutBit = 1u << 22;
constexpr u32 kRibbonClass = 2;
constexpr u32 kRibbonVertexBytes = 32;
// CPU ribbons reserve all their vertices inside one 128 KiB block.
constexpr u32 kRibbonPointsMax = 2048;

u32 currentOf(const cParticleNodeBase& n) { return billboardCurrentSlot(n); }
u32 previousOf(const cParticleNodeBase& n) { return billboardPreviousSlot(n); }

// previous + ((current - previous) x k >> 8) per byte, the shift arithmetic.
u32 ribbonBlendBytes(u32 previous, u32 current, s32 k) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const s32 a = s32(previous >> shift & 0xFFu), b = s32(current >> shift & 0xFFu);
        out |= (u32(a + ((b - a) * k >> 8)) & 0xFFu) << shift;
    }
    return out;
}

u32 ribbonScaleAlpha(u32 color, s32 alpha) {
    const u32 a = u32(s32(color >> 24) * alpha >> 8) & 0xFFu;
    return (color & 0x00FFFFFFu) | a << 24;
}

// Each byte of c0 toward c1 by K / 256.
u32 ribbonGradientColor(u32 c0, u32 c1, s32 k) { return ribbonBlendBytes(c0, c1, k); }

// The ribbon's values shared by every point.
struct cRibbonValues {
    u32 mColor0, mColor1;
    f32 mWidth0, mWidth1;
    u16 mFactor;
    u32 mColorMid, mWidthMid;
};

// The U and V wrap of a UV-scroll value into 0..1.
f32 ribbonWrap(f32 value) {
    if (value < -1.0f) value = value - f32(particleTruncate(value)) + 1.0f;
    else if (value > 1.0f) value = value - f32(particleTruncate(value) + 1);
    if (value < 0.0f) value += 1.0f;
    return value;
}

}  // namespace

// ---- Preparation ----

bool cParticleGeneratorPolyline::prepareRibbon(const cPolylineRecord& p, u8* points, u32 stride, s32 alpha, u32 n,
                                               bool allPoints) const {
    const u32 c = currentOf(p), q = previousOf(p);
    const s32 k = s32(mSubFrame256);
    const f32 b = mSubFrame;
    const u32 c0 = ribbonScaleAlpha(ribbonBlendBytes(p.mDrawColor[q][0], p.mDrawColor[c][0], k), alpha);
    const u32 c1 = ribbonScaleAlpha(ribbonBlendBytes(p.mDrawColor[q][1], p.mDrawColor[c][1], k), alpha);
    const u32 total = p.mPointCount;
    // Gradient middles are scaled by (n - 1) / (N - 1): with fewer than two
    // points per particle there is nothing to spread along, so the first
    // colour and width hold.
    const bool spread = total >= 2;
    const u32 colorMode = spread ? p.getColorGradient() : 0;
    const u32 widthMode = spread ? p.mWidthGradient : 0;
    if (colorMode == 0 && (c0 >> 24) == 0) return false;
    if (colorMode != 0 && (c0 >> 24) == 0 && (c1 >> 24) == 0) return false;
    const auto scaleMid = [&](u32 mid) { return allPoints || !spread ? mid : mid * (n - 1) / (total - 1); };
    const u32 colorMid = scaleMid(p.mColorMid), widthMid = scaleMid(p.mWidthMid);
    const u16 factor = u16(s32(p.mFactor88[q]) + ((s32(p.mFactor88[c]) - s32(p.mFactor88[q])) * k >> 8));
    const f32 w0 = p.mWidth[q] + (p.mWidth[c] - p.mWidth[q]) * b;
    const f32 w1 = p.mWidth2[q] + (p.mWidth2[c] - p.mWidth2[q]) * b;
    const u32 last = n > 0 ? n - 1 : 0;
    for (u32 i = 0; i < n; ++i) {
        u8* at = points + u64(i) * stride;
        const u32 color =
            colorMode == 0 ? c0
                           : ribbonGradientColor(c0, c1,
                                                 particleTruncate(256.0f * polylineGradientWeight(colorMode, i, last,
                                                                                                  colorMid)));
        const f32 width = widthMode == 0 ? w0 : w0 + (w1 - w0) * polylineGradientWeight(widthMode, i, last, widthMid);
        std::memcpy(at + 12, &color, 4);
        if (stride == sizeof(cGpuRibbonPoint)) {
            std::memcpy(at + offsetof(cGpuRibbonPoint, mFactor), &factor, 2);
            std::memcpy(at + offsetof(cGpuRibbonPoint, mWidth), &width, 4);
        } else {
            std::memcpy(at + offsetof(cRibbonPoint, mWidth), &width, 4);
            std::memcpy(at + offsetof(cRibbonPoint, mFactor), &factor, 2);
        }
    }
    return true;
}

bool cParticleGeneratorPolyline::ribbonCell(const cPolylineRecord& p, u64& cell) const {
    const u32 frame = particlePatternFrameForDraw(p.mPattern, p.mPatternFrame[previousOf(p)],
                                                  p.mPatternFrame[currentOf(p)], mSubFrame);
    u16 rect[4];
    // A frame outside the pattern table skips the ribbon.
    if (!billboardPatternRect(*this, p.mPattern.mPattern, frame, rect)) return false;
    cell = polylinePackCell(rect[0], rect[1], rect[2], rect[3]);
    return true;
}

void cParticleGeneratorPolyline::prepareRunCoordinates(const cPolylineRecord& p, u8* points, u32 n) const {
    f32 u = 0.0f, v = 1.0f;
    if (p.mUvScrollOffset != 0 && u32(p.mUvScrollOffset) + cPolylineRecord::SCROLL_BYTES <= mNodeStride) {
        f32 state[2][2];
        std::memcpy(state, reinterpret_cast<const u8*>(&p) + p.mUvScrollOffset, sizeof(state));
        const u32 c = currentOf(p), o = c ^ 1u;
        u = ribbonWrap(state[o][0] + (state[c][0] - state[o][0]) * mSubFrame);
        v = ribbonWrap(state[o][1] + (state[c][1] - state[o][1]) * mSubFrame) + 1.0f;
    }
    auto* r = reinterpret_cast<cRibbonPoint*>(points);
    const f32 w0 = p.mWidth[previousOf(p)] + (p.mWidth[currentOf(p)] - p.mWidth[previousOf(p)]) * mSubFrame;
    for (u32 i = 0; i < n; ++i) {
        if (i > 0) {
            const KxVector3 a{r[i - 1].mPosition[0], r[i - 1].mPosition[1], r[i - 1].mPosition[2], 0.0f};
            const KxVector3 b{r[i].mPosition[0], r[i].mPosition[1], r[i].mPosition[2], 0.0f};
            const f32 next = u + (b - a).length() * p.mTexLength / w0;
            // Past 255 (or no width to divide by) the coordinate holds at 255.
            u = next <= 255.0f ? next : 255.0f;
        }
        r[i].mU = u;
        r[i].mV = v;
    }
}

bool cParticleGeneratorPolyline::prepareRunRibbon(const cPolylineRecord& p, u8* points, s32 alpha, u32 n) const {
    if (!prepareRibbon(p, points, sizeof(cRibbonPoint), alpha, n, false)) return false;
    prepareRunCoordinates(p, points, n);
    return true;
}

bool cParticleGeneratorPolyline::prepareCellRibbon(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha,
                                                   u32 n) const {
    if (!prepareRibbon(p, points, sizeof(cRibbonPoint), alpha, n, false)) return false;
    return ribbonCell(p, cell);
}

bool cParticleGeneratorPolyline::prepareCellRibbonAllPoints(const cPolylineRecord& p, u8* points, u64& cell,
                                                            s32 alpha) const {
    if (!prepareRibbon(p, points, sizeof(cRibbonPoint), alpha, p.mPointCount, true)) return false;
    return ribbonCell(p, cell);
}

bool cParticleGeneratorPolyline::prepareGpuRibbon(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha,
                                                  u32 n) const {
    if (!prepareRibbon(p, points, sizeof(cGpuRibbonPoint), alpha, n, false)) return false;
    return ribbonCell(p, cell);
}

bool cParticleGeneratorPolyline::prepareGpuRibbonAllPoints(const cPolylineRecord& p, u8* points, u64& cell,
                                                           s32 alpha) const {
    if (!prepareRibbon(p, points, sizeof(cGpuRibbonPoint), alpha, p.mPointCount, true)) return false;
    return ribbonCell(p, cell);
}

// ---- Point sources ----

u32 cParticleGeneratorPolyline::ribbonPoints(const cParticleNodeBase* node, u8* scratch, u64 bytes, bool chain,
                                             bool clip, u32 stride, bool& allPoints) const {
    const u32 n = getPointCount(), s = getSubdivisions();
    allPoints = false;
    if (n == 0 || u64(drawnPointCount()) * stride > bytes) return 0;
    if (chain) {
        const cParticlePointSet* set =
            mpStripTrackers != nullptr && node->mIndex < mCapacity ? &mpStripTrackers[node->mIndex] : nullptr;
        if (set == nullptr || set->mpPoints == nullptr || set->mCount < n) return 0;
        if (s > 0) return tessellateAttachedPoints(node, scratch, n, s);
        gatherStripPoints(node, scratch, n);
        allPoints = true;
        return n;
    }
    const bool gpu = stride == sizeof(cGpuRibbonPoint);
    if (s > 0) {
        if (clip) return gpu ? buildSmoothStrip32(node, scratch, bytes, n, s) : buildSmoothStrip(node, scratch, bytes, n, s);
        return gpu ? interpolateAndTessellate32(node, scratch, bytes, n, s)
                   : interpolateAndTessellate(node, scratch, bytes, n, s);
    }
    if (clip) return gpu ? interpolateAndClip32(node, scratch, n) : interpolateAndClip(node, scratch, n);
    allPoints = true;
    return gpu ? interpolateHistoryPoints32(node, scratch, n) : interpolateHistoryPoints(node, scratch, n);
}

// ---- CPU ribbons ----

void cParticleGeneratorPolyline::drawCpuRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool chain,
                                                bool cell, bool faded) {
    if (scratch == nullptr) return;
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginStripWalk(*this, draw, alpha, faded, faded && (cell || chain), fade, key, level);
    if (prim == nullptr) return;
    const s32 kindValue = mDrawParam.s32At(kRibbonKindValue);
    // Run ribbons always take the clipped stretch of their path.
    const bool clip = !cell || (mDrawFlags & kRibbonClipPoints) != 0;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cPolylineRecord*>(node);
        const KxVector3 position = p.mPos[previousOf(p)] + (p.mPos[currentOf(p)] - p.mPos[previousOf(p)]) * mSubFrame;
        s32 a = alpha;
        if (faded) {
            a = billboardParticleFade(*this, fade, p, position, alpha);
            if (a == 0) continue;
        }
        bool allPoints = false;
        const u32 n = ribbonPoints(node, scratch, bytes, chain, clip, sizeof(cRibbonPoint), allPoints);
        if (n == 0 || n > kRibbonPointsMax) continue;
        u64 ribbonCellWord = 0;
        const bool ready = !cell                 ? prepareRunRibbon(p, scratch, a, n)
                           : allPoints           ? prepareCellRibbonAllPoints(p, scratch, ribbonCellWord, a)
                                                 : prepareCellRibbon(p, scratch, ribbonCellWord, a, n);
        if (!ready) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        const auto* points = reinterpret_cast<const cRibbonPoint*>(scratch);
        s32 depth = key;
        if (key == 32767) depth = primitiveDepthKey(*prim, {points[0].mPosition[0], points[0].mPosition[1],
                                                            points[0].mPosition[2], 0.0f});
        if (depth < 0) continue;
        depth = std::min(depth, 32766);
        u8* out = primitiveBufferAlloc(*prim->mpBuffer, 2 * kRibbonVertexBytes * n);
        if (out == nullptr) continue;
        auto* vertices = reinterpret_cast<cRibbonVertex*>(out);
        if (cell) polylineWriteCellRibbon(vertices, points, n, ribbonCellWord, billboardDrawFlags(p), kindValue,
                                          billboardPatternNumber(p));
        else polylineWriteRunRibbon(vertices, points, n, billboardDrawFlags(p), kindValue, billboardPatternNumber(p));
        prim->mpBuffer->commit();
        const u32 high = cell ? billboardGeneratorFlags(p) | kRibbonLayoutBit : billboardGeneratorFlags(p) & ~kRibbonLayoutBit;
        const u32 low = (billboardDrawFlags(p) & 0xFC00FFE2u) | (prim->mRecordIndex & 0x3FFu) << 16 | kRibbonClass;
        // A full tag list, or no command memory for the parameter copy,
        // drops the ribbon alone.
        primitiveAddTag(*prim, u64(low) | u64(high) << 32, primitiveSortKey(*prim, depth), out, 2 * n, 2 * n + 2);
    }
}

// ---- GPU ribbons ----

void cParticleGeneratorPolyline::drawGpu(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool faded) {
    sGpuParticle::cPolylineContext* context = getStripContext();
    if (context == nullptr || scratch == nullptr) return;
    cBillboardFade fade;
    if (faded && !billboardBeginFade(*this, fade)) return;
    const u32 level = getLodLevel(draw);
    if (faded) {
        billboardFadeAfterSetup(*this, draw, alpha, fade);
        if (!fade.mPerParticle && fade.mGenerator == 0) return;
    }
    const bool clip = (mDrawFlags & kRibbonClipPoints) != 0;
    u32 count = 0;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cPolylineRecord*>(node);
        s32 a = alpha;
        if (faded) {
            const KxVector3 position =
                p.mPos[previousOf(p)] + (p.mPos[currentOf(p)] - p.mPos[previousOf(p)]) * mSubFrame;
            a = billboardParticleFade(*this, fade, p, position, alpha);
            if (a == 0) continue;
        }
        bool allPoints = false;
        const u32 n = ribbonPoints(node, scratch, bytes, false, clip, sizeof(cGpuRibbonPoint), allPoints);
        if (n == 0) continue;
        u64 cell = 0;
        const bool ready = allPoints ? prepareGpuRibbonAllPoints(p, scratch, cell, a)
                                     : prepareGpuRibbon(p, scratch, cell, a, n);
        if (!ready) continue;
        if (count == 0 && context->begin(draw) != 0) return;
        appendGpuRibbon(*context, draw, reinterpret_cast<const cGpuRibbonPoint*>(scratch), n, cell);
        ++count;
    }
    if (count == 0) return;
    rEffectAnim::Pattern pattern{};
    if (const rEffectAnim* anim = billboardPatternImage(*this)) anim->getPattern(mDrawParam.u8At(kRibbonPatternBase), pattern);
    const s32 grid[2] = {pattern.mGridX, pattern.mGridY};
    context->setTexture(draw, particleEntryTexture(mpEntry, rEffectList::SLOT_TEXTURE0), grid, pattern.mCellEdge,
                        pattern.mColumns, pattern.mCells);
    const u32 orientation = mDrawParam.u16At(kRibbonPatternFlags);
    const u32 states[2] = {u32(mDrawParam.u8At(kRibbonDrawByte)) << 5 | (orientation >> 8 & 1u) << 26 |
                               (orientation >> 9 & 1u) << 27 | (orientation >> 12 & 1u) << 28,
                           mFrameFlags};
    context->draw(draw, mPrimitiveKind, count, states, s32(calcDrawDepth(draw)));
}

// ---- The ten routines ----

void cParticleGeneratorPolyline::drawCellRibbons(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, false, true, false); }
void cParticleGeneratorPolyline::drawRunRibbons(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, false, false, false); }
void cParticleGeneratorPolyline::drawChainCellRibbons(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, true, true, false); }
void cParticleGeneratorPolyline::drawChainRunRibbons(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, true, false, false); }
void cParticleGeneratorPolyline::drawGpuRibbons(cDraw& d, s32 a, u8* s, u64 b) { drawGpu(d, a, s, b, false); }
void cParticleGeneratorPolyline::drawCellRibbonsFaded(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, false, true, true); }
void cParticleGeneratorPolyline::drawRunRibbonsFaded(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, false, false, true); }
void cParticleGeneratorPolyline::drawChainCellRibbonsFaded(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, true, true, true); }
void cParticleGeneratorPolyline::drawChainRunRibbonsFaded(cDraw& d, s32 a, u8* s, u64 b) { drawCpuRibbons(d, a, s, b, true, false, true); }
void cParticleGeneratorPolyline::drawGpuRibbonsFaded(cDraw& d, s32 a, u8* s, u64 b) { drawGpu(d, a, s, b, true); }

void cParticleGeneratorPolyline::drawByType(cDraw& draw, bool lite) {
    using Routine = void (cParticleGeneratorPolyline::*)(cDraw&, s32, u8*, u64);
    struct cEntry {
        u32 mType;
        Routine mRoutine;
    };
    static constexpr cEntry kRoutines[] = {
        {POLYLINE_DRAW_CELL, &cParticleGeneratorPolyline::drawCellRibbons},
        {POLYLINE_DRAW_RUN, &cParticleGeneratorPolyline::drawRunRibbons},
        {POLYLINE_DRAW_CHAIN_CELL, &cParticleGeneratorPolyline::drawChainCellRibbons},
        {POLYLINE_DRAW_CHAIN_RUN, &cParticleGeneratorPolyline::drawChainRunRibbons},
        {POLYLINE_DRAW_GPU, &cParticleGeneratorPolyline::drawGpuRibbons},
        {POLYLINE_DRAW_CELL_FADED, &cParticleGeneratorPolyline::drawCellRibbonsFaded},
        {POLYLINE_DRAW_RUN_FADED, &cParticleGeneratorPolyline::drawRunRibbonsFaded},
        {POLYLINE_DRAW_CHAIN_CELL_FADED, &cParticleGeneratorPolyline::drawChainCellRibbonsFaded},
        {POLYLINE_DRAW_CHAIN_RUN_FADED, &cParticleGeneratorPolyline::drawChainRunRibbonsFaded},
        {POLYLINE_DRAW_GPU_FADED, &cParticleGeneratorPolyline::drawGpuRibbonsFaded},
    };
    if (lite && mDrawType != POLYLINE_DRAW_CELL && mDrawType != POLYLINE_DRAW_RUN) return;
    for (const cEntry& e : kRoutines) {
        if (e.mType != mDrawType) continue;
        const sEffect* effects = sEffect::getInstance();
        const u32 bytes = scratchBytes();
        u8* scratch = effects != nullptr && bytes != 0 ? effects->getTempBuffer(draw.mThreadIndex, bytes) : nullptr;
        (this->*e.mRoutine)(draw, billboardViewFactor(*this), scratch, bytes);
        return;
    }
}
