// The chapter-end, game-over and intermission commands of both sets: the
// chapter end at a scene's start and after a load, kind 1's rest, the
// game-over menu's cursor after a dialog answered no or a cancelled load,
// the retry choice's checkpoints, the intermission and player 1's label.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/uInterMissionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/app/SaveBlocks.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/story/uGuilty2DemoGUI.h"
#include "game/screen/sAppFade.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/MenuTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

template <class Gui>
Gui* openGui(nAreaTest::AreaSystems& systems, u32 id) {
    cUnit* unit = systems.mpGUI->getGUI(id);
    return kxCast<Gui>(unit);
}

// Frames of the continuation, each after the GUIs' and faders' moves (all
// three unit passes: the sub-panel's buttons play in the later ones).
template <class Fixture>
void step(Fixture& f, u32 frames) {
    for (u32 n = 0; n < frames && f.waits(); ++n) {
        f.mSystems.step();
        f.mSystems.mpUnit->postMoveAll();
        f.mSystems.mpUnit->updateAll();
        if (uMasterFader* master = f.mSystems.master()) master->move();
        f.player().runExtendRoutine();
    }
}

TEST_F(QKCommandTest, AChapterEndAtTheScenesStartRunsNoSequenceAndRefillsTheLife) {
    scenario().mLife = 2;
    scenario().mStatus |= 1u << 2;
    EXPECT_FALSE(run("S397", "0"));
    EXPECT_EQ(scenario().mLife, 5);
}

TEST_F(VXCommandTest, AChapterEndAtTheScenesStartLeavesTheLife) {
    scenario().mLife = 2;
    scenario().mStatus |= 1u << 2;
    EXPECT_FALSE(run("S397", "0"));
    EXPECT_EQ(scenario().mLife, 2);
}

// A game saved in step 1 comes back with the save bit set: the bit is
// cleared and the script goes on after the command.
template <class Fixture>
void expectLoadedChapterEndGoesOn(Fixture& f) {
    ASSERT_TRUE(f.run("S397", "2"));
    f.player().mRoutineNo = 1;
    f.scenario().mStatus |= 1u << 20;
    f.player().runExtendRoutine();
    EXPECT_FALSE(f.waits());
    EXPECT_EQ(f.scenario().mStatus >> 20 & 1u, 0u);
}

TEST_F(QKCommandTest, ALoadedChapterEndClearsItsSaveBitAndGoesOn) { expectLoadedChapterEndGoesOn(*this); }
TEST_F(VXCommandTest, ALoadedChapterEndClearsItsSaveBitAndGoesOn) { expectLoadedChapterEndGoesOn(*this); }

TEST_F(QKCommandTest, AChapterEndOfKindOneRestsUntilTheScriptIsReplaced) {
    auto* panel = openGui<uSubPanelCtrlGUI>(mSystems, 33);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(run("S397", "1"));
    step(*this, 40);
    EXPECT_TRUE(waits());
    EXPECT_EQ(player().mRoutineNo, 28u);
    EXPECT_EQ(panel->mState, 37);
    EXPECT_EQ(scenario().mStatus >> 20 & 1u, 0u) << "the state was written with the bit, then it was cleared";
}

// The list ends its decision on `option` (as its routine 6 does once the
// entries have left).
void decideOnGameOver(uGameOverGUI& menu, s32 option) {
    menu.mCursor = option;
    menu.mDecided = true;
    menu.setRoutine(uGameOverGUI::IDLE);
}

// Steps until the player's routine is `routine`, at most `frames` frames.
template <class Fixture>
void stepToRoutine(Fixture& f, u32 routine, u32 frames) {
    for (u32 n = 0; n < frames && f.player().mRoutineNo != routine; ++n) step(f, 1);
}

