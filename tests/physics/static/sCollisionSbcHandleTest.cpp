// The collision manager's operations on static bodies by handle: access,
// the reserved and immediate moves, what each refuses, the order of the
// frame step, the request lists' refusal without memory, and the surface
// angles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/support/RecordingAllocator.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/SbcScene.h"

namespace {

KxMatrix44 handlePose(f32 x) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    return m;
}

constexpr u32 kPartMoves = 0, kPartResets = 1, kBodyMoves = 4, kBodyResets = 5;

}  // namespace

TEST(sCollisionSbcHandle, AccessByHandleAnswersZeroForNoBody) {
    SbcScene scene(1, 2);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    for (s32 invalid : {-1, 1, 1000}) {
        SCOPED_TRACE(invalid);
        EXPECT_EQ(collision.getSbcType(invalid), 0u);
        EXPECT_EQ(collision.getSbcGroup(invalid), 0u);
        EXPECT_FALSE(collision.isSbcActive(invalid));
        collision.setSbcType(invalid, 5);
        collision.setSbcActive(invalid, false);
        KxMatrix44 out;
        EXPECT_FALSE(collision.getSbcPartsMatrixById(invalid, 0, &out));
        EXPECT_FALSE(collision.reserveSbcMove(invalid, handlePose(1), true));
        EXPECT_FALSE(collision.reserveSbcMoveReset(invalid));
        EXPECT_FALSE(collision.reserveSbcPartsMoveById(invalid, 0, handlePose(1), true));
    }
    EXPECT_EQ(collision.getSbcType(body), 0xFFFFFFFFu) << "a new body's type word";
    collision.setSbcType(body, 0x30);
    EXPECT_EQ(collision.getSbcType(body), 0x30u);
    collision.setSbcGroup(0x0C, body);
    EXPECT_EQ(collision.getSbcGroup(body), 0x04u) << "the lowest bit wins";
    EXPECT_EQ(collision.getSbcGroupIndex(body), 2u);
    collision.setSbcActive(false, body);
    EXPECT_FALSE(collision.isSbcActive(body));
    collision.setSbcPartsActive(body, 1, false);
    EXPECT_EQ(scene.body(0).mpParts[1].mFlgActive, 0);
    collision.setSbcPartsActive(body, 2, false);  // past the parts: nothing
    KxMatrix44 out;
    EXPECT_FALSE(collision.getSbcPartsMatrixById(body, 0, nullptr));
    EXPECT_FALSE(collision.getSbcPartsMatrixById(body, 7, &out)) << "no part carries 7";
}

TEST(sCollisionSbcHandle, ReservationsRefuseWhatTheBodyCannotTake) {
    SbcScene scene(1, 2);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    collision.setSbcActive(body, false);
    EXPECT_FALSE(collision.reserveSbcMove(body, handlePose(1), true)) << "an inactive body";
    EXPECT_FALSE(collision.reserveSbcPartsMove(body, 0, handlePose(1), true));
    EXPECT_EQ(collision.getPendingCount(kBodyMoves), 0);
    EXPECT_EQ(collision.getPendingCount(kPartMoves), 0);
    EXPECT_TRUE(collision.reserveSbcMoveReset(body)) << "a reset is filed for an inactive body";
    EXPECT_EQ(collision.getPendingCount(kBodyResets), 1);
    collision.setSbcActive(body, true);
    collision.update();

    EXPECT_TRUE(collision.reserveSbcPartsMoveById(body, 99, handlePose(1), true)) << "no part carries 99";
    EXPECT_EQ(collision.getPendingCount(kPartMoves), 0);
    EXPECT_FALSE(collision.reserveSbcPartsMoveReset(body, 0)) << "the part has no matrix of its own";
    EXPECT_FALSE(collision.reserveSbcPartsMove(body, 2, handlePose(1), true)) << "past the parts";

    // Both parts carry identifier 0; one of them is off.
    collision.setSbcPartsActive(body, 1, false);
    EXPECT_FALSE(collision.reserveSbcPartsMoveById(body, 0, handlePose(1), true));
    EXPECT_EQ(collision.getPendingCount(kPartMoves), 1) << "the active part is still filed";
    collision.update();
    KxMatrix44 out;
    ASSERT_TRUE(collision.getSbcPartsMatrixById(body, 0, &out));
    EXPECT_EQ(out.m[3][0], 1.0f) << "the first part carrying the identifier";
    EXPECT_TRUE(collision.reserveSbcPartsMoveReset(body, 0));
    EXPECT_EQ(collision.getPendingCount(kPartResets), 1);
}

