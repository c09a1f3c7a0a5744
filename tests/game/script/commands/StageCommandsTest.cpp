// The stage and layout commands: place changes and the scales controller,
// clearing the stage, the court fade after a camera motion, ornaments shown
// at once, and the motion queue's bounds.
#include <gtest/gtest.h>

#include "game/script/ScriptBits.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/AppStageUnits.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

// A QK scene with a layout on the running scenario, showing `place`.
class QKStageCommandTest : public QKCommandTest {
protected:
    void SetUp() override {
        const u64 mask = 0;
        mpScene = kxNew<nQK::uScene>();
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpLayout = kxNew<nQK::uAppLayout>();
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        scenario().setScene(mpScene);
        mpScene->setLayout(mpLayout);
        mSystems.step();
    }
    void TearDown() override {
        if (auto* scales = nQK::uBalanceDemoCtrl::getInstance()) scales->requestDelete();
        scenario().setScene(nullptr);
        mpLayout->requestDelete();
        mpScene->requestDelete();
        mSystems.step(3);
    }
    // Frames of units and continuations until the wait ends (at most 60).
    u32 waitFrames() {
        u32 count = 0;
        while (waits() && count < 60) {
            mSystems.step();
            mpScene->moveLate();
            frames(1);
            ++count;
        }
        return count;
    }

    nQK::uScene* mpScene = nullptr;
    nQK::uAppLayout* mpLayout = nullptr;
};

TEST_F(QKStageCommandTest, AChangeToTheCurrentPlaceDoesNotWait) {
    mpScene->enterPlace(2);
    EXPECT_FALSE(run("S123", "2"));
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_TRUE(run("S123", "3"));
    EXPECT_EQ(mpScene->getPlace(), 3);
    EXPECT_TRUE(mpScene->isChangingPlace());
    EXPECT_LT(waitFrames(), 60u);
    EXPECT_FALSE(waits()) << "the stage is ready again";
}

TEST_F(QKStageCommandTest, LeavingTheScalesPlacesKeepsTheControllerOnlyBetweenThem) {
    struct Case {
        u8 from;
        const char* to;
        bool kept;
    } cases[] = {{7, "23", true}, {23, "7", true}, {1, "2", false}, {7, "1", false}};
    for (const Case& c : cases) {
        mpScene->enterPlace(c.from);
        ASSERT_TRUE(nQK::uBalanceDemoCtrl::createInstance());
        mSystems.step();
        run("S120", c.to);
        waitFrames();
        mSystems.step(2);
        EXPECT_EQ(nQK::uBalanceDemoCtrl::getInstance() != nullptr, c.kept) << int(c.from) << " to " << c.to;
    }
}

TEST_F(QKStageCommandTest, ClearingAnEmptyStageEndsAtTheNextFrame) {
    for (const char* code : {"S520", "S522"}) {
        EXPECT_TRUE(run(code, "3")) << code;
        frames(1);
        EXPECT_FALSE(waits()) << code;
    }
}

TEST_F(QKStageCommandTest, TheCourtFadeWaitsOnlyOnACourtPlace) {
    mpScene->enterPlace(2);
    EXPECT_FALSE(run("S209", "2 1 3"));
    mpScene->enterPlace(1);
    EXPECT_TRUE(run("S209", "2 1 3"));
    EXPECT_EQ(player().mParam.arg[0], 1);
    EXPECT_EQ(player().mParam.arg[1], 2) << "the words move up by one";
    EXPECT_EQ(player().mParam.arg[3], 3);
    EXPECT_LT(waitFrames(), 60u);
}

// 232 waits for the camera through the court fade's wait but fades
// nothing: the run that finds the motion over and the next one.
TEST_F(QKStageCommandTest, TheCameraWaitEndsWithoutAFade) {
    mpScene->enterPlace(2);
    ASSERT_TRUE(run("S232", "2 1 3"));
    EXPECT_EQ(player().mParam.arg[0], 0);
    player().runExtendRoutine();
    EXPECT_TRUE(waits());
    player().runExtendRoutine();
    EXPECT_FALSE(waits());
    EXPECT_FALSE(player().isMasterFading());
}

