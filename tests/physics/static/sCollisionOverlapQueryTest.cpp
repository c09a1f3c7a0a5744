// The overlap query of the static world and the per-thread scratch shapes
// it copies its query shape into.
#include <gtest/gtest.h>

#include <vector>

#include "SbcScene.h"
#include "SkinMeshTestSupport.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "model_fixture/CollisionWriter.h"
#include "model_fixture/SkinCollisionWriter.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

struct OverlapCalls {
    std::vector<sCollision::SbcInfo> mHits;
    s32 mAnswer = 0;

    static s32 record(void* owner, const sCollision::SbcInfo& hit, u64 userValue, s32 argument) {
        OverlapCalls& calls = *static_cast<OverlapCalls*>(owner);
        EXPECT_EQ(userValue, 77u);
        EXPECT_EQ(argument, 0);
        calls.mHits.push_back(hit);
        return calls.mAnswer;
    }
};

KxGeomAABB overlapBox(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
    KxGeomAABB box;
    box.mAABB = {{x0, y0, z0, 0.0f}, {x1, y1, z1, 0.0f}};
    return box;
}

nModelFixture::SbcMesh overlapOneTriangle(const std::array<float, 9>& corners) {
    nModelFixture::SbcMesh mesh;
    mesh.parts.resize(1);
    mesh.parts[0].triangles.push_back({corners, 0});
    return mesh;
}

// Corners of a sound triangle, a thin one (area^2 2.5e-5) and one with two
// corners on one point, all around the origin in y = 0.
const std::array<float, 9> kOverlapSound{-1, 0, -1, -1, 0, 1, 1, 0, 0};
const std::array<float, 9> kOverlapThin{0, 0, 0, 0, 0, 0.005f, 1, 0, 0};
const std::array<float, 9> kOverlapCoincident{0, 0, 0, 0, 0, 0, 1, 0, 1};
// A sliver 100 long and 0.01 wide at its far end: a tiny angle at corner 0
// but a right angle at corner 1 and area enough, so it is tested.
const std::array<float, 9> kOverlapSliver{-50, 0, 0, 50, 0, 0, 50, 0, 0.01f};

TEST(sCollisionOverlapQuery, OnlyWhatTheBoxTouchesIsReportedAndTheAnswerIsPassedOn) {
    // The resource outlives the manager that holds it.
    SbcOwned<rCollision> floor = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(4)));
    SbcOwned<sCollision> collision(sCollision::create());
    ASSERT_NE(floor, nullptr);
    collision->registSbc(floor.get(), -1, 0, true, false);
    collision->update();
    const sCollision::Param param;
    struct Case {
        const char* mWhat;
        KxGeomAABB mBox;
        s32 mAnswer;
        u32 mCalls;
        u32 mResult;
    };
    const Case cases[] = {
        {"above the floor", overlapBox(1.2f, 0.5f, 1.2f, 1.8f, 1.0f, 1.8f), 1, 0, 0},
        {"beside the floor", overlapBox(6.0f, -0.5f, 6.0f, 7.0f, 0.5f, 7.0f), 1, 0, 0},
        {"on one quad", overlapBox(1.2f, -0.5f, 1.2f, 1.8f, 0.5f, 1.8f), 1, 2, 1},
        {"on one quad, answered 0", overlapBox(1.2f, -0.5f, 1.2f, 1.8f, 0.5f, 1.8f), 0, 2, 0},
        {"over four quads", overlapBox(0.5f, -0.5f, 0.5f, 1.5f, 0.5f, 1.5f), 4, 8, 4},
    };
    for (const Case& c : cases) {
        OverlapCalls calls;
        calls.mAnswer = c.mAnswer;
        EXPECT_EQ(collision->overlapStatic(c.mBox, param, &calls, OverlapCalls::record, 77), c.mResult) << c.mWhat;
        EXPECT_EQ(calls.mHits.size(), c.mCalls) << c.mWhat;
        for (const sCollision::SbcInfo& hit : calls.mHits) EXPECT_NE(hit.mpPartsData, nullptr) << c.mWhat;
    }
    // Other shapes take the general callbacks.
    KxGeomSphere sphere;
    sphere.mSphere = {{1.5f, 0.2f, 1.5f}, 0.3f};
    OverlapCalls calls;
    calls.mAnswer = 1;
    EXPECT_EQ(collision->overlapStatic(sphere, param, &calls, OverlapCalls::record, 77), 1u);
    EXPECT_EQ(calls.mHits.size(), 2u);
}

