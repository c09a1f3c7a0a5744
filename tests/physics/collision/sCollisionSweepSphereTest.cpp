#include <gtest/gtest.h>

#include "GroundMeshSupport.h"
#include "physics/collision/sCollisionParam.h"

namespace {

KxVector3 sweepVec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// A sphere of radius 1 falling onto a floor at y = 0 stops a radius above it.
TEST(sCollisionSweepSphere, TheSphereStopsARadiusShortOfTheHitOrMovesOnUntouched) {
    GroundMeshWorld world;
    sCollision& collision = world.collision();
    ASSERT_GE(world.addBody({{sweepVec(-4, 0, -4), sweepVec(0, 0, 4), sweepVec(4, 0, -4)}}), 0);
    struct Case {
        const char* what;
        KxVector3 start, end;
        u32 result;
        f32 endY;
    };
    const Case cases[] = {
        {"falls through the floor", sweepVec(0, 5, 0), sweepVec(0, -5, 0), sCollision::HIT, 1.0f},
        {"ends within a radius of it", sweepVec(0, 5, 0), sweepVec(0, 0.5f, 0), sCollision::HIT, 1.0f},
        {"stays above it", sweepVec(0, 5, 0), sweepVec(0, 2, 0), 0u, 2.0f},
        {"passes beside it", sweepVec(9, 5, 0), sweepVec(9, -5, 0), 0u, -5.0f},
        {"does not move", sweepVec(0, 0.5f, 0), sweepVec(0, 0.5f, 0), 0u, 0.5f},
    };
    for (const Case& c : cases) {
        sCollision::TriangleInfo hit;
        KxVector3 end = c.end;
        EXPECT_EQ(collision.sweepSphere(end, c.start, 1.0f, hit, kxCollisionDefaultParam), c.result) << c.what;
        EXPECT_FLOAT_EQ(end.y, c.endY) << c.what;
        if (c.result != 0) {
            EXPECT_FLOAT_EQ(hit.mNormal.y, 1.0f) << c.what;
        }
    }
}

}  // namespace
