// The collision manager's defaults, surface classes, filter, properties,
// world offset and resets.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/rigid/nPhysicsSystem.h"
#include "physics/static/SbcScene.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

KxVector3 managerPoint(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

KxMatrix44 managerPose(f32 x, f32 y, f32 z);

bool managerMoveBody(sCollision& collision, s32 handle, const KxMatrix44& pose, bool teleport) {
    return collision.moveBodyImmediate(handle, &pose, teleport);
}

bool managerMovePart(sCollision& collision, s32 handle, u32 part, const KxMatrix44& pose, bool teleport) {
    return collision.movePartByHandle(handle, part, &pose, teleport);
}

KxMatrix44 managerPose(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::rotationY(0.5f);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

}  // namespace

TEST(sCollisionManager, ANullParameterObjectGivesTheDefaults) {
    const sCollision::cSystemInitializeParam defaults;
    for (u32 group = 0; group < 32; ++group) {
        EXPECT_EQ(defaults.getBroadphaseNodeReserve(0, group), 3u);
        for (u32 set = 1; set < 5; ++set) EXPECT_EQ(defaults.getBroadphaseNodeReserve(set, group), 0u);
    }
    for (u32 set = 0; set < 5; ++set) EXPECT_EQ(defaults.getBroadphaseNodeReserve(set, 32), 0u);
    EXPECT_EQ(defaults.mColliderGroupNum, 8u);

    SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
    EXPECT_EQ(sCollision::getInstance(), collision.get());
    EXPECT_TRUE(collision->isThreaded());
    EXPECT_EQ(collision->getCollider().getGroupNum(), 8u);
    EXPECT_EQ(collision->getSbcArray().getTree(0, 31).getReservedCount(), 3u);
    EXPECT_EQ(collision->getSbcArray().getTree(4, 0).getReservedCount(), 0u);
    for (u32 queue = 0; queue < 6; ++queue) EXPECT_EQ(collision->getPendingCount(queue), 0);
    EXPECT_FLOAT_EQ(collision->mGroundCos, 0.5f);
    EXPECT_FLOAT_EQ(collision->mWallCos, 0.17364818f);
    EXPECT_FLOAT_EQ(collision->mCeilingSin, -0.17364818f);
    EXPECT_EQ(collision->mDefaultAttribute, 0x3fffffffu);
    EXPECT_EQ(collision->mSlopeAttrMask, 0x80000000u);
    EXPECT_EQ(collision->mThreadFromSlot[40], 2u);
    EXPECT_EQ(collision->mThreadToSlot[0], 0u);
    EXPECT_FLOAT_EQ(collision->mLongQueryLimitSq, 9000000.0f);
    EXPECT_EQ(collision->getColor(), 0xFF808080u);
    EXPECT_FALSE(collision->isLockingUpdates());
    EXPECT_TRUE(cBVHCollision::hasQueryWork());

    const nCollision::cHitBufferPool& pool = collision->getHitBufferPool();
    ASSERT_FALSE(pool.isEmpty());
    EXPECT_EQ(pool.getTotalSize(), 130176u);
    EXPECT_EQ(pool.getBlockSize(), 1152u);
    EXPECT_EQ(pool.getRuns()[0].mLength, 113u) << "one free run of every block";
    EXPECT_EQ(pool.getBase()[130175], 0u);

    sCollision::cSystemInitializeParam four;
    four.setColliderGroupNum(4);
    four.mBroadphaseNodeReserve[2][5] = 7;
    four.mQueueReserve[0] = 3;
    collision.reset();
    collision = makeSbcCollision(&four);
    EXPECT_EQ(collision->getCollider().getGroupNum(), 4u);
    EXPECT_EQ(collision->getSbcArray().getTree(2, 5).getReservedCount(), 7u);
    collision.reset();
    EXPECT_EQ(sCollision::getInstance(), nullptr);
    EXPECT_FALSE(cBVHCollision::hasQueryWork());
}

// Remembers the first request only: the manager's own members follow it.
class cFirstRequestAllocator : public cRecordingAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        if (mAllocs == 0) {
            mFirstSize = size;
            mFirstAlignment = alignment;
            mFirstTag = tag;
        }
        return cRecordingAllocator::allocEx(size, alignment, tag, info);
    }
    u64 mFirstSize = 0;
    u32 mFirstAlignment = 0;
    u32 mFirstTag = 0;
};

