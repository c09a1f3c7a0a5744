#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/pair/KxCylinderHits.h"
#include "geometry/pair/KxCylinderPairSupport.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

const KxCylinder kUpright{vec(0, 0, 0), vec(0, 4, 0), 1.0f};  // height 4 along +y, radius 1

KxSphere sphereAt(f32 x, f32 y, f32 z, f32 r) {
    return {{x, y, z}, r};
}

TEST(KxCylinderHits, PointsSpheresAndCapsules) {
    struct PointCase {
        KxVector3 p;
        bool hit;
    };
    for (const PointCase& c : {PointCase{vec(1, 2, 0), true}, PointCase{vec(0.6f, 4, 0.8f), true},
                               PointCase{vec(0, 4.01f, 0), false}, PointCase{vec(1.01f, 2, 0), false},
                               PointCase{vec(0, -0.01f, 0), false}}) {
        EXPECT_EQ(c.hit, isHitCylinderPoint(kUpright, c.p)) << c.p;
    }
    struct SphereCase {
        KxSphere s;
        bool hit;
    };
    for (const SphereCase& c : {SphereCase{sphereAt(0, 4.6f, 0, 0.5f), false},  // on the axis beyond the top
                                SphereCase{sphereAt(0, 4.4f, 0, 0.5f), true},
                                SphereCase{sphereAt(1.2f, 4.3f, 0, 0.5f), true},  // near the rim
                                SphereCase{sphereAt(1.5f, 4.45f, 0, 0.5f), false},  // beyond the rim
                                SphereCase{sphereAt(1.4f, 2, 0, 0.5f), true},
                                SphereCase{sphereAt(1.6f, 2, 0, 0.5f), false},
                                SphereCase{sphereAt(0, -0.4f, 0, 0.5f), true}}) {
        EXPECT_EQ(c.hit, isHitCylinderSphere(kUpright, c.s)) << c.s.pos.x << " " << c.s.pos.y;
    }
    EXPECT_TRUE(isHitCylinderCapsule(kUpright, {vec(1.5f, 2, 0), vec(3, 2, 0), 0.6f}));
    EXPECT_FALSE(isHitCylinderCapsule(kUpright, {vec(1.5f, 2, 0), vec(3, 2, 0), 0.4f}));
    EXPECT_FALSE(isHitCylinderCapsule(kUpright, {vec(0, 2, 0), vec(0, 2, 0), 0.5f}));  // degenerate
}

TEST(KxCylinderHits, LinearShapesDecideAtTheEndDiscs) {
    EXPECT_TRUE(isHitCylinderLine(kUpright, {vec(-3, 2, 0), vec(1, 0, 0)}));
    EXPECT_FALSE(isHitCylinderLine(kUpright, {vec(-3, 4.5f, 0), vec(1, 0, 0)}));
    EXPECT_FALSE(isHitCylinderLine(kUpright, {vec(-3, 2, 1.2f), vec(1, 0, 0)}));
    EXPECT_TRUE(isHitCylinderRay(kUpright, {vec(-3, 2, 0), vec(1, 0, 0)}));
    EXPECT_FALSE(isHitCylinderRay(kUpright, {vec(-3, 2, 0), vec(-1, 0, 0)}));
    // A slanted ray closest to the axis beyond the top: only a crossing of the top disc counts.
    const KxVector3 slant = vec(1, -1, 0).normalized();
    EXPECT_TRUE(isHitCylinderRay(kUpright, {vec(-0.5f, 5, 0), slant}));
    EXPECT_FALSE(isHitCylinderRay(kUpright, {vec(0.9f, 5, 0), slant}));
    // Parallel to the axis, inside the radius: beyond the top only when crossing the top disc.
    EXPECT_FALSE(isHitCylinderSegment(kUpright, {vec(0.5f, 4.5f, 0), vec(0.5f, 5, 0)}));
    EXPECT_TRUE(isHitCylinderSegment(kUpright, {vec(0.5f, 3.5f, 0), vec(0.5f, 5, 0)}));
    EXPECT_TRUE(isHitCylinderSegment(kUpright, {vec(0.5f, 5, 0), vec(0.5f, 3.9f, 0)}));
    EXPECT_FALSE(isHitCylinderSegment(kUpright, {vec(1.2f, 1, 0), vec(1.2f, 3, 0)}));
}

