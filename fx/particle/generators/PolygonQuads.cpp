#include "fx/particle/generators/PolygonQuads.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectLanes.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/generators/ParticleQuadTarget.h"
#include "fx/particle/ParticleRotations.h"

namespace {

constexpr u32 kFlipU = 1u << 8;
constexpr u32 kFlipV = 1u << 9;

struct TexRect {
    f32 left, top, right, bottom;
};

TexRect textureRect(const cParticleQuadInput& in) {
    TexRect r{0.0f, 0.0f, 1.0f, 1.0f};
    if (in.mpFrame != nullptr) r = {in.mpFrame->mLeftU, in.mpFrame->mTopV, in.mpFrame->mRightU, in.mpFrame->mBottomV};
    else if (in.mpScroll != nullptr) r = {in.mpScroll[0], in.mpScroll[1], in.mpScroll[0] + 1.0f, in.mpScroll[1] + 1.0f};
    if ((in.mPatternFlags & kFlipU) != 0) std::swap(r.left, r.right);
    if ((in.mPatternFlags & kFlipV) != 0) std::swap(r.top, r.bottom);
    return r;
}

using PackWords = s32 __attribute__((vector_size(16)));

// polygonPackTexCoord on four lanes at once: 4096 x truncated toward zero,
// 0 for NaN and values outside 32 bits (those lanes convert a 0).
PackWords packTexCoords(const EffectLanes& v) {
    const EffectLanes x = v * 4096.0f;
    const PackWords inside = (x > -2147483648.0f) & (x < 2147483648.0f);
    PackWords bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= inside;
    EffectLanes safe;
    std::memcpy(&safe, &bits, sizeof safe);
    return __builtin_convertvector(safe, PackWords);
}

// Two 16-bit fields in one word as the vertex lays them out (the first at
// the lower address; the vertex format is little-endian).
u32 packPair(u32 first, u32 second) { return (first & 0xFFFFu) | second << 16; }

void packVector(s8 (&out)[3], const KxVector3& v) {
    out[0] = polygonPackUnit(v.x);
    out[1] = polygonPackUnit(v.y);
    out[2] = polygonPackUnit(v.z);
}

}  // namespace

KxVector3 polygonUnitOrAsIs(KxVector3 v) {
    v.w = 0.0f;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < kPolygonMinLength ? v : v * (1.0f / length);
}

namespace {

KxVector2 frameSizeOf(const cParticleQuadInput& in) {
    return in.mpFrame != nullptr ? KxVector2{f32(in.mpFrame->mWidth), f32(in.mpFrame->mHeight)} : KxVector2{};
}

// The quad's corners through the matrix, w as the sums leave it. Inlined
// into the emission, so that the corners stay in registers.
[[gnu::always_inline]] inline void placedCorners(EffectLanes (&positions)[4], const cParticleQuadInput& in, const KxMatrix44& matrix,
                   const cEffectQuadFrame& frame) {
    const KxVector2 frameSize = frameSizeOf(in);
    EffectLanes local[4];
    effectQuadLocalCorners(local, frame, in.mWidth, in.mHeight, in.mpFrame != nullptr ? &frameSize : nullptr,
                           in.mPatternFlags);
    const EffectLanes rows[4] = {effectLanesOfRow(matrix, 0), effectLanesOfRow(matrix, 1), effectLanesOfRow(matrix, 2),
                                 effectLanesOfRow(matrix, 3)};
    for (u32 k = 0; k < 4; ++k) positions[k] = effectQuadPlace(local[k], rows);
}

// Corner 0's normal (the plane axis through the matrix) and tangent
// (towards corner 1, signed by the flip), both unit or as they are.
void litFrame(KxVector3& normal, KxVector3& tangent, const KxVector3& corner0, const KxVector3& corner1,
              const cParticleQuadInput& in, const KxMatrix44& matrix) {
    KxVector3 axis;
    effectAxisVector(axis, in.mPlaneAxis);
    normal = polygonUnitOrAsIs(particleRowsRotate(axis, matrix));
    tangent = polygonUnitOrAsIs(corner1 - corner0) * in.mFlipSign;
    tangent.w = 0.0f;
}

// Bytes 24-31 of a lit vertex: normal, handedness, tangent, pattern.
void packLitTail(u8 (&out)[8], const KxVector3& normal, const KxVector3& tangent, u8 handedness, s8 pattern) {
    cPolygonVertex shared{};
    packVector(shared.mNormal, normal);
    shared.mHandedness = handedness;
    packVector(shared.mTangent, tangent);
    shared.mPattern = pattern;
    std::memcpy(out, shared.mNormal, sizeof out);
}

// The eight texture coordinates in corner order packed as bytes 16-19 of
// the four vertices.
void packQuadUv(cPolygonUvPairs (&out)[2], const f32 (&u)[4], const f32 (&v)[4]) {
    const PackWords uv[2] = {packTexCoords(EffectLanes{u[0], v[0], u[1], v[1]}),
                             packTexCoords(EffectLanes{u[2], v[2], u[3], v[3]})};
    // Lane (U, V) as u64: U's low 16 bits, then V's in bits 16-31.
    for (u32 h = 0; h < 2; ++h) {
        cPolygonUvPairs pair;
        std::memcpy(&pair, &uv[h], sizeof pair);
        out[h] = (pair & 0xFFFFu) | (pair >> 16 & 0xFFFF0000u);
    }
}

// The rectangle's corners in corner order, packed.
void packQuadUv(cPolygonUvPairs (&out)[2], const TexRect& r) {
    packQuadUv(out, {r.left, r.right, r.left, r.right}, {r.top, r.top, r.bottom, r.bottom});
}

// What the four vertices share, packed once: bytes 16-19 of each (U and V
// in 4.12, vertices 0-1 then 2-3, each in the low word of its lane), the
// kind value and the lit tail or pattern byte.
struct cQuadVertexShared {
    cPolygonUvPairs mUv[2];
    u8 mLitTail[8] = {};
    u16 mKind;
    s8 mPattern;
    bool mLit;

