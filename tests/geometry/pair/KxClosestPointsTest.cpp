#include "geometry/pair/KxClosestPoints.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "geometry/support/GeometryTestSupport.h"

namespace {

constexpr f32 EPS = 0.001f;
constexpr f32 TOL = 1e-5f;

struct PairCase {
    const char* name;
    KxVector3 a0, a1;  // segment end points, or from and dir
    KxVector3 b0, b1;
    f32 distanceSq;
    f32 paramA;
    f32 paramB;
};

void expectPair(const PairCase& c, f32 distanceSq, f32 paramA, f32 paramB) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.distanceSq, distanceSq, TOL);
    EXPECT_NEAR(c.paramA, paramA, TOL);
    EXPECT_NEAR(c.paramB, paramB, TOL);
}

TEST(KxClosestPoints, SegmentSegmentCases) {
    const PairCase cases[] = {
        {"crossing", vec(0, 0, 0), vec(2, 0, 0), vec(1, -1, 0), vec(1, 1, 0), 0, 1, 1},
        {"end to end", vec(0, 0, 0), vec(1, 0, 0), vec(1, 0, 0), vec(1, 2, 0), 0, 1, 0},
        {"collinear overlap takes the second parallel case", vec(0, 0, 0), vec(2, 0, 0), vec(1, 0, 0), vec(3, 0, 0),
         0, 2, 1},
        {"antiparallel: sB from B's own p0", vec(0, 0, 0), vec(2, 0, 0), vec(4, 1, 0), vec(1, 1, 0), 1, 2, 2},
        {"parallel, A wholly before B", vec(0, 0, 0), vec(1, 0, 0), vec(2, 1, 0), vec(3, 1, 0), 2, 1, 0},
        {"parallel, A wholly after B", vec(5, 0, 0), vec(6, 0, 0), vec(2, 1, 0), vec(3, 1, 0), 5, 0, 1},
        {"parallel, B inside A", vec(0, 0, 0), vec(4, 0, 0), vec(1, 1, 0), vec(2, 1, 0), 1, 1, 0},
        {"clamped past A's end onto B's start", vec(0, 0, 0), vec(2, 0, 0), vec(3, 1, 0), vec(3, 1, 4), 2, 2, 0},
        {"before A's start, projection inside B", vec(1, 0, 0), vec(2, 0, 0), vec(0, -1, 1), vec(0, 1, 1), 2, 0, 1},
        {"past A's end, projection before B", vec(0, 0, 0), vec(1, 0, 0), vec(3, 5, 1), vec(3, 6, 1), 30, 1, 0},
        {"inside A, past B's end", vec(0, 0, 0), vec(4, 0, 0), vec(2, -3, 0), vec(2, -1, 0), 1, 2, 2},
        {"inside A, before B's start", vec(0, 0, 0), vec(4, 0, 0), vec(2, 1, 0), vec(2, 3, 0), 1, 2, 0},
        {"A of zero length is its start point", vec(1, 1, 0), vec(1, 1, 0), vec(0, 0, 0), vec(2, 0, 0), 1, 0, 1},
        {"B shorter than the tolerance", vec(0, 0, 0), vec(2, 0, 0), vec(1, 2, 0), vec(1.0001f, 2, 0), 4, 1, 0},
        {"both of zero length", vec(1, 0, 0), vec(1, 0, 0), vec(1, 0, 3), vec(1, 0, 3), 9, 0, 0},
    };
    for (const PairCase& c : cases) {
        f32 sA = -7.0f, sB = -7.0f;
        const f32 d = KxCollision::getContactSegmentSegment({c.a0, c.a1}, {c.b0, c.b1}, &sA, &sB, EPS);
        expectPair(c, d, sA, sB);
        EXPECT_EQ(d, KxCollision::getContactSegmentSegment({c.a0, c.a1}, {c.b0, c.b1}, nullptr, nullptr, EPS));
    }
}

