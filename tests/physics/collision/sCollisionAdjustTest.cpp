// The adjust-position sweep over registered floors, walls and ceilings: a
// shape passing by is untouched, one moving into a surface stops, backs off
// or slides, one starting inside is pushed out; and the line two planes share.
#include <gtest/gtest.h>

#include "geometry/shape/KxGeomPlane.h"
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
