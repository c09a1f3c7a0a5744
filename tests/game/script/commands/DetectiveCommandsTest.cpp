// The detective-part state commands of both sets: topics and their mark,
// move destinations, the investigation result with its leave fade, move
// slots, and the end conditions with their registration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/screen/sAppFade.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

template <class Fixture>
bool topicAddedAfter(Fixture& f, const char* words) {
    f.scenario().setTopicAdded(false);
    f.run("S377", words);
    return f.scenario().isTopicAdded();
}

TEST_F(QKCommandTest, ATopicAlreadyListedOnlyTakesItsNewLabel) {
    run("S369");
    EXPECT_FALSE(topicAddedAfter(*this, "5 1 100")) << "the first topic takes slot 0";
    EXPECT_TRUE(topicAddedAfter(*this, "5 2 101"));
    EXPECT_FALSE(topicAddedAfter(*this, "5 2 102"));
    EXPECT_EQ(scenario().countPlaceTopics(5), 2u);
    const nQK::cPlaceTopics* entry = nullptr;
    for (u32 n = 0; n < nQK::sScenario::PLACE_TOPIC_COUNT; ++n) {
        if (scenario().getPlaceEntry(n).mKey == 5) entry = &scenario().getPlaceEntry(n);
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mSlots[1].mValue, 102u);
    EXPECT_FALSE(topicAddedAfter(*this, "61 3 100")) << "the free key is no place";
    EXPECT_FALSE(topicAddedAfter(*this, "261 3 100")) << "nor a number past a byte";
}

TEST_F(VXCommandTest, AnyTopicGivenMarksTheTopicAdded) {
    run("S369");
    EXPECT_TRUE(topicAddedAfter(*this, "5 1 100"));
    EXPECT_TRUE(topicAddedAfter(*this, "5 1 101"));
}

template <class Fixture>
void expectOneDestinationPerPlace(Fixture& f) {
    // The first scenario and place with a move entry.
    s32 place = -1;
    for (u32 scenario = 0; scenario < 10 && place < 0; ++scenario) {
        f.scenario().mScenarioNo = scenario;
        f.run("S369");
        for (s32 p = 0; p < 61 && place < 0; ++p) {
            f.run("S386", (std::to_string(p) + " 1 7 8").c_str());
            if (f.scenario().getMoveCount() == 1) place = p;
        }
    }
    ASSERT_GE(place, 0);
    f.run("S386", (std::to_string(place) + " 2 9 10").c_str());
    EXPECT_EQ(f.scenario().getMoveCount(), 1u);
    const u32 n = f.scenario().getFirstMove();
    EXPECT_EQ(f.scenario().getMoveValue(n), 9);
    EXPECT_TRUE(f.scenario().isMoveMarked(n));
}

TEST_F(QKCommandTest, TwoDestinationsForOnePlaceCountOnce) { expectOneDestinationPerPlace(*this); }
TEST_F(VXCommandTest, TwoDestinationsForOnePlaceCountOnce) { expectOneDestinationPerPlace(*this); }

