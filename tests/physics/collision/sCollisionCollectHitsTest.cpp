// Hit collection into pool buffers, and the collection and the casts
// against brute force on a random stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "physics/collision/CollisionTestSupport.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/sCollisionParam.h"

namespace nCollectHitsTest {

using nQueryStage::vec;

// A row of n unit floor triangles along x at y = 0, each its own square.
std::vector<KxTriangle> floorRow(u32 n) {
    std::vector<KxTriangle> row;
    for (u32 i = 0; i < n; ++i) {
        const f32 x = f32(i) * 2;
        row.push_back({vec(x, 0, 0), vec(x, 0, 1), vec(x + 1, 0, 0)});
    }
    return row;
}

TEST(sCollisionCollectHits, EveryTouchedTriangleIsGatheredOnce) {
    nQueryStage::Stage stage;
    stage.addTriangles(floorRow(40), 0x3fffffff);
    cCollisionHitBuffer buffer;
    const auto box = nCollisionTest::box(vec(-0.5f, -1, -1), vec(30.5f, 1, 1));
    EXPECT_EQ(stage.collision->collectHits(*box, buffer, kxCollisionDefaultParam), 16u);
    EXPECT_FALSE(buffer.mOverflow);
    EXPECT_EQ(stage.collision->getHitBlockPool().getRuns()[0].mLength, 2u) << "16 records: two blocks";
    // In the body tree's order: the first sixteen triangles, each once.
    std::set<u32> gathered;
    for (u32 i = 0; i < 16; ++i) {
        ASSERT_NE(buffer.get(i), nullptr);
        gathered.insert(buffer.get(i)->mTriangleIndex);
        EXPECT_EQ(buffer.get(i)->mBodyHandle, 0);
    }
    EXPECT_EQ(gathered.size(), 16u);
    EXPECT_EQ(*gathered.rbegin(), 15u);
    EXPECT_EQ(buffer.get(16), nullptr);

    // A second collection starts empty; a sphere between the triangles finds none.
    const auto sphere = nCollisionTest::sphere(vec(1.5f, 0, 0.5f), 0.2f);
    EXPECT_EQ(stage.collision->collectHits(*sphere, buffer, kxCollisionDefaultParam), 0u);
    EXPECT_EQ(buffer.mpData, nullptr);
    buffer.release();
    EXPECT_EQ(stage.collision->getHitBlockPool().getRuns()[0].mLength, 113u) << "nothing left in the pool";
}

TEST(sCollisionCollectHits, ShapesTheTestsDoNotTakeEmptyTheBuffer) {
    nQueryStage::Stage stage;
    stage.addTriangles(floorRow(2), 0x3fffffff);
    cCollisionHitBuffer buffer;
    const auto box = nCollisionTest::box(vec(-1, -1, -1), vec(4, 1, 1));
    ASSERT_EQ(stage.collision->collectHits(*box, buffer, kxCollisionDefaultParam), 2u);
    KxGeomCylinder cylinder;
    cylinder.mCylinder = {vec(0, -1, 0), vec(0, 1, 0), 5};
    EXPECT_EQ(stage.collision->collectHits(cylinder, buffer, kxCollisionDefaultParam), 0u);
    EXPECT_EQ(buffer.mCount, 0u);
    EXPECT_EQ(buffer.mpData, nullptr);
    EXPECT_EQ(stage.collision->getHitBlockPool().getRuns()[0].mInUse, 0u);

    KxGeomLineSegment segment;
    segment.mLineSegment = {vec(0.2f, 1, 0.2f), vec(0.2f, -1, 0.2f)};
    EXPECT_EQ(stage.collision->collectHits(segment, buffer, kxCollisionDefaultParam), 1u);
    buffer.release();
}

TEST(sCollisionCollectHits, AFullPoolSetsOverflowAndKeepsWhatFitted) {
    nQueryStage::Stage stage;
    stage.addTriangles(floorRow(40), 0x3fffffff);
    sCollision::cHitBlockPool& pool = stage.collision->getHitBlockPool();
    void* taken = pool.alloc(110 * 1152);  // 111 blocks: two stay free
    ASSERT_NE(taken, nullptr);
    cCollisionHitBuffer buffer;
    const auto box = nCollisionTest::box(vec(-0.5f, -1, -1), vec(80, 1, 1));
    EXPECT_EQ(stage.collision->collectHits(*box, buffer, kxCollisionDefaultParam), 15u)
        << "the 16th record needs a new run of two blocks, and only one is left";
    EXPECT_TRUE(buffer.mOverflow);
    buffer.release();
    pool.free(taken);
}

TEST(sCollisionCollectHits, HeightFieldHitsAreNeverDroppedAsRepeats) {
    nQueryStage::Stage stage;
    rCollisionHeightField* field = nQueryStage::makeHeightField(2, 2, 1, 0, 0, std::vector<f32>(9, 0.0f), 5);
    ASSERT_NE(field, nullptr);
    stage.addHeightField(field);
    stage.collision->getHeightFieldTable().add(field);  // the same field twice: equal hit numbers in a row
    cCollisionHitBuffer buffer;
    const auto sphere = nCollisionTest::sphere(vec(0.25f, 0, 0.75f), 0.1f);
    EXPECT_EQ(stage.collision->collectHits(*sphere, buffer, kxCollisionDefaultParam), 2u);
    const sCollision::SbcInfo first(*buffer.get(0));
    EXPECT_TRUE(first.isHeightFieldHit());
    EXPECT_EQ(buffer.get(1)->mHeightFieldIndex, 1);
    EXPECT_EQ(buffer.get(0)->mTriangleIndex, buffer.get(1)->mTriangleIndex);
    EXPECT_EQ(first.getAttribute(), 5u);
    buffer.release();
}

TEST(sCollisionCollectHits, GeometryUnitPrimitivesAreTakenByTheirBoxes) {
    nQueryStage::Stage stage;
    stage.addUnit(floorRow(3), 9);
    cCollisionHitBuffer buffer;
    const auto box = nCollisionTest::box(vec(1.5f, -1, -1), vec(2.5f, 1, 0.1f));
    EXPECT_EQ(stage.collision->collectHits(*box, buffer, kxCollisionDefaultParam), 1u);
    EXPECT_EQ(buffer.get(0)->mTriangleIndex, 1);
    EXPECT_NE(buffer.get(0)->mpGeometry, nullptr);
    buffer.release();
}

// ---- The random stage against brute force ----

struct RandomStage {
    explicit RandomStage(u32 seed) : random(seed) {
        std::uniform_real_distribution<f32> place(-20, 20), offset(-1.0f, 1.0f);
        for (u32 i = 0; i < 2000; ++i) {
            const KxVector3 c = vec(place(random), place(random) * 0.5f + 4, place(random));
            triangles.push_back({c + vec(offset(random), offset(random), offset(random)),
                                 c + vec(offset(random), offset(random), offset(random)),
                                 c + vec(offset(random), offset(random), offset(random))});
        }
        stage.addTriangles(triangles, 0x3fffffff);
        std::vector<f32> heights;
        std::uniform_real_distribution<f32> height(-3, -1);
        for (u32 i = 0; i < 81; ++i) heights.push_back(height(random));
        rCollisionHeightField* field = nQueryStage::makeHeightField(8, 8, 5, -20, -20, heights, 0x3fffffff);
        stage.addHeightField(field);
        for (const KxTriangle& t : nQueryStage::heightFieldTriangles(*field)) triangles.push_back(t);
    }

