#include <gtest/gtest.h>

#include "PhysicsCollideShapes.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace {

namespace nct = nPhysicsCollideTest;
using nPhysics::ShapeSlot;

constexpr f32 kTriangleTestTolerance = 1e-4f;

// Two triangles in the plane y = 0 sharing the edge x = 0; the right one's
// p2 is (2, 0, 0), the left one's first edge is the shared one.
ShapeSlot triangleTestRight(u32 flags) { return nct::triangle({0, 0, -2}, {0, 0, 2}, {2, 0, 0}, flags); }
ShapeSlot triangleTestLeft(u32 flags) { return nct::triangle({0, 0, 2}, {0, 0, -2}, {-2, 0, 0}, flags); }
ShapeSlot triangleTestFloor() { return nct::triangle({-5, 0, -5}, {0, 0, 5}, {5, 0, -5}, 0); }

struct TriangleCase {
    const char* mName;
    ShapeSlot mShape;
    ShapeSlot mTriangle;
    bool mHit;
    f32 mSeparation;
    KxVector3 mNormal;
    KxVector3 mPointA;
    KxVector3 mPointB;
};

void expectTriangleCase(const TriangleCase& c) {
    nPhysics::Contact out;
    ASSERT_EQ(nPhysics::collide(c.mShape, c.mTriangle, out), c.mHit) << c.mName;
    if (!c.mHit) return;
    EXPECT_NEAR(out.separation(), c.mSeparation, kTriangleTestTolerance) << c.mName;
    nct::expectVector(out.mNormal, c.mNormal, kTriangleTestTolerance, c.mName);
    nct::expectVector(out.mPointA, c.mPointA, kTriangleTestTolerance, c.mName);
    nct::expectVector(out.mPointB, c.mPointB, kTriangleTestTolerance, c.mName);
}

}  // namespace

TEST(nPhysicsCollideTriangle, SpheresHonourTheRegionFlags) {
    const f32 entry = 0.45f - 0.51961524f;  // where x = 0 enters the sphere at (0.3, 0.45) radius 0.6
    const TriangleCase cases[] = {
        {"on the shared edge: the face of the triangle under the centre", nct::sphere(0.3f, 0.45f, 0, 0.6f),
         triangleTestRight(0), true, -0.15f, {0, 1, 0}, {0.3f, -0.15f, 0}, {0.3f, 0, 0}},
        {"on the shared edge: the other's tilted edge contact is dropped", nct::sphere(0.3f, 0.45f, 0, 0.6f),
         triangleTestLeft(0), false, 0, {}, {}, {}},
        {"the same edge contact with its flag set", nct::sphere(0.3f, 0.45f, 0, 0.6f), triangleTestLeft(0x02), true,
         entry, {0.5547002f, 0.8320503f, 0}, {0, entry, 0}, {0, 0, 0}},
        {"an edge contact leaning less than 25.8 degrees needs no flag", nct::sphere(0.05f, 0.45f, 0, 0.5f),
         triangleTestLeft(0), true, 0.45f - 0.4974937f, {0.1104315f, 0.9938837f, 0}, {0, 0.45f - 0.4974937f, 0},
         {0, 0, 0}},
        {"centre below the plane inside the face", nct::sphere(0.5f, -0.2f, 0, 0.5f), triangleTestRight(0), true,
         -0.7f, {0, 1, 0}, {0.5f, -0.7f, 0}, {0.5f, 0, 0}},
        {"vertex contact without its flag", nct::sphere(2.3f, 0.2f, 0, 0.5f), triangleTestRight(0), false, 0, {}, {},
         {}},
        {"just out of reach", nct::sphere(0.5f, 0.6f, 0, 0.5f), triangleTestRight(0), false, 0, {}, {}, {}},
    };
    for (const TriangleCase& c : cases) expectTriangleCase(c);
    nPhysics::Contact out;
    ASSERT_TRUE(nPhysics::collide(nct::sphere(2.3f, 0.2f, 0, 0.5f), triangleTestRight(0x40), out));
    EXPECT_GT(out.mNormal[0], 0.8f) << "the enabled vertex pushes out sideways";
}

