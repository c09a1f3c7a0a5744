#include "geometry/pair/KxBoxBox.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 EDGE_AXIS_MIN_SQ = 1.0000001e-6f;  // the float one step above 1e-6
constexpr f32 EDGE_PREFERENCE = 1.05f;
constexpr f32 DEPTH_FLOOR = -0.001f;
constexpr f32 PARALLEL_EPS = 0.001f;
constexpr int CLIP_PLANES = 5;

KxVector3 rowOf(const KxMatrix44& m, int i) {
    return {m.m[i][0], m.m[i][1], m.m[i][2], 0.0f};
}
f32 at(const KxVector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
KxVector3 fromArray(const f32 (&v)[3]) {
    return {v[0], v[1], v[2], 0.0f};
}

// One box as the test reads it: inverse, centre, world axes, half sizes.
struct BoxView {
    const KxOBB* box;
    KxMatrix44 inverse;
    KxVector3 centre;
    KxVector3 axis[3];
    f32 e[3];
};

BoxView viewOf(const KxOBB& box) {
    BoxView v{&box, kxInverseOrIdentity(box.coord), rowOf(box.coord, 3), {}, {}};
    for (int k = 0; k < 3; ++k) {
        v.axis[k] = rowOf(box.coord, k);
        v.e[k] = at(box.extent, k);
    }
    return v;
}

// The quantities of the 15 axes.
struct AxisFrame {
    f32 c[3][3];     // row i: A's axis i in B's frame
    f32 absC[3][3];
    f32 ta[3];       // B's centre minus A's, in A's frame
    f32 tb[3];       // the same in B's frame
};

AxisFrame axisFrame(const BoxView& a, const BoxView& b) {
    AxisFrame f{};
    for (int i = 0; i < 3; ++i) {
        const KxVector3 ci = kxTransformDirection(a.axis[i], b.inverse).normalized();
        for (int j = 0; j < 3; ++j) {
            f.c[i][j] = at(ci, j);
            f.absC[i][j] = std::fabs(f.c[i][j]);
        }
    }
    const KxVector3 t = b.centre - a.centre;
    const KxVector3 ta = kxTransformDirection(t, a.inverse);
    const KxVector3 tb = kxTransformDirection(t, b.inverse);
    for (int k = 0; k < 3; ++k) {
        f.ta[k] = at(ta, k);
        f.tb[k] = at(tb, k);
    }
    return f;
}

struct EdgeAxis {
    f32 l[3];  // ai x bj in A's frame, unnormalised
    f32 separation;
};

EdgeAxis edgeAxis(const AxisFrame& f, const BoxView& a, const BoxView& b, int i, int j) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    EdgeAxis axis{};
    axis.l[i] = 0.0f;
    axis.l[i1] = -f.c[i2][j];
    axis.l[i2] = f.c[i1][j];
    const f32 projection = f.ta[i2] * f.c[i1][j] - f.ta[i1] * f.c[i2][j];
    const f32 rA = a.e[i1] * f.absC[i2][j] + a.e[i2] * f.absC[i1][j];
    const f32 rB = b.e[j1] * f.absC[i][j2] + b.e[j2] * f.absC[i][j1];
    axis.separation = std::fabs(projection) - (rA + rB);
    return axis;
}

struct Choice {
    f32 best = -FLT_MAX;
    u32 code = 0;
    KxVector3 normal;
    f32 sign = 0.0f;
};

void writeRecords(KxContact& aRecord, KxContact& bRecord, const KxVector3& pa, const KxVector3& pb,
                  const KxVector3& n, f32 separation, bool hit) {
    kxSetContact(&aRecord, pa, n, separation, hit);
    kxSetContact(&bRecord, pb, -n, separation, hit);
}

