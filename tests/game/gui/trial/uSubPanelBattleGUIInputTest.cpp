// The jury panel's pointer and wheel input over the real controller: a tap
// on a juror button (press and release on it) takes the cursor there unless
// the juror is the selected one or in state 1; the wheel turned down steps
// the cursor up, turned up steps it down; nothing once the hit is made.
#include <gtest/gtest.h>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/setqk/stage/uScene.h"
#include "sampledata/JurySamples.h"
#include "sampledata/LayoutParts.h"

namespace {

using BattlePanel = uSubPanelBattleGUI;
using nSubPanelTest::Mouse;

class BattleInputTest : public nSubPanelTest::SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        for (const auto& [path, layout] : nSampleData::juryLayouts()) addLayout(path, layout);
        mpScene = kxNew<nQK::uScene>();
        mpScenario->setScene(mpScene);
        const s32 states[BattlePanel::JUROR_NUM] = {0, 1, 0, 0, 0, 2};
        for (u32 n = 0; n < 6; ++n) mpScenario->setWitness(n, s32(60 + n), states[n]);
        mpPanel = makePanel<BattlePanel>();
        ASSERT_NE(mpPanel->mpNull, nullptr);
        mpPanel->mSelectJurorIdx = 2;
        mpPanel->show();
        for (u32 f = 0; f < 10 && mpPanel->mStat != BattlePanel::STAT_SHOWN; ++f) frame(nSubPanelTest::noPointer());
        ASSERT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_SHOWN));
    }
    void TearDown() override {
        mpScenario->setScene(nullptr);
        kxDelete(mpScene);
        SubPanelFixture::TearDown();
    }
    void frame(const Mouse& mouse) {
        input(mouse);
        mpPanel->move();
        mpPanel->update();
    }
    // A press and a release on juror n's button (the layout's design
    // place under the screen scale).
    void tap(s32 n) {
        constexpr f32 scale = nSampleData::nLayoutParts::kDesignToScreen;
        const f32 x = (nSampleData::kBattleJurorX + nSampleData::kBattleJurorStep * f32(n) + 20.0f) * scale;
        const f32 y = (nSampleData::kBattleJurorY + 20.0f) * scale;
        frame(nSubPanelTest::pointer(x, y, true, true));
        frame(nSubPanelTest::pointer(x, y, true));
        frame(nSubPanelTest::pointer(x, y, false));
    }
    void wheel(s32 turn) {
        Mouse mouse = nSubPanelTest::noPointer();
        mouse.mWheel = turn;
        frame(mouse);
        frame(nSubPanelTest::noPointer());
    }

    nQK::uScene* mpScene = nullptr;
    BattlePanel* mpPanel = nullptr;
};

TEST_F(BattleInputTest, TapsAndTheWheelMoveTheCursorByTheJurysRule) {
    const struct {
        const char* what;
        s32 tap, wheel, from, to;
    } cases[] = {
        {"a tap on a juror in state 0", 4, 0, 0, 4},
        {"a tap on a juror in state 1", 1, 0, 0, 0},
        {"a tap on the selected juror", 2, 0, 0, 0},
        {"a tap on a seat not in use", 5, 0, 0, 5},
        {"the wheel down steps up over state 1 and the selected", -1, -1, 0, 3},
        {"the wheel up steps down", -1, 1, 4, 3},
        {"the wheel up at the bottom", -1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        mpPanel->mCursorPos = c.from;
        if (c.tap >= 0) tap(c.tap);
        if (c.wheel != 0) wheel(c.wheel);
        EXPECT_EQ(mpPanel->getCursorPos(), c.to) << c.what;
    }
    mpPanel->setDisableFlag(true);
    mpPanel->mCursorPos = 0;
    tap(4);
    wheel(-1);
    EXPECT_EQ(mpPanel->getCursorPos(), 0) << "no input once the hit is made";
}

// Without a scene the touches still take each frame: a tap fires once.
TEST_F(BattleInputTest, ATapFiresOnceWithoutAScene) {
    mpPanel->mCursorPos = 0;
    tap(4);
    ASSERT_EQ(mpPanel->getCursorPos(), 4);
    mpScenario->setScene(nullptr);
    mpPanel->mCursorPos = 0;
    frame(nSubPanelTest::noPointer());
    EXPECT_EQ(mpPanel->getCursorPos(), 0) << "the tap is over";
}

}  // namespace