TEST(sCollisionSbcHandle, TheFrameStepAppliesMovesInFilingAndKindOrder) {
    SbcScene scene(1, 1);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    const sCollision::cSbcMoveMatrix& bodyMove = scene.body(0).mMoveMatrix;

    // The first move is a placement; the second moves from it.
    ASSERT_TRUE(collision.reserveSbcMove(body, handlePose(1), false));
    ASSERT_TRUE(collision.reserveSbcMove(body, handlePose(2), false));
    collision.update();
    EXPECT_EQ(bodyMove.getMatrix(sCollision::cSbcMoveMatrix::SLOT_CURRENT).m[3][0], 2.0f);
    EXPECT_EQ(bodyMove.getMatrix(sCollision::cSbcMoveMatrix::SLOT_PREVIOUS).m[3][0], 1.0f);
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(collision.getPendingCount(q), 0);

    // A body move resets its parts' own moves: filed after the part move it
    // still applies after it, so the part ends without a matrix of its own.
    ASSERT_TRUE(collision.reserveSbcMove(body, handlePose(3), true));
    ASSERT_TRUE(collision.reserveSbcPartsMove(body, 0, handlePose(4), true));
    collision.update();
    EXPECT_FALSE(scene.body(0).mpParts[0].mMoveMatrix.isSet());
    EXPECT_EQ(bodyMove.getMatrix(sCollision::cSbcMoveMatrix::SLOT_CURRENT).m[3][0], 3.0f);

    // The position-and-rotation form: a half turn about y at (0, 5, 0).
    ASSERT_TRUE(collision.reserveSbcMove(body, KxVector3{0, 5, 0, 0}, KxQuaternion{0, 1, 0, 0}, true));
    collision.update();
    const KxMatrix44& turned = bodyMove.getMatrix(sCollision::cSbcMoveMatrix::SLOT_CURRENT);
    EXPECT_EQ(turned.m[0][0], -1.0f);
    EXPECT_EQ(turned.m[2][2], -1.0f);
    EXPECT_EQ(turned.m[3][1], 5.0f);
    EXPECT_EQ(turned.m[3][3], 1.0f);
}

TEST(sCollisionSbcHandle, ImmediateMovesApplyAtOnce) {
    SbcScene scene(1, 1);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    const KxMatrix44 pose = handlePose(6);
    EXPECT_TRUE(collision.moveSbc(body, &pose, true));
    EXPECT_EQ(scene.body(0).mMoveMatrix.getMatrix(0).m[3][0], 6.0f);
    EXPECT_FALSE(collision.moveSbcParts(body, 0, nullptr, true)) << "no part matrix to reset";
    EXPECT_TRUE(collision.moveSbcParts(body, 0, &pose, true));
    EXPECT_TRUE(scene.body(0).mpParts[0].mMoveMatrix.isSet());
    EXPECT_TRUE(collision.moveSbcParts(body, 0, nullptr, true));
    EXPECT_FALSE(scene.body(0).mpParts[0].mMoveMatrix.isSet());
    EXPECT_TRUE(collision.moveSbc(body, nullptr, true));
    EXPECT_FALSE(scene.body(0).mMoveMatrix.isSet());
    EXPECT_FALSE(collision.moveSbc(-1, &pose, true));
}

TEST(sCollisionSbcHandle, AListThatCannotGrowRefusesTheReservation) {
    sCollision::cSystemInitializeParam param;
    for (u32& reserve : param.mQueueReserve) reserve = 1;
    SbcOwned<sCollision> collision = makeSbcCollision(&param);
    SbcOwned<rCollision> resource = makeSbcResource(1);
    const s32 body = s32(collision->registSbc(resource.get(), -1, 0, true, false));
    ASSERT_TRUE(collision->reserveSbcMove(body, handlePose(1), true)) << "fits the first capacity";
    {
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        cSlotOverride empty(sCollision::DTI.getAllocatorSlot(), &refusing);
        EXPECT_FALSE(collision->reserveSbcMove(body, handlePose(2), true));
        EXPECT_TRUE(collision->reserveSbcPartsMoveById(body, 0, handlePose(2), true)) << "room for one";
        EXPECT_FALSE(collision->reserveSbcPartsMoveById(body, 0, handlePose(2), true));
    }
    EXPECT_EQ(collision->getPendingCount(kBodyMoves), 1) << "nothing written";
    EXPECT_EQ(collision->getPendingCount(kPartMoves), 1);
    EXPECT_TRUE(collision->reserveSbcMove(body, handlePose(3), true));
    collision->update();
    EXPECT_EQ(collision->getSbcArray().getBody(body)->mMoveMatrix.getMatrix(0).m[3][0], 3.0f);
    collision->unregistSbc(body);
}

TEST(sCollisionSbcHandle, SurfaceAnglesKeepTheFloorAtOrBelowTheWall) {
    struct Case {
        const char* name;
        void (*change)(sCollision&);
        f32 floor, wall;
    };
    const Case cases[] = {
        {"defaults", [](sCollision&) {}, 60.0f, 80.0f},
        {"wall below the floor", [](sCollision& c) { c.setWallAngle(50.0f); }, 50.0f, 50.0f},
        {"floor above the wall", [](sCollision& c) { c.setFloorAngle(85.0f); }, 85.0f, 85.0f},
        {"floor below the wall", [](sCollision& c) { c.setFloorAngle(30.0f); }, 30.0f, 80.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
        test.change(*collision);
        EXPECT_EQ(collision->mGroundAngle, test.floor);
        EXPECT_EQ(collision->mWallAngle, test.wall);
        EXPECT_NEAR(collision->mGroundCos, std::cos(test.floor * 3.14159265 / 180.0), 1e-6);
        EXPECT_NEAR(collision->mWallCos, std::cos(test.wall * 3.14159265 / 180.0), 1e-6);
        EXPECT_NEAR(collision->mCeilingSin, std::sin(-10.0 * 3.14159265 / 180.0), 1e-6);
    }
    SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
    collision->setFloorAngle(85.0f);
    EXPECT_NEAR(collision->mWallCos, 0.0871557f, 1e-7f);
}
