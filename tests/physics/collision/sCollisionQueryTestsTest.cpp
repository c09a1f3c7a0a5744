// The segment and region tests of the queries, the hit normals and the
// position adjustment's callbacks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/shape/KxGeomTriangle.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/sCollisionTraverse.h"
#include "physics/static/uDynamicSbc.h"

namespace nQueryTestsTest {

using nQueryStage::vec;

TEST(sCollisionQueryTests, TheSegmentTestRejectsBackFacesAndKeepsItsEdgeTolerance) {
    const KxVector3 P = vec(0, 0, 0), Q = vec(0, 0, 1), R = vec(1, 0, 0), n = vec(0, 1, 0);
    struct Case {
        KxVector3 p0, p1;
        bool hit;
        f32 t;
    };
    const Case cases[] = {
        {vec(0.25f, 2, 0.25f), vec(0.25f, -2, 0.25f), true, 0.5f},
        {vec(0.25f, -2, 0.25f), vec(0.25f, 2, 0.25f), false, 0},  // from behind, through the interior
        {vec(0.5f, 1, -0.005f), vec(0.5f, -1, -0.005f), true, 0.5f},  // outside edge RP within 0.01
        {vec(0.5f, 1, -0.02f), vec(0.5f, -1, -0.02f), false, 0},
        {vec(0.25f, 2, 0.25f), vec(0.25f, 1, 0.25f), false, 0},       // stops short of the plane
        {vec(0.25f, 1, 0.25f), vec(0.75f, 1, 0.25f), false, 0},       // parallel
        {vec(0.25f, 1, 0.25f), vec(0.25f, 1, 0.25f), false, 0},       // zero length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p0.x << "," << c.p0.y << "," << c.p0.z << " to " << c.p1.y);
        KxContact contact;
        contact.hit = true;
        EXPECT_EQ(sCollision::intersectSegmentTriangle(c.p0, c.p1, P, Q, R, n, contact), c.hit);
        EXPECT_EQ(contact.hit, c.hit);
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(contact.travel, c.t);
        EXPECT_FLOAT_EQ(contact.point.y, 0.0f);
        EXPECT_FLOAT_EQ(contact.point.x, c.p0.x);
        EXPECT_FLOAT_EQ(contact.normal.y, -1.0f);
        EXPECT_EQ(contact.separation, 0.0f);
    }
}

TEST(sCollisionQueryTests, RegionsNameTheSideOfThePoint) {
    const KxVector3 a = vec(0, 0, 0), b = vec(1, 0, 0), c = vec(0, 1, 0);
    struct Case {
        KxVector3 p;
        u32 region;
    };
    const Case cases[] = {{vec(0.25f, 0.25f, 0), 0}, {vec(0.5f, -0.5f, 0), 1}, {vec(-0.5f, 0.5f, 0), 2},
                          {vec(-1, -1, 0), 3},        {vec(1, 1, 0), 4},          {vec(2, -0.5f, 0), 5},
                          {vec(-0.5f, 2, 0), 6}};
    for (const Case& test : cases) {
        EXPECT_EQ(sCollision::getBarycentricRegion(a, b, c, test.p), test.region)
            << test.p.x << "," << test.p.y;
    }
}

// An adjustment record on a stage of one level triangle (normal +Y at y = 0).
struct AdjustFixture : ::testing::Test {
    AdjustFixture() {
        const s32 floor = stage.addTriangles({KxTriangle{vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)}}, 0x3fffffff);
        hit = stage.hitOn(floor, 0);
        record.mpParam = &param;
    }
    void sphereQuery(KxVector3 centre, f32 r, KxVector3 motion) {
        param.mShapeMode = sCollision::Param::SHAPE_SPHERE;
        param.mSphere = {centre.x, centre.y, centre.z, r};
        param.mMotion = motion;
        record.prepareSphere(nullptr);
    }
    nQueryStage::Stage stage;
    sCollision::Param param;
    sCollision::SbcInfo hit;
    sCollision::ScrCollisionInfoAdjustPosition record;
};