template <class Fixture>
void expectInvestigationResult(Fixture& f) {
    auto* panel = static_cast<uSubPanelCtrlGUI*>(f.mSystems.mpGUI->getGUI(33));
    ASSERT_NE(panel, nullptr);
    uMasterFader* master = f.mSystems.master();
    f.run("S369");
    f.run("S370");
    EXPECT_EQ(f.scenario().getInvestigationResult(), 5);
    EXPECT_FALSE(f.run("S398", "1 0"));
    EXPECT_EQ(f.scenario().getInvestigationResult(), 1);
    f.scenario().setInvestigationResult(0);
    EXPECT_TRUE(f.run("S398", "1 0"));
    EXPECT_EQ(f.scenario().getInvestigationResult(), 6);
    // Fade index 2 is 15 frames at 60 per second, scaled to mFps.
    EXPECT_FLOAT_EQ(master->mFrameMax, 15.0f * cScriptPlayerCore::getFps() / 60.0f);
    u32 frames = 0;
    while (f.waits() && frames < 20) {
        master->move();
        f.player().runExtendRoutine();
        ++frames;
    }
    EXPECT_EQ(frames, u32(std::ceil(master->mFrameMax)));
    panel->setState(1);
    panel->finishPhase();  // leave
    panel->finishPhase();  // enter
    f.scenario().setInvestigationResult(0);
    master->mFrame = master->mFrameMax = 0.0f;
    EXPECT_FALSE(f.run("S398", "1 1"));
    EXPECT_EQ(f.scenario().getInvestigationResult(), 6);
    EXPECT_FLOAT_EQ(master->mFrameMax, 0.0f) << "no fade in the sub-panel's normal state";
    EXPECT_EQ(panel->mStateNext, 22);
    f.run("S398", "3 1");
    EXPECT_EQ(panel->mStateNext, 21);
}

TEST_F(QKCommandTest, TheInvestigationResultAndItsLeaveFade) { expectInvestigationResult(*this); }
TEST_F(VXCommandTest, TheInvestigationResultAndItsLeaveFade) { expectInvestigationResult(*this); }

TEST_F(QKCommandTest, MoveSlotsAndTopicLabelsStayInTheirTables) {
    run("S370");
    run("S402", "3 44");
    run("S402", "4 45");
    run("S402", "-1 46");
    EXPECT_EQ(scenario().getFlagRef(3), 44);
    for (u32 n = 0; n < 3; ++n) EXPECT_EQ(scenario().getFlagRef(n), -1);
    run("S403", "3");
    EXPECT_EQ(scenario().getFlagRef(3), -1);
    run("S383", "70000 -1");
    EXPECT_EQ(scenario().mTopicLabels[0], 70000 & 0xFFFF);
    EXPECT_EQ(scenario().mTopicLabels[1], 0xFFFF);
    run("S202", "256 1 1");
    run("S202", "-1 1 1");
    for (s32 t = 0; t < 256; ++t) EXPECT_FALSE(scenario().isTopicHeard(t)) << t;
    sAppFlag::getInstance()->setFlag(1, 1);
    run("S202", "255 1 1");
    EXPECT_TRUE(scenario().isTopicHeard(255));
}

TEST_F(VXCommandTest, TopicLabelsKeepThirtyTwoBits) {
    run("S383", "70000 -1");
    EXPECT_EQ(scenario().mTopicLabels[0], 70000);
    EXPECT_EQ(scenario().mTopicLabels[1], -1);
}

using DetectiveEndDeathTest = QKCommandTest;

// Prints a fatal message as it is (Shift-JIS) for the death tests.
void printFatal(const char* message, void*) { std::fputs(message, stderr); }

TEST_F(DetectiveEndDeathTest, AListedEndFlagAddsNothingAndASeventeenthEndsTheProgram) {
    run("S390");
    for (s32 n = 0; n < 16; ++n) run("S392", ("1 " + std::to_string(n)).c_str());
    run("S392", "1 3");
    EXPECT_TRUE(scenario().hasDetectiveEndFlag(1, 15));
    // "探偵パート終了判定フラグ…最大16個" and "…アイテム…最大16個".
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            run("S392", "1 16");
        },
        ::testing::ExitedWithCode(1), "\x92\x54\x92\xE3.*\x83\x74\x83\x89\x83\x4F.*\x8D\xC5\x91\xE5" "16\x8C\xC2");
    for (s32 n = 0; n < 16; ++n) run("S391", ("0 " + std::to_string(n + 1)).c_str());
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printFatal, nullptr);
            run("S391", "1 1");
        },
        ::testing::ExitedWithCode(1), "\x92\x54\x92\xE3.*\x83\x41\x83\x43\x83\x65\x83\x80.*\x8D\xC5\x91\xE5" "16\x8C\xC2");
}

}  // namespace