// The face of the incident box facing the reference box, relative to the
// reference centre: (f + u + v, f - u + v, f - u - v, f + u - v).
void incidentFace(const BoxView& r, const BoxView& in, const KxVector3& nR, KxVector3 (&quad)[4]) {
    const KxVector3 local = kxTransformDirection(nR, in.inverse);
    int m = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(at(local, k)) >= std::fabs(at(local, m))) {
            m = k;
        }
    }
    const KxVector3 offset = in.axis[m] * in.e[m];
    const KxVector3 f = at(local, m) >= 0.0f ? in.centre - r.centre - offset : in.centre - r.centre + offset;
    const int a = m == 0 ? 1 : 0;
    const int b = m == 2 ? 1 : 2;
    const KxVector3 u = in.axis[a] * in.e[a];
    const KxVector3 v = in.axis[b] * in.e[b];
    quad[0] = f + u + v;
    quad[1] = f - u + v;
    quad[2] = f - u - v;
    quad[3] = f + u - v;
}

void planeOf(f32 (&plane)[4], const KxVector3& n, f32 d) {
    plane[0] = n.x, plane[1] = n.y, plane[2] = n.z, plane[3] = d;
}

// Clips the quad by R's four side planes and its face; the deepest kept
// vertex and its depth below the face, false when nothing is kept.
bool deepestClipped(const BoxView& r, int k, const KxVector3& nR, const KxVector3 (&quad)[4], KxVector3& deepest,
                    f32& depth) {
    KxVector3 buffers[2][KxCollision::OBB_CLIP_VERTICES];
    f32 distances[KxCollision::OBB_CLIP_DISTANCES];
    u32 count = 4;
    for (u32 i = 0; i < 4; ++i) {
        buffers[0][i] = quad[i];
    }
    const int t1 = k == 0 ? 1 : 0;
    const int t2 = k == 2 ? 1 : 2;
    f32 planes[CLIP_PLANES][4];
    planeOf(planes[0], -r.axis[t1], r.e[t1]);
    planeOf(planes[1], r.axis[t1], r.e[t1]);
    planeOf(planes[2], -r.axis[t2], r.e[t2]);
    planeOf(planes[3], r.axis[t2], r.e[t2]);
    planeOf(planes[4], -nR, r.e[k]);
    int current = 0;
    for (const auto& plane : planes) {
        u32 kept = 0;
        if (!KxCollision::clipPolygonPlane(plane, buffers[current], count, buffers[1 - current], distances, kept,
                                           KxCollision::OBB_CLIP_VERTICES)) {
            return false;
        }
        current = 1 - current;
        count = kept;
    }
    depth = -FLT_MAX;
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        if (distances[i] > depth) {
            depth = distances[i];
            deepest = buffers[current][i];
            found = true;
        }
    }
    return found;
}

bool faceContact(const BoxView& a, const BoxView& b, const Choice& choice, bool overlap, KxContact& aRecord,
                 KxContact& bRecord) {
    const bool aIsReference = choice.code <= 3;
    const BoxView& r = aIsReference ? a : b;
    const BoxView& in = aIsReference ? b : a;
    const KxVector3 nR = aIsReference ? choice.normal : -choice.normal;
    const int k = static_cast<int>(aIsReference ? choice.code - 1 : choice.code - 4);
    KxVector3 quad[4];
    incidentFace(r, in, nR, quad);
    KxVector3 vertex;
    f32 depth = 0.0f;
    if (overlap && deepestClipped(r, k, nR, quad, vertex, depth) && depth > DEPTH_FLOOR) {
        const KxVector3 onIncident = r.centre + vertex;
        const KxVector3 onReference = onIncident + nR * depth;
        const KxVector3& pa = aIsReference ? onReference : onIncident;
        const KxVector3& pb = aIsReference ? onIncident : onReference;
        writeRecords(aRecord, bRecord, pa, pb, choice.normal, -depth, overlap);
        return overlap;
    }
    // No clipped vertex to use: the incident corner nearest the reference box.
    f32 nearest = FLT_MAX;
    KxVector3 corner, closest;
    for (const KxVector3& q : quad) {
        KxVector3 c;
        const KxVector3 world = r.centre + q;
        const f32 distSq = KxCollision::getClosestPointOBB(*r.box, r.inverse, world, c);
        if (distSq <= nearest) {
            nearest = distSq;
            corner = world;
            closest = c;
        }
    }
    const KxVector3 pa = aIsReference ? closest : corner;
    const KxVector3 pb = aIsReference ? corner : closest;
    const KxVector3 d = pb - pa;
    writeRecords(aRecord, bRecord, pa, pb, d.normalized(), d.length(), overlap);
    return overlap;
}

