#pragma once
// Shape builders and contact checks of the narrow-phase tests.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid/nPhysicsCollide.h"

namespace nPhysicsCollideTest {

inline nPhysics::ShapeSlot sphere(f32 x, f32 y, f32 z, f32 r) {
    nPhysics::ShapeSlot s;
    s.setSphere(KxSphere{{x, y, z}, r});
    return s;
}

inline nPhysics::ShapeSlot capsule(const KxVector3& p0, const KxVector3& p1, f32 r) {
    nPhysics::ShapeSlot s;
    s.setCapsule(KxCapsule{p0, p1, r});
    return s;
}

inline nPhysics::ShapeSlot cylinder(const KxVector3& p0, const KxVector3& p1, f32 r) {
    nPhysics::ShapeSlot s;
    s.setCylinder(KxCylinder{p0, p1, r});
    return s;
}

inline nPhysics::ShapeSlot segment(const KxVector3& p0, const KxVector3& p1) {
    nPhysics::ShapeSlot s;
    s.mKind = nPhysics::nShapeKind::SEGMENT;
    s.mData[0] = {p0.x, p0.y, p0.z, 0.0f};
    s.mData[1] = {p1.x, p1.y, p1.z, 0.0f};
    return s;
}

// A box turned by angle about the unit axis through its centre.
inline KxOBB orientedBox(const KxVector3& centre, const KxVector3& half, const KxVector3& axis, f32 angle) {
    KxOBB box;
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    const f32 k = 1.0f - c;
    const f32 x = axis.x, y = axis.y, z = axis.z;
    const f32 rows[3][3] = {{c + x * x * k, x * y * k + z * s, x * z * k - y * s},
                            {y * x * k - z * s, c + y * y * k, y * z * k + x * s},
                            {z * x * k + y * s, z * y * k - x * s, c + z * z * k}};
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j) box.coord.m[i][j] = rows[i][j];
    }
    box.coord.m[3][0] = centre.x;
    box.coord.m[3][1] = centre.y;
    box.coord.m[3][2] = centre.z;
    box.coord.m[3][3] = 1.0f;
    box.extent = half;
    return box;
}

inline nPhysics::ShapeSlot box(const KxOBB& b) {
    nPhysics::ShapeSlot s;
    s.setBox(b);
    return s;
}

inline nPhysics::ShapeSlot axisBox(const KxVector3& centre, const KxVector3& half) {
    return box(orientedBox(centre, half, {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f));
}

// Unit normal n; flags enable edge and vertex regions.
inline nPhysics::ShapeSlot triangle(const KxVector3& p0, const KxVector3& p1, const KxVector3& p2, u32 flags) {
    nPhysics::ShapeSlot s;
    const KxVector3 n = (p1 - p0).cross(p2 - p0).normalized();
    s.setTriangle(KxTriangle{p0, p1, p2}, n, flags);
    return s;
}

inline void expectVector(const f32* got, const KxVector3& want, f32 tolerance, const char* what) {
    EXPECT_NEAR(got[0], want.x, tolerance) << what;
    EXPECT_NEAR(got[1], want.y, tolerance) << what;
    EXPECT_NEAR(got[2], want.z, tolerance) << what;
}

inline void expectVector(const KxVector4& got, const KxVector3& want, f32 tolerance, const char* what) {
    const f32 lanes[3] = {got.x, got.y, got.z};
    expectVector(lanes, want, tolerance, what);
}

inline bool allFinite(const nPhysics::Contact& c) {
    return std::isfinite(c.mPointA.x) && std::isfinite(c.mPointA.y) && std::isfinite(c.mPointA.z) &&
           std::isfinite(c.mPointA.w) && std::isfinite(c.mPointB[0]) && std::isfinite(c.mPointB[1]) &&
           std::isfinite(c.mPointB[2]) && std::isfinite(c.mNormal[0]) && std::isfinite(c.mNormal[1]) &&
           std::isfinite(c.mNormal[2]);
}

}  // namespace nPhysicsCollideTest