    cQuadVertexShared(s32 kindValue, u32 patternNumber, bool lit)
        : mKind(billboardPackKindValue(kindValue)), mPattern(billboardPackPattern(patternNumber)), mLit(lit) {}
    // Bytes 16-23 of vertex k: U, V, the kind value and the factor.
    u64 middle(u32 k, u32 factor) const { return mUv[k >> 1][k & 1u] | u64(packPair(mKind, factor)) << 32; }
};

// Vertex k in whole 16- and 8-byte stores rather than field by field.
void writeQuadVertex(u8* o, const EffectLanes& position, u32 color, u32 factor, const cQuadVertexShared& s, u32 k) {
    // The position's bits with the colour in place of w, moved as integers.
    using Words = u32 __attribute__((vector_size(16)));
    Words head;
    std::memcpy(&head, &position, sizeof head);
    head = (head & Words{~0u, ~0u, ~0u, 0u}) | Words{0u, 0u, 0u, color};
    std::memcpy(o, &head, sizeof head);
    const u64 middle = s.middle(k, factor);
    std::memcpy(o + offsetof(cPolygonVertex, mU), &middle, sizeof middle);
    if (s.mLit) std::memcpy(o + offsetof(cPolygonVertex, mNormal), s.mLitTail, sizeof s.mLitTail);
    else std::memcpy(o + offsetof(cPolygonVertex, mPattern), &s.mPattern, 1);
}

}  // namespace

cPolygonQuadFrame particleQuadFrame(const cParticleQuadParams& params, u32 planeAxis) {
    const KxVector2 pivot{f32(params.mPivotOffset[0]), f32(params.mPivotOffset[1])};
    cPolygonQuadFrame frame;
    frame.mCorners = effectQuadFrame(params.pivotType(), planeAxis, pivot, params.mCornerScale);
    for (u32 flips = 0; flips < 4; ++flips) {
        cParticleQuadInput square;
        square.mPatternFlags = flips << 8;
        packQuadUv(frame.mUnitUv[flips], textureRect(square));
    }
    return frame;
}

void particleBuildQuadCorners(cParticleQuadCorners& out, const cParticleQuadInput& in, const KxMatrix44& matrix,
                              const cParticleQuadParams& params) {
    EffectLanes placed[4];
    placedCorners(placed, in, matrix, particleQuadFrame(params, in.mPlaneAxis).mCorners);
    KxVector3 positions[4];
    for (u32 k = 0; k < 4; ++k) positions[k] = effectLanesPoint(placed[k]);
    const TexRect r = textureRect(in);
    const f32 u[4] = {r.left, r.right, r.left, r.right};
    const f32 v[4] = {r.top, r.top, r.bottom, r.bottom};
    for (u32 k = 0; k < 4; ++k) {
        cParticleQuadCorner& c = out.mCorner[k];
        c.mPosition = positions[k];
        c.mColor = params.mColor;
        c.mFactor = u16(in.mFactor);
        c.mU = u[k];
        c.mV = v[k];
    }
    if (!in.mLit) return;
    cParticleQuadCorner& c0 = out.mCorner[0];
    litFrame(c0.mNormal, c0.mTangent, positions[0], positions[1], in, matrix);
    c0.mHandedness = in.mFlipV;
}

