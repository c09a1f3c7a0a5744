// The scales-demo commands of both sets: the place guard (QK places 7 and
// 23, VX place 7 only), the commands that make the controller, juror
// numbers out of range, and the four waits, which only the controller ends.
#include <gtest/gtest.h>

#include <climits>

#include "game/script/commands/CommandTestSupport.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/unit/AppStageUnits.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

// A scene of the fixture's set on the running scenario, showing `place`.
template <class Scene, class Fixture>
Scene* showPlace(Fixture& f, u8 place) {
    auto* scene = kxNew<Scene>();
    const u64 mask = 0;
    EXPECT_TRUE(f.mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    f.scenario().setScene(scene);
    scene->enterPlace(place);
    f.mSystems.step();
    return scene;
}

template <class Ctrl>
void deleteController(nAreaTest::AreaSystems& systems) {
    if (Ctrl* ctrl = Ctrl::getInstance()) ctrl->requestDelete();
    systems.step(2);
}

constexpr const char* kCommands[][2] = {{"S593", "1"}, {"S596", ""},  {"S599", "1"},  {"S594", "0"},
                                        {"S597", "0 1"}, {"S620", "0"}, {"S627", "0"}, {"S622", "0"},
                                        {"S623", "0"}, {"S595", ""},  {"S598", "0"},  {"S621", ""}, {"S624", ""}};

template <class Ctrl, class Scene, class Fixture>
void expectNothingOff(Fixture& f, u8 place) {
    Scene* scene = showPlace<Scene>(f, place);
    for (const auto& command : kCommands) {
        EXPECT_FALSE(f.run(command[0], command[1])) << command[0] << " waits on place " << int(place);
        EXPECT_EQ(Ctrl::getInstance(), nullptr) << command[0] << " made a controller on place " << int(place);
    }
    f.scenario().setScene(nullptr);
    scene->requestDelete();
    f.mSystems.step(2);
}

TEST_F(QKCommandTest, ScalesCommandsOffTheCourtPlacesDoNothing) {
    for (u8 place : {1, 2, 0, 8, 22, 24, 255}) expectNothingOff<nQK::uBalanceDemoCtrl, nQK::uScene>(*this, place);
}

TEST_F(VXCommandTest, ScalesCommandsOffPlaceSevenDoNothing) {
    for (u8 place : {1, 23, 0, 255}) expectNothingOff<nVX::uBalanceDemoCtrl, nVX::uScene>(*this, place);
}

TEST_F(QKCommandTest, TheScalesWaitsEndWithoutAController) {
    nQK::uScene* scene = showPlace<nQK::uScene>(*this, 7);
    for (const char* wait : {"S595", "S598", "S621", "S624"}) {
        EXPECT_TRUE(run(wait, "0")) << wait;
        frames(1);
        EXPECT_FALSE(waits()) << wait << " ends in its first frame";
    }
    EXPECT_EQ(nQK::uBalanceDemoCtrl::getInstance(), nullptr);
    run("S594", "0");
    run("S597", "0 1");
    run("S620", "0");
    EXPECT_EQ(nQK::uBalanceDemoCtrl::getInstance(), nullptr) << "only 593, 596 and 599 make it";
    scene->enterPlace(23);
    run("S596", "");
    EXPECT_NE(nQK::uBalanceDemoCtrl::getInstance(), nullptr) << "place 23 shows the scales too";
    deleteController<nQK::uBalanceDemoCtrl>(mSystems);
    scenario().setScene(nullptr);
    scene->requestDelete();
    mSystems.step(2);
}

TEST_F(QKCommandTest, AQuickSequenceWithoutThrowersLeavesTheSequenceWaitNothingToWaitFor) {
    nQK::uScene* scene = showPlace<nQK::uScene>(*this, 7);
    run("S593", "2");
    nQK::uBalanceDemoCtrl* ctrl = nQK::uBalanceDemoCtrl::getInstance();
    ASSERT_NE(ctrl, nullptr);
    run("S627", "0");
    EXPECT_FALSE(ctrl->isBusy());
    EXPECT_TRUE(run("S621"));
    frames(1);
    EXPECT_FALSE(waits());

    // Juror numbers outside 0-6 start nothing.
    for (s32 n : {7, -1, INT32_MIN, INT32_MAX}) {
        const std::string words = std::to_string(n);
        run("S620", words.c_str());
        run("S627", words.c_str());
        EXPECT_FALSE(ctrl->isBusy()) << n;
    }
    // Without the scales model (the scene has no layout) the tilt is dropped
    // on the controller's next frame, and so is the wait.
    run("S594", "0");
    EXPECT_TRUE(run("S595"));
    u32 waited = 0;
    while (waits() && waited < 200) {
        mSystems.step();
        frames(1);
        ++waited;
    }
    EXPECT_FALSE(waits());
    EXPECT_EQ(waited, 1u);
    deleteController<nQK::uBalanceDemoCtrl>(mSystems);
    scenario().setScene(nullptr);
    scene->requestDelete();
    mSystems.step(2);
}

TEST_F(VXCommandTest, TheCommandsDriveTheVXControllerAndItsWaitsEndWithIt) {
    nVX::uScene* scene = showPlace<nVX::uScene>(*this, 7);
    run("S593", "0");
    nVX::uBalanceDemoCtrl* ctrl = nVX::uBalanceDemoCtrl::getInstance();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_FALSE(ctrl->isShown());
    run("S593", "2");
    EXPECT_TRUE(ctrl->isShown());
    run("S627", "0");
    EXPECT_FALSE(ctrl->isBusy()) << "an immediate throw of all with no weight placed";
    // Without the scales model (the scene has no layout) the tilt is dropped
    // on the controller's next frame, and so is the wait.
    run("S594", "0");
    EXPECT_TRUE(run("S595"));
    u32 waited = 0;
    while (waits() && waited < 200) {
        mSystems.step();
        frames(1);
        ++waited;
    }
    EXPECT_FALSE(ctrl->isTilting());
    EXPECT_EQ(waited, 1u);
    deleteController<nVX::uBalanceDemoCtrl>(mSystems);
    EXPECT_TRUE(run("S621"));
    frames(1);
    EXPECT_FALSE(waits()) << "a deleted controller ends the wait";
    scenario().setScene(nullptr);
    scene->requestDelete();
    mSystems.step(2);
}

}  // namespace
