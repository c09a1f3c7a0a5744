// Flashes, quakes, speed lines and the game's effect system.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/support/TestedMain.h"
#include "app/support/FakeMachine.h"
#include "core/property/KxPropertyList.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/support/ScreenTestSupport.h"

namespace {

using namespace nScreenTest;

class ScreenEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.mpFade->createFaders();
        mSystems.mpEffect->createScreenEffects();
        mpMaster = mSystems.mpFade->getMasterFader();
        mpFlash = mSystems.mpEffect->getFlashEffect(0);
        mpQuake = mSystems.mpEffect->getQuakeEffect(0);
        ASSERT_NE(mpMaster, nullptr);
        ASSERT_NE(mpFlash, nullptr);
        ASSERT_NE(mpQuake, nullptr);
    }
    // The master's level after each of `frames` flash steps (-1: unchanged).
    std::vector<f32> flashLevels(u32 frames) {
        std::vector<f32> levels;
        for (u32 f = 0; f < frames; ++f) {
            mpMaster->mStart.x = -1.0f;
            mpFlash->move();
            levels.push_back(mpMaster->mStart.x);
        }
        return levels;
    }

    ScreenSystems mSystems;
    uMasterFader* mpMaster = nullptr;
    uFlashEffect* mpFlash = nullptr;
    uQuakeEffect* mpQuake = nullptr;
};

TEST_F(ScreenEffectTest, UnitsFillTheirSlotsOnTheEffectLine) {
    sAppEffect& effect = *mSystems.mpEffect;
    for (u32 slot = 0; slot < 2; ++slot) {
        uQuakeEffect* quake = effect.getQuakeEffect(slot);
        uFlashEffect* flash = effect.getFlashEffect(slot);
        ASSERT_NE(quake, nullptr);
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(quake->getSlot(), s32(slot));
        EXPECT_EQ(flash->getDrawView(), 1u << slot);
        EXPECT_EQ(quake->getMoveLine(), sAppUnit::LINE_EFFECT);
        EXPECT_EQ(flash->mUnitGroup & sAppUnit::GROUP_KEEP, sAppUnit::GROUP_KEEP);
    }
    EXPECT_EQ(effect.getQuakeEffect(2), nullptr);
    EXPECT_EQ(effect.mDefaultScreenSize[0], 480u);
    EXPECT_EQ(effect.mDefaultScreenSize[1], 320u);
    EXPECT_EQ(effect.mGuiQuakeScale, 5);
    EXPECT_EQ(sAppEffect::getInstance(), &effect);
    const u32 constants[16] = {effect.getEffectMoveLine(),        effect.getUnusedValue0(),
                               effect.getUnusedValue1(),          effect.getUnusedValue2(),
                               effect.getModelUnitMoveLine(),     effect.getModelUnitMoveLineLate(),
                               effect.getFilterUnitMoveLine(),    effect.getUnusedLine0(),
                               effect.getUnusedLine1(),           effect.getFilterUnitGroup(),
                               effect.getLightUnitMoveLine(),     effect.getLightUnitMoveLineLate(),
                               effect.getAdhesionUnitMoveLine(),  effect.getAdhesionUnitMoveLineLate(),
                               effect.getGrassWindUnitMoveLine(), effect.getGrassWindUnitMoveLineLate()};
    const u32 expected[16] = {8, 16, 7, 15, 30, 31, 29, 30, 31, 16, 30, 31, 30, 31, 30, 31};
    for (u32 k = 0; k < 16; ++k) EXPECT_EQ(constants[k], expected[k]) << k;
    KxPropertyList list;
    effect.buildPropertyList(list);
    const KxProperty* quakes = list.findByName("mpQuakeEffect");
    ASSERT_NE(quakes, nullptr);
    EXPECT_NE(list.findByName("mDefaultScreenSize"), nullptr);
}

TEST_F(ScreenEffectTest, TwoFlashesFallFromThePeakHoldAndClearTheMaster) {
    mpFlash->start(2, 4.0f, 0.0f);
    const std::vector<f32> levels = flashLevels(12);
    const f32 expected[12] = {0.6f, 0.45f, 0.3f, 0.15f, 0.0f, -1.0f, 0.6f, 0.45f, 0.3f, 0.15f, 0.0f, 0.0f};
    for (u32 f = 0; f < 12; ++f) EXPECT_NEAR(levels[f], expected[f], 1e-6f) << "frame " << f + 1;
    EXPECT_EQ(mpFlash->getState(), u32(uFlashEffect::STATE_IDLE));
    EXPECT_EQ(mpMaster->mFrameMax, 0.0f);
    mpMaster->move();
    EXPECT_EQ(mpMaster->getAlphaByte(), 0u);
    EXPECT_EQ(mpMaster->mColor, KxColor::WHITE);
}

