// Queries per second of the convex contact and sweep queries over 4,096
// fixed pseudo-random pairs (fixed seed), each against a plainly written
// baseline in the same run:
// - the GJK box-triangle distance of separated pairs against the least
//   triangle-triangle distance over the box's twelve triangles;
// - the GJK distance with the expanding polytope on overlapping pairs, with
//   a counting allocator in slot 4, against the separating-axis contact;
// - the capsule, sphere and portal box sweeps against a 20-step bisection of
//   the time of impact with the pair's static contact, the portal sweep with
//   its mean advancement steps per query.
// Before any timing the distance and the overlap must agree with their
// baselines on every pair's hit flag (a disagreement stops the benchmark
// with an error); for the sweeps the share of the bisection's hits that the
// sweep misses is reported.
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

#include "bench/BenchHeaps.h"
#include "bench/KxBenchPairs.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "geometry/contact/KxBoxSweeps.h"
#include "geometry/contact/KxCapsuleSweeps.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleTriangle.h"

namespace {

using namespace KxBenchPairs;

constexpr int BISECTION_STEPS = 20;

KxTriangle randomTriangle(Random& random, f32 spread) {
    const KxVector3 c = random.point(-spread, spread);
    return {c + random.point(-1.5f, 1.5f), c + random.point(-1.5f, 1.5f), c + random.point(-1.5f, 1.5f)};
}

struct BoxTriangleSet {
    std::vector<KxAABB> box;
    std::vector<KxTriangle> triangle;
};

bool baselineBoxTriangleDistance(const KxAABB& box, const KxTriangle& triangle, f32& distance);

// Pairs apart by more than the GJK distance's touching reach (the 0.08
// margin and sqrt(0.002)), or overlapping by the separating-axis contact.
BoxTriangleSet boxTrianglePairs(bool apart) {
    Random random;
    BoxTriangleSet set;
    while (set.box.size() < PAIR_COUNT) {
        const KxAABB box = randomBox(random, 1.5f);
        const KxTriangle triangle = randomTriangle(random, 2.5f);
        KxContact ta, tb;
        f32 distance = 0.0f;
        const bool keep = apart ? (!baselineBoxTriangleDistance(box, triangle, distance) && distance > 0.25f)
                                : (KxCollision::getContactAABBTriangle(triangle, box, &ta, &tb) && ta.separation < -0.05f);
        if (keep) {
            set.box.push_back(box);
            set.triangle.push_back(triangle);
        }
    }
    return set;
}

// The box's faces as twelve triangles.
void boxTriangles(const KxAABB& box, KxTriangle (&out)[12]) {
    KxVector3 c[8];
    for (int i = 0; i < 8; ++i) {
        c[i] = v3(i & 1 ? box.maxpos.x : box.minpos.x, i & 2 ? box.maxpos.y : box.minpos.y,
                  i & 4 ? box.maxpos.z : box.minpos.z);
    }
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (int f = 0; f < 6; ++f) {
        out[2 * f] = {c[faces[f][0]], c[faces[f][1]], c[faces[f][2]]};
        out[2 * f + 1] = {c[faces[f][0]], c[faces[f][2]], c[faces[f][3]]};
    }
}

// ---- Baselines --------------------------------------------------------------

// The least distance over the box's twelve triangles; false for every
// separated pair.
[[gnu::noinline]] bool baselineBoxTriangleDistance(const KxAABB& box, const KxTriangle& triangle, f32& distance) {
    KxTriangle faces[12];
    boxTriangles(box, faces);
    distance = 3.4e38f;
    for (const KxTriangle& face : faces) {
        KxContact ra, rb;
        KxCollision::getClosestTriangleTriangle(face, triangle, &ra, &rb);
        distance = std::min(distance, (rb.point - ra.point).length());
    }
    return distance <= 0.0f;
}

// Bisection of the time of impact over [0, 1]: the last time found apart and
// the first found touching close in on it by halves.
template <class Touching>
[[gnu::noinline]] bool bisect(Touching touching, f32& time) {
    if (touching(0.0f)) {
        time = 0.0f;
        return true;
    }
    if (!touching(1.0f)) {
        return false;
    }
    f32 lo = 0.0f, hi = 1.0f;
    for (int step = 0; step < BISECTION_STEPS; ++step) {
        const f32 mid = 0.5f * (lo + hi);
        (touching(mid) ? hi : lo) = mid;
    }
    time = hi;
    return true;
}

struct SweepSet {
    std::vector<KxCapsule> capsule;  // a sphere at p0 for the sphere sweeps
    std::vector<KxAABB> box;
    std::vector<KxVector3> motion;
};

// Shapes that start apart, moving toward the box about half the time.
SweepSet sweepPairs(bool capsules) {
    Random random;
    SweepSet set;
    while (set.box.size() < PAIR_COUNT) {
        const KxAABB box = randomBox(random, 0.5f);
        const KxVector3 p0 = random.point(-4.0f, 4.0f);
        const KxVector3 p1 = capsules ? p0 + random.point(-1.0f, 1.0f) : p0;
        const KxCapsule capsule{p0, p1, random.in(0.2f, 0.6f)};
        if (KxCollision::getContactAABBCapsule(box, capsule, nullptr, nullptr) ||
            KxCollision::getContactSphereAABB({kxToFloat3(p0), capsule.r}, box, nullptr, nullptr)) {
            continue;
        }
        const KxVector3 toward = (box.minpos + box.maxpos) * 0.5f - p0;
        set.capsule.push_back(capsule);
        set.box.push_back(box);
        set.motion.push_back(toward * random.in(0.3f, 1.6f) + random.point(-1.0f, 1.0f));
    }
    return set;
}

// ---- Queries ------------------------------------------------------------------


bool engineDistance(const BoxTriangleSet& s, u32 i) {
    KxCollisionGjk gjk;
    KxContact ra, rb;
    return gjk.getContact(s.box[i], s.triangle[i], &ra, &rb);
}
bool baseDistance(const BoxTriangleSet& s, u32 i) {
    f32 distance = 0.0f;
    return baselineBoxTriangleDistance(s.box[i], s.triangle[i], distance);
}
bool enginePenetration(const BoxTriangleSet& s, u32 i) {
    KxCollisionGjk gjk;
    KxContact ra, rb;
    return gjk.getContact(s.box[i], s.triangle[i], &ra, &rb);
}
bool basePenetration(const BoxTriangleSet& s, u32 i) {
    KxContact ra, rb;
    return KxCollision::getContactAABBTriangle(s.triangle[i], s.box[i], &ra, &rb);
}

bool engineCapsuleSweep(const SweepSet& s, u32 i) {
    KxContact ra, rb;
    f32 distance = 0.0f;
    return KxCollision::sweepCapsuleAABB(s.capsule[i], s.box[i], s.motion[i], &distance, &ra, &rb);
}
bool baseCapsuleSweep(const SweepSet& s, u32 i) {
    const KxCapsule& c = s.capsule[i];
    const KxVector3& m = s.motion[i];
    f32 time = 0.0f;
    return bisect(
        [&](f32 t) {
            return KxCollision::getContactAABBCapsule(s.box[i], {c.p0 + m * t, c.p1 + m * t, c.r}, nullptr, nullptr);
        },
        time);
}
bool engineSphereSweep(const SweepSet& s, u32 i) {
    KxContact ra, rb;
    f32 distance = 0.0f;
    const KxSphere sphere{kxToFloat3(s.capsule[i].p0), s.capsule[i].r};
    return KxCollision::sweepSphereAABB(sphere, s.box[i], s.motion[i], &distance, &ra, &rb);
}
bool baseSphereSweep(const SweepSet& s, u32 i) {
    const KxVector3& p = s.capsule[i].p0;
    const KxVector3& m = s.motion[i];
    f32 time = 0.0f;
    return bisect(
        [&](f32 t) {
            return KxCollision::getContactSphereAABB({kxToFloat3(p + m * t), s.capsule[i].r}, s.box[i], nullptr,
                                                     nullptr);
        },
        time);
}

// The box moves by the opposite of the sphere set's motion onto the sphere.
bool engineBoxSweep(const SweepSet& s, u32 i) {
    KxContact ra, rb;
    const KxSphere sphere{kxToFloat3(s.capsule[i].p0), s.capsule[i].r};
    return KxCollision::sweepAABBSphere(s.box[i], sphere, -s.motion[i], nullptr, &ra, &rb);
}
bool baseBoxSweep(const SweepSet& s, u32 i) {
    const KxSphere sphere{kxToFloat3(s.capsule[i].p0), s.capsule[i].r};
    const KxVector3& m = s.motion[i];
    f32 time = 0.0f;
    return bisect(
        [&](f32 t) {
            const KxAABB moved{s.box[i].minpos - m * t, s.box[i].maxpos - m * t};
            return KxCollision::getContactSphereAABB(sphere, moved, nullptr, nullptr);
        },
        time);
}

// How the hit flags are compared before timing.
enum class Check {
    Equal,     // every pair the same
    Counted,   // sweeps: the bisection's hits that the sweep misses are counted,
               // as the bisection cannot tell a touch at the very end and
               // does not see a motion passing through the box
    Separate,  // compared by the caller
};

template <typename Set>
void runQuery(benchmark::State& state, const Set& set, Query<Set> query, Query<Set> baseline, Check check) {
    u32 agree = 0, hits = 0, missed = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        const bool engine = query(set, i), base = baseline(set, i);
        agree += engine == base ? 1u : 0u;
        hits += engine ? 1u : 0u;
        missed += base && !engine ? 1u : 0u;
    }
    if (check == Check::Equal && agree != PAIR_COUNT) {
        state.SkipWithError("the baseline disagrees with the engine on a hit flag");
        return;
    }
    if (check == Check::Counted) {
        state.counters["missed_of_baseline_hits"] = static_cast<f64>(missed) / PAIR_COUNT;
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(set, i));
        i = (i + 1) & (PAIR_COUNT - 1);
    }
    state.SetItemsProcessed(static_cast<s64>(state.iterations()));
    state.counters["hits"] = static_cast<f64>(hits) / PAIR_COUNT;
    f64 engine = 1e30, base = 1e30;
    for (int round = 0; round < 3; ++round) {
        engine = std::min(engine, nanosecondsPerQuery(set, query, 16));
        base = std::min(base, nanosecondsPerQuery(set, baseline, 16));
    }
    state.counters["ratio"] = engine / base;
}

