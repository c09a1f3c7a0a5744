#pragma once
// The cross-section history of a polygon-strip particle: N left points
// followed by N right points in its record, entry 0 the newest. These
// routines fill, push, move and interpolate it; the generator supplies the
// cross-sections. A history of no entries is left alone.
#include "core/math/KxVector.h"

// One cross-section: its left and right points (fourth components 0).
struct cPolygonStripEdges {
    KxVector4 mLeft;
    KxVector4 mRight;
};

struct cPolygonStripRing {
    KxVector4* mLeft;   // N
    KxVector4* mRight;  // N
    u32 mCapacity;      // N
};

// The cross-section at position p along the axis t (unit, already
// oriented) for width w, with the share l of the width on the negative side.
cPolygonStripEdges polygonStripEdgesAt(const KxVector4& p, const KxVector4& t, f32 w, f32 l);

// Every entry becomes the cross-section.
void polygonStripFillHistory(const cPolygonStripRing& ring, const cPolygonStripEdges& edges);

// Shifts the history by one and writes the cross-section into entry 0; the
// fill count grows up to N; a countdown that is not 0 falls by one. True
// when it reached 0 with this push: the strip freezes then. A countdown
// starting at 0 never freezes.
bool polygonStripPushHistory(const cPolygonStripRing& ring, const cPolygonStripEdges& edges, u16& fill,
                             u16& countdown);

// Entry 0 = previous + (current - previous) t; the change of entry 0 is also
// added to entries 1 .. carried - 1 (thinning: carried = min(N, the effect
// steps run this update); 0 or 1 carries nothing).
void polygonStripBlendHead(const cPolygonStripRing& ring, const cPolygonStripEdges& previous,
                           const cPolygonStripEdges& current, f32 t, u32 carried);

// Every entry moves by v.
void polygonStripTranslateHistory(const cPolygonStripRing& ring, const KxVector4& v);
