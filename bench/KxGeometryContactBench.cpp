// Contacts per second of the geometry pair routines over 4,096 fixed
// pseudo-random pairs (fixed seed, about half of them overlapping), each
// against a plainly written baseline in the same run: the textbook sphere
// test, the textbook clamped segment-segment closest points for capsules,
// the per-axis box overlap, a world-space 15-axis separating-axis test for
// oriented boxes and a 13-axis separating-axis test for a box and a
// triangle. Before any timing every baseline must agree with the engine on
// every pair's hit flag; a disagreement stops the benchmark with an error.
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

// The textbook closest points of two segments, clamped.
[[gnu::noinline]] bool baselineCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact& ra, KxContact& rb) {
    const KxVector3 d1 = a.p1 - a.p0, d2 = b.p1 - b.p0, r = a.p0 - b.p0;
    const f32 aa = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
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
    const KxVector3 pa = a.p0 + d1 * s, pb = b.p0 + d2 * t;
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

// Overlap on every axis; the least penetration axis and the middle of the overlap.
[[gnu::noinline]] bool baselineAABBAABB(const KxAABB& a, const KxAABB& b, KxContact& ra, KxContact& rb) {
    f32 best = -3.4e38f;
    int bestAxis = 0;
    f32 sign = 1.0f;
    bool hit = true;
    for (int k = 0; k < 3; ++k) {
        const f32 plus = axisOf(b.minpos, k) - axisOf(a.maxpos, k);
        const f32 minus = axisOf(a.minpos, k) - axisOf(b.maxpos, k);
        const f32 gap = std::max(plus, minus);
        hit = hit && gap <= 0.0f;
        if (gap > best) {
            best = gap, bestAxis = k, sign = plus > minus ? 1.0f : -1.0f;
        }
    }
    KxVector3 n;
    (bestAxis == 0 ? n.x : (bestAxis == 1 ? n.y : n.z)) = sign;
    const KxVector3 mid = (a.minpos + a.maxpos + b.minpos + b.maxpos) * 0.25f;
    ra = {mid, n, best, 0.0f, hit};
    rb = {mid + n * best, -n, best, 0.0f, hit};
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
KX_QUERY(engineTriangleHit, triangles, KxCollision::isHitAABBTriangle(s.a[i], s.b[i]))
KX_QUERY(engineTriangleContact, triangles, KxCollision::getContactAABBTriangle(s.a[i], s.b[i], &ra, &rb))
KX_QUERY(baseTriangle, triangles, baselineAABBTriangle(s.a[i], s.b[i]))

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
KX_PAIR_BENCH(BM_OBBOBBContact, obbs, engineOBBContact, baseOBB, false);
KX_PAIR_BENCH(BM_OBBOBBBaseline, obbs, baseOBB, baseOBB, true);
KX_PAIR_BENCH(BM_AABBTriangleHit, triangles, engineTriangleHit, baseTriangle, false);
KX_PAIR_BENCH(BM_AABBTriangleContact, triangles, engineTriangleContact, baseTriangle, false);
KX_PAIR_BENCH(BM_AABBTriangleBaseline, triangles, baseTriangle, baseTriangle, true);

}  // namespace