TEST_F(ScreenEffectTest, AFlashDrawnFrameByFrameBrightensAGreyBackgroundByItsLevels) {
    PrimitiveCapture capture;
    mSystems.step();  // the units come alive
    mpFlash->start(2, 4.0f, 0.0f);
    const f32 levels[12] = {0.6f, 0.45f, 0.3f, 0.15f, 0.0f, 0.0f, 0.6f, 0.45f, 0.3f, 0.15f, 0.0f, 0.0f};
    for (u32 frame = 0; frame < 12; ++frame) {
        mSystems.step();  // the master moves before the flash sets it, as on their lines
        capture.nextFrame();
        mpMaster->draw(capture.mDraw);
        const std::vector<Quad> quads = capture.quads();
        // Over a background of 64 the white quad shows by its alpha byte.
        const u32 alpha = quads.empty() ? 0 : quads[0].mColor[0] >> 24;
        const u32 pixel = (64 * (255 - alpha) + 255 * alpha) / 255;
        const u32 expectedAlpha = u32(std::trunc(levels[frame] * 255.0f));
        EXPECT_EQ(alpha, expectedAlpha) << "frame " << frame + 1;
        EXPECT_EQ(pixel, (64 * (255 - expectedAlpha) + 255 * expectedAlpha) / 255) << "frame " << frame + 1;
        if (!quads.empty()) {
            EXPECT_EQ(quads[0].mColor[0] & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
    EXPECT_EQ(mpFlash->getState(), u32(uFlashEffect::STATE_IDLE));
}

TEST_F(ScreenEffectTest, AHoldKeepsTheScreenClearBeforeTheEnd) {
    mpFlash->start(1, 2.0f, 10.0f);
    const std::vector<f32> levels = flashLevels(13);
    EXPECT_NEAR(levels[0], 0.6f, 1e-6f);
    EXPECT_EQ(levels[2], 0.0f);
    for (u32 f = 3; f < 13; ++f) EXPECT_EQ(levels[f], -1.0f) << f;
    EXPECT_EQ(mpFlash->getState(), u32(uFlashEffect::STATE_HOLD));
    flashLevels(1);
    EXPECT_EQ(mpFlash->getState(), u32(uFlashEffect::STATE_IDLE));
}

TEST_F(ScreenEffectTest, AGlowRisesToPointNineAndFallsBackByTwentyFourFrames) {
    mpFlash->startGlow();
    const std::vector<f32> levels = flashLevels(26);
    EXPECT_EQ(levels[0], 0.0f);
    EXPECT_NEAR(levels[1], 0.18f, 1e-6f);
    EXPECT_NEAR(levels[5], 0.9f, 1e-6f);
    EXPECT_NEAR(levels[24], 0.0f, 1e-5f);
    EXPECT_EQ(levels[25], 0.0f) << "cleared by the stop";
    EXPECT_EQ(mpFlash->getState(), u32(uFlashEffect::STATE_IDLE));
}

TEST_F(ScreenEffectTest, QuakesShakeInsideTheirTypesBall) {
    sAppEffect& effect = *mSystems.mpEffect;
    for (bool reduced : {false, true}) {
        mSystems.mpScenario->setQuakeReduced(reduced);
        mpQuake->start(3, 200.0f);
        f32 largest = 0.0f;
        for (int f = 0; f < 200; ++f) {
            mpQuake->move();
            largest = std::max(largest, effect.getQuakeOffset(0).length());
            EXPECT_EQ(effect.getQuakeOffset(0).w, 0.0f);
        }
        const f32 radius = reduced ? 3.5f : 7.0f;
        EXPECT_LE(largest, radius * 1.0001f);
        EXPECT_GT(largest, radius * 0.8f);
        EXPECT_EQ(mpQuake->mQuakeOffset.length(), 0.0f) << "cleared at the end";
    }
    EXPECT_EQ(effect.getQuakeType(0), 3);
}

TEST_F(ScreenEffectTest, TypesOutsideTheTableShakeByZeroAndVibrationFollowsTypesTwoAndSeven) {
    sAppEffect& effect = *mSystems.mpEffect;
    EXPECT_EQ(uQuakeEffect::amplitudeOf(5), 0.5f);
    EXPECT_EQ(uQuakeEffect::amplitudeOf(7), 3.5f);
    for (s32 type : {8, -1, 1000}) {
        mpQuake->start(type, 5.0f);
        effect.mQuakeOffset[0] = {9, 9, 9, 0};
        mpQuake->move();
        EXPECT_EQ(effect.getQuakeOffset(0).length(), 0.0f) << type;
    }
    const u32 before = mSystems.mpVibration->getRequestCount();
    mpQuake->start(2, 1.0f);
    mpQuake->start(7, 1.0f);
    mpQuake->start(6, 1.0f);
    EXPECT_EQ(mSystems.mpVibration->getRequestCount(), before + 2);
    EXPECT_EQ(mSystems.mpVibration->getLastPattern(), 2);
}

TEST_F(ScreenEffectTest, AStoppedSpeedQuakeShakesUntilStopAndTheStartEventFollowsTheSet) {
    mpQuake->start(1, 1.0f);
    mpQuake->mSpeed = 0.0f;
    for (int f = 0; f < 5; ++f) mpQuake->move();
    EXPECT_GT(mpQuake->mQuakeOffset.length(), 0.0f);
    mpQuake->stop();
    EXPECT_EQ(mpQuake->mFrame, mpQuake->mFrameMax);
    mpQuake->mQuakeOffset = {1, 1, 1, 0};
    mpQuake->move();
    EXPECT_EQ(mpQuake->mQuakeOffset.x, 1.0f) << "a finished quake writes nothing";

    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    KxPropertyList list;
    mpQuake->buildPropertyList(list);
    KxProperty* start = list.findByName("Start");
    ASSERT_NE(start, nullptr);
    start->mCount = 3;  // the event's argument, as a schedule key gives it
    start->fireEvent();
    EXPECT_EQ(mpQuake->mPower, 0);
    EXPECT_EQ(mpQuake->mFrameMax, 999999.0f);
    mpQuake->onStartEvent(4);
    EXPECT_EQ(mpQuake->mFrameMax, 999999.0f) << "other numbers start nothing in set 1";
    mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
    mpQuake->onStartEvent(4);
    EXPECT_EQ(mpQuake->mPower, 4);
    EXPECT_EQ(mpQuake->mFrameMax, 60.0f);
}

TEST_F(ScreenEffectTest, OffsetsClearEachFrameAndFreezeWhileTheMainLoopIsPaused) {
    sAppEffect& effect = *mSystems.mpEffect;
    effect.mQuakeOffset[1] = {1, 2, 3, 0};
    effect.prepareFrame();
    EXPECT_EQ(effect.getQuakeOffset(1).length(), 0.0f);

    FakeMachine machine;
    struct MainDeleter {
        void operator()(sMain* main) const { kxDelete(main); }
    };
    std::unique_ptr<sMain, MainDeleter> main(kxNew<sTestedMain>());
    main->mPause = true;
    main->frameStep();
    mpQuake->start(4, 30.0f);
    mSystems.step();
    effect.mQuakeOffset[0] = {0.1f, 0.0f, 0.0f, 0.0f};
    effect.resetQuakeOffsets();
    EXPECT_EQ(effect.getQuakeOffset(0).x, 0.1f) << "paused: kept";
    mSystems.step();
    EXPECT_EQ(effect.getQuakeOffset(0).x, 0.1f) << "paused: units do not move either";
    main->mPause = false;
    main->frameStep();
    effect.resetQuakeOffsets();
    EXPECT_EQ(effect.getQuakeOffset(0).length(), 0.0f);
}

// ---- Speed lines ----

TEST(LineFilterTest, TheLinesLastThreeStepsThenDeleteThemselvesAndTheirFilter) {
    ScreenSystems systems;
    uLineFilter* lines = kxNew<uLineFilter>();
    ASSERT_NE(lines, nullptr);
    uRadialBlurFilter* filter = lines->getFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getMoveLine(), sAppUnit::LINE_FILTER);
    EXPECT_EQ(filter->getDrawView(), 1u);
    const u64 none = 0;
    ASSERT_TRUE(systems.mpUnit->addUnit(sAppUnit::LINE_FILTER, lines, &none));
    lines->setParams(-200.0f, 120.0f, 3.0f);
    systems.step();  // the set-up and the first step
    EXPECT_FLOAT_EQ(filter->mParam.mCenter.x, 0.0f);
    EXPECT_FLOAT_EQ(filter->mParam.mCenter.y, 1.0f);
    EXPECT_EQ(filter->mParam.mSamples, 2);
    EXPECT_FLOAT_EQ(filter->mParam.mWPos.x, 0.09f);
    EXPECT_FLOAT_EQ(lines->mBlendRate, 0.6f);
    systems.step();
    EXPECT_FALSE(lines->isFinished());
    EXPECT_TRUE(filter->isShown());
    systems.step();
    EXPECT_TRUE(lines->isFinished());
    EXPECT_EQ(lines->mBlendRate, 0.0f);
    EXPECT_FALSE(filter->isShown());
    EXPECT_EQ(lines->getFilter(), nullptr);
    EXPECT_EQ(lines->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(filter->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    systems.step(3);
    EXPECT_EQ(systems.mpUnit->getMoveLine(sAppUnit::LINE_FILTER).getUnitNum(), 0u);
}

}  // namespace
