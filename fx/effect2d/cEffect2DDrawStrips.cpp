// The drawing of the strip kinds: textured strips with size (two vertices a
// point, widened in the shader), textured strips and untextured strips (one
// vertex a point). The points are interpolated, trimmed, subdivided, coloured
// and textured in the frame's scratch memory, then written per wrap copy.
#include <cmath>
#include <cstring>

#include "fx/effect/rEffectAnim.h"
#include "fx/effect2d/Effect2DDrawKeys.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 scratchRound16(u32 n) { return (n + 15) & ~15u; }
constexpr f32 kDirShortest = 1.0f / 8388608.0f;  // 2^-23
constexpr u32 kTrimFlag = 1u << 17;

// What each point carries besides its position (64 bytes of scratch a point).
struct cStripPoint {
    u32 mColor;
    f32 mAlong;  // 0 at the first point, 1 at the last
    f32 mHalfWidth;
    f32 mDirX, mDirY;
    u8 mPad[44];
};
static_assert(sizeof(cStripPoint) == 64);

struct cStripVertex {
    f32 mX, mY, mZ;
    u32 mColor;
    u16 mU, mV;
    u16 mFlags, mFactor;
    s16 mWidth;
    s8 mNormal[2];
    u8 mPad, mSide;
};
static_assert(sizeof(cStripVertex) == 32);

// The point at parameter s of the cubic through four points at 0, 1, 2, 3.
KxVector2 stripCubicAt(const KxVector2 (&w)[4], f32 s) {
    const f32 s2 = s * s, s3 = s2 * s;
    const f32 k[4] = {1.0f - 11.0f / 6.0f * s + s2 - s3 / 6.0f, 3.0f * s - 2.5f * s2 + 0.5f * s3,
                      -1.5f * s + 2.0f * s2 - 0.5f * s3, s / 3.0f - 0.5f * s2 + s3 / 6.0f};
    KxVector2 out{0.0f, 0.0f};
    for (u32 i = 0; i < 4; ++i) out.x += w[i].x * k[i], out.y += w[i].y * k[i];
    return out;
}

KxVector2 stripLerp(const KxVector2& a, const KxVector2& b, f32 f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }

// d points between every two neighbours of in[0..n), into out; the count.
u32 stripSubdivide(const KxVector2* in, u32 n, u32 d, KxVector2* out) {
    u32 m = 0;
    for (u32 i = 0; i + 1 < n; ++i) {
        const KxVector2 previous = i == 0 ? KxVector2{2.0f * in[0].x - in[1].x, 2.0f * in[0].y - in[1].y} : in[i - 1];
        const KxVector2 next = i + 2 < n ? in[i + 2] : in[i];
        const KxVector2 window[4] = {previous, in[i], in[i + 1], next};
        out[m++] = in[i];
        for (u32 k = 1; k <= d; ++k) out[m++] = stripCubicAt(window, 1.0f + f32(k) / f32(d + 1));
    }
    out[m++] = in[n - 1];
    return m;
}

// The gradient weight (8.8) of point j of L + 1 with pivot N by mode.
s32 gradientWeight(u32 mode, u32 j, u32 last, u32 pivot) {
    auto ratio = [](u32 a, u32 b) { return b != 0 ? s32(a * 256 / b) : 256; };
    if (j == 0) return 0;
    switch (mode) {
        case 1: return ratio(j, last);
        case 2: return j <= pivot ? ratio(j, pivot) : ratio(last - j, last - pivot);
        case 3: return j <= pivot ? 0 : ratio(j - pivot, last - pivot);
        case 4: return j < pivot ? ratio(j, pivot) : 256;
        default: return 0;
    }
}

u32 stripBlendColor(u32 a, u32 b, s32 w) {
    u32 out = 0;
    for (u32 k = 0; k < 32; k += 8) {
        const s32 x = s32(a >> k & 0xFF), y = s32(b >> k & 0xFF);
        out |= u32((x + ((y - x) * w >> 8)) & 0xFF) << k;
    }
    return out;
}

