#include "geometry/pair/KxTriangleTriangle.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"

namespace KxCollision {

namespace {

constexpr f32 kHugeEdge = 500000.0f;
constexpr f32 kStraightCosine = 0.9999999f;
constexpr f32 kSmallAreaSq = 1e-4f;

struct Edge {
    KxVector3 start;
    KxVector3 end;
    bool degenerate;
};

void edgesOf(const KxTriangle& t, Edge (&edges)[3]) {
    const KxVector3* corners[3] = {&t.p0, &t.p1, &t.p2};
    for (int i = 0; i < 3; ++i) {
        const KxVector3& s = *corners[i];
        const KxVector3& e = *corners[(i + 1) % 3];
        const KxVector3 d = e - s;
        edges[i] = {kxClearW(s), kxClearW(e), d.dot(d) < KX_GEOM_EPSILON};
    }
}

// The closest point of a proper edge to p.
KxVector3 edgePointNear(const Edge& edge, const KxVector3& p) {
    KxVector3 offset;
    KxVector3 closest;
    f32 s = 0.0f;
    getClosestPointSegment({edge.start, edge.end}, p, offset, closest, s);
    return closest;
}

struct Closest {
    KxVector3 a;
    KxVector3 b;
    f32 distanceSq = FLT_MAX;

    void offer(const KxVector3& pointA, const KxVector3& pointB) {
        const KxVector3 d = pointB - pointA;
        const f32 sq = d.dot(d);
        if (sq < distanceSq) {
            a = pointA;
            b = pointB;
            distanceSq = sq;
        }
    }
};

void offerEdges(const Edge& ea, const Edge& eb, Closest& best) {
    if (ea.degenerate && eb.degenerate) {
        best.offer(ea.start, eb.start);
    } else if (ea.degenerate) {
        best.offer(ea.start, edgePointNear(eb, ea.start));
    } else if (eb.degenerate) {
        best.offer(edgePointNear(ea, eb.start), eb.start);
    } else {
        KxVector3 pa;
        KxVector3 pb;
        getClosestPointsSegmentSegment({ea.start, ea.end}, {eb.start, eb.end}, pa, pb, 0.0f);
        best.offer(pa, pb);
    }
}

// An edge that pierces the other triangle's face touches it there, though
// no edge pair meets.
void offerPiercing(const Edge (&edges)[3], const KxTriangle& face, Closest& best) {
    for (const Edge& edge : edges) {
        KxVector3 point;
        f32 t = 0.0f;
        if (!edge.degenerate && intersectSegmentTriangle(face, {edge.start, edge.end}, point, t)) {
            const KxVector3 p = kxClearW(point);
            best.offer(p, p);
            return;
        }
    }
}

// Each corner of `corners` over the inside of `face` against its foot on the
// face's plane; cornersOnA tells which side the corners stand for. Corners
// nearest an edge or a corner of the face are measured exactly by the edge
// pairs, so only the face region counts here, and by the true distance: the
// point contact's tolerances would count a corner near the face as on it.
void offerCorners(const KxTriangle& corners, const KxTriangle& face, bool cornersOnA, Closest& best) {
    const KxTrianglePlane plane = getTrianglePlane(face);
    if (!plane.valid) {
        return;
    }
    for (const KxVector3* corner : {&corners.p0, &corners.p1, &corners.p2}) {
        if (getTriangleRegion(face, *corner) != TRIANGLE_FACE) {
            continue;
        }
        const KxVector3 p = kxClearW(*corner);
        const KxVector3 foot = kxClearW(p - plane.n * (plane.n.dot(p) - plane.k));
        if (cornersOnA) {
            best.offer(p, foot);
        } else {
            best.offer(foot, p);
        }
    }
}

}  // namespace

u8 getTriangleDefects(const KxTriangle& t, bool stopAtFirst) {
    const KxVector3 e1 = t.p1 - t.p0;
    const KxVector3 e2 = t.p2 - t.p0;
    const KxVector3 e12 = t.p2 - t.p1;
    const f32 lengths[3] = {e1.length(), e12.length(), (t.p0 - t.p2).length()};
    u8 bits = 0;
    for (f32 length : lengths) {
        if (length >= kHugeEdge) {
            bits |= KX_TRIANGLE_HUGE_EDGE;
        }
    }
    if (stopAtFirst && bits != 0) {
        return bits;
    }
    for (f32 length : lengths) {
        if (length < KX_GEOM_EPSILON) {
            bits |= KX_TRIANGLE_SHORT_EDGE;
        }
    }
    if (stopAtFirst && bits != 0) {
        return bits;
    }
    if (std::fabs(e12.normalized().dot(e1.normalized())) >= kStraightCosine) {
        bits |= KX_TRIANGLE_STRAIGHT;
        if (stopAtFirst) {
            return bits;
        }
    }
    const KxVector3 n = e1.cross(e2);
    if (n.dot(n) < kSmallAreaSq) {
        bits |= KX_TRIANGLE_SMALL_AREA;
        if (stopAtFirst) {
            return bits;
        }
    }
    const f32 e1e2 = e1.dot(e2);
    if (e1.dot(e1) * e2.dot(e2) - e1e2 * e1e2 == 0.0f) {
        bits |= KX_TRIANGLE_FLAT_GRAM;
    }
    return bits;
}

bool getClosestTriangleTriangle(const KxTriangle& a, const KxTriangle& b, KxContact* recordA, KxContact* recordB) {
    Edge edgesA[3];
    Edge edgesB[3];
    edgesOf(a, edgesA);
    edgesOf(b, edgesB);
    Closest best;
    best.a = edgesA[0].start;
    best.b = edgesB[0].start;
    for (const Edge& ea : edgesA) {
        for (const Edge& eb : edgesB) {
            offerEdges(ea, eb, best);
        }
    }
    offerPiercing(edgesA, b, best);
    offerPiercing(edgesB, a, best);
    if (getTriangleDefects(b, true) == 0) {
        offerCorners(a, b, true, best);
    }
    if (getTriangleDefects(a, true) == 0) {
        offerCorners(b, a, false, best);
    }
    const KxVector3 d = best.b - best.a;
    const f32 length = d.length();
    const KxVector3 normal = d.normalized();
    const bool hit = length < KX_GEOM_EPSILON;
    kxSetContact(recordA, best.a, normal, length, hit);
    kxSetContact(recordB, best.b, -normal, length, hit);
    return hit;
}

}  // namespace KxCollision
