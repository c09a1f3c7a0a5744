// Contacts per second of the geometry pair routines over 4,096 fixed
// pseudo-random pairs (fixed seed, about half of them overlapping), each
// against a plainly written baseline in the same run: the textbook sphere
// test, the textbook clamped segment-segment closest points for capsules,
// the per-axis closest points of two boxes, a world-space 15-axis
// separating-axis test for oriented boxes and a 13-axis one for a box and a
// triangle. The contact forms are measured against baselines that fill the
// same record (points, normals, separation, hit): for oriented boxes the
// axis of greatest separation, then the clipped incident face or the closest
// points of the two edges; for the triangle the axis of greatest separation
// and the two shapes' points furthest along it. The boolean forms are
// measured against the plain tests. The dispatched forms (KxCollision::
// getContact and isHit on two shape objects) are measured against the direct
// pair routine on the same objects' values. Before any timing every baseline must
// agree with the engine on every pair's hit flag; a disagreement stops the
// benchmark with an error.
//
// Each engine benchmark reports items per second and, as the counter
// "ratio", its time per query divided by its baseline's, measured back to
// back on the same pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/KxBenchPairs.h"
#include "geometry/pair/KxBoxBox.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"

namespace {

using namespace KxBenchPairs;

KxMatrix44 randomRotation(Random& random, const KxVector3& centre) {
    f32 q[4];
    f32 norm = 0.0f;
    do {
        norm = 0.0f;
        for (f32& c : q) {
            c = random.in(-1.0f, 1.0f);
            norm += c * c;
        }
    } while (norm < 0.01f || norm > 1.0f);
    const f32 s = 1.0f / std::sqrt(norm);
    const f32 x = q[0] * s, y = q[1] * s, z = q[2] * s, w = q[3] * s;
    KxMatrix44 m = KxMatrix44::identity();
    const f32 r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                         {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                         {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.m[i][j] = r[i][j];
        }
        m.m[i][3] = 0.0f;
    }
    m.m[3][0] = centre.x, m.m[3][1] = centre.y, m.m[3][2] = centre.z, m.m[3][3] = 1.0f;
    return m;
}

// ---- Baselines --------------------------------------------------------------
// Kept out of line, as the engine's routines are (they live in another
// translation unit), so that both sides pay one call per query.

[[gnu::noinline]] bool baselineSphereSphere(const KxSphere& a, const KxSphere& b, KxContact& ra, KxContact& rb) {
    const KxVector3 d = kxToVector3(b.pos) - kxToVector3(a.pos);
    const f32 q = d.dot(d);
    const f32 len = std::sqrt(q);
    const KxVector3 n = len > 0.0f ? d * (1.0f / len) : v3(1, 0, 0);
    ra = {kxToVector3(a.pos) + n * a.r, n, len - a.r - b.r, 0.0f, q <= (a.r + b.r) * (a.r + b.r)};
    rb = {kxToVector3(b.pos) - n * b.r, -n, ra.separation, 0.0f, ra.hit};
    return ra.hit;
}

// The textbook closest points of two segments, clamped (either may be a point).
void closestSegmentPoints(const KxVector3& p0, const KxVector3& p1, const KxVector3& q0, const KxVector3& q1,
                          KxVector3& pa, KxVector3& pb) {
    constexpr f32 EPS = 1e-12f;
    const KxVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const f32 aa = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    if (aa <= EPS || e <= EPS) {
        const f32 s = aa <= EPS ? 0.0f : std::clamp(-d1.dot(r) / aa, 0.0f, 1.0f);
        const f32 t = e <= EPS ? 0.0f : std::clamp(f / e, 0.0f, 1.0f);
        pa = p0 + d1 * s;
        pb = q0 + d2 * t;
        return;
    }
    const f32 c = d1.dot(r), bb = d1.dot(d2);
    const f32 denom = aa * e - bb * bb;
    f32 s = denom > 0.0f ? std::clamp((bb * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    f32 t = (bb * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / aa, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((bb - c) / aa, 0.0f, 1.0f);
    }
    pa = p0 + d1 * s;
    pb = q0 + d2 * t;
}

[[gnu::noinline]] bool baselineCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact& ra, KxContact& rb) {
    KxVector3 pa, pb;
    closestSegmentPoints(a.p0, a.p1, b.p0, b.p1, pa, pb);
    const KxVector3 d = pb - pa;
    const f32 len = d.length();
    const KxVector3 n = len > 0.0f ? d * (1.0f / len) : v3(1, 0, 0);
    const f32 separation = len - (a.r + b.r);
    ra = {pa + n * a.r, n, separation, 0.0f, separation <= 0.0f};
    rb = {pb - n * b.r, -n, separation, 0.0f, ra.hit};
    return ra.hit;
}

f32 axisOf(const KxVector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

f32& axisRef(KxVector3& v, int k) {
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Apart: the closest points, axis by axis (the gap where the intervals are
// apart, the middle of their overlap elsewhere), and their distance.
// Overlapping: the least penetration axis, and on it the faces' points over
// the middle of the overlap.
[[gnu::noinline]] bool baselineAABBAABB(const KxAABB& a, const KxAABB& b, KxContact& ra, KxContact& rb) {
    f32 best = -3.4e38f;
    int bestAxis = 0;
    f32 sign = 1.0f;
    bool hit = true;
    KxVector3 pa, pb;
    for (int k = 0; k < 3; ++k) {
        const f32 plus = axisOf(b.minpos, k) - axisOf(a.maxpos, k);
        const f32 minus = axisOf(a.minpos, k) - axisOf(b.maxpos, k);
        const f32 gap = std::max(plus, minus);
        hit = hit && gap <= 0.0f;
        if (gap > best) {
            best = gap, bestAxis = k, sign = plus > minus ? 1.0f : -1.0f;
        }
        const f32 middle = (std::max(axisOf(a.minpos, k), axisOf(b.minpos, k)) +
                            std::min(axisOf(a.maxpos, k), axisOf(b.maxpos, k))) * 0.5f;
        axisRef(pa, k) = gap <= 0.0f ? middle : (plus > minus ? axisOf(a.maxpos, k) : axisOf(a.minpos, k));
        axisRef(pb, k) = gap <= 0.0f ? middle : (plus > minus ? axisOf(b.minpos, k) : axisOf(b.maxpos, k));
    }
    KxVector3 n;
    f32 separation = best;
    if (hit) {
        axisRef(n, bestAxis) = sign;
        axisRef(pa, bestAxis) = sign > 0.0f ? axisOf(a.maxpos, bestAxis) : axisOf(a.minpos, bestAxis);
        axisRef(pb, bestAxis) = sign > 0.0f ? axisOf(b.minpos, bestAxis) : axisOf(b.maxpos, bestAxis);
    } else {
        const KxVector3 d = pb - pa;
        separation = d.length();
        n = d * (1.0f / separation);
    }
    ra = {pa, n, separation, 0.0f, hit};
    rb = {pb, -n, separation, 0.0f, hit};
    return hit;
}

KxVector3 rowOf(const KxMatrix44& m, int i) {
    return v3(m.m[i][0], m.m[i][1], m.m[i][2]);
}

f32 projectedRadius(const KxOBB& box, const KxVector3& axis) {
    return std::fabs(axis.dot(rowOf(box.coord, 0))) * box.extent.x +
           std::fabs(axis.dot(rowOf(box.coord, 1))) * box.extent.y +
           std::fabs(axis.dot(rowOf(box.coord, 2))) * box.extent.z;
}

// All 15 axes in world space; near-zero edge axes are skipped.
[[gnu::noinline]] bool baselineOBBOBB(const KxOBB& a, const KxOBB& b) {
    const KxVector3 t = rowOf(b.coord, 3) - rowOf(a.coord, 3);
    KxVector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count++] = rowOf(a.coord, i);
        axes[count++] = rowOf(b.coord, i);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const KxVector3 l = rowOf(a.coord, i).cross(rowOf(b.coord, j));
            if (l.dot(l) > 1e-6f) {
                axes[count++] = l;
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        if (std::fabs(t.dot(axes[k])) > projectedRadius(a, axes[k]) + projectedRadius(b, axes[k])) {
            return false;
        }
    }
    return true;
}

// The textbook contact of two oriented boxes: the same 15-axis test, the
// axis of greatest separation (edge axes normalised, and taken only when
// clearly better than the best face), then for a face axis the incident
// face clipped by the reference face's side planes and its deepest vertex,
// for an edge axis the closest points of the two supporting edges.
struct BoxFrame {
    KxVector3 c;
    KxVector3 u[3];
    f32 e[3];
};

BoxFrame frameOf(const KxOBB& box) {
    return {rowOf(box.coord, 3), {rowOf(box.coord, 0), rowOf(box.coord, 1), rowOf(box.coord, 2)},
            {box.extent.x, box.extent.y, box.extent.z}};
}

f32 radiusAlong(const BoxFrame& f, const KxVector3& axis) {
    return std::fabs(axis.dot(f.u[0])) * f.e[0] + std::fabs(axis.dot(f.u[1])) * f.e[1] +
           std::fabs(axis.dot(f.u[2])) * f.e[2];
}

// Sutherland-Hodgman against the plane n.p <= d.
u32 clipBelow(const KxVector3* in, u32 count, const KxVector3& n, f32 d, KxVector3* out) {
    u32 kept = 0;
    for (u32 i = 0; i < count; ++i) {
        const KxVector3& p = in[i];
        const KxVector3& q = in[(i + 1) % count];
        const f32 dp = n.dot(p) - d, dq = n.dot(q) - d;
        if (dp <= 0.0f) {
            out[kept++] = p;
        }
        if ((dp < 0.0f) != (dq < 0.0f) && dp != dq) {
            out[kept++] = p + (q - p) * (dp / (dp - dq));
        }
    }
    return kept;
}

void faceFeature(const BoxFrame& ref, int k, const BoxFrame& inc, const KxVector3& n, KxVector3& onRef,
                 KxVector3& onInc, f32& separation) {
    int m = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(n.dot(inc.u[i])) > std::fabs(n.dot(inc.u[m]))) {
            m = i;
        }
    }
    const KxVector3 fc = inc.c + inc.u[m] * (n.dot(inc.u[m]) > 0.0f ? -inc.e[m] : inc.e[m]);
    const int m1 = (m + 1) % 3, m2 = (m + 2) % 3;
    const KxVector3 s1 = inc.u[m1] * inc.e[m1], s2 = inc.u[m2] * inc.e[m2];
    KxVector3 buffers[2][16] = {{fc + s1 + s2, fc - s1 + s2, fc - s1 - s2, fc + s1 - s2}};
    u32 count = 4;
    int current = 0;
    for (int side = 1; side <= 2 && count > 0; ++side) {
        const int t = (k + side) % 3;
        const f32 centre = ref.u[t].dot(ref.c);
        count = clipBelow(buffers[current], count, ref.u[t], centre + ref.e[t], buffers[1 - current]);
        current = 1 - current;
        count = count > 0 ? clipBelow(buffers[current], count, -ref.u[t], ref.e[t] - centre, buffers[1 - current]) : 0;
        current = 1 - current;
    }
    if (count == 0) {  // nothing over the reference face: the incident face's nearest corner
        buffers[current][0] = buffers[0][0];
        count = 1;
        for (const KxVector3& q : {fc - s1 + s2, fc - s1 - s2, fc + s1 - s2}) {
            if (n.dot(q) < n.dot(buffers[current][0])) {
                buffers[current][0] = q;
            }
        }
    }
    const f32 face = n.dot(ref.c) + ref.e[k];
    separation = 3.4e38f;
    for (u32 i = 0; i < count; ++i) {
        const f32 depth = n.dot(buffers[current][i]) - face;
        if (depth < separation) {
            separation = depth;
            onInc = buffers[current][i];
        }
    }
    onRef = onInc - n * separation;
}

KxVector3 supportCorner(const BoxFrame& f, const KxVector3& n) {
    KxVector3 p = f.c;
    for (int k = 0; k < 3; ++k) {
        p = p + f.u[k] * (n.dot(f.u[k]) >= 0.0f ? f.e[k] : -f.e[k]);
    }
    return p;
}

[[gnu::noinline]] bool baselineOBBOBBContact(const KxOBB& boxA, const KxOBB& boxB, KxContact& ra, KxContact& rb) {
    const BoxFrame a = frameOf(boxA), b = frameOf(boxB);
    const KxVector3 t = b.c - a.c;
    bool hit = true;
    f32 best = -3.4e38f;
    int code = 0;  // 0-2 A's faces, 3-5 B's, 6-14 edges
    KxVector3 normal;
    const auto consider = [&](const KxVector3& l, int axis, f32 bias) {
        const f32 lengthSq = l.dot(l);
        if (axis >= 6 && !(lengthSq > 1e-6f)) {
            return;
        }
        const f32 projection = t.dot(l);
        const f32 gap = std::fabs(projection) - (radiusAlong(a, l) + radiusAlong(b, l));
        hit = hit && !(gap > 0.0f);
        const f32 length = std::sqrt(lengthSq);
        const f32 separation = gap / length;
        if (separation * bias > best) {
            best = separation, code = axis;
            normal = l * ((projection < 0.0f ? -1.0f : 1.0f) / length);
        }
    };
    for (int i = 0; i < 3; ++i) {
        consider(a.u[i], i, 1.0f);
    }
    for (int j = 0; j < 3; ++j) {
        consider(b.u[j], 3 + j, 1.0f);
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            consider(a.u[i].cross(b.u[j]), 6 + 3 * i + j, 1.05f);
        }
    }
    KxVector3 pa, pb;
    f32 separation = best;
    if (code < 3) {
        faceFeature(a, code, b, normal, pa, pb, separation);
    } else if (code < 6) {
        faceFeature(b, code - 3, a, -normal, pb, pa, separation);
    } else {
        const int i = (code - 6) / 3, j = (code - 6) % 3;
        const KxVector3 ca = supportCorner(a, normal), cb = supportCorner(b, -normal);
        const KxVector3 ea = a.u[i] * (2.0f * (normal.dot(a.u[i]) >= 0.0f ? a.e[i] : -a.e[i]));
        const KxVector3 eb = b.u[j] * (2.0f * (normal.dot(b.u[j]) >= 0.0f ? -b.e[j] : b.e[j]));
        closestSegmentPoints(ca, ca - ea, cb, cb - eb, pa, pb);
    }
    ra = {pa, normal, separation, 0.0f, hit};
    rb = {pb, -normal, separation, 0.0f, hit};
    return hit;
}

// Thirteen axes: the box faces, the triangle normal, nine edge cross axes.
[[gnu::noinline]] bool baselineAABBTriangle(const KxTriangle& tri, const KxAABB& box) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = box.maxpos - c;
    const KxVector3 v[3] = {tri.p0 - c, tri.p1 - c, tri.p2 - c};
    const KxVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const auto separates = [&](const KxVector3& axis) {
        const f32 p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
        const f32 r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const KxVector3 boxAxes[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    for (const KxVector3& axis : boxAxes) {
        if (separates(axis)) {
            return false;
        }
    }
    if (separates(e[0].cross(e[1]))) {
        return false;
    }
    for (const KxVector3& axis : boxAxes) {
        for (const KxVector3& edge : e) {
            if (separates(axis.cross(edge))) {
                return false;
            }
        }
    }
    return true;
}

// The textbook contact of a triangle and a box: the same thirteen axes, the
// one of greatest separation (normalised) oriented from the box toward the
// triangle; the box's corner furthest along it, the triangle's vertex
// furthest against it.
[[gnu::noinline]] bool baselineAABBTriangleContact(const KxTriangle& tri, const KxAABB& box, KxContact& rt,
                                                   KxContact& rbox) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = box.maxpos - c;
    const KxVector3 v[3] = {tri.p0 - c, tri.p1 - c, tri.p2 - c};
    const KxVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    bool hit = true;
    f32 best = -3.4e38f;
    KxVector3 normal;
    const auto consider = [&](const KxVector3& axis) {
        const f32 lengthSq = axis.dot(axis);
        if (!(lengthSq > 1e-12f)) {
            return;
        }
        const f32 p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
        const f32 r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        const f32 above = std::min({p0, p1, p2}) - r, below = -r - std::max({p0, p1, p2});
        hit = hit && !(above > 0.0f) && !(below > 0.0f);
        const f32 length = std::sqrt(lengthSq);
        const f32 separation = std::max(above, below) / length;
        if (separation > best) {
            best = separation;
            normal = axis * ((above >= below ? 1.0f : -1.0f) / length);
        }
    };
    const KxVector3 boxAxes[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    for (const KxVector3& axis : boxAxes) {
        consider(axis);
    }
    consider(e[0].cross(e[1]));
    for (const KxVector3& axis : boxAxes) {
        for (const KxVector3& edge : e) {
            consider(axis.cross(edge));
        }
    }
    const KxVector3 onBox = c + v3(normal.x >= 0.0f ? h.x : -h.x, normal.y >= 0.0f ? h.y : -h.y,
                                   normal.z >= 0.0f ? h.z : -h.z);
    int nearest = 0;
    for (int i = 1; i < 3; ++i) {
        if (normal.dot(v[i]) < normal.dot(v[nearest])) {
            nearest = i;
        }
    }
    rt = {c + v[nearest], -normal, best, 0.0f, hit};
    rbox = {onBox, normal, best, 0.0f, hit};
    return hit;
}

// ---- Pair sets ---------------------------------------------------------------

template <typename A, typename B>
struct PairSet {
    std::vector<A> a;
    std::vector<B> b;
};

PairSet<KxSphere, KxSphere> spherePairs() {
    Random random;
    PairSet<KxSphere, KxSphere> set;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        set.a.push_back({kxToFloat3(random.point(-1.5f, 1.5f)), random.in(0.5f, 1.5f)});
        set.b.push_back({kxToFloat3(random.point(-1.5f, 1.5f)), random.in(0.5f, 1.5f)});
    }
    return set;
}

PairSet<KxCapsule, KxCapsule> capsulePairs() {
    Random random;
    PairSet<KxCapsule, KxCapsule> set;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        for (auto* side : {&set.a, &set.b}) {
            const KxVector3 p = random.point(-1.3f, 1.3f);
            side->push_back({p, p + random.point(-1.5f, 1.5f), random.in(0.3f, 0.8f)});
        }
    }
    return set;
}

