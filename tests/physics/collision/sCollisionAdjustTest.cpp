// The adjust-position sweep over registered floors, walls and ceilings: a
// shape passing by is untouched, one moving into a surface stops, backs off
// or slides, one starting inside is pushed out; and the line two planes share.
#include <gtest/gtest.h>

#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"

namespace {

using nQueryStage::vec;

// The two triangles of a square about `centre` with half-sides s and t,
// facing t x s.
std::vector<KxTriangle> adjustQuad(const KxVector3& centre, const KxVector3& s, const KxVector3& t) {
    const KxVector3 a = centre - s - t, b = centre + s - t, c = centre + s + t, d = centre - s + t;
    return {KxTriangle{a, c, b}, KxTriangle{a, d, c}};
}
const std::vector<KxTriangle> ADJUST_FLOOR = adjustQuad(vec(0, 0, 0), vec(20, 0, 0), vec(0, 0, 20));
const std::vector<KxTriangle> ADJUST_WALL = adjustQuad(vec(5, 0, 0), vec(0, 20, 0), vec(0, 0, 20));      // faces -x
const std::vector<KxTriangle> ADJUST_CEILING = adjustQuad(vec(0, 5, 0), vec(0, 0, 20), vec(20, 0, 0));   // faces -y

// The tiny chain's own query parameter.
const sCollision::Param ADJUST_PARAM{0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true};

}  // namespace

TEST(sCollisionAdjust, SpheresStopSlideAndGetPushedOut) {
    struct Case {
        const char* name;
        const std::vector<KxTriangle>* surface;
        KxVector3 start, target;
        u32 kinds;  // surface bits expected in the result (0: no contact)
        KxVector3 low, high;  // the box the end must lie in
    } cases[] = {
        {"parallel to a floor", &ADJUST_FLOOR, vec(0, 2, 0), vec(5, 2, 3), 0, vec(5, 2, 3), vec(5, 2, 3)},
        {"falling onto a floor", &ADJUST_FLOOR, vec(0, 5, 0), vec(0, -5, 0), sCollision::SURFACE_FLOOR,
         vec(0, 1.0f, 0), vec(0, 1.2f, 0)},
        {"into a wall at 45 degrees slides along it", &ADJUST_WALL, vec(0, 0, 0), vec(8, 0, 8),
         sCollision::SURFACE_WALL, vec(3.7f, 0, 7.5f), vec(4.0f, 0, 8.0f)},
        {"up into a ceiling", &ADJUST_CEILING, vec(0, 0, 0), vec(0, 10, 0), sCollision::SURFACE_CEILING,
         vec(0, 3.7f, 0), vec(0, 4.0f, 0)},
        {"starting inside a floor", &ADJUST_FLOOR, vec(0, 0.5f, 0), vec(0.5f, 0.5f, 0),
         sCollision::SURFACE_FLOOR | sCollision::ADJUST_STARTED_INSIDE, vec(0, 0.99f, -0.01f), vec(0.6f, 1.5f, 0.01f)},
    };
    for (const Case& test : cases) {
        nQueryStage::Stage stage;
        ASSERT_GE(stage.addTriangles(*test.surface, sCollision::ATTRIBUTE_BITS), 0);
        KxVector3 position = test.target;
        const u32 result = stage.collision->adjustSphere(position, test.start, {{0, 0, 0}, 1.0f}, ADJUST_PARAM);
        EXPECT_EQ(result & (0x1F | sCollision::ADJUST_STARTED_INSIDE), test.kinds) << test.name;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE((&position.x)[c], (&test.low.x)[c] - 1e-4f) << test.name << " " << c;
            EXPECT_LE((&position.x)[c], (&test.high.x)[c] + 1e-4f) << test.name << " " << c;
        }
        EXPECT_EQ(position.w, 0.0f);
    }
}

TEST(sCollisionAdjust, CapsulesLandAndUnlimitedParametersStayBounded) {
    nQueryStage::Stage stage;
    ASSERT_GE(stage.addTriangles(ADJUST_FLOOR, sCollision::ATTRIBUTE_BITS), 0);
    ASSERT_GE(stage.addTriangles(ADJUST_WALL, sCollision::ATTRIBUTE_BITS), 0);
    const KxCapsule capsule{vec(0, 0, 0), vec(2, 0, 0), 0.5f};
    KxVector3 position = vec(0, -5, 0);
    u32 result = stage.collision->adjustCapsule(position, vec(0, 5, 0), capsule, ADJUST_PARAM);
    EXPECT_NE(result & sCollision::SURFACE_FLOOR, 0u);
    EXPECT_GT(position.y, 0.5f - 1e-4f);
    EXPECT_LT(position.y, 0.7f);
    // An iteration limit of 0 is "no limit": the passes still end.
    sCollision::Param unlimited = ADJUST_PARAM;
    unlimited.mTuneCount[0] = 0;
    position = vec(20, 0.0f, 3);
    result = stage.collision->adjustSphere(position, vec(0, 0.5f, 0), {{0, 0, 0}, 1.0f}, unlimited);
    EXPECT_NE(result & sCollision::SURFACE_WALL, 0u);
    EXPECT_LE(position.x, 4.0f + 1e-4f);
    EXPECT_GE(position.y, 1.0f - 1e-3f);
}

