// The segment test over collected ground triangles answers as the full
// segment query: the same hit, front faces only, the nearest first; a
// collection too large to hold as triangles is asked through its records.
#include <gtest/gtest.h>

#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/collision/cSegmentTriangleCache.h"
#include "physics/collision/sCollisionParam.h"

namespace {

KxVector3 at(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

KxGeomSphere sphereAt(const KxVector3& centre, f32 radius) {
    KxGeomSphere sphere;
    sphere.mSphere.pos = {centre.x, centre.y, centre.z};
    sphere.mSphere.r = radius;
    return sphere;
}

TEST(SegmentTriangleCache, AnswersAsTheFullQuery) {
    const sCollision::Param param{0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true};
    for (u32 strips : {1u, 40u}) {
        SCOPED_TRACE(strips);
        GroundMeshWorld world;
        // A floor at 0, a ledge at 2 above part of it, and a ceiling at 5 facing down;
        // with 40 strips the ledge is cut into more triangles than the cache holds.
        std::vector<KxTriangle> triangles = {{at(-50, 0, -50), at(0, 0, 50), at(50, 0, -50)},
                                             {at(-50, 5, -50), at(50, 5, -50), at(0, 5, 50)}};
        for (u32 i = 0; i < strips; ++i) {
            const f32 x0 = -10.0f + 20.0f * f32(i) / f32(strips), x1 = -10.0f + 20.0f * f32(i + 1) / f32(strips);
            triangles.push_back({at(x0, 2, -10), at(x0, 2, 10), at(x1, 2, -10)});
            triangles.push_back({at(x1, 2, -10), at(x0, 2, 10), at(x1, 2, 10)});
        }
        ASSERT_GE(world.addBody(triangles), 0);
        cSegmentTriangleCache cache;
        sCollision::TriangleInfo hit;
        EXPECT_FALSE(cache.hitSegment(world.collision(), {at(0, 10, 0), at(0, -10, 0)}, hit, param));
        EXPECT_GT(cache.collect(world.collision(), sphereAt(at(0, 0, 0), 30), param), 2u);
        const KxLineSegment segments[] = {
            {at(1, 10, 1), at(1, -10, 1)},     // through the ceiling's back, onto the ledge
            {at(20, 4, 3), at(20, -4, 3)},     // beside the ledge: the floor
            {at(20, -4, 3), at(20, 4, 3)},     // up from below: every face met from behind
            {at(20, 1, 3), at(20, 0.5f, 3)},   // short of the floor
            {at(3, 4, -3), at(-3, -3, 3)},     // slanting
        };
        for (const KxLineSegment& segment : segments) {
            sCollision::TriangleInfo full, cached;
            const bool expected = world.collision().querySegment(segment, false, &full, param) != 0;
            ASSERT_EQ(cache.hitSegment(world.collision(), segment, cached, param), expected) << segment.p0.y;
            if (!expected) continue;
            EXPECT_NEAR(cached.mHitPos.x, full.mHitPos.x, 1e-4f);
            EXPECT_NEAR(cached.mHitPos.y, full.mHitPos.y, 1e-4f);
            EXPECT_NEAR(cached.mHitPos.z, full.mHitPos.z, 1e-4f);
            EXPECT_NEAR(cached.mNormal.y, full.mNormal.y, 1e-5f);
            EXPECT_NEAR(cached.mHitRate, full.mHitRate, 1e-5f);
        }
    }
}

}  // namespace