// The game-over menu up to the choice `option`. The second guilty demo
// without a file still fades out, waits and fades in before the list opens.
template <class Fixture>
uGameOverGUI* chooseOnGameOver(Fixture& f, s32 option) {
    uGameOverGUI* menu = openGui<uGameOverGUI>(f.mSystems, 39);
    openGui<uGuilty2DemoGUI>(f.mSystems, 11);
    openGui<uSubPanelCtrlGUI>(f.mSystems, 33);
    if (menu == nullptr || !f.run("S361")) return nullptr;
    stepToRoutine(f, 3, 120);
    EXPECT_EQ(f.player().mRoutineNo, 3u);
    EXPECT_TRUE(f.mSystems.mpGUI->mGameOver);
    decideOnGameOver(*menu, option);
    step(f, 3);
    return menu;
}

// The dialog answers: idle and not busy with the answer as its result.
void answer(uSysMsgGUI& dialog, s32 result) {
    dialog.mFlag = 0;
    dialog.mRno = 0;
    dialog.mCursor = result;
}

template <class Fixture>
void expectGameOverCursors(Fixture& f) {
    auto* dialog = openGui<uSysMsgGUI>(f.mSystems, 20);
    ASSERT_NE(dialog, nullptr);
    for (const s32 option : {0, 2}) {
        uGameOverGUI* menu = chooseOnGameOver(f, option);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(dialog->mMessageNo, option == 0 ? 56 : 63);
        answer(*dialog, 1);
        step(f, 2);
        EXPECT_EQ(menu->mCursor, option) << "back on the option that opened the dialog";
        EXPECT_FALSE(menu->mDecided);
        f.player().endExtendRoutine();
    }
    uGameOverGUI* menu = chooseOnGameOver(f, 1);
    ASSERT_NE(menu, nullptr);
    // The load's fade: 45 frames at 60 per second, at mFps.
    EXPECT_FLOAT_EQ(f.mSystems.master()->mFrameMax, 45.0f * cScriptPlayerCore::getFps() / 60.0f);
    auto* screen = openGui<uSaveLoadGUI>(f.mSystems, 54);
    ASSERT_NE(screen, nullptr);
    step(f, 60);
    EXPECT_EQ(f.player().mRoutineNo, 9u);
    screen->mResult = 3;
    screen->mRno &= ~0xFFFFu;  // the screen has closed
    step(f, 60);
    EXPECT_EQ(menu->mCursor, 1) << "a cancelled load comes back on the load option";
    EXPECT_EQ(f.player().mRoutineNo, 3u);
}

TEST_F(QKCommandTest, TheGameOverMenuReturnsToTheOptionThatOpenedADialog) { expectGameOverCursors(*this); }
TEST_F(VXCommandTest, TheGameOverMenuReturnsToTheOptionThatOpenedADialog) { expectGameOverCursors(*this); }

TEST_F(QKCommandTest, TheGameOverRetryRestartsTheSceneAtCheckpointZero) {
    auto* dialog = openGui<uSysMsgGUI>(mSystems, 20);
    ASSERT_NE(dialog, nullptr);
    scenario().addEvidence(7);
    scenario().takeSnapshot(0);
    scenario().removeEvidence(7);
    ASSERT_NE(chooseOnGameOver(*this, 0), nullptr);
    answer(*dialog, 0);
    step(*this, 60);
    EXPECT_TRUE(player().testBit(nScriptBits::REQ_RESTART_SCENE));
    EXPECT_TRUE(scenario().hasEvidence(7));
    EXPECT_EQ(mSystems.mpSave->mRetryMark, 1);
    EXPECT_FALSE(mSystems.mpGUI->mGameOver);
}