void particleWriteQuadVertices(cPolygonVertex* out, const cParticleQuadCorners& corners, s32 kindValue,
                               u32 patternNumber, bool lit) {
    const cParticleQuadCorner* c = corners.mCorner;
    cQuadVertexShared s(kindValue, patternNumber, lit);
    packQuadUv(s.mUv, {c[0].mU, c[1].mU, c[2].mU, c[3].mU}, {c[0].mV, c[1].mV, c[2].mV, c[3].mV});
    if (lit) packLitTail(s.mLitTail, c[0].mNormal, c[0].mTangent, c[0].mHandedness, s.mPattern);
    u8* o = reinterpret_cast<u8*>(out);
    for (u32 k = 0; k < 4; ++k) {
        writeQuadVertex(o + k * sizeof(cPolygonVertex), effectLanesOf(c[k].mPosition), c[k].mColor, c[k].mFactor, s, k);
    }
}

namespace {

// Out of line: most polygons are unlit.
[[gnu::noinline]] void packLitQuadTail(cQuadVertexShared& s, const EffectLanes& corner0, const EffectLanes& corner1,
                                       const cParticleQuadInput& in, const KxMatrix44& matrix) {
    KxVector3 normal, tangent;
    litFrame(normal, tangent, effectLanesPoint(corner0), effectLanesPoint(corner1), in, matrix);
    packLitTail(s.mLitTail, normal, tangent, in.mFlipV, s.mPattern);
}

// Inlined into the emission with the corners. The unit square (no frame
// record, no scroll) takes its coordinates as `unitUv` packed them, when
// given.
[[gnu::always_inline]] inline void writePolygonQuad(cPolygonVertex* out, const EffectLanes (&positions)[4],
                                                    const cParticleQuadInput& in, const KxMatrix44& matrix, u32 color,
                                                    const cPolygonQuadStamp& stamp,
                                                    const cPolygonUvPairs (*unitUv)[2]) {
    cQuadVertexShared s(stamp.mKindValue, stamp.mPatternNumber, stamp.mLit);
    if (unitUv != nullptr && in.mpFrame == nullptr && in.mpScroll == nullptr) {
        const cPolygonUvPairs (&uv)[2] = unitUv[in.mPatternFlags >> 8 & 3u];
        s.mUv[0] = uv[0], s.mUv[1] = uv[1];
    } else {
        packQuadUv(s.mUv, textureRect(in));
    }
    if (stamp.mLit) packLitQuadTail(s, positions[0], positions[1], in, matrix);
    const u32 factor = u16(in.mFactor);
    u8* o = reinterpret_cast<u8*>(out);
    for (u32 k = 0; k < 4; ++k) writeQuadVertex(o + k * sizeof(cPolygonVertex), positions[k], color, factor, s, k);
}

}  // namespace

void particleWritePolygonQuad(cPolygonVertex* out, const EffectLanes (&positions)[4], const cParticleQuadInput& in,
                              const KxMatrix44& matrix, u32 color, const cPolygonQuadStamp& stamp) {
    writePolygonQuad(out, positions, in, matrix, color, stamp, nullptr);
}

// ---- Emission ----

bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadCorners& corners,
                             const cPolygonQuadStamp& stamp) {
    s32 depth = 0;
    u8* out = target.reserveKeyed(corners.mCorner[0].mPosition, depth);
    if (out == nullptr) return false;
    particleWriteQuadVertices(reinterpret_cast<cPolygonVertex*>(out), corners, stamp.mKindValue, stamp.mPatternNumber,
                              stamp.mLit);
    target.commit(out, stamp.mStateWord, depth, polygonQuadIndexCount(stamp.mStateWord));
    return true;
}

bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadInput& in, const KxMatrix44& matrix,
                             const cParticleQuadParams& params, const cPolygonQuadStamp& stamp) {
    return particleEmitPolygonQuad(target, in, matrix, particleQuadFrame(params, in.mPlaneAxis), params.mColor, stamp);
}

bool particleEmitPolygonQuad(cParticleQuadTarget& target, const cParticleQuadInput& in, const KxMatrix44& matrix,
                             const cPolygonQuadFrame& frame, u32 color, const cPolygonQuadStamp& stamp) {
    EffectLanes positions[4];
    placedCorners(positions, in, matrix, frame.mCorners);
    s32 depth = 0;
    u8* out = target.reserveKeyed(effectLanesPoint(positions[0]), depth);
    if (out == nullptr) return false;
    writePolygonQuad(reinterpret_cast<cPolygonVertex*>(out), positions, in, matrix, color, stamp, frame.mUnitUv);
    target.commit(out, stamp.mStateWord, depth, polygonQuadIndexCount(stamp.mStateWord));
    return true;
}