TEST(sCollisionManager, PlacedNewTakesTheBlockFromTheClassAllocator) {
    cFirstRequestAllocator allocator;
    cSlotOverride slot(40, &allocator);
    cRecordSlotOverride record(sCollision::DTI, 40);
    const sCollision::cSystemInitializeParam param;
    sCollision* collision = new (32u) sCollision(&param);
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(allocator.mFirstSize, sizeof(sCollision));
    EXPECT_EQ(allocator.mFirstAlignment, 32u);
    EXPECT_EQ(allocator.mFirstTag, sCollision::DTI.getId());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(collision) % 32, 0u);
    EXPECT_EQ(sCollision::getInstance(), collision);
    delete collision;
    EXPECT_EQ(allocator.mFrees, allocator.mAllocs) << "the manager and its members went back to the allocator";
    EXPECT_EQ(sCollision::getInstance(), nullptr);

    allocator.mRefuse = true;
    const u32 asked = allocator.mAllocs;
    EXPECT_EQ(new (16u) sCollision(&param), nullptr);
    EXPECT_EQ(allocator.mAllocs, asked + 1) << "no constructor ran on a refused block";
    EXPECT_EQ(sCollision::getInstance(), nullptr);
}

TEST(sCollisionManager, ThePhysicsMakesTheFrameStepsLock) {
    SbcOwned<sCollision> collision(sCollision::create());
    ASSERT_NE(collision, nullptr);
    {
        nPhysics::System physics;
        EXPECT_TRUE(collision->isLockingUpdates());
    }
    EXPECT_TRUE(collision->isLockingUpdates()) << "nothing sets it back";
    collision->preUpdate();
    collision->update();
    EXPECT_EQ(collision->postUpdate(), 8u);
}

TEST(sCollisionManager, SurfacesAreClassedByModeNormalAndAttribute) {
    SbcOwned<sCollision> collision(sCollision::create());
    struct Case {
        u32 mode;
        f32 y;
        u32 attribute;
        u32 expected;
    };
    const Case cases[] = {
        {0, 0.6f, 0, 1},   {0, 0.3f, 0, 2},  {2, 0.3f, 0, 2},  {1, 0.3f, 0, 1},       {3, 0.3f, 0, 4},
        {5, 0.3f, 0, 4},   {0, 0.1f, 0, 4},  {0, -0.5f, 0, 8}, {4, 0.6f, 0, 16},      {9, 0.6f, 0, 2},
        {0x10000, 0.6f, 0, 1}, {0, 0.6f, 0x80000000u, 258}, {4, -0.9f, 0x80000000u, 258},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collision->classifySurfaceY(c.mode, c.y, c.attribute), c.expected) << "mode " << c.mode << " y " << c.y;
        EXPECT_EQ(collision->classifySurface(c.mode, managerPoint(0.3f, c.y, 0.1f), c.attribute), c.expected);
    }
    collision->mFloorAttrMask = 0x1;
    collision->mWallAttrMask = 0x2;
    EXPECT_EQ(collision->classifySurfaceY(0, -1.0f, 0x3), 129u);
    EXPECT_EQ(collision->classifySurfaceY(0, -1.0f, 0x2), 516u);
}

TEST(sCollisionManager, AnglesKeepGroundBelowWall) {
    SbcOwned<sCollision> collision(sCollision::create());
    collision->setGroundAngle(85.0f);
    EXPECT_FLOAT_EQ(collision->mWallAngle, 85.0f) << "a ground angle above the wall raises it";
    EXPECT_FLOAT_EQ(collision->mWallCos, collision->mGroundCos);
    collision->setWallAngle(30.0f);
    EXPECT_FLOAT_EQ(collision->mGroundAngle, 30.0f) << "a wall angle below the ground lowers it";
    EXPECT_NEAR(collision->mGroundCos, 0.8660254f, 1e-6f);
    collision->setCeilingAngle(-30.0f);
    EXPECT_FLOAT_EQ(collision->mCeilingSin, -0.5f);
}

TEST(sCollisionManager, FilterMatchesWithBit30Inverting) {
    SbcOwned<sCollision> collision(sCollision::create());
    const u32 bit30 = 1u << 30;
    EXPECT_TRUE(collision->isFilterMatch(bit30 | 4u, 1u));
    EXPECT_TRUE(collision->isFilterMatch(4u, 4u));
    EXPECT_TRUE(collision->isFilterMatch(bit30 | 4u, bit30 | 4u));
    EXPECT_FALSE(collision->isFilterMatch(bit30 | 4u, 4u));
    EXPECT_FALSE(collision->isFilterMatch(1u, 2u));
}

