#include "app/input/sMouse.h"

#include "app/input/MouseFixture.h"
#include "core/property/KxPropertyList.h"

namespace {

TEST_F(sMouseTest, MotionAndWheelAreScaledByTheBaseSpeedAndTruncated) {
    struct Case {
        f32 mSpeed;
        s32 mDx, mDy, mNotches;
        s32 mExpectedDx, mExpectedDy, mExpectedWheel;
    };
    const Case cases[] = {
        {2.0f, 3, -1, 1, 6, -2, 240},
        {0.5f, 3, -3, -1, 1, -1, -60},
        {8.0f, 0, 0, 0, 0, 0, 0},
    };
    MousePtr mouse = make();
    ASSERT_TRUE(mouse->hasDevice());
    for (const Case& c : cases) {
        mouse->MouseBaseSpeed = c.mSpeed;
        script().postMotion(c.mDx, c.mDy);
        if (c.mNotches != 0) script().postWheel(c.mNotches);
        pump();
        mouse->update();
        EXPECT_EQ(mouse->getState().dx, c.mExpectedDx) << c.mSpeed;
        EXPECT_EQ(mouse->getState().dy, c.mExpectedDy) << c.mSpeed;
        EXPECT_EQ(mouse->getState().wheel, c.mExpectedWheel) << c.mSpeed;
    }
    script().postMotion(2, 0);
    script().postMotion(3, 0);
    pump();
    mouse->MouseBaseSpeed = 1.0f;
    mouse->update();
    EXPECT_EQ(mouse->getState().dx, 5) << "motion gathers between updates";
    mouse->update();
    EXPECT_EQ(mouse->getState().dx, 0);
}

TEST_F(sMouseTest, TheFirstReadAfterFocusLossReportsNoMotion) {
    MousePtr mouse = make();
    script().postFocusLost(mpWindow);
    pump();
    mouse->setSkipMotion();
    script().postMotion(40, 30);
    script().postWheel(2);
    pump();
    mouse->update();
    EXPECT_EQ(mouse->getState().dx, 0);
    EXPECT_EQ(mouse->getState().dy, 0);
    EXPECT_EQ(mouse->getState().wheel, 0);
    script().postMotion(1, 1);
    pump();
    mouse->update();
    EXPECT_EQ(mouse->getState().dx, 2);
}

TEST_F(sMouseTest, AHeldButtonPulsesOnThePressAfter500MsThenEvery100Ms) {
    for (u64 start : {u64{0}, u64{5000}}) {
        MousePtr mouse = make();
        setClock(start);
        script().postButton(2, true);
        pump();
        struct Step {
            u64 mAt;
            bool mRep;
        };
        const Step steps[] = {{0, true}, {33, false}, {499, false}, {500, true}, {599, false}, {600, true}};
        for (const Step& step : steps) {
            setClock(start + step.mAt);
            mouse->update();
            EXPECT_EQ((mouse->Rep >> 2 & 1u) != 0, step.mRep) << start << " " << step.mAt;
            EXPECT_EQ(mouse->Trg, step.mAt == 0 ? 4u : 0u) << step.mAt;
            EXPECT_EQ(mouse->getState().buttons, 4u);
        }
        script().postButton(2, false);
        pump();
        mouse->update();
        EXPECT_EQ(mouse->Rel, 4u);
        EXPECT_EQ(mouse->getState().buttons, 0u);
    }
}

TEST_F(sMouseTest, WithoutAMouseDeviceOnlyThePositionIsRead) {
    mpSystem->input().refuseCreation(nInput::DeviceKind::Mouse, true);
    MousePtr mouse = make();
    EXPECT_FALSE(mouse->hasDevice());
    cursorAt(12, 34);
    script().postMotion(5, 5);
    script().postButton(0, true);
    pump();
    mouse->update();
    EXPECT_EQ(mouse->getState().x, 17);
    EXPECT_EQ(mouse->getState().y, 39);
    EXPECT_EQ(mouse->getState().dx, 0);
    EXPECT_EQ(mouse->getState().buttons, 0u);
}

TEST_F(sMouseTest, ARefusedAcquisitionGivesNoMotionAndNoButtonsThatUpdate) {
    MousePtr mouse = make();
    script().postFocusLost(mpWindow);
    script().postButton(0, true);
    script().postMotion(4, 0);
    pump();
    mpSystem->input().forceAcquireResult(nInput::DeviceKind::Mouse, nInput::Result::OtherAppHasPriority, 1);
    mouse->update();
    EXPECT_EQ(mouse->getState().buttons, 0u);
    EXPECT_EQ(mouse->getState().dx, 0);
    mouse->update();
    EXPECT_EQ(mouse->getState().buttons, 1u);
    EXPECT_EQ(mouse->getState().dx, 8);
}

TEST_F(sMouseTest, PropertiesAreTheRepeatTimesAndTheActiveFlag) {
    MousePtr mouse = make();
    KxPropertyList list;
    mouse->buildPropertyList(list);
    for (const char* name : {"mRepeatStartTime", "mRepeatTime", "mActive"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
    mouse->mActive = false;
    script().postButton(0, true);
    pump();
    mouse->update();
    EXPECT_EQ(mouse->getState().buttons, 0u) << "an inactive mouse reads nothing";
}

}  // namespace