// The retry and quit questions on the real dialog: the decide button
// answers the cursor's first answer, yes, which the steps take (a
// single-answer dialog would close on 2, which they wait past for ever).
template <class Fixture>
void expectTheGameOverQuestionsTakeTheDecideButton(Fixture& f) {
    auto* dialog = openGui<uSysMsgGUI>(f.mSystems, 20);
    ASSERT_NE(dialog, nullptr);
    // The questions' texts, whose tags make them ask; the manager outlives
    // every dialog of the test.
    f.mpDialogResources.reset(kxNew<sAppResource>());
    sAppResource& resources = *f.mpDialogResources;
    InMemoryResources messages;
    ASSERT_TRUE(nDialogTest::loadSystemMessages(messages, resources));
    dialog->reloadLanguage();
    nMenuTest::ScriptedWindows windows;
    nAreaTest::Owned<sAppPad> pads{kxNew<sAppPad>()};
    pads->setup();
    for (const s32 option : {2, 0}) {
        SCOPED_TRACE(option == 0 ? "retry" : "quit");
        ASSERT_NE(chooseOnGameOver(f, option), nullptr);
        ASSERT_EQ(f.player().mRoutineNo, option == 0 ? 5u : 13u);
        // The quit's answer may have closed the dialog: the one open now.
        dialog = openGui<uSysMsgGUI>(f.mSystems, 20);
        // Frames for the dialog whether or not the player waits.
        const auto frame = [&] {
            f.mSystems.step();
            f.mSystems.mpUnit->postMoveAll();
            f.mSystems.mpUnit->updateAll();
            if (uMasterFader* master = f.mSystems.master()) master->move();
            f.player().runExtendRoutine();
        };
        ASSERT_TRUE(nDialogTest::untilOpen(dialog, frame)) << "the question is open";
        nDialogTest::answer(
            dialog, frame,
            [&] {
                pads->mReaders[0].pressButton(0, 1.0f);
                pads->update();
                frame();
                frame();
                pads->mReaders[0].clearForced();
                pads->update();
            });
        EXPECT_FALSE(dialog->isBusy());
        EXPECT_EQ(dialog->getResult(), 0) << "yes";
        step(f, 60);
        EXPECT_TRUE(f.player().testBit(option == 0 ? nScriptBits::REQ_RESTART_SCENE : nScriptBits::REQ_LEAVE));
        f.player().endExtendRoutine();
    }
    messages.releaseAll(resources);
}

TEST_F(QKCommandTest, TheGameOverQuestionsTakeTheDecideButton) { expectTheGameOverQuestionsTakeTheDecideButton(*this); }
TEST_F(VXCommandTest, TheGameOverQuestionsTakeTheDecideButton) { expectTheGameOverQuestionsTakeTheDecideButton(*this); }

// Choice 0 restores checkpoint 1 and jumps to (arg[2], arg[3]); choice 1
// checkpoint 0 and (arg[0], arg[1]).
template <class Fixture>
void expectRetryChoice(Fixture& f) {
    auto* menu = openGui<uGameOverGUI>(f.mSystems, 39);
    openGui<uSubPanelCtrlGUI>(f.mSystems, 33);
    ASSERT_NE(menu, nullptr);
    for (const s32 choice : {0, 1}) {
        f.scenario().clearEvidence();
        f.scenario().addEvidence(10);
        f.scenario().takeSnapshot(0);
        f.scenario().clearEvidence();
        f.scenario().addEvidence(11);
        f.scenario().takeSnapshot(1);
        f.scenario().clearEvidence();
        f.player().mFlag[0] = 1;
        ASSERT_TRUE(f.run("S362", "1 2 3 4"));
        step(f, 3);
        EXPECT_EQ(menu->mEntryCount, 2u) << "kind 1 has two entries";
        decideOnGameOver(*menu, choice);
        step(f, 80);
        EXPECT_TRUE(f.player().testBit(nScriptBits::REQ_RETRY)) << choice;
        EXPECT_EQ(f.player().mRetryJumpNo, u32(f.scenario().toGlobalScriptNo(choice == 0 ? 3 : 1, choice == 0 ? 4 : 2)));
        EXPECT_TRUE(f.scenario().hasEvidence(choice == 0 ? 11 : 10)) << choice;
        f.player().endExtendRoutine();
    }
}

TEST_F(QKCommandTest, TheRetryChoiceRestoresItsCheckpoint) { expectRetryChoice(*this); }
TEST_F(VXCommandTest, TheRetryChoiceRestoresItsCheckpoint) { expectRetryChoice(*this); }

