// Random pairs of the point, sphere, segment and box contacts and of the
// capsule and sphere sweeps against a reference computed here in double
// precision: closest points by brute force over every feature, and for the
// cylinder, the segments, the boxes and the sweeps by searching functions
// that are convex along a segment or the motion (the distance from a point
// moving on a line to a convex set).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>

#include "geometry/contact/KxCapsuleSweeps.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/pair/KxCylinderContacts.h"
#include "geometry/pair/KxTriangleContacts.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

constexpr int kPairs = 10000;
// Results this near a threshold may fall either way in float.
constexpr double kBorder = 1e-3;

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(D3 a) { return std::sqrt(dot(a, a)); }
D3 of(const KxVector3& v) { return {v.x, v.y, v.z}; }

double segmentPointDistance(D3 a, D3 b, D3 p) {
    const D3 e = b - a;
    const double ee = dot(e, e);
    const double t = ee > 0 ? std::fmin(1.0, std::fmax(0.0, dot(p - a, e) / ee)) : 0.0;
    return length(p - (a + e * t));
}

// Every feature of the triangle: the face when the foot lies inside, and the three edges.
double trianglePointDistance(const KxTriangle& t, D3 p) {
    const D3 a = of(t.p0), b = of(t.p1), c = of(t.p2);
    double best = std::fmin(segmentPointDistance(a, b, p),
                            std::fmin(segmentPointDistance(b, c, p), segmentPointDistance(c, a, p)));
    const D3 n = cross(b - a, c - a);
    const double nn = dot(n, n);
    const double wa = dot(cross(c - b, p - b), n) / nn;
    const double wb = dot(cross(a - c, p - c), n) / nn;
    if (wa >= 0 && wb >= 0 && wa + wb <= 1) {
        best = std::fmin(best, std::fabs(dot(p - a, n)) / std::sqrt(nn));
    }
    return best;
}

// Signed distance from p to the solid cylinder (negative inside); convex in p.
double cylinderSignedDistance(const KxCylinder& c, D3 p) {
    const D3 a = of(c.p0);
    const D3 axis = of(c.p1) - a;
    const double len = length(axis);
    const D3 u = axis * (1.0 / len);
    const double h = dot(p - a, u);
    const double radial = length((p - a) - u * h);
    const double outRadial = radial - c.r;
    const double outAxial = std::fmax(-h, h - len);
    if (outRadial <= 0 && outAxial <= 0) {
        return std::fmax(outRadial, outAxial);
    }
    return std::hypot(std::fmax(outRadial, 0.0), std::fmax(outAxial, 0.0));
}

// The least of a function convex on [lo, hi] by golden sections; at is its place.
template <class F>
double convexMinimum(F f, double lo, double hi, double& at) {
    const double g = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 80; ++i) {
        if (f1 < f2) {
            hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = f(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = f(x2);
        }
    }
    at = (lo + hi) / 2;
    double best = f(at);
    for (const double end : {lo, hi}) {
        best = std::fmin(best, f(end));
    }
    return best;
}

