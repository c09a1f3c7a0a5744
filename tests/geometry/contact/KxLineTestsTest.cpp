// Infinite lines against boxes, spheres, capsules, planes and triangles, and
// the line disc crossing.
#include "geometry/contact/KxLineTests.h"

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

struct LineCase {
    const char* name;
    KxLine line;
    f32 distance;
    KxVector3 point;
    KxVector3 targetNormal;
    f32 targetTravel;
};

void expectLineHit(const LineCase& c, bool hit, const KxContact& lineRecord, const KxContact& target) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(c.distance, lineRecord.travel, 1e-5f);
    EXPECT_VEC_NEAR(c.point, lineRecord.point, 1e-5f);
    EXPECT_VEC_NEAR(c.point, target.point, 1e-5f);
    EXPECT_VEC_NEAR(c.targetNormal, target.normal, 1e-5f);
    EXPECT_VEC_NEAR(-c.targetNormal, lineRecord.normal, 1e-5f);
    EXPECT_NEAR(c.targetTravel, target.travel, 1e-5f);
    EXPECT_TRUE(lineRecord.hit && target.hit);
}

}  // namespace

TEST(LineTests, BoxesReportTheEntryAndLeaveDistanceOutAlone) {
    const KxAABB box{vec(-1, -1, -1), vec(1, 1, 1)};
    const LineCase cases[] = {
        {"ahead", {vec(0, 5, 0), vec(0, -1, 0)}, 4.0f, vec(0, 1, 0), vec(0, 1, 0), 0.0f},
        {"origin inside: entry behind", {vec(0, 0, 0.5f), vec(0, 0, 1)}, -1.5f, vec(0, 0, -1), vec(0, 0, -1), 0.0f},
        {"origin past the box", {vec(0, 0, 3), vec(0, 0, 1)}, -4.0f, vec(0, 0, -1), vec(0, 0, -1), 0.0f},
    };
    for (const LineCase& c : cases) {
        f32 distance = 99.0f;
        KxContact lineRecord, boxRecord;
        expectLineHit(c, intersectLineAABB(c.line, box, &distance, &lineRecord, &boxRecord), lineRecord, boxRecord);
        EXPECT_EQ(99.0f, distance);
    }
    // The ray starts 3 half-diagonals back: an origin farther past the box misses.
    EXPECT_FALSE(intersectLineAABB({vec(0, 0, 7), vec(0, 0, 1)}, box, nullptr, nullptr, nullptr));

    const KxOBB obb{rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}), vec(2, 1, 1)};
    KxContact lineRecord, boxRecord;
    f32 distance = 99.0f;
    const LineCase c{"oriented", {vec(10, -5, 0), vec(0, 1, 0)}, 3.0f, vec(10, -2, 0), vec(0, -1, 0), 0.0f};
    expectLineHit(c, intersectLineOBB(c.line, obb, &distance, &lineRecord, &boxRecord), lineRecord, boxRecord);
    EXPECT_EQ(99.0f, distance);
}

TEST(LineTests, SpheresAndCapsules) {
    f32 distance = 0.0f;
    KxContact lineRecord, targetRecord;
    const KxSphere sphere{{5, 0, 0}, 2};
    const LineCase sphereCases[] = {
        {"origin at the centre", {vec(5, 0, 0), vec(1, 0, 0)}, -2.0f, vec(3, 0, 0), vec(-1, 0, 0), 0.0f},
        {"ahead", {vec(0, 0, 0), vec(1, 0, 0)}, 3.0f, vec(3, 0, 0), vec(-1, 0, 0), 0.0f},
        {"graze", {vec(0, 2, 0), vec(1, 0, 0)}, 5.0f, vec(5, 2, 0), vec(0, 1, 0), 0.0f},
    };
    for (const LineCase& c : sphereCases) {
        expectLineHit(c, intersectLineSphere(c.line, sphere, &distance, &lineRecord, &targetRecord), lineRecord,
                      targetRecord);
        EXPECT_NEAR(c.distance, distance, 1e-5f);
    }
    EXPECT_FALSE(intersectLineSphere({vec(0, 2.1f, 0), vec(1, 0, 0)}, sphere, nullptr, nullptr, nullptr));

    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    const LineCase capsuleCases[] = {
        {"wall from inside", {vec(0, 1, 0), vec(1, 0, 0)}, -0.5f, vec(-0.5f, 1, 0), vec(-1, 0, 0), 1.0f},
        // Along the axis the p0 end is met when dir follows p1 - p0.
        {"along the axis", {vec(0, 1, 0), vec(0, 1, 0)}, -1.5f, vec(0, -0.5f, 0), vec(0, -1, 0), 0.0f},
        {"against the axis", {vec(0, 1, 0), vec(0, -1, 0)}, -1.5f, vec(0, 2.5f, 0), vec(0, 1, 0), 2.0f},
        {"slanted onto an end", {vec(-3, 2.2f, 0), vec(1, 0, 0)}, std::sqrt(0.21f) * -1.0f + 3.0f,
         vec(-std::sqrt(0.21f), 2.2f, 0), vec(-std::sqrt(0.21f) / 0.5f, 0.4f, 0), 2.0f},
    };
    for (const LineCase& c : capsuleCases) {
        expectLineHit(c, intersectLineCapsule(c.line, capsule, &distance, &lineRecord, &targetRecord), lineRecord,
                      targetRecord);
        EXPECT_NEAR(c.distance, distance, 1e-5f) << c.name;
    }
    EXPECT_FALSE(intersectLineCapsule({vec(-3, 2.6f, 0), vec(1, 0, 0)}, capsule, nullptr, nullptr, nullptr));
    // A degenerate capsule is the sphere.
    f32 fromSphere = 0.0f;
    ASSERT_TRUE(intersectLineCapsule({vec(0, 0.2f, 0), vec(1, 0, 0)}, {vec(0, 0, 0), vec(0, 0, 0), 0.5f}, &distance,
                                     nullptr, nullptr));
    ASSERT_TRUE(intersectLineSphere({vec(0, 0.2f, 0), vec(1, 0, 0)}, {{0, 0, 0}, 0.5f}, &fromSphere, nullptr, nullptr));
    EXPECT_EQ(fromSphere, distance);
}