TEST(nPhysicsCollideTriangle, CapsulesAgainstTheFace) {
    const TriangleCase cases[] = {
        {"flat in the plane: pushed to the back side", nct::capsule({-1, 0, 0}, {1, 0, 0}, 0.3f),
         triangleTestFloor(), true, -0.3f, {0, -1, 0}, {-1, 0.3f, 0}, {-1, 0, 0}},
        {"axis piercing the face", nct::capsule({0.5f, -1, 0}, {0.5f, 1, 0}, 0.3f), triangleTestFloor(), true, -0.3f,
         {0, 1, 0}, {0.5f, -0.3f, 0}, {0.5f, 0, 0}},
        {"lying above the face", nct::capsule({-1, 0.25f, 0}, {1, 0.25f, 0.5f}, 0.3f), triangleTestFloor(), true,
         -0.05f, {0, 1, 0}, {-1, -0.05f, 0}, {-1, 0, 0}},
        {"a graze of 0.0005 is nothing", nct::capsule({-1, 0.2995f, 0}, {1, 0.2995f, 0}, 0.3f), triangleTestFloor(),
         false, 0, {}, {}, {}},
        {"one end past an edge without its flag", nct::capsule({0, 0.2f, 0}, {7, 0.2f, 0}, 0.3f),
         triangleTestFloor(), true, -0.1f, {0, 1, 0}, {0, -0.1f, 0}, {0, 0, 0}},
        {"both ends past edges without flags", nct::capsule({7, 0.2f, 0}, {8, 0.2f, 0}, 0.3f), triangleTestFloor(),
         false, 0, {}, {}, {}},
    };
    for (const TriangleCase& c : cases) expectTriangleCase(c);
}

TEST(nPhysicsCollideTriangle, AShortAxisActsAsASphere) {
    const ShapeSlot triangles[] = {triangleTestRight(0), triangleTestLeft(0x02), triangleTestRight(0x7E)};
    const KxVector3 centres[] = {{0.5f, 0.2f, 0}, {0.3f, 0.45f, 0}, {2.3f, 0.2f, 0}, {0.5f, -0.3f, 0.2f}};
    for (const ShapeSlot& t : triangles) {
        for (const KxVector3& c : centres) {
            nPhysics::Contact fromCapsule;
            nPhysics::Contact fromSphere;
            const bool capsuleHit =
                nPhysics::collide(nct::capsule(c, c + KxVector3{0, 0, 0.0005f, 0}, 0.6f), t, fromCapsule);
            const bool sphereHit = nPhysics::collide(nct::sphere(c.x, c.y, c.z, 0.6f), t, fromSphere);
            ASSERT_EQ(capsuleHit, sphereHit) << c.x << "," << c.y;
            if (!sphereHit) continue;
            EXPECT_EQ(fromCapsule.separation(), fromSphere.separation());
            nct::expectVector(fromCapsule.mNormal, nPhysics::contactNormal(fromSphere), 0.0f, "normal");
        }
    }
}

TEST(nPhysicsCollideTriangle, PointRegions) {
    KxTriangle t;
    KxVector3 n;
    u32 flags = 0;
    triangleTestRight(0).getTriangle(t, n, flags);
    struct PointCase {
        KxVector3 mPoint;
        int mRegion;
        f32 mDistance;
        KxVector3 mNormal;
    };
    const PointCase cases[] = {
        {{0.5f, 0.3f, 0}, 0, 0.3f, {0, 1, 0}},   {{0.5f, -0.3f, 0}, 0, 0.3f, {0, -1, 0}},
        {{0.5f, 0.0005f, 0}, 0, 0.0f, {0, 1, 0}}, {{-0.3f, 0.4f, 0}, 1, 0.5f, {-0.6f, 0.8f, 0}},
        {{3, 0, 0}, 6, 1.0f, {1, 0, 0}},
    };
    for (const PointCase& c : cases) {
        nPhysics::Contact out;
        EXPECT_EQ(nPhysics::pointTriangleContact(t, n, c.mPoint, out), c.mRegion) << c.mPoint.x;
        EXPECT_NEAR(out.separation(), c.mDistance, kTriangleTestTolerance) << c.mPoint.x;
        nct::expectVector(out.mNormal, c.mNormal, kTriangleTestTolerance, "point normal");
    }
}