PairSet<KxAABB, KxAABB> boxPairs() {
    Random random;
    PairSet<KxAABB, KxAABB> set;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        set.a.push_back(randomBox(random, 1.3f));
        set.b.push_back(randomBox(random, 1.3f));
    }
    return set;
}

PairSet<KxOBB, KxOBB> obbPairs() {
    Random random;
    PairSet<KxOBB, KxOBB> set;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        for (auto* side : {&set.a, &set.b}) {
            const KxVector3 c = random.point(-1.2f, 1.2f);
            side->push_back({randomRotation(random, c), random.point(0.3f, 1.0f)});
        }
    }
    return set;
}

PairSet<KxTriangle, KxAABB> trianglePairs() {
    Random random;
    PairSet<KxTriangle, KxAABB> set;
    while (set.a.size() < PAIR_COUNT) {
        const KxVector3 c = random.point(-1.4f, 1.4f);
        const KxTriangle tri{c + random.point(-1.5f, 1.5f), c + random.point(-1.5f, 1.5f),
                             c + random.point(-1.5f, 1.5f)};
        const KxVector3 n = (tri.p1 - tri.p0).cross(tri.p2 - tri.p0);
        if (n.dot(n) < 0.01f) {
            continue;
        }
        set.a.push_back(tri);
        set.b.push_back(randomBox(random, 0.3f));
    }
    return set;
}

