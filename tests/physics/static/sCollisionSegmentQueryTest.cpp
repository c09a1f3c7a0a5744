// The segment query over static bodies: the nearest hit's record, moved
// bodies, sidedness, equal fractions, surface codes and short segments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "SbcScene.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/sCollisionWalk.h"

namespace {

using nModelFixture::SbcMesh;

KxVector3 segmentTestVec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// A manager with the given meshes registered as static bodies.
struct SegmentTestWorld {
    explicit SegmentTestWorld(const std::vector<SbcMesh>& meshes) : collision(sCollision::create()) {
        for (const SbcMesh& mesh : meshes) {
            resources.push_back(makeSbcMeshResource(nModelFixture::sbcFile(mesh)));
            handles.push_back(s32(collision->registSbc(resources.back().get(), -1, 0, true, false)));
        }
    }
    ~SegmentTestWorld() { collision.reset(); }

    u32 query(KxVector3 from, KxVector3 to, bool twoSided, sCollision::TriangleInfo* out = nullptr) {
        return collision->querySegment({from, to}, twoSided, out, param);
    }

    SbcOwned<sCollision> collision;
    std::vector<SbcOwned<rCollision>> resources;
    std::vector<s32> handles;
    sCollision::Param param;
};

// A 4 x 4 floor of two-triangle leaves in y = 0, centred on the origin.
SbcMesh segmentTestFloor(f32 y = 0.0f) {
    SbcMesh mesh = nModelFixture::sbcFloorGrid(4);
    for (nModelFixture::SbcTriangleIn& t : mesh.parts[0].triangles) {
        for (u32 i = 0; i < 9; i += 3) {
            t.corners[i] -= 2.0f;
            t.corners[i + 1] += y;
            t.corners[i + 2] -= 2.0f;
        }
    }
    return mesh;
}

// One triangle through the origin whose normal rises `elevation` degrees
// above the horizontal (x toward y), with attribute word `attribute`.
SbcMesh segmentTestFace(f32 elevation, u32 attribute = 1) {
    const f32 a = elevation * std::numbers::pi_v<f32> / 180.0f;
    const f32 t2[3] = {-std::sin(a), std::cos(a), 0.0f};
    const f32 t1[3] = {0.0f, 0.0f, 1.0f};
    nModelFixture::SbcTriangleIn triangle;
    const f32 weights[3][2] = {{-5, -5}, {15, -5}, {-5, 15}};
    for (u32 k = 0; k < 3; ++k) {
        for (u32 i = 0; i < 3; ++i) triangle.corners[k * 3 + i] = weights[k][0] * t2[i] + weights[k][1] * t1[i];
    }
    SbcMesh mesh;
    mesh.attributes = {attribute};
    mesh.parts.resize(1);
    mesh.parts[0].triangles.push_back(triangle);
    return mesh;
}

TEST(sCollisionSegmentQuery, TheFloorHitFillsTheRecordAndFollowsAMovedBody) {
    SegmentTestWorld world({segmentTestFloor()});
    sCollision::TriangleInfo hit;
    EXPECT_EQ(world.query(segmentTestVec(0, 10, 0), segmentTestVec(0, -10, 0), false, &hit), 1u);
    EXPECT_FLOAT_EQ(hit.mHitRate, 0.5f);
    EXPECT_NEAR(hit.mHitPos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hit.mReverseDir.y, 1.0f);
    EXPECT_FLOAT_EQ(hit.mPlane.y, 1.0f);
    EXPECT_FLOAT_EQ(hit.mPlane.w, 0.0f);
    EXPECT_EQ(hit.mBodyHandle, u32(world.handles[0]));

    KxMatrix44 raised = KxMatrix44::identity();
    raised.m[3][1] = 5.0f;
    ASSERT_TRUE(world.collision->reserveSbcMove(world.handles[0], raised, true));
    world.collision->applyReservedRequests();
    EXPECT_EQ(world.query(segmentTestVec(0, 10, 0), segmentTestVec(0, -10, 0), false, &hit), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.25f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.y, 5.0f, 1e-5f);
    EXPECT_NEAR(hit.mPlane.w, -5.0f, 1e-5f);
}

TEST(sCollisionSegmentQuery, OneSidedQueriesSkipBackFacesAndTheLaterOfEqualHitsWins) {
    SegmentTestWorld world({segmentTestFloor(), segmentTestFloor()});
    sCollision::TriangleInfo hit;
    hit.mHitRate = 7.0f;
    EXPECT_EQ(world.query(segmentTestVec(0.5f, -10, 0.5f), segmentTestVec(0.5f, 10, 0.5f), false, &hit), 0u);
    EXPECT_EQ(hit.mHitRate, 7.0f);  // untouched without a hit
    EXPECT_NE(world.query(segmentTestVec(0.5f, -10, 0.5f), segmentTestVec(0.5f, 10, 0.5f), true, &hit), 0u);
    // The plane's normal is the face's: a back-face hit faces the way back.
    EXPECT_LT(hit.mPlane.x * hit.mReverseDir.x + hit.mPlane.y * hit.mReverseDir.y +
                  hit.mPlane.z * hit.mReverseDir.z,
              0.0f);
    // Two bodies at the same place: the one the walk tests later, as the
    // triangle filter sees them offered.
    std::vector<u32> offered;
    world.param.mpFilterObject = &offered;
    world.param.mpFilterFunc = [](void* seen, const sCollision::SbcInfo& candidate, u64) {
        static_cast<std::vector<u32>*>(seen)->push_back(candidate.mBodyHandle);
        return true;
    };
    EXPECT_NE(world.query(segmentTestVec(0.5f, -10, 0.5f), segmentTestVec(0.5f, 10, 0.5f), true, &hit), 0u);
    ASSERT_FALSE(offered.empty());
    EXPECT_NE(offered.front(), offered.back()) << "both bodies are tested";
    EXPECT_EQ(hit.mBodyHandle, offered.back());
}

TEST(sCollisionSegmentQuery, SurfaceCodesFollowTheWorldNormalAndTheAttributeWord) {
    struct Case {
        const char* name;
        f32 elevation;
        u32 attribute;
        u32 code;
    };
    const Case cases[] = {
        {"floor", 90.0f, 1, 1},
        {"tilted 70 degrees", 20.0f, 1, 2},
        {"vertical", 0.0f, 1, 4},
        {"30 degrees below horizontal", -30.0f, 1, 8},
        {"5 degrees below horizontal", -5.0f, 1, 4},
        {"attribute bit 31 on a floor", 90.0f, 0x80000001u, 0x102},
    };
    for (const Case& c : cases) {
        SegmentTestWorld world({segmentTestFace(c.elevation, c.attribute)});
        const f32 a = c.elevation * std::numbers::pi_v<f32> / 180.0f;
        const KxVector3 n = segmentTestVec(std::cos(a), std::sin(a), 0.0f);
        EXPECT_EQ(world.query(n * 5.0f, n * -5.0f, false), c.code) << c.name;
    }
}

TEST(sCollisionSegmentQuery, DegenerateAndMissingSegmentsAnswerZero) {
    SegmentTestWorld world({segmentTestFloor()});
    struct Case {
        const char* name;
        KxVector3 from, to;
    };
    const Case cases[] = {
        {"shorter than 2^-23 squared", segmentTestVec(0.5f, 0, 0.5f), segmentTestVec(0.5f, 0.0002f, 0.5f)},
        {"a point on the floor", segmentTestVec(0.5f, 0, 0.5f), segmentTestVec(0.5f, 0, 0.5f)},
        {"stopping above the floor", segmentTestVec(0.5f, 10, 0.5f), segmentTestVec(0.5f, 1, 0.5f)},
        {"beside the floor", segmentTestVec(9, 10, 9), segmentTestVec(9, -10, 9)},
        {"along the floor's plane", segmentTestVec(-9, 0, 0.5f), segmentTestVec(9, 0, 0.5f)},
    };
    for (const Case& c : cases) EXPECT_EQ(world.query(c.from, c.to, true), 0u) << c.name;
    // A long segment searches with itself rather than its box.
    EXPECT_EQ(world.query(segmentTestVec(0.5f, 2000, 0.5f), segmentTestVec(0.5f, -2000, 0.5f), false), 1u);
}

TEST(sCollisionSegmentQuery, ASegmentAlongTheFaceMeetsItsEdgeOnlyInTheEdgeTest) {
    // The floor face's edge (5,0,-5)-(5,0,15) crosses the segment at x = 5.
    SegmentTestWorld world({segmentTestFace(90.0f)});
    const KxVector3 from = segmentTestVec(10, 0, 0);
    const KxVector3 to = segmentTestVec(0, 0, 0);
    // Two-sided: the generated normal leans off the plane by a rounding.
    EXPECT_EQ(world.query(from, to, true), 0u);
    world.param.mFlgAltTriangleTest = 1;
    sCollision::TriangleInfo hit;
    EXPECT_EQ(world.query(from, to, true, &hit), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.x, 5.0f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.z, 0.0f, 1e-5f);
}

TEST(sCollisionSegmentQuery, SwitchedOffPartsHideAndMovedPartsAreMetWhereTheyAre) {
    SegmentTestWorld world({nModelFixture::sbcPartsWithIds({0, 1})});
    const s32 body = world.handles[0];
    const KxVector3 from = segmentTestVec(1.5f, 10, 0.5f);
    const KxVector3 to = segmentTestVec(1.5f, -10, 0.5f);
    sCollision::TriangleInfo hit;
    ASSERT_EQ(world.query(from, to, false, &hit), 1u);
    EXPECT_EQ(hit.mPartsIndex, 1u);
    world.collision->setSbcPartsActive(body, 1, false);
    EXPECT_EQ(world.query(from, to, false), 0u);
    world.collision->setSbcPartsActive(body, 1, true);
    KxMatrix44 raised = KxMatrix44::identity();
    raised.m[3][1] = 3.0f;
    ASSERT_TRUE(world.collision->reserveSbcPartsMove(body, 1, raised, true));
    world.collision->applyReservedRequests();
    ASSERT_EQ(world.query(from, to, false, &hit), 1u);
    EXPECT_EQ(hit.mPartsIndex, 1u);
    EXPECT_NEAR(hit.mHitPos.y, 3.0f, 1e-5f);
    EXPECT_NEAR(hit.mHitRate, 0.35f, 1e-5f);
    // The other part stays where it was.
    ASSERT_EQ(world.query(segmentTestVec(0.5f, 10, 0.5f), segmentTestVec(0.5f, -10, 0.5f), false, &hit), 1u);
    EXPECT_NEAR(hit.mHitPos.y, 0.0f, 1e-5f);
}

TEST(sCollisionSegmentQuery, APartMovedFarFromItsBoxIsMetAlongALongStretch) {
    // Part 1 (x 1-2) moved 10 along x: the segment meets it at x 11.5, far
    // from the body-frame box through which the top structure finds it.
    SegmentTestWorld world({nModelFixture::sbcPartsWithIds({0, 1})});
    KxMatrix44 shifted = KxMatrix44::identity();
    shifted.m[3][0] = 10.0f;
    ASSERT_TRUE(world.collision->reserveSbcPartsMove(world.handles[0], 1, shifted, true));
    world.collision->applyReservedRequests();
    sCollision::TriangleInfo hit;
    ASSERT_EQ(world.query(segmentTestVec(1.5f, 1, 0.5f), segmentTestVec(21.5f, -1, 0.5f), false, &hit), 1u);
    EXPECT_EQ(hit.mPartsIndex, 1u);
    EXPECT_NEAR(hit.mHitRate, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.mHitPos.x, 11.5f, 1e-4f);
}

TEST(sCollisionSegmentQuery, TheNearFormTriesTheEarlierHitFirstAndWalksWhenItMisses) {
    SegmentTestWorld world({segmentTestFloor(0.0f), segmentTestFloor(2.0f)});
    const KxLineSegment down{segmentTestVec(0.5f, 10, 0.5f), segmentTestVec(0.5f, -10, 0.5f)};
    sCollision::TriangleInfo lower;
    ASSERT_EQ(world.query(segmentTestVec(0.5f, 1, 0.5f), segmentTestVec(0.5f, -1, 0.5f), false, &lower), 1u);
    sCollision::TriangleInfo hit;
    // No earlier hit: the full walk, the nearer upper floor.
    ASSERT_EQ(world.collision->querySegmentNear(down, nullptr, false, &hit, world.param), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.4f, 1e-5f);
    // The earlier hit still meets the segment: it is taken as it stands.
    ASSERT_EQ(world.collision->querySegmentNear(down, &lower, false, &hit, world.param), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.5f, 1e-5f);
    EXPECT_EQ(hit.mBodyHandle, u32(world.handles[0]));
    // An earlier hit the segment misses, or one naming no body: the full walk.
    const KxLineSegment aside{segmentTestVec(-1.5f, 10, -1.5f), segmentTestVec(-1.5f, -10, -1.5f)};
    ASSERT_EQ(world.collision->querySegmentNear(aside, &lower, false, &hit, world.param), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.4f, 1e-5f);
    sCollision::SbcInfo nobody;
    nobody.mBodyHandle = 77;
    ASSERT_EQ(world.collision->querySegmentNear(down, &nobody, false, &hit, world.param), 1u);
    EXPECT_NEAR(hit.mHitRate, 0.4f, 1e-5f);
}

// One part of the triangles, each given as its three corners.
SbcMesh segmentTestMesh(const std::vector<std::array<f32, 9>>& triangles) {
    SbcMesh mesh;
    mesh.parts.resize(1);
    for (const std::array<f32, 9>& corners : triangles) mesh.parts[0].triangles.push_back({corners, 0});
    return mesh;
}

TEST(sCollisionSegmentQuery, ALongSlantingSegmentFindsTheNearestHitPastItsFirstStretch) {
    // The segment sinks 2 over 40 along x. The steep ramp's box takes in the
    // segment's start, and it is met at rate 0.9; the small floor near the
    // middle, at rate 0.5, lies far from the start.
    const std::array<f32, 9> ramp = {0, -72.8f, -10, 40, 7.2f, 20, 40, 7.2f, -10};
    const std::array<f32, 9> floor = {18, 0, -1, 20, 0, 2, 22, 0, -1};
    struct Case {
        const char* name;
        std::vector<SbcMesh> bodies;
        f32 rate;
        u32 body;
    };
    const Case cases[] = {
        {"the ramp alone", {segmentTestMesh({ramp})}, 0.9f, 0},
        {"ramp and floor in one body", {segmentTestMesh({ramp, floor})}, 0.5f, 0},
        {"the floor in a later body", {segmentTestMesh({ramp}), segmentTestMesh({floor})}, 0.5f, 1},
        {"the floor in an earlier body", {segmentTestMesh({floor}), segmentTestMesh({ramp})}, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SegmentTestWorld world(c.bodies);
        sCollision::TriangleInfo hit;
        ASSERT_NE(world.query(segmentTestVec(0, 1, 0.5f), segmentTestVec(40, -1, 0.5f), false, &hit), 0u) << c.name;
        EXPECT_NEAR(hit.mHitRate, c.rate, 1e-5f) << c.name;
        EXPECT_EQ(hit.mBodyHandle, u32(world.handles[c.body])) << c.name;
    }
}

}  // namespace

TEST(sCollisionSegmentQuery, DisabledTrianglesArePassedThroughOneByOne) {
    SegmentTestWorld world({segmentTestFloor(), segmentTestFloor(-2.0f)});
    sCollision& collision = *world.collision;
    const s32 top = world.handles[0];
    ASSERT_EQ(collision.getSbcTriangleNum(top), 32u);
    // Two points of one quad on either side of its diagonal: the pair leaf's
    // two triangles.
    const f32 points[2][2] = {{0.2f, 0.6f}, {0.8f, 0.4f}};
    u32 triangles[2];
    for (u32 i = 0; i < 2; ++i) {
        sCollision::TriangleInfo hit;
        ASSERT_NE(world.query(segmentTestVec(points[i][0], 10, points[i][1]),
                              segmentTestVec(points[i][0], -10, points[i][1]), false, &hit),
                  0u);
        ASSERT_EQ(hit.mBodyHandle, u32(top));
        triangles[i] = hit.mpPartsData->mFirstTriangle + hit.mTriangleIndex;
    }
    ASSERT_NE(triangles[0], triangles[1]);

    collision.setSbcTriangleEnable(top, triangles[0], false);
    EXPECT_FALSE(collision.isSbcTriangleEnabled(top, triangles[0]));
    sCollision::TriangleInfo hit;
    ASSERT_NE(world.query(segmentTestVec(0.2f, 10, 0.6f), segmentTestVec(0.2f, -10, 0.6f), false, &hit), 0u);
    EXPECT_EQ(hit.mBodyHandle, u32(world.handles[1])) << "the ray passes the disabled triangle";
    EXPECT_NEAR(hit.mHitPos.y, -2.0f, 1e-5f);
    ASSERT_NE(world.query(segmentTestVec(0.8f, 10, 0.4f), segmentTestVec(0.8f, -10, 0.4f), false, &hit), 0u);
    EXPECT_EQ(hit.mBodyHandle, u32(top)) << "its leaf partner still answers";
    EXPECT_EQ(hit.mpPartsData->mFirstTriangle + hit.mTriangleIndex, triangles[1]);

    collision.setSbcTriangleEnable(top, triangles[0], true);
    ASSERT_NE(world.query(segmentTestVec(0.2f, 10, 0.6f), segmentTestVec(0.2f, -10, 0.6f), false, &hit), 0u);
    EXPECT_EQ(hit.mBodyHandle, u32(top));

    // Outside the resource: nothing changes and the value reads as off.
    collision.setSbcTriangleEnable(top, 32, false);
    EXPECT_FALSE(collision.isSbcTriangleEnabled(top, 32));
    EXPECT_FALSE(collision.isSbcTriangleEnabled(-1, 0));
    EXPECT_EQ(collision.getSbcTriangleNum(-1), 0u);
    EXPECT_EQ(collision.getSbcTriangleAttribute(top, triangles[0]), 1u);
    EXPECT_EQ(collision.getSbcTriangleAttribute(top, 99), 0u);
}

// Over worlds of static bodies the query walks its own lean way; the full
// walk (a candidate list that forces it) must give the same answer, hit
// record and order of equal hits.
TEST(sCollisionSegmentQuery, TheLeanWalkAnswersAsTheFullWalk) {
    const std::array<f32, 9> ramp = {0, -72.8f, -10, 40, 7.2f, 20, 40, 7.2f, -10};
    const std::array<f32, 9> floor = {18, 0, -1, 20, 0, 2, 22, 0, -1};
    struct Segment {
        KxVector3 from;
        KxVector3 to;
    };
    const Segment segments[] = {
        {segmentTestVec(0.5f, 10, 0.5f), segmentTestVec(0.5f, -10, 0.5f)},
        {segmentTestVec(0.2f, -10, 0.6f), segmentTestVec(0.2f, 10, 0.6f)},
        {segmentTestVec(0, 1, 0.5f), segmentTestVec(40, -1, 0.5f)},
        {segmentTestVec(-3, 0, 0.3f), segmentTestVec(3, 0, 0.3f)},
        {segmentTestVec(1.5f, 0.5f, -1.5f), segmentTestVec(1.5f, -0.5f, -1.5f)},
        {segmentTestVec(19, 3, 0), segmentTestVec(21, -3, 0.5f)},
    };
    const std::vector<std::vector<SbcMesh>> worlds = {
        {segmentTestFloor()},
        {segmentTestFloor(), segmentTestFloor()},
        {segmentTestFloor(), segmentTestFloor(-2.0f)},
        {segmentTestFace(30.0f), segmentTestFace(80.0f, 2)},
        {segmentTestMesh({ramp, floor})},
        {segmentTestMesh({ramp}), segmentTestMesh({floor}), segmentTestFloor(0.5f)},
    };
    for (u32 w = 0; w < worlds.size(); ++w) {
        SegmentTestWorld world(worlds[w]);
        // A disabled triangle sends pair leaves down the one-triangle tests.
        if (w == 2) world.collision->setSbcTriangleEnable(world.handles[0], 3, false);
        for (u32 s = 0; s < std::size(segments); ++s) {
            for (const bool twoSided : {false, true}) {
                for (const u8 edges : {u8(0), u8(1)}) {
                    world.param.mFlgAltTriangleTest = edges;
                    const KxLineSegment segment{segments[s].from, segments[s].to};
                    sCollision::TriangleInfo lean;
                    sCollision::TriangleInfo full;
                    sCollision::ScrHitList everything;
                    everything.mFlgForceFull = 1;
                    const u32 leanAnswer = world.collision->querySegment(segment, twoSided, &lean, world.param);
                    const u32 fullAnswer =
                        world.collision->querySegmentCached(segment, everything, twoSided, &full, world.param);
                    const std::string where = "world " + std::to_string(w) + " segment " + std::to_string(s) +
                                              (twoSided ? " two-sided" : "") + (edges != 0 ? " edges" : "");
                    ASSERT_EQ(leanAnswer, fullAnswer) << where;
                    if (fullAnswer == 0) continue;
                    EXPECT_EQ(lean.mBodyHandle, full.mBodyHandle) << where;
                    EXPECT_EQ(lean.mTriangleIndex, full.mTriangleIndex) << where;
                    EXPECT_EQ(lean.mHitRate, full.mHitRate) << where;
                    for (u32 k = 0; k < 4; ++k) {
                        EXPECT_EQ((&lean.mHitPos.x)[k], (&full.mHitPos.x)[k]) << where;
                        EXPECT_EQ((&lean.mPlane.x)[k], (&full.mPlane.x)[k]) << where;
                    }
                }
            }
        }
    }
}