template <class Fixture>
void expectIntermission(Fixture& f) {
    ASSERT_TRUE(f.run("S395", "1"));
    step(f, 3);
    EXPECT_FALSE(f.waits());
    auto* screen = openGui<uInterMissionGUI>(f.mSystems, 29);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mText, 5);
    ASSERT_TRUE(f.run("S396"));
    step(f, 6);
    EXPECT_FALSE(f.waits());
    EXPECT_TRUE(screen->mHidden);
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(29));
}

TEST_F(QKCommandTest, TheIntermissionShowsItsTextAndGoes) { expectIntermission(*this); }
TEST_F(VXCommandTest, TheIntermissionShowsItsTextAndGoes) { expectIntermission(*this); }

TEST_F(QKCommandTest, PlayerOneTakesTheLabelAndTheSubPanelFollowsTheFlag) {
    auto* panel = openGui<uSubPanelCtrlGUI>(mSystems, 33);
    ASSERT_NE(panel, nullptr);
    for (const bool flag : {false, true}) {
        sAppFlag::getInstance()->setFlag(1, 73, flag);
        player().mFlag[0] = 1;
        ASSERT_TRUE(run("S469", "12"));
        player().runExtendRoutine();
        EXPECT_TRUE(player().testBit(nScriptBits::REQ_PLAYER1_LABEL));
        EXPECT_EQ(player().mReqLabelNo, 12u);
        EXPECT_EQ(panel->mStateNext, flag ? 15 : 2);
        player().runExtendRoutine();
        EXPECT_FALSE(waits());
    }
}

// A chapter end of kind 0: its save holds the player waiting in the
// command, the intermission shows text 5, the save dialog answered no, and
// the episode select takes over (mode 1 in the QK set, 0 in the VX set)
// before the wait ends.
template <class Fixture, class Player>
void expectChapterEndHandsOver(Fixture& f, u32 players, u8 mode) {
    auto* panel = openGui<uSubPanelCtrlGUI>(f.mSystems, 33);
    auto* dialog = openGui<uSysMsgGUI>(f.mSystems, 20);
    auto* episodes = openGui<uTitleScenarioGUI>(f.mSystems, 23);
    ASSERT_TRUE(panel != nullptr && dialog != nullptr && episodes != nullptr);
    nAreaTest::Owned<sAppResource> resources{kxNew<sAppResource>()};
    InMemoryResources messages;
    ASSERT_TRUE(nDialogTest::loadSystemMessages(messages, *resources));
    dialog->reloadLanguage();
    ASSERT_TRUE(f.run("S397", "0"));
    // The save waits until the sub-panel has reached its save state, once
    // the message state's buttons have left.
    for (u32 n = 0; n < 20 && f.player().mRoutineNo != 2u; ++n) step(f, 1);
    EXPECT_EQ(f.player().mRoutineNo, 2u);
    const u8* block = f.mSystems.mpSave->getGame() + nSaveBlock::game::BODY + players + 3 * Player::STATE_BYTES;
    EXPECT_EQ(nSaveBlock::readU32(block, Player::STATE_BYTES == 980 ? 0x4C : 0x44), 397u) << "the save holds the wait";
    step(f, 8);
    auto* screen = openGui<uInterMissionGUI>(f.mSystems, 29);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mText, 5);
    step(f, 10);
    EXPECT_EQ(f.player().mRoutineNo, 18u);
    EXPECT_EQ(dialog->mMessageNo, 60);
    answer(*dialog, 1);
    step(f, 4);
    EXPECT_EQ(panel->mStateNext, 38);
    EXPECT_EQ(episodes->mMode, mode);
    step(f, 3);
    EXPECT_TRUE(f.waits()) << "until the episode select leaves state 38";
    panel->setState(0);
    panel->finishPhase();  // leave
    panel->finishPhase();  // enter
    step(f, 4);
    EXPECT_FALSE(f.waits());
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(29));
    dialog->close(true);
    nDialogTest::releaseMessages(messages, *resources, openGui<uSysMsgGUI>(f.mSystems, 20));
}

