// Bounds, bounding spheres and degeneracy of the shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/support/GeometryTestSupport.h"
#include "geometry/support/MadeShape.h"

namespace {

template <class T>
using Made = MadeShape<T>;

TEST(KxGeometryBounds, OpenShapesHaveTheUnitBoxAndSphere) {
    Made<KxGeomLine> line;
    Made<KxGeomRay> ray;
    Made<KxGeomRayY> rayY;
    Made<KxGeomPlane> plane;
    Made<KxGeomPlaneXZ> planeXZ;
    for (KxGeometry* shape : {static_cast<KxGeometry*>(line.shape), static_cast<KxGeometry*>(ray.shape),
                              static_cast<KxGeometry*>(rayY.shape), static_cast<KxGeometry*>(plane.shape),
                              static_cast<KxGeometry*>(planeXZ.shape)}) {
        SCOPED_TRACE(shape->getDTI()->getName());
        KxAABB box;
        shape->getAABB(box);
        EXPECT_VEC_EQ(vec(-1, -1, -1), box.minpos);
        EXPECT_VEC_EQ(vec(1, 1, 1), box.maxpos);
        KxSphere sphere{{5, 5, 5}, 5};
        shape->getBoundingSphere(sphere);
        EXPECT_VEC_EQ(vec(0, 0, 0), kxToVector3(sphere.pos));
        EXPECT_EQ(1.0f, sphere.r);
        EXPECT_FALSE(shape->isDegenerate());
    }
}

TEST(KxGeometryBounds, BoxesAndSpheresOfTheSolids) {
    struct Case {
        const char* name;
        KxGeometry* shape;
        KxAABB box;
        KxVector3 centre;
        f32 radius;
    };
    Made<KxGeomSphere> sphere;
    sphere->mSphere = {{1, 2, 3}, 2};
    Made<KxGeomAABB> aabb;
    aabb->mAABB = {vec(0, 0, 0), vec(2, 4, 4)};
    Made<KxGeomLineSegment> segment;
    segment->mLineSegment = {vec(3, 0, 0), vec(-1, 3, 0)};
    Made<KxGeomCapsule> capsule;
    capsule->mCapsule = {vec(0, 0, 0), vec(0, 4, 0), 1};
    Made<KxGeomCylinder> cylinder;
    cylinder->mCylinder = {vec(0, 0, 0), vec(0, 0, -2), 0.5f};
    Made<KxGeomOBB> obb;  // turned 90 degrees about z, centre (1, 1, 1), scaled rows of length 2
    obb->mOBB = {{{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}}}, vec(1, 2, 3)};
    Made<KxGeomTriangle> triangle;
    triangle->mTriangle = {vec(0, 0, 0), vec(4, 0, 0), vec(0, 2, 0)};
    const Case cases[] = {
        {"sphere", sphere.shape, {vec(-1, 0, 1), vec(3, 4, 5)}, vec(1, 2, 3), 2},
        {"aabb", aabb.shape, {vec(0, 0, 0), vec(2, 4, 4)}, vec(1, 2, 2), 3},
        {"segment", segment.shape, {vec(-1, 0, 0), vec(3, 3, 0)}, vec(1, 1.5f, 0), 2.5f},
        {"capsule", capsule.shape, {vec(-1, -1, -1), vec(1, 5, 1)}, vec(0, 2, 0), 3},
        {"cylinder", cylinder.shape, {vec(-0.5f, -0.5f, -2.5f), vec(0.5f, 0.5f, 0.5f)}, vec(0, 0, -1), 1.5f},
        {"obb", obb.shape, {vec(-3, -1, -5), vec(5, 3, 7)}, vec(1, 1, 1), std::sqrt(14.0f * 4.0f)},
        {"triangle", triangle.shape, {vec(0, 0, 0), vec(4, 2, 0)}, vec(2, 1, 0), 2.2360680f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxAABB box;
        c.shape->getAABB(box);
        EXPECT_VEC_NEAR(c.box.minpos, box.minpos, 1e-5f);
        EXPECT_VEC_NEAR(c.box.maxpos, box.maxpos, 1e-5f);
        KxSphere bounds;
        c.shape->getBoundingSphere(bounds);
        EXPECT_VEC_NEAR(c.centre, kxToVector3(bounds.pos), 1e-5f);
        EXPECT_NEAR(c.radius, bounds.r, 1e-5f);
    }
}

TEST(KxGeometryBounds, Degeneracy) {
    struct TriangleCase {
        const char* name;
        KxTriangle triangle;
        bool degenerate;
    };
    const TriangleCase triangles[] = {
        {"collinear", {vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)}, true},
        {"tiny area", {vec(0, 0, 0), vec(0.005f, 0, 0), vec(0, 0.005f, 0)}, true},
        {"two corners together", {vec(1, 1, 1), vec(1, 1, 1), vec(3, 0, 0)}, true},
        {"small but sound", {vec(0, 0, 0), vec(0.2f, 0, 0), vec(0, 0.2f, 0)}, false},
        {"unit", {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}, false},
    };
    Made<KxGeomTriangle> triangle;
    for (const TriangleCase& c : triangles) {
        triangle->mTriangle = c.triangle;
        EXPECT_EQ(c.degenerate, triangle->isDegenerate()) << c.name;
    }
    Made<KxGeomSphere> sphere;
    const std::pair<f32, bool> radii[] = {{1e-8f, true}, {1e-6f, false}, {0.0f, true}, {1.0f, false}};
    for (const auto& [r, degenerate] : radii) {
        sphere->mSphere.r = r;
        EXPECT_EQ(degenerate, sphere->isDegenerate()) << r;
    }
    Made<KxGeomLineSegment> segment;
    segment->mLineSegment = {vec(1, 1, 1), vec(1, 1, 1.0003f)};  // squared length 9e-8
    EXPECT_TRUE(segment->isDegenerate());
    segment->mLineSegment.p1 = vec(1, 1, 1.001f);
    EXPECT_FALSE(segment->isDegenerate());
    Made<KxGeomCapsule> capsule;  // zero values are not asked about
    EXPECT_FALSE(capsule->isDegenerate());
}

}  // namespace
