#pragma once
// The strip a trail draws: 64-byte strip points (laid out as the spline
// tessellation writes them), their colours by age, widths by growth and
// texture coordinates by travelled distance, the seams that keep U below
// 256, and the 32-byte vertex pairs the trail shader widens into a ribbon.
#include "platform/types.h"

struct alignas(16) cTrailStripPoint {
    f32 mPosition[3];
    u32 mColor;  // RGBA8, red in the low byte
    f32 mWidth;
    u16 mFactor;
    u16 mSpare;  // left alone
    f32 mU;
    f32 mV;
    f32 mTessellation[2][4];  // the tessellation's two vectors
};
static_assert(sizeof(cTrailStripPoint) == 64);

struct cTrailVertex {
    f32 mPosition[3];
    u32 mColor;
    s16 mU;
    s16 mV;
    u16 mWord;
    u16 mFactor;
    s16 mSide;  // the width, negative on edge A
    s16 mUnused;
    s8 mTangent[3];
    s8 mPattern;
};
static_assert(sizeof(cTrailVertex) == 32);

// Texture coordinates as the vertices store them: -32767 - trunc(-256 x),
// so U must stay below 256; a value outside the 16 bits is held at the
// nearest end, one that is no number reads 0.
inline s16 trailEncodeTexCoord(f32 x) {
    const f32 scaled = -256.0f * x;
    if (scaled != scaled) return -32767;
    if (scaled >= 1.0f) return -32768;
    if (scaled <= -65534.0f) return 32767;
    return s16(-32767 - s32(scaled));
}

// The ages that shape a trail's colours and widths.
struct cTrailAges {
    u32 mAge = 0;
    u32 mLastSampleAge = 0;
    u32 mInterval = 1;
    u16 mGrowthStart = 0xFFF0, mRecordEnd = 0, mFadeStart = 0xFFF0, mEndAge = 0xFFF0;
    bool mTiming = false;
    bool mRecording = true;
    bool mWholeFade = false;
    bool mWidthFixed = false;
};

// Colour c on the m points by age (point 0 the oldest, `offset` the age of
// the newest drawn and `span` the age they cover, s the subdivisions),
// then the soft ends.
void trailFillColors(cTrailStripPoint* points, u32 m, u32 c, u32 offset, u32 span, u32 s, const cTrailAges& ages);
// Width w0 on the m points, the old end grown by `rate` per frame past the
// growth start.
void trailFillWidths(cTrailStripPoint* points, u32 m, f32 w0, f32 rate, u32 offset, u32 span, u32 s,
                     const cTrailAges& ages);
// U from u0 (wrapped into 0..1 at point 0) growing by `du` per world unit
// along the strip; V and the factor on every point.
void trailFillTexCoords(cTrailStripPoint* points, u32 m, f32 u0, f32 v, f32 du, u16 factor);
// Keeps every U below 256 by starting U anew at up to `a` seam points
// inserted into the strip (room for m + a points); past that the rest of
// the strip is held at 255. Answers the new m.
u32 trailSplitTexCoords(cTrailStripPoint* points, u32 m, u32 a);

// What every vertex pair of one particle shares.
struct cTrailVertexFrame {
    u32 mVertexWord = 0;
    u32 mPattern = 0;  // the texture-pattern index
    u32 mFlips = 0;    // bits 26-28 of the particle's draw word
    f32 mTop = 0.0f;   // edge B's V
};
// The m strip points as m vertex pairs (edge A, then B) into `out`.
void trailPackVertices(cTrailVertex* out, const cTrailStripPoint* points, u32 m, const cTrailVertexFrame& frame);
