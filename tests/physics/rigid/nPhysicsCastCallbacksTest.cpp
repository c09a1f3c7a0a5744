// The convex casts' callback sets on the static-world walk: the two
// recording rules, the box's touching and back-face cases, and spheres,
// capsules and boxes dropped onto the generated floor mesh.
#include "physics/rigid/nPhysicsCastCallbacks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/GroundMeshSupport.h"
#include "physics/collision/QueryStageSupport.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/SkinMeshTestSupport.h"

namespace {

using Record = sCollision::ScrCollisionInfoCastConvex;

KxVector3 v3(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// The walk over the cast's swept box, widened by 0.1 for the box solver's
// margin, with one of the sets, as the manager's casts run it.
u32 castWalk(sCollision& collision, Record& record, const sCollision::CastCallbackSet& set) {
    record.mpParam = &kxCollisionDefaultParam;
    record.resetResult();
    record.mpCurrentGeometry = record.mpGeometry;
    KxGeomAABB* bounds = sCollision::getCastSweptBounds(collision, record, 1);
    if (bounds == nullptr) return 0;
    const KxVector3 margin{0.1f, 0.1f, 0.1f, 0.0f};
    bounds->mAABB = {bounds->mAABB.minpos - margin, bounds->mAABB.maxpos + margin};
    sCollision::ScrTraverseInfo walk;
    walk.mpReceiver = &collision;
    walk.fillSet() = set;
    walk.mpResult = &record;
    walk.mpParam = &kxCollisionDefaultParam;
    return collision.traverseStatic(bounds, walk);
}

// A world of the generated floor: 8 x 8 unit quads in y = 0, paired into
// two-triangle leaves.
struct FloorWorld {
    FloorWorld() : floor(makeSbcMeshResource(nModelFixture::sbcFile(nModelFixture::sbcFloorGrid(8)))) {
        world.collision().registSbc(floor.get(), -1, 0, true, false);
        world.collision().update();
    }
    SbcOwned<rCollision> floor;
    GroundMeshWorld world;
};

struct SphereCast {
    SphereCast(f32 radius, const KxVector3& start, const KxVector3& motion)
        : record(start, motion, &world, &local, nullptr, 0.01f) {
        world.mSphere = {{0, 0, 0}, radius};
        local.mSphere = world.mSphere;
        nPhysics::setSphereCastBounds(record, world.mSphere);
    }
    KxGeomSphere world;
    KxGeomSphere local;
    Record record;
};

struct BoxCast {
    BoxCast(const KxVector3& half, const KxVector3& start, const KxVector3& motion)
        : record(start, motion, &world, &local, nullptr, 0.01f) {
        world.mAABB = {-half, half};
    }
    KxGeomAABB world;
    KxGeomOBB local;
    Record record;
};

}  // namespace

TEST(nPhysicsCastCallbacks, ASphereDroppedOntoTheFloorMeshHitsAtItsTime) {
    FloorWorld floor;
    // Radius 0.5 from y = 3 down by 5: the sphere touches y = 0 after 2.5 of 5.
    SphereCast cast(0.5f, v3(4.3f, 3, 4.6f), v3(0, -5, 0));
    ASSERT_NE(castWalk(floor.world.collision(), cast.record, nPhysics::sphereCastCallbacks), 0u);
    const Record& r = cast.record;
    EXPECT_EQ(r.mIsHit, 1u);
    EXPECT_NEAR(r.mHitTime, 0.5f, 1e-4f);
    EXPECT_NEAR(r.mHitDistance, 2.5f, 1e-3f);
    EXPECT_EQ(r.mBestSeparation, FLT_MAX);
    EXPECT_EQ(r.mHitEdge, 0u);
    EXPECT_NEAR(r.mHitNormal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(r.mHitPlane.y, 1.0f, 1e-5f);
    EXPECT_NEAR(r.mHitPos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.mHitPos.x, 4.3f, 1e-4f);

    // The manager's sphere cast stands the target 0.1 off the floor.
    KxVector3 target = v3(4.3f, -2, 4.6f);
    sCollision::TriangleInfo info;
    EXPECT_NE(floor.world.collision().castSphere(target, v3(4.3f, 3, 4.6f), {{0, 0, 0}, 0.5f}, &info,
                                                 kxCollisionDefaultParam),
              0u);
    EXPECT_NEAR(target.y, 0.6f, 1e-3f);

    // The sphere's bounds, grown by 0.01.
    EXPECT_FLOAT_EQ(r.mSphereBoundsMin.x, -0.51f);
    EXPECT_FLOAT_EQ(r.mSphereBoundsMax.y, 0.51f);
    EXPECT_FLOAT_EQ(r.mSphereRadius.z, 0.5f);
}

TEST(nPhysicsCastCallbacks, APenetratingHitIsKeptDeeperAndRefusesSweptOnes) {
    FloorWorld floor;
    // A wall ahead at x = 6 facing -x, which the sphere would reach moving.
    floor.world.addBody({{v3(6, -2, 0), v3(6, -2, 8), v3(6, 4, 0)}, {v3(6, 4, 0), v3(6, -2, 8), v3(6, 4, 8)}});
    floor.world.collision().update();
    SphereCast cast(0.5f, v3(4, 0.3f, 4), v3(3, 0, 0));
    ASSERT_NE(castWalk(floor.world.collision(), cast.record, nPhysics::sphereCastCallbacks), 0u);
    const Record& r = cast.record;
    EXPECT_EQ(r.mHitTime, 0.0f);
    EXPECT_NEAR(r.mBestSeparation, -0.2f - 0.001f, 1e-4f);
    EXPECT_NEAR(r.mSeparation, r.mBestSeparation, 0.0f);
    EXPECT_NEAR(r.mHitPlane.y, 1.0f, 1e-5f);
    EXPECT_EQ(r.mHitBehind, 0u);
    // Without the floor the wall is met at x = 5.5 (time 0.5).
    GroundMeshWorld wallOnly;
    wallOnly.addBody({{v3(6, -2, 0), v3(6, -2, 8), v3(6, 4, 0)}, {v3(6, 4, 0), v3(6, -2, 8), v3(6, 4, 8)}});
    wallOnly.collision().update();
    SphereCast wall(0.5f, v3(4, 0.3f, 4), v3(3, 0, 0));
    ASSERT_NE(castWalk(wallOnly.collision(), wall.record, nPhysics::sphereCastCallbacks), 0u);
    EXPECT_NEAR(wall.record.mHitTime, 1.5f / 3.0f, 1e-4f);
}

TEST(nPhysicsCastCallbacks, BoxesTouchingParallelAndLeavingTheFloor) {
    FloorWorld floor;
    struct Case {
        const char* name;
        f32 startY;
        KxVector3 motion;
        bool hit;
        f32 time;
        f32 depth;
    };
    const Case cases[] = {
        // Resting within 0.001 and sliding along the face: tested, touching.
        {"parallel_touching", 0.5005f, v3(1, 0, 0), true, 0.0f, -0.001f},
        // Moving along the normal: the back face is never hit.
        {"leaving", 0.5005f, v3(0, 2, 0), false, FLT_MAX, FLT_MAX},
        // Overlapping at the start: the static separation, 0.001 deeper.
        {"sunk", 0.4f, v3(1, 0, 0), true, 0.0f, -0.101f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCast cast(v3(0.5f, 0.5f, 0.5f), v3(4.2f, c.startY, 4.4f), c.motion);
        const u32 answer = castWalk(floor.world.collision(), cast.record, nPhysics::boxCastCallbacks);
        EXPECT_EQ(answer != 0, c.hit);
        EXPECT_EQ(cast.record.mHitTime, c.time);
        EXPECT_NEAR(cast.record.mBestSeparation, c.depth, 0.01f);
    }
    // Dropped from 2 by 3, the box meets the floor near time 0.5.
    BoxCast drop(v3(0.5f, 0.5f, 0.5f), v3(4.2f, 2, 4.4f), v3(0, -3, 0));
    ASSERT_NE(castWalk(floor.world.collision(), drop.record, nPhysics::boxCastCallbacks), 0u);
    EXPECT_NEAR(drop.record.mHitTime, 0.5f, 0.04f);
    EXPECT_EQ(drop.record.mBestSeparation, FLT_MAX);
    EXPECT_NEAR(drop.record.mHitPlane.y, 1.0f, 1e-5f);
}

TEST(nPhysicsCastCallbacks, ACapsuleDroppedOntoTheFloorMesh) {
    FloorWorld floor;
    KxGeomCapsule world;
    KxGeomCapsule local;
    world.mCapsule = {v3(-1, 0, 0), v3(1, 0, 0), 0.25f};
    local.mCapsule = world.mCapsule;
    Record record(v3(4.1f, 2.25f, 4.3f), v3(0, -4, 0), &world, &local, nullptr, 0.01f);
    ASSERT_NE(castWalk(floor.world.collision(), record, nPhysics::capsuleCastCallbacks), 0u);
    EXPECT_NEAR(record.mHitTime, 0.5f, 0.002f);
    EXPECT_NEAR(record.mHitNormal.y, 1.0f, 1e-3f);
}

TEST(nPhysicsCastCallbacks, OfTwoHeightFieldCellsTheOneMetFirstWins) {
    // Cell 0 (x 0-1) flat at y = 0, cell 1 (x 1-2) rising to y = 1: a sphere
    // of radius 0.5 falling at x = 1.2 meets the slope at time 0.523 and the
    // flat cell's edge only at 0.635.
    nQueryStage::Stage stage;
    stage.addHeightField(nQueryStage::makeHeightField(2, 1, 1, 0, 0, {0, 0, 1, 0, 0, 1}, 0x3fffffff, 1));
    sCollision& collision = *stage.collision;
    SphereCast cast(0.5f, v3(1.2f, 3, 0.5f), v3(0, -4, 0));
    Record& record = cast.record;
    record.resetResult();
    record.mpCurrentGeometry = record.mpGeometry;
    sCollision::ScrTraverseInfo walk;
    sCollision::SbcInfo hit;
    walk.mpHit = &hit;
    const auto cell = [&](u32 column) {
        hit.setHeightFieldHit(0, -1, column, 0);
        return nPhysics::castSphereCellQuad(&collision, walk, &record);
    };
    EXPECT_EQ(cell(0), 1u);
    EXPECT_NEAR(record.mHitTime, (3.0f - std::sqrt(0.25f - 0.04f)) / 4.0f, 1e-3f);
    EXPECT_EQ(record.mHitEdge, 1u);
    EXPECT_EQ(cell(1), 1u);
    const f32 slope = (3.0f - (0.2f + 0.5f * std::sqrt(2.0f))) / 4.0f;
    EXPECT_NEAR(record.mHitTime, slope, 1e-3f);
    EXPECT_EQ(record.mHitEdge, 0u);
    EXPECT_NEAR(record.mHitPlane.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_EQ(record.mHit.mCellX, 1u);
    // Met later: refused, the slope's hit stays.
    EXPECT_EQ(cell(0), 0u);
    EXPECT_NEAR(record.mHitTime, slope, 1e-3f);
    EXPECT_EQ(record.mHit.mCellX, 1u);

    // The walk itself keeps the slope's hit.
    SphereCast walked(0.5f, v3(1.2f, 3, 0.5f), v3(0, -4, 0));
    ASSERT_NE(castWalk(collision, walked.record, nPhysics::sphereCastCallbacks), 0u);
    EXPECT_NEAR(walked.record.mHitTime, slope, 1e-3f);
}

class nPhysicsCastCallbacksSkin : public SkinMeshTest {};

TEST_F(nPhysicsCastCallbacksSkin, ASkinTriangleWithTwoCoincidentCornersIsNeverHit) {
    struct Case {
        const char* name;
        bool collapse;
        bool hit;
    };
    const Case cases[] = {{"intact", false, true}, {"coincident corners", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SbcOwned<sCollision> collision(sCollision::create());
        placeJoint(0, 0, 3, 0);
        placeJoint(1, 0, 3, 0);
        nModelFixture::DscMesh mesh = nModelFixture::dscStrip(2);
        for (nModelFixture::DscTriangle& t : mesh.triangles) {
            if (c.collapse) t.vertices[1] = t.vertices[0];
        }
        uDynamicSbc* unit = skinOf(meshOf(mesh));
        collision->update();
        // Radius 0.25 from y = 5 down by 4 onto the strip at y = 3.
        SphereCast cast(0.25f, v3(0.5f, 5, 0.5f), v3(0, -4, 0));
        const u32 answer = castWalk(*collision, cast.record, nPhysics::sphereCastCallbacks);
        EXPECT_EQ(answer != 0, c.hit);
        if (c.hit) {
            EXPECT_NEAR(cast.record.mHitTime, 1.75f / 4.0f, 1e-3f);
            EXPECT_EQ(cast.record.mHit.mpSkinMesh, unit);
        }
        unit->unregistCollision();
        collision->update();
    }
}
