// The 2D effect unit on the time line: steps and step fractions, the life
// and its end types, the kill number, the end of the unit, sleep and
// restart, and its placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/effect2d/Effect2DUnitTest.h"

namespace {

using nEffect2DTest::Block;
using nEffect2DTest::E2DEmitter;
using nEffect2DTest::E2DEntry;
using nEffect2DTest::E2DFile;
using nEffect2DTest::Effect2DUnitTest;
using nEffect2DTest::entryOf;
using nEffect2DTest::strip;

class Effect2DUpdateTest : public Effect2DUnitTest {
protected:
    // An effect of one strip entry: endless cycles, or a single shot whose
    // particle lives `hold` steps.
    rEffect2D* effectOf(f32 baseFps, u16 hold = 0) {
        E2DEmitter endless;
        endless.cycles = {0, 0};
        E2DEntry entry = entryOf(endless, strip(2, 0));
        if (hold != 0) {
            entry.emitterType = 0;
            entry.fadeType = 1;
            entry.fade = Block(16).u16(4, hold);
        }
        E2DFile file;
        file.baseFps = baseFps;
        file.entries = {entry};
        return Effect2DUnitTest::effectOf(file);
    }
    uEffect2D& alive(uEffect2D& unit) {
        unit.setBeFlag(cUnit::BE_ALIVE);
        return unit;
    }
};

TEST_F(Effect2DUpdateTest, StepsFollowTheTimeLine) {
    mpEffects->mEffectFps = 30.0f, mpEffects->mEffectFpsEnable = true;
    uEffect2D& unit = alive(play(effectOf(45.0f)));
    std::vector<u32> steps, fractions;
    for (u32 n = 0; n < 5; ++n) {
        unit.update();
        steps.push_back(unit.mSteps), fractions.push_back(unit.mStepFraction);
    }
    EXPECT_EQ(steps, (std::vector<u32>{1, 1, 2, 1, 2})) << "one step first, then 1.5 a frame";
    EXPECT_EQ(fractions, (std::vector<u32>{0, 128, 0, 128, 0}));
    EXPECT_EQ(unit.mTimer, 7u);
    EXPECT_EQ(unit.getEmitter(0)->mAge, 7u);

    uEffect2D& looped = alive(play(effectOf(45.0f), [](uEffect2D& u) { u.mLoopFrame = 3; }));
    looped.mFlags |= uEffect2D::TIMER_CONTROL;
    looped.mDeltaTime = 100.0f;
    looped.update();
    EXPECT_EQ(looped.mSteps, 3u) << "the first update runs the loop frames whatever the frame time";
    EXPECT_EQ(looped.mTimer, 0u) << "a timer controlled from outside stays";
    looped.mDeltaTimeCoef = 1e30f;
    looped.update();
    EXPECT_EQ(looped.mSteps, 255u) << "a runaway time line is bounded";
    EXPECT_EQ(looped.mStepFraction, 0u);
}

TEST_F(Effect2DUpdateTest, LifeEndsByTheEndType) {
    struct Case {
        u32 endType;
        bool deleted, finished, keepHold;
    };
    const Case cases[] = {{0, false, true, false}, {1, true, false, true}, {2, false, false, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        uEffect2D& unit = alive(play(effectOf(60.0f)));
        unit.mStateWord |= c.endType << 20;
        unit.mLifeFrame = unit.mRemainingLife = 3;
        unit.getEmitter(0)->mStateFlags |= cEffect2DEmitter::KEEP_HOLD;
        for (u32 n = 0; n < 2; ++n) unit.update();
        EXPECT_EQ(unit.getBeFlag(), u32(cUnit::BE_ALIVE)) << "two steps of a life of 3";
        unit.update();
        const cEffect2DEmitter& e = *unit.getEmitter(0);
        EXPECT_EQ(unit.getBeFlag() == cUnit::BE_DELETE_REQUESTED, c.deleted) << c.endType;
        EXPECT_EQ((e.mFlags & cEffect2DEmitter::FINISHED) != 0, c.finished) << c.endType;
        EXPECT_EQ((e.mStateFlags & cEffect2DEmitter::KEEP_HOLD) != 0, c.keepHold) << c.endType;
    }
}

TEST_F(Effect2DUpdateTest, TheUnitEndsWithItsEmittersOrSleepsForItsScheduler) {
    uEffect2D& unit = alive(play(effectOf(60.0f, 2)));
    unit.update();
    EXPECT_EQ(unit.mGeneratorMoveNum, 1u);
    unit.update();
    EXPECT_EQ(unit.mGeneratorMoveNum, 0u);
    EXPECT_EQ(unit.getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "ended on the update its emitter finished";

    uEffect2D& scheduled = alive(play(effectOf(60.0f, 2), [](uEffect2D& u) { u.mFlags |= uEffect2D::SCHEDULER; }));
    EXPECT_FALSE(scheduled.isPlaying()) << "a scheduler's unit is set up by its first move";
    scheduled.move();
    ASSERT_TRUE(scheduled.isPlaying());
    for (u32 n = 0; n < 2; ++n) scheduled.update();
    EXPECT_TRUE(scheduled.isSleep());
    EXPECT_EQ(scheduled.getBeFlag(), u32(cUnit::BE_ALIVE));
    const u32 spawned = scheduled.getEmitter(0)->mSpawnedNum;
    scheduled.update();
    EXPECT_EQ(scheduled.getEmitter(0)->mSpawnedNum, spawned) << "asleep";
    scheduled.setRestartFlag(true);
    scheduled.update();
    EXPECT_FALSE(scheduled.isSleep());
    EXPECT_EQ(scheduled.mGeneratorMoveNum, 1u) << "played again from its first step";
    EXPECT_EQ(scheduled.getEmitter(0)->mSpawnedNum, 1u);
}

TEST_F(Effect2DUpdateTest, TheSampleScreenEffectPlaysUntilItEnds) {
    writeData("efx\\grid.ean", nEffectFixture::gridAnim2x2());
    writeData("efx\\screen.e2d", nEffectFixture::screenEffect2D("tex\\white", "efx\\grid"));
    auto* effect = static_cast<rEffect2D*>(mpManager->getResource(&rEffect2D::DTI, "efx\\screen", sResource::OPTION_SYNC));
    ASSERT_NE(effect, nullptr);
    mEffects.push_back(effect);
    mpEffects->mEffectFps = 30.0f, mpEffects->mEffectFpsEnable = true;
    uEffect2D& unit = alive(play(effect, [](uEffect2D& u) { u.mScreenPos = {640, 360}; }));
    ASSERT_TRUE(unit.isPlaying());
    // One step an update; the glow fades in 6, holds 4 and fades out 10,
    // the sparks 2, 6 and 12: both are gone in the 20th step.
    u32 updates = 0;
    f32 reach = 0.0f;
    while (unit.getBeFlag() == cUnit::BE_ALIVE && updates < 40) {
        unit.update();
        ++updates;
        if (const cEffect2DParticle* spark = unit.getEmitter(1)->mpLiveHead) {
            const f32 r = std::hypot(spark->mPos[spark->current()][0] - 640.0f, spark->mPos[spark->current()][1] - 360.0f);
            EXPECT_GT(r, reach) << "the sparks fly outwards, update " << updates;
            reach = r;
        }
    }
    EXPECT_EQ(updates, 20u);
    EXPECT_EQ(unit.mGeneratorMoveNum, 0u);
}

TEST_F(Effect2DUpdateTest, KillNumbersInTheRangeEndTheUnit) {
    mpEffects->mKillNoMin = 4, mpEffects->mKillNoMax = 6;
    for (u32 kill : {0u, 3u, 4u, 6u, 7u}) {
        uEffect2D& unit = alive(play(effectOf(60.0f)));
        unit.mStateWord |= kill;
        unit.move();
        EXPECT_EQ(unit.getBeFlag() == cUnit::BE_DELETE_REQUESTED, kill >= 4 && kill <= 6) << kill;
    }
}

TEST_F(Effect2DUpdateTest, ParentsPlaceTheEmittersAndTheirDeathEndsTheUnit) {
    uCoord placed;
    uCoord* parent = &placed;
    parent->setBeFlag(cUnit::BE_ALIVE);
    parent->mPos = KxVector3{5.0f, 6.0f, 7.0f, 0.0f};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    uEffect2D& unit = alive(play(effectOf(60.0f)));
    unit.mStateWord |= 1u << 20;  // end at once
    unit.setParent(parent, -1);
    EXPECT_NE(unit.mFlags & uEffect2D::WORLD_POS, 0) << "a parent puts the unit in world-position mode";
    unit.update();
    EXPECT_EQ(unit.mPos.z, 7.0f) << "the parent's translation";
    EXPECT_EQ(unit.getEmitter(0)->mWorldPos.x, 5.0f);
    unit.addPosition(KxVector3{1.0f, 0.0f, 0.0f, 0.0f}, KxVector3{});
    EXPECT_EQ(unit.getEmitter(0)->mWorldPos.x, 6.0f);
    f32 sphere[4];
    EXPECT_TRUE(unit.getBoundingSphere(sphere));
    EXPECT_EQ(sphere[3], 100.0f);
    parent->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit.update();
    EXPECT_EQ(unit.getParent(), nullptr);
    EXPECT_EQ(unit.getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED)) << "end type 1 on the parent's death";
}

}  // namespace