TEST(KxGeomPlaneIntersect, TwoPlanesShareALineUnlessTheyFaceAlike) {
    KxGeomPlane floor;
    floor.mPlane = {{0, 1, 0}, 0};  // y = 0
    KxGeomPlane wall;
    wall.mPlane = {{1, 0, 0}, -2};  // x = 2
    KxVector3 point, direction;
    ASSERT_TRUE(floor.intersectPlane(wall, point, direction));
    EXPECT_NEAR(std::fabs(direction.z), 1.0f, 1e-6f);
    EXPECT_NEAR(point.x, 2.0f, 1e-6f);
    EXPECT_NEAR(point.y, 0.0f, 1e-6f);
    KxGeomPlane lifted = floor;
    lifted.mPlane.dist = -3;
    EXPECT_FALSE(floor.intersectPlane(lifted, point, direction));
    KxGeomPlane under;
    under.mPlane = {{0, -1, 0}, 1};
    EXPECT_FALSE(floor.intersectPlane(under, point, direction));
}

TEST(sCollisionAdjust, SphereInAWallFloorCornerEndsOnBothOffsetLines) {
    nQueryStage::Stage stage;
    ASSERT_GE(stage.addTriangles(ADJUST_FLOOR, sCollision::ATTRIBUTE_BITS), 0);
    ASSERT_GE(stage.addTriangles(ADJUST_WALL, sCollision::ATTRIBUTE_BITS), 0);
    for (const KxVector3& start : {vec(0, 3, 0), vec(0, 3, -2), vec(-2, 6, 1)}) {
        KxVector3 position = vec(9, -4, 1);
        const u32 result = stage.collision->adjustSphere(position, start, {{0, 0, 0}, 1.0f}, ADJUST_PARAM);
        EXPECT_EQ(result & (sCollision::SURFACE_FLOOR | sCollision::SURFACE_WALL),
                  sCollision::SURFACE_FLOOR | sCollision::SURFACE_WALL);
        // One radius off each plane, within the skin.
        EXPECT_GE(position.x, 3.85f);
        EXPECT_LE(position.x, 4.0f + 1e-4f);
        EXPECT_GE(position.y, 1.0f - 1e-4f);
        EXPECT_LE(position.y, 1.15f);
    }
}

// The wall rules on one contact with the wall x = 4 (normal -x) at the back-off point.
TEST(sCollisionAdjust, WallSlidesFollowTheirSwitchesAndTheSecondProbe) {
    nQueryStage::Stage stage;
    struct Case {
        const char* name;
        u8 slide, attributeTest;
        u32 probe;  // the second probe's surface kind (its plane is the floor y = 0)
        KxVector3 motion;
        u32 ret;
    } cases[] = {
        {"plain: the normal part goes, the rise stays", 0, 0, 0, vec(0, 1, 0.5f), 0},
        {"sliding: the rise turns along the wall", 1, 0, 0, vec(0, 0, 0.5f), 0},
        {"sliding by a wall probe: the same", 1, 0, sCollision::SURFACE_WALL, vec(0, 0, 0.5f), 0},
        {"sliding with a floor probe: along the wall-floor line", 1, 0, sCollision::SURFACE_FLOOR, vec(0, 0, 0.5f),
         sCollision::ADJUST_CREASE_SLIDE},
        {"attribute test: a wall missing the mask slides plainly", 1, 1, 0, vec(0, 1, 0.5f), 0},
    };
    for (const Case& test : cases) {
        sCollision::Param param = ADJUST_PARAM;
        param.mAdjustWallSlide = test.slide;
        param.mAdjustWallSlideAttribute = test.attributeTest;
        sCollision::AdjustHit hit;
        hit.mNormal = vec(-1, 0, 0);
        hit.mFaceNormal = hit.mNormal;
        hit.mAttribute = 1;
        hit.mProbe[1] = test.probe;
        hit.mProbePlane = {{0, 1, 0}, 0};
        sCollision::AdjustState state;
        state.mBackOff = vec(4, 1, 0);
        state.mPassMotion = vec(1, 1, 0.5f);
        KxVector3 position = vec(3.9f, 1, 0), motion = state.mPassMotion;
        EXPECT_EQ(stage.collision->resolveAdjustHit(position, motion, motion, hit, param, state), test.ret) << test.name;
        EXPECT_NEAR(motion.x, test.motion.x, 1e-5f) << test.name;
        EXPECT_NEAR(motion.y, test.motion.y, 1e-5f) << test.name;
        EXPECT_NEAR(std::fabs(motion.z), test.motion.z, 1e-5f) << test.name;
        EXPECT_FALSE(state.mCrease) << test.name;
    }
}