// Counts the blocks the expanding polytope takes from slot 4.
using CountingAllocator = KxBenchCountingAllocator;

void BM_GjkBoxTriangleDistance(benchmark::State& state) {
    static const BoxTriangleSet set = boxTrianglePairs(true);
    runQuery(state, set, engineDistance, baseDistance, Check::Equal);
}
BENCHMARK(BM_GjkBoxTriangleDistance);

void BM_GjkEpaBoxTrianglePenetration(benchmark::State& state) {
    static const BoxTriangleSet set = boxTrianglePairs(false);
    CountingAllocator counting;
    KxAllocator* const saved = kxAllocatorSlots[KX_SLOT_COLLISION];
    kxAllocatorSlots[KX_SLOT_COLLISION] = &counting;
    // Two blocks per overlapping query with records (whether the polytope
    // then succeeds or not), none without.
    u64 resolved = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        resolved += enginePenetration(set, i) ? 1u : 0u;
    }
    const u64 withRecords = counting.mAllocs;
    KxCollisionGjk gjk;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        gjk.getContact(set.box[i], set.triangle[i], nullptr, nullptr);
    }
    const u64 withoutRecords = counting.mAllocs - withRecords;
    // The overlap itself must agree; the polytope may still fail on a pair.
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        if (!gjk.getContact(set.box[i], set.triangle[i], nullptr, nullptr) || !basePenetration(set, i)) {
            kxAllocatorSlots[KX_SLOT_COLLISION] = saved;
            state.SkipWithError("the baseline disagrees with the engine on an overlap");
            return;
        }
    }
    state.counters["polytope_failures"] = static_cast<f64>(PAIR_COUNT - resolved);
    runQuery(state, set, enginePenetration, basePenetration, Check::Separate);
    kxAllocatorSlots[KX_SLOT_COLLISION] = saved;
    state.counters["allocs_per_overlap"] = static_cast<f64>(withRecords) / PAIR_COUNT;
    state.counters["allocs_without_records"] = static_cast<f64>(withoutRecords);
}
BENCHMARK(BM_GjkEpaBoxTrianglePenetration);