TEST_F(QKStageCommandTest, AnOrnamentShownOrHiddenWithoutFadeChangesAtOnce) {
    nQK::uOrnament* ornament = mpLayout->getOrnament(4);
    ASSERT_NE(ornament, nullptr);
    run("S121", "0 4 0 0");
    EXPECT_TRUE(ornament->isHideScript());
    EXPECT_FALSE(ornament->getDraw());
    run("S121", "0 4 1 0");
    EXPECT_FALSE(ornament->isHideScript());
    EXPECT_TRUE(ornament->getDraw());
    run("S121", "0 4 0 3");
    EXPECT_LT(ornament->getFadeSpeed(), 0.0f) << "a fade-out over the fade time";
    EXPECT_TRUE(run("S119", "0 4"));
    run("S329", "0 4 0");
    EXPECT_TRUE(ornament->mDisableBaseColor);
    for (const char* words : {"0 -1 0 0", "0 32 1 0", "0 2147483647 0 3"}) EXPECT_FALSE(run("S121", words));
}

TEST_F(QKStageCommandTest, TheMotionQueueHoldsSixteenAndAppliesInOrder) {
    player().mMotionLast = player().mMotionCursor = -1;
    run("S412");
    EXPECT_EQ(player().mMotionCursor, -1) << "an empty queue applies nothing";
    for (s32 i = 0; i < 16; ++i) run("S410", (std::to_string(i + 1) + " " + std::to_string(i)).c_str());
    EXPECT_EQ(player().mMotionLast, 15);
    run("S411", "99 99");
    EXPECT_EQ(player().mMotionLast, 15) << "a seventeenth entry changes nothing";
    EXPECT_EQ(player().mMotionQueue[15].mCharacter, 16);
    run("S412");
    EXPECT_EQ(player().mMotionCursor, 0);
    EXPECT_FALSE(run("S413")) << "no character 1 stands on the stage: nothing plays";
}

// 137 only waits; its first run asks player 0 for the named label of the
// scenario's file (group, index), later runs do nothing until the request
// replaces the script.
TEST_F(QKStageCommandTest, AJumpByLabelNameAsksForTheNamedLabelOnce) {
    EXPECT_TRUE(run("S137", "1 2 LABEL_X"));
    frames(1);
    EXPECT_TRUE(player().testBit(nScriptBits::REQ_PLAYER0_NAMED));
    EXPECT_STREQ(player().mJumpLabelName, "LABEL_X");
    EXPECT_EQ(player().mJumpFileNo, u32(nScriptPlayerServices::globalFileNo(scenario(), 1, 2)));
    player().setBit(nScriptBits::REQ_PLAYER0_NAMED, false);
    frames(3);
    EXPECT_FALSE(player().testBit(nScriptBits::REQ_PLAYER0_NAMED)) << "asked once";
    EXPECT_TRUE(waits()) << "until the request replaces the script";
}

TEST_F(VXCommandTest, TheVXStageShowsANewPlaceAtOnce) {
    auto* scene = kxNew<nVX::uScene>();
    scenario().setScene(scene);
    scene->enterPlace(2);
    EXPECT_FALSE(run("S123", "2"));
    EXPECT_FALSE(run("S123", "7"));
    EXPECT_EQ(scene->getPlace(), 7);
    EXPECT_TRUE(run("S520", "0"));
    frames(1);
    EXPECT_FALSE(waits());
    EXPECT_TRUE(run("S211"));
    frames(1);
    EXPECT_FALSE(waits()) << "no demo slot plays";
    scenario().setScene(nullptr);
    kxDelete(scene);
}

}  // namespace