TEST(KxCylinderHits, PlanesBoxesAndTriangles) {
    const KxPlane up{{0, 1, 0}, 0.0f};
    EXPECT_FALSE(isHitCylinderPlane({vec(0, 0.5f, 0), vec(0, 4, 0), 1.0f}, up));  // standing 0.5 above
    EXPECT_TRUE(isHitCylinderPlane({vec(0, -0.5f, 0), vec(0, 4, 0), 1.0f}, up));  // axis crosses
    // Tilted by 45 degrees: the lower rim reaches 0.1 below the plane, the end ray finds it.
    const KxVector3 u = vec(1, 1, 0).normalized();
    const KxVector3 base = vec(0, 0.6f, 0);  // rim lowest at y = 0.6 - sin 45
    EXPECT_TRUE(isHitCylinderPlane({base, base + u * 3.0f, 1.0f}, up));
    const KxVector3 high = vec(0, 0.8f, 0);
    EXPECT_FALSE(isHitCylinderPlane({high, high + u * 3.0f, 1.0f}, up));

    EXPECT_TRUE(isHitCylinderAABB(kUpright, {vec(0.9f, 1, -1), vec(2, 2, 1)}));   // within r of the side
    EXPECT_FALSE(isHitCylinderAABB(kUpright, {vec(1.5f, 1, -1), vec(2, 2, 1)}));
    EXPECT_TRUE(isHitCylinderAABB(kUpright, {vec(0.5f, 4.0f, -1), vec(2, 5, 1)}));  // beside the top disc
    EXPECT_FALSE(isHitCylinderAABB(kUpright, {vec(0.8f, 4.01f, 0.8f), vec(2, 5, 2)}));  // beyond the rim corner
    KxOBB obb{KxMatrix44::identity(), vec(0.6f, 0.6f, 0.6f)};
    obb.coord.m[3][0] = 1.5f, obb.coord.m[3][1] = 2.0f;
    EXPECT_TRUE(isHitCylinderOBB(kUpright, obb));
    obb.coord.m[3][0] = 1.7f;
    EXPECT_FALSE(isHitCylinderOBB(kUpright, obb));

    EXPECT_TRUE(isHitCylinderTriangle(kUpright, {vec(-2, 2, -2), vec(2, 2, -2), vec(0, 2, 3)}));  // axis crosses
    EXPECT_TRUE(isHitCylinderTriangle(kUpright, {vec(0.5f, 2, 0), vec(3, 2, 0), vec(3, 2, 1)}));  // a corner
    EXPECT_TRUE(isHitCylinderTriangle(kUpright, {vec(0.5f, 2, -3), vec(0.5f, 2, 3), vec(3, 2, 0)}));  // an edge
    // Corners and edges within the radius but below the cylinder do not hit.
    EXPECT_FALSE(isHitCylinderTriangle(kUpright, {vec(0.2f, -1, 0.2f), vec(0.3f, -1, 0.1f), vec(0.1f, -1, 0.4f)}));
    const KxCylinder down{vec(0, 4, 0), vec(0, 0, 0), 1.0f};  // the axis pointing straight down
    EXPECT_TRUE(isHitCylinderTriangle(down, {vec(0.5f, 2, 0), vec(3, 2, 0), vec(3, 2, 1)}));
    EXPECT_FALSE(isHitCylinderTriangle(down, {vec(0.2f, 5, 0.2f), vec(0.3f, 5, 0.1f), vec(0.1f, 5, 0.4f)}));
}

TEST(KxCylinderHits, CylinderPairs) {
    const auto beside = [](f32 x) { return KxCylinder{vec(x, 0, 0), vec(x, 4, 0), 1.0f}; };
    EXPECT_TRUE(isHitCylinderCylinder(kUpright, beside(2.05f)));  // the 0.08 margin
    EXPECT_FALSE(isHitCylinderCylinder(kUpright, beside(2.2f)));
    EXPECT_TRUE(isHitCylinderCylinder(kUpright, beside(1.5f)));
    EXPECT_TRUE(isHitCylinderCylinder(kUpright, beside(2.0f)));  // touching along a line
    EXPECT_TRUE(isHitCylinderCylinder(kUpright, {vec(-3, 4.5f, 0), vec(3, 4.5f, 0), 0.45f}));
    EXPECT_FALSE(isHitCylinderCylinder(kUpright, {vec(-3, 4.6f, 0), vec(3, 4.6f, 0), 0.45f}));

    KxCollisionGjk gjk;
    KxContact ca, cb;
    EXPECT_FALSE(gjk.intersectCylinders(kUpright, beside(3.0f), &ca, &cb));
    EXPECT_NEAR(1.0f, ca.separation, 1e-3f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 1e-3f);
    EXPECT_NEAR(1.0f, ca.point.x, 1e-3f);
    EXPECT_NEAR(2.0f, cb.point.x, 1e-3f);
    // Overlapping by 0.5, offset so the pair does not lie in one plane.
    ASSERT_TRUE(gjk.intersectCylinders(kUpright, {vec(1.5f, 0.3f, 0.1f), vec(1.5f, 4.3f, 0.1f), 1.0f}, &ca, &cb));
    EXPECT_NEAR(-0.5f, ca.separation, 0.02f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 0.1f);
    EXPECT_TRUE(ca.hit && cb.hit);
}

TEST(KxCylinderHits, DegenerateAndNonFiniteInputHitNothing) {
    const KxCylinder flat{vec(0, 1, 0), vec(0, 1, 0), 1.0f};
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const KxCylinder bad{vec(0, 0, 0), vec(0, nan, 0), 1.0f};
    for (const KxCylinder& c : {flat, bad}) {
        EXPECT_FALSE(isHitCylinderPoint(c, vec(0, 1, 0)));
        EXPECT_FALSE(isHitCylinderLine(c, {vec(-3, 1, 0), vec(1, 0, 0)}));
        EXPECT_FALSE(isHitCylinderRay(c, {vec(-3, 1, 0), vec(1, 0, 0)}));
        EXPECT_FALSE(isHitCylinderSegment(c, {vec(-3, 1, 0), vec(3, 1, 0)}));
        EXPECT_FALSE(isHitCylinderPlane(c, {{0, 1, 0}, -1.0f}));
        EXPECT_FALSE(isHitCylinderSphere(c, sphereAt(0, 1, 0, 1)));
        EXPECT_FALSE(isHitCylinderAABB(c, {vec(-1, 0, -1), vec(1, 2, 1)}));
        EXPECT_FALSE(isHitCylinderTriangle(c, {vec(-2, 1, -2), vec(2, 1, -2), vec(0, 1, 3)}));
        EXPECT_FALSE(isHitCylinderCylinder(c, kUpright));
    }
    KxCollisionGjk gjk;
    EXPECT_FALSE(gjk.intersectCylinders(bad, kUpright, nullptr, nullptr));
    EXPECT_EQ(KxSolverEnd::NonFinite, gjk.mLastEnd);
}

}  // namespace
