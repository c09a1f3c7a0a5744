#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid/nPhysicsBodyRecords.h"

namespace {

constexpr f32 kShapeTestTolerance = 1e-5f;

void expectShapeVector(const KxVector4& got, f32 x, f32 y, f32 z, const char* what) {
    EXPECT_NEAR(got.x, x, kShapeTestTolerance) << what;
    EXPECT_NEAR(got.y, y, kShapeTestTolerance) << what;
    EXPECT_NEAR(got.z, z, kShapeTestTolerance) << what;
}

KxOBB shapeTestBox(f32 ex, f32 ey, f32 ez) {
    KxOBB box;
    box.coord.m[0][0] = box.coord.m[1][1] = box.coord.m[2][2] = box.coord.m[3][3] = 1.0f;
    box.extent = {ex, ey, ez, 0.0f};
    return box;
}

KxMatrix44 shapeTestFrameAboutY(f32 angle, f32 tx, f32 ty, f32 tz) {
    KxMatrix44 frame;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    frame.m[0][0] = c;
    frame.m[0][2] = -s;
    frame.m[1][1] = 1.0f;
    frame.m[2][0] = s;
    frame.m[2][2] = c;
    frame.m[3][0] = tx;
    frame.m[3][1] = ty;
    frame.m[3][2] = tz;
    frame.m[3][3] = 1.0f;
    return frame;
}

nPhysics::ShapeSlot shapeTestCapsule(bool cylinder) {
    nPhysics::ShapeSlot slot;
    const KxVector3 p0{0, 0, 0, 0};
    const KxVector3 p1{0, 2, 0, 0};
    if (cylinder) {
        slot.setCylinder(KxCylinder{p0, p1, 0.5f});
    } else {
        slot.setCapsule(KxCapsule{p0, p1, 0.5f});
    }
    return slot;
}

}  // namespace

TEST(nPhysicsShapeSlot, BoxBoundsAtRestAndTurned) {
    nPhysics::ShapeSlot box;
    box.setBox(shapeTestBox(1, 2, 3));
    EXPECT_EQ(box.mKind, nPhysics::nShapeKind::BOX);
    KxVector4 hi, lo;
    box.bounds(hi, lo);
    expectShapeVector(hi, 1, 2, 3, "box maximum");
    expectShapeVector(lo, -1, -2, -3, "box minimum");

    nPhysics::ShapeSlot turned;
    box.transform(turned, hi, lo, shapeTestFrameAboutY(0.78539816f, 10, 0, 0));
    const f32 half = 4.0f * 0.7071068f;
    expectShapeVector(hi, 10 + half, 2, half, "turned maximum");
    expectShapeVector(lo, 10 - half, -2, -half, "turned minimum");
    EXPECT_FLOAT_EQ(turned.mData[3].w, 3.0f) << "half extents stay in the axes' fourth lanes";
    const KxOBB back = turned.getBox();
    EXPECT_FLOAT_EQ(back.extent.z, 3.0f);
    EXPECT_FLOAT_EQ(back.coord.m[3][0], 10.0f);
    for (u32 axis = 0; axis < 3; ++axis) EXPECT_EQ(back.coord.m[axis][3], 0.0f) << "the frame holds no extent";
}

