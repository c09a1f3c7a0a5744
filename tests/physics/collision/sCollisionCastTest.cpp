// The shape casts: resolved targets, classes, result records and the tie
// rule between hits.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/CollisionTestSupport.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"

namespace nCastTest {

using nQueryStage::vec;

struct WallFixture : ::testing::Test {
    WallFixture() { stage.addTriangles(nQueryStage::wallTriangles(), sCollision::ATTRIBUTE_BITS); }
    sCollision& collision() { return *stage.collision; }
    nQueryStage::Stage stage;
    const sCollision::Param& param = kxCollisionDefaultParam;
};

TEST_F(WallFixture, EachShapeStopsAStandOffBeforeTheWall) {
    struct Case {
        const char* name;
        KxVector3 start;
        f32 expectedX;
    };
    // Sphere and capsule of radius 1, box of half size 1: they touch at x = 9
    // three quarters of the way; the box's solver stops at its 0.08 margin.
    const Case cases[] = {{"sphere", vec(0, 0, 0), 8.9f}, {"capsule", vec(0, 0, 0), 8.9f}, {"box", vec(0, 0, 0), 8.82f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxVector3 target = vec(12, 0, 0);
        sCollision::TriangleInfo result;
        u32 surface = 0;
        const std::string name = c.name;
        if (name == "sphere") {
            surface = collision().castSphere(target, c.start, KxSphere{{0, 0, 0}, 1}, &result, param);
        } else if (name == "capsule") {
            surface = collision().castCapsule(target, c.start, KxCapsule{vec(0, -1, 0), vec(0, 1, 0), 1}, &result, param);
        } else {
            surface = collision().castBox(target, c.start, vec(-1, -1, -1), vec(1, 1, 1), &result, param);
        }
        EXPECT_EQ(surface, sCollision::SURFACE_WALL);
        EXPECT_NEAR(target.x, c.expectedX, 0.01f);
        EXPECT_NEAR(target.y, 0.0f, 1e-3f);
        EXPECT_EQ(target.w, 0.0f);
        EXPECT_NEAR(result.mNormal.x, -1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(result.mPlane.x, -1.0f);
        // The plane passes through the hit point, which the box's solver
        // reports at its margin.
        EXPECT_NEAR(result.mPlane.w, 10.0f, 0.09f);
        EXPECT_NEAR(result.mHitPos.x, 10.0f, 0.09f);
        EXPECT_GT(result.mHitDistance, 0.0f);
        EXPECT_EQ(result.mDepth, 0.0f);
        EXPECT_NE(result.mpTriangle, nullptr);
        EXPECT_EQ(result.mBodyHandle, 0);
    }
}

TEST_F(WallFixture, TheSphereCastOfTheWallReturnsAWallAt8Point9) {
    KxVector3 target = vec(12, 0, 0);
    EXPECT_EQ(collision().castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, nullptr, param), 4u);
    EXPECT_FLOAT_EQ(target.x, 8.9f);
    EXPECT_FLOAT_EQ(target.y, 0.0f);
    EXPECT_FLOAT_EQ(target.z, 0.0f);
}

TEST_F(WallFixture, AStartOverlapIsPushedOutByTheStandOffPlusItsDepth) {
    KxVector3 target = vec(12, 0, 0);
    sCollision::TriangleInfo result;
    ASSERT_EQ(collision().castSphere(target, vec(9.5f, 0, 0), KxSphere{{0, 0, 0}, 1}, &result, param), 4u);
    // The penetrating hit is kept 0.001 deeper than its separation of -0.5.
    EXPECT_NEAR(target.x, 9.5f - (0.1f + 0.501f), 1e-5f);
    EXPECT_EQ(result.mHitDistance, 0.0f);
    EXPECT_NEAR(result.mDepth, 0.501f, 1e-5f);
}

TEST_F(WallFixture, MissesAndOtherShapesLeaveTheTargetAndResult) {
    sCollision::TriangleInfo result;
    result.mHitPos = vec(7, 7, 7);
    KxVector3 target = vec(5, 0, 0);
    EXPECT_EQ(collision().castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, &result, param), 0u);
    EXPECT_EQ(target.x, 5.0f);
    target = vec(0, 0, 0);
    EXPECT_EQ(collision().castCapsule(target, vec(0, 0, 12), KxCapsule{vec(0, 0, 0), vec(0, 1, 0), 1}, &result, param), 0u)
        << "moving beside the wall";
    EXPECT_EQ(result.mHitPos.x, 7.0f);
    EXPECT_EQ(result.mBodyHandle, -1);

    nCollisionTest::Owned<KxGeomOBB> oriented = nCollisionTest::orientedBox(vec(0, 0, 0), vec(1, 1, 1), 0.3f);
    target = vec(12, 0, 0);
    EXPECT_EQ(collision().castShape(target, vec(0, 0, 0), *oriented, &result, param), 0u);
    EXPECT_EQ(target.x, 12.0f);
    nCollisionTest::Owned<KxGeomSphere> sphere = nCollisionTest::sphere(vec(0, 0, 0), 1);
    EXPECT_EQ(collision().castShape(target, vec(0, 0, 0), *sphere, &result, param), 4u);
    EXPECT_FLOAT_EQ(target.x, 8.9f);
}

TEST(sCollisionCast, AHitOnAGeometryUnitAddsItsClassBit) {
    nQueryStage::Stage stage;
    // The walk's attribute test holds for the elements too: theirs must share
    // a bit with the mask.
    stage.addUnit(nQueryStage::wallTriangles(), 1);
    KxVector3 target = vec(12, 0, 0);
    sCollision::TriangleInfo result;
    EXPECT_EQ(stage.collision->castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, &result, kxCollisionDefaultParam),
              4u | 0x20u);
    EXPECT_NEAR(target.x, 8.9f, 1e-4f);
    EXPECT_TRUE(result.isGeometryHit());
    EXPECT_EQ(result.getAttribute(), 1u);
}

