#include "geometry/pair/KxTriangleContacts.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxSimplexSupport.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 ON_FACE = 0.001f;
constexpr f32 ON_EDGE_SQ = 0.001f;
constexpr f32 TOUCH_GAP = 0.001f;
constexpr f32 PUSH_FACTOR = 1.1f;

using KxCollision::KxTrianglePlane;

KxPlane planeOf(const KxTrianglePlane& plane) {
    return {kxToFloat3(plane.n), -plane.k};
}

KxTriangle moved(const KxTriangle& t, const KxVector3& offset) {
    return {t.p0 + offset, t.p1 + offset, t.p2 + offset};
}

struct Edge {
    KxVector3 start;
    KxVector3 end;
};
// The edge of an edge region: 1 p0-p1, 2 p2-p0, 4 p1-p2.
Edge edgeOf(const KxTriangle& t, int region) {
    return region == 1 ? Edge{t.p0, t.p1} : (region == 2 ? Edge{t.p2, t.p0} : Edge{t.p1, t.p2});
}
// The corner of a corner region: 3 p0, 5 p1, 6 p2.
const KxVector3& cornerOf(const KxTriangle& t, int region) {
    return region == 3 ? t.p0 : (region == 5 ? t.p1 : t.p2);
}
bool isCorner(int region) {
    return region == 3 || region == 5 || region == 6;
}
bool isEdge(int region) {
    return region == 1 || region == 2 || region == 4;
}

void copyRecord(KxContact* to, const KxContact& from) {
    if (to != nullptr) {
        *to = from;
    }
}