// The first root of a gap that is positive at 0 and falls to its least value
// at `closest`: bisection on [0, closest].
template <typename F>
double firstRoot(F gap, double closest) {
    double lo = 0, hi = closest;
    for (int k = 0; k < 60; ++k) {
        (gap((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
    }
    return lo;
}

double boxPointDistance(const KxAABB& box, D3 p) {
    const D3 lo = of(box.minpos), hi = of(box.maxpos);
    const D3 outside{std::fmax(0.0, std::fmax(lo.x - p.x, p.x - hi.x)), std::fmax(0.0, std::fmax(lo.y - p.y, p.y - hi.y)),
                     std::fmax(0.0, std::fmax(lo.z - p.z, p.z - hi.z))};
    return length(outside);
}

// The least of a distance to a convex set along the segment a-b; at is the
// segment's parameter there.
template <class F>
double segmentMinimum(F distanceTo, D3 a, D3 b, double& at) {
    const D3 d = b - a;
    return convexMinimum([&](double s) { return distanceTo(a + d * s); }, 0, 1, at);
}

// Two apart convex polyhedra have closest points of which one lies on an
// edge of its shape (both on faces only when the faces are parallel, and
// then an edge point does as well): the triangle's edges against the box
// and the box's twelve edges against the triangle.
double triangleBoxDistance(const KxTriangle& t, const KxAABB& box) {
    const auto toBox = [&](D3 p) { return boxPointDistance(box, p); };
    const auto toTriangle = [&](D3 p) { return trianglePointDistance(t, p); };
    const D3 corners[3] = {of(t.p0), of(t.p1), of(t.p2)};
    double at = 0, best = 1e30;
    for (int i = 0; i < 3; ++i) {
        best = std::fmin(best, segmentMinimum(toBox, corners[i], corners[(i + 1) % 3], at));
    }
    const D3 lo = of(box.minpos), hi = of(box.maxpos);
    for (int k = 0; k < 3; ++k) {
        for (int corner = 0; corner < 4; ++corner) {
            // The edge along axis k through the corner picked on the other two.
            double from[3] = {lo.x, lo.y, lo.z}, to[3];
            const double top[3] = {hi.x, hi.y, hi.z};
            from[(k + 1) % 3] = corner & 1 ? top[(k + 1) % 3] : from[(k + 1) % 3];
            from[(k + 2) % 3] = corner & 2 ? top[(k + 2) % 3] : from[(k + 2) % 3];
            std::copy(from, from + 3, to);
            to[k] = top[k];
            best = std::fmin(best, segmentMinimum(toTriangle, {from[0], from[1], from[2]}, {to[0], to[1], to[2]}, at));
        }
    }
    return best;
}

// Whether the segment a-b passes through the triangle clear of its edges
// and of the segment's ends by `margin` (in barycentric weight and segment
// parameter).
bool crossesClearly(const KxTriangle& t, D3 a, D3 b, double margin) {
    const D3 p0 = of(t.p0), p1 = of(t.p1), p2 = of(t.p2);
    const D3 n = cross(p1 - p0, p2 - p0);
    const double da = dot(a - p0, n), db = dot(b - p0, n);
    if (da * db >= 0) {
        return false;
    }
    const double s = da / (da - db);
    const D3 x = a + (b - a) * s;
    const double nn = dot(n, n);
    const double w0 = dot(cross(p2 - p1, x - p1), n) / nn, w1 = dot(cross(p0 - p2, x - p2), n) / nn;
    return s > margin && s < 1 - margin && w0 > margin && w1 > margin && 1 - w0 - w1 > margin;
}

struct Random {
    std::mt19937 engine{124};
    f32 in(f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(engine); }
    KxVector3 point(f32 size) { return vec(in(-size, size), in(-size, size), in(-size, size)); }
    // Acute, obtuse and sliver triangles: the third corner is sometimes put
    // near the line of the first two.
    KxTriangle triangle() {
        const KxVector3 p0 = point(1), p1 = point(1);
        KxVector3 p2 = point(1);
        if (in(0, 1) < 0.3f) {
            p2 = p0 + (p1 - p0) * in(-0.5f, 1.5f) + point(0.05f);
        }
        return {p0, p1, p2};
    }
    // Around the triangle, or in its plane near its edges.
    KxVector3 near(const KxTriangle& t) {
        if (in(0, 1) < 0.5f) {
            return point(2);
        }
        const f32 u = in(-0.6f, 1.6f), v = in(-0.6f, 1.6f);
        const KxVector3 n = (t.p1 - t.p0).cross(t.p2 - t.p0).normalized();
        const f32 height = in(0, 1) < 0.3f ? 0.0f : in(-0.05f, 0.05f);
        return t.p0 + (t.p1 - t.p0) * u + (t.p2 - t.p0) * v + n * height;
    }
};

struct Tally {
    int compared = 0;
    int hits = 0;
    int misses = 0;
};

}  // namespace

TEST(KxRandomPairsReference, TrianglePointAndSphereDistancesAreExact) {
    Random random;
    Tally points, spheres;
    for (int i = 0; i < kPairs; ++i) {
        const KxTriangle t = random.triangle();
        const KxVector3 p = random.near(t);
        const double reference = trianglePointDistance(t, of(p));
        KxContact record;
        const bool on = getContactTrianglePoint(t, p, &record);
        // On within 0.001 of the face or 0.0316 of an edge: apart beyond both.
        if (reference > 0.0317 + kBorder) {
            ++points.compared;
            EXPECT_FALSE(on) << i;
            EXPECT_NEAR(reference, record.separation, 1e-4) << i;
            EXPECT_NEAR(reference, length(of(p) - of(record.point)), 1e-4) << i;
        } else if (reference < 0.001 - 1e-4) {
            ++points.hits;
            EXPECT_TRUE(on) << i;
        }
        const KxSphere sphere{kxToFloat3(p), random.in(0.05f, 1.0f)};
        const double gap = reference - sphere.r;
        KxContact onTriangle;
        const bool touch = getContactSphereTriangle(t, sphere, &onTriangle, nullptr);
        if (std::fabs(gap - 0.001) > kBorder) {
            ++spheres.compared;
            EXPECT_EQ(gap < 0.001, touch) << i << " gap " << gap;
            if (reference > 0.0317 + kBorder) {
                EXPECT_NEAR(gap, onTriangle.separation, 1e-4) << i;
            }
        }
    }
    EXPECT_GT(points.compared, kPairs / 2);
    EXPECT_GT(points.hits, kPairs / 100);
    EXPECT_GT(spheres.compared, kPairs * 9 / 10);
}

TEST(KxRandomPairsReference, CylinderSegmentDistancesAreExact) {
    Random random;
    Tally tally;
    for (int i = 0; i < kPairs; ++i) {
        const KxCylinder c{random.point(1), random.point(1), random.in(0.1f, 1.0f)};
        if ((c.p1 - c.p0).length() < 0.1f) {
            continue;
        }
        // Half the segments start about an end cap.
        const KxVector3 cap = random.in(0, 1) < 0.5f ? c.p0 : c.p1;
        const KxVector3 s0 = random.in(0, 1) < 0.5f ? cap + random.point(1.0f) : random.point(2);
        const KxLineSegment segment{s0, s0 + random.point(1.5f)};
        const D3 a = of(segment.p0), d = of(segment.p1) - a;
        double at = 0;
        const double reference =
            convexMinimum([&](double s) { return cylinderSignedDistance(c, a + d * s); }, 0, 1, at);
        KxContact record;
        const bool hit = getContactCylinderSegment(c, segment, &record, nullptr);
        if (reference > kBorder) {
            ++tally.compared;
            EXPECT_FALSE(hit) << i;
            EXPECT_NEAR(reference, record.separation, 1e-4) << i << " reference " << reference;
        } else if (reference < -kBorder) {
            ++tally.hits;
            EXPECT_TRUE(hit) << i << " depth " << reference;
        }
    }
    EXPECT_GT(tally.compared, kPairs / 2);
    EXPECT_GT(tally.hits, kPairs / 20);
}

TEST(KxRandomPairsReference, CapsuleSphereSweepsMeetAtTheFirstTouch) {
    Random random;
    Tally tally;
    for (int i = 0; i < kPairs; ++i) {
        const KxCapsule capsule{random.point(1), random.point(1), random.in(0.1f, 0.6f)};
        const KxSphere sphere{kxToFloat3(random.point(3)), random.in(0.1f, 1.0f)};
        // Mostly toward the sphere, so that many pass near it.
        const KxVector3 mid = (capsule.p0 + capsule.p1) * 0.5f;
        const KxVector3 m = (kxToVector3(sphere.pos) - mid) * random.in(0.2f, 1.6f) + random.point(1.5f);
        if ((capsule.p1 - capsule.p0).length() < 0.01f || m.dot(m) < 0.01f) {
            continue;
        }
        const D3 p0 = of(capsule.p0), p1 = of(capsule.p1), c = of(kxToVector3(sphere.pos)), dm = of(m);
        const double reach = double(capsule.r) + sphere.r;
        const auto gap = [&](double t) { return segmentPointDistance(p0 + dm * t, p1 + dm * t, c) - reach; };
        double closest = 0;
        const double least = convexMinimum(gap, 0, 1, closest);
        f32 distance = -1.0f;
        KxContact a, b;
        const bool hit = sweepCapsuleSphere(capsule, sphere, m, &distance, &a, &b);
        const double scale = std::fmax(1.0, length(dm));
        if (gap(0) < -kBorder) {
            ++tally.hits;
            EXPECT_TRUE(hit) << i;
            EXPECT_EQ(0.0f, distance) << i;
        } else if (gap(0) > kBorder && least < -kBorder) {
            // The first root lies before the least gap, where the gap falls.
            const double lo = firstRoot(gap, closest);
            ++tally.hits;
            EXPECT_TRUE(hit) << i;
            if (!hit) {
                continue;
            }
            EXPECT_NEAR(lo * length(dm), distance, 1e-4 * scale) << i;
            // The capsule's record lies on the sphere, its normal toward the centre.
            EXPECT_NEAR(sphere.r, length(of(a.point) - c), 1e-3) << i;
            EXPECT_NEAR(1.0, dot(of(a.normal), (c - of(a.point)) * (1.0 / sphere.r)), 1e-3) << i;
        } else if (least > kBorder) {
            ++tally.misses;
            EXPECT_FALSE(hit) << i;
        }
    }
    EXPECT_GT(tally.hits, kPairs / 5);
    EXPECT_GT(tally.misses, kPairs / 5);
}

TEST(KxRandomPairsReference, TriangleBoxClosestFeaturesAreExact) {
    Random random;
    Tally tally;
    for (int i = 0; i < kPairs; ++i) {
        const KxTriangle t = random.triangle();
        const KxVector3 centre = random.point(2.0f);
        const KxVector3 half = vec(random.in(0.05f, 1.0f), random.in(0.05f, 1.0f), random.in(0.05f, 1.0f));
        const KxAABB box{centre - half, centre + half};
        const double reference = triangleBoxDistance(t, box);
        if (!(reference > kBorder)) {
            continue;  // overlapping pairs have no closest features
        }
        ++tally.compared;
        KxContact onTriangle, onBox;
        EXPECT_FALSE(getClosestTriangleAABB(t, box, &onTriangle, &onBox)) << i;
        EXPECT_NEAR(reference, onTriangle.separation, 1e-4) << i;
        EXPECT_NEAR(reference, length(of(onTriangle.point) - of(onBox.point)), 1e-4) << i;
        EXPECT_NEAR(0.0, trianglePointDistance(t, of(onTriangle.point)), 1e-4) << i;
        EXPECT_NEAR(0.0, boxPointDistance(box, of(onBox.point)), 1e-4) << i;
    }
    EXPECT_GT(tally.compared, kPairs / 2);
}

TEST(KxRandomPairsReference, TriangleSegmentDistancesAreExact) {
    Random random;
    Tally tally;
    const auto along = [](const KxLineSegment& s, double distance) {
        const D3 a = of(s.p0), d = of(s.p1) - a;
        return a + d * (distance / length(d));
    };
    for (int i = 0; i < kPairs; ++i) {
        const KxTriangle t = random.triangle();
        const KxVector3 s0 = random.near(t);
        const KxLineSegment segment{s0, s0 + random.point(1.5f)};
        if ((segment.p1 - segment.p0).length() < 0.01f) {
            continue;
        }
        const D3 a = of(segment.p0), b = of(segment.p1);
        double at = 0;
        const double reference = segmentMinimum([&](D3 p) { return trianglePointDistance(t, p); }, a, b, at);
        KxContact record;
        f32 distance = -1.0f;
        const bool hit = getContactTriangleSegment(t, segment, &record, &distance);
        // Touching within 0.0316 in the plane, apart beyond it everywhere.
        if (reference > 0.0317 + kBorder) {
            ++tally.compared;
            EXPECT_FALSE(hit) << i;
            EXPECT_NEAR(reference, record.separation, 1e-4) << i;
            EXPECT_NEAR(0.0, trianglePointDistance(t, of(record.point)), 1e-4) << i;
            EXPECT_NEAR(reference, trianglePointDistance(t, along(segment, distance)), 1e-4) << i;
        } else if (crossesClearly(t, a, b, kBorder)) {
            ++tally.hits;
            EXPECT_TRUE(hit) << i;
        }
    }
    EXPECT_GT(tally.compared, kPairs / 2);
    EXPECT_GT(tally.hits, kPairs / 100);
}

TEST(KxRandomPairsReference, SphereTriangleSweepsMeetAtTheFirstTouch) {
    Random random;
    Tally tally;
    for (int i = 0; i < kPairs; ++i) {
        const KxTriangle t = random.triangle();
        const KxSphere sphere{kxToFloat3(random.point(2.5f)), random.in(0.05f, 0.6f)};
        // Mostly toward the triangle, so that many pass near it.
        const KxVector3 middle = (t.p0 + t.p1 + t.p2) * (1.0f / 3.0f);
        const KxVector3 m = (middle - kxToVector3(sphere.pos)) * random.in(0.2f, 1.6f) + random.point(1.5f);
        if (m.dot(m) < 0.01f) {
            continue;
        }
        const D3 c = of(kxToVector3(sphere.pos)), dm = of(m);
        const auto gap = [&](double s) { return trianglePointDistance(t, c + dm * s) - sphere.r; };
        double closest = 0;
        const double least = convexMinimum(gap, 0, 1, closest);
        f32 distance = -1.0f;
        KxContact a, b;
        const bool hit = sweepSphereTriangle(sphere, t, m, &distance, &a, &b);
        const double scale = std::fmax(1.0, length(dm));
        if (gap(0) < -kBorder) {
            ++tally.hits;
            EXPECT_TRUE(hit) << i;
            EXPECT_EQ(0.0f, distance) << i;
        } else if (gap(0) > kBorder && least < -kBorder) {
            // The first root lies before the least gap, where the gap falls.
            const double lo = firstRoot(gap, closest);
            ++tally.hits;
            EXPECT_TRUE(hit) << i;
            if (!hit) {
                continue;
            }
            EXPECT_NEAR(lo * length(dm), distance, 1e-4 * scale) << i;
            // The touching point lies on the triangle, a radius from the centre then.
            const D3 then = c + dm * (distance / length(dm));
            EXPECT_NEAR(0.0, trianglePointDistance(t, of(a.point)), 1e-3) << i;
            EXPECT_NEAR(sphere.r, length(of(a.point) - then), 1e-3) << i;
        } else if (least > kBorder) {
            ++tally.misses;
            EXPECT_FALSE(hit) << i;
        }
    }
    EXPECT_GT(tally.hits, kPairs / 5);
    EXPECT_GT(tally.misses, kPairs / 10);
}