TEST(sCollisionOverlapQuery, AMovedBodysTrianglesAreMetInTheWorld) {
    // The resource outlives the manager that holds it.
    SbcOwned<rCollision> floor = makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(4)));
    SbcOwned<sCollision> collision(sCollision::create());
    const s32 handle = s32(collision->registSbc(floor.get(), -1, 0, true, false));
    collision->update();
    KxMatrix44 lifted = KxMatrix44::identity();
    lifted.m[3][1] = 10.0f;
    collision->reserveMoveBody(handle, lifted, true);
    collision->update();
    const sCollision::Param param;
    for (const f32 y : {0.0f, 10.0f}) {
        OverlapCalls calls;
        const KxGeomAABB box = overlapBox(1.2f, y - 0.5f, 1.2f, 1.8f, y + 0.5f, 1.8f);
        collision->overlapStatic(box, param, &calls, OverlapCalls::record, 77);
        EXPECT_EQ(calls.mHits.size(), y == 10.0f ? 2u : 0u) << y;
        KxGeomSphere sphere;
        sphere.mSphere = {{1.5f, y + 0.2f, 1.5f}, 0.3f};
        OverlapCalls sphereCalls;
        collision->overlapStatic(sphere, param, &sphereCalls, OverlapCalls::record, 77);
        EXPECT_EQ(sphereCalls.mHits.size(), y == 10.0f ? 2u : 0u) << y;
    }
}

// A geometry unit of one element at the origin, moved 10 along x by its
// matrix: the box query meets the element where the matrix puts it, except
// for kinds it has no moved test for.
TEST(sCollisionOverlapQuery, GeometryElementsAreMetWhereTheirUnitsMatrixPutsThem) {
    KxGeomSphere sphere;
    sphere.mSphere = {{0.0f, 0.0f, 0.0f}, 0.5f};
    KxGeomOBB obb;
    obb.mOBB.coord = KxMatrix44::identity();
    obb.mOBB.extent = {0.5f, 0.5f, 0.5f, 0.0f};
    KxGeomAABB aabb = overlapBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    KxGeomTriangle triangle;
    triangle.mTriangle = {{-0.5f, 0, -0.5f, 0}, {0.5f, 0, -0.5f, 0}, {0, 0, 0.5f, 0}};
    struct Case {
        const char* mWhat;
        const KxGeometry* mElement;
        bool mMetMoved;
    };
    const Case cases[] = {
        {"sphere", &sphere, true},
        {"oriented box", &obb, true},
        {"box", &aabb, true},
        {"triangle", &triangle, false},
    };
    for (const Case& c : cases) {
        SbcOwned<sCollision> collision(sCollision::create());
        SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setMove(true);
        unit->refElement(0)->setFromGeometry(*c.mElement);
        unit->updateAABB();
        unit->registCollision();
        collision->update();
        KxMatrix44 moved = KxMatrix44::identity();
        moved.m[3][0] = 10.0f;
        unit->mFlgStopSet = false;
        unit->setMoveMatrixProperty(moved);
        unit->collisionStep();
        collision->update();
        ASSERT_TRUE(unit->hasMoveMatrix()) << c.mWhat;
        const sCollision::Param param;
        OverlapCalls there, here;
        collision->overlapStatic(overlapBox(10.2f, -0.1f, -0.1f, 10.4f, 0.1f, 0.1f), param, &there,
                                 OverlapCalls::record, 77);
        collision->overlapStatic(overlapBox(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f), param, &here,
                                 OverlapCalls::record, 77);
        EXPECT_EQ(there.mHits.size(), c.mMetMoved ? 1u : 0u) << c.mWhat;
        EXPECT_EQ(here.mHits.size(), 0u) << c.mWhat << " is no longer at the origin";
        for (const sCollision::SbcInfo& hit : there.mHits) EXPECT_EQ(hit.mpGeometry, unit.get()) << c.mWhat;
        collision->clearAll();
        unit->unregistCollision();
        collision->preUpdate();
    }
}

class sCollisionOverlapSkin : public SkinMeshTest {};