TEST(LineTests, PlanesAndTriangles) {
    const KxPlane plane{{0, 1, 0}, 0};
    f32 t = 99.0f;
    KxContact lineRecord, planeRecord;
    ASSERT_TRUE(intersectLinePlane({vec(0, 2, 0), vec(0, -1, 0)}, plane, &t, &lineRecord, &planeRecord));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_VEC_EQ(vec(0, 0, 0), lineRecord.point);
    EXPECT_VEC_EQ(vec(0, 1, 0), planeRecord.normal);
    EXPECT_VEC_EQ(vec(0, -1, 0), lineRecord.normal);
    EXPECT_EQ(0.0f, planeRecord.travel);
    // Behind the origin, the normal is not turned toward the line's side.
    ASSERT_TRUE(intersectLinePlane({vec(0, -2, 0), vec(0, -1, 0)}, plane, &t, &lineRecord, &planeRecord));
    EXPECT_FLOAT_EQ(-2.0f, t);
    EXPECT_VEC_EQ(vec(0, 1, 0), planeRecord.normal);
    // Parallel: false, t 0, records at the origin with hit false.
    EXPECT_FALSE(intersectLinePlane({vec(1, 2, 3), vec(1, 0, 0)}, plane, &t, &lineRecord, &planeRecord));
    EXPECT_EQ(0.0f, t);
    EXPECT_VEC_EQ(vec(1, 2, 3), lineRecord.point);
    EXPECT_FALSE(lineRecord.hit || planeRecord.hit);
    // An origin on the plane gives exactly 0.
    ASSERT_TRUE(intersectLinePlane({vec(1, 1e-8f, 3), vec(0.6f, 0.8f, 0)}, plane, &t, nullptr, nullptr));
    EXPECT_EQ(0.0f, t);

    const KxTriangle triangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};
    ASSERT_TRUE(intersectLineTriangle({vec(1, 1, 2), vec(0, 0, 1)}, triangle, &t, &lineRecord, &planeRecord));
    EXPECT_FLOAT_EQ(-2.0f, t);
    EXPECT_VEC_EQ(vec(1, 1, 0), planeRecord.point);
    // Outside the triangle: false, but the records are written.
    planeRecord.clear();
    EXPECT_FALSE(intersectLineTriangle({vec(5, 5, 2), vec(0, 0, 1)}, triangle, &t, nullptr, &planeRecord));
    EXPECT_VEC_EQ(vec(5, 5, 0), planeRecord.point);
    EXPECT_FALSE(intersectLineTriangle({vec(1, 1, 2), vec(1, 0, 0)}, triangle, &t, nullptr, nullptr));
    EXPECT_EQ(0.0f, t);
}

TEST(LineTests, DiscCrossingHoldsBehindTheOrigin) {
    const KxPlane plane{{0, 1, 0}, 0};
    f32 t = 0.0f;
    KxVector3 point;
    EXPECT_TRUE(getLineDiscCrossing({vec(0.5f, 2, 0), vec(0, 1, 0)}, plane, vec(0, 0, 0), 1, &t, &point));
    EXPECT_FLOAT_EQ(-2.0f, t);
    EXPECT_VEC_EQ(vec(0.5f, 0, 0), point);
    EXPECT_FALSE(isLineCrossingDisc({vec(0, 0, 0), vec(1, 0, 0)}, plane, vec(0, 0, 0), 1));
    EXPECT_FALSE(getLineDiscCrossing({vec(0, 1, 0), vec(1, 0, 0)}, plane, vec(0, 0, 0), 1, &t, &point));
    EXPECT_EQ(FLT_MAX, t);
}
