// The casts' triangle sweeps, the bounds of a cast's path and the
// better-hit rule.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "geometry/pair/KxContact.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "SbcScene.h"
#include "model_fixture/CollisionWriter.h"

namespace {

using nModelFixture::SbcMesh;

KxVector3 castSweepVec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

const KxTriangle kCastSweepFloor{castSweepVec(-10, 0, -10), castSweepVec(0, 0, 20), castSweepVec(10, 0, -10)};
const KxVector3 kCastSweepUp = castSweepVec(0, 1, 0);
const u8 kCastSweepAllEdges[3] = {1, 1, 1};

void expectNear(const KxVector3& got, const KxVector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(sCollisionCastSweeps, ASphereFallingOntoTheFaceHitsWithAFaceContact) {
    KxContact contact;
    u8 region = 9;
    ASSERT_TRUE(sCollision::sphereTriangleCast({{0, 3, 0}, 1}, castSweepVec(0, -5, 0), kCastSweepFloor, kCastSweepUp,
                                               region, contact, kCastSweepAllEdges));
    EXPECT_NEAR(contact.travel, 2.0f, 1e-4f);
    expectNear(contact.point, castSweepVec(0, 0, 0));
    expectNear(contact.normal, castSweepVec(0, -1, 0));
    EXPECT_EQ(region, 0);
}

TEST(sCollisionCastSweeps, SphereSweepsRefuseWhatLiesBehindOrMovesAway) {
    struct Case {
        const char* name;
        KxSphere sphere;
        KxVector3 motion;
    };
    const Case cases[] = {
        {"centre more than the radius behind", {{0, -1.5f, 0}, 1}, castSweepVec(0, 5, 0)},
        {"moving away from the face", {{0, 3, 0}, 1}, castSweepVec(0, 5, 0)},
        {"resting clear of the face", {{0, 3, 0}, 1}, castSweepVec(0, 0.01f, 0)},
    };
    for (const Case& c : cases) {
        KxContact contact;
        u8 region = 0;
        EXPECT_FALSE(sCollision::sphereTriangleCast(c.sphere, c.motion, kCastSweepFloor, kCastSweepUp, region,
                                                    contact, kCastSweepAllEdges))
            << c.name;
    }
}

TEST(sCollisionCastSweeps, ARestingSphereGivesTheStaticContactAndAnEdgeMeetingFlagsOne) {
    KxContact contact;
    u8 region = 9;
    // |motion|^2 below 0.001: resting, touching the face from above.
    ASSERT_TRUE(sCollision::sphereTriangleCast({{0, 0.5f, 0}, 1}, castSweepVec(0.01f, 0, 0), kCastSweepFloor,
                                               kCastSweepUp, region, contact, kCastSweepAllEdges));
    EXPECT_EQ(contact.travel, 0.0f);
    EXPECT_EQ(region, 0);
    // From the side, level with the plane, onto the edge (V2, V0) at z = -10.
    ASSERT_TRUE(sCollision::sphereTriangleCast({{0, 0.5f, -13}, 1}, castSweepVec(0, -0.5f, 5), kCastSweepFloor,
                                               kCastSweepUp, region, contact, kCastSweepAllEdges));
    EXPECT_EQ(region, 1);
}

TEST(sCollisionCastSweeps, CapsuleSweepsReportTimesRestingOverlapsAndPointAxes) {
    KxContact contact;
    u8 region = 9;
    f32 time = -1.0f;
    // Resting across the face: time 0 and the region flag untouched.
    const KxCapsule across{castSweepVec(-2, 0.2f, 0), castSweepVec(2, 0.2f, 0), 0.5f};
    ASSERT_TRUE(sCollision::capsuleTriangleCast(across, kCastSweepFloor, kCastSweepUp, castSweepVec(0, -1, 0), 1.0f,
                                                &time, contact, region, kCastSweepAllEdges));
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(region, 9);
    // Falling flat from y = 3 by 5: the underside meets the face after 2.5 of 5.
    const KxCapsule falling{castSweepVec(-2, 3, 0), castSweepVec(2, 3, 0), 0.5f};
    ASSERT_TRUE(sCollision::capsuleTriangleCast(falling, kCastSweepFloor, kCastSweepUp, castSweepVec(0, -5, 0), 1.0f,
                                                &time, contact, region, kCastSweepAllEdges));
    EXPECT_NEAR(time, 0.5f, 1e-3f);
    EXPECT_NEAR(contact.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(region, 0);
    // The same beyond the time limit.
    EXPECT_FALSE(sCollision::capsuleTriangleCast(falling, kCastSweepFloor, kCastSweepUp, castSweepVec(0, -5, 0),
                                                 0.4f, &time, contact, region, kCastSweepAllEdges));
    // An axis shorter than 2^-23 squared casts the sphere at end 0 (no NaN).
    const KxCapsule point{castSweepVec(1, 3, 0), castSweepVec(1, 3, 0.0001f), 0.5f};
    ASSERT_TRUE(sCollision::capsuleTriangleCast(point, kCastSweepFloor, kCastSweepUp, castSweepVec(0, -5, 0), 1.0f,
                                                &time, contact, region, kCastSweepAllEdges));
    EXPECT_NEAR(time, 0.5f, 1e-3f);
    expectNear(contact.point, castSweepVec(1, 0, 0));
    // Moving away, and not moving while apart.
    EXPECT_FALSE(sCollision::capsuleTriangleCast(falling, kCastSweepFloor, kCastSweepUp, castSweepVec(0, 5, 0), 1.0f,
                                                 &time, contact, region, kCastSweepAllEdges));
    EXPECT_FALSE(sCollision::capsuleTriangleCast(falling, kCastSweepFloor, kCastSweepUp, castSweepVec(0, 0, 0), 1.0f,
                                                 &time, contact, region, kCastSweepAllEdges));
}

TEST(sCollisionCastSweeps, SweptBoundsCoverTheWholePathOfSpheresCapsulesAndBoxes) {
    SbcOwned<sCollision> owner = makeSbcCollision(nullptr);
    sCollision& collision = *owner;
    KxGeomSphere sphere;
    sphere.mSphere = {{0, 0, 0}, 1};
    KxGeomCapsule capsule;
    capsule.mCapsule = {castSweepVec(0, 0, 0), castSweepVec(0, 2, 0), 0.5f};
    KxGeomAABB box;
    box.mAABB = {castSweepVec(-1, -1, -1), castSweepVec(1, 1, 1)};
    struct Case {
        const char* name;
        const KxGeometry* shape;
        KxVector3 start, motion, min, max;
    };
    const Case cases[] = {
        {"sphere", &sphere, castSweepVec(0, 0, 0), castSweepVec(2, 0, 0), castSweepVec(-1, -1, -1),
         castSweepVec(3, 1, 1)},
        {"capsule", &capsule, castSweepVec(1, 0, 0), castSweepVec(0, -3, 0), castSweepVec(0.5f, -3.5f, -0.5f),
         castSweepVec(1.5f, 2.5f, 0.5f)},
        {"box", &box, castSweepVec(0, 5, 0), castSweepVec(-2, 0, 1), castSweepVec(-3, 4, -1), castSweepVec(1, 6, 2)},
    };
    for (const Case& c : cases) {
        sCollision::ScrCollisionInfo cast(c.start, c.motion, c.shape, c.shape);
        const KxGeomAABB* bounds = sCollision::getCastSweptBounds(collision, cast, 2);
        ASSERT_NE(bounds, nullptr) << c.name;
        expectNear(bounds->mAABB.minpos, c.min);
        expectNear(bounds->mAABB.maxpos, c.max);
        EXPECT_EQ(bounds->mAABB.minpos.w, 0.0f) << c.name;
    }
    KxGeomOBB other;
    sCollision::ScrCollisionInfo cast(castSweepVec(0, 0, 0), castSweepVec(1, 0, 0), &other, &other);
    EXPECT_EQ(sCollision::getCastSweptBounds(collision, cast, 2), nullptr);
    sCollision::ScrCollisionInfo sphereCast(castSweepVec(0, 0, 0), castSweepVec(1, 0, 0), &sphere, &sphere);
    EXPECT_EQ(sCollision::getCastSweptBounds(collision, sphereCast, sCollision::SCRATCH_PER_SLOT), nullptr);
}

TEST(sCollisionCastSweeps, ABetterHitIsEarlierOrAfterAPenetrationDeeper) {
    struct Case {
        f32 bestDepth, bestTime, newDepth, newTime;
        bool better;
    };
    const Case cases[] = {
        {FLT_MAX, FLT_MAX, 0.2f, 0.9f, true},  // the cast record's start
        {-0.5f, 0.0f, -0.6f, 0.3f, true},      // deeper than the penetration
        {-0.5f, 0.0f, -0.4f, 0.3f, false},     // shallower and later
        {0.1f, 0.5f, 0.0f, 0.5f, false},       // an equal time keeps the first
        {0.1f, 0.5f, 0.3f, 0.4f, true},        // earlier
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sCollision::isBetterHit(c.bestDepth, c.bestTime, c.newDepth, c.newTime), c.better)
            << c.bestDepth << " " << c.bestTime << " " << c.newDepth << " " << c.newTime;
    }
}

// A one-quad floor (0,0,0)-(1,0,1) in y = 0 as a registered body: one
// two-triangle leaf, T0 on the side x < z and T1 on the side x > z.
SbcMesh castSweepFloor(bool pairLeaves) {
    SbcMesh mesh = nModelFixture::sbcFloorGrid(1);
    mesh.pairLeaves = pairLeaves;
    return mesh;
}

struct CastSweepFloorBody {
    explicit CastSweepFloorBody(bool pairLeaves = true)
        : collision(sCollision::create()),
          resource(makeSbcMeshResource(nModelFixture::sbcFile(castSweepFloor(pairLeaves)))) {
        loaded = resource != nullptr;
        if (!loaded) return;
        hit.mBodyHandle = collision->registSbc(resource.get(), -1, 0, true, false);
        hit.mPartsIndex = 0;
        hit.mLeafTriangleIndex = 0;
    }
    ~CastSweepFloorBody() { collision.reset(); }

    SbcOwned<sCollision> collision;
    SbcOwned<rCollision> resource;
    sCollision::SbcInfo hit;
    bool loaded = false;
};

TEST(sCollisionCastSweeps, LeafSweepsNameTheTriangleHitAndRefuseWhatLiesBehind) {
    CastSweepFloorBody floor;
    ASSERT_TRUE(floor.loaded);
    struct Case {
        const char* name;
        KxVector3 offset, motion;
        bool hits;
        u32 triangle;
        f32 planeDistance;
    };
    const Case cases[] = {
        {"falling into the second triangle", castSweepVec(0.8f, 3, 0.2f), castSweepVec(0, -5, 0), true, 1, 3.0f},
        {"falling into the first triangle", castSweepVec(0.2f, 3, 0.8f), castSweepVec(0, -5, 0), true, 0, 3.0f},
        {"resting on the first triangle", castSweepVec(0.2f, 0.3f, 0.8f), castSweepVec(0, 0, 0), true, 0, 0.3f},
        {"moving away", castSweepVec(0.5f, 3, 0.5f), castSweepVec(0, 5, 0), false, 0, 0.0f},
        {"more than the radius behind", castSweepVec(0.5f, -1, 0.5f), castSweepVec(0, 0, 0), false, 0, 0.0f},
    };
    const KxVector3 position = castSweepVec(0, 0, 0);
    for (const Case& c : cases) {
        KxContact contact;
        u8 region = 9;
        KxVector3 triangle[3];
        f32 planeDistance = -1.0f;
        const bool hits = sCollision::sphereLeafQuadCast(floor.hit, position, c.motion, {kxToFloat3(c.offset), 0.5f},
                                                         contact, region, triangle, planeDistance);
        ASSERT_EQ(hits, c.hits) << c.name;
        if (!hits) continue;
        EXPECT_EQ(floor.hit.mTriangleIndex, c.triangle) << c.name;
        EXPECT_EQ(region, 0) << c.name;
        EXPECT_NEAR(planeDistance, c.planeDistance, 1e-5f) << c.name;
        // Moving: where the sphere meets the plane; resting: the sphere's
        // deepest point, 0.2 into the floor.
        EXPECT_NEAR(contact.point.y, c.motion.y != 0.0f ? 0.0f : -0.2f, 1e-4f) << c.name;
        // T1 is (0,0,0), (1,0,1), (1,0,0); T0 (0,0,0), (0,0,1), (1,0,1).
        expectNear(triangle[1], c.triangle == 1 ? castSweepVec(1, 0, 1) : castSweepVec(0, 0, 1));
    }
    sCollision::SbcInfo outside = floor.hit;
    outside.mLeafTriangleIndex = 5;
    KxContact contact;
    u8 region = 0;
    KxVector3 triangle[3];
    f32 planeDistance = 0.0f;
    EXPECT_FALSE(sCollision::sphereLeafQuadCast(outside, position, castSweepVec(0, -5, 0), {{0.5f, 3, 0.5f}, 0.5f},
                                                contact, region, triangle, planeDistance));
}

TEST(sCollisionCastSweeps, ALeafSweepRefusesAOneTriangleLeaf) {
    CastSweepFloorBody floor(false);
    ASSERT_TRUE(floor.loaded);
    KxContact contact;
    u8 region = 0;
    KxVector3 triangle[3];
    f32 planeDistance = 0.0f;
    EXPECT_FALSE(sCollision::sphereLeafQuadCast(floor.hit, castSweepVec(0, 0, 0), castSweepVec(0, -5, 0),
                                                {{0.8f, 3, 0.2f}, 0.5f}, contact, region, triangle, planeDistance));
}

}  // namespace
