#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsCollideShapes.h"

namespace {

namespace nct = nPhysicsCollideTest;
using nPhysics::ShapeSlot;

// Portals resolve to 0.1; the approximate reciprocals add their error.
constexpr f32 kSweptTestTolerance = 0.1f;

}  // namespace

TEST(nPhysicsCollideSwept, FirstMeetingWithinTheStep) {
    struct SweptCase {
        const char* mName;
        ShapeSlot mA;
        KxVector4 mMotionA;
        ShapeSlot mB;
        KxVector4 mMotionB;
        bool mHit;
        f32 mSeparation;
        KxVector3 mNormal;
    };
    const ShapeSlot floor = nct::triangle({-5, 0, -5}, {0, 0, 5}, {5, 0, -5}, 0);
    const SweptCase cases[] = {
        {"head on, met at 0.4 and carried to the end", nct::sphere(0, 0, 0, 0.5f), {}, nct::sphere(3, 0, 0, 0.5f),
         {-5, 0, 0, 0}, true, -3.0f, {-1, 0, 0}},
        {"both moving toward each other", nct::sphere(0, 0, 0, 0.5f), {2, 0, 0, 0}, nct::sphere(3, 0, 0, 0.5f),
         {-2, 0, 0, 0}, true, -2.0f, {-1, 0, 0}},
        {"meeting only after the step", nct::sphere(0, 0, 0, 0.5f), {}, nct::sphere(10, 0, 0, 0.5f), {-5, 0, 0, 0},
         false, 0, {}},
        {"moving apart", nct::sphere(0, 0, 0, 0.5f), {}, nct::sphere(3, 0, 0, 0.5f), {5, 0, 0, 0}, false, 0, {}},
        {"passing by", nct::sphere(0, 0, 0, 0.5f), {}, nct::sphere(-10, 1.2f, 0, 0.5f), {20, 0, 0, 0}, false, 0,
         {}},
        {"box falling through a floor", nct::axisBox({0.5f, 3, 0}, {0.5f, 0.5f, 0.5f}), {0, -6, 0, 0}, floor, {},
         true, -3.5f, {0, 1, 0}},
    };
    for (const SweptCase& c : cases) {
        nPhysics::Contact out;
        ASSERT_EQ(nPhysics::collideSwept(c.mA, c.mMotionA, c.mB, c.mMotionB, out), c.mHit) << c.mName;
        if (!c.mHit) continue;
        EXPECT_TRUE(nct::allFinite(out)) << c.mName;
        EXPECT_NEAR(out.separation(), c.mSeparation, kSweptTestTolerance) << c.mName;
        nct::expectVector(out.mNormal, c.mNormal, kSweptTestTolerance, c.mName);
    }
}

TEST(nPhysicsCollideSwept, EqualMotionFallsBackToTheStaticTest) {
    const ShapeSlot a = nct::axisBox({0, 0, 0}, {1, 1, 1});
    const ShapeSlot b = nct::cylinder({0.3f, 0.8f, 0}, {0.3f, 2.8f, 0}, 0.5f);
    const KxVector4 motions[] = {{5, 0, 0, 0}, {0, 3, -2, 0}};
    for (const KxVector4& m : motions) {
        const KxVector4 mB{m.x + 0.05f, m.y, m.z, 0};
        nPhysics::Contact swept;
        nPhysics::Contact still;
        ASSERT_TRUE(nPhysics::collideSwept(a, m, b, mB, swept));
        ASSERT_TRUE(nPhysics::collideConvex(a, b, still));
        EXPECT_EQ(std::memcmp(&swept, &still, sizeof(swept)), 0);
    }
}