TEST_F(AdjustFixture, ProbeSegmentsFollowTheProbeKind) {
    KxLineSegment segment;
    EXPECT_FALSE(record.getProbeSegment(segment)) << "no kind";
    param.mShapeMode = sCollision::Param::SHAPE_SEGMENT;
    EXPECT_FALSE(record.getProbeSegment(segment)) << "no capsule pointer yet";
    param.mSegment[0] = vec(0, 1, 0);
    param.mSegment[1] = vec(0, 3, 0);
    record.prepareCapsule(nullptr);
    ASSERT_TRUE(record.getProbeSegment(segment));
    EXPECT_FLOAT_EQ(segment.p1.y, 3.0f) << "with the start's motion, the longer of the axis and its y";

    sphereQuery(vec(0, 2, 0), 0.5f, vec(0, -3, 0));
    record.mpMoveVec = nullptr;
    ASSERT_TRUE(record.getProbeSegment(segment));
    EXPECT_FLOAT_EQ(segment.p1.y, -1.5f) << "c + v + u r";
    record.mpMoveVec = &record.mMoveVec;
    record.mMoveVec = vec(0, 5, 0);
    ASSERT_TRUE(record.getProbeSegment(segment));
    EXPECT_FLOAT_EQ(segment.p1.y, 2 - 5.5f) << "c + u (max(|v|, y) + r)";
}

TEST_F(AdjustFixture, SphereContactsNeedAMotionIntoTheTriangle) {
    struct Case {
        KxVector3 motion;
        bool stored;
    };
    const Case cases[] = {{vec(0, -4, 0), true}, {vec(3, 0, 0), false}, {vec(0, 4, 0), false}};
    for (const Case& c : cases) {
        sCollision::ScrCollisionInfoAdjustPosition fresh;
        fresh.mpParam = &param;
        param.mShapeMode = sCollision::Param::SHAPE_SPHERE;
        param.mSphere = {0, 2, 0, 1};
        param.mMotion = c.motion;
        fresh.prepareSphere(nullptr);
        const u32 surface = fresh.testSphereTriangle(hit);
        EXPECT_EQ(surface != 0, c.stored) << c.motion.x << "," << c.motion.y;
        EXPECT_EQ(fresh.mShapePending, c.stored ? 1u : 0u);
        if (!c.stored) continue;
        EXPECT_EQ(surface, sCollision::SURFACE_FLOOR);
        EXPECT_FLOAT_EQ(fresh.mShapeTime, 0.25f) << "1 of the 4 units travelled";
        EXPECT_FLOAT_EQ(fresh.mShapePlane.y, 1.0f);
        EXPECT_FLOAT_EQ(fresh.mShapePlane.w, 0.0f);
        EXPECT_EQ(fresh.mShapeHit.mpTriangle, hit.mpTriangle);
    }
}

TEST_F(AdjustFixture, AnEqualTimeReplacesAFloorOnlyWithASlopeOrWall) {
    sphereQuery(vec(0, 2, 0), 1, vec(0, -4, 0));
    ASSERT_EQ(record.testSphereTriangle(hit), sCollision::SURFACE_FLOOR);
    // The same triangle again at the same time: a floor does not replace a floor.
    EXPECT_EQ(record.testSphereTriangle(hit), 0u);
    EXPECT_EQ(record.mShapeClass, sCollision::SURFACE_FLOOR);

    // A slope 70 degrees from level (between the ground and wall angles).
    const f32 s = std::sin(1.2217305f), c = std::cos(1.2217305f);
    const KxVector3 down = vec(c, -s, 0) * 5, across = vec(0, 0, 5);
    const s32 slopeBody =
        stage.addTriangles({KxTriangle{down * -1.0f - across, down * -1.0f + across, down - across}}, 0x3fffffff);
    sCollision::SbcInfo slope = stage.hitOn(slopeBody, 0);
    ASSERT_NE(slope.mpTriangle, nullptr);
    ASSERT_NEAR(slope.mpTriangle->mNormal[1], c, 1e-5f);
    param.mSphere = {0, 5, 0, 1};
    sCollision::ScrCollisionInfoAdjustPosition first;
    first.mpParam = &param;
    first.prepareSphere(nullptr);
    ASSERT_EQ(first.testSphereTriangle(slope), sCollision::SURFACE_SLOPE);

    struct Case {
        u32 stored;
        bool replaced;
    };
    const Case cases[] = {{sCollision::SURFACE_FLOOR, true}, {sCollision::SURFACE_FORCED_FLOOR, true},
                          {sCollision::SURFACE_SLOPE, false}, {sCollision::SURFACE_WALL, false}};
    for (const Case& test : cases) {
        sCollision::ScrCollisionInfoAdjustPosition tied;
        tied.mpParam = &param;
        tied.prepareSphere(nullptr);
        tied.mShapeClass = test.stored;
        tied.mShapeTime = first.mShapeTime;
        tied.testSphereTriangle(slope);
        EXPECT_EQ(tied.mShapeClass, test.replaced ? sCollision::SURFACE_SLOPE : test.stored) << test.stored;
        EXPECT_EQ(tied.mShapeTime, first.mShapeTime) << "the time stays";
        EXPECT_EQ(tied.mShapeHit.mpTriangle, test.replaced ? slope.mpTriangle : nullptr);
    }
}

