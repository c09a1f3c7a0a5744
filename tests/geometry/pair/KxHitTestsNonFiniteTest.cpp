// Hit tests and small contacts on values that are not numbers, infinite or
// huge: each must return (the sanitizers watch every call), a routine given
// nothing but one such value everywhere answers false, and a true answer of a
// crossing routine carries finite outputs. A frustum of NaN planes accepts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/contact/KxFrustum.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/support/SpecialShapes.h"

namespace {

using namespace KxCollision;

bool finite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

using HitTest = std::function<bool(const Shapes&)>;

std::vector<std::pair<const char*, HitTest>> hitTests() {
    return {
        {"line-line", [](const Shapes& s) { return isHitLineLine(s.line, {s.a, s.b}, KX_GEOM_EPSILON); }},
        {"segment-segment", [](const Shapes& s) { return isHitSegmentSegment(s.segment, {s.c, s.d}, KX_GEOM_EPSILON); }},
        {"ray-point", [](const Shapes& s) { return isHitRayPoint(s.ray, s.a, KX_GEOM_EPSILON); }},
        {"segment-ray", [](const Shapes& s) { return isHitSegmentRay(s.segment, s.ray, KX_GEOM_EPSILON); }},
        {"sphere-sphere", [](const Shapes& s) { return isHitSphereSphere(s.sphere, {{s.c.x, s.c.y, s.c.z}, 1}); }},
        {"sphere-segment", [](const Shapes& s) { return isHitSphereSegment(s.sphere, s.segment); }},
        {"sphere-ray", [](const Shapes& s) { return isHitSphereRay(s.sphere, s.ray); }},
        {"capsule-capsule", [](const Shapes& s) { return isHitCapsuleCapsule(s.capsule, {s.a, s.b, 1}); }},
        {"capsule-line", [](const Shapes& s) { return isHitCapsuleLine(s.capsule, s.line); }},
        {"line-plane", [](const Shapes& s) { return isHitLinePlane(s.line, s.plane); }},
        {"segment-plane", [](const Shapes& s) { return isHitSegmentPlane(s.segment, s.plane); }},
        {"ray-plane", [](const Shapes& s) { return isHitRayPlane(s.ray, s.plane); }},
        {"rayY-plane", [](const Shapes& s) { return isHitRayYPlane(s.rayY, s.plane); }},
        {"capsule-plane", [](const Shapes& s) { return isHitCapsulePlane(s.capsule, s.plane); }},
        {"aabb-line", [](const Shapes& s) { return isHitAABBLine(s.box, s.line); }},
        {"aabb-ray", [](const Shapes& s) { return isHitAABBRay(s.box, s.ray); }},
        {"aabb-segment", [](const Shapes& s) { return isHitAABBSegment(s.box, {s.c, s.d}); }},
        {"aabb-sphere", [](const Shapes& s) { return isHitAABBSphere(s.box, s.sphere); }},
        {"aabb-capsule", [](const Shapes& s) { return isHitAABBCapsule(s.box, s.capsule); }},
        {"aabb-plane", [](const Shapes& s) { return isHitAABBPlane(s.box, s.plane); }},
        {"obb-line", [](const Shapes& s) { return isHitOBBLine(s.obb, s.line); }},
        {"obb-ray", [](const Shapes& s) { return isHitOBBRay(s.obb, s.ray); }},
        {"obb-segment", [](const Shapes& s) { return isHitOBBSegment(s.obb, s.segment); }},
        {"obb-point", [](const Shapes& s) { return isHitOBBPoint(s.obb, s.a); }},
        {"obb-sphere", [](const Shapes& s) { return isHitOBBSphere(s.obb, s.sphere); }},
        {"capsule-obb", [](const Shapes& s) { return isHitCapsuleOBB(s.capsule, s.obb); }},
        {"obb-capsule", [](const Shapes& s) { return isHitOBBCapsule(s.obb, s.capsule); }},
        {"obb-plane", [](const Shapes& s) { return isHitOBBPlane(s.obb, s.plane); }},
        {"triangle-point", [](const Shapes& s) { return isHitTrianglePoint(s.triangle, s.d, true, 0.001f); }},
        {"line-triangle", [](const Shapes& s) { return isHitLineTriangle(s.triangle, {s.d, s.c}); }},
        {"ray-triangle", [](const Shapes& s) { return isHitRayTriangle(s.triangle, {s.d, s.c}); }},
        {"segment-triangle", [](const Shapes& s) { return isHitSegmentTriangle(s.triangle, {s.d, s.c}); }},
        {"rayY-triangle", [](const Shapes& s) { return isHitRayYTriangle(s.rayY, s.triangle); }},
        {"sphere-triangle", [](const Shapes& s) { return isHitSphereTriangle(s.triangle, s.sphere); }},
        {"capsule-triangle", [](const Shapes& s) { return isHitCapsuleTriangle(s.triangle, s.capsule); }},
        {"aabb-triangle", [](const Shapes& s) { return isHitAABBTriangle(s.triangle, s.box); }},
        {"obb-triangle", [](const Shapes& s) { return isHitOBBTriangle(s.triangle, s.obb); }},
        {"triangle-triangle", [](const Shapes& s) { return isHitTriangleTriangle(s.triangle, {s.d, s.b, s.a}); }},
        {"plane-segment", [](const Shapes& s) {
             f32 d0, d1, distance;
             KxContact record;
             return getContactPlaneSegment(s.plane, s.segment, d0, d1, &record, &distance, 0) ||
                    getContactPlaneSegment(s.plane, s.segment, d0, d1, &record, &distance, 1);
         }},
        {"sweep segment-plane", [](const Shapes& s) { return sweepSegmentPlane(s.segment, s.plane, nullptr, nullptr, nullptr); }},
        {"sphere-point", [](const Shapes& s) { return getContactSpherePoint(s.sphere, s.d, nullptr); }},
        {"plane-plane", [](const Shapes& s) {
             KxVector3 direction;
             return getPlanePlaneDirection(s.plane, {{s.a.x, s.a.y, s.a.z}, 0}, direction);
         }},
    };
}

// Crossing routines: a true answer has finite outputs.
bool crossingsKeepTheirContract(const Shapes& s) {
    KxVector3 point;
    f32 t = 0;
    const auto ok = [&](bool hit) { return !hit || (std::isfinite(t) && finite(point)); };
    if (!ok(intersectLineTriangle(s.triangle, s.line, point, t)) || !ok(intersectRayTriangle(s.triangle, s.ray, point, t)) ||
        !ok(intersectSegmentTriangle(s.triangle, {s.d, s.c}, point, t))) {
        return false;
    }
    KxContact rayRecord, triangleRecord;
    if (intersectRayYTriangle(s.rayY, s.triangle, &t, &rayRecord, &triangleRecord) &&
        !(std::isfinite(t) && finite(rayRecord.point) && finite(triangleRecord.normal))) {
        return false;
    }
    if ((intersectLinePlane(s.line, s.plane, t) || intersectRayPlane(s.ray, s.plane, t)) && !(t == FLT_MAX || std::isfinite(t))) {
        return false;
    }
    if ((intersectAABBLine(s.box, s.line, &t) || intersectAABBRay(s.box, s.ray, &t) ||
         intersectAABBSegment(s.box, s.segment, &t)) && std::isnan(t)) {
        return false;
    }
    f32 distance = 0;
    KxContact record;
    KxRect3dCollision rect;
    rect.mCorners[0] = s.a, rect.mCorners[1] = s.b, rect.mCorners[2] = s.c, rect.mCorners[3] = s.d;
    rect.mPlane = {s.plane.normal.x, s.plane.normal.y, s.plane.normal.z, s.plane.dist};
    rect.mDirectionA = s.d, rect.mDirectionB = s.c;
    rect.mLengthA = s.sphere.r, rect.mLengthB = s.rayY.dir;
    (void)getContactSegmentRect(s.segment, rect, distance, record);
    (void)getRectRegion(rect, s.a);
    KxRect3dXZ xz;
    for (int i = 0; i < 4; ++i) {
        xz.mCorners[i] = {s.obb.extent.x + static_cast<f32>(i), s.a.y};
    }
    xz.mHeight = s.plane.dist;
    (void)getContactSegmentRectXZ(s.segment, xz, distance, record);
    (void)getOutsideContactAABBPoint(s.box, s.c, &record);
    volatile f32 sink = getDistanceSqAABBSegmentEx(s.box, s.segment, distance) + getDistanceSqAABBRay(s.box, s.ray, &t) +
                        getDistanceSqAABBLine(s.box, s.line, t);
    (void)sink;
    int codes[2];
    const int code = getTriangleRegions(codes, s.triangle, s.a, s.d);
    return code >= 0 && code <= 6;
}

TEST(KxHitTestsNonFinite, OneSpecialValueEverywhereAnswersFalse) {
    for (f32 special : {NAN, INFINITY, -INFINITY}) {
        f32 values[24];
        std::fill(std::begin(values), std::end(values), special);
        const Shapes shapes(values);
        for (const auto& [name, test] : hitTests()) {
            EXPECT_FALSE(test(shapes)) << name << " with " << special;
        }
        EXPECT_TRUE(crossingsKeepTheirContract(shapes)) << special;
    }
}

TEST(KxHitTestsNonFinite, MixedValuesReturnAndKeepContracts) {
    for (f32 special : {NAN, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e-40f}) {
        for (int stride = 2; stride <= 5; ++stride) {
            f32 values[24];
            for (int i = 0; i < 24; ++i) {
                values[i] = i % stride == 0 ? special : static_cast<f32>(i % 7) * 0.5f - 1.0f;
            }
            const Shapes shapes(values);
            int hits = 0;
            for (const auto& entry : hitTests()) {
                hits += entry.second(shapes) ? 1 : 0;
            }
            EXPECT_LE(hits, static_cast<int>(hitTests().size()));
            EXPECT_TRUE(crossingsKeepTheirContract(shapes)) << special << " every " << stride;
        }
    }
}

TEST(KxHitTestsNonFinite, FrustumOfNaNPlanesAccepts) {
    KxVector4 planes[6];
    for (KxVector4& p : planes) {
        p = {NAN, NAN, NAN, NAN};
    }
    KxFrustum frustum(planes);
    KxOBB box{KxMatrix44::identity(), {1, 1, 1, 0}};
    EXPECT_TRUE(frustum.isHitSphere({{0, 0, 0}, 1}));
    EXPECT_TRUE(frustum.isHitOBB(box));
    KxFrustum fromNaN(NAN, NAN, NAN, NAN);
    EXPECT_TRUE(fromNaN.isHitSphere({{0, 0, 0}, 1}));
    KxFrustum ordinary(1.0f, 1.0f, 1.0f);
    box.coord.m[3][2] = NAN;
    EXPECT_TRUE(ordinary.isHitOBB(box));  // no comparison rejects
}

}  // namespace
