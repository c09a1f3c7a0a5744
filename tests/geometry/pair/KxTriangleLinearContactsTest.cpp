// Triangle contacts of segments, capsules, lines and rays.
#include "geometry/pair/KxTriangleLinearContacts.h"

#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

const KxTriangle kTriangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};

struct ContactCase {
    const char* name;
    bool hit;
    KxVector3 point;
    KxVector3 normal;
    f32 separation;
    f32 distance;
};

void expectRecord(const ContactCase& c, bool hit, const KxContact& record, f32 distance) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.hit, hit);
    EXPECT_EQ(c.hit, record.hit);
    EXPECT_VEC_NEAR(c.point, record.point, 1e-5f);
    EXPECT_VEC_NEAR(c.normal, record.normal, 1e-5f);
    EXPECT_NEAR(c.separation, record.separation, 1e-5f);
    EXPECT_NEAR(c.distance, distance, 1e-5f);
}

}  // namespace

TEST(TriangleLinearContacts, SegmentsInPlaneThroughAndBeside) {
    struct Case {
        KxLineSegment segment;
        ContactCase expected;
    } cases[] = {
        {{vec(1, 1, 0), vec(6, 1, 0)}, {"in the plane, one end inside", true, vec(1, 1, 0), vec(0, 0, 1), 0, 0}},
        {{vec(6, 1, 0), vec(1, 1, 0)}, {"in the plane, the other end inside", true, vec(1, 1, 0), vec(0, 0, 1), 0, 5}},
        {{vec(1, -1, 0), vec(1, 5, 0)},
         {"in the plane across, both ends outside", true, vec(1, 0, 0), vec(0, -1, 0), 0, 1}},
        {{vec(5, 5, 0), vec(6, 5, 0)},
         {"in the plane apart", false, vec(2, 2, 0), vec(std::sqrt(0.5f), std::sqrt(0.5f), 0), std::sqrt(18.0f), 0}},
        {{vec(1, 1, 0.5f), vec(1, 1, 3)}, {"above the face", false, vec(1, 1, 0), vec(0, 0, 1), 0.5f, 0}},
        {{vec(-1, -1, 1), vec(-1, -1, 3)},
         {"beside the corner p0", false, vec(0, 0, 0), vec(-std::sqrt(1.0f / 3), -std::sqrt(1.0f / 3),
                                                           std::sqrt(1.0f / 3)), std::sqrt(3.0f), 0}},
        // A short segment poking through the middle: the plane's least push
        // wins, down by the 0.1 of the nearer end.
        {{vec(1, 1, 0.1f), vec(1, 1, -0.3f)},
         {"poking through the face", true, vec(1, 1, 0), vec(0, 0, -1), -0.1f, 0}},
        // Exactly through an edge without the crossing flag: no push is
        // needed and the normal is the edge's outward one, not zero.
        {{vec(1, -1, 1), vec(1, 1, -1)},
         {"through the edge p0-p1", true, vec(1, 0, 0), vec(0, -1, 0), 0, std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        KxContact record;
        f32 distance = -1.0f;
        const bool hit = getContactTriangleSegment(kTriangle, c.segment, &record, &distance);
        expectRecord(c.expected, hit, record, distance);
    }
    // Through the edge with the crossing flag: out over the edge, separation 0.
    KxVector3 normal;
    f32 d0 = 0.0f, d1 = 0.0f, distance = 0.0f;
    KxContact record;
    ASSERT_TRUE(getClosestTriangleSegment(kTriangle, {vec(1, 0, 1), vec(1, 0, -1)}, normal, d0, d1, &record,
                                          &distance, true));
    EXPECT_VEC_NEAR(vec(0, -1, 0), record.normal, 1e-6f);
    EXPECT_EQ(0.0f, record.separation);
    EXPECT_FLOAT_EQ(1.0f, distance);
    EXPECT_VEC_EQ(vec(0, 0, 1), normal);
    EXPECT_FLOAT_EQ(1.0f, d0);
    EXPECT_FLOAT_EQ(-1.0f, d1);
    // A zero-length segment is the point contact of p0, with no NaN.
    ASSERT_TRUE(getContactTriangleSegment(kTriangle, {vec(1, 1, 0), vec(1, 1, 0)}, &record, &distance));
    EXPECT_EQ(0.0f, distance);
    EXPECT_TRUE(isFiniteVector(record.point) && isFiniteVector(record.normal));
}

// Segments that pass a triangle, their nearest points not on the feature
// the region of their plane point names: beside an obtuse corner, and
// taken for a crossing within the hit test's slack beside a sliver. The
// distances are measured in double precision over every feature.
TEST(TriangleLinearContacts, SegmentsPassingByMeasureTheNearestFeature) {
    struct Case {
        const char* name;
        KxTriangle triangle;
        KxLineSegment segment;
        f32 distance;
    } cases[] = {
        {"beside an obtuse corner",
         {vec(0.550614f, -0.597343f, 0.793398f), vec(-0.198816f, -0.197179f, -0.613764f),
          vec(0.197104f, -0.907216f, 0.422578f)},
         {vec(1.39838f, -0.425763f, 1.41837f), vec(0.672734f, 0.0120924f, 0.0545452f)},
         0.621909f},
        {"through the plane beside a sliver",
         {vec(-0.696608f, -0.263394f, 0.857201f), vec(-0.159747f, -0.699583f, 0.651899f),
          vec(-0.0231667f, -0.81257f, 0.632239f)},
         {vec(-0.0736085f, -0.821027f, 0.618557f), vec(1.23567f, -0.538604f, -0.0938798f)},
         0.0344692f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxContact record;
        f32 along = -1.0f;
        EXPECT_FALSE(getContactTriangleSegment(c.triangle, c.segment, &record, &along));
        EXPECT_NEAR(c.distance, record.separation, 1e-4f);
        const KxVector3 onSegment = c.segment.p0 + (c.segment.p1 - c.segment.p0).normalized() * along;
        EXPECT_NEAR(c.distance, (onSegment - record.point).length(), 1e-4f);
    }
}

TEST(TriangleLinearContacts, CapsulesAgainstTheFace) {
    KxContact triangleRecord, capsuleRecord;
    ASSERT_TRUE(getContactCapsuleTriangle(kTriangle, {vec(1, 1, 0.3f), vec(1, 1, 3), 0.5f}, &triangleRecord,
                                          &capsuleRecord));
    EXPECT_VEC_NEAR(vec(1, 1, 0), triangleRecord.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 0, 1), triangleRecord.normal, 1e-6f);
    EXPECT_NEAR(-0.2f, triangleRecord.separation, 1e-6f);
    EXPECT_VEC_NEAR(vec(1, 1, -0.2f), capsuleRecord.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 0, -1), capsuleRecord.normal, 1e-6f);
    EXPECT_TRUE(triangleRecord.hit && capsuleRecord.hit);
    // An axis ending exactly r above is not a hit.
    EXPECT_FALSE(getContactCapsuleTriangle(kTriangle, {vec(1, 1, 0.5f), vec(1, 1, 3), 0.5f}, &triangleRecord,
                                           &capsuleRecord));
    // An axis of length 0.03 is the sphere at p0: 0.45 above, radius 0.5.
    ASSERT_TRUE(getContactCapsuleTriangle(kTriangle, {vec(1, 1, 0.45f), vec(1, 1, 0.48f), 0.5f}, &triangleRecord,
                                          &capsuleRecord));
    EXPECT_NEAR(-0.05f, triangleRecord.separation, 1e-5f);
    // Through the face: pushed out the shorter way.
    ASSERT_TRUE(getContactCapsuleTriangle(kTriangle, {vec(1, 1, 2), vec(1, 1, -0.2f), 0.5f}, &triangleRecord,
                                          &capsuleRecord));
    EXPECT_VEC_NEAR(vec(0, 0, 1), triangleRecord.normal, 1e-6f);
    EXPECT_NEAR(-0.7f, triangleRecord.separation, 1e-5f);
}

TEST(TriangleLinearContacts, LinesAndRays) {
    struct Case {
        KxLine line;
        bool isRay;
        ContactCase expected;
    } cases[] = {
        {{vec(1, 1, 2), vec(0, 0, -1)}, false, {"line through the face", true, vec(0, 1, 0), vec(-1, 0, 0), -1, 2}},
        {{vec(1, 1, 0.5f), vec(0, 0, -1)}, true,
         {"ray: backing out is shorter", true, vec(1, 1, 0), vec(0, 0, -1), -0.5f, 0.5f}},
        {{vec(1, 1, 3), vec(0, 0, -1)}, true,
         {"ray: over the edge is shorter", true, vec(0, 1, 0), vec(-1, 0, 0), -1, 3}},
        {{vec(-1, -1, 2), vec(0, 0, -1)}, false,
         {"line beside the corner", false, vec(-1, -1, 0), vec(std::sqrt(0.5f), std::sqrt(0.5f), 0), std::sqrt(2.0f),
          2}},
        {{vec(1, -1, 2), vec(0, 0, -1)}, true,
         {"ray beside the edge", false, vec(1, -1, 0), vec(0, 1, 0), 1, 2}},
        // Parallel, or the plane behind the ray: the point contact of from.
        {{vec(1, 1, 2), vec(1, 0, 0)}, false, {"line parallel", false, vec(1, 1, 0), vec(0, 0, 1), 2, 0}},
        {{vec(1, 1, 2), vec(0, 0, 1)}, true, {"ray pointing away", false, vec(1, 1, 0), vec(0, 0, 1), 2, 0}},
    };
    for (const Case& c : cases) {
        KxContact record;
        f32 distance = -1.0f;
        const bool hit = c.isRay ? getContactTriangleRay(kTriangle, {c.line.from, c.line.dir}, &record, &distance)
                                 : getContactTriangleLine(kTriangle, c.line, &record, &distance);
        expectRecord(c.expected, hit, record, distance);
    }
    EXPECT_TRUE(getContactTriangleLine(kTriangle, {vec(1, 1, 2), vec(0, 0, -1)}, nullptr, nullptr));
}