TEST(KxClosestPoints, RayRayCases) {
    const PairCase cases[] = {
        {"both behind and equal: B clamped, A the projection clamped", vec(1, 0, 0), vec(1, 0, 0), vec(0, 1, 0),
         vec(0, 1, 0), 2, 0, 0},
        {"meeting ahead of both", vec(0, 0, 0), vec(1, 0, 0), vec(2, -1, 0), vec(0, 1, 0), 0, 2, 1},
        {"parallel, A's origin behind B's", vec(0, 0, 0), vec(1, 0, 0), vec(3, 1, 0), vec(1, 0, 0), 1, 3, 0},
        {"parallel, A's origin ahead", vec(5, 0, 0), vec(1, 0, 0), vec(3, 1, 0), vec(1, 0, 0), 1, 0, 2},
        {"antiparallel, facing away", vec(0, 0, 0), vec(1, 0, 0), vec(-1, 1, 0), vec(-1, 0, 0), 2, 0, 0},
        {"only A behind", vec(0, 0, 0), vec(1, 0, 0), vec(-2, -1, 0), vec(0, 1, 0), 4, 0, 1},
        {"only B behind", vec(-2, -1, 0), vec(0, 1, 0), vec(0, 0, 0), vec(1, 0, 0), 4, 1, 0},
        {"A with zero direction", vec(3, 2, 0), vec(0, 0, 0), vec(0, 0, 0), vec(1, 0, 0), 4, 0, 3},
    };
    for (const PairCase& c : cases) {
        f32 tA = -7.0f, tB = -7.0f;
        const f32 d = KxCollision::getContactRayRay({c.a0, c.a1}, {c.b0, c.b1}, &tA, &tB, EPS);
        expectPair(c, d, tA, tB);
    }
}

TEST(KxClosestPoints, RaySegmentCases) {
    const PairCase cases[] = {
        {"parallel segment behind the origin: its nearer end", vec(0, 0, 0), vec(1, 0, 0), vec(-5, 1, 0),
         vec(-3, 1, 0), 10, 0, 2},
        {"antiparallel segment behind the origin", vec(0, 0, 0), vec(1, 0, 0), vec(-3, 1, 0), vec(-5, 1, 0), 10, 0,
         0},
        {"crossing", vec(0, 0, 0), vec(1, 0, 0), vec(2, -1, 0), vec(2, 1, 0), 0, 2, 1},
        {"past the segment's end, ahead", vec(0, 0, 0), vec(1, 0, 0), vec(2, -3, 1), vec(2, -1, 1), 2, 2, 2},
        {"past the segment's end, behind", vec(0, 0, 0), vec(1, 0, 0), vec(-2, -3, 1), vec(-2, -1, 1), 6, 0, 2},
        {"before the segment's start, ahead", vec(0, 0, 0), vec(1, 0, 0), vec(2, 1, 1), vec(2, 3, 1), 2, 2, 0},
        {"inside the segment, behind the origin", vec(0, 0, 0), vec(1, 0, 0), vec(-2, -1, 1), vec(-2, 1, 1), 5, 0, 1},
        {"segment of zero length", vec(0, 0, 0), vec(1, 0, 0), vec(2, 1, 0), vec(2, 1, 0), 1, 2, 0},
    };
    for (const PairCase& c : cases) {
        f32 tR = -7.0f, sS = -7.0f;
        const f32 d = KxCollision::getContactRaySegment({c.a0, c.a1}, {c.b0, c.b1}, &tR, &sS, EPS);
        expectPair(c, d, tR, sS);
    }
}

