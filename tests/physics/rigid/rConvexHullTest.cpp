// The convex hull resource against files of the fixture writer, and the hull
// shape's bounds, transform and support walk.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/property/KxPropertyList.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/nCollisionGeometry.h"
#include "physics/rigid/HullTestSupport.h"

namespace {

struct HullOwned {
    HullOwned() : hull(kxNew<rConvexHull>()) {}
    ~HullOwned() { kxDelete(hull); }
    HullOwned(const HullOwned&) = delete;
    HullOwned& operator=(const HullOwned&) = delete;
    rConvexHull* operator->() const { return hull; }
    rConvexHull* hull;
};

std::vector<uint8_t> hullSaved(rConvexHull& hull) {
    KxMemoryStream stream;
    EXPECT_TRUE(hull.save(stream));
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

KxVector3 v3(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

void expectVec(const KxVector3& expected, const KxVector3& actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

KxVector3 support(const cGeomConvexHull& hull, const KxVector3& d) {
    KxVector3 out;
    return hull.getSupportNoMargin(out, d);
}

}  // namespace

TEST(rConvexHull, ValidFilesLoadAndSaveBack) {
    for (const nModelFixture::Named& file : nModelFixture::validHulFiles()) {
        SCOPED_TRACE(file.name);
        HullOwned hull;
        ASSERT_TRUE(hullLoad(*hull.hull, file.bytes));
        const std::vector<uint8_t> saved = hullSaved(*hull.hull);
        // The version is written as its low byte; a short tail comes back whole.
        std::vector<uint8_t> expected = file.bytes;
        expected.resize(saved.size(), 0);
        expected[5] = 0;
        EXPECT_EQ(saved, expected);
    }
    HullOwned cube;
    ASSERT_TRUE(hullLoad(*cube.hull, nModelFixture::hulFile(nModelFixture::hulCube())));
    EXPECT_EQ(cube->getVertexNum(), 8u);
    EXPECT_EQ(cube->getNeighborStride(), 3u);
    EXPECT_EQ(cube->getNeighbors(5)[2], 1u);
    expectVec(v3(1, -1, 1), cube->getVertices()[5]);
    expectVec(v3(1, 1, 1), cube->getBoundingBox().maxpos);
    expectVec(v3(-1, -1, -1), cube->getBoundingBox().minpos);
    EXPECT_FLOAT_EQ(cube->getBoundingSphere().r, std::sqrt(3.0f));
    EXPECT_STREQ(cube->getExtension(), "hul");
    EXPECT_EQ(cube->getAttr(), 22u);
    cube->clear();
    EXPECT_EQ(cube->getVertexNum(), 0u);
    EXPECT_EQ(cube->getNeighborStride(), 0u);
    EXPECT_EQ(cube->getVertices(), nullptr);
    EXPECT_EQ(cube->getBoundingSphere().r, 0.0f);
}

TEST(rConvexHull, BrokenFilesAreRefusedWithTheArraysAsBefore) {
    for (const nModelFixture::Named& file : nModelFixture::brokenHulFiles()) {
        SCOPED_TRACE(file.name);
        HullOwned hull;
        ASSERT_TRUE(hullLoad(*hull.hull, nModelFixture::hulFile(nModelFixture::hulCube(3.0f))));
        const KxVector3* vertices = hull->getVertices();
        EXPECT_FALSE(hullLoad(*hull.hull, file.bytes));
        EXPECT_EQ(hull->getVertices(), vertices);
        EXPECT_EQ(hull->getVertexNum(), 8u);
        expectVec(v3(3, 3, 3), hull->getBoundingBox().maxpos);
    }
    // The refused version byte stays readable.
    HullOwned hull;
    nModelFixture::HulShape three = nModelFixture::hulCube();
    three.version = 3;
    EXPECT_FALSE(hullLoad(*hull.hull, nModelFixture::hulFile(three)));
    EXPECT_EQ(hull->getVersion(), 3u);
    EXPECT_EQ(hull->getMagic(), rConvexHull::MAGIC);
}

TEST(cGeomConvexHull, TheTranslatedCubeSupportsAndBounds) {
    HullCube cube(5, 0, 0);
    expectVec(v3(6, 1, 1), support(*cube.shape, v3(1, 1, 1)));
    expectVec(v3(4, -1, 1), support(*cube.shape, v3(-1, -0.5f, 2)));
    // The zero direction stays at vertex 0.
    expectVec(v3(4, -1, -1), support(*cube.shape, v3(0, 0, 0)));
    KxAABB box;
    cube.shape->getAABB(box);
    expectVec(v3(4, -1, -1), box.minpos);
    expectVec(v3(6, 1, 1), box.maxpos);
    KxSphere sphere;
    cube.shape->getBoundingSphere(sphere);
    EXPECT_FLOAT_EQ(sphere.pos.x, 5.0f);
    EXPECT_FLOAT_EQ(sphere.r, std::sqrt(3.0f));
    // The solvers start inside: at the vertices' mean, placed.
    KxVector3 centre;
    expectVec(v3(5, 0, 0), cube.shape->getCenter(centre));
    // The margin slot adds 0.04 along the unit direction.
    KxVector3 inflated;
    cube.shape->getSupport(inflated, v3(1, 0, 0));
    EXPECT_FLOAT_EQ(inflated.x, 6.04f);

    // An offset moves the points before the transform; a scale grows the radius.
    KxMatrix44 scaled = hullTranslation(0, 0, 0);
    scaled.m[1][1] = 3.0f;
    cube.shape->setTransform(scaled);
    cube.shape->setOffset(v3(0, 1, 0));
    expectVec(v3(1, 6, 1), support(*cube.shape, v3(1, 1, 1)));
    cube.shape->getBoundingSphere(sphere);
    EXPECT_FLOAT_EQ(sphere.r, 3.0f * std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(sphere.pos.y, 3.0f);
}

TEST(cGeomConvexHull, SwappedBoxCornersSingularTransformsAndNoResource) {
    nModelFixture::HulShape swapped = nModelFixture::hulCube();
    std::swap(swapped.boxMax, swapped.boxMin);
    HullCube cube(5, 0, 0);
    ASSERT_TRUE(hullLoad(*cube.resource, nModelFixture::hulFile(swapped)));
    KxAABB box;
    cube.shape->getAABB(box);
    expectVec(v3(4, -1, -1), box.minpos);
    expectVec(v3(6, 1, 1), box.maxpos);

    // A singular transform keeps the identity inverse: directions stay world axes.
    KxMatrix44 flat = KxMatrix44::identity();
    flat.m[2][2] = 0.0f;
    cube.shape->setTransform(flat);
    const KxMatrix44& inverse = cube.shape->getInvTransform();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(inverse.m[r][c], r == c ? 1.0f : 0.0f);
    }
    expectVec(v3(1, 1, 0), support(*cube.shape, v3(1, 1, 1)));

    // Writing null to "Resource" drops the points.
    KxPropertyList list;
    cube.shape->buildPropertyList(list);
    ASSERT_EQ(list.count(), 2u);
    ASSERT_NE(list.findByName("Resource"), nullptr);
    ASSERT_NE(list.findByName("Transform"), nullptr);
    cube.shape->setResource(nullptr);
    EXPECT_EQ(cube.shape->getResource(), nullptr);
    expectVec(v3(0, 0, 0), support(*cube.shape, v3(1, 1, 1)));
    cube.shape->getAABB(box);
    EXPECT_EQ(box.minpos.x, FLT_MAX);
    EXPECT_EQ(box.maxpos.x, -FLT_MAX);
    KxSphere sphere;
    cube.shape->getBoundingSphere(sphere);
    EXPECT_EQ(sphere.r, 0.0f);
}

TEST(cGeomConvexHull, TransformSetAndCreationByType) {
    HullCube a(1, 2, 3);
    HullCube b;
    b.shape->setOffset(v3(0, 0, 7));
    b.shape->transform(*a.shape, hullTranslation(10, 0, 0));
    EXPECT_EQ(b.shape->getTransform().m[3][0], 11.0f);
    EXPECT_EQ(b.shape->getInvTransform().m[3][0], -11.0f);
    EXPECT_EQ(b.shape->getOffset().z, 7.0f);
    b.shape->set(*a.shape);
    EXPECT_EQ(b.shape->getTransform().m[3][1], 2.0f);
    EXPECT_EQ(b.shape->getInvTransform().m[3][2], -3.0f);
    EXPECT_EQ(b.shape->getResource(), b.resource);

    KxGeometry* made = KxGeometry::createByType(KX_GEOM_CONVEX_HULL);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDTI(), &cGeomConvexHull::DTI);
    EXPECT_EQ(made->mType, 10u);
    EXPECT_FALSE(made->isDegenerate());
    EXPECT_EQ(static_cast<cGeomConvexHull*>(made)->getMargin(), 0.04f);
    expectVec(v3(0, 0, 0), support(*static_cast<cGeomConvexHull*>(made), v3(1, 0, 0)));
    kxDelete(made);
}

TEST(cGeomConvexHull, TheSolversTakeAHullAsEitherShape) {
    HullCube hull(2.5f, 0, 0);
    KxGeomSphere ball;
    ball.mSphere = {{0, 0, 0}, 1};
    EXPECT_FALSE(KxCollision::isHit(ball, *hull.shape));
    ball.mSphere.pos.x = 0.6f;
    EXPECT_TRUE(KxCollision::isHit(ball, *hull.shape));
    ball.mSphere.pos.x = 0.0f;
    KxContact contact;
    ASSERT_TRUE(KxCollision::sweep(ball, *hull.shape, v3(2, 0, 0), &contact));
    // The solver's travel is the fraction of the motion: the sphere meets the
    // face x = 1.5, widened by both margins of 0.04, after 0.42 of 2.
    EXPECT_NEAR(contact.travel, 0.21f, 0.01f);

    // The hull answers no direct pair test of the shapes the solvers do not take.
    KxGeomRay ray;
    ray.mRay = {v3(-3, 0, 0), v3(1, 0, 0)};
    KxGeomPlane plane;
    plane.mPlane = {{1, 0, 0}, -2.5f};
    KxGeomCylinder cylinder;
    cylinder.mCylinder = {v3(2.5f, -1, 0), v3(2.5f, 1, 0), 1.0f};
    const KxGeometry* others[] = {&ray, &plane, &cylinder};
    for (const KxGeometry* other : others) {
        KxContact out;
        EXPECT_FALSE(KxCollision::isHit(*other, *hull.shape));
        EXPECT_FALSE(KxCollision::getContact(*other, *hull.shape, &out));
        EXPECT_FALSE(KxCollision::sweep(*other, *hull.shape, v3(1, 0, 0), &out));
    }

    HullCube near(2.05f, 0, 0);
    HullCube far(2.2f, 0, 0);
    HullCube origin;
    KxCollisionGjk gjk;
    // Both margins widen the gap test by 0.08.
    EXPECT_TRUE(gjk.getContact(*origin.shape, *near.shape, nullptr, nullptr));
    EXPECT_FALSE(gjk.getContact(*origin.shape, *far.shape, nullptr, nullptr));
}

TEST(cGeomConvexHull, ASphereSweptAtAnEntrysHullStopsAtItsSurface) {
    nCollision::cGeometry* entry = kxNew<nCollision::cGeometry>();
    entry->setType(KX_GEOM_CONVEX_HULL);
    auto* held = static_cast<cGeomConvexHull*>(entry->getGeometry());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->getDTI(), &cGeomConvexHull::DTI);
    HullCube cube;
    held->setResource(cube.resource);
    held->setTransform(hullTranslation(0, 0, 10));
    entry->updateAABB();
    EXPECT_FLOAT_EQ(entry->mGeometryAABB.minpos.z, 9.0f);

    // A sphere of radius 1 from z = 0 toward the face z = 9 stops 8 along,
    // less both margins.
    KxGeomSphere ball;
    ball.mSphere = {{0.2f, -0.3f, 0}, 1};
    KxContact contact;
    ASSERT_TRUE(KxCollision::sweep(ball, *entry->getGeometry(), v3(0, 0, 20), &contact));
    EXPECT_NEAR(contact.travel * 20.0f, 8.0f - 0.08f, 0.02f);
    ball.mSphere.pos.x = 3.0f;  // beside the cube
    EXPECT_FALSE(KxCollision::sweep(ball, *entry->getGeometry(), v3(0, 0, 20), &contact));
    kxDelete(entry);
}
