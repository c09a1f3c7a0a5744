#pragma once
// The box-triangle contact as first written, measuring every feature of an
// apart pair: the reference the faster routine is checked against.
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleHits.h"

namespace KxTriangleContactsReference {

using namespace KxCollision;


constexpr f32 PUSH_FACTOR = 1.1f;

using KxCollision::KxTrianglePlane;

inline KxPlane planeOf(const KxTrianglePlane& plane) {
    return {kxToFloat3(plane.n), -plane.k};
}

inline KxTriangle moved(const KxTriangle& t, const KxVector3& offset) {
    return {t.p0 + offset, t.p1 + offset, t.p2 + offset};
}

struct Edge {
    KxVector3 start;
    KxVector3 end;
};
// The edge of an edge region: 1 p0-p1, 2 p2-p0, 4 p1-p2.
inline Edge edgeOf(const KxTriangle& t, int region) {
    return region == 1 ? Edge{t.p0, t.p1} : (region == 2 ? Edge{t.p2, t.p0} : Edge{t.p1, t.p2});
}
// The corner of a corner region: 3 p0, 5 p1, 6 p2.
inline const KxVector3& cornerOf(const KxTriangle& t, int region) {
    return region == 3 ? t.p0 : (region == 5 ? t.p1 : t.p2);
}
inline bool isCorner(int region) {
    return region == 3 || region == 5 || region == 6;
}
inline bool isEdge(int region) {
    return region == 1 || region == 2 || region == 4;
}

inline void copyRecord(KxContact* to, const KxContact& from) {
    if (to != nullptr) {
        *to = from;
    }
}

inline f32 axisOf(const KxVector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Plain comparisons: std::fmin and std::fmax are library calls here.
inline f32 lesser(f32 a, f32 b) {
    return b < a ? b : a;
}
inline f32 greater(f32 a, f32 b) {
    return b > a ? b : a;
}
// As std::fmin and std::fmax, a NaN giving way to the other value.
inline f32 lesserOrOther(f32 a, f32 b) {
    return b < a || a != a ? b : a;
}
inline f32 greaterOrOther(f32 a, f32 b) {
    return b > a || a != a ? b : a;
}
// x < lo ? lo : (x > hi ? hi : x), both choices made without a branch.
inline f32 clampTo(f32 x, f32 lo, f32 hi) {
    const f32 below = hi < x ? hi : x;
    return x < lo ? lo : below;
}

inline KxVector3 clampToBox(const KxAABB& box, const KxVector3& p) {
    return {clampTo(p.x, box.minpos.x, box.maxpos.x), clampTo(p.y, box.minpos.y, box.maxpos.y),
            clampTo(p.z, box.minpos.z, box.maxpos.z), 0.0f};
}

inline f32 distanceSqToBox(const KxAABB& box, const KxVector3& p) {
    const KxVector3 d = p - clampToBox(box, p);
    return d.dot(d);
}

// The parameter in [0, 1] of the segment point nearest the box. Along the
// segment the squared distance is convex and quadratic between the
// parameters where a coordinate crosses a face plane, so each piece's
// minimum is exact and the least of them is the answer.
inline f32 nearestParamToBox(const KxAABB& box, const KxVector3& a, const KxVector3& d) {
    f32 breaks[8] = {0.0f, 1.0f};
    int count = 2;
    for (int k = 0; k < 3; ++k) {
        const f32 dk = axisOf(d, k);
        if (dk == 0.0f) {
            continue;
        }
        for (const f32 bound : {axisOf(box.minpos, k), axisOf(box.maxpos, k)}) {
            const f32 t = (bound - axisOf(a, k)) / dk;
            breaks[count] = t;  // kept only inside (0, 1)
            count += t > 0.0f && t < 1.0f ? 1 : 0;
        }
    }
    for (int i = 1; i < count; ++i) {  // at most eight: insertion order
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) {
            std::swap(breaks[j], breaks[j - 1]);
        }
    }
    f32 bestT = 0.0f;
    f32 bestSq = distanceSqToBox(box, a);
    for (int i = 0; i + 1 < count; ++i) {
        const f32 lo = breaks[i], hi = breaks[i + 1];
        const KxVector3 mid = a + d * (0.5f * (lo + hi));
        f32 slope = 0.0f, curve = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const f32 m = axisOf(mid, k);
            const f32 bound = clampTo(m, axisOf(box.minpos, k), axisOf(box.maxpos, k));
            if (bound != m) {
                slope += axisOf(d, k) * (axisOf(a, k) - bound);
                curve += axisOf(d, k) * axisOf(d, k);
            }
        }
        const f32 t = curve > 0.0f ? clampTo(-slope / curve, lo, hi) : lo;
        const f32 sq = distanceSqToBox(box, a + d * t);
        if (sq < bestSq) {
            bestSq = sq;
            bestT = t;
        }
        // Convex: past a piece that rises from its start above the best,
        // every later piece lies higher still.
        if (t == lo && sq > bestSq) {
            break;
        }
    }
    return bestT;
}