TEST_F(AdjustFixture, CapsuleAxesAndProbesStoreFractionsOfTheirSegments) {
    param.mShapeMode = sCollision::Param::SHAPE_SEGMENT;
    param.mSegment[0] = vec(1, 3, 0);
    param.mSegment[1] = vec(1, -1, 0);
    record.prepareCapsule(nullptr);
    record.mpMoveVec = nullptr;
    EXPECT_EQ(record.testCapsuleTriangle(hit), sCollision::SURFACE_FLOOR);
    EXPECT_FLOAT_EQ(record.mShapeTime, 0.75f);
    EXPECT_FLOAT_EQ(record.mProbeTime, 0.75f);
    EXPECT_EQ(record.mProbePending, 1u);
}

TEST_F(AdjustFixture, GeometrySphereProbesAreStoredOnlyFromAHit) {
    KxGeomTriangle floor;
    floor.mTriangle = {vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)};
    // Beside the edge z = -5 the sphere meets the floor, its centre line does not.
    sphereQuery(vec(0, 3, -5.5f), 1, vec(0, -4, 0));
    EXPECT_NE(record.testGeometry(floor, hit), 0u);
    EXPECT_EQ(record.mProbeTime, FLT_MAX) << "the probe's sweep missed: nothing stored";
    EXPECT_EQ(record.mProbePending, 0u);
    EXPECT_EQ(record.mShapePending, 1u);
    EXPECT_NEAR(record.mShapeTime, (3 - std::sqrt(0.75f)) / 4, 1e-4f);

    sCollision::ScrCollisionInfoAdjustPosition reaching;
    reaching.mpParam = &param;
    param.mSphere = {0, 3, 0, 1};
    param.mMotion = vec(0, -4, 0);
    reaching.prepareSphere(nullptr);
    reaching.testGeometry(floor, hit);
    EXPECT_NEAR(reaching.mProbeTime, 3.0f / 5.0f, 1e-5f) << "a fraction of the 5-unit probe segment";
    EXPECT_NEAR(reaching.mShapeTime, 0.5f, 1e-5f);
    EXPECT_EQ(reaching.mProbePending, 1u);
}

TEST_F(AdjustFixture, FinalisingBringsPlanesOfMovedBodiesIntoTheWorld) {
    KxMatrix44 body = KxMatrix44::rotationZ(1.5707963f);
    body.m[3][0] = 10;
    const KxTriangle local{vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)};
    hit = stage.hitOn(stage.addTriangles({local}, 0x3fffffff, &body), 0);
    ASSERT_EQ(hit.mFlgMatrix, 1u);
    sphereQuery(vec(0, 2, 0), 1, vec(0, -4, 0));
    ASSERT_NE(record.testSphereTriangle(hit), 0u);
    record.finalizeContacts();
    EXPECT_EQ(record.mShapePending, 0u);
    EXPECT_NEAR(record.mShapePlane.x, -1.0f, 1e-6f) << "+Y turned a quarter round Z";
    EXPECT_NEAR(record.mShapePlane.y, 0.0f, 1e-6f);
    EXPECT_NEAR(record.mShapePlane.w, 10.0f, 1e-5f) << "the plane x = 10 of the moved body";
    EXPECT_EQ(record.mShapeClass, sCollision::SURFACE_WALL);
}