TEST_F(sCollisionOverlapSkin, ThinSkinTrianglesAreRefusedWhereStaticBodyOnesAreTested) {
    struct Case {
        const char* mWhat;
        bool mSkin;
        std::array<float, 9> mCorners;
        bool mReported;
    };
    const Case cases[] = {
        {"static body, sound", false, kOverlapSound, true},
        {"static body, thin", false, kOverlapThin, true},
        {"skin mesh, sound", true, kOverlapSound, true},
        {"skin mesh, thin", true, kOverlapThin, false},
        {"skin mesh, two corners on one point", true, kOverlapCoincident, false},
        {"skin mesh, sliver with a right angle at corner 1", true, kOverlapSliver, true},
    };
    placeJoint(0, 0, 0, 0);
    placeJoint(1, 0, 0, 0);
    for (const Case& c : cases) {
        SbcOwned<rCollision> body;
        SbcOwned<sCollision> collision(sCollision::create());
        uDynamicSbc* unit = nullptr;
        if (c.mSkin) {
            nModelFixture::DscMesh mesh = nModelFixture::dscStrip(1);
            for (u32 i = 0; i < 3; ++i) {
                mesh.vertices[i].position = {c.mCorners[3 * i], c.mCorners[3 * i + 1], c.mCorners[3 * i + 2], 1};
                mesh.vertices[i].bones = {0, 0, 0, 0};
            }
            mesh.triangles = {{{0, 1, 2}, 0}};
            mesh.parts[0].triangles = {0};
            unit = skinOf(meshOf(mesh));
        } else {
            body = makeSbcMeshResource(nModelFixture::sbcFile(overlapOneTriangle(c.mCorners)));
            ASSERT_NE(body, nullptr) << c.mWhat;
            collision->registSbc(body.get(), -1, 0, true, false);
        }
        collision->update();
        sCollision::Param param;
        param.mOptionFlags[9] = 1;
        OverlapCalls calls;
        collision->overlapStatic(overlapBox(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f), param, &calls,
                                 OverlapCalls::record, 77);
        EXPECT_EQ(calls.mHits.size(), c.mReported ? 1u : 0u) << c.mWhat;
        if (unit != nullptr) {
            unit->unregistCollision();
            collision->update();
        }
    }
}

TEST(sCollisionThreadGeometry, ACopyOfTheShapeMovedByTheOffsetInTheThreadsOwnSlot) {
    SbcOwned<sCollision> collision(sCollision::create());
    const KxVector3 offset{1.0f, 2.0f, 3.0f, 0.0f};
    KxGeomSphere sphere;
    sphere.mSphere = {{1.0f, 1.0f, 1.0f}, 4.0f};
    auto* movedSphere = static_cast<KxGeomSphere*>(collision->getThreadGeometry(sphere, 1, offset));
    ASSERT_NE(movedSphere, nullptr);
    EXPECT_NE(movedSphere, &sphere);
    EXPECT_EQ(movedSphere->mSphere.pos.x, 2.0f);
    EXPECT_EQ(movedSphere->mSphere.pos.y, 3.0f);
    EXPECT_EQ(movedSphere->mSphere.pos.z, 4.0f);
    EXPECT_EQ(movedSphere->mSphere.r, 4.0f);
    EXPECT_NE(collision->getThreadGeometry(sphere, 2, offset), movedSphere) << "each index has its own";

    KxGeomLineSegment segment;
    segment.mLineSegment = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    KxGeomCapsule capsule;
    capsule.mCapsule = {{0, 0, 0, 0}, {0, 1, 0, 0}, 0.5f};
    KxGeomTriangle triangle;
    triangle.mTriangle = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    KxGeomOBB obb;
    obb.mOBB.coord = KxMatrix44::identity();
    obb.mOBB.extent = {1, 2, 3, 0};
    const KxGeomAABB box = overlapBox(0, 0, 0, 1, 1, 1);
    struct Case {
        const KxGeometry* mShape;
        f32 mMovedX;  // the first point's x after the move
    };
    const Case cases[] = {{&segment, 1.0f}, {&capsule, 1.0f}, {&triangle, 1.0f}, {&obb, 1.0f}, {&box, 1.0f}};
    for (const Case& c : cases) {
        KxGeometry* copy = collision->getThreadGeometry(*c.mShape, 5, offset);
        ASSERT_NE(copy, nullptr) << c.mShape->mType;
        EXPECT_EQ(copy->mType, c.mShape->mType);
        KxAABB before, after;
        c.mShape->getAABB(before);
        copy->getAABB(after);
        EXPECT_NEAR(after.minpos.x - before.minpos.x, 1.0f, 1e-6f) << c.mShape->mType;
        EXPECT_NEAR(after.maxpos.y - before.maxpos.y, 2.0f, 1e-6f) << c.mShape->mType;
        EXPECT_NEAR(after.maxpos.z - before.maxpos.z, 3.0f, 1e-6f) << c.mShape->mType;
    }
    KxGeometry* ray = KxGeometry::createByType(KX_GEOM_RAY);
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(collision->getThreadGeometry(*ray, 0, offset), nullptr) << "no scratch rays";
    kxDelete(ray);
    EXPECT_EQ(collision->getThreadGeometry(sphere, 6, offset), nullptr) << "past the thread's six";
}

}  // namespace