TEST(KxClosestPoints, LineCases) {
    const PairCase lineLine[] = {
        {"skew", vec(0, 0, 0), vec(1, 0, 0), vec(2, -3, 1), vec(0, 1, 0), 1, 2, 3},
        {"parallel: A at 0, B the projection", vec(0, 0, 0), vec(1, 0, 0), vec(5, 1, 0), vec(1, 0, 0), 1, 0, -5},
        {"A with zero direction", vec(1, 1, 0), vec(0, 0, 0), vec(0, 0, 0), vec(1, 0, 0), 1, 0, 1},
    };
    for (const PairCase& c : lineLine) {
        f32 tA = -7.0f, tB = -7.0f;
        const f32 d = KxCollision::getContactLineLine({c.a0, c.a1}, {c.b0, c.b1}, &tA, &tB, EPS);
        expectPair(c, d, tA, tB);
    }
    const PairCase segmentLine[] = {
        {"inside the segment", vec(0, 0, 0), vec(4, 0, 0), vec(2, -3, 1), vec(0, 1, 0), 1, 2, 3},
        {"before the segment", vec(1, 0, 0), vec(4, 0, 0), vec(0, 0, 1), vec(0, 1, 0), 2, 0, 0},
        {"past the segment", vec(0, 0, 0), vec(1, 0, 0), vec(3, 2, 0), vec(0, 1, 0), 4, 1, -2},
        {"parallel", vec(0, 0, 0), vec(2, 0, 0), vec(5, 1, 0), vec(1, 0, 0), 1, 0, -5},
        {"line with zero direction", vec(0, 0, 0), vec(2, 0, 0), vec(1, 1, 0), vec(0, 0, 0), 1, 1, 0},
    };
    for (const PairCase& c : segmentLine) {
        f32 sS = -7.0f, tL = -7.0f;
        const f32 d = KxCollision::getContactSegmentLine({c.a0, c.a1}, {c.b0, c.b1}, &sS, &tL, EPS);
        expectPair(c, d, sS, tL);
    }
    const PairCase rayLine[] = {
        {"ahead", vec(0, 0, 0), vec(1, 0, 0), vec(2, -5, 1), vec(0, 1, 0), 1, 2, 5},
        {"behind: origin projected on the line", vec(0, 0, 0), vec(1, 0, 0), vec(-2, 0, 1), vec(0, 1, 0), 5, 0, 0},
        {"parallel", vec(0, 0, 0), vec(1, 0, 0), vec(5, 1, 0), vec(1, 0, 0), 1, 0, -5},
    };
    for (const PairCase& c : rayLine) {
        f32 tR = -7.0f, tL = -7.0f;
        const f32 d = KxCollision::getContactRayLine({c.a0, c.a1}, {c.b0, c.b1}, &tR, &tL, EPS);
        expectPair(c, d, tR, tL);
    }
}

TEST(KxClosestPoints, PointCasesClampByShape) {
    struct Case {
        const char* name;
        KxVector3 point;
        f32 line[2];     // distance squared, t
        f32 ray[2];
        f32 segment[2];  // on (0,0,0)-(2,0,0)
    };
    const Case cases[] = {
        {"behind the start", vec(-2, 1, 0), {1, -2}, {5, 0}, {5, 0}},
        {"beside the middle", vec(1, 0, 3), {9, 1}, {9, 1}, {9, 1}},
        {"exactly at the far end", vec(2, 0, 0), {0, 2}, {0, 2}, {0, 2}},
        {"past the far end", vec(3, 1, 0), {1, 3}, {1, 3}, {2, 2}},
    };
    const KxVector3 from = vec(0, 0, 0), dir = vec(1, 0, 0), end = vec(2, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 t = -7.0f;
        EXPECT_NEAR(c.line[0], KxCollision::getContactLinePoint({from, dir}, c.point, &t), TOL);
        EXPECT_NEAR(c.line[1], t, TOL);
        EXPECT_NEAR(c.ray[0], KxCollision::getContactRayPoint({from, dir}, c.point, &t), TOL);
        EXPECT_NEAR(c.ray[1], t, TOL);
        EXPECT_NEAR(c.segment[0], KxCollision::getContactSegmentPoint({from, end}, c.point, &t), TOL);
        EXPECT_EQ(c.segment[1], t);
    }
}