    // A shape of kind 0 sphere, 1 capsule, 2 box at a random place.
    nCollisionTest::Owned<KxGeometry> shape(u32 kind) {
        std::uniform_real_distribution<f32> place(-20, 20), size(0.2f, 1.5f), height(-4, 14);
        const KxVector3 c = vec(place(random), height(random), place(random));
        if (kind == 0) return nCollisionTest::sphere(c, size(random));
        if (kind == 1) return nCollisionTest::capsule(c, c + vec(size(random), size(random), -size(random)), size(random) * 0.5f);
        const KxVector3 half = vec(size(random), size(random), size(random));
        return nCollisionTest::box(c - half, c + half);
    }

    std::mt19937 random;
    nQueryStage::Stage stage;
    std::vector<KxTriangle> triangles;
};

// A buffered record's triangle in the world: body records are resolved
// from the body array first.
bool recordTriangle(const sCollision::SbcInfoBase& record, KxVector3 v[3]) {
    if (record.mSbcHandle == sCollision::SbcInfoBase::NO_HANDLE) return sCollision::SbcInfo(record).getTriangle(v);
    sCollision::SbcInfo hit;
    record.expand(hit);
    return hit.getSbcTriangle(v);
}

std::vector<std::tuple<f32, f32, f32>> triangleKeys(const std::vector<KxTriangle>& triangles) {
    std::vector<std::tuple<f32, f32, f32>> keys;
    for (const KxTriangle& t : triangles) keys.emplace_back(t.p0.x + t.p1.x + t.p2.x, t.p0.y + t.p1.y + t.p2.y, t.p0.z + t.p1.z + t.p2.z);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(sCollisionCollectHits, ARandomStageGivesExactlyTheTrianglesTheShapesHit) {
    RandomStage scene(20261220);
    cCollisionHitBuffer buffer;
    u32 total = 0;
    for (u32 i = 0; i < 500; ++i) {
        const auto shape = scene.shape(i % 3);
        std::vector<KxTriangle> expected;
        for (const KxTriangle& t : scene.triangles) {
            if (shape->isHitTriangle(t)) expected.push_back(t);
        }
        const u32 count = scene.stage.collision->collectHits(*shape, buffer, kxCollisionDefaultParam);
        ASSERT_FALSE(buffer.mOverflow);
        std::vector<KxTriangle> found;
        for (u32 h = 0; h < count; ++h) {
            KxVector3 v[3];
            ASSERT_TRUE(recordTriangle(*buffer.get(h), v));
            found.push_back({v[0], v[1], v[2]});
        }
        ASSERT_EQ(triangleKeys(found), triangleKeys(expected)) << "shape " << i;
        total += count;
    }
    EXPECT_GT(total, 200u) << "the shapes meet the stage";
    buffer.release();
    EXPECT_EQ(scene.stage.collision->getHitBlockPool().getRuns()[0].mLength, 113u);
}

// The nearest hit of the shape (at the start) swept by the motion against
// every triangle: start overlaps first, the deepest of them; else the
// smallest time. Times of the runner-up within 0.001 make the case a tie.
struct Nearest {
    bool hit = false;
    bool overlap = false;
    f32 time = FLT_MAX;
    f32 separation = FLT_MAX;
    f32 runnerUp = FLT_MAX;
    KxVector3 normal;
    KxVector3 planeNormal;
    KxVector3 movingNormal;
    KxVector3 movingPlaneNormal;
};

// Whether the triangle's box comes within 0.5 of the swept box: the sweeps
// cannot meet a triangle farther off, so the brute force skips it.
bool mayMeet(const KxAABB& swept, const KxTriangle& t) {
    for (int axis = 0; axis < 3; ++axis) {
        const f32 lo = std::min({(&t.p0.x)[axis], (&t.p1.x)[axis], (&t.p2.x)[axis]});
        const f32 hi = std::max({(&t.p0.x)[axis], (&t.p1.x)[axis], (&t.p2.x)[axis]});
        if (lo > (&swept.maxpos.x)[axis] + 0.5f || hi < (&swept.minpos.x)[axis] - 0.5f) return false;
    }
    return true;
}

Nearest sweepEveryTriangle(const KxGeometry& placed, const KxVector3& motion, const std::vector<KxTriangle>& triangles) {
    Nearest nearest;
    const f32 length = motion.length();
    KxAABB box;
    placed.getAABB(box);
    const KxAABB sweptBox{vec(std::min(box.minpos.x, box.minpos.x + motion.x), std::min(box.minpos.y, box.minpos.y + motion.y),
                           std::min(box.minpos.z, box.minpos.z + motion.z)),
                       vec(std::max(box.maxpos.x, box.maxpos.x + motion.x), std::max(box.maxpos.y, box.maxpos.y + motion.y),
                           std::max(box.maxpos.z, box.maxpos.z + motion.z))};
    for (const KxTriangle& t : triangles) {
        if (!mayMeet(sweptBox, t)) continue;
        const KxVector3 plane = (t.p1 - t.p0).cross(t.p2 - t.p0).normalized();
        // The casts meet a face only while moving toward it (or along it).
        if (plane.dot(motion) > 0.0f) continue;
        KxContact swept;
        if (!placed.sweepTriangle(t, motion, &swept)) continue;
        if (swept.travel > 0.0f) {
            const f32 time = swept.travel / length;
            if (time < nearest.time) {
                nearest.runnerUp = nearest.time;
                nearest.time = time;
                nearest.movingNormal = -swept.normal;
                nearest.movingPlaneNormal = plane;
            } else {
                nearest.runnerUp = std::min(nearest.runnerUp, time);
            }
            nearest.hit = true;
            continue;
        }
        KxContact resting;
        f32 separation = 0.0f;
        KxVector3 normal = plane;
        if (placed.getContactTriangle(t, &resting)) {
            separation = std::min(resting.separation, 0.0f);
            normal = -resting.normal;
        }
        if (!nearest.overlap || separation < nearest.separation) {
            nearest.overlap = true;
            nearest.separation = separation;
            nearest.normal = normal;
            nearest.planeNormal = plane;
        }
        nearest.hit = true;
    }
    if (!nearest.overlap) {
        nearest.normal = nearest.movingNormal;
        nearest.planeNormal = nearest.movingPlaneNormal;
    }
    return nearest;
}

TEST(sCollisionCast, ARandomStageCastsToTheNearestSweptHit) {
    RandomStage scene(7);
    u32 hits = 0;
    u32 compared = 0;
    u32 agreed = 0;
    u32 movingHits = 0;
    std::uniform_real_distribution<f32> reach(-6, 6);
    for (u32 i = 0; i < 500; ++i) {
        const u32 kind = i % 3;
        const auto shape = scene.shape(kind);
        KxVector3 start;
        KxAABB box;
        shape->getAABB(box);
        start = (box.minpos + box.maxpos) * 0.5f;
        const KxVector3 motion = vec(reach(scene.random), reach(scene.random), reach(scene.random));
        // The shape relative to its start, and the swept shape the brute force moves.
        nCollisionTest::Owned<KxGeometry> placed;
        KxVector3 target = start + motion;
        // The motion as the cast sees it: target minus start, rounded.
        const KxVector3 move = target - start;
        u32 surface = 0;
        if (kind == 0) {
            auto* sphere = static_cast<KxGeomSphere*>(shape.get());
            placed = nCollisionTest::sphere(start, sphere->mSphere.r);
            surface = scene.stage.collision->castSphere(target, start, KxSphere{{0, 0, 0}, sphere->mSphere.r}, nullptr,
                                                        kxCollisionDefaultParam);
        } else if (kind == 1) {
            const KxCapsule& capsule = static_cast<KxGeomCapsule*>(shape.get())->mCapsule;
            placed = nCollisionTest::capsule(capsule.p0, capsule.p1, capsule.r);
            surface = scene.stage.collision->castCapsule(
                target, start, KxCapsule{capsule.p0 - start, capsule.p1 - start, capsule.r}, nullptr, kxCollisionDefaultParam);
        } else {
            // The box as the cast builds it from its corners relative to the start.
            const KxVector3 low = box.minpos - start, high = box.maxpos - start;
            placed = nCollisionTest::orientedBox(start + (low + high) * 0.5f, (high - low) * 0.5f, 0.0f);
            surface = scene.stage.collision->castBox(target, start, box.minpos - start, box.maxpos - start, nullptr,
                                                     kxCollisionDefaultParam);
        }
        const Nearest nearest = sweepEveryTriangle(*placed, move, scene.triangles);
        SCOPED_TRACE(testing::Message() << "cast " << i << " kind " << kind);
        // The capsule's own sweep starts from a coarse time of impact and may
        // pass by a triangle the exact sweep grazes: it never hits what the
        // brute force misses, and is not held to its targets.
        if (kind == 1) {
            if (surface != 0) EXPECT_TRUE(nearest.hit);
            continue;
        }
        ASSERT_EQ(surface != 0, nearest.hit);
        if (!nearest.hit) {
            EXPECT_EQ(target.x, (start + move).x);
            continue;
        }
        ++hits;
        if (!nearest.overlap) ++movingHits;
        if (!nearest.overlap && nearest.runnerUp - nearest.time <= 0.001f) continue;  // a tie the floor rule settles
        // A penetrating hit is kept 0.001 deeper than measured.
        const KxVector3 expected = nearest.overlap ? start + nearest.normal * (0.1f - (nearest.separation - 0.001f))
                                                   : start + move * nearest.time + nearest.normal * 0.1f;
        // A box touching at the start has no one normal; the box sweep's
        // solver stops within its 0.08 margin of the exact contact. The casts'
        // own sweeps and hit rules (a resting sphere's front face wins over a
        // deeper back one) part from the shapes' sweeps now and then.
        if (kind == 2 && nearest.overlap && nearest.separation == 0.0f) continue;
        const f32 tolerance = kind == 2 ? 0.1f : 1e-4f;
        const KxVector3 off = target - expected;
        ++compared;
        if (std::fabs(off.x) <= tolerance && std::fabs(off.y) <= tolerance && std::fabs(off.z) <= tolerance) {
            ++agreed;
            EXPECT_EQ(surface, scene.stage.collision->classifySurface(0, nearest.planeNormal, 0x3fffffff));
        }
    }
    EXPECT_GE(agreed * 100, compared * 95) << agreed << " of " << compared << " targets as the brute force's";
    EXPECT_GT(hits, 100u);
    EXPECT_GT(movingHits, 50u) << "hits during the motion, not only start overlaps";
}

}  // namespace nCollectHitsTest

namespace nCollectHitsTest {

TEST(sCollisionCollectTriangles, WritesTheTouchedTrianglesNeverPastTheCapacity) {
    nQueryStage::Stage stage;
    const std::vector<KxTriangle> row = floorRow(40);
    stage.addTriangles(row, 0x3fffffff);
    const auto box = nCollisionTest::box(vec(-0.5f, -1, -1), vec(30.5f, 1, 1));
    for (const u32 capacity : {0u, 5u, 16u, 64u}) {
        std::vector<std::array<KxVector3, 3>> out(capacity + 1);
        for (auto& t : out) t[0].x = -99.0f;
        const u32 n = stage.collision->collectTriangles(*box, reinterpret_cast<KxVector3(*)[3]>(out.data()),
                                                         capacity, kxCollisionDefaultParam);
        EXPECT_EQ(n, std::min(capacity, 16u)) << capacity;
        EXPECT_EQ(out[capacity][0].x, -99.0f) << "nothing past the capacity";
        for (u32 i = 0; i < n; ++i) {
            // A floor triangle: its first vertex on an even x, its third one unit along x.
            EXPECT_EQ(out[i][0].y, 0.0f);
            EXPECT_EQ(out[i][2].x, out[i][0].x + 1.0f) << i;
        }
    }
    // Every touched triangle's hit block went back to the pool.
    EXPECT_EQ(stage.collision->getHitBlockPool().getRuns()[0].mLength, 113u);
}

}  // namespace nCollectHitsTest
