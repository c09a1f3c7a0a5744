#include "fx/particle/generators/PolygonStripHistory.h"

namespace {

KxVector4 point3(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

}  // namespace

cPolygonStripEdges polygonStripEdgesAt(const KxVector4& p, const KxVector4& t, f32 w, f32 l) {
    const KxVector4 axis = point3(t);
    return {point3(p) + axis * ((1.0f - l) * w), point3(p) - axis * (l * w)};
}

void polygonStripFillHistory(const cPolygonStripRing& ring, const cPolygonStripEdges& edges) {
    for (u32 i = 0; i < ring.mCapacity; ++i) ring.mLeft[i] = edges.mLeft, ring.mRight[i] = edges.mRight;
}

bool polygonStripPushHistory(const cPolygonStripRing& ring, const cPolygonStripEdges& edges, u16& fill,
                             u16& countdown) {
    if (ring.mCapacity == 0) return false;
    for (u32 k = ring.mCapacity - 1; k > 0; --k) ring.mLeft[k] = ring.mLeft[k - 1], ring.mRight[k] = ring.mRight[k - 1];
    ring.mLeft[0] = edges.mLeft;
    ring.mRight[0] = edges.mRight;
    if (fill < ring.mCapacity) ++fill;
    if (countdown == 0) return false;
    return --countdown == 0;
}

void polygonStripBlendHead(const cPolygonStripRing& ring, const cPolygonStripEdges& previous,
                           const cPolygonStripEdges& current, f32 t, u32 carried) {
    if (ring.mCapacity == 0) return;
    const KxVector4 left = previous.mLeft + (current.mLeft - previous.mLeft) * t;
    const KxVector4 right = previous.mRight + (current.mRight - previous.mRight) * t;
    const KxVector4 dl = left - ring.mLeft[0], dr = right - ring.mRight[0];
    ring.mLeft[0] = left;
    ring.mRight[0] = right;
    const u32 end = carried < ring.mCapacity ? carried : ring.mCapacity;
    for (u32 i = 1; i < end; ++i) ring.mLeft[i] = ring.mLeft[i] + dl, ring.mRight[i] = ring.mRight[i] + dr;
}

void polygonStripTranslateHistory(const cPolygonStripRing& ring, const KxVector4& v) {
    const KxVector4 move = point3(v);
    for (u32 i = 0; i < ring.mCapacity; ++i) ring.mLeft[i] = ring.mLeft[i] + move, ring.mRight[i] = ring.mRight[i] + move;
}
