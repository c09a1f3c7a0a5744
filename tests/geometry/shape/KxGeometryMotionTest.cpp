// Transform, copy, scale and translation of the shapes, and the support points.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/support/GeometryTestSupport.h"
#include "geometry/support/MadeShape.h"

namespace {

// Turns 90 degrees about z, scales x and y by 3 (or 2) and z by 3, moves by (1, 2, 3) (or (0, 0, 4)).
const KxMatrix44 TURN3{{{0, 3, 0, 0}, {-3, 0, 0, 0}, {0, 0, 3, 0}, {1, 2, 3, 1}}};
const KxMatrix44 TURN2{{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 3, 0}, {0, 0, 4, 1}}};

TEST(KxGeometryMotion, TransformMovesPointsAndScalesRadii) {
    MadeShape<KxGeomCapsule> source, moved;
    source->mCapsule = {vec(0, 0, 0), vec(0, 1, 0), 1};
    moved->transform(*source, TURN3);
    EXPECT_VEC_EQ(vec(1, 2, 3), moved->mCapsule.p0);
    EXPECT_VEC_EQ(vec(-2, 2, 3), moved->mCapsule.p1);
    EXPECT_FLOAT_EQ(3.0f, moved->mCapsule.r);

    MadeShape<KxGeomSphere> sphere, movedSphere;
    sphere->mSphere = {{1, 0, 0}, 2};
    movedSphere->transform(*sphere, TURN3);
    EXPECT_VEC_EQ(vec(1, 5, 3), kxToVector3(movedSphere->mSphere.pos));
    EXPECT_FLOAT_EQ(6.0f, movedSphere->mSphere.r);

    MadeShape<KxGeomTriangle> triangle, movedTriangle;
    triangle->mTriangle = {vec(0, 0, 0), vec(1, 0, 0), vec(0, 0, 1)};
    movedTriangle->transform(*triangle, TURN3);
    EXPECT_VEC_EQ(vec(1, 5, 3), movedTriangle->mTriangle.p1);
    EXPECT_VEC_EQ(vec(1, 2, 6), movedTriangle->mTriangle.p2);

    // A shape of another class moves nothing.
    moved->transform(*sphere, TURN2);
    EXPECT_VEC_EQ(vec(1, 2, 3), moved->mCapsule.p0);
}

