#pragma once
// The polygon-strip quads as primitives: every quad the strip walk hands
// over becomes one primitive of four vertices (straight builder, s = 0) or
// of 2 s + 4 vertices split across the width (subdivided builder), written
// straight into the batch's vertex memory. A quad without vertex memory or
// with a negative depth is skipped alone.
#include "fx/particle/generators/PolygonStripVertices.h"

class cPrim;
class rEffectAnim;
struct cParticlePatternState;

struct cPolygonStripDrawFrame {
    u64 mDrawWord = 0;     // the particle's 64-bit draw word
    s32 mDepth = 32767;    // 0-32766, or 32767: worked out per quad
    u32 mVertexWord = 0;
    u32 mFactor = 0;
    u32 mPattern = 0;      // the particle's texture-pattern index
    u32 mSplit = 0;        // s
};

class cPolygonStripPrimSink final : public cPolygonStripQuadSink {
public:
    // `records` holds 2 s + 4 corners (the strip area's working records).
    cPolygonStripPrimSink(cPrim& prim, const cPolygonStripDrawFrame& frame, cPolygonStripCorner* records)
        : mPrim(prim), mFrame(frame), mpRecords(records) {}
    void quad(const cPolygonStripCorner (&corners)[4]) override;

    u32 mEmitted = 0;  // primitives added

private:
    void emit(const cPolygonStripCorner* corners, u32 count);

    cPrim& mPrim;
    const cPolygonStripDrawFrame& mFrame;
    cPolygonStripCorner* mpRecords;
};

// The primitive word of a strip quad: the draw word with the topology in
// bits 0-4 and the batch's current record index in bits 16-25.
u64 polygonStripStateWord(u64 drawWord, u32 recordIndex);

// The texture rectangle of an animated particle: the frame its pattern
// state draws at the sub-frame factor f between its two frame halves, read
// from the entry's texture set; the whole texture without a set or when the
// set lacks the pattern or frame.
cPolygonStripTexRect polygonStripPatternRect(const rEffectAnim* anim, const cParticlePatternState& state,
                                             f32 previous, f32 current, f32 f);
