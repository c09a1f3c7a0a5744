// The ribbon vertices and the GPU ribbon append of the polyline generators.
#include "fx/particle/generators/PolylineRibbons.h"

#include <cmath>
#include <cstring>

#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/ParticleTruncate.h"

namespace {

constexpr u32 kRibbonMirrorAcross = 1u << 26;
constexpr u32 kRibbonMirrorAlong = 1u << 27;
constexpr u32 kRibbonAxesExchanged = 1u << 28;
constexpr u16 kRibbonStripCut = 0xFFFF;

KxVector3 ribbonPosition(const u8* points, u32 stride, u32 i) {
    f32 p[3];
    std::memcpy(p, points + u64(i) * stride, sizeof(p));
    return {p[0], p[1], p[2], 0.0f};
}

s16 ribbonTexel(f32 v) { return s16(particleTruncate(v)); }

struct cCellSteps {
    f32 mU0, mU1, mV0, mV1;      // the first point's coordinates of both vertices
    f32 mStepU0, mStepU1, mStepV;  // added per point
    bool mExchanged;
};

cCellSteps cellSteps(u64 cell, u32 n, u32 drawFlags) {
    const f32 x = f32(u16(cell)), y = f32(u16(cell >> 16)), w = f32(u16(cell >> 32)), h = f32(u16(cell >> 48));
    f32 uA = x, uB = x + w, vA = y, vB = y + h;
    if ((drawFlags & kRibbonMirrorAcross) != 0) uA = x + w - 1.0f, uB = x - 1.0f;
    if ((drawFlags & kRibbonMirrorAlong) != 0) vA = y + h - 1.0f, vB = y - 1.0f;
    const f32 spans = n > 1 ? f32(n - 1) : 1.0f;
    cCellSteps s{};
    s.mExchanged = (drawFlags & kRibbonAxesExchanged) != 0;
    if (!s.mExchanged) {
        s = {uA, uB, vA, vA, 0.0f, 0.0f, n > 1 ? (vB - vA) / spans : 0.0f, false};
    } else {
        s = {uB - 1.0f, uB, vA, vB, n > 1 ? (uA - uB + 1.0f) / spans : 0.0f, n > 1 ? (uA + 1.0f - uB) / spans : 0.0f,
             0.0f, true};
    }
    return s;
}

void ribbonVertexPair(cRibbonVertex* pair, const cRibbonPoint& p, const s8 (&direction)[3], s32 kindValue,
                      u32 pattern) {
    std::memset(pair, 0, 2 * sizeof(cRibbonVertex));
    const s32 side = particleTruncate(16.0f * p.mWidth);
    for (u32 k = 0; k < 2; ++k) {
        cRibbonVertex& v = pair[k];
        std::memcpy(v.mPosition, p.mPosition, sizeof(v.mPosition));
        v.mColor = p.mColor;
        v.mKindValue = u16(u32(kindValue + 32768));
        v.mFactor = p.mFactor;
        v.mSide = s16(k == 0 ? particleTruncate(-16.0f * p.mWidth) : side);
        std::memcpy(v.mDirection, direction, sizeof(direction));
        v.mPattern = s8(s32(pattern & 0xFFu) - 128);
    }
}

}  // namespace

void polylineRibbonDirection(const u8* points, u32 stride, u32 i, u32 n, s8 (&out)[3]) {
    KxVector3 d{};
    if (n >= 2) {
        if (i == 0) d = ribbonPosition(points, stride, 1) - ribbonPosition(points, stride, 0);
        else if (i == n - 1) d = ribbonPosition(points, stride, n - 1) - ribbonPosition(points, stride, n - 2);
        else d = ribbonPosition(points, stride, i + 1) - ribbonPosition(points, stride, i - 1);
    }
    d = d.normalized();
    out[0] = s8(particleTruncate(127.5f * d.x));
    out[1] = s8(particleTruncate(127.5f * d.y));
    out[2] = s8(particleTruncate(127.5f * d.z));
}

namespace {

// Both vertices of every point with their shared fields, then
// `coordinates(pair, i)` for the texture coordinates.
template <class Coordinates>
void ribbonWritePairs(cRibbonVertex* out, const cRibbonPoint* points, u32 n, s32 kindValue, u32 pattern,
                      const Coordinates& coordinates) {
    const auto* bytes = reinterpret_cast<const u8*>(points);
    for (u32 i = 0; i < n; ++i) {
        s8 direction[3];
        polylineRibbonDirection(bytes, sizeof(cRibbonPoint), i, n, direction);
        cRibbonVertex* pair = out + 2 * i;
        ribbonVertexPair(pair, points[i], direction, kindValue, pattern);
        coordinates(pair, i);
    }
}

}  // namespace