// The squared gap between the box and the bounds of the segment a-b, a
// lower bound of their distance.
inline f32 boundsGapSq(const KxAABB& box, const KxVector3& a, const KxVector3& b) {
    f32 sum = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const f32 lo = lesser(axisOf(a, k), axisOf(b, k)), hi = greater(axisOf(a, k), axisOf(b, k));
        const f32 gap = greater(axisOf(box.minpos, k) - hi, lo - axisOf(box.maxpos, k));
        sum += gap > 0.0f ? gap * gap : 0.0f;
    }
    return sum;
}

// The closest points of a triangle and a box that do not overlap: of the
// three edges against the box and, when the box lies on one side of the
// triangle's plane, of the corners over the face. False when they overlap
// (not asked when a separating axis is already known).
inline bool closestApart(const KxTriangle& triangle, const KxTrianglePlane& plane, const KxAABB& box, bool straddles,
                  bool knownApart, KxContact& tri, KxContact& onBox) {
    if (straddles && !knownApart && KxCollision::isHitAABBTriangle(triangle, box)) {
        return false;
    }
    const KxVector3 corners[3] = {triangle.p0, triangle.p1, triangle.p2};
    KxVector3 triPoint, boxPoint;
    f32 bestSq = FLT_MAX;
    // The nearest edge wins, the first in edge order on a tie. Edges are
    // measured in the order of their bounds' gaps, so the nearest usually
    // comes first and the others are skipped by their bounds.
    f32 gapSq[3];
    for (int i = 0; i < 3; ++i) {
        gapSq[i] = boundsGapSq(box, corners[i], corners[(i + 1) % 3]);
    }
    int order[3] = {0, 1, 2};
    for (int i = 1; i < 3; ++i) {
        for (int j = i; j > 0 && gapSq[order[j]] < gapSq[order[j - 1]]; --j) {
            std::swap(order[j], order[j - 1]);
        }
    }
    int bestEdge = 3;  // none yet
    const auto beats = [&](f32 sq, int edge) {
        return sq < bestSq || (bestEdge < 3 && sq == bestSq && edge < bestEdge);
    };
    for (const int i : order) {
        if (!beats(gapSq[i], i)) {
            continue;  // the edge's bounds are already further than the best
        }
        const KxVector3& a = corners[i];
        const KxVector3 d = corners[(i + 1) % 3] - a;
        const KxVector3 p = kxClearW(a + d * nearestParamToBox(box, a, d));
        const KxVector3 q = clampToBox(box, p);
        const f32 sq = (p - q).dot(p - q);
        if (beats(sq, i)) {
            bestSq = sq, triPoint = p, boxPoint = q, bestEdge = i;
        }
    }
    for (int i = 0; !straddles && i < 8; ++i) {
        const KxVector3 c{i & 1 ? box.maxpos.x : box.minpos.x, i & 2 ? box.maxpos.y : box.minpos.y,
                          i & 4 ? box.maxpos.z : box.minpos.z, 0.0f};
        const f32 height = plane.n.dot(c) - plane.k;
        if (height * height < bestSq && KxCollision::getTriangleRegion(triangle, c) == 0) {
            bestSq = height * height, triPoint = kxClearW(c - plane.n * height), boxPoint = c;
        }
    }
    if (!(bestSq < FLT_MAX)) {
        return false;  // nothing measured: a non-finite box
    }
    const f32 distance = std::sqrt(bestSq);
    const KxVector3 u = distance > 0.0f ? (triPoint - boxPoint) * (1.0f / distance) : -plane.n;
    const bool touch = distance == 0.0f;
    kxSetContact(&tri, triPoint, -u, distance, touch);
    kxSetContact(&onBox, boxPoint, u, distance, touch);
    return true;
}