f32 axisOf(const KxVector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Plain comparisons: std::fmin and std::fmax are library calls here.
f32 lesser(f32 a, f32 b) {
    return b < a ? b : a;
}
f32 greater(f32 a, f32 b) {
    return b > a ? b : a;
}
// As std::fmin and std::fmax, a NaN giving way to the other value.
f32 lesserOrOther(f32 a, f32 b) {
    return b < a || a != a ? b : a;
}
f32 greaterOrOther(f32 a, f32 b) {
    return b > a || a != a ? b : a;
}
// x < lo ? lo : (x > hi ? hi : x), both choices made without a branch.
f32 clampTo(f32 x, f32 lo, f32 hi) {
    const f32 below = hi < x ? hi : x;
    return x < lo ? lo : below;
}

KxVector3 clampToBox(const KxAABB& box, const KxVector3& p) {
    return {clampTo(p.x, box.minpos.x, box.maxpos.x), clampTo(p.y, box.minpos.y, box.maxpos.y),
            clampTo(p.z, box.minpos.z, box.maxpos.z), 0.0f};
}

f32 distanceSqToBox(const KxAABB& box, const KxVector3& p) {
    const KxVector3 d = p - clampToBox(box, p);
    return d.dot(d);
}

// Closest points of an apart triangle and box taken from one feature
// pair, without measuring every feature. Each candidate below is exact when
// it accepts: either its points' gap along a separating axis equals their
// distance (no pair is nearer on that axis), or each point is the nearest
// of its shape to the other. Each declines when its points fall off their
// features, leaving the pair to the full measure.
struct FeaturePair {
    KxVector3 onTriangle;
    KxVector3 onBox;
};

// Box face axis k, the triangle shifted by `offset` lying on the -u side
// of the box: the corner nearest the box over that face.
bool cornerOverFace(const KxVector3 (&corners)[3], const KxVector3& offset, const KxAABB& box, int k, f32 sign,
                    FeaturePair& pair) {
    int nearest = 0;
    for (int i = 1; i < 3; ++i) {
        nearest = sign * axisOf(corners[i], k) > sign * axisOf(corners[nearest], k) ? i : nearest;
    }
    const KxVector3 p = corners[nearest] + offset;
    const KxVector3 q = clampToBox(box, p);
    for (int j = 0; j < 3; ++j) {
        if (j != k && axisOf(p, j) != axisOf(q, j)) {
            return false;
        }
    }
    pair = {kxClearW(corners[nearest]), q};
    return true;
}

// The box corner furthest against u.
KxVector3 cornerAgainst(const KxAABB& box, const KxVector3& u) {
    return {u.x > 0.0f ? box.minpos.x : box.maxpos.x, u.y > 0.0f ? box.minpos.y : box.maxpos.y,
            u.z > 0.0f ? box.minpos.z : box.maxpos.z, 0.0f};
}

// The triangle's normal as the axis: the box corner nearest the plane over
// the face.
bool cornerOverTriangle(const KxTriangle& triangle, const KxVector3& n, const KxVector3& offset, const KxAABB& box,
                        const KxVector3& u, FeaturePair& pair) {
    const KxVector3 c = cornerAgainst(box, u);
    const KxVector3 p = kxClearW(c - offset - n * n.dot(c - offset - triangle.p0));
    if (KxCollision::getTriangleRegion(triangle, p) != 0) {
        return false;
    }
    pair = {p, c};
    return true;
}

// Box axis k crossed with triangle edge i (corners i, i + 1): the common
// perpendicular of the edge and the box edge along k furthest against u.
bool edgeAcrossEdge(const KxVector3 (&corners)[3], const KxVector3& offset, const KxAABB& box, int k, int i,
                    const KxVector3& u, FeaturePair& pair) {
    const KxVector3& a = corners[i];
    const KxVector3 d = corners[(i + 1) % 3] - a;
    if (u.dot(corners[(i + 2) % 3]) > u.dot(a) || axisOf(u, (k + 1) % 3) == 0.0f ||
        axisOf(u, (k + 2) % 3) == 0.0f) {
        return false;  // another feature faces the box, or a face of the box does
    }
    KxVector3 q = cornerAgainst(box, u);
    if (!((q - offset - a).dot(u) >= 0.0f)) {
        return false;  // the axis does not separate them
    }
    const KxVector3 across = KxCollision::getBoxAxisCross(k, u);  // in the plane across k, normal to u
    const f32 s = across.dot(q - offset - a) / across.dot(d);
    const KxVector3 p = a + d * s;
    const f32 along = axisOf(p + offset, k);
    if (!(s >= 0.0f && s <= 1.0f && along >= axisOf(box.minpos, k) && along <= axisOf(box.maxpos, k))) {
        return false;
    }
    (k == 0 ? q.x : (k == 1 ? q.y : q.z)) = along;
    pair = {kxClearW(p), q};
    return true;
}

// A box corner and its nearest point inside a triangle edge, when that
// point lies beyond the corner on every axis and the third triangle corner
// lies behind the plane through it facing the box. The corner tried is the
// one nearest the edge point closest to the box's centre.
bool boxCornerNearEdge(const KxVector3 (&corners)[3], const KxAABB& box, FeaturePair& pair) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const KxVector3& a = corners[i];
        const KxVector3 d = corners[(i + 1) % 3] - a;
        const f32 lengthSq = d.dot(d);
        const KxVector3 mid = a + d * clampTo((c - a).dot(d) / lengthSq, 0.0f, 1.0f);
        const KxVector3 x{mid.x < c.x ? box.minpos.x : box.maxpos.x, mid.y < c.y ? box.minpos.y : box.maxpos.y,
                          mid.z < c.z ? box.minpos.z : box.maxpos.z, 0.0f};
        const f32 t = (x - a).dot(d) / lengthSq;
        const KxVector3 p = a + d * t;
        const KxVector3 q = clampToBox(box, p);
        if (t > 0.0f && t < 1.0f && q.x == x.x && q.y == x.y && q.z == x.z &&
            (corners[(i + 2) % 3] - p).dot(x - p) <= 0.0f) {
            pair = {kxClearW(p), x};
            return true;
        }
    }
    return false;
}

// Any of the nine edge cross axes, turned toward the box.
bool anyEdgeAcrossEdge(const KxVector3 (&corners)[3], const KxAABB& box, FeaturePair& pair) {
    const KxVector3 still{0.0f, 0.0f, 0.0f, 0.0f};
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const KxVector3 d = corners[(i + 1) % 3] - corners[i];
        const KxVector3 toBox = c - corners[i];
        for (int k = 0; k < 3; ++k) {
            const KxVector3 l = KxCollision::getBoxAxisCross(k, d);
            if (l.dot(l) >= KX_GEOM_EPSILON &&
                edgeAcrossEdge(corners, still, box, k, i, l.dot(toBox) > 0.0f ? l : -l, pair)) {
                return true;
            }
        }
    }
    return false;
}

