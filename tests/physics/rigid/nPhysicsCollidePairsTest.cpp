#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsCollideShapes.h"
#include "physics/rigid/nPhysicsContact.h"

namespace {

namespace nct = nPhysicsCollideTest;
using nPhysics::ShapeSlot;

constexpr f32 kPairTestTolerance = 1e-4f;

struct PairCase {
    const char* mName;
    ShapeSlot mA;
    ShapeSlot mB;
    bool mHit;
    f32 mSeparation;
    KxVector3 mNormal;
    KxVector3 mPointA;
    KxVector3 mPointB;
};

void expectPairCase(const PairCase& c) {
    nPhysics::Contact out;
    ASSERT_EQ(nPhysics::collide(c.mA, c.mB, out), c.mHit) << c.mName;
    if (!c.mHit) return;
    EXPECT_NEAR(out.separation(), c.mSeparation, kPairTestTolerance) << c.mName;
    nct::expectVector(out.mNormal, c.mNormal, kPairTestTolerance, c.mName);
    nct::expectVector(out.mPointA, c.mPointA, kPairTestTolerance, c.mName);
    nct::expectVector(out.mPointB, c.mPointB, kPairTestTolerance, c.mName);
}

}  // namespace

TEST(nPhysicsCollidePairs, AnalyticPairsThroughTheTable) {
    const f32 h = 0.70710677f;
    const PairCase cases[] = {
        {"overlapping spheres, normal from B toward A", nct::sphere(0, 0, 0, 1), nct::sphere(1.5f, 0, 0, 1), true,
         -0.5f, {-1, 0, 0}, {1, 0, 0}, {0.5f, 0, 0}},
        {"exactly touching spheres", nct::sphere(0, 0, 0, 1), nct::sphere(0, 2, 0, 1), true, 0.0f, {0, -1, 0},
         {0, 1, 0}, {0, 1, 0}},
        {"apart spheres", nct::sphere(0, 0, 0, 1), nct::sphere(2.5f, 0, 0, 1), false, 0, {}, {}, {}},
        {"nearly coinciding centres take (1,0,0)", nct::sphere(0, 0, 0, 1), nct::sphere(0.01f, 0.01f, 0, 1), true,
         -2.0f, {-1, 0, 0}, {1, 0, 0}, {-0.99f, 0.01f, 0}},
        {"sphere beside a capsule", nct::sphere(0, 1.5f, 0, 1), nct::capsule({-2, 0, 0}, {2, 0, 0}, 1), true, -0.5f,
         {0, 1, 0}, {0, 0.5f, 0}, {0, 1, 0}},
        {"capsule beside a sphere, mirrored", nct::capsule({-2, 0, 0}, {2, 0, 0}, 1), nct::sphere(0, 1.5f, 0, 1),
         true, -0.5f, {0, -1, 0}, {0, 1, 0}, {0, 0.5f, 0}},
        {"sphere on a capsule's x axis: (-d.y, d.x, 0)", nct::sphere(0, 0, 0, 1),
         nct::capsule({-2, 0, 0}, {2, 0, 0}, 1), true, -2.0f, {0, -1, 0}, {0, 1, 0}, {0, -1, 0}},
        {"sphere on a capsule's z axis: (0, -d.z, d.y)", nct::sphere(0, 0, 0, 1),
         nct::capsule({0, 0, -2}, {0, 0, 2}, 1), true, -2.0f, {0, 1, 0}, {0, -1, 0}, {0, 1, 0}},
        {"sphere on a zero-length capsule: (1,0,0)", nct::sphere(0, 0, 0, 1), nct::capsule({0, 0, 0}, {0, 0, 0}, 1),
         true, -2.0f, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
        {"crossed capsules", nct::capsule({-2, 0, 0}, {2, 0, 0}, 0.5f), nct::capsule({0, 0.8f, -2}, {0, 0.8f, 2}, 0.5f),
         true, -0.2f, {0, -1, 0}, {0, 0.5f, 0}, {0, 0.3f, 0}},
        {"sphere over a turned box's face", nct::sphere(0, 1.4f, 0, 0.5f),
         nct::box(nct::orientedBox({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0.6f)), true, -0.1f, {0, 1, 0}, {0, 0.9f, 0},
         {0, 1, 0}},
        {"box under a sphere, mirrored", nct::box(nct::orientedBox({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0.6f)),
         nct::sphere(0, 1.4f, 0, 0.5f), true, -0.1f, {0, -1, 0}, {0, 1, 0}, {0, 0.9f, 0}},
        {"sphere beside a box turned 45 degrees", nct::sphere(1.4f * h, 1.4f * h, 0, 0.5f),
         nct::box(nct::orientedBox({0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 0.7853982f)), true, -0.1f, {h, h, 0},
         {0.9f * h, 0.9f * h, 0}, {h, h, 0}},
        {"capsule lying on a box", nct::capsule({-0.5f, 1.3f, 0}, {0.5f, 1.3f, 0}, 0.5f),
         nct::axisBox({0, 0, 0}, {1, 1, 1}), true, -0.2f, {0, 1, 0}, {-0.5f, 0.8f, 0}, {-0.5f, 1, 0}},
        {"box under a capsule, mirrored", nct::axisBox({0, 0, 0}, {1, 1, 1}),
         nct::capsule({-0.5f, 1.3f, 0}, {0.5f, 1.3f, 0}, 0.5f), true, -0.2f, {0, -1, 0}, {-0.5f, 1, 0},
         {-0.5f, 0.8f, 0}},
        {"capsule clear of a box", nct::capsule({-0.5f, 2.0f, 0}, {0.5f, 2.0f, 0}, 0.5f),
         nct::axisBox({0, 0, 0}, {1, 1, 1}), false, 0, {}, {}, {}},
    };
    for (const PairCase& c : cases) expectPairCase(c);
}

TEST(nPhysicsCollidePairs, SegmentProbesPointAwayFromTheSegment) {
    const PairCase cases[] = {
        {"segment passing a sphere", nct::segment({-2, 0.5f, 0}, {2, 0.5f, 0}), nct::sphere(0, 0, 0, 1), true, -0.5f,
         {0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}},
        {"segment passing a capsule", nct::segment({0, 0.5f, -2}, {0, 0.5f, 2}),
         nct::capsule({-2, 0, 0}, {2, 0, 0}, 1), true, -0.5f, {0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}},
        {"segment missing a sphere", nct::segment({-2, 1.5f, 0}, {2, 1.5f, 0}), nct::sphere(0, 0, 0, 1), false, 0,
         {}, {}, {}},
    };
    for (const PairCase& c : cases) expectPairCase(c);
    // Cylinder and box: the normal runs from the segment into the shape.
    const ShapeSlot shapes[] = {nct::cylinder({-2, 0, 0}, {2, 0, 0}, 1), nct::axisBox({0, 0, 0}, {2, 1, 1})};
    for (const ShapeSlot& shape : shapes) {
        nPhysics::Contact out;
        ASSERT_TRUE(nPhysics::collide(nct::segment({0, 0.5f, -2}, {0, 0.5f, 2}), shape, out)) << shape.mKind;
        EXPECT_LT(out.mNormal[1], -0.99f) << shape.mKind;
        EXPECT_EQ(out.mIdA, 0) << shape.mKind;
    }
}

TEST(nPhysicsCollidePairs, TableHoldsExactlyTheNamedPairs) {
    using nPhysics::nShapeKind::COUNT;
    // Rows A, columns B: 1 where a routine answers.
    const int expected[COUNT][COUNT] = {
        {0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0},
        {0, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0, 0},
    };
    // Every shape of every kind sits at the origin, so each present routine meets.
    ShapeSlot shapes[COUNT];
    shapes[1] = nct::sphere(0, 0, 0, 1);
    shapes[2] = nct::capsule({-1, 0, 0}, {1, 0, 0}, 0.5f);
    shapes[3] = nct::cylinder({0, -1, 0}, {0, 1, 0}, 0.5f);
    shapes[4] = nct::axisBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    shapes[5] = nct::triangle({-2, 0.2f, -2}, {0, 0.2f, 2}, {2, 0.2f, -2}, 0);
    shapes[6] = nct::segment({-1, 0.1f, 0.1f}, {1, 0.1f, 0.1f});
    for (u32 a = 0; a < COUNT; ++a) {
        for (u32 b = 0; b < COUNT; ++b) {
            nPhysics::Contact out;
            EXPECT_EQ(nPhysics::collide(shapes[a], shapes[b], out) ? 1 : 0, expected[a][b]) << a << " x " << b;
        }
    }
}