TEST(sCollisionManager, ShowModelPropertiesAlwaysReadFalse) {
    SbcOwned<sCollision> collision(sCollision::create());
    KxPropertyList list;
    collision->buildPropertyList(list);
    for (const char* name : {"Show Model", "Show Model Triangle"}) {
        KxProperty* property = list.findByName(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property->getType(), KX_PROP_TYPE_BOOL);
        property->setU8(1);
        EXPECT_EQ(property->getU8(), 0u) << name;
    }
}

TEST(sCollisionManager, WorldOffsetPlacesEveryBodyAtTheOffset) {
    SbcScene scene(3, 2);
    sCollision& collision = *scene.collision;
    // Body 0 never moved, body 1 stands moved, body 2 moves; body 2's part 1 moves too.
    ASSERT_TRUE(managerMoveBody(collision, scene.handles[1], managerPose(4, 0, 0), true));
    ASSERT_TRUE(managerMoveBody(collision, scene.handles[2], managerPose(1, 2, 3), true));
    ASSERT_TRUE(managerMoveBody(collision, scene.handles[2], managerPose(2, 2, 3), false));
    ASSERT_TRUE(managerMoveBody(collision, scene.handles[2], managerPose(3, 2, 3), false));
    ASSERT_FALSE(scene.body(2).mMoveMatrix.isStill());
    ASSERT_TRUE(managerMovePart(collision, scene.handles[2], 1, managerPose(0, 1, 0), true));
    ASSERT_TRUE(managerMovePart(collision, scene.handles[2], 1, managerPose(0, 2, 0), false));
    ASSERT_TRUE(managerMovePart(collision, scene.handles[2], 1, managerPose(0, 3, 0), false));

    collision.addPosition(managerPoint(1, 0, 0), managerPoint(0, 0, 0));
    collision.addPosition(managerPoint(1, 0, 0), managerPoint(0, 0, 0));
    EXPECT_FLOAT_EQ(collision.getWorldOffset().x, 2.0f) << "with the zero origin the delta adds";
    collision.setWorldOffset(managerPoint(5, 5, 5), managerPoint(3, 0, 0));
    const KxVector3 offset = collision.getWorldOffset();
    EXPECT_EQ(offset.x, 3.0f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(offset.z, 0.0f);
    EXPECT_EQ(offset.w, 0.0f);

    for (u32 i = 0; i < 3; ++i) {
        const KxMatrix44& pose = scene.body(i).mMoveMatrix.getMatrix(0);
        EXPECT_EQ(pose.m[3][0], 3.0f) << "body " << i;
        EXPECT_EQ(pose.m[3][1], 0.0f);
        EXPECT_EQ(pose.m[3][2], 0.0f);
        EXPECT_TRUE(scene.body(i).mMoveMatrix.isStill()) << "the shift teleports";
    }
    const KxMatrix44& first = scene.body(0).mMoveMatrix.getMatrix(0);
    EXPECT_EQ(first.m[0][0], 1.0f) << "a body without a move matrix gets the identity rotation";
    EXPECT_EQ(first.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(scene.body(1).mMoveMatrix.getMatrix(0).m[0][0], managerPose(0, 0, 0).m[0][0]) << "rotations are kept";
    const sCollision::Sbc::Parts& part = scene.body(2).mpParts[1];
    ASSERT_TRUE(part.mMoveMatrix.isSet()) << "the shift keeps the parts' moves";
    EXPECT_EQ(part.mMoveMatrix.getMatrix(0).m[3][0], 3.0f);
    EXPECT_EQ(part.mMoveMatrix.getMatrix(0).m[3][1], 0.0f);
    EXPECT_FALSE(scene.body(2).mpParts[0].mMoveMatrix.isSet());
}

TEST(sCollisionManager, WorldOffsetMovesTheRegisteredUnits) {
    SbcOwned<sCollision> collision(sCollision::create());
    SbcOwned<uScrollCollisionGeometry> unit(kxNew<uScrollCollisionGeometry>());
    unit->setBeFlag(cUnit::BE_ALIVE);
    unitBoxElement(*unit);
    ASSERT_TRUE(unit->registCollision());
    collision->update();
    collision->setWorldOffset(managerPoint(0, 0, 0), managerPoint(7, 1, 2));
    ASSERT_TRUE(unit->mScrMatrix.isSet());
    EXPECT_EQ(unit->mScrMatrix.getMatrix(0).m[3][0], 7.0f);
    EXPECT_EQ(unit->mAABB.minpos.x, 7.0f);
    EXPECT_EQ(unit->mAABB.maxpos.z, 3.0f);
    unit->unregistCollision();
    collision->preUpdate();
}

TEST(sCollisionManager, ClearAllReleasesOneReferencePerBodyAndEmptiesEverything) {
    SbcScene scene(3, 1);
    sCollision& collision = *scene.collision;
    // Body 0 is registered twice more (three references); body 1 once.
    EXPECT_EQ(collision.registSbc(scene.resources[0].get(), -1, 0, false, false), u32(scene.handles[0]));
    EXPECT_EQ(collision.registSbc(scene.resources[0].get(), -1, 0, false, false), u32(scene.handles[0]));
    EXPECT_EQ(scene.body(0).mRegistCount, 3);
    collision.releaseSbc(scene.handles[2]);
    EXPECT_EQ(scene.body(2).mRegistCount, 0);
    EXPECT_FALSE(scene.body(2).hasResource()) << "its last reference unregisters it";
    EXPECT_TRUE(collision.reserveMoveBody(scene.handles[1], managerPose(1, 0, 0), false));
    collision.setWorldOffset(managerPoint(1, 1, 1), managerPoint(0, 0, 0));

    collision.clearAll();
    EXPECT_EQ(collision.getSbcNum(), 0u);
    EXPECT_EQ(collision.getPendingCount(4), 0);
    EXPECT_EQ(collision.getWorldOffset().x, 0.0f);
    EXPECT_TRUE(locateSbcLeaves(collision.getSbcArray()).empty());
    EXPECT_EQ(collision.getSbcArray().getBody(0), nullptr);
    collision.releaseSbc(0);  // an empty array ignores every handle
    collision.reserveUnregist(-1);
}

TEST(sCollisionManager, ResetTwiceLeavesTheStateOfOnce) {
    SbcScene scene(4, 2);
    sCollision& collision = *scene.collision;
    collision.reserveMovePart(scene.handles[0], 1, managerPose(1, 1, 1), false);
    collision.update();
    auto snapshot = [&] {
        std::vector<u64> state = {collision.getSbcNum(), u64(collision.getWorldOffset().x),
                                  collision.getSbcArray().getTree(0, 0).getReservedFreeCount(),
                                  collision.getSbcObjectTable().getActiveArray().getLength()};
        for (u32 q = 0; q < 6; ++q) state.push_back(u64(collision.getPendingCount(q)));
        return state;
    };
    collision.clear();
    const auto once = snapshot();
    collision.clear();
    EXPECT_EQ(snapshot(), once);
    EXPECT_EQ(once[0], 0u);
    EXPECT_EQ(once[2], 3u) << "the reserved nodes are free again";
    // Filing into the collider is refused until postUpdate.
    collision.postUpdate();
    collision.preUpdate();
    collision.update();
}

TEST(sCollisionManager, HandleOperationsIgnoreBadHandles) {
    SbcScene scene(1, 1);
    sCollision& collision = *scene.collision;
    const KxMatrix44 pose = managerPose(1, 1, 1);
    for (s32 bad : {-1, 1, 1000}) {
        EXPECT_FALSE(collision.reserveMoveBody(bad, pose, false));
        EXPECT_FALSE(collision.reserveMovePart(bad, 0, pose, false));
        EXPECT_FALSE(collision.reserveResetBody(bad));
        EXPECT_FALSE(collision.reserveResetPart(bad, 0));
        EXPECT_FALSE(collision.moveBodyImmediate(bad, &pose, false));
        EXPECT_FALSE(collision.movePartByHandle(bad, 0, &pose, false));
        EXPECT_EQ(collision.getSbcResource(bad), nullptr);
        collision.reserveUnregist(bad);
        collision.releaseSbc(bad);
    }
    EXPECT_FALSE(collision.reserveMovePart(scene.handles[0], 1, pose, false)) << "a part past the body's";
    EXPECT_FALSE(collision.movePartImmediate(&scene.body(0), 5, &pose, false));
    EXPECT_FALSE(collision.movePartImmediate(nullptr, 0, &pose, false));
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(collision.getPendingCount(q), 0);
    EXPECT_EQ(collision.getSbcResource(scene.handles[0]), scene.resources[0].get());
}