// The box against the triangle's plane: both records and whether the box
// straddles the plane.
struct PlaneContact {
    KxContact onBox;
    KxContact onPlane;
    bool straddles = false;
};
inline PlaneContact planeContactOf(const KxAABB& box, const KxTrianglePlane& plane) {
    PlaneContact contact;
    contact.straddles = KxCollision::getContactAABBPlane(box, planeOf(plane), &contact.onBox, &contact.onPlane);
    return contact;
}

inline bool closestWithPlane(const KxTriangle& triangle, const KxTrianglePlane& trianglePlane, const KxAABB& box,
                      const PlaneContact& atPlane, KxContact* triangleRecord, KxContact* boxRecord,
                      bool knownApart = false) {
    KxContact onBox = atPlane.onBox;
    const bool straddles = atPlane.straddles;
    const int region = KxCollision::getTriangleRegion(triangle, atPlane.onPlane.point);
    KxContact tri = atPlane.onPlane;
    // Off the face, one edge or corner picked by the region need not hold the
    // closest points: the exact ones are measured whenever the pair is apart.
    if (region != 0 && closestApart(triangle, trianglePlane, box, straddles, knownApart, tri, onBox)) {
        copyRecord(triangleRecord, tri);
        copyRecord(boxRecord, onBox);
        return tri.hit;
    }
    if (isCorner(region)) {
        tri.point = cornerOf(triangle, region);
        KxCollision::getContactAABBPoint(box, tri.point, &onBox);
    } else if (isEdge(region)) {
        const Edge edge = edgeOf(triangle, region);
        f32 t = 0.0f;
        KxCollision::getContactAABBSegment(box, {edge.start, edge.end}, &onBox, &t);
        tri.point = kxClearW(edge.start + (edge.end - edge.start).normalized() * t);
    } else if (region != 0) {
        onBox.separation = FLT_MAX;
    }
    if (region != 0) {
        tri.normal = -onBox.normal;
        tri.separation = onBox.separation;
        tri.travel = onBox.travel;
    }
    const bool touch = onBox.separation == 0.0f && region >= 0 && region <= 6;
    tri.hit = touch;
    onBox.hit = touch;
    onBox.separation = tri.separation;
    copyRecord(triangleRecord, tri);
    copyRecord(boxRecord, onBox);
    return touch;
}

// getBoxAxisCross(axis, e).normalized(), whose component on the box axis is
// zero before and after: only the other two are divided.
inline KxVector3 unitBoxAxisCross(int axis, const KxVector3& e) {
    const KxVector3 l = KxCollision::getBoxAxisCross(axis, e);
    const f32 len = l.length();
    if (!(len >= KX_NORMALIZE_EPSILON)) {
        return l;
    }
    if (axis == 0) {
        return {0.0f, l.y / len, l.z / len, 0.0f};
    }
    if (axis == 1) {
        return {l.x / len, 0.0f, l.z / len, 0.0f};
    }
    return {l.x / len, l.y / len, 0.0f, 0.0f};
}

// The least push of the nine edge cross axes, oriented from the triangle
// toward the box; false when one of them separates the pair.
inline bool leastEdgePush(const KxTriangle& triangle, const KxVector3& n, const KxAABB& box, f32& best, KxVector3& axis) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = (box.maxpos - box.minpos) * 0.5f;
    const KxVector3 q[3] = {triangle.p0 - c, triangle.p1 - c, triangle.p2 - c};
    const KxVector3 edges[3] = {triangle.p1 - triangle.p0, triangle.p2 - triangle.p1, triangle.p0 - triangle.p2};
    // The two corners whose projections span the triangle on each edge's axes.
    constexpr int SPAN[3][2] = {{0, 2}, {0, 1}, {1, 2}};
    // The winning axis is kept as its index and sign and built once at the
    // end, so that the loop carries no vectors through its choices. Turning
    // an axis negates its projections exactly, so the sign multiplies them.
    int bestAxis = -1;
    f32 bestSign = 1.0f;
    for (int boxAxis = 0; boxAxis < 3; ++boxAxis) {
        for (int i = 0; i < 3; ++i) {
            const KxVector3 l = unitBoxAxisCross(boxAxis, edges[i]);
            if (!(l.dot(l) >= KX_GEOM_EPSILON)) {
                continue;
            }
            const f32 turn = n.dot(l) > 0.0f ? -1.0f : 1.0f;
            const f32 a = turn * l.dot(q[SPAN[i][0]]), b = turn * l.dot(q[SPAN[i][1]]);
            const f32 r = std::fabs(l.x) * h.x + std::fabs(l.y) * h.y + std::fabs(l.z) * h.z;
            f32 s = 0.0f;
            u8 side = 0;
            const u32 overlap = KxCollision::overlapInterval(lesserOrOther(a, b), greaterOrOther(a, b), -r, r, s, side);
            if (overlap == KxCollision::INTERVALS_APART) {
                return false;
            }
            const bool take = overlap == KxCollision::INTERVALS_OVERLAP && s >= best;
            best = take ? s : best;
            bestAxis = take ? boxAxis * 3 + i : bestAxis;
            bestSign = take ? (side == 0 ? -turn : turn) : bestSign;
        }
    }
    if (bestAxis >= 0) {
        const KxVector3 l = unitBoxAxisCross(bestAxis / 3, edges[bestAxis % 3]);
        axis = bestSign < 0.0f ? -l : l;
    }
    return true;
}