TEST(sCollisionQueryTests, NormalsComeFromTheHitsKind) {
    nQueryStage::Stage stage;
    KxMatrix44 turn = KxMatrix44::rotationZ(1.5707963f);
    const s32 turned = stage.addTriangles({KxTriangle{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)}}, 7, &turn);
    sCollision::SbcInfo hit;
    KxVector3 normal;
    hit.getNormal(normal);
    EXPECT_EQ(normal.dot(normal), 0.0f) << "no kind: the zero vector";
    EXPECT_EQ(hit.getAttribute(), 0x3fffffffu);
    hit = stage.hitOn(turned, 0);
    hit.getNormal(normal);
    EXPECT_FLOAT_EQ(normal.y, 1.0f);
    hit.getWorldNormal(normal);
    EXPECT_NEAR(normal.x, -1.0f, 1e-6f);
    EXPECT_EQ(hit.getAttribute(), 7u);
    KxVector3 v[3];
    ASSERT_TRUE(hit.getTriangle(v));
    EXPECT_NEAR(v[2].x, 1.0f, 1e-6f) << "in the body's frame";
    ASSERT_TRUE(hit.getSbcTriangle(v));
    EXPECT_NEAR(v[2].y, 1.0f, 1e-6f) << "(1, 0, 0) turned into the world";

    // A skin-mesh hit whose unit is not alive has no triangle to read.
    SbcOwned<uDynamicSbc> mesh(kxNew<uDynamicSbc>());
    sCollision::SbcInfo skin;
    skin.setSkinMeshHit(mesh.get(), 0, 0, 0);
    EXPECT_TRUE(skin.isSkinMeshHit());
    mesh->requestDelete();
    EXPECT_FALSE(skin.isSkinMeshHit());
    EXPECT_FALSE(skin.getTriangle(v));
    skin.getNormal(normal);
    EXPECT_EQ(normal.dot(normal), 0.0f);
    EXPECT_EQ(skin.getAttribute(), 0x3fffffffu);
}

}  // namespace nQueryTestsTest

namespace nQueryTestsTest {

// A capsule adjustment over the floor y = 0: its traversal runs the physics'
// cast (the record's nearest hit) and its own tests (the two contacts).
TEST(sCollisionQueryTests, TheAdjustmentSetsRunTheCastAndTheRecordsTests) {
    nQueryStage::Stage stage;
    stage.addTriangles({KxTriangle{vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)}}, 0x3fffffff);
    KxMatrix44 lifted = KxMatrix44::identity();
    lifted.m[3][1] = -20;  // a second floor at y = -20 in a moved body
    stage.addTriangles({KxTriangle{vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5)}}, 0x3fffffff, &lifted);
    sCollision::Param param;
    param.mShapeMode = sCollision::Param::SHAPE_SEGMENT;
    param.mSegment[0] = vec(0, 1, 0);
    param.mSegment[1] = vec(0, -1, 0);
    KxGeomCapsule capsule;
    capsule.mCapsule = {vec(0, 0.5f, 0), vec(0, 2, 0), 0.5f};
    sCollision::ScrCollisionInfoAdjustPosition record(vec(0, 1, 0), vec(0, -2, 0), &capsule, &capsule, nullptr, 0.1f, 1);
    sCollision::TraverseContext context;
    context.mpRecord = &record;
    context.mpParam = &param;
    context.mpSets = sCollision::ScrCollisionInfoAdjustPosition::CAPSULE_CALLBACKS;
    context.mSetCount = 2;
    const KxAABB box{vec(-1, -25, -1), vec(1, 4, 1)};
    stage.collision->traverseStatic(box, context);
    EXPECT_EQ(record.mIsHit, 1u) << "the physics' cast stored its hit";
    EXPECT_NEAR(record.mHitTime, 0.5f, 1e-5f);
    EXPECT_EQ(record.mShapePending, 1u);
    EXPECT_FLOAT_EQ(record.mShapeTime, 0.5f) << "the probe axis (0, 1, 0)-(0, -1, 0) crosses y = 0 halfway";
    EXPECT_EQ(record.mShapeHit.mBodyHandle, 0) << "the moved floor's axis stays in its own frame and misses";
    record.finalizeContacts();
    EXPECT_EQ(record.mShapePending + record.mProbePending, 0);

    // A plain cast record through the same sets: the adjustment's tests stay out.
    sCollision::ScrCollisionInfoCastConvex cast(vec(0, 1, 0), vec(0, -2, 0), &capsule, &capsule, nullptr, 0.01f);
    context.mpRecord = &cast;
    stage.collision->traverseStatic(box, context);
    EXPECT_EQ(cast.mIsHit, 1u);
}

}  // namespace nQueryTestsTest