// The box's edge along axis `along` from its vertex furthest along n (or
// against n), running toward the edge's other end. A zero n.axis takes the
// minus side for A's vertex and the plus side for B's.
KxLineSegment extremeEdge(const BoxView& box, const KxVector3& n, int along, bool against) {
    f32 sign[3];
    KxVector3 vertex = box.centre;
    for (int k = 0; k < 3; ++k) {
        const bool ahead = n.dot(box.axis[k]) > 0.0f;
        sign[k] = (ahead != against) ? 1.0f : -1.0f;
        vertex = vertex + box.axis[k] * (sign[k] * box.e[k]);
    }
    return {vertex, vertex - box.axis[along] * (2.0f * sign[along] * box.e[along])};
}

KxVector3 pointAlong(const KxLineSegment& s, f32 t) {
    return s.p0 + (s.p1 - s.p0).normalized() * t;
}

bool edgeContact(const BoxView& a, const BoxView& b, const Choice& choice, bool overlap, KxContact& aRecord,
                 KxContact& bRecord) {
    const int i = static_cast<int>(choice.code - 7) / 3;
    const int j = static_cast<int>(choice.code - 7) % 3;
    const KxVector3& n = choice.normal;
    const KxLineSegment edgeA = extremeEdge(a, n, i, false);
    const KxLineSegment edgeB = extremeEdge(b, n, j, true);
    if (overlap) {
        f32 sA = 0.0f, sB = 0.0f;
        KxCollision::getContactSegmentSegment(edgeA, edgeB, &sA, &sB, PARALLEL_EPS);
        writeRecords(aRecord, bRecord, pointAlong(edgeA, sA), pointAlong(edgeB, sB), n, choice.best, true);
        return true;
    }
    KxContact onB, onA;
    f32 tA = 0.0f, tB = 0.0f;
    KxCollision::getContactOBBSegment(*b.box, b.inverse, edgeA, &onB, &tA);
    KxCollision::getContactOBBSegment(*a.box, a.inverse, edgeB, &onA, &tB);
    if (onA.separation < onB.separation) {
        kxSetContact(&aRecord, onA.point, onA.normal, onA.separation, false);
        kxSetContact(&bRecord, pointAlong(edgeB, tB), -onA.normal, onA.separation, false);
    } else {
        kxSetContact(&bRecord, onB.point, onB.normal, onB.separation, false);
        kxSetContact(&aRecord, pointAlong(edgeA, tA), -onB.normal, onB.separation, false);
    }
    return false;
}

}  // namespace

