// The jury hit panel over the generated layout: its set-up, the sequences
// of its enter and leave operations and what their ends play (9 to 10 and
// back without the appear sequences), the display bit each leaves, the mode
// words, and its one-byte record.
#include <gtest/gtest.h>

#include <vector>

#include "app/resource/sResource.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/JurySamples.h"

namespace {

using nAreaTest::Owned;
using H = uSubPanelBattleHitGUI;

class BattleHitGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpHit.reset(kxNew<H>());
        mpHit->init();
        ASSERT_NE(mpHit->mpPanel, nullptr);
        ASSERT_NE(mpHit->mpNull, nullptr);
    }
    void TearDown() override {
        mpHit.reset();
        mResources.releaseAll(*mpManager);
    }
    u32 sequence() const { return mpHit->mpPanel->getSequenceId(); }
    // Frames until the animation-end routine is over; the sequences seen.
    std::vector<u32> playOut() {
        std::vector<u32> seen{sequence()};
        for (u32 frame = 0; frame < 20 && mpHit->isAnimating(); ++frame) {
            mpHit->move();
            mpHit->update();
            if (sequence() != seen.back()) seen.push_back(sequence());
        }
        return seen;
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<H> mpHit;
};

TEST_F(BattleHitGUITest, SetUpLeavesThePanelOffAndUndrawn) {
    EXPECT_EQ(sequence(), u32(H::SEQ_OFF));
    EXPECT_EQ(mpHit->mMode, 0);
    EXPECT_FALSE(mpHit->isAnimating());
    EXPECT_FALSE(mpHit->isShown());
    EXPECT_EQ(mpHit->getPriority(), H::DRAW_PRIORITY);
}

// Every operation from a shown panel: what it plays, its mode, and what the
// end of an animated one plays; only the hit's confirmation keeps the bit.
TEST_F(BattleHitGUITest, EachOperationPlaysItsSequenceAndItsEnd) {
    const struct {
        const char* what;
        void (H::*operation)();
        std::vector<u32> sequences;
        s32 mode;
        u32 routineAfter;
        bool shown;
    } cases[] = {
        {"enter 9", &H::enterExam, {2, 1}, 1, H::ROUTINE_IDLE, false},
        {"enter 9 from 10", &H::enterExamFromBattle, {1}, 0, H::ROUTINE_IDLE, false},
        {"enter 10", &H::enterBattle, {1000004, 1000003}, 1, H::ROUTINE_NONE, false},
        {"enter 10 from 9", &H::enterBattleFromExam, {1000003}, 0, H::ROUTINE_IDLE, false},
        {"leave 9", &H::leaveExam, {3, 10012}, 1, H::ROUTINE_NONE, false},
        {"leave 9 for 10", &H::leaveExamToBattle, {1000001, 1000003}, 1, H::ROUTINE_NONE, false},
        {"leave 10", &H::leaveBattle, {1000005, 10012}, 1, H::ROUTINE_NONE, false},
        {"leave 10 for 9", &H::leaveBattleToExam, {1000002, 1}, 1, H::ROUTINE_IDLE, false},
        {"the hit confirmed", &H::confirmHit, {10009, 1}, 1, H::ROUTINE_IDLE, true},
    };
    for (const auto& c : cases) {
        mpHit->restoreState(std::vector<u8>{0}.data());
        mpHit->cUnit::setShown(true);
        (mpHit.get()->*c.operation)();
        EXPECT_EQ(mpHit->mMode, c.mode) << c.what;
        EXPECT_EQ(mpHit->mRoutineNo, c.mode == 1 ? 2 : 0) << c.what;
        EXPECT_EQ(mpHit->mRno & 0xFFu, 0u) << c.what;
        EXPECT_EQ(mpHit->isAnimating(), c.mode == 1) << c.what;
        EXPECT_EQ(mpHit->isBusy(), c.mode == 1) << c.what;
        EXPECT_EQ(playOut(), c.sequences) << c.what;
        EXPECT_EQ(mpHit->mMode, 0) << c.what;
        EXPECT_EQ(mpHit->mRoutine, c.routineAfter) << c.what;
        EXPECT_EQ(mpHit->isShown(), c.shown) << c.what;
    }
}

// The controller's order on a change between states 9 and 10: the leave of
// the old state plays to its end, then the enter of the new one.
TEST_F(BattleHitGUITest, NineToTenAndBackSkipTheAppearSequences) {
    mpHit->enterExam();
    playOut();
    mpHit->leaveExamToBattle();
    std::vector<u32> seen = playOut();
    mpHit->enterBattleFromExam();
    seen.push_back(sequence());
    EXPECT_EQ(seen, (std::vector<u32>{1000001, 1000003, 1000003}));
    mpHit->leaveBattleToExam();
    seen = playOut();
    mpHit->enterExamFromBattle();
    seen.push_back(sequence());
    EXPECT_EQ(seen, (std::vector<u32>{1000002, 1, 1}));
    EXPECT_EQ(mpHit->mRoutine, u32(H::ROUTINE_IDLE));
}

// The record is the display bit, always clear; a set byte comes back
// appearing, a clear one at rest.
TEST_F(BattleHitGUITest, TheRecordByte) {
    const struct {
        u8 byte;
        u32 sequence;
        s32 mode;
    } cases[] = {{1, 2, 1}, {0xFF, 2, 1}, {0, 10012, 0}};
    for (const auto& c : cases) {
        mpHit->cUnit::setShown(true);
        mpHit->restoreState(&c.byte);
        EXPECT_EQ(sequence(), c.sequence) << int(c.byte);
        EXPECT_EQ(mpHit->mMode, c.mode) << int(c.byte);
        EXPECT_FALSE(mpHit->isShown()) << int(c.byte);
        u8 stored = 0xAA;
        mpHit->storeState(&stored);
        EXPECT_EQ(stored, 0) << int(c.byte);
    }
}

// Without a controller the panel takes no hit.
TEST_F(BattleHitGUITest, NoHitWithoutItsController) { EXPECT_FALSE(mpHit->pollHit()); }

}  // namespace