const auto& spheres() {
    static const auto set = spherePairs();
    return set;
}
const auto& capsules() {
    static const auto set = capsulePairs();
    return set;
}
const auto& boxes() {
    static const auto set = boxPairs();
    return set;
}
const auto& obbs() {
    static const auto set = obbPairs();
    return set;
}
const auto& triangles() {
    static const auto set = trianglePairs();
    return set;
}

// The same pairs as shape objects, for the dispatchers.
template <typename Shape>
struct ObjectSet {
    std::vector<Shape> a = std::vector<Shape>(PAIR_COUNT);
    std::vector<Shape> b = std::vector<Shape>(PAIR_COUNT);
};

// Objects whose value field (a pointer to member) holds the pairs' values.
template <typename Shape, typename Values, typename Value>
ObjectSet<Shape> objectsOf(const Values& values, Value Shape::*field) {
    ObjectSet<Shape> objects;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        objects.a[i].*field = values.a[i];
        objects.b[i].*field = values.b[i];
    }
    return objects;
}

const auto& sphereObjects() {
    static const auto set = objectsOf(spheres(), &KxGeomSphere::mSphere);
    return set;
}
const auto& capsuleObjects() {
    static const auto set = objectsOf(capsules(), &KxGeomCapsule::mCapsule);
    return set;
}