u16 stripTexel(f32 v) { return u16(s32(std::clamp(v, -32768.0f, 65535.0f))); }
s16 stripFixed12(f32 v) { return s16(std::clamp(v * 4096.0f, -32768.0f, 32767.0f)); }

}  // namespace

u32 cEffect2DEmitter::stripScratchBytes(u32 n, u32 d, bool expand) {
    const u32 c = d != 0 && expand ? std::max(n, 4u) : n;
    const u32 m = d != 0 && c != 0 ? c + (c - 1) * d : c;
    return (d != 0 ? scratchRound16(8 * c) : 0) + scratchRound16(8 * m) + 64 * m;
}

void cEffect2DEmitter::drawStrips(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    drawStripKind(draw, prim, alpha, pass, scratch);
}

void cEffect2DEmitter::drawRibbons(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    drawStripKind(draw, prim, alpha, pass, scratch);
}

void cEffect2DEmitter::drawMeshes(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    drawStripKind(draw, prim, alpha, pass, scratch);
}

void cEffect2DEmitter::drawStripKind(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 word = particle.u32At(nE2D::stripWordAt(mKind));
    const u32 n = word >> 8 & 0xFF, d = word >> 4 & 0xF;
    const bool trim = (particle.u32At(nE2D::PA_MODE) & kTrimFlag) != 0;
    const bool textured = mKind != 3;
    rTexture* texture = textured && mpEntryState != nullptr ? mpEntryState->mpTexture[pass] : nullptr;
    const auto* anim = mpEntryState != nullptr ? static_cast<const rEffectAnim*>(mpEntryState->mpResource) : nullptr;
    const s32 priority = drawPriority(mIndex, mpOwner != nullptr ? mpOwner->mDrawPriority : 0);
    if ((textured && texture == nullptr) || priority < 0 || prim.mpBuffer == nullptr || n < 2 || mKindAt == 0) return;
    if (scratch.mpData == nullptr || scratch.mSize < stripScratchBytes(n, d, trim)) return;
    const KxVector4 origin = getScreenOrigin(draw);
    if (origin.w < 0.0f) return;
    const cEffect2DScreenScale scale = getScreenScale(draw);
    const KxVector2 screen = wrapScreenSize(draw);
    const f32 z = mRecord[nE2D::WORD_EMITTER].f32At(nE2D::EM_DEPTH);
    const f32 t = mpOwner != nullptr ? mpOwner->mTimeInterpolationRate : 1.0f;
    // Scratch: the points before subdivision, the drawn points, their records.
    const u32 c = d != 0 && trim ? std::max(n, 4u) : n;
    auto* source = reinterpret_cast<KxVector2*>(scratch.mpData);
    auto* drawn = d != 0 ? reinterpret_cast<KxVector2*>(scratch.mpData + scratchRound16(8 * c)) : source;
    const u32 mMax = d != 0 ? c + (c - 1) * d : c;
    auto* records = reinterpret_cast<cStripPoint*>(reinterpret_cast<u8*>(drawn) + scratchRound16(8 * mMax));
    const u32 record = textured ? primitiveSelectRecord(prim, texture) : 0;
    const u32 sortKey = primitiveSortKey(prim, priority);
    static constexpr u32 descriptor[4] = {0, 10, 9, 9};
    for (cEffect2DParticle* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        __builtin_prefetch(node->mpNext);
        auto& p = static_cast<cEffect2DStrip&>(*node);
        if (p.mPointNum != n) continue;
        const cEffect2DKeys keys(p, t);
        s32 factor = keys.at8(p.mFactor);
        s32 factor1 = factor;
        const u32 color0 = effect2DPassColor(keys.color(p.mColor[keys.mPrev][0], p.mColor[keys.mCur][0]), alpha, pass, factor);
        const u32 color1 = effect2DPassColor(keys.color(p.mColor[keys.mPrev][1], p.mColor[keys.mCur][1]), alpha, pass, factor1);
        if ((color0 >> 24) == 0 && (color1 >> 24) == 0) continue;
        rEffectAnim::Frame frame{};
        if (textured && !effectAnimFrame(p.mPatternState, p.mFrameLast, anim, p.mPatternTime[keys.mPrev],
                                         p.mPatternTime[keys.mCur], t, frame))
            continue;
        // Placed modes keep their points about the particle; trails keep them on the screen.
        const KxVector2 base = p.mStripMode == 1 || p.mStripMode == 2 ? keys.pos(p.mPos) : KxVector2{0.0f, 0.0f};
        const KxVector2* k0 = points(p, keys.mPrev);
        const KxVector2* k1 = points(p, keys.mCur);
        for (u32 i = 0; i < n; ++i) {
            const KxVector2 v = stripLerp(k0[i], k1[i], t);
            source[i] = {(v.x + base.x) * scale.mPos.x + origin.x, (v.y + base.y) * scale.mPos.y + origin.y};
        }
        const cEffect2DRun run = findDistinctRun(source, n);
        if (!run.usable()) continue;
        u32 first = trim ? run.mFirst : 0;
        u32 count = trim ? run.mLast - run.mFirst + 1 : n;
        u32 divisions = d;
        if (d != 0 && trim && count <= 3) {
            const KxVector2 a = source[first], b = source[first + 1], e = source[first + count - 1];
            source[0] = a, source[3] = e;
            source[1] = count == 2 ? stripLerp(a, e, 1.0f / 3.0f) : stripLerp(a, b, 2.0f / 3.0f);
            source[2] = count == 2 ? stripLerp(a, e, 2.0f / 3.0f) : stripLerp(e, b, 2.0f / 3.0f);
            first = 0, count = 4;
        } else if (!trim && count <= 3) {
            divisions = 0;
        }
        u32 m = count;
        if (divisions != 0) {
            m = stripSubdivide(source + first, count, divisions, drawn);
        } else if (d != 0) {
            std::memcpy(drawn, source + first, 8 * count);
        } else if (first != 0) {
            std::memmove(drawn, source + first, 8 * count);
        }
        const u32 last = m - 1;
        const u32 mode = p.mGradient >> 8 & 0xF;
        const u32 pivot = std::min(last, (p.mGradient & 0xFF) * (divisions + 1));
        const f32 halfWidth0 = mKind == 1 ? 0.5f * keys.at(p.mWidth) * scale.mSize : 0.0f;
        const f32 halfWidth1 = mKind == 1 ? 0.5f * keys.at(p.mWidth2) * scale.mSize : 0.0f;
        cEffect2DBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (u32 j = 0; j < m; ++j) {
            cStripPoint& r = records[j];
            r.mColor = mode == 0 ? color0 : stripBlendColor(color0, color1, gradientWeight(mode, j, last, pivot));
            r.mAlong = f32(j) / f32(last);
            r.mHalfWidth = halfWidth0 + (halfWidth1 - halfWidth0) * r.mAlong;
            const KxVector2 from = drawn[j == 0 ? 0 : j - 1], to = drawn[j == 0 ? 1 : j == last ? j : j + 1];
            f32 dx = to.x - from.x, dy = to.y - from.y;
            const f32 len = std::sqrt(dx * dx + dy * dy);
            if (len >= kDirShortest) dx /= len, dy /= len;
            r.mDirX = dx, r.mDirY = dy;
            box.mMinX = std::min(box.mMinX, drawn[j].x), box.mMaxX = std::max(box.mMaxX, drawn[j].x);
            box.mMinY = std::min(box.mMinY, drawn[j].y), box.mMaxY = std::max(box.mMaxY, drawn[j].y);
        }
        const f32 grow = 2.0f * std::max(halfWidth0, halfWidth1);
        box = {box.mMinX - grow, box.mMinY - grow, box.mMaxX + grow, box.mMaxY + grow};
        // The wrap moves the whole strip by what it moves its particle's place.
        KxVector2 shift{0.0f, 0.0f};
        const KxVector2 at = keys.pos(p.mPos);
        const KxVector2 place{at.x * scale.mPos.x + origin.x, at.y * scale.mPos.y + origin.y};
        if ((mWrapFlags & 1) != 0) shift.x = wrapCoordinate(place.x, s32(screen.x)) - place.x;
        if ((mWrapFlags & 2) != 0) shift.y = wrapCoordinate(place.y, s32(screen.y)) - place.y;
        box = {box.mMinX + shift.x, box.mMinY + shift.y, box.mMaxX + shift.x, box.mMaxY + shift.y};
        // Texture coordinates: along u (v with pattern bit 12), reversed by bits 8 and 9.
        const bool alongV = (p.mPatternState & 0x1000) != 0;
        f32 uRange[2] = {f32(frame.mX), f32(frame.mX + frame.mW)};
        f32 vRange[2] = {f32(frame.mY), f32(frame.mY + frame.mH)};
        f32 nuRange[2] = {frame.mLeft, frame.mRight};
        f32 nvRange[2] = {frame.mTop, frame.mBottom};
        if ((p.mPatternState & 0x100) != 0) std::swap(uRange[0], uRange[1]), std::swap(nuRange[0], nuRange[1]);
        if ((p.mPatternState & 0x200) != 0) std::swap(vRange[0], vRange[1]), std::swap(nvRange[0], nvRange[1]);
        const f32* along = alongV ? vRange : uRange;
        const f32* across = alongV ? uRange : vRange;
        const f32* alongN = alongV ? nvRange : nuRange;
        const f32 acrossN = alongV ? nuRange[0] : nvRange[0];
        const u64 primitiveWord = effect2DPrimitiveWord(passWord(p, pass), descriptor[mKind], record, mKind == 1 ? 1u << 22 : 0);
        const u32 vertexNum = mKind == 1 ? 2 * m : m;
        KxVector2 copies[4];
        const u32 copyNum = addWrapCopies(copies, screen, box);
        for (u32 k = 0; k < copyNum; ++k) {
            const KxVector2 offset{copies[k].x + shift.x, copies[k].y + shift.y};
            u8* out = primitiveBufferAlloc(*prim.mpBuffer, vertexNum * nPrim::VERTEX_BYTES);
            if (out == nullptr) return;
            auto* v = reinterpret_cast<cStripVertex*>(out);
            for (u32 j = 0; j < m; ++j) {
                const cStripPoint& r = records[j];
                const f32 a = along[0] + (along[1] - along[0]) * r.mAlong;
                for (u32 side = 0; side < (mKind == 1 ? 2u : 1u); ++side) {
                    cStripVertex& x = *v++;
                    x.mX = drawn[j].x + offset.x, x.mY = drawn[j].y + offset.y, x.mZ = z;
                    x.mColor = r.mColor;
                    x.mFlags = 0x8000, x.mFactor = effect2DFactor16(factor);
                    if (mKind == 1) {
                        const u16 ta = stripTexel(a), tc = stripTexel(across[side]);
                        x.mU = alongV ? tc : ta, x.mV = alongV ? ta : tc;
                        const f32 w = 16.0f * r.mHalfWidth * (side == 0 ? 1.0f : -1.0f);
                        x.mWidth = s16(std::clamp(w, -32768.0f, 32767.0f));
                        x.mNormal[0] = s8(std::clamp(r.mDirX * 127.5f, -127.0f, 127.0f));
                        x.mNormal[1] = s8(std::clamp(r.mDirY * 127.5f, -127.0f, 127.0f));
                        x.mPad = 0, x.mSide = 128;
                    } else if (mKind == 2) {
                        const s16 ua = stripFixed12(alongN[0] + (alongN[1] - alongN[0]) * r.mAlong), uc = stripFixed12(acrossN);
                        x.mU = u16(alongV ? uc : ua), x.mV = u16(alongV ? ua : uc);
                    }
                }
            }
            prim.mpBuffer->commit();
            primitiveAddTag(prim, primitiveWord, sortKey, out, vertexNum, vertexNum + 2);
        }
    }
}