// Only called on triangles with a finite normal, so no NaN reaches the comparisons.
inline KxAABB boundsOf(const KxTriangle& t) {
    return {{lesser(t.p0.x, lesser(t.p1.x, t.p2.x)), lesser(t.p0.y, lesser(t.p1.y, t.p2.y)),
             lesser(t.p0.z, lesser(t.p1.z, t.p2.z)), 0.0f},
            {greater(t.p0.x, greater(t.p1.x, t.p2.x)), greater(t.p0.y, greater(t.p1.y, t.p2.y)),
             greater(t.p0.z, greater(t.p1.z, t.p2.z)), 0.0f}};
}

// As getContactAABBAABB's answer: inclusive on every axis.
inline bool boundsOverlap(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x && b.minpos.x <= a.maxpos.x && a.minpos.y <= b.maxpos.y &&
           b.minpos.y <= a.maxpos.y && a.minpos.z <= b.maxpos.z && b.minpos.z <= a.maxpos.z;
}



inline bool getContactAABBTriangle(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord,
                            KxContact* boxRecord) {
    const KxTrianglePlane plane = getTrianglePlane(triangle);
    if (!plane.valid) {
        return false;
    }
    // Any separating axis gives the same answer, so the cheap ones go first;
    // the bounds' record is wanted only when they overlap.
    const PlaneContact atPlane = planeContactOf(box, plane);
    const KxAABB bounds = boundsOf(triangle);
    if (!boundsOverlap(bounds, box) || !atPlane.straddles) {
        return closestWithPlane(triangle, plane, box, atPlane, triangleRecord, boxRecord, true);
    }
    f32 best = -FLT_MAX;
    KxVector3 axis;
    if (!leastEdgePush(triangle, plane.n, box, best, axis)) {
        return closestWithPlane(triangle, plane, box, atPlane, triangleRecord, boxRecord, true);
    }
    KxVector3 faceNormal;
    f32 faceSeparation = 0.0f;
    getPushAxisAABBAABB(bounds, box, faceNormal, faceSeparation);
    if (faceSeparation > best) {
        best = faceSeparation;
        axis = faceNormal;
    }
    if (atPlane.onPlane.separation > best) {
        best = atPlane.onPlane.separation;
        axis = atPlane.onPlane.normal;
    }
    const KxVector3 offset = axis * (PUSH_FACTOR * best);
    const KxTriangle pushed = moved(triangle, offset);
    const KxTrianglePlane pushedPlane = getTrianglePlane(pushed);
    KxContact pushedTriangle, onBox;
    closestWithPlane(pushed, pushedPlane, box, planeContactOf(box, pushedPlane), &pushedTriangle, &onBox);
    const KxVector3 trianglePoint = pushedTriangle.point - offset;
    const KxVector3 d = onBox.point - trianglePoint;
    const f32 length = d.length();
    const KxVector3 u = d.normalized();
    if (!std::isfinite(length) || !std::isfinite(u.dot(u))) {
        return false;
    }
    kxSetContact(triangleRecord, trianglePoint, -u, -length, true);
    kxSetContact(boxRecord, onBox.point, u, -length, true);
    return true;
}

}  // namespace KxTriangleContactsReference
