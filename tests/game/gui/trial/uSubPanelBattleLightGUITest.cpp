// The jury light panel over the generated layout: its set-up, the juror it
// lights (the speaker's slot, juror 0 without one), its appear, leave and
// after-hit sequences with their ends, the idle spot following the battle
// cursor, and the options screen holding it.
#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/trial/uSubPanelBattleLightGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/JurySamples.h"

namespace {

using nAreaTest::Owned;
using L = uSubPanelBattleLightGUI;

class BattleLightGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpLight.reset(kxNew<L>());
        mpLight->mpCtrl = mpCtrl.get();
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(mpBattle.get());
        mpLight->init();
        ASSERT_NE(mpLight->mpNull, nullptr);
    }
    void TearDown() override {
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(nullptr);
        mpLight.reset();
        mResources.releaseAll(*mpManager);
    }
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mpLight->move();
            mpLight->update();
        }
    }
    u32 bg(s32 n) const { return mpLight->mpBgs[n]->getSequenceId(); }
    u32 spot(s32 n) const { return mpLight->mpSpots[n]->getSequenceId(); }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<uSubPanelCtrlGUI> mpCtrl{kxNew<uSubPanelCtrlGUI>()};
    Owned<uSubPanelBattleGUI> mpBattle{static_cast<uSubPanelBattleGUI*>(uSubPanelBattleGUI::DTI.newInstance())};
    Owned<L> mpLight;
};

TEST_F(BattleLightGUITest, SetUpRestsTheSpotsWithTheBackgroundsOff) {
    for (s32 n = 0; n < 6; ++n) {
        EXPECT_EQ(spot(n), u32(L::SEQ_SPOT_REST)) << n;
        EXPECT_EQ(bg(n), u32(L::SEQ_OFF)) << n;
    }
    EXPECT_EQ(mpLight->mJurorIdx, 0);
    EXPECT_FALSE(mpLight->isShown());
    EXPECT_EQ(mpLight->getPriority(), L::DRAW_PRIORITY);
}

// Without a running script player the speaker has no slot: juror 0 is lit.
// It appears, rests with its spot on the battle cursor, and leaves.
TEST_F(BattleLightGUITest, AppearFollowTheCursorAndLeave) {
    mpLight->mJurorIdx = 4;
    mpLight->appear();
    EXPECT_EQ(mpLight->mJurorIdx, 0) << "a speaker without a juror slot lights juror 0";
    EXPECT_EQ(bg(0), u32(L::SEQ_APPEAR));
    EXPECT_EQ(spot(0), u32(L::SEQ_APPEAR));
    EXPECT_TRUE(mpLight->isShown());
    EXPECT_TRUE(mpLight->isAnimating());
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(mpLight->mRoutine, u32(L::ROUTINE_IDLE));
    EXPECT_EQ(bg(0), u32(L::SEQ_IDLE));
    const struct {
        s32 cursor;
        u32 spot;
    } cursors[] = {{3, 1000003}, {5, 1000005}, {6, 1000005}, {-1, 1000005}, {0, 1000000}};
    for (const auto& c : cursors) {
        mpBattle->mCursorPos = c.cursor;
        frames(1);
        EXPECT_EQ(spot(0), c.spot) << "a cursor outside 0-5 leaves the spot: " << c.cursor;
    }
    mpLight->leave();
    EXPECT_EQ(bg(0), u32(L::SEQ_LEAVE));
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(bg(0), u32(L::SEQ_OFF));
    EXPECT_FALSE(mpLight->isShown());
    EXPECT_FALSE(mpLight->isAnimating());
}

TEST_F(BattleLightGUITest, AfterTheHitOnlyTheBackgroundLeaves) {
    mpLight->appear();
    frames(nSampleData::kJurySequenceFrames + 2);
    mpBattle->mCursorPos = 2;
    frames(1);
    mpLight->leaveAfterHit();
    EXPECT_EQ(bg(0), u32(L::SEQ_AFTER_HIT));
    EXPECT_EQ(spot(0), 1000002u);
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(bg(0), u32(L::SEQ_OFF));
    EXPECT_FALSE(mpLight->isShown());
}

}  // namespace