TEST(KxGeometryMotion, OBBTransformScalesExtentsAndMovesTheCentreAsAPoint) {
    struct Case {
        const char* name;
        KxVector3 centre;
        KxVector3 movedCentre;
    };
    const Case cases[] = {
        {"at the origin", vec(0, 0, 0), vec(0, 0, 4)},
        {"off the origin: the matrix's scale moves the centre too", vec(1, 0, 0), vec(0, 2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeShape<KxGeomOBB> source, moved;
        source->mOBB = {KxMatrix44::identity(), vec(1, 1, 1)};
        source->mOBB.coord.m[3][0] = c.centre.x;
        source->mOBB.extent.w = 5;
        moved->transform(*source, TURN2);
        const KxMatrix44& m = moved->mOBB.coord;
        EXPECT_VEC_EQ(vec(0, 1, 0), vec(m.m[0][0], m.m[0][1], m.m[0][2]));
        EXPECT_VEC_EQ(vec(-1, 0, 0), vec(m.m[1][0], m.m[1][1], m.m[1][2]));
        EXPECT_VEC_EQ(vec(0, 0, 1), vec(m.m[2][0], m.m[2][1], m.m[2][2]));
        EXPECT_VEC_EQ(c.movedCentre, vec(m.m[3][0], m.m[3][1], m.m[3][2]));
        EXPECT_EQ(1.0f, m.m[3][3]);
        EXPECT_VEC_EQ(vec(2, 2, 3), moved->mOBB.extent);
    }
}

TEST(KxGeometryMotion, AABBTransformKeepsItsValue) {
    MadeShape<KxGeomAABB> source, target;
    source->mAABB = {vec(0, 0, 0), vec(1, 1, 1)};
    target->mAABB = {vec(5, 5, 5), vec(6, 6, 6)};
    target->transform(*source, TURN3);
    EXPECT_VEC_EQ(vec(5, 5, 5), target->mAABB.minpos);
    EXPECT_VEC_EQ(vec(6, 6, 6), target->mAABB.maxpos);
}

TEST(KxGeometryMotion, SetCopiesTheValueWithZeroFourthComponents) {
    MadeShape<KxGeomLineSegment> source, target;
    source->mLineSegment = {{1, 2, 3, 9}, {4, 5, 6, 9}};
    target->set(*source);
    EXPECT_VEC_EQ(vec(1, 2, 3), target->mLineSegment.p0);
    EXPECT_VEC_EQ(vec(4, 5, 6), target->mLineSegment.p1);

    MadeShape<KxGeomLineSweptSphere> swept;
    swept->mCapsule = {vec(1, 1, 1), vec(2, 2, 2), 0.5f};
    MadeShape<KxGeomCapsule> capsule;
    capsule->set(*swept);  // the swept sphere is a capsule
    EXPECT_EQ(0.5f, capsule->mCapsule.r);
    EXPECT_EQ(6u, capsule->mType);

    MadeShape<KxGeomRayY> rayY, rayYCopy;
    rayY->mRayY = {{1, 2, 3}, -1};
    rayYCopy->set(*rayY);
    EXPECT_EQ(-1.0f, rayYCopy->mRayY.dir);
    target->set(*rayY);  // another class: nothing
    EXPECT_VEC_EQ(vec(1, 2, 3), target->mLineSegment.p0);
}

TEST(KxGeometryMotion, ScaleAndTranslate) {
    MadeShape<KxGeomSphere> sphere;
    sphere->mSphere = {{1, 2, 3}, 1};
    sphere->scale(2);
    sphere->translate(vec(1, 0, 0));
    EXPECT_VEC_EQ(vec(3, 4, 6), kxToVector3(sphere->mSphere.pos));
    EXPECT_EQ(2.0f, sphere->mSphere.r);

    MadeShape<KxGeomOBB> obb;
    obb->mOBB = {KxMatrix44::identity(), vec(1, 2, 3)};
    obb->mOBB.coord.m[3][0] = 5;
    obb->scale(2);  // the extent, not the centre
    obb->translate(vec(0, 1, 0));
    EXPECT_VEC_EQ(vec(2, 4, 6), obb->mOBB.extent);
    EXPECT_EQ(5.0f, obb->mOBB.coord.m[3][0]);
    EXPECT_EQ(1.0f, obb->mOBB.coord.m[3][1]);

    MadeShape<KxGeomAABB> aabb;
    aabb->mAABB = {vec(1, 1, 1), vec(2, 2, 2)};
    aabb->scale(3);  // boxes and segments do not scale
    aabb->translate(vec(1, 0, 0));
    EXPECT_VEC_EQ(vec(2, 1, 1), aabb->mAABB.minpos);
    MadeShape<KxGeomLineSegment> segment;
    segment->mLineSegment = {vec(1, 1, 1), vec(2, 2, 2)};
    segment->scale(3);
    EXPECT_VEC_EQ(vec(1, 1, 1), segment->mLineSegment.p0);

    MadeShape<KxGeomTriangle> triangle;
    triangle->mTriangle = {vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)};
    triangle->scale(2);  // about the origin
    triangle->translate(vec(1, 1, 1));
    EXPECT_VEC_EQ(vec(3, 1, 1), triangle->mTriangle.p0);
}

struct SupportCase {
    const char* name;
    const KxGeomConvex* shape;
    KxVector3 d;
    KxVector3 noMargin;
};

TEST(KxGeometryMotion, SupportPointsAndCentres) {
    MadeShape<KxGeomSphere> sphere;
    sphere->mSphere = {{0, 0, 0}, 2};
    MadeShape<KxGeomAABB> aabb;
    aabb->mAABB = {vec(-1, -2, -3), vec(1, 2, 3)};
    MadeShape<KxGeomLineSegment> segment;
    segment->mLineSegment = {vec(0, 0, 0), vec(2, 0, 0)};
    MadeShape<KxGeomCapsule> capsule;
    capsule->mCapsule = {vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    MadeShape<KxGeomCylinder> cylinder;
    cylinder->mCylinder = {vec(0, 0, 0), vec(0, 4, 0), 1};
    MadeShape<KxGeomOBB> obb;
    obb->mOBB = {{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}}, vec(1, 2, 3)};
    MadeShape<KxGeomTriangle> triangle;
    triangle->mTriangle = {vec(0, 0, 0), vec(4, 0, 0), vec(0, 2, 0)};
    const SupportCase cases[] = {
        {"sphere: d not normalised", sphere.shape, vec(0, 0, 3), vec(0, 0, 6)},
        {"aabb", aabb.shape, vec(1, -1, 0), vec(1, -2, -3)},
        {"aabb, zero direction: minpos", aabb.shape, vec(0, 0, 0), vec(-1, -2, -3)},
        {"segment: a tie takes p1", segment.shape, vec(0, 1, 0), vec(2, 0, 0)},
        {"segment", segment.shape, vec(-1, 0, 0), vec(0, 0, 0)},
        {"capsule", capsule.shape, vec(0, 2, 0), vec(0, 3, 0)},
        {"cylinder: rim of the upper cap", cylinder.shape, vec(1, 1, 0), vec(1, 4, 0)},
        {"cylinder along its axis: the cap centre", cylinder.shape, vec(0, -2, 0), vec(0, 0, 0)},
        {"obb: signs of d in the box frame", obb.shape, vec(1, 1, 1), vec(7, 1, 3)},
        {"obb, zero direction as (1, 1, 1)", obb.shape, vec(0, 0, 0), vec(7, 1, 3)},
        {"triangle", triangle.shape, vec(0, 1, 0), vec(0, 2, 0)},
        {"triangle, zero direction as (1, 1, 1)", triangle.shape, vec(0, 0, 0), vec(4, 0, 0)},
    };
    for (const SupportCase& c : cases) {
        SCOPED_TRACE(c.name);
        KxVector3 out{9, 9, 9, 9};
        EXPECT_EQ(&out, &c.shape->getSupportNoMargin(out, c.d));
        EXPECT_VEC_NEAR(c.noMargin, out, 1e-5f);
        c.shape->getSupportVertexNoMargin(out, c.d);
        EXPECT_VEC_NEAR(c.noMargin, out, 1e-5f);
        const f32 length = c.d.length();
        const KxVector3 margin = length > 0 ? c.d * (0.04f / length) : vec(0, 0, 0);
        c.shape->getSupport(out, c.d);
        EXPECT_VEC_NEAR(c.noMargin + margin, out, 1e-5f);
        c.shape->getSupportVertex(out, c.d);
        EXPECT_VEC_NEAR(c.noMargin + margin, out, 1e-5f);
    }
    KxVector3 out;
    sphere->getSupport(out, vec(0, 0, 3));
    EXPECT_VEC_NEAR(vec(0, 0, 6.04f), out, 1e-6f);
    KxVector3 alias = vec(0, 0, 3);  // one vector as output and direction
    sphere->getSupport(alias, alias);
    EXPECT_VEC_NEAR(vec(0, 0, 6.04f), alias, 1e-6f);

    struct CentreCase {
        const KxGeomConvex* shape;
        KxVector3 centre;
    };
    const CentreCase centres[] = {
        {sphere.shape, vec(0, 0, 0)},  {aabb.shape, vec(0, 0, 0)},       {segment.shape, vec(0, 0, 0)},
        {capsule.shape, vec(0, 1, 0)}, {cylinder.shape, vec(0, 2, 0)},   {obb.shape, vec(5, 0, 0)},
        {triangle.shape, vec(2, 1, 0)},
    };
    for (const CentreCase& c : centres) {
        KxVector3 centre{9, 9, 9, 9};
        c.shape->getCenter(centre);
        EXPECT_VEC_NEAR(c.centre, centre, 1e-6f) << c.shape->getDTI()->getName();
    }
}

// A box frame whose matrix cannot be inverted answers through the identity,
// and the support point stays finite whatever the frame holds.
TEST(KxGeometryMotion, OBBSupportWithASingularFrame) {
    MadeShape<KxGeomOBB> obb;
    obb->mOBB = {{{{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, vec(1, 1, 1)};
    KxVector3 out;
    obb->getSupportNoMargin(out, vec(-1, 1, 1));
    EXPECT_VEC_EQ(vec(0, 0, 1), out);  // -x·row0 + y·row1 + z·row2 through the identity
    obb->mOBB.coord.m[1][1] = 1e-39f;  // a determinant whose reciprocal overflows
    obb->getSupportNoMargin(out, vec(-1, 1, 1));
    EXPECT_TRUE(isFiniteVector(out));
}

}  // namespace