TEST(nPhysicsShapeSlot, BoundsPerKind) {
    struct BoundsCase {
        const char* mName;
        nPhysics::ShapeSlot mSlot;
        KxVector4 mMax;
        KxVector4 mMin;
    };
    nPhysics::ShapeSlot sphere;
    sphere.setSphere(KxSphere{{1, 2, 3}, 0.5f});
    nPhysics::ShapeSlot segment = shapeTestCapsule(false);
    segment.mKind = nPhysics::nShapeKind::SEGMENT;
    const BoundsCase cases[] = {
        {"none", nPhysics::ShapeSlot{}, {}, {}},
        {"sphere", sphere, {1.5f, 2.5f, 3.5f, 0}, {0.5f, 1.5f, 2.5f, 0}},
        {"capsule", shapeTestCapsule(false), {0.5f, 2.5f, 0.5f, 0}, {-0.5f, -0.5f, -0.5f, 0}},
        {"cylinder", shapeTestCapsule(true), {0.5f, 2.5f, 0.5f, 0}, {-0.5f, -0.5f, -0.5f, 0}},
        {"segment has no radius", segment, {0, 2, 0, 0}, {0, 0, 0, 0}},
    };
    for (const BoundsCase& c : cases) {
        KxVector4 hi{9, 9, 9, 9}, lo{9, 9, 9, 9};
        c.mSlot.bounds(hi, lo);
        expectShapeVector(hi, c.mMax.x, c.mMax.y, c.mMax.z, c.mName);
        expectShapeVector(lo, c.mMin.x, c.mMin.y, c.mMin.z, c.mName);
    }
}