namespace KxCollision {

bool clipPolygonPlane(const f32 (&plane)[4], const KxVector3* input, u32 inputCount, KxVector3* output,
                      f32* distances, u32& outputCount, u32 capacity) {
    outputCount = 0;
    if (inputCount == 0) {
        return false;
    }
    const KxVector3 n{plane[0], plane[1], plane[2], 0.0f};
    const auto emit = [&](const KxVector3& p, f32 d) {
        if (outputCount < capacity) {
            output[outputCount] = p;
            distances[outputCount] = d;
            ++outputCount;
        }
    };
    KxVector3 p = input[inputCount - 1];
    f32 dP = n.dot(p) + plane[3];
    for (u32 q = 0; q < inputCount; ++q) {
        const KxVector3 next = input[q];
        const f32 dQ = n.dot(next) + plane[3];
        const bool crosses = (dP >= 0.0f && dP != 0.0f && dQ < 0.0f) || (dP < 0.0f && dQ > 0.0f);
        if (dP >= 0.0f) {
            emit(p, dP);
        }
        if (crosses) {
            emit(p + (next - p) * (dP / (dP - dQ)), 0.0f);
        }
        p = next;
        dP = dQ;
    }
    return outputCount > 0;
}

bool testOBBOBB(const KxOBB& a, const KxOBB& b, KxContact& aRecord, KxContact& bRecord, bool stopAtSeparation,
                bool wantContacts, u32* axisCode) {
    aRecord.hit = false;
    bRecord.hit = false;
    const bool earlyOut = stopAtSeparation || !wantContacts;
    const BoxView va = viewOf(a), vb = viewOf(b);
    const AxisFrame f = axisFrame(va, vb);
    bool apart = false;
    Choice face;

    f32 bestA = -FLT_MAX;
    int faceA = 0;
    for (int i = 0; i < 3; ++i) {
        const f32 s = std::fabs(f.ta[i]) - (va.e[i] + f.absC[i][0] * vb.e[0] + f.absC[i][1] * vb.e[1] +
                                            f.absC[i][2] * vb.e[2]);
        if (s >= bestA || i == 0) {
            bestA = s, faceA = i;
        }
    }
    if (!(bestA <= 0.0f)) {
        if (earlyOut) {
            return false;
        }
        apart = true;
    }
    face = {bestA, static_cast<u32>(faceA + 1), va.axis[faceA], f.ta[faceA]};

    f32 bestB = -FLT_MAX;
    int faceB = 0;
    for (int j = 0; j < 3; ++j) {
        const f32 s = std::fabs(f.tb[j]) - (vb.e[j] + f.absC[0][j] * va.e[0] + f.absC[1][j] * va.e[1] +
                                            f.absC[2][j] * va.e[2]);
        if (s >= bestB || j == 0) {
            bestB = s, faceB = j;
        }
    }
    if (!(bestB <= 0.0f)) {
        if (earlyOut) {
            return false;
        }
        apart = true;
    }
    if (bestB > face.best) {
        face = {bestB, static_cast<u32>(faceB + 4), vb.axis[faceB], f.tb[faceB]};
    }

    EdgeAxis edges[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            edges[i][j] = edgeAxis(f, va, vb, i, j);
            if (!(edges[i][j].separation <= 0.0f)) {
                if (earlyOut) {
                    return false;
                }
                apart = true;
            }
        }
    }
    if (!wantContacts) {
        return true;
    }

    f32 edgeBest = -FLT_MAX;
    bool edgeChosen = false;
    int edgeI = 0, edgeJ = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const KxVector3 l = fromArray(edges[i][j].l);
            const f32 lengthSq = l.dot(l);
            if (!(lengthSq > EDGE_AXIS_MIN_SQ)) {
                continue;
            }
            const f32 s = edges[i][j].separation / std::sqrt(lengthSq);
            if (s == edgeBest) {
                edgeChosen = false;
            } else if (s > edgeBest && (!stopAtSeparation || !(s > 0.0f))) {
                edgeBest = s, edgeI = i, edgeJ = j, edgeChosen = true;
            }
        }
    }
    Choice choice = face;
    if (edgeChosen && edgeBest * EDGE_PREFERENCE > face.best) {
        const KxVector3 l = fromArray(edges[edgeI][edgeJ].l);
        const f32 length = l.length();
        choice.best = edgeBest;
        choice.code = static_cast<u32>(7 + 3 * edgeI + edgeJ);
        choice.normal = kxTransformDirection(l * (1.0f / length), a.coord);
        choice.sign = f.ta[0] * l.x + f.ta[1] * l.y + f.ta[2] * l.z;
    }
    if (choice.sign < 0.0f) {
        choice.normal = -choice.normal;
    }
    if (axisCode != nullptr) {
        *axisCode = choice.code;
    }
    const bool overlap = !apart;
    return choice.code <= 6 ? faceContact(va, vb, choice, overlap, aRecord, bRecord)
                            : edgeContact(va, vb, choice, overlap, aRecord, bRecord);
}

bool isHitOBBOBB(const KxOBB& a, const KxOBB& b) {
    KxContact scratchA, scratchB;
    return testOBBOBB(a, b, scratchA, scratchB, true, false);
}

bool isHitAABBOBB(const KxAABB& box, const KxOBB& obb) {
    return isHitOBBOBB(getOBBOfAABB(box), obb);
}

bool isHitOBBAABB(const KxOBB& obb, const KxAABB& box) {
    return isHitAABBOBB(box, obb);
}

}  // namespace KxCollision
