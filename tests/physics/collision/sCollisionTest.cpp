#include "physics/collision/sCollision.h"

#include <gtest/gtest.h>

#include "GroundMeshSupport.h"
#include "physics/collision/sCollisionParam.h"

namespace {

KxVector3 vec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// A triangle at height y round the Y axis, wound so that its normal points
// up, or down when flipped.
KxTriangle level(f32 y, bool flipped = false) {
    const KxVector3 a = vec(-2, y, -2), b = vec(0, y, 2), c = vec(2, y, -2);
    return flipped ? KxTriangle{a, c, b} : KxTriangle{a, b, c};
}

TEST(sCollision, TheInstanceIsTheLatestAliveSystem) {
    EXPECT_EQ(sCollision::getInstance(), nullptr);
    {
        sCollision first;
        EXPECT_EQ(sCollision::getInstance(), &first);
    }
    EXPECT_EQ(sCollision::getInstance(), nullptr);
}

TEST(sCollision, SegmentsReportTheNearestGroundTriangleFromEitherSide) {
    GroundMeshWorld world;
    sCollision& collision = world.collision();
    const sCollision::Param& param = kxCollisionDefaultParam;
    sCollision::TriangleInfo hit;
    const auto query = [&](KxVector3 from, KxVector3 to) { return collision.querySegment({from, to}, true, &hit, param); };
    EXPECT_EQ(query(vec(0, 5, 0), vec(0, -5, 0)), 0u);

    ASSERT_GE(world.addBody({level(-1)}), 0);
    ASSERT_GE(world.addBody({level(2, true)}), 0);
    ASSERT_GE(world.addBody({level(1)}), 0);
    // The ceiling at y = 2 met from above, then the floor at y = -1 from below.
    EXPECT_EQ(query(vec(0, 5, 0), vec(0, -5, 0)), 8u);
    EXPECT_FLOAT_EQ(hit.mHitPos.y, 2.0f);
    EXPECT_FLOAT_EQ(hit.mPlane.y, -1.0f);
    EXPECT_EQ(query(vec(0.5f, -5, 0), vec(0.5f, 1.5f, 0)), 1u);
    EXPECT_FLOAT_EQ(hit.mHitPos.x, 0.5f);
    EXPECT_FLOAT_EQ(hit.mHitPos.y, -1.0f);
    EXPECT_FLOAT_EQ(hit.mPlane.y, 1.0f);

    // Segments that stop short of the triangles, or pass beside them, miss
    // and leave the record alone.
    EXPECT_EQ(query(vec(0, 5, 0), vec(0, 2.5f, 0)), 0u);
    EXPECT_EQ(query(vec(9, 5, 0), vec(9, -5, 0)), 0u);
    EXPECT_FLOAT_EQ(hit.mHitPos.y, -1.0f);
    world.clear();
    EXPECT_EQ(query(vec(0, 5, 0), vec(0, -5, 0)), 0u);
}

}  // namespace