// Corner handling: a motion stopped square by a wall climbs its fall line,
// and a second wall met close by climbs the crease of the two.
TEST(sCollisionAdjust, CornersClimbTheWallAndThenTheCrease) {
    nQueryStage::Stage stage;
    sCollision::Param param = ADJUST_PARAM;
    param.mSurfaceFlags = sCollision::ADJUST_FLAG_CORNER;
    param.mAdjustCornerCos = 0.5f;
    sCollision::AdjustState state;
    state.mTarget = vec(6, 2, 0);
    state.mPassStart = vec(0, 0, 0);
    state.mBackOff = vec(4, 0, 0);
    state.mPassMotion = vec(6, 2, 0);
    sCollision::AdjustHit wall;
    wall.mNormal = vec(-1, 0, 0);
    wall.mDistance = 0.05f;
    KxVector3 position = state.mBackOff, motion = state.mPassMotion;
    const KxVector3 initial = motion;
    EXPECT_EQ(stage.collision->resolveAdjustHit(position, motion, initial, wall, param, state), 0u);
    EXPECT_NEAR(motion.x, 0.0f, 1e-5f);
    EXPECT_NEAR(motion.y, 2.0f, 1e-5f);
    EXPECT_NEAR(motion.z, 0.0f, 1e-5f);
    EXPECT_TRUE(state.mCrease);
    EXPECT_NEAR(state.mWallPlane.dist, 4.0f, 1e-5f);

    sCollision::AdjustHit side = wall;
    side.mNormal = vec(0, 0, -1);
    motion = vec(0.5f, 2, 1);
    state.mPassMotion = motion;
    EXPECT_EQ(stage.collision->resolveAdjustHit(position, motion, initial, side, param, state),
              sCollision::ADJUST_CREASE_SLIDE);
    EXPECT_NEAR(motion.x, 0.0f, 1e-5f);
    EXPECT_NEAR(motion.y, 2.0f, 1e-5f);
    EXPECT_NEAR(motion.z, 0.0f, 1e-5f);
    // A floor between clears the crease.
    sCollision::AdjustHit floor;
    floor.mNormal = vec(0, 1, 0);
    motion = vec(1, 0, 0);
    stage.collision->resolveAdjustHit(position, motion, initial, floor, param, state);
    EXPECT_FALSE(state.mCrease);
}

// A sweep stopped at a wall above its target height by an iteration limit of
// one settles straight down to that height when the settle pass is asked for.
TEST(sCollisionAdjust, SettlePassDropsAStoppedSphereToItsTargetHeight) {
    nQueryStage::Stage stage;
    ASSERT_GE(stage.addTriangles(ADJUST_WALL, sCollision::ATTRIBUTE_BITS), 0);
    struct Case {
        const char* name;
        u8 settle, snapOnWalls;
        u32 flags;
        bool dropped;
    } cases[] = {
        {"no switch", 1, 0, 0, false},
        {"snap on walls", 1, 1, 0, true},
        {"snap down", 1, 0, sCollision::ADJUST_FLAG_SNAP_DOWN, true},
        {"settle pass off", 0, 1, sCollision::ADJUST_FLAG_SNAP_DOWN, false},
    };
    for (const Case& test : cases) {
        sCollision::Param param = ADJUST_PARAM;
        param.mTuneCount[0] = 1;
        param.mAdjustSettle = test.settle;
        param.mAdjustSnapOnWalls = test.snapOnWalls;
        param.mSurfaceFlags = test.flags;
        KxVector3 position = vec(8, 1, 0);
        const u32 result = stage.collision->adjustSphere(position, vec(0, 5, 0), {{0, 0, 0}, 1.0f}, param);
        EXPECT_NE(result & sCollision::SURFACE_WALL, 0u) << test.name;
        EXPECT_LE(position.x, 4.0f + 1e-4f) << test.name;
        if (test.dropped) {
            EXPECT_NEAR(position.y, 1.0f, 1e-4f) << test.name;
        } else {
            EXPECT_GT(position.y, 2.5f) << test.name;
        }
    }
}