TEST(sCollisionCast, ABodyWithAMatrixIsHitWhereItStandsInTheWorld) {
    nQueryStage::Stage stage;
    // The wall x = 10 given in a body frame turned a quarter round Y and
    // moved: the body's matrix takes it back to x = 10.
    KxMatrix44 body = KxMatrix44::rotationY(1.5707963f);
    body.m[3][0] = 4;
    const KxMatrix44 inverse = kxInverseOrIdentity(body);
    std::vector<KxTriangle> local;
    for (const KxTriangle& t : nQueryStage::wallTriangles()) {
        local.push_back({kxTransformPoint(t.p0, inverse), kxTransformPoint(t.p1, inverse), kxTransformPoint(t.p2, inverse)});
    }
    stage.addTriangles(local, sCollision::ATTRIBUTE_BITS, &body);
    for (int shape = 0; shape < 2; ++shape) {
        KxVector3 target = vec(12, 0, 0);
        sCollision::TriangleInfo result;
        const u32 surface =
            shape == 0 ? stage.collision->castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, &result, kxCollisionDefaultParam)
                       : stage.collision->castCapsuleUser(target, vec(0, 0, 0), KxCapsule{vec(0, -1, 0), vec(0, 1, 0), 1},
                                                          &result, kxCollisionDefaultParam, 5);
        EXPECT_EQ(surface, 4u);
        EXPECT_NEAR(target.x, 8.9f, 1e-4f);
        EXPECT_NEAR(result.mNormal.x, -1.0f, 1e-5f);
        EXPECT_NEAR(result.mHitPos.x, 10.0f, 1e-4f) << "the hit point in the world";
        EXPECT_NEAR(result.mPlane.w, 10.0f, 1e-4f);
    }
}

// The walk's attribute test holds for the casts: a wall whose attribute word
// shares no bit with the Param's mask stops nothing.
TEST(sCollisionCast, AWallOutsideTheAttributeMaskIsPassedThrough) {
    nQueryStage::Stage stage;
    stage.addTriangles(nQueryStage::wallTriangles(), 0x2);
    sCollision::Param param;
    for (const u32 mask : {0x1u, 0x2u}) {
        param.mAttributeMask = mask;
        KxVector3 target = vec(12, 0, 0);
        const u32 surface = stage.collision->castSphere(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, nullptr, param);
        EXPECT_EQ(surface, mask == 0x2u ? 4u : 0u) << mask;
        EXPECT_FLOAT_EQ(target.x, mask == 0x2u ? 8.9f : 12.0f) << mask;
    }
}