void polylineWriteCellRibbon(cRibbonVertex* out, const cRibbonPoint* points, u32 n, u64 cell, u32 drawFlags,
                             s32 kindValue, u32 pattern) {
    cCellSteps s = cellSteps(cell, n, drawFlags);
    ribbonWritePairs(out, points, n, kindValue, pattern, [&s](cRibbonVertex* pair, u32) {
        pair[0].mU = ribbonTexel(s.mU0);
        pair[1].mU = ribbonTexel(s.mU1);
        pair[0].mV = ribbonTexel(s.mV0);
        pair[1].mV = ribbonTexel(s.mV1);
        s.mU0 += s.mStepU0;
        s.mU1 += s.mStepU1;
        s.mV0 += s.mStepV;
        s.mV1 += s.mStepV;
    });
}

void polylineWriteRunRibbon(cRibbonVertex* out, const cRibbonPoint* points, u32 n, u32 drawFlags, s32 kindValue,
                            u32 pattern) {
    const u16 zero = polylineRunEncode(0.0f);
    ribbonWritePairs(out, points, n, kindValue, pattern, [&](cRibbonVertex* pair, u32 i) {
        const u16 u = polylineRunEncode((drawFlags & kRibbonMirrorAlong) != 0 ? points[n - 1 - i].mU : points[i].mU);
        const u16 v = polylineRunEncode(points[i].mV);
        u16 v0 = v, v1 = zero;
        if ((drawFlags & kRibbonMirrorAcross) != 0) v0 = zero, v1 = v;
        if ((drawFlags & kRibbonAxesExchanged) != 0) {
            pair[0].mU = s16(v1), pair[0].mV = s16(u);
            pair[1].mU = s16(v0), pair[1].mV = s16(u);
        } else {
            pair[0].mU = pair[1].mU = s16(u);
            pair[0].mV = s16(v0), pair[1].mV = s16(v1);
        }
    });
}

namespace {

// The index cursor is a byte pointer: indices are written unaligned-safe.
void writeRibbonIndex(sGpuParticle::cThreadSlot& slot, u16 index) {
    std::memcpy(slot.mpIndexCursor, &index, 2);
    slot.mpIndexCursor += 2;
}

}  // namespace

u32 appendGpuRibbon(sGpuParticle::cPolylineContext& context, const cDraw& draw, const cGpuRibbonPoint* points, u32 n,
                    u64 cell) {
    sGpuParticle::cPolylineContext::cStripCounter* counters = context.countersOf(draw);
    if (counters == nullptr || counters->mpSlot->mState != 1) return RIBBON_NO_VERTEX_SPACE;
    sGpuParticle::cPolylineContext::cStripCounter& r = *counters;
    if (u64(r.mVertexCount) + 2ull * n > r.mVertexCapacity) return RIBBON_NO_VERTEX_SPACE;
    if (u64(r.mIndexCount) + 2ull * n + 1 > r.mIndexCapacity) return RIBBON_NO_INDEX_SPACE;
    sGpuParticle::cThreadSlot& m = *r.mpSlot;
    const u16 u0 = u16(cell), u1 = u16(u16(cell) + u16(cell >> 32));
    f32 v = f32(u16(cell >> 16));
    const f32 step = n > 1 ? f32(u16(cell >> 48)) / f32(n - 1) : 0.0f;
    const auto* bytes = reinterpret_cast<const u8*>(points);
    auto* out = reinterpret_cast<cGpuRibbonVertex*>(m.mpWriteCursor);
    for (u32 i = 0; i < n; ++i) {
        s8 direction[3];
        polylineRibbonDirection(bytes, sizeof(cGpuRibbonPoint), i, n, direction);
        for (u32 k = 0; k < 2; ++k) {
            cGpuRibbonVertex& vertex = out[2 * i + k];
            std::memcpy(&vertex, &points[i], sizeof(vertex));
            vertex.mWidth = u16(particleTruncate(points[i].mWidth));
            vertex.mU = k == 0 ? u0 : u1;
            vertex.mV = u16(particleTruncate(v));
            std::memcpy(vertex.mDirection, direction, sizeof(direction));
            vertex.mReserved = 0;
            vertex.mSide = k == 0 ? -16.0f : 16.0f;
            writeRibbonIndex(m, u16(r.mNextVertex + k));
        }
        r.mNextVertex += 2;
        r.mIndexCount += 2;
        v += step;
    }
    r.mVertexCount += 2 * n;
    writeRibbonIndex(m, kRibbonStripCut);
    ++r.mIndexCount;
    m.mpWriteCursor = reinterpret_cast<u8*>(out + 2 * n);
    ++m.mCount;
    return RIBBON_APPENDED;
}
