// The jury statement window over the generated layout: its set-up in the
// text language (the other language's part hidden through every sequence
// change), its appear and leave with their ends, and the statement text of
// the juror under the battle cursor, put in only when the statement's
// message or the running script's file changes, from the file the scenario
// names for the running script's number.
#include <gtest/gtest.h>

#include <string>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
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

// Script files 7 and 8 name the tests' statement files; others none.
class sBattleWindowScenario : public nQK::sScenario {
    KX_DECLARE_CLASS(sBattleWindowScenario)

public:
    const char* getScriptNameText(s32 file) const override {
        if (file == 7) return "jury\\statements_7";
        if (file == 8) return "jury\\statements_8";
        return "";
    }
};
KX_DEFINE_CLASS(sBattleWindowScenario, nQK::sScenario, 0);

class BattleWindowGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        // File 7 holds statements 0-3, file 8 only 0 and 1.
        for (const u32 count : {4u, 2u}) {
            nGuiTextFixture::MessageSet set;
            set.name = "jury";
            for (u32 i = 0; i < count; ++i) set.messages.push_back("statement " + std::to_string(i));
            const std::string path = count == 4 ? "jury\\statements_7" : "jury\\statements_8";
            cResource* messages = mResources.load(*mpManager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set));
            ASSERT_NE(messages, nullptr);
            if (mpMessages == nullptr) mpMessages = static_cast<rGUIMessage*>(messages);
        }
        mSystems.mpScenario.reset();
        mSystems.mpScenario.reset(kxNew<sBattleWindowScenario>());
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
        bool text;
    } steps[] = {{0, 7, 2, 1, true}, {0, 7, 2, 1, true}, {0, 8, 3, 1, true}, {6, 8, 3, 1, true}, {-1, 8, 3, 1, true},
                 // File 8 itself is read: it lacks statement 3, which the player's file 7 has.
                 {1, 8, 4, 3, false},
                 // A file the scenario names no path for keeps the text.
                 {1, 9, 4, 3, false}, {0, 9, 4, 1, false}};
    EXPECT_TRUE(mpWindow->mpText->hasText()) << "file 7's statement 3";
    for (const auto& c : steps) {
        mpBattle->mCursorPos = c.cursor;
        mpPlayer->mMessageFileNo = c.file;
        frames(1);
        EXPECT_EQ(mpWindow->mTextChanges, c.changes) << c.cursor << " " << c.file;
        EXPECT_EQ(mpWindow->mMessageNo, c.message) << c.cursor << " " << c.file;
        EXPECT_EQ(mpWindow->mpText->hasText(), c.text) << c.cursor << " " << c.file;
    }
    EXPECT_EQ(mpWindow->mMessageFile, 9) << "stored before the fetch";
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
