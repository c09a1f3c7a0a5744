// Four threads file into the request queues and both unit tables at once,
// each under its own thread slot; the game thread's steps then apply all of
// it. Runs in the ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/SbcScene.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"
#include "platform/os/Thread.h"

namespace {

constexpr u32 kFilingThreads = 4;
constexpr u32 kUnitsPerThread = 20;

template <class Work>
void fileOnFourThreads(Work work) {
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kFilingThreads; ++t) {
        threads.emplace_back([&work, t] {
            const u32 self = nOs::threadId();
            EXPECT_LT(nCollision::registerThreadSlot(self), 40u);
            work(t);
            nCollision::unregisterThreadSlot(self);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

TEST(sCollisionFilingThreads, QueuesAndTablesTakeFilingFromFourThreads) {
    SbcScene scene(kFilingThreads * 2, 1);
    sCollision& collision = *scene.collision;
    std::vector<SbcOwned<uScrollCollisionGeometry>> geometry;
    std::vector<SbcOwned<uDynamicSbc>> meshes;
    for (u32 i = 0; i < kFilingThreads * kUnitsPerThread; ++i) {
        geometry.emplace_back(kxNew<uScrollCollisionGeometry>());
        geometry.back()->setBeFlag(cUnit::BE_ALIVE);
        geometry.back()->mFilter.setScrGroupIndex(u8(i % 32));
        meshes.emplace_back(kxNew<uDynamicSbc>());
        meshes.back()->setBeFlag(cUnit::BE_ALIVE);
        meshes.back()->setMove(true);
    }
    KxMatrix44 pose = KxMatrix44::identity();
    pose.m[3][1] = 2.0f;
    fileOnFourThreads([&](u32 t) {
        for (u32 i = t * kUnitsPerThread; i < (t + 1) * kUnitsPerThread; ++i) {
            EXPECT_TRUE(geometry[i]->registCollision());
            EXPECT_TRUE(meshes[i]->registCollision());
        }
        // Each thread moves a part of one body, and moves and resets another:
        // resets apply after moves.
        EXPECT_TRUE(collision.reserveMovePart(scene.handles[2 * t], 0, pose, true));
        EXPECT_TRUE(collision.reserveResetBody(scene.handles[2 * t + 1]));
        EXPECT_TRUE(collision.reserveMoveBody(scene.handles[2 * t + 1], pose, false));
    });
    EXPECT_EQ(collision.getPendingCount(0), s32(kFilingThreads));
    collision.preUpdate();
    collision.update();
    collision.postUpdate();

    EXPECT_EQ(collision.getSbcObjectTable().getActiveArray().getLength(), kFilingThreads * kUnitsPerThread);
    EXPECT_EQ(collision.getSkinMeshTable().getActiveArray().getLength(), kFilingThreads * kUnitsPerThread);
    EXPECT_EQ(collision.getSkinMeshTable().getTree().getLeafCount(), kFilingThreads * kUnitsPerThread);
    for (u32 t = 0; t < kFilingThreads; ++t) {
        EXPECT_TRUE(scene.body(2 * t).mpParts[0].mMoveMatrix.isSet());
        EXPECT_FALSE(scene.body(2 * t + 1).mMoveMatrix.isSet());
    }
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(collision.getPendingCount(q), 0);

    fileOnFourThreads([&](u32 t) {
        for (u32 i = t * kUnitsPerThread; i < (t + 1) * kUnitsPerThread; ++i) {
            geometry[i]->unregistCollision();
            meshes[i]->unregistCollision();
        }
        collision.reserveUnregist(scene.handles[2 * t]);
    });
    collision.preUpdate();
    collision.update();
    EXPECT_EQ(collision.getSbcObjectTable().getActiveArray().getLength(), 0u);
    EXPECT_EQ(collision.getSkinMeshTable().getActiveArray().getLength(), 0u);
    EXPECT_EQ(collision.getSkinMeshTable().getTree().getLeafCount(), 0u);
    for (u32 t = 0; t < kFilingThreads; ++t) EXPECT_FALSE(scene.body(2 * t).hasResource());
}