// A triangle corner and its nearest box point, when the whole triangle
// lies beyond the plane through the corner facing the box: then no
// triangle point comes nearer.
bool cornerNearBox(const KxVector3 (&corners)[3], const KxAABB& box, FeaturePair& pair) {
    for (int i = 0; i < 3; ++i) {
        const KxVector3 q = clampToBox(box, corners[i]);
        const KxVector3 d = corners[i] - q;
        if (d.dot(d) > 0.0f && (corners[(i + 1) % 3] - corners[i]).dot(d) >= 0.0f &&
            (corners[(i + 2) % 3] - corners[i]).dot(d) >= 0.0f) {
            pair = {kxClearW(corners[i]), q};
            return true;
        }
    }
    return false;
}

// The feature pairs of an apart triangle and box that settle most pairs,
// the cheapest first.
bool nearestFeatures(const KxVector3 (&corners)[3], const KxAABB& box, FeaturePair& pair) {
    return cornerNearBox(corners, box, pair) || boxCornerNearEdge(corners, box, pair) ||
           anyEdgeAcrossEdge(corners, box, pair);
}

// The parameter in [0, 1] of the segment point nearest the box. Along the
// segment the squared distance is convex and quadratic between the
// parameters where a coordinate crosses a face plane, so each piece's
// minimum is exact and the least of them is the answer.
f32 nearestParamToBox(const KxAABB& box, const KxVector3& a, const KxVector3& d) {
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
f32 boundsGapSq(const KxAABB& box, const KxVector3& a, const KxVector3& b) {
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
bool closestApart(const KxTriangle& triangle, const KxTrianglePlane& plane, const KxAABB& box, bool straddles,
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
PlaneContact planeContactOf(const KxAABB& box, const KxTrianglePlane& plane) {
    PlaneContact contact;
    contact.straddles = KxCollision::getContactAABBPlane(box, planeOf(plane), &contact.onBox, &contact.onPlane);
    return contact;
}

bool closestWithPlane(const KxTriangle& triangle, const KxTrianglePlane& trianglePlane, const KxAABB& box,
                      const PlaneContact& atPlane, KxContact* triangleRecord, KxContact* boxRecord,
                      bool knownApart = false) {
    KxContact onBox = atPlane.onBox;
    const bool straddles = atPlane.straddles;
    const int region = KxCollision::getTriangleRegion(triangle, atPlane.onPlane.point);
    KxContact tri = atPlane.onPlane;
    // Off the face, one edge or corner picked by the region need not hold the
    // closest points, and a box straddling the plane may miss the face its
    // plane point falls on: the exact ones are measured whenever the pair is
    // apart.
    if ((region != 0 || straddles) && closestApart(triangle, trianglePlane, box, straddles, knownApart, tri, onBox)) {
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
KxVector3 unitBoxAxisCross(int axis, const KxVector3& e) {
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
// toward the box, and its index (box axis * 3 + edge); false when one of
// them separates the pair, `axis` and `index` then naming that one.
bool leastEdgePush(const KxTriangle& triangle, const KxVector3& n, const KxAABB& box, f32& best, KxVector3& axis,
                   int& index) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = (box.maxpos - box.minpos) * 0.5f;
    const KxVector3 q[3] = {triangle.p0 - c, triangle.p1 - c, triangle.p2 - c};
    const KxVector3 edges[3] = {triangle.p1 - triangle.p0, triangle.p2 - triangle.p1, triangle.p0 - triangle.p2};
    // The two corners whose projections span the triangle on each edge's axes.
    constexpr int SPAN[3][2] = {{0, 2}, {0, 1}, {1, 2}};
    // The winning axis is kept as its index and sign and built once at the
    // end, so that the loop carries no vectors through its choices. Turning
    // an axis negates its projections exactly, so the sign multiplies them.
    // Projections on the cross product itself scale with its length: the
    // pushes are compared as squares over squared lengths, and only the
    // winner is divided.
    int bestAxis = -1;
    f32 bestSign = 1.0f, bestPush = 0.0f, bestLengthSq = 1.0f;
    for (int boxAxis = 0; boxAxis < 3; ++boxAxis) {
        for (int i = 0; i < 3; ++i) {
            const KxVector3 l = KxCollision::getBoxAxisCross(boxAxis, edges[i]);
            const f32 lengthSq = l.dot(l);
            if (!(lengthSq >= KX_NORMALIZE_EPSILON * KX_NORMALIZE_EPSILON)) {
                continue;  // too short to give a unit axis
            }
            const f32 turn = n.dot(l) > 0.0f ? -1.0f : 1.0f;
            const f32 a = turn * l.dot(q[SPAN[i][0]]), b = turn * l.dot(q[SPAN[i][1]]);
            const f32 r = std::fabs(l.x) * h.x + std::fabs(l.y) * h.y + std::fabs(l.z) * h.z;
            f32 s = 0.0f;
            u8 side = 0;
            const u32 overlap = KxCollision::overlapInterval(lesserOrOther(a, b), greaterOrOther(a, b), -r, r, s, side);
            const f32 sign = side == 0 ? -turn : turn;
            if (overlap == KxCollision::INTERVALS_APART) {
                axis = unitBoxAxisCross(boxAxis, edges[i]) * sign;
                index = boxAxis * 3 + i;
                return false;
            }
            // Both pushes are negative: the lesser depth is the greater push.
            const bool take = overlap == KxCollision::INTERVALS_OVERLAP &&
                              (bestAxis < 0 || f64(s) * s * bestLengthSq <= f64(bestPush) * bestPush * lengthSq);
            bestPush = take ? s : bestPush;
            bestLengthSq = take ? lengthSq : bestLengthSq;
            bestAxis = take ? boxAxis * 3 + i : bestAxis;
            bestSign = take ? sign : bestSign;
        }
    }
    if (bestAxis >= 0) {
        const f32 push = bestPush / std::sqrt(bestLengthSq);
        if (push >= best) {
            best = push;
            axis = unitBoxAxisCross(bestAxis / 3, edges[bestAxis % 3]) * bestSign;
            index = bestAxis;
        }
    }
    return true;
}

// Only called on triangles with a finite normal, so no NaN reaches the comparisons.
KxAABB boundsOf(const KxTriangle& t) {
    return {{lesser(t.p0.x, lesser(t.p1.x, t.p2.x)), lesser(t.p0.y, lesser(t.p1.y, t.p2.y)),
             lesser(t.p0.z, lesser(t.p1.z, t.p2.z)), 0.0f},
            {greater(t.p0.x, greater(t.p1.x, t.p2.x)), greater(t.p0.y, greater(t.p1.y, t.p2.y)),
             greater(t.p0.z, greater(t.p1.z, t.p2.z)), 0.0f}};
}

// As getContactAABBAABB's answer: inclusive on every axis.
bool boundsOverlap(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x && b.minpos.x <= a.maxpos.x && a.minpos.y <= b.maxpos.y &&
           b.minpos.y <= a.maxpos.y && a.minpos.z <= b.maxpos.z && b.minpos.z <= a.maxpos.z;
}

void toWorld(KxContact* record, const KxMatrix44& coord) {
    if (record != nullptr) {
        record->point = kxTransformPoint(record->point, coord);
        record->normal = kxTransformDirection(record->normal, coord);
    }
}

// Axis indices past the nine edge cross axes.
constexpr int FACE_AXES = 9;  // + the box axis
constexpr int NORMAL_AXIS = 12;

// The features facing each other across axis `index` (u from the triangle,
// shifted by `offset`, toward the box).
bool facingAcross(const KxTriangle& triangle, const KxVector3 (&corners)[3], const KxVector3& n,
                  const KxVector3& offset, const KxAABB& box, int index, const KxVector3& u, FeaturePair& pair) {
    if (index < FACE_AXES) {
        return index >= 0 && edgeAcrossEdge(corners, offset, box, index / 3, index % 3, u, pair);
    }
    if (index < NORMAL_AXIS) {
        const int k = index - FACE_AXES;
        return cornerOverFace(corners, offset, box, k, axisOf(u, k) > 0.0f ? 1.0f : -1.0f, pair);
    }
    return cornerOverTriangle(triangle, n, offset, box, u, pair);
}

// The records of an apart pair from its closest points, as the full
// measure writes them.
bool apartRecords(const FeaturePair& pair, const KxVector3& n, KxContact* triangleRecord, KxContact* boxRecord) {
    const KxVector3 d = pair.onTriangle - pair.onBox;
    const f32 distance = std::sqrt(d.dot(d));
    const KxVector3 u = distance > 0.0f ? d * (1.0f / distance) : -n;
    const bool touch = distance == 0.0f;
    kxSetContact(triangleRecord, pair.onTriangle, -u, distance, touch);
    kxSetContact(boxRecord, pair.onBox, u, distance, touch);
    return touch;
}

}  // namespace

namespace KxCollision {

bool getClosestTriangleAABB(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord,
                            KxContact* boxRecord) {
    const KxTrianglePlane plane = getTrianglePlane(triangle);
    return plane.valid && closestWithPlane(triangle, plane, box, planeContactOf(box, plane), triangleRecord, boxRecord);
}

bool getContactAABBTriangle(const KxTriangle& triangle, const KxAABB& box, KxContact* triangleRecord,
                            KxContact* boxRecord) {
    const KxTrianglePlane plane = getTrianglePlane(triangle);
    if (!plane.valid) {
        return false;
    }
    // Any separating axis gives the same answer, so the cheap ones go first;
    // the bounds' record is wanted only when they overlap. Apart pairs try
    // single feature pairs (the separating edge axis's first, when one was
    // found) before measuring every feature.
    const PlaneContact atPlane = planeContactOf(box, plane);
    const KxAABB bounds = boundsOf(triangle);
    const KxVector3 corners[3] = {triangle.p0, triangle.p1, triangle.p2};
    const KxVector3 still{0.0f, 0.0f, 0.0f, 0.0f};
    FeaturePair pair;
    const bool boundsApart = !boundsOverlap(bounds, box);
    if (boundsApart || !atPlane.straddles) {
        // Over the face, the plane's nearest corner is the answer at once.
        if ((atPlane.straddles || getTriangleRegion(triangle, atPlane.onPlane.point) != 0) &&
            nearestFeatures(corners, box, pair)) {
            return apartRecords(pair, plane.n, triangleRecord, boxRecord);
        }
        return closestWithPlane(triangle, plane, box, atPlane, triangleRecord, boxRecord, true);
    }
    f32 best = -FLT_MAX;
    KxVector3 axis;
    int index = -1;
    if (!leastEdgePush(triangle, plane.n, box, best, axis, index)) {
        if (edgeAcrossEdge(corners, still, box, index / 3, index % 3, axis, pair) ||
            nearestFeatures(corners, box, pair)) {
            return apartRecords(pair, plane.n, triangleRecord, boxRecord);
        }
        return closestWithPlane(triangle, plane, box, atPlane, triangleRecord, boxRecord, true);
    }
    KxVector3 faceNormal;
    f32 faceSeparation = 0.0f;
    getPushAxisAABBAABB(bounds, box, faceNormal, faceSeparation);
    if (faceSeparation > best) {
        best = faceSeparation;
        axis = faceNormal;
        index = FACE_AXES + (faceNormal.x != 0.0f ? 0 : (faceNormal.y != 0.0f ? 1 : 2));
    }
    if (atPlane.onPlane.separation > best) {
        best = atPlane.onPlane.separation;
        axis = atPlane.onPlane.normal;
        index = NORMAL_AXIS;
    }
    // Pushed out along the least push, the pair is apart along that axis by
    // a tenth of the push and no other axis separates it further: the
    // features facing each other across it, when they do, hold the closest
    // points.
    const KxVector3 offset = axis * (PUSH_FACTOR * best);
    KxVector3 trianglePoint, boxPoint;
    if (best < 0.0f && facingAcross(triangle, corners, plane.n, offset, box, index, axis, pair)) {
        trianglePoint = pair.onTriangle;
        boxPoint = pair.onBox;
    } else {
        const KxTriangle pushed = moved(triangle, offset);
        const KxTrianglePlane pushedPlane = getTrianglePlane(pushed);
        KxContact pushedTriangle, onBox;
        closestWithPlane(pushed, pushedPlane, box, planeContactOf(box, pushedPlane), &pushedTriangle, &onBox);
        trianglePoint = pushedTriangle.point - offset;
        boxPoint = onBox.point;
    }
    const KxVector3 d = boxPoint - trianglePoint;
    // As d.length() and d.normalized(), with one root and one division.
    const f32 length = d.length();
    const KxVector3 u = length >= KX_NORMALIZE_EPSILON ? d * (1.0f / length) : d;
    if (!std::isfinite(length) || !std::isfinite(u.dot(u))) {
        return false;
    }
    kxSetContact(triangleRecord, trianglePoint, -u, -length, true);
    kxSetContact(boxRecord, boxPoint, u, -length, true);
    return true;
}

bool getContactOBBTriangle(const KxTriangle& triangle, const KxOBB& box, KxContact* triangleRecord,
                           KxContact* boxRecord) {
    const KxMatrix44 inverse = kxInverseOrIdentity(box.coord);
    const KxTriangle local{kxTransformPoint(triangle.p0, inverse), kxTransformPoint(triangle.p1, inverse),
                           kxTransformPoint(triangle.p2, inverse)};
    const KxVector3 e = kxClearW(box.extent);
    KxContact tri, onBox;
    if (!getTrianglePlane(local).valid) {
        return false;
    }
    const bool hit = getContactAABBTriangle(local, {-e, e}, &tri, &onBox);
    toWorld(&tri, box.coord);
    toWorld(&onBox, box.coord);
    copyRecord(triangleRecord, tri);
    copyRecord(boxRecord, onBox);
    return hit;
}

bool getContactTrianglePoint(const KxTriangle& triangle, const KxVector3& point, KxContact* triangleRecord) {
    const KxTrianglePlane plane = getTrianglePlane(triangle);
    if (!plane.valid) {
        return false;
    }
    const KxVector3& n = plane.n;
    // The feature by its Voronoi region: the signs of the barycentric
    // weights name the wrong corner or edge beyond an obtuse corner.
    KxVector3 unused;
    const int region = static_cast<int>(
        getClosestTriangleOrigin(triangle.p0 - point, triangle.p1 - point, triangle.p2 - point, unused));
    KxVector3 closest = point;
    KxVector3 normal = n;
    f32 separation = 0.0f;
    bool on = true;
    if (region == 0) {
        const f32 v = n.dot(point) - plane.k;
        if (!(std::fabs(v) < ON_FACE)) {
            closest = point - n * v;
            normal = v < 0.0f ? -n : n;
            separation = std::fabs(v);
            on = false;
        }
    } else {
        f32 distSq = 0.0f;
        if (isEdge(region)) {
            const Edge edge = edgeOf(triangle, region);
            f32 t = 0.0f;
            distSq = getContactSegmentPoint({edge.start, edge.end}, point, &t);
            closest = edge.start + (edge.end - edge.start).normalized() * t;
        } else {
            closest = cornerOf(triangle, region);
            const KxVector3 d = point - closest;
            distSq = d.dot(d);
        }
        if (!(distSq < ON_EDGE_SQ)) {
            normal = (point - closest).normalized();
            separation = std::sqrt(distSq);
            on = false;
        }
    }
    if (!std::isfinite(separation) || !std::isfinite(closest.dot(closest))) {
        return false;
    }
    kxSetContact(triangleRecord, closest, normal, separation, on);
    return on;
}

bool getContactSphereTriangle(const KxTriangle& triangle, const KxSphere& sphere, KxContact* triangleRecord,
                              KxContact* sphereRecord) {
    const KxVector3 centre = kxToVector3(sphere.pos);
    KxContact k;
    if (!getTrianglePlane(triangle).valid) {
        return false;
    }
    getContactTrianglePoint(triangle, centre, &k);
    const f32 gap = k.separation - sphere.r;
    const bool touch = gap < TOUCH_GAP;
    kxSetContact(triangleRecord, k.point, k.normal, gap, touch);
    kxSetContact(sphereRecord, centre - k.normal * sphere.r, -k.normal, gap, touch);
    return touch;
}

}  // namespace KxCollision
