#pragma once
// The CPU side of the polygon-strip draw: the layout of the strip area in
// the owner's temporary slice, the walk that smooths a particle's gathered
// cross-sections into quads, the colour and texture coordinates along the
// strip, the split of a quad across the width and the 32-byte vertex. All
// of it works inside the strip area and the caller's vertex memory; nothing
// here allocates.
//
// The vertex's normal, tangent and byte 27 are written as zeros: neither
// builder computes a normal and the strip's shader does not light it.
#include <cstddef>

#include "platform/types.h"

// A corner of a strip quad: position, colour (RGBA8, red in the low byte)
// and texture coordinates.
struct cPolygonStripCorner {
    f32 mPosition[3];
    u32 mColor;
    f32 mU;
    f32 mV;
};

// The drawn vertex (32 bytes).
struct cPolygonStripVertex {
    f32 mPosition[3];
    u32 mColor;
    s16 mU;  // x 4096, truncated
    s16 mV;
    u16 mWord;    // vertex word + 32768
    u16 mFactor;
    s8 mNormal[3];
    u8 mByte27;
    s8 mTangent[3];
    s8 mPattern;  // pattern index - 128
};
static_assert(sizeof(cPolygonStripVertex) == 32 && offsetof(cPolygonStripVertex, mNormal) == 24);

// Bytes of the strip area for N history entries, m steps per segment and s
// subdivisions across the width; the subdivided builder's working records
// start at polygonStripRecordsOffset.
constexpr u32 polygonStripRecordsOffset(u32 n, u32 m) { return (40u * n + 32u * m + 47u) & ~15u; }
constexpr u32 polygonStripAreaBytes(u32 n, u32 m, u32 s) {
    return polygonStripRecordsOffset(n, m) + (s > 0 ? (128u * s + 527u) & ~15u : 0u);
}

// Views of the strip area's parts (the area is 16-byte aligned).
struct cPolygonStripArea {
    f32 (*mWork)[4];   // 2 (m + 1): one segment's tessellated points, left edge first
    f32 (*mLeft)[4];   // N strip points per edge
    f32 (*mRight)[4];
    f32* mLengths;     // N
    f32* mFractions;   // N
    u8* mRecords;      // 2 s + 8 records of 64 bytes
    u32 mCapacity;     // N
    u32 mSteps;        // m
};
cPolygonStripArea polygonStripArea(u8* base, u32 n, u32 m);

// The colour at strip fraction phi (0 head, 1 tail) in 8.8 steps.
u32 polygonStripColorAt(u32 head, u32 tail, f32 phi);

// A particle's texture rectangle and the four corner coordinates it gives
// (L near, L far, R near, R far) under the pattern flags: bit 8 exchanges
// uLeft and uRight, bit 9 vTop and vBottom, bit 12 turns the texture so
// that V runs along the strip.
struct cPolygonStripTexRect {
    f32 mULeft = 0.0f;
    f32 mURight = 1.0f;
    f32 mVTop = 0.0f;
    f32 mVBottom = 1.0f;
};
struct cPolygonStripTexCorners {
    f32 mU[4];
    f32 mV[4];
};
cPolygonStripTexCorners polygonStripTexCorners(cPolygonStripTexRect rect, u32 patternFlags);

// Gathers the strip points of a history (N left points, then N right, entry
// 0 the newest; `fill` entries recorded) into the area's left and right
// points: t = 0 for a frozen strip, else the sub-frame factor, slides the
// oldest point toward the next one. With `thinning` (the owner runs faster
// than real time) an entry stays only when its left or its right point is
// more than sqrt(0.1) x scale from the last one kept. Answers the number of
// points, 0 for fewer than two recorded.
struct cPolygonStripHistory {
    const f32 (*mLeft)[4];
    const f32 (*mRight)[4];
    u32 mCapacity;  // N
    u32 mFill;
};
u32 polygonStripGather(const cPolygonStripHistory& history, f32 t, bool thinning, f32 scale,
                       const cPolygonStripArea& area);

// What the walk hands every quad to: corners in the order L near, L far,
// R near, R far.
class cPolygonStripQuadSink {
public:
    virtual void quad(const cPolygonStripCorner (&corners)[4]) = 0;

protected:
    ~cPolygonStripQuadSink() = default;
};

// Walks the n strip points gathered into the area's left and right points
// and hands every quad to the sink, coloured from head to tail by arc
// length; answers the number of quads. Two points give one quad, three are
// expanded to four, coincident points and m = 0 give none.
u32 polygonStripWalk(const cPolygonStripArea& area, u32 n, u32 head, u32 tail, const cPolygonStripTexCorners& tex,
                     cPolygonStripQuadSink& sink);

// The 2 s + 4 corners of a quad split across the width into s + 1 columns
// (near, far pairs from the left edge to the right); 0 for s above 3.
u32 polygonStripSplitQuad(const cPolygonStripCorner (&corners)[4], u32 s, cPolygonStripCorner* out);

// The primitive topology of a strip quad and its element count: 19 with
// both bits 43 and 59 of the draw word, else 3.
constexpr u64 kPolygonStripListBits = (1ull << 43) | (1ull << 59);
inline u32 polygonStripTopology(u64 drawWord) {
    return (drawWord & kPolygonStripListBits) == kPolygonStripListBits ? 19u : 3u;
}
inline u32 polygonStripElements(u64 drawWord, u32 vertices) {
    return polygonStripTopology(drawWord) == 19u ? 3u * vertices - 6u : vertices;
}

// One vertex from a corner.
void polygonStripPackVertex(cPolygonStripVertex& out, const cPolygonStripCorner& corner, u32 vertexWord, u32 factor,
                            u32 pattern);