TEST(sCollisionAdjust, LeavingTheModeRowSetsTheNewMode) {
    struct Case {
        u32 flags, kind, probe;
        bool ground;
        u8 groundSlide;
        u32 expected;
    } cases[] = {
        {0x80000000u, sCollision::SURFACE_FLOOR, 0, false, 1, 0x80000002u},
        {0x00000000u, sCollision::SURFACE_FLOOR, 0, true, 1, 0x10000002u},
        {0x80000000u, sCollision::SURFACE_WALL, 0, true, 1, 0x80000002u},
        {0x40000000u, sCollision::SURFACE_FLOOR, 2, false, 0, 0x40000002u},
        {0x40000000u, sCollision::SURFACE_FLOOR, 1, true, 1, 0x50000002u},
        {0x00000000u, sCollision::SURFACE_FLOOR, 1, true, 1, 0x00000000u},
    };
    for (const Case& test : cases) {
        sCollision::Param param = ADJUST_PARAM;
        param.mAdjustGroundSlide = test.groundSlide;
        sCollision::AdjustHit hit;
        hit.mProbe[0] = test.probe;
        u32 flags = test.flags;
        EXPECT_EQ(sCollision::leaveAdjustModeRow(flags, test.kind, hit, param, test.ground), test.flags != test.expected);
        EXPECT_EQ(flags, test.expected) << std::hex << test.flags << " " << test.kind << " " << test.probe;
    }
    // A parameter sweeping an extra sphere leaves its mode row at the first contact.
    nQueryStage::Stage stage;
    ASSERT_GE(stage.addTriangles(ADJUST_FLOOR, sCollision::ATTRIBUTE_BITS), 0);
    sCollision::Param param = ADJUST_PARAM;
    param.mShapeMode = sCollision::Param::SHAPE_SPHERE;
    param.mSphere = {0, 5, 0, 1};
    KxVector3 position = vec(0, -5, 0);
    const u32 result = stage.collision->adjustSphere(position, vec(0, 5, 0), {{0, 0, 0}, 1.0f}, param);
    EXPECT_EQ(result & (sCollision::ADJUST_LEFT_MODE_ROW | sCollision::SURFACE_FLOOR),
              sCollision::ADJUST_LEFT_MODE_ROW | sCollision::SURFACE_FLOOR);
    EXPECT_GE(position.y, 1.0f - 1e-4f);
}

// With the snap switches a wall contact pushes the shape off its contact
// point by the radius less the gap (a sphere horizontally, a capsule from its
// axis), capped by the pass's motion.
TEST(sCollisionAdjust, SnapSwitchesPushTheShapeOffTheContactPoint) {
    nQueryStage::Stage stage;
    KxGeomSphere sphere;
    sphere.mSphere = {{0, 0, 0}, 1.0f};
    KxGeomCapsule capsule;
    capsule.mCapsule = {vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    struct Case {
        const char* name;
        const KxGeometry* shape;
        KxVector3 position, contact, passMotion;
        f32 push;  // along -x
    } cases[] = {
        {"sphere, centre above the contact", &sphere, vec(3.9f, 2, 0), vec(4.5f, 1, 0), vec(1, 0, 0.5f), 0.41f},
        {"capsule, from its axis", &capsule, vec(3.9f, 0, 0), vec(4.2f, 1, 0), vec(1, 0, 0.5f), 0.21f},
        {"capped by the pass's motion", &sphere, vec(3.9f, 1, 0), vec(4.5f, 1, 0), vec(0.2f, 0, 0), 0.2f},
    };
    for (const Case& test : cases) {
        sCollision::Param param = ADJUST_PARAM;
        param.mAdjustSnapOnWalls = 1;
        sCollision::AdjustHit hit;
        hit.mNormal = vec(-1, 0, 0);
        hit.mFaceNormal = hit.mNormal;
        hit.mContact = test.contact;
        sCollision::AdjustState state;
        state.mpShape = test.shape;
        state.mPassMotion = test.passMotion;
        KxVector3 position = test.position, motion = test.passMotion;
        EXPECT_EQ(stage.collision->resolveAdjustHit(position, motion, motion, hit, param, state), 0u) << test.name;
        EXPECT_NEAR(motion.x, -test.push, 1e-5f) << test.name;
        EXPECT_NEAR(motion.y, 0.0f, 1e-5f) << test.name;
        EXPECT_NEAR(motion.z, 0.0f, 1e-5f) << test.name;
    }
}
