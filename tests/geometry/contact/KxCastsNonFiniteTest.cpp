// The ray, line, segment and vertical-ray casts and the triangle contacts of
// linear shapes on values that are not numbers, infinite or huge: each must
// return (the sanitizers watch every call), one such value everywhere answers
// false, and a true answer carries a finite distance and point.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxRayYTests.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/pair/KxTriangleLinearContacts.h"
#include "geometry/support/GeometryTestSupport.h"
#include "geometry/support/SpecialShapes.h"

namespace {

using namespace KxCollision;

// One cast: fills t and the first record, answers the hit.
using Cast = std::function<bool(const Shapes&, f32&, KxContact&)>;

std::vector<std::pair<const char*, Cast>> casts() {
    return {
        {"ray-aabb", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayAABB(s.ray, s.box, &t, &r, nullptr); }},
        {"ray-obb", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayOBB(s.ray, s.obb, &t, &r, nullptr); }},
        {"ray-capsule", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayCapsule(s.ray, s.capsule, &t, &r, nullptr); }},
        {"ray-sphere", [](const Shapes& s, f32& t, KxContact& r) { return intersectRaySphere(s.ray, s.sphere, &t, &r, nullptr); }},
        {"ray-plane", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayPlane(s.ray, s.plane, &t, &r, nullptr); }},
        {"ray-planeXZ", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayPlaneXZ(s.ray, {s.plane.dist}, &t, &r, nullptr); }},
        {"ray-triangle", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayTriangle(s.ray, s.triangle, &t, &r, nullptr); }},
        {"line-aabb", [](const Shapes& s, f32& t, KxContact& r) { t = 0; return intersectLineAABB(s.line, s.box, nullptr, &r, nullptr); }},
        {"line-obb", [](const Shapes& s, f32& t, KxContact& r) { t = 0; return intersectLineOBB(s.line, s.obb, nullptr, &r, nullptr); }},
        {"line-capsule", [](const Shapes& s, f32& t, KxContact& r) { return intersectLineCapsule(s.line, s.capsule, &t, &r, nullptr); }},
        {"line-sphere", [](const Shapes& s, f32& t, KxContact& r) { return intersectLineSphere(s.line, s.sphere, &t, &r, nullptr); }},
        {"line-plane", [](const Shapes& s, f32& t, KxContact& r) { return intersectLinePlane(s.line, s.plane, &t, &r, nullptr); }},
        {"line-triangle", [](const Shapes& s, f32& t, KxContact& r) { return intersectLineTriangle(s.line, s.triangle, &t, &r, nullptr); }},
        {"segment-aabb", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentAABB(s.segment, s.box, &t, &r, nullptr); }},
        {"segment-obb", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentOBB(s.segment, s.obb, &t, &r, nullptr); }},
        {"segment-capsule", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentCapsule(s.segment, s.capsule, &t, &r, nullptr); }},
        {"segment-sphere", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentSphere(s.segment, s.sphere, &t, &r, nullptr); }},
        {"segment-planeXZ", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentPlaneXZ(s.segment, {s.plane.dist}, &t, &r, nullptr); }},
        {"segment-triangle", [](const Shapes& s, f32& t, KxContact& r) { return intersectSegmentTriangle({s.d, s.c}, s.triangle, &t, &r, nullptr); }},
        {"rayY-aabb", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayYAABB(s.rayY, s.box, &t, &r, nullptr); }},
        {"rayY-obb", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayYOBB(s.rayY, s.obb, &t, &r, nullptr); }},
        {"rayY-capsule", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayYCapsule(s.rayY, s.capsule, &t, &r, nullptr); }},
        {"rayY-sphere", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayYSphere(s.rayY, s.sphere, &t, &r, nullptr); }},
        {"rayY-planeXZ", [](const Shapes& s, f32& t, KxContact& r) { return intersectRayYPlaneXZ(s.rayY, {s.plane.dist}, &t, &r, nullptr); }},
        {"disc crossings", [](const Shapes& s, f32& t, KxContact& r) {
             r.clear();
             return getRayDiscCrossing(s.ray, s.plane, s.a, s.sphere.r, &t, &r.point) ||
                    getLineDiscCrossing(s.line, s.plane, s.a, s.sphere.r, &t, &r.point) ||
                    getSegmentDiscCrossing(s.segment, s.plane, s.c, s.sphere.r, &t, &r.point, 0.1f);
         }},
        {"triangle-segment", [](const Shapes& s, f32& t, KxContact& r) { return getContactTriangleSegment(s.triangle, {s.d, s.c}, &r, &t); }},
        {"capsule-triangle", [](const Shapes& s, f32& t, KxContact& r) { t = 0; return getContactCapsuleTriangle(s.triangle, s.capsule, &r, nullptr); }},
        {"triangle-line", [](const Shapes& s, f32& t, KxContact& r) { return getContactTriangleLine(s.triangle, s.line, &r, &t); }},
        {"triangle-ray", [](const Shapes& s, f32& t, KxContact& r) { return getContactTriangleRay(s.triangle, s.ray, &r, &t); }},
    };
}

TEST(KxCastsNonFinite, OneSpecialValueEverywhereAnswersFalse) {
    for (f32 special : {NAN, INFINITY, -INFINITY}) {
        f32 values[24];
        std::fill(std::begin(values), std::end(values), special);
        const Shapes shapes(values);
        for (const auto& [name, cast] : casts()) {
            f32 t = 0.0f;
            KxContact record;
            EXPECT_FALSE(cast(shapes, t, record)) << name << " with " << special;
        }
    }
}

TEST(KxCastsNonFinite, MixedValuesAnswerTrueOnlyWhenFinite) {
    for (f32 special : {NAN, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e-40f}) {
        for (int stride = 2; stride <= 5; ++stride) {
            f32 values[24];
            for (int i = 0; i < 24; ++i) {
                values[i] = i % stride == 0 ? special : static_cast<f32>(i % 7) * 0.5f - 1.0f;
            }
            const Shapes shapes(values);
            for (const auto& [name, cast] : casts()) {
                f32 t = 0.0f;
                KxContact record;
                if (cast(shapes, t, record) && special != FLT_MAX && special != -FLT_MAX) {
                    EXPECT_TRUE(std::isfinite(t) && isFiniteVector(record.point))
                        << name << " with " << special << " every " << stride;
                }
            }
        }
    }
}

}  // namespace
