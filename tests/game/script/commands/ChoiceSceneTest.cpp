// A choice scene of either set from the script's choice command to the
// scenario manager: the command hands the choice to the sub-panel
// controller, whose choice state brings in the column of the manager's
// three choices; the player moves the selection with a held key and decides
// with button 0; the controller confirms, the column raises the set's event
// bit, and the command ends with the chosen index and value in the manager
// and the controller back in its reading state.
#include <gtest/gtest.h>

#include "game/app/sAppPad.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/MenuTestSupport.h"

namespace {

using nCommandTest::CommandFixture;
using G = uSubPanelChoiceGUI;

template <class Scenario, class Player, s32 Set>
class ChoiceSceneFixture : public ::testing::Test, private nMenuTest::ScriptedWindows, public CommandFixture<Scenario, Player> {
public:
    ChoiceSceneFixture() : CommandFixture<Scenario, Player>(Set) {
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
        gui().open(33);
        this->mSystems.step(2);  // the controller, then its panels, set up
    }
    ~ChoiceSceneFixture() override {
        gui().closeAll();
        this->mSystems.step(3);
        kxDelete(mpPad);
    }
    sAppGUI& gui() { return *this->mSystems.mpGUI; }
    uSubPanelCtrlGUI* panel() {
        cUnit* unit = gui().peekGUI(33);
        return kxCast<uSubPanelCtrlGUI>(unit);
    }
    // One frame: game button `key` pressed in it and `held` held with its
    // repeat pulse, the units' three passes, then the command's continuation.
    void frame(u32 key = sAppPad::BUTTON_NUM, u32 held = sAppPad::BUTTON_NUM) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader.mTrigger[b] = b == key;
            reader.mOn[b] = b == held;
            reader.mRepeat[b].mRepeat = b == held;
        }
        this->mSystems.step();
        this->mSystems.mpUnit->postMoveAll();
        this->mSystems.mpUnit->updateAll();
        if (this->waits()) this->player().runExtendRoutine();
    }
    sAppPad* mpPad = nullptr;
};

using QKChoiceSceneTest = ChoiceSceneFixture<nQK::sScenario, nQK::uScriptPlayer, sLauncher::EPISODE_QK>;
using VXChoiceSceneTest = ChoiceSceneFixture<nVX::sScenario, nVX::uScriptPlayer, sLauncher::EPISODE_VX>;

template <class Fixture>
void choiceScene(Fixture& f, u32 wordOf(const uSubPanelCtrlGUI&)) {
    uSubPanelCtrlGUI* panel = f.panel();
    ASSERT_NE(panel, nullptr);
    uSubPanelChoiceGUI* column = panel->getChoiceGUI();
    ASSERT_NE(column, nullptr) << "made by the controller's set-up";
    for (s32 i = 0; i < 3; ++i) f.scenario().addChoice(20 + i, u32(300 + i));

    ASSERT_TRUE(f.run("S220", "5"));
    for (u32 n = 0; n < 40 && column->getMode() != G::MODE_SELECT; ++n) f.frame();
    ASSERT_EQ(column->getMode(), G::MODE_SELECT) << "the choice state brought the column in";
    EXPECT_EQ(panel->mState, uSubPanelCtrlGUI::STATE_CHOICE);
    EXPECT_EQ(column->getCount(), 3u);
    f.frame();
    f.frame(sAppPad::BUTTON_NUM, 12);
    f.frame();
    EXPECT_EQ(*f.scenario().getChoiceTable(), 1) << "the held key moved the selection down";
    EXPECT_TRUE(f.waits());
    EXPECT_EQ(wordOf(*panel) & G::EVENT_DECIDED, 0u);

    // The bit is a one-frame pulse: raised after the controller's frame, seen
    // by the script in the next one, cleared by the controller after it.
    f.frame(0);
    bool raised = (wordOf(*panel) & G::EVENT_DECIDED) != 0;
    for (u32 n = 0; n < 40 && f.waits(); ++n) {
        f.frame();
        raised = raised || (wordOf(*panel) & G::EVENT_DECIDED) != 0;
    }
    EXPECT_FALSE(f.waits()) << "the command ended with the decision";
    EXPECT_TRUE(raised);
    EXPECT_EQ(*f.scenario().getChoiceTable(), 1);
    EXPECT_EQ(f.scenario().getSelectedChoiceValue(), 301u);
    EXPECT_EQ(panel->mState, 1) << "back to reading";
    for (u32 n = 0; n < 40 && column->isBusy(); ++n) f.frame();
    EXPECT_EQ(column->getMode(), G::MODE_OFF);
}

u32 wordQK(const uSubPanelCtrlGUI& panel) { return panel.mEventFlagQK[0]; }
u32 wordVX(const uSubPanelCtrlGUI& panel) { return panel.mEventFlagVX[0]; }

}  // namespace

TEST_F(QKChoiceSceneTest, TheChoiceCommandsSceneIsDecidedByKeysAndHandsTheIndexOver) { choiceScene(*this, wordQK); }
TEST_F(VXChoiceSceneTest, TheChoiceCommandsSceneIsDecidedByKeysAndHandsTheIndexOver) { choiceScene(*this, wordVX); }