// Boxes clip their facing face to the triangle (or the triangle to a box face)
// and keep the points under it; the points may come in any order.
TEST(nPhysicsCollideTriangle, BoxesGetAFaceClippedManifold) {
    const f32 tilt = 0.2f, tiltDrop = std::cos(tilt) + std::sin(tilt);
    struct BoxCase {
        const char* mName;
        ShapeSlot mBox;
        ShapeSlot mTriangle;
        u32 mCount;
        f32 mSeparation;
        KxVector3 mNormal;
        KxVector3 mPointsB[4];
    };
    const BoxCase cases[] = {
        {"flat inside the face: the four bottom corners", nct::axisBox({0, 0.9f, 0}, {1, 1, 1}), triangleTestFloor(),
         4, -0.1f, {0, 1, 0}, {{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}}},
        {"wider than the triangle: its corners", nct::axisBox({0, 0.9f, 0}, {3, 1, 3}), triangleTestRight(0), 3, -0.1f,
         {0, 1, 0}, {{0, 0, -2}, {0, 0, 2}, {2, 0, 0}}},
        {"over the triangle's edge: cut at the edge", nct::axisBox({0, 0.9f, 0}, {1, 1, 1}), triangleTestRight(0), 4,
         -0.1f, {0, 1, 0}, {{0, 0, 1}, {0, 0, -1}, {1, 0, 1}, {1, 0, -1}}},
        {"tilted onto one edge: its two ends",
         nct::box(nct::orientedBox({0, tiltDrop - 0.05f, 0}, {1, 1, 1}, {0, 0, 1}, tilt)), triangleTestFloor(), 2,
         -0.05f, {0, 1, 0}, {{std::sin(tilt) - std::cos(tilt), 0, 1}, {std::sin(tilt) - std::cos(tilt), 0, -1}}},
        {"a triangle's corner into a box side: the side is the face",
         nct::axisBox({-0.9f, 0, 0}, {1, 1, 1}), nct::triangle({0, 0, -0.2f}, {0, 0, 0.2f}, {0.4f, 0, 0}, 0), 2, -0.1f,
         {-1, 0, 0}, {{0, 0, -0.2f}, {0, 0, 0.2f}}},
        {"above the face: nothing", nct::axisBox({0, 1.1f, 0}, {1, 1, 1}), triangleTestFloor(), 0, 0, {}, {}},
    };
    for (const BoxCase& c : cases) {
        nPhysics::Contact out[4];
        ASSERT_EQ(nPhysics::collideBoxTriangle(c.mBox, c.mTriangle, out), c.mCount) << c.mName;
        for (u32 i = 0; i < c.mCount; ++i) {
            EXPECT_NEAR(out[i].separation(), c.mSeparation, kTriangleTestTolerance) << c.mName;
            nct::expectVector(out[i].mNormal, c.mNormal, kTriangleTestTolerance, c.mName);
            // Point A lies the separation away from point B along the normal.
            const KxVector3 pointB = nPhysics::contactPointB(out[i]);
            nct::expectVector(out[i].mPointA, pointB + c.mNormal * c.mSeparation, kTriangleTestTolerance, c.mName);
            bool expected = false;
            for (u32 k = 0; k < c.mCount; ++k) {
                const KxVector3 d = pointB - c.mPointsB[k];
                expected = expected || d.dot(d) < 1e-6f;
            }
            EXPECT_TRUE(expected) << c.mName << ": point B " << pointB.x << ", " << pointB.y << ", " << pointB.z;
        }
    }
}
