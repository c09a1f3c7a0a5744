#pragma once
// The ribbon layouts of the polyline generators and the routines that fill
// them: a ribbon of n points is 2n vertices in point order (a triangle
// strip), vertex 0 on the negative side. Both vertices of a point carry
// its position, the ribbon direction there (127.5 x unit, signed bytes) and
// a signed side offset in 1/16 units; the vertex stage widens the ribbon
// from these.
#include <cstddef>

#include "core/math/KxVector.h"
#include "fx/gpuparticle/sGpuParticle.h"

class cDraw;

// A ribbon point in the draw scratch (64 bytes; bytes 32-63 unused).
struct cRibbonPoint {
    f32 mPosition[3];
    u32 mColor;
    f32 mWidth;
    u16 mFactor;
    u16 mPad;
    f32 mU;
    f32 mV;
    u8 mReserved[32];
};
static_assert(sizeof(cRibbonPoint) == 64 && offsetof(cRibbonPoint, mU) == 24);

// A GPU ribbon point (32 bytes, the first bytes of its vertex).
struct cGpuRibbonPoint {
    f32 mPosition[3];
    u32 mColor;
    u16 mFactor;
    u8 mPad[10];
    f32 mWidth;
};
static_assert(sizeof(cGpuRibbonPoint) == 32 && offsetof(cGpuRibbonPoint, mWidth) == 28);

// The cell and run vertex (they differ in how U and V are encoded).
struct cRibbonVertex {
    f32 mPosition[3];
    u32 mColor;
    s16 mU;
    s16 mV;
    u16 mKindValue;
    u16 mFactor;
    s16 mSide;
    u16 mReserved;
    s8 mDirection[3];
    s8 mPattern;
};
static_assert(sizeof(cRibbonVertex) == 32 && offsetof(cRibbonVertex, mSide) == 24);

struct cGpuRibbonVertex {
    f32 mPosition[3];
    u32 mColor;
    u16 mFactor;
    u16 mWidth;
    u16 mU;
    u16 mV;
    s8 mDirection[3];
    u8 mReserved;
    f32 mSide;
};
static_assert(sizeof(cGpuRibbonVertex) == 32 && offsetof(cGpuRibbonVertex, mSide) == 28);

// The appendGpuRibbon answers.
enum : u32 { RIBBON_APPENDED = 0, RIBBON_NO_VERTEX_SPACE = 4, RIBBON_NO_INDEX_SPACE = 7 };

// A cell in one word: x bits 0-15, y 16-31, width 32-47, height 48-63.
inline u64 polylinePackCell(u16 x, u16 y, u16 w, u16 h) {
    return u64(x) | u64(y) << 16 | u64(w) << 32 | u64(h) << 48;
}

// The direction of point i of n points `stride` bytes apart (positions at
// their start), as the vertices carry it; a one-point ribbon has none.
void polylineRibbonDirection(const u8* points, u32 stride, u32 i, u32 n, s8 (&out)[3]);
// The 16-bit run encoding of a texture coordinate 0..255.
inline u16 polylineRunEncode(f32 t) { return u16(0x8001u + u32(s32(256.0f * t))); }
// The gradient weight of point i (last = n - 1) by mode and middle; the
// strip lines' colour ramp too. Inline: every graded point takes it.
inline f32 polylineGradientWeight(u32 mode, u32 i, u32 last, u32 mid) {
    if (i == 0) return 0.0f;
    switch (mode) {
        case 1: return i < last ? f32(i) / f32(last) : 1.0f;
        case 2:
            if (i == last) return 0.0f;
            if (i < mid) return f32(i) / f32(mid);
            if (i > mid) return f32(last - i) / f32(last - mid);
            return 1.0f;
        case 3: return i > mid ? f32(i - mid) / f32(last - mid) : 0.0f;
        case 4: return i < mid ? f32(i) / f32(mid) : 1.0f;
        default: return 1.0f;
    }
}

// The 2n vertices of a prepared ribbon; `drawFlags` bits 26-28 mirror and
// exchange the texture axes; `kindValue` is the kind block's value.
void polylineWriteCellRibbon(cRibbonVertex* out, const cRibbonPoint* points, u32 n, u64 cell, u32 drawFlags,
                             s32 kindValue, u32 pattern);
void polylineWriteRunRibbon(cRibbonVertex* out, const cRibbonPoint* points, u32 n, u32 drawFlags, s32 kindValue,
                            u32 pattern);

// Appends a prepared GPU ribbon to the draw context's fill record of the
// strip context: RIBBON_APPENDED, or the answer of the space that ran out
// (nothing written then).
u32 appendGpuRibbon(sGpuParticle::cPolylineContext& context, const cDraw& draw, const cGpuRibbonPoint* points, u32 n,
                    u64 cell);