TEST(KxClosestPoints, ClosestPointSegmentGivesPointOffsetAndParameter) {
    KxVector3 offset, closest;
    f32 s = -7.0f;
    EXPECT_FLOAT_EQ(1.0f, KxCollision::getClosestPointSegment({vec(0, 0, 0), vec(0, 3, 0)}, vec(1, 2, 0), offset,
                                                              closest, s));
    EXPECT_VEC_NEAR(vec(0, 2, 0), closest, TOL);
    EXPECT_VEC_NEAR(vec(1, 0, 0), offset, TOL);
    EXPECT_FLOAT_EQ(2.0f, s);

    EXPECT_FLOAT_EQ(2.0f, KxCollision::getClosestPointSegment({vec(1, 1, 1), vec(1, 1, 1)}, vec(2, 1, 2), offset,
                                                              closest, s));
    EXPECT_VEC_EQ(vec(1, 1, 1), closest);
    EXPECT_EQ(0.0f, s);
}

// Zero-length segments and zero directions stand for their start point: no
// routine turns finite input into a non-finite distance or parameter.
TEST(KxClosestPoints, DegenerateInputStaysFinite) {
    const KxVector3 zero = vec(0, 0, 0);
    const KxVector3 tiny = vec(1e-4f, 0, 0);  // squared length 1e-8, below the tolerance
    const KxVector3 points[] = {vec(0, 0, 0), vec(1, 2, 3), vec(-1, 0.5f, 0)};
    for (const KxVector3& p : points) {
        for (const KxVector3& q : points) {
            for (const KxVector3& step : {zero, tiny}) {
                SCOPED_TRACE(testing::Message() << p << " " << q << " step " << step.x);
                f32 a = NAN, b = NAN;
                const KxLineSegment deadSegment{p, p + step};
                const KxLine deadLine{p, step};
                const KxRay deadRay{p, step};
                const KxLineSegment segment{q, q + vec(0, 1, 0)};
                const KxLine line{q, vec(0, 0, 1)};
                const KxRay ray{q, vec(1, 0, 0)};
                const f32 results[] = {
                    KxCollision::getContactSegmentSegment(deadSegment, segment, &a, &b, EPS),
                    KxCollision::getContactSegmentSegment(segment, deadSegment, &a, &b, EPS),
                    KxCollision::getContactSegmentSegment(deadSegment, deadSegment, &a, &b, EPS),
                    KxCollision::getContactSegmentLine(deadSegment, deadLine, &a, &b, EPS),
                    KxCollision::getContactSegmentLine(segment, deadLine, &a, &b, EPS),
                    KxCollision::getContactLineLine(deadLine, line, &a, &b, EPS),
                    KxCollision::getContactRayRay(deadRay, ray, &a, &b, EPS),
                    KxCollision::getContactRayLine(deadRay, deadLine, &a, &b, EPS),
                    KxCollision::getContactRaySegment(deadRay, deadSegment, &a, &b, EPS),
                    KxCollision::getContactRaySegment(ray, deadSegment, &a, &b, EPS),
                    KxCollision::getContactSegmentPoint(deadSegment, q, &a),
                    KxCollision::getContactLinePoint(deadLine, q, &a),
                    KxCollision::getContactRayPoint(deadRay, q, &b),
                };
                for (f32 r : results) {
                    EXPECT_TRUE(std::isfinite(r));
                }
                EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
                f32 s = NAN;
                KxCollision::getContactSegmentPoint(deadSegment, q, &s);
                EXPECT_EQ(0.0f, s);
                EXPECT_FLOAT_EQ((q - p).dot(q - p), KxCollision::getContactRayPoint(deadRay, q, nullptr));
            }
        }
    }
}