void BM_CapsuleAABBSweep(benchmark::State& state) {
    static const SweepSet set = sweepPairs(true);
    runQuery(state, set, engineCapsuleSweep, baseCapsuleSweep, Check::Counted);
}
BENCHMARK(BM_CapsuleAABBSweep);

void BM_SphereAABBSweep(benchmark::State& state) {
    static const SweepSet set = sweepPairs(false);
    runQuery(state, set, engineSphereSweep, baseSphereSweep, Check::Counted);
}
BENCHMARK(BM_SphereAABBSweep);

void BM_MprAABBSphereSweep(benchmark::State& state) {
    static const SweepSet set = sweepPairs(false);
    u64 iterations = 0;
    for (u32 i = 0; i < PAIR_COUNT; ++i) {
        KxCollisionMpr mpr;
        KxContact ra, rb;
        mpr.sweep(set.box[i], KxSphere{kxToFloat3(set.capsule[i].p0), set.capsule[i].r}, -set.motion[i], KxVector3{},
                  ra, rb);
        iterations += mpr.mLastIterations;
    }
    runQuery(state, set, engineBoxSweep, baseBoxSweep, Check::Counted);
    state.counters["mpr_iterations"] = static_cast<f64>(iterations) / PAIR_COUNT;
}
BENCHMARK(BM_MprAABBSphereSweep);

}  // namespace