// ---- Queries -----------------------------------------------------------------


#define KX_QUERY(name, set, expr)                               \
    bool name(const std::decay_t<decltype(set())>& s, u32 i) { \
        KxContact ra, rb;                                       \
        (void)ra, (void)rb;                                     \
        return expr;                                            \
    }

KX_QUERY(engineSphere, spheres, KxCollision::getContactSphereSphere(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseSphere, spheres, baselineSphereSphere(s.a[i], s.b[i], ra, rb))
KX_QUERY(engineCapsule, capsules, KxCollision::getContactCapsuleCapsule(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseCapsule, capsules, baselineCapsuleCapsule(s.a[i], s.b[i], ra, rb))
KX_QUERY(engineBox, boxes, KxCollision::getContactAABBAABB(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseBox, boxes, baselineAABBAABB(s.a[i], s.b[i], ra, rb))
KX_QUERY(engineOBBHit, obbs, KxCollision::isHitOBBOBB(s.a[i], s.b[i]))
KX_QUERY(engineOBBContact, obbs, KxCollision::getContactOBBOBB(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseOBB, obbs, baselineOBBOBB(s.a[i], s.b[i]))
KX_QUERY(baseOBBContact, obbs, baselineOBBOBBContact(s.a[i], s.b[i], ra, rb))
KX_QUERY(engineTriangleHit, triangles, KxCollision::isHitAABBTriangle(s.a[i], s.b[i]))
KX_QUERY(engineTriangleContact, triangles, KxCollision::getContactAABBTriangle(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseTriangle, triangles, baselineAABBTriangle(s.a[i], s.b[i]))
KX_QUERY(baseTriangleContact, triangles, baselineAABBTriangleContact(s.a[i], s.b[i], ra, rb))
KX_QUERY(dispatchSphereContact, sphereObjects, KxCollision::getContact(s.a[i], s.b[i], &ra))
KX_QUERY(directSphereContact, sphereObjects,
         KxCollision::getContactSphereSphere(s.a[i].mSphere, s.b[i].mSphere, &ra, nullptr))
KX_QUERY(dispatchSphereHit, sphereObjects, KxCollision::isHit(s.a[i], s.b[i]))
KX_QUERY(directSphereHit, sphereObjects, KxCollision::isHitSphereSphere(s.a[i].mSphere, s.b[i].mSphere))
KX_QUERY(dispatchCapsuleContact, capsuleObjects, KxCollision::getContact(s.a[i], s.b[i], &ra))
KX_QUERY(directCapsuleContact, capsuleObjects,
         KxCollision::getContactCapsuleCapsule(s.a[i].mCapsule, s.b[i].mCapsule, &ra, nullptr))
KX_QUERY(dispatchCapsuleHit, capsuleObjects, KxCollision::isHit(s.a[i], s.b[i]))
KX_QUERY(directCapsuleHit, capsuleObjects, KxCollision::isHitCapsuleCapsule(s.a[i].mCapsule, s.b[i].mCapsule))

template <typename Set>
void runQuery(benchmark::State& state, const Set& set, Query<Set> query, Query<Set> baseline, bool isBaseline) {
    u32 agree = 0, overlapping = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        const bool hit = query(set, i);
        agree += hit == baseline(set, i) ? 1u : 0u;
        overlapping += hit ? 1u : 0u;
    }
    if (agree != PAIR_COUNT) {
        state.SkipWithError("the baseline disagrees with the engine on a hit flag");
        return;
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(set, i));
        i = (i + 1) & (PAIR_COUNT - 1);
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()));
    state.counters["overlapping"] = static_cast<f64>(overlapping) / PAIR_COUNT;
    if (!isBaseline) {
        // Best of three back-to-back measurements each, to damp noise.
        f64 engine = 1e30, base = 1e30;
        for (int round = 0; round < 3; ++round) {
            engine = std::min(engine, nanosecondsPerQuery(set, query, 64));
            base = std::min(base, nanosecondsPerQuery(set, baseline, 64));
        }
        state.counters["ratio"] = engine / base;
    }
}

#define KX_PAIR_BENCH(name, set, query, baseline, isBaseline)                         \
    void name(benchmark::State& state) { runQuery(state, set(), query, baseline, isBaseline); } \
    BENCHMARK(name)

KX_PAIR_BENCH(BM_SphereSphereContact, spheres, engineSphere, baseSphere, false);
KX_PAIR_BENCH(BM_SphereSphereBaseline, spheres, baseSphere, baseSphere, true);
KX_PAIR_BENCH(BM_CapsuleCapsuleContact, capsules, engineCapsule, baseCapsule, false);
KX_PAIR_BENCH(BM_CapsuleCapsuleBaseline, capsules, baseCapsule, baseCapsule, true);
KX_PAIR_BENCH(BM_AABBAABBContact, boxes, engineBox, baseBox, false);
KX_PAIR_BENCH(BM_AABBAABBBaseline, boxes, baseBox, baseBox, true);
KX_PAIR_BENCH(BM_OBBOBBHit, obbs, engineOBBHit, baseOBB, false);
KX_PAIR_BENCH(BM_OBBOBBContact, obbs, engineOBBContact, baseOBBContact, false);
KX_PAIR_BENCH(BM_OBBOBBBaseline, obbs, baseOBB, baseOBB, true);
KX_PAIR_BENCH(BM_OBBOBBContactBaseline, obbs, baseOBBContact, baseOBBContact, true);
KX_PAIR_BENCH(BM_AABBTriangleHit, triangles, engineTriangleHit, baseTriangle, false);
KX_PAIR_BENCH(BM_AABBTriangleContact, triangles, engineTriangleContact, baseTriangleContact, false);
KX_PAIR_BENCH(BM_AABBTriangleBaseline, triangles, baseTriangle, baseTriangle, true);
KX_PAIR_BENCH(BM_AABBTriangleContactBaseline, triangles, baseTriangleContact, baseTriangleContact, true);
// Dispatched against direct: the ratio is the dispatch's cost per query.
KX_PAIR_BENCH(BM_SphereSphereDispatchedContact, sphereObjects, dispatchSphereContact, directSphereContact, false);
KX_PAIR_BENCH(BM_SphereSphereDirectContact, sphereObjects, directSphereContact, directSphereContact, true);
KX_PAIR_BENCH(BM_SphereSphereDispatchedHit, sphereObjects, dispatchSphereHit, directSphereHit, false);
KX_PAIR_BENCH(BM_SphereSphereDirectHit, sphereObjects, directSphereHit, directSphereHit, true);
KX_PAIR_BENCH(BM_CapsuleCapsuleDispatchedContact, capsuleObjects, dispatchCapsuleContact, directCapsuleContact,
              false);
KX_PAIR_BENCH(BM_CapsuleCapsuleDirectContact, capsuleObjects, directCapsuleContact, directCapsuleContact, true);
KX_PAIR_BENCH(BM_CapsuleCapsuleDispatchedHit, capsuleObjects, dispatchCapsuleHit, directCapsuleHit, false);
KX_PAIR_BENCH(BM_CapsuleCapsuleDirectHit, capsuleObjects, directCapsuleHit, directCapsuleHit, true);

}  // namespace