struct HitReports {
    int count = 0;
    u64 value = 0;
};
void castHitReport(void* user, const sCollision::SbcInfo&, u64 value) {
    auto& reports = *static_cast<HitReports*>(user);
    ++reports.count;
    reports.value = value;
}

TEST_F(WallFixture, TheParameterObjectHearsOfTheHit) {
    HitReports reports;
    sCollision::Param reporting;
    reporting.mpNotifyObject = &reports;
    reporting.mpNotifyFunc = castHitReport;
    reporting.mNotifyValue = 3;
    KxVector3 target = vec(12, 0, 0);
    collision().castSphereUser(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, nullptr, reporting, 9);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.value, 3u);
    target = vec(-12, 0, 0);
    collision().castSphereUser(target, vec(0, 0, 0), KxSphere{{0, 0, 0}, 1}, nullptr, reporting, 9);
    EXPECT_EQ(reports.count, 1) << "no hit, no report";
}

// The tie rule between a new hit and the stored one, on a stage with a
// floor (normal +Y) and a wall; the stored hit is the floor at time 0.5.
TEST(sCollisionCast, BetterHitsPreferFloorsWithinAThousandth) {
    nQueryStage::Stage stage;
    const s32 floorBody = stage.addTriangles({KxTriangle{vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)}}, 0x3fffffff);
    const s32 wallBody = stage.addTriangles(nQueryStage::wallTriangles(), 0x3fffffff);
    sCollision& collision = *stage.collision;
    const sCollision::SbcInfo floor = stage.hitOn(floorBody, 0);
    const sCollision::SbcInfo wall = stage.hitOn(wallBody, 0);
    const KxVector3 intoFloor = vec(0, -1, 0), intoWall = vec(1, 0, 0);

    sCollision::ScrCollisionInfoCastConvex query;
    query.mpParam = &kxCollisionDefaultParam;
    EXPECT_TRUE(collision.isBetterCastHit(0.9f, intoWall, wall, query, vec(0, 0, 0), 0.001f)) << "nothing stored";
    EXPECT_FALSE(collision.isBetterCastHit(0.0f, intoWall, wall, query, vec(0, 0, 0), 0.001f)) << "time 0";
    query.mHitTime = 0.5f;
    query.mHit.copy(floor);
    query.mHitNormal = vec(0, 1, 0);
    struct Case {
        f32 time;
        bool floorHit;
        bool contactFlag;
        bool better;
    };
    const Case cases[] = {
        {0.4f, false, false, true},     // clearly nearer
        {0.4995f, false, false, false}, // a wall within 0.001 does not displace the floor
        {0.4995f, true, false, true},
        {0.5005f, false, false, false},
        {0.5005f, true, false, false},  // both floors, no contact flag
        {0.5005f, true, true, true},    // the same plane within the tolerance
        {0.502f, true, true, false},    // beyond the tolerance
    };
    for (const Case& c : cases) {
        query.mContactFlag = c.contactFlag ? 1 : 0;
        EXPECT_EQ(collision.isBetterCastHit(c.time, c.floorHit ? intoFloor : intoWall, c.floorHit ? floor : wall, query,
                                            query.mHitNormal, 0.001f),
                  c.better)
            << c.time << (c.floorHit ? " floor" : " wall") << (c.contactFlag ? " contact" : "");
    }
    query.mHit.copy(wall);
    EXPECT_EQ(collision.compareFloorHits(floor, intoFloor, query, 0.0005f), 2u);
    EXPECT_EQ(collision.compareFloorHits(wall, intoWall, query, 0.0005f), 0u);
    EXPECT_EQ(collision.compareFloorHits(floor, intoFloor, query, 0.002f), 0u);
    query.mBestSeparation = -0.1f;
    EXPECT_FALSE(collision.isBetterCastHit(0.1f, intoFloor, floor, query, vec(0, 0, 0), 0.001f))
        << "a stored start overlap is never displaced";
}

}  // namespace nCastTest
