// Root motion of the generated figure, update by update: the unit moves by
// the root tracks' step in its own axes (scaled, with the vertical part
// removable), across loop wraps, absolutely, not at all for a layer that
// takes no part, and turns by the root rotation, mirrored or not.
#include <gtest/gtest.h>

#include "model/animated/FigureTestSupport.h"

namespace {

using Motion = uModel::Motion;

}  // namespace

TEST_F(FigureTest, RootTracksMoveTheUnitByTheirStepEveryUpdate) {
    struct Case {
        const char* name;
        u32 motion;
        f32 start;
        u32 attr;
        KxQuaternion unitQuat;
        KxVector3 unitScale;
        KxVector3 nullTransScale;
        KxVector3 step;  // the displacement of every update after the first
    } cases[] = {
        {"forward", WALK, 0, 0, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}},
        {"turned a quarter about y", WALK, 0, 0, aboutY(kQuarter), {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}},
        {"climbing", CLIMB, 0, 0, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0.5f, 1, 0}},
        {"climbing, vertical part removed", CLIMB, 0, 0, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 0, 1, 0}, {0, 0, 1, 0}},
        {"scaled unit", WALK, 0, 0, {0, 0, 0, 1}, {2, 2, 2, 0}, {1, 1, 1, 0}, {0, 0, 2, 0}},
        // A climb that wraps at its last frame (39) back to frame 0 keeps going.
        {"across the loop", CLIMB, 35, 0, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0.5f, 1, 0}},
        {"takes no part", WALK, 0, Motion::ATTR_NO_ROOT_MOTION, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 1, 1, 0},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit = makeFigure();
        mpUnit->mQuat = c.unitQuat;
        mpUnit->mScale = c.unitScale;
        mpUnit->mNullTransScale = c.nullTransScale;
        ASSERT_TRUE(mpUnit->playMotion(c.motion, 0.0f, c.start, 1.0f, c.attr));
        mpUnit->move();  // the first update samples where the references were taken
        EXPECT_TRUE(sameVector(mpUnit->mDeltaPos, {0, 0, 0, 0}));
        EXPECT_TRUE(sameVector(mpUnit->mPos, {0, 0, 0, 0}));
        for (u32 update = 1; update <= 8; ++update) {
            SCOPED_TRACE(update);
            mpUnit->move();
            EXPECT_TRUE(sameVector(mpUnit->mDeltaPos, c.step, 1e-3f));
            EXPECT_TRUE(sameVector(mpUnit->mPos, c.step * f32(update), 1e-3f));
        }
        EXPECT_TRUE(sameRotation(mpUnit->mQuat, c.unitQuat));
        // The references follow the layer, whether it moves the unit or not.
        EXPECT_FLOAT_EQ(layer(0).mPrevTrans.z, layer(0).mRootTrans.z);
        EXPECT_FLOAT_EQ(layer(0).mRootTrans.z, layer(0).mEvalFrame);
    }
}

TEST_F(FigureTest, AnAbsoluteLayerPlacesTheUnitAtItsRootSample) {
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 3.0f, 1.0f, Motion::ATTR_ABSOLUTE_ROOT));
    mpUnit->move();
    EXPECT_TRUE(sameVector(mpUnit->mPos, {0, 0, 3, 0}));
    EXPECT_TRUE(sameVector(mpUnit->mDeltaPos, {0, 0, 0, 0}));
    mpUnit->move();
    EXPECT_TRUE(sameVector(mpUnit->mPos, {0, 0, 4, 0}));
    // Bit 13 scales the absolute translation by the unit's scale.
    mpUnit = makeFigure();
    mpUnit->mScale = KxVector3{2, 2, 2, 0};
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 3.0f, 1.0f, Motion::ATTR_ABSOLUTE_SCALED_ROOT));
    mpUnit->move();
    EXPECT_TRUE(sameVector(mpUnit->mPos, {0, 0, 6, 0}));
}

TEST_F(FigureTest, TheRootRotationTurnsTheUnitAndMirroringTurnsItBack) {
    const f32 thirty = kQuarter / 3;
    struct Case {
        const char* name;
        u32 attr;
        f32 turn;
    } cases[] = {
        {"plain", 0, thirty},
        {"mirrored", Motion::ATTR_MIRROR, -thirty},
        {"mirrored for root motion only", Motion::ATTR_MIRROR_ROOT, -thirty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit = makeFigure();
        ASSERT_TRUE(mpUnit->playMotion(TURN, 0.0f, 0.0f, 1.0f, c.attr));
        mpUnit->move();
        EXPECT_TRUE(sameRotation(mpUnit->mQuat, {0, 0, 0, 1}));
        mpUnit->move();
        EXPECT_TRUE(sameRotation(mpUnit->mDeltaQuat, aboutY(c.turn)));
        EXPECT_TRUE(sameRotation(mpUnit->mQuat, aboutY(c.turn)));
        mpUnit->move();  // the track holds: no further turn
        EXPECT_TRUE(sameRotation(mpUnit->mQuat, aboutY(c.turn)));
        EXPECT_TRUE(sameRotation(mpUnit->mDeltaQuat, {0, 0, 0, 1}));
    }
}

TEST_F(FigureTest, TheReferencesAtBindingDecideTheFirstStepOfAMotion) {
    struct Case {
        const char* name;
        u32 attr;
        KxVector3 firstStep;  // of the held walk started at frame 30 after a walk
    } cases[] = {
        {"from the start frame", 0, {0, 0, 0, 0}},
        {"continuing the previous motion's step", Motion::ATTR_CONTINUE_STEP, {0, 0, 1, 0}},
        {"from one step before the start", Motion::ATTR_ROOT_FROM_STEP_BEFORE, {0, 0, 1, 0}},
        {"from the origin", Motion::ATTR_RESET_ROOT, {0, 0, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit = makeFigure();
        ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 5.0f, 1.0f, 0));
        moves(3);
        ASSERT_TRUE(mpUnit->playMotion(HOLD, 0.0f, 30.0f, 1.0f, c.attr));
        mpUnit->move();
        EXPECT_TRUE(sameVector(mpUnit->mDeltaPos, c.firstStep, 1e-3f));
        mpUnit->move();
        EXPECT_TRUE(sameVector(mpUnit->mDeltaPos, {0, 0, 1, 0}, 1e-3f));
    }
}