TEST_F(QKCommandTest, AChapterEndSavesShowsTheIntermissionAndHandsOver) {
    expectChapterEndHandsOver<QKCommandTest, nQK::uScriptPlayer>(*this, nScenarioSave::PLACES_QK.mPlayers, 1);
}
TEST_F(VXCommandTest, AChapterEndSavesShowsTheIntermissionAndHandsOver) {
    expectChapterEndHandsOver<VXCommandTest, nVX::uScriptPlayer>(*this, nScenarioSave::PLACES_VX.mPlayers, 0);
}

// Step 1 writes the chapter's save only once the page-clear panel rests:
// while it is busy nothing is saved and the step waits.
template <class Fixture, class Player>
void expectChapterEndWaitsForThePageClear(Fixture& f, u32 players) {
    auto* panel = openGui<uSubPanelCtrlGUI>(f.mSystems, 33);
    ASSERT_NE(panel, nullptr);
    nScreenTest::Owned<uSubPanelPageClearGUI> pageClear{kxNew<uSubPanelPageClearGUI>()};
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(pageClear.get());
    pageClear->mState = 2;
    const u8* block = f.mSystems.mpSave->getGame() + nSaveBlock::game::BODY + players + 3 * Player::STATE_BYTES;
    const u32 tail = Player::STATE_BYTES == 980 ? 0x4C : 0x44;
    ASSERT_TRUE(f.run("S397", "2"));
    step(f, 20);
    EXPECT_EQ(f.player().mRoutineNo, 1u) << "the busy panel holds step 1";
    EXPECT_EQ(nSaveBlock::readU32(block, tail), 0u) << "nothing saved yet";
    pageClear->mState = 0;
    step(f, 1);
    EXPECT_EQ(f.player().mRoutineNo, 4u);
    EXPECT_EQ(nSaveBlock::readU32(block, tail), 397u) << "the save holds the wait";
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
}

TEST_F(QKCommandTest, AChapterEndSavesOnlyOnceThePageClearPanelRests) {
    expectChapterEndWaitsForThePageClear<QKCommandTest, nQK::uScriptPlayer>(*this, nScenarioSave::PLACES_QK.mPlayers);
}
TEST_F(VXCommandTest, AChapterEndSavesOnlyOnceThePageClearPanelRests) {
    expectChapterEndWaitsForThePageClear<VXCommandTest, nVX::uScriptPlayer>(*this, nScenarioSave::PLACES_VX.mPlayers);
}

// The leave at an episode's end: the QK set returns to the launcher; the
// VX set marks its leave bytes with the chapter and returns to the special
// contents.
TEST_F(QKCommandTest, TheEpisodesLeaveReturnsToTheLauncher) {
    mSystems.mpSave->mSelectByte = 3;
    EXPECT_FALSE(run("S680", ""));
    EXPECT_EQ(mSystems.request().mReturnToLauncher, 1);
    EXPECT_EQ(mSystems.mpSave->mSelectByte, 0);
    EXPECT_EQ(mSystems.request().mpNextArea, sAppArea::findArea("aScrnLauncher"));
}

TEST_F(VXCommandTest, TheEpisodesLeaveMarksItsBytesAndReturnsToTheSpecialContents) {
    mSystems.mpSave->mSelectByte = 3;
    scenario().mChapterNo = 6;
    EXPECT_FALSE(run("S680", ""));
    const u8 expected[3] = {1, 6, 1};
    EXPECT_EQ(std::vector<u8>(scenario().mLeaveBytes, scenario().mLeaveBytes + 3), std::vector<u8>(expected, expected + 3));
    EXPECT_EQ(mSystems.request().mReturnToSpecialContents, 1);
    EXPECT_EQ(mSystems.request().mReturnToLauncher, 1);
    EXPECT_EQ(mSystems.mpSave->mSelectByte, 0);
    EXPECT_EQ(mSystems.request().mpNextArea, sAppArea::findArea("aScrnSpecialContents"));
}

}  // namespace