// Random segments (nearly parallel and short ones among them): the reported
// parameters lie on the segments, the result is the distance of the points
// they name, and no sampled pair of points is nearer.
TEST(KxClosestPoints, SegmentPairsAgreeWithSampledDistances) {
    std::mt19937 random(29);
    std::uniform_real_distribution<f32> coordinate(-3.0f, 3.0f);
    const auto point = [&] { return vec(coordinate(random), coordinate(random), coordinate(random)); };
    for (int round = 0; round < 400; ++round) {
        const KxVector3 a0 = point();
        const KxVector3 a1 = round % 5 == 0 ? a0 + vec(0, 1e-5f, 0) : point();
        const KxVector3 b0 = point();
        // Every fourth pair runs nearly parallel.
        const KxVector3 b1 = round % 4 == 0 ? b0 + (a1 - a0) * 0.7f + vec(0, 0, 1e-3f) : point();
        f32 sA = NAN, sB = NAN;
        const f32 d = KxCollision::getContactSegmentSegment({a0, a1}, {b0, b1}, &sA, &sB, EPS);
        const f32 lengthA = (a1 - a0).length(), lengthB = (b1 - b0).length();
        ASSERT_TRUE(std::isfinite(d) && std::isfinite(sA) && std::isfinite(sB)) << round;
        EXPECT_GE(sA, 0.0f);
        EXPECT_LE(sA, lengthA * 1.0001f);
        EXPECT_GE(sB, 0.0f);
        EXPECT_LE(sB, lengthB * 1.0001f);
        const KxVector3 uA = (a1 - a0).normalized(), uB = (b1 - b0).normalized();
        const KxVector3 pa = lengthA * lengthA < KX_GEOM_EPSILON ? a0 : a0 + uA * sA;
        const KxVector3 pb = b0 + uB * sB;
        EXPECT_NEAR((pa - pb).dot(pa - pb), d, 1e-4f) << round;
        f32 nearest = FLT_MAX;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const KxVector3 p = a0 + (a1 - a0) * (i / 40.0f), q = b0 + (b1 - b0) * (j / 40.0f);
                nearest = std::fmin(nearest, (p - q).dot(p - q));
            }
        }
        // Nearly parallel pairs take the parallel rule, which treats them as
        // exactly parallel: their answer is only as close as the angle allows.
        const f32 slack = round % 4 == 0 ? 2e-3f * (1.0f + nearest) : 1e-4f;
        EXPECT_LE(d, nearest + slack) << round;
    }
}

TEST(KxClosestPoints, SegmentPlaneCrossing) {
    struct Case {
        const char* name;
        KxVector3 p0, p1;
        KxPlane plane;
        bool hit;
        f32 t;
    };
    const KxPlane ground{{0, 1, 0}, 0};
    const Case cases[] = {
        {"crossing downwards", vec(0, 3, 0), vec(0, -1, 0), ground, true, 3},
        {"parallel above", vec(0, 1, 0), vec(1, 1, 0), ground, false, FLT_MAX},
        {"lying in the plane", vec(0, 0, 0), vec(1, 0, 0), ground, false, FLT_MAX},
        {"plane behind p0", vec(0, 1, 0), vec(0, 3, 0), ground, false, -1},
        {"plane beyond p1", vec(0, 3, 0), vec(0, 1, 0), ground, false, 3},
        {"ending on the plane", vec(0, 2, 0), vec(0, 0, 0), ground, true, 2},
        {"offset plane y = 1", vec(0, 3, 0), vec(0, -1, 0), {{0, 1, 0}, -1}, true, 2},
        {"zero length on the plane", vec(1, 0, 0), vec(1, 0, 0), ground, true, 0},
        {"zero length off the plane", vec(1, 1, 0), vec(1, 1, 0), ground, false, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 t = -7.0f;
        EXPECT_EQ(c.hit, KxCollision::intersectSegmentPlane({c.p0, c.p1}, c.plane, t, KX_GEOM_EPSILON));
        EXPECT_FLOAT_EQ(c.t, t);
    }
}

}  // namespace
