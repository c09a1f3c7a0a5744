// The shape queries over generated static bodies: which triangles a shape
// touches, misses or grazes, what each record holds, the plane filter, the
// caller's capacity and the kinds of hit other than body triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "physics/collision/CollisionTestSupport.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/SkinMeshTestSupport.h"
#include "physics/static/sCollisionShapeHits.h"

namespace nShapeQueryTest {

using nQueryStage::vec;
using Contact = sCollision::ShapeContact;
using Triangle = sCollision::ShapeTriangle;

constexpr u32 kAllAttributes = 0x3fffffff;
constexpr s32 kUntouched = 77;

// A 4 x 4 floor at y = 0 of two triangles split along x + z = 4, both facing
// up: triangle 0 holds the corner (0, 0, 0), triangle 1 the corner (4, 0, 4).
std::vector<KxTriangle> floorSquare() {
    return {{vec(0, 0, 0), vec(0, 0, 4), vec(4, 0, 0)}, {vec(4, 0, 4), vec(4, 0, 0), vec(0, 0, 4)}};
}

std::shared_ptr<KxGeometry> segment(KxVector3 p0, KxVector3 p1) {
    auto shape = std::make_shared<KxGeomLineSegment>();
    shape->mLineSegment = {p0, p1};
    return shape;
}

template <class Owned>
std::shared_ptr<KxGeometry> shared(Owned owned) {
    return std::shared_ptr<KxGeometry>(std::move(owned));
}

struct ShapeCase {
    const char* mWhat;
    std::shared_ptr<KxGeometry> mShape;
    std::set<s32> mFloorIds;  // the floor's triangles met
    u32 mWallHits;
};

std::vector<ShapeCase> shapeCases() {
    using namespace nCollisionTest;
    const f32 quarter = 0.78539816f;
    return {
        {"sphere in the air", shared(sphere(vec(1, 2, 1), 0.5f)), {}, 0},
        {"sphere resting on triangle 0", shared(sphere(vec(1, 0.3f, 1), 0.5f)), {0}, 0},
        {"sphere 0.01 above the floor", shared(sphere(vec(1, 0.51f, 1), 0.5f)), {}, 0},
        {"sphere 0.01 into the floor", shared(sphere(vec(1, 0.49f, 1), 0.5f)), {0}, 0},
        {"sphere 0.01 beside the floor's edge", shared(sphere(vec(-0.51f, 0, 2), 0.5f)), {}, 0},
        {"sphere 0.01 over the floor's edge", shared(sphere(vec(-0.49f, 0, 2), 0.5f)), {0}, 0},
        {"capsule across the diagonal", shared(capsule(vec(1, 0.2f, 1), vec(3, 0.2f, 3), 0.3f)), {0, 1}, 0},
        {"capsule above the floor", shared(capsule(vec(1, 0.6f, 1), vec(3, 0.6f, 3), 0.5f)), {}, 0},
        {"segment through triangle 1", segment(vec(3, 1, 3), vec(3, -1, 3)), {1}, 0},
        {"segment stopping short", segment(vec(3, 1, 3), vec(3, 0.01f, 3)), {}, 0},
        {"box over the diagonal", shared(box(vec(1.5f, -0.1f, 1.5f), vec(2.5f, 0.1f, 2.5f))), {0, 1}, 0},
        {"box reaching the wall", shared(box(vec(9.5f, 4, -6), vec(10.1f, 5, -5))), {}, 1},
        {"oriented box square to the wall", shared(orientedBox(vec(9.65f, 4, -5), vec(0.3f, 0.3f, 0.3f), 0)), {}, 0},
        {"oriented box turned onto the wall",
         shared(orientedBox(vec(9.65f, 4, -5), vec(0.3f, 0.3f, 0.3f), quarter)), {}, 1},
        {"sphere over floor and wall", shared(sphere(vec(7, 0, 2), 3.1f)), {1}, 1},
    };
}

struct ShapeStage {
    ShapeStage() {
        floor = stage.addTriangles(floorSquare(), kAllAttributes);
        wall = stage.addTriangles(nQueryStage::wallTriangles(), kAllAttributes);
        stage.collision->update();
    }
    nQueryStage::Stage stage;
    s32 floor = -1;
    s32 wall = -1;
};

TEST(sCollisionShapeQuery, EachShapeCollectsTheTrianglesItTouchesAndNoneItMissesOrGrazes) {
    ShapeStage scene;
    ASSERT_GE(scene.floor, 0);
    ASSERT_GE(scene.wall, 0);
    const sCollision::Param param;
    for (const ShapeCase& c : shapeCases()) {
        Contact contacts[8];
        for (Contact& contact : contacts) contact.mTriangleId = kUntouched;
        const u32 count = scene.stage.collision->collectShapeContacts(*c.mShape, contacts, 8, param);
        std::set<s32> floorIds;
        u32 wallHits = 0;
        for (u32 i = 0; i < count; ++i) {
            const u32 body = contacts[i].mHit.mBodyHandle;
            if (body == u32(scene.floor)) floorIds.insert(contacts[i].mTriangleId);
            if (body == u32(scene.wall)) ++wallHits;
        }
        EXPECT_EQ(floorIds, c.mFloorIds) << c.mWhat;
        EXPECT_EQ(wallHits, c.mWallHits) << c.mWhat;
        EXPECT_EQ(count, c.mFloorIds.size() + c.mWallHits) << c.mWhat << ": each triangle once";
        EXPECT_EQ(contacts[count].mTriangleId, kUntouched) << c.mWhat << ": nothing past the count";

        Triangle triangles[8];
        EXPECT_EQ(scene.stage.collision->collectShapeTriangles(*c.mShape, triangles, 8, param), count) << c.mWhat;
    }
}

TEST(sCollisionShapeQuery, AContactHoldsTheBodysTriangleNumberItsWorldCornersAndTheHit) {
    nQueryStage::Stage stage;
    // Two triangles in front of the floor, so its triangles are numbered 2 and 3.
    std::vector<KxTriangle> triangles = {{vec(50, 0, 0), vec(50, 0, 1), vec(51, 0, 0)},
                                         {vec(60, 0, 0), vec(60, 0, 1), vec(61, 0, 0)}};
    for (const KxTriangle& t : floorSquare()) triangles.push_back(t);
    KxMatrix44 lifted = KxMatrix44::identity();
    lifted.m[3][1] = 10.0f;
    const s32 handle = stage.addTriangles(triangles, kAllAttributes, &lifted);
    ASSERT_GE(handle, 0);
    stage.collision->update();
    const sCollision::Param param;

    Contact contacts[4];
    const auto sphere = nCollisionTest::sphere(vec(3, 10.2f, 3), 0.5f);
    ASSERT_EQ(stage.collision->collectShapeContacts(*sphere, contacts, 4, param), 1u);
    EXPECT_EQ(contacts[0].mTriangleId, 3);
    EXPECT_EQ(contacts[0].mHit.mBodyHandle, u32(handle));
    std::set<std::array<f32, 4>> corners;
    for (const KxVector4& v : contacts[0].mVertex) corners.insert({v.x, v.y, v.z, v.w});
    const std::set<std::array<f32, 4>> expected = {{4, 10, 4, 0}, {4, 10, 0, 0}, {0, 10, 4, 0}};
    EXPECT_EQ(corners, expected) << "the moved body's corners in the world, w 0";

    Triangle out[4];
    ASSERT_EQ(stage.collision->collectShapeTriangles(*sphere, out, 4, param), 1u);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(out[0].mVertex[k].y, 10.0f);
    const auto unmoved = nCollisionTest::sphere(vec(3, 0.2f, 3), 0.5f);
    EXPECT_EQ(stage.collision->collectShapeContacts(*unmoved, contacts, 4, param), 0u) << "the floor has moved";
}

TEST(sCollisionShapeQuery, ThePlaneFilterRefusesNormalsAtOrAboveTheThresholdInTheWorld) {
    nQueryStage::Stage stage;
    stage.addTriangles(floorSquare(), kAllAttributes);
    // The same floor turned into a wall at x = 20 facing -x: x runs up y, y runs along -x.
    KxMatrix44 turned = KxMatrix44::identity();
    turned.m[0][0] = 0.0f, turned.m[0][1] = 1.0f;
    turned.m[1][0] = -1.0f, turned.m[1][1] = 0.0f;
    turned.m[3][0] = 20.0f;
    ASSERT_GE(stage.addTriangles(floorSquare(), kAllAttributes, &turned), 0);
    stage.collision->update();
    const auto onFloor = nCollisionTest::sphere(vec(1, 0.2f, 1), 0.5f);
    const auto onWall = nCollisionTest::sphere(vec(20.2f, 1, 1), 0.5f);
    struct Case {
        const char* mWhat;
        bool mFilter;
        KxVector3 mNormal;
        f32 mThreshold;
        u32 mFloor;
        u32 mWall;
    };
    const Case cases[] = {
        {"filter off", false, vec(0, 1, 0), -2.0f, 1, 1},
        {"up, threshold equal to the floor's dot", true, vec(0, 1, 0), 1.0f, 0, 1},
        {"up, threshold just above it", true, vec(0, 1, 0), 1.001f, 1, 1},
        {"up, threshold 0: the wall's dot 0 is refused too", true, vec(0, 1, 0), 0.0f, 0, 0},
        {"-x, threshold equal to the turned wall's dot", true, vec(-1, 0, 0), 1.0f, 1, 0},
    };
    for (const Case& c : cases) {
        sCollision::Param param;
        param.mPlaneFilter = c.mFilter;
        param.mPlaneNormal = c.mNormal;
        param.mPlaneThreshold = c.mThreshold;
        Triangle out[4];
        EXPECT_EQ(stage.collision->collectShapeTriangles(*onFloor, out, 4, param), c.mFloor) << c.mWhat;
        EXPECT_EQ(stage.collision->collectShapeTriangles(*onWall, out, 4, param), c.mWall) << c.mWhat;
        Contact contacts[4];
        EXPECT_EQ(stage.collision->collectShapeContacts(*onWall, contacts, 4, param), 1u)
            << c.mWhat << ": contacts take no filter";
    }
}

TEST(sCollisionShapeQuery, TheCountNeverPassesTheCapacityAndOtherShapesTakeNothing) {
    ShapeStage scene;
    const sCollision::Param param;
    const auto across = nCollisionTest::capsule(vec(1, 0.2f, 1), vec(3, 0.2f, 3), 0.3f);
    for (const u32 capacity : {0u, 1u, 2u}) {
        Contact contacts[3];
        Triangle triangles[3];
        for (Contact& contact : contacts) contact.mTriangleId = kUntouched;
        for (Triangle& triangle : triangles) triangle.mVertex[0].w = 5.0f;
        EXPECT_EQ(scene.stage.collision->collectShapeContacts(*across, contacts, capacity, param), capacity);
        EXPECT_EQ(scene.stage.collision->collectShapeTriangles(*across, triangles, capacity, param), capacity);
        EXPECT_EQ(contacts[capacity].mTriangleId, kUntouched) << capacity;
        EXPECT_EQ(triangles[capacity].mVertex[0].w, 5.0f) << capacity;
    }
    KxGeomTriangle triangle;
    triangle.mTriangle = {vec(1, -1, 1), vec(1, 1, 1), vec(2, 0, 2)};
    Contact contacts[2];
    Triangle triangles[2];
    EXPECT_EQ(scene.stage.collision->collectShapeContacts(triangle, contacts, 2, param), 0u);
    EXPECT_EQ(scene.stage.collision->collectShapeTriangles(triangle, triangles, 2, param), 0u);
    EXPECT_EQ(scene.stage.collision->collectShapeContacts(*across, nullptr, 2, param), 0u);
}

TEST(sCollisionShapeQuery, HeightFieldsAndGeometryElementsCarryNoTriangleNumber) {
    nQueryStage::Stage stage;
    stage.addHeightField(nQueryStage::makeHeightField(2, 2, 1, 0, 0, std::vector<f32>(9, 0.0f), kAllAttributes));
    const std::vector<KxTriangle> element = {{vec(30, 0, 0), vec(30, 0, 1), vec(31, 0, 0)}};
    uScrollCollisionGeometry& unit = stage.addUnit(element, kAllAttributes);
    stage.collision->update();
    sCollision::Param param;

    Contact contacts[4];
    const auto onField = nCollisionTest::sphere(vec(0.5f, 0.1f, 0.15f), 0.15f);
    ASSERT_EQ(stage.collision->collectShapeContacts(*onField, contacts, 4, param), 1u);
    EXPECT_EQ(contacts[0].mTriangleId, -1);
    EXPECT_TRUE(contacts[0].mHit.isHeightFieldHit());
    for (const KxVector4& v : contacts[0].mVertex) EXPECT_EQ(v.y, 0.0f);
    Triangle triangles[4];
    EXPECT_EQ(stage.collision->collectShapeTriangles(*onField, triangles, 4, param), 1u);
    param.mPlaneFilter = true;
    param.mPlaneNormal = vec(0, 1, 0);
    param.mPlaneThreshold = 0.5f;
    EXPECT_EQ(stage.collision->collectShapeTriangles(*onField, triangles, 4, param), 0u) << "the cell's normal is up";
    param.mPlaneFilter = false;

    const auto onElement = nCollisionTest::sphere(vec(30.2f, 0.1f, 0.2f), 0.15f);
    ASSERT_EQ(stage.collision->collectShapeContacts(*onElement, contacts, 4, param), 1u);
    EXPECT_EQ(contacts[0].mTriangleId, -1);
    EXPECT_EQ(contacts[0].mHit.mpGeometry, &unit);
    EXPECT_EQ(contacts[0].mVertex[2].x, 31.0f);
    EXPECT_EQ(stage.collision->collectShapeTriangles(*onElement, triangles, 4, param), 0u)
        << "the triangle query leaves geometry elements out";
}

class sCollisionShapeQuerySkin : public SkinMeshTest {};

// A skin mesh of one triangle round the origin in y = 0: a sound one is
// collected by both queries, a degenerate one by neither.
TEST_F(sCollisionShapeQuerySkin, DegenerateSkinMeshTrianglesAreNeverWritten) {
    struct Case {
        const char* mWhat;
        std::array<float, 9> mCorners;
        u32 mCount;
    };
    const Case cases[] = {
        {"sound", {-1, 0, -1, -1, 0, 1, 1, 0, 0}, 1},
        {"thin (area^2 2.5e-5)", {0, 0, 0, 0, 0, 0.005f, 1, 0, 0}, 0},
        {"two corners on one point", {0, 0, 0, 0, 0, 0, 1, 0, 1}, 0},
        {"three corners on a line", {-1, 0, 0, 0, 0, 0, 1, 0, 0}, 0},
    };
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    for (const Case& c : cases) {
        SbcOwned<sCollision> collision(sCollision::create());
        nModelFixture::DscMesh mesh = nModelFixture::dscStrip(1);
        for (u32 i = 0; i < 3; ++i) {
            mesh.vertices[i].position = {c.mCorners[3 * i], c.mCorners[3 * i + 1], c.mCorners[3 * i + 2], 1};
            mesh.vertices[i].bones = {0, 0, 0, 0};
        }
        mesh.triangles = {{{0, 1, 2}, 0}};
        mesh.parts[0].triangles = {0};
        uDynamicSbc* unit = skinOf(meshOf(mesh));
        collision->update();
        sCollision::Param param;
        param.mOptionFlags[9] = 1;
        const auto sphere = nCollisionTest::sphere(vec(0.2f, 0.05f, 0.001f), 0.3f);
        Contact contacts[2];
        for (Contact& contact : contacts) contact.mTriangleId = kUntouched;
        EXPECT_EQ(collision->collectShapeContacts(*sphere, contacts, 2, param), c.mCount) << c.mWhat;
        if (c.mCount == 0) EXPECT_EQ(contacts[0].mTriangleId, kUntouched) << c.mWhat;
        if (c.mCount == 1) EXPECT_EQ(contacts[0].mTriangleId, -1) << c.mWhat;
        Triangle triangles[2];
        EXPECT_EQ(collision->collectShapeTriangles(*sphere, triangles, 2, param), c.mCount) << c.mWhat;
        unit->unregistCollision();
        collision->update();
    }
}

}  // namespace nShapeQueryTest
