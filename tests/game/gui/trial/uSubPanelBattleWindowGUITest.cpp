// The jury statement window over the generated layout: its set-up in the
// text language (the other language's part hidden through every sequence
// change), its appear and leave with their ends, and the statement text of
// the juror under the battle cursor, put in only when the statement's
// message or the running script's file changes.
#include <gtest/gtest.h>

#include <string>

#include "app/resource/sResource.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/trial/uSubPanelBattleWindowGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObject.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/JurySamples.h"

namespace {

using nAreaTest::Owned;
using W = uSubPanelBattleWindowGUI;

class BattleWindowGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        nGuiTextFixture::MessageSet set;
        set.name = "jury";
        for (u32 i = 0; i < 4; ++i) set.messages.push_back("statement " + std::to_string(i));
        cResource* messages = mResources.load(*mpManager, &rGUIMessage::DTI, "jury\\statements", nGuiTextFixture::writeGmd(set));
        ASSERT_NE(messages, nullptr);
        mpMessages = static_cast<rGUIMessage*>(messages);
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(mpBattle.get());
        mpWindow.reset(kxNew<W>());
        mpWindow->mpCtrl = mpCtrl.get();
        mpWindow->init();
        ASSERT_NE(mpWindow->mpWindow, nullptr);
    }
    void TearDown() override {
        scenario().setScriptPlayer(0, nullptr);
        mpPlayer->mpMsgRes = nullptr;  // the test's resources hold the messages
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(nullptr);
        mpWindow.reset();
        mResources.releaseAll(*mpManager);
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }
    // Player 0 runs file `file` with the test's messages.
    void runScript(s32 file) {
        mpPlayer->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
        mpPlayer->mMessageFileNo = file;
        mpPlayer->mpMsgRes = mpMessages;
        scenario().setScriptPlayer(0, mpPlayer.get());
    }
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mpWindow->move();
            mpWindow->update();
        }
    }
    u32 sequence() const { return mpWindow->mpWindow->getSequenceId(); }
    bool partVisible(const char* name) {
        cGUIObject* part = mpWindow->findChild(mpWindow->mpWindow, name);
        return part != nullptr && part->getVisible();
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    rGUIMessage* mpMessages = nullptr;
    Owned<uSubPanelCtrlGUI> mpCtrl{kxNew<uSubPanelCtrlGUI>()};
    Owned<uSubPanelBattleGUI> mpBattle{static_cast<uSubPanelBattleGUI*>(uSubPanelBattleGUI::DTI.newInstance())};
    Owned<nQK::uScriptPlayer> mpPlayer{kxNew<nQK::uScriptPlayer>()};
    Owned<W> mpWindow;
};

TEST_F(BattleWindowGUITest, SetUpTakesTheJapaneseTextAndHidesTheEnglishPart) {
    EXPECT_EQ(sequence(), u32(W::SEQ_OFF));
    EXPECT_FALSE(mpWindow->isShown());
    EXPECT_EQ(mpWindow->getPriority(), W::DRAW_PRIORITY);
    EXPECT_EQ(static_cast<cGUIObject*>(mpWindow->mpText), mpWindow->findChild(mpWindow->mpWindow, "m_window_jpn"));
    mpWindow->appear();
    EXPECT_FALSE(partVisible("Null_window_eng")) << "kept hidden through the sequence change";
    EXPECT_TRUE(partVisible("Null_window"));
}

// The window appears, shows the statement of the cursor's juror (the c-th
// enabled one), changes it only with the statement or the file, and leaves.
TEST_F(BattleWindowGUITest, TheTextFollowsTheCursorsStatementOnlyWhenItChanges) {
    nQK::sScenario& s = scenario();
    s.addStatement(0, 0, 1, 0, 0, 0);
    s.addStatement(0, 0, 3, 0, 0, 0);
    runScript(7);
    mpBattle->mCursorPos = 1;
    mpWindow->appear();
    EXPECT_EQ(sequence(), u32(W::SEQ_APPEAR));
    EXPECT_TRUE(mpWindow->isShown());
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(mpWindow->mRoutine, u32(W::ROUTINE_IDLE));
    EXPECT_EQ(sequence(), 1000002u);
    EXPECT_EQ(mpWindow->mMessageNo, 3);
    EXPECT_EQ(mpWindow->mMessageFile, 7);
    const u32 changes = mpWindow->mTextChanges;
    EXPECT_EQ(changes, 1u);
    frames(5);
    EXPECT_EQ(mpWindow->mTextChanges, changes) << "the same text is not put in every frame";
    const struct {
        s32 cursor, file;
        u32 changes;
        s32 message;
    } steps[] = {{0, 7, 2, 1}, {0, 7, 2, 1}, {0, 8, 3, 1}, {6, 8, 3, 1}, {-1, 8, 3, 1}, {1, 8, 4, 3}};
    for (const auto& c : steps) {
        mpBattle->mCursorPos = c.cursor;
        mpPlayer->mMessageFileNo = c.file;
        frames(1);
        EXPECT_EQ(mpWindow->mTextChanges, c.changes) << c.cursor << " " << c.file;
        EXPECT_EQ(mpWindow->mMessageNo, c.message) << c.cursor << " " << c.file;
    }
    mpWindow->leave();
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(sequence(), u32(W::SEQ_OFF));
    EXPECT_FALSE(mpWindow->isShown());
    EXPECT_FALSE(partVisible("Null_window_eng"));
}

// Without a running script nothing is fetched and the text stays.
TEST_F(BattleWindowGUITest, NoRunningScriptKeepsTheText) {
    mpWindow->appear();
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(mpWindow->mTextChanges, 0u);
    EXPECT_EQ(mpWindow->mMessageFile, -1);
}

}  // namespace