TEST(nPhysicsShapeSlot, SupportPointsPerKind) {
    struct SupportCase {
        const char* mName;
        nPhysics::ShapeSlot mSlot;
        KxVector4 mDirection;
        KxVector4 mSupport;
    };
    nPhysics::ShapeSlot box;
    box.setBox(shapeTestBox(1, 2, 3));
    nPhysics::ShapeSlot triangle;
    triangle.setTriangle(KxTriangle{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}, {0, 0, 1, 0}, 7);
    nPhysics::ShapeSlot segment = shapeTestCapsule(false);
    segment.mKind = nPhysics::nShapeKind::SEGMENT;
    const SupportCase cases[] = {
        {"capsule across its axis: end 0 plus r d", shapeTestCapsule(false), {1, 0, 0, 0}, {0.5f, 0, 0, 0}},
        {"capsule along its axis", shapeTestCapsule(false), {0, 1, 0, 0}, {0, 2.5f, 0, 0}},
        {"cylinder near its axis gives the cap centre", shapeTestCapsule(true), {0.05f, 1, 0, 0}, {0, 2, 0, 0}},
        {"cylinder rim", shapeTestCapsule(true), {0.8f, -0.6f, 0, 0}, {0.5f, 0, 0, 0}},
        {"box corner", box, {1, -1, 1, 0}, {1, -2, 3, 0}},
        {"box keeps the sign on zero", box, {0, 0, 0, 0}, {1, 2, 3, 0}},
        {"triangle vertex 2", triangle, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {"triangle vertex 1", triangle, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"triangle ties go to vertex 0", triangle, {0, 0, 1, 0}, {0, 0, 0, 0}},
        {"segment ties go to end 0", segment, {1, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const SupportCase& c : cases) {
        expectShapeVector(c.mSlot.support(c.mDirection), c.mSupport.x, c.mSupport.y, c.mSupport.z, c.mName);
    }
}

TEST(nPhysicsShapeSlot, TriangleOffsetFollowsTheNormal) {
    const KxTriangle triangle{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    nPhysics::ShapeSlot front;
    front.mWord = 42;
    front.setTriangle(triangle, {0, 0, 1, 0}, 5);
    EXPECT_NEAR(front.mData[0].w, -0.01f, kShapeTestTolerance);
    expectShapeVector(front.centre(), 1.0f / 3.0f, 1.0f / 3.0f, -0.01f, "centre behind the face");
    expectShapeVector(front.triangleCentroid(), 1.0f / 3.0f, 1.0f / 3.0f, 0.0f, "centroid");
    EXPECT_EQ(front.mWord, 42u) << "constructors leave the word";
    nPhysics::ShapeSlot back;
    back.setTriangle(triangle, {0, 0, -1, 0}, 0);
    EXPECT_NEAR(back.mData[0].w, 0.01f, kShapeTestTolerance);
    KxTriangle out;
    KxVector3 normal;
    u32 edges = 0;
    front.getTriangle(out, normal, edges);
    EXPECT_EQ(edges, 5u);
    EXPECT_FLOAT_EQ(out.p1.x, 1.0f);
    EXPECT_FLOAT_EQ(normal.z, 1.0f);
}

TEST(nPhysicsShapeSlot, TranslateMovesPointsOnly) {
    const KxVector4 offset{1, 2, 3, 0};
    nPhysics::ShapeSlot sphere;
    sphere.setSphere(KxSphere{{0, 0, 0}, 2.0f});
    nPhysics::ShapeSlot moved;
    sphere.translated(moved, offset);
    expectShapeVector(moved.mData[0], 1, 2, 3, "sphere centre");
    EXPECT_FLOAT_EQ(moved.mData[1].x, 2.0f) << "radius stays";
    nPhysics::ShapeSlot box;
    box.setBox(shapeTestBox(1, 1, 1));
    box.translated(moved, offset);
    expectShapeVector(moved.mData[1], 1, 0, 0, "box axes stay");
    nPhysics::ShapeSlot triangle;
    triangle.setTriangle(KxTriangle{{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}, {0, 0, 1, 0}, 0);
    triangle.translated(moved, offset);
    expectShapeVector(moved.mData[2], 1, 3, 3, "triangle vertex 2");
    EXPECT_NEAR(moved.mData[0].w, -0.01f, kShapeTestTolerance) << "interior offset kept";
    expectShapeVector(moved.mData[3], 0, 0, 1, "triangle normal stays");
}

TEST(nPhysicsShapeSlot, TransformCopiesKindAndWordAndSkipsTriangles) {
    nPhysics::ShapeSlot capsule = shapeTestCapsule(false);
    capsule.mWord = 0x1234;
    capsule.mEdgeFlags = 3;
    nPhysics::ShapeSlot out;
    KxVector4 hi, lo;
    capsule.transform(out, hi, lo, shapeTestFrameAboutY(0, 0, 5, 0));
    EXPECT_EQ(out.mKind, nPhysics::nShapeKind::CAPSULE);
    EXPECT_EQ(out.mWord, 0x1234u);
    EXPECT_EQ(out.mEdgeFlags, 0u);
    expectShapeVector(out.mData[1], 0, 7, 0, "moved end");
    expectShapeVector(hi, 0.5f, 7.5f, 0.5f, "bounds maximum");
    EXPECT_FLOAT_EQ(out.getCapsule().r, 0.5f);

    nPhysics::ShapeSlot triangle;
    triangle.setTriangle(KxTriangle{}, {0, 0, 1, 0}, 0);
    nPhysics::ShapeSlot untouched;
    triangle.transform(untouched, hi, lo, shapeTestFrameAboutY(0, 1, 1, 1));
    EXPECT_EQ(untouched.mKind, nPhysics::nShapeKind::NONE);
}

TEST(nPhysicsShapeSlot, NonFiniteTransformsGiveNonFiniteBounds) {
    nPhysics::ShapeSlot sphere;
    sphere.setSphere(KxSphere{{0, 0, 0}, 1.0f});
    nPhysics::ShapeSlot box;
    box.setBox(shapeTestBox(1, 1, 1));
    nPhysics::ShapeSlot segment = shapeTestCapsule(false);
    segment.mKind = nPhysics::nShapeKind::SEGMENT;
    const nPhysics::ShapeSlot shapes[] = {sphere, shapeTestCapsule(false), shapeTestCapsule(true), box, segment};
    for (const f32 bad : {std::nanf(""), INFINITY}) {
        KxMatrix44 frame = shapeTestFrameAboutY(0, 0, 0, 0);
        frame.m[3][1] = bad;
        frame.m[1][1] = bad;
        for (const nPhysics::ShapeSlot& shape : shapes) {
            nPhysics::ShapeSlot out;
            KxVector4 hi, lo;
            shape.transform(out, hi, lo, frame);
            EXPECT_FALSE(std::isfinite(hi.y) && std::isfinite(lo.y)) << "kind " << shape.mKind << ", " << bad;
        }
    }
}