namespace {

// Step point i of n + 1 along a -> b: a running sum, the last exactly b.
struct cEdgeWalk {
    KxVector3 mAt, mStep, mEnd;
    f32 mU, mUStep, mUEnd;
    u32 mLeft;

    cEdgeWalk(const KxVector3& a, const KxVector3& b, f32 ua, f32 ub, f32 s, u32 steps)
        : mAt(a), mStep((b - a) * s), mEnd(b), mU(ua), mUStep((ub - ua) * s), mUEnd(ub), mLeft(steps) {}
    void next() {
        if (--mLeft == 0) {
            mAt = mEnd;
            mU = mUEnd;
            return;
        }
        mAt = mAt + mStep;
        mU += mUStep;
    }
};

// Row boundary r of n + 1 on the line top -> bottom, by multiplication.
KxVector3 rowPoint(const KxVector3& top, const KxVector3& bottom, u32 r, u32 rows, f32 s) {
    if (r == rows) return bottom;
    return top + (bottom - top) * (f32(r) * s);
}

}  // namespace

void particleWriteSubdividedQuad(cParticleQuadTarget& target, const cParticleQuadCorners& corners,
                                 const cPolygonQuadStamp& stamp, u32 n) {
    const cParticleQuadCorner& c0 = corners.mCorner[0];
    if ((c0.mColor >> 24) == 0) return;
    const cParticleQuadCorner& c1 = corners.mCorner[1];
    const cParticleQuadCorner& c2 = corners.mCorner[2];
    const cParticleQuadCorner& c3 = corners.mCorner[3];
    const u32 cells = n + 1;
    const f32 s = 1.0f / f32(cells);
    cEdgeWalk top(c0.mPosition, c1.mPosition, c0.mU, c1.mU, s, cells);
    cEdgeWalk bottom(c2.mPosition, c3.mPosition, c0.mU, c1.mU, s, cells);
    cParticleQuadCorners cell = corners;
    const f32 vStep = (c2.mV - c0.mV) * s;
    for (u32 column = 0; column < cells; ++column) {
        const KxVector3 leftTop = top.mAt, leftBottom = bottom.mAt;
        const f32 uLeft = top.mU;
        top.next();
        bottom.next();
        const KxVector3 rightTop = top.mAt, rightBottom = bottom.mAt;
        const f32 uRight = top.mU;
        f32 v = c0.mV;
        for (u32 row = 0; row < cells; ++row) {
            const f32 vNext = row + 1 == cells ? c2.mV : v + vStep;
            cell.mCorner[0].mPosition = rowPoint(leftTop, leftBottom, row, cells, s);
            cell.mCorner[1].mPosition = rowPoint(rightTop, rightBottom, row, cells, s);
            cell.mCorner[2].mPosition = rowPoint(leftTop, leftBottom, row + 1, cells, s);
            cell.mCorner[3].mPosition = rowPoint(rightTop, rightBottom, row + 1, cells, s);
            for (u32 k = 0; k < 4; ++k) {
                cParticleQuadCorner& c = cell.mCorner[k];
                c.mColor = c0.mColor;
                c.mFactor = c0.mFactor;
                c.mU = (k & 1u) != 0 ? uRight : uLeft;
                c.mV = (k & 2u) != 0 ? vNext : v;
            }
            particleEmitPolygonQuad(target, cell, stamp);
            v = vNext;
        }
    }
}

// ---- The particle at the draw instant ----

void particlePolygonUvScroll(f32 (&out)[2], const f32* area, u32 currentSlot, f32 f) {
    const f32* current = area + 2 * (currentSlot & 1u);
    const f32* previous = area + 2 * (~currentSlot & 1u);
    for (u32 i = 0; i < 2; ++i) out[i] = particleWrapScroll(previous[i] + (current[i] - previous[i]) * f);
}

bool particlePatternEntryForDraw(const rEffectAnim* anim, const cParticlePatternState& state, f32 previousFrame,
                                 f32 currentFrame, f32 f, cParticlePatternFrameRecord& out, bool& found) {
    found = false;
    if (anim == nullptr) return true;
    rEffectAnim::Frame frame;
    if (!anim->getFrame(state.mPattern, particlePatternFrameForDraw(state, previousFrame, currentFrame, f), frame)) {
        return false;
    }
    // Width and height are signed in the data.
    out = {frame.mX, frame.mY, s16(frame.mW), s16(frame.mH), frame.mLeft, frame.mTop, frame.mRight, frame.mBottom};
    found = true;
    return true;
}
