// The tutorial, credit and other GUI commands of both sets: the icon tables
// and the lists each icon command passes with its glyph set and position,
// the system tutorial, the credit pages, scroll and background, the talk
// partners, the blinking button, the dial lock and the macro skip.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/app/sInputAction.h"
#include "game/gui/framework/uSystemTutorialCtrl.h"
#include "game/gui/front/uCreditGUIs.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/support/DialLockSupport.h"
#include "game/support/TutorialIconsSupport.h"
#include "render/camera/uFreeCamera.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/script/commands/InvestigationTestSupport.h"

namespace {

using nInvestigationTest::QKGuiTest;
using nInvestigationTest::VXGuiTest;
using List = cTutorialButtonIconList;
using nScriptTest::QKPlayerTest;

TEST(TutorialIconTableTest, IconsByOpcodeAndSet) {
    const struct {
        u32 opcode;
        s32 qk;
        s32 vx;
        s32 vxFirstScene;  // at scenario 1, chapter 0, scene 5
    } rows[] = {{686, -1, 0, 0},   {687, 7, 6, 6},     {688, 1, -1, -1},   {694, -1, 60, 55}, {698, 60, 21, 21},
                {706, 46, 59, 53}, {708, 21, 54, 54}, {709, 23, -1, -1}, {712, 54, -1, -1}, {685, -1, -1, -1},
                {713, -1, -1, -1}};
    for (const auto& row : rows) {
        EXPECT_EQ(nQK::uScriptPlayer::tutorialIconOf(row.opcode, 0, 0, 0), row.qk) << row.opcode;
        EXPECT_EQ(nQK::uScriptPlayer::tutorialIconOf(row.opcode, 1, 0, 5), row.qk) << row.opcode << ": always";
        EXPECT_EQ(nVX::uScriptPlayer::tutorialIconOf(row.opcode, 0, 0, 0), row.vx) << row.opcode;
        EXPECT_EQ(nVX::uScriptPlayer::tutorialIconOf(row.opcode, 1, 0, 5), row.vxFirstScene) << row.opcode;
        EXPECT_EQ(nVX::uScriptPlayer::tutorialIconOf(row.opcode, 1, 0, 4), row.vx) << row.opcode;
    }
}

template <class Fixture>
uTutorialButtonIconGUI* tutorialIcons(Fixture& f) {
    return f.template gui<uTutorialButtonIconGUI>(73);
}

// Two icon commands add two icons to the row, in order; the glyph kind
// follows the input mode at the moment each runs.
template <class Fixture>
void runTwoIcons(Fixture& f, u32 first, u32 second, s32 firstIcon, s32 secondIcon) {
    nAreaTest::Owned<sInputAction> input{kxNew<sInputAction>()};
    nTutorialIconsTest::HeldLayout layout;
    f.mSystems.mpGUI->open(73);
    f.mSystems.step();
    input->mInputMode = sInputAction::MODE_PAD;
    f.run(("S" + std::to_string(first)).c_str());
    input->mInputMode = sInputAction::MODE_POINTER;
    f.run(("S" + std::to_string(second)).c_str());
    uTutorialButtonIconGUI* icons = tutorialIcons(f);
    ASSERT_NE(icons, nullptr);
    const std::vector<nTutorialIconsTest::Icon> row = nTutorialIconsTest::iconsOf(*icons, 1);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].mButton, firstIcon);
    EXPECT_EQ(row[0].mIconKind, 3);
    EXPECT_EQ(row[1].mButton, secondIcon);
    EXPECT_EQ(row[1].mIconKind, 4);
    EXPECT_EQ(icons->getCurrentListKind(), 1);
    EXPECT_EQ(f.player().mTutorialIcons.mEntryCount, 0u) << "emptied after each pass";
}
TEST_F(QKGuiTest, TwoIconCommandsAddTwoIconsToTheRow) { runTwoIcons(*this, 698, 687, 60, 7); }
TEST_F(VXGuiTest, TwoIconCommandsAddTwoIconsToTheRow) {
    scenario().mScenarioNo = 1;
    scenario().mChapterNo = 0;
    scenario().mSceneNo = 5;
    runTwoIcons(*this, 694, 706, 55, 53);
}

TEST_F(QKGuiTest, IconsOfNoneDoNothing) {
    for (const char* code : {"S686", "S692", "S694", "S699"}) run(code);
    uTutorialButtonIconGUI* icons = tutorialIcons(*this);
    EXPECT_TRUE(icons == nullptr || icons->getListCount(1) == 0);
}

// The icon stands at the character typed last where the screen shows it
// (its text's place as the layout puts it), in the icons' 1920 x 1080
// units, two below it, rounded.
TEST_F(QKGuiTest, IconPositionFollowsTheTypedText) {
    sCamera* cameras = sCamera::getInstance();
    const KxRect saved = cameras->mScreenRect;
    mpText->setPosX(0.0f);
    mpText->setPosY(0.0f);
    const auto placedAt = [&](f32 x, f32 y) {
        KxMatrix44 world = KxMatrix44::identity();
        world.m[3][0] = x;
        world.m[3][1] = y;
        mpText->updateWorldMatrix(world);
        return player().getTutorialIconPosition();
    };
    cameras->mScreenRect = KxRect{0, 0, 1280, 720};
    const KxVector2 start = placedAt(0.0f, 0.0f);
    const KxVector2 moved = placedAt(100.0f, 200.0f);
    EXPECT_EQ(moved.x - start.x, 150.0f) << "100 pixels of a 1280-pixel screen";
    EXPECT_EQ(moved.y - start.y, 300.0f) << "200 pixels of a 720-pixel screen";
    EXPECT_EQ(start.y, std::nearbyint(start.y));
    cameras->mScreenRect = KxRect{0, 0, 0, 0};
    const KxVector2 unscaled = placedAt(100.0f, 200.0f);
    EXPECT_EQ(unscaled.x - placedAt(0.0f, 0.0f).x, 100.0f) << "a screen of no size scales by 1";
    cameras->mScreenRect = saved;
}

TEST_F(QKGuiTest, SystemTutorialOpensShowsWaitsAndCloses) {
    EXPECT_EQ(runToEnd("S504"), 1u) << "no tutorial GUI";
    run("S501");
    uSystemTutorialCtrl* ctrl = uSystemTutorialCtrl::peekInstance();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->getGUI(), nullptr);
    EXPECT_FALSE(ctrl->getGUI()->isShown());
    run("S502");
    EXPECT_TRUE(ctrl->getGUI()->isShown());
    EXPECT_TRUE(run("S504"));
    settle(3);
    EXPECT_TRUE(waits());
    ctrl->getGUI()->mEnded = true;
    EXPECT_EQ(settle(), 1u);
    run("S503");
    EXPECT_EQ(uSystemTutorialCtrl::peekInstance(), nullptr);
    EXPECT_EQ(nVX::uScriptPlayer::getDispatch().handlerOf(501), nullptr);
}

// Cards beyond the set's table do nothing; a card plays while 663 waits.
TEST_F(QKGuiTest, CreditPages) {
    run("S660");
    auto* first = gui<uQKCreditFirstGUI>(52);
    ASSERT_NE(first, nullptr);
    run("S662", "13");
    EXPECT_FALSE(first->isShowing());
    EXPECT_FALSE(first->mCardShown);
    run("S662", "12");
    EXPECT_EQ(first->mCardSequence, 1000017u);
    EXPECT_TRUE(first->mCardShown);
    EXPECT_EQ(runToEnd("S663"), 1u);
    run("S661");
    EXPECT_FALSE(mSystems.mpGUI->isOpen(52));
}

// Without its page instance a page of the VX part ends in the frame after it
// was asked for.
TEST_F(VXGuiTest, CreditPages) {
    run("S660");
    auto* first = gui<uCreditFirstGUI>(49);
    ASSERT_NE(first, nullptr);
    run("S662", "12");
    EXPECT_FALSE(first->isPlayingPage()) << "page 12 is past the table";
    run("S662", "-1");
    EXPECT_FALSE(first->isPlayingPage()) << "a negative page is past the table too";
    run("S662", "11");
    EXPECT_TRUE(first->isPlayingPage());
    EXPECT_EQ(runToEnd("S663"), 1u);
    run("S661");
    EXPECT_FALSE(mSystems.mpGUI->isOpen(49));
}

// 667 puts the text back to its start, 668 starts it (Japanese text:
// sub-step 2) and 669 waits through the whole scroll unless it is cut
// short: then it fades out.
template <class Second, class Fixture>
void runCreditSecond(Fixture& f, u32 id) {
    f.run("S665");
    Second* second = f.template gui<Second>(id);
    ASSERT_NE(second, nullptr);
    f.run("S667");
    EXPECT_TRUE(second->isRno1());
    EXPECT_EQ(second->getSubStep(), 1u);
    f.run("S668");
    EXPECT_EQ(second->getSubStep(), 2u) << "Japanese text";
    EXPECT_EQ(f.runToEnd("S669", "", 30), 30u) << "still waiting for its scroll";
    second->finish();
    EXPECT_EQ(f.runToEnd("S669"), 20u) << "the fade-out";
    EXPECT_FALSE(second->isRno1());
    EXPECT_FALSE(second->isShown());
    f.run("S666");
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(id));
}
TEST_F(QKGuiTest, CreditSecondPartRunsUntilItsFinishFadesOut) { runCreditSecond<uQKCreditSecondGUI>(*this, 53); }
TEST_F(VXGuiTest, CreditSecondPartRunsUntilItsFinishFadesOut) { runCreditSecond<uCreditSecondGUI>(*this, 50); }

// In set nVX the second part comes and goes with the background it lies
// over (no command opens the background alone); set nQK's runs over its
// ending movie without one.
template <class Fixture>
void openCreditSecondWithBackground(Fixture& f, u32 id, bool background) {
    f.run("S665");
    EXPECT_TRUE(f.mSystems.mpGUI->isOpen(id));
    EXPECT_EQ(f.mSystems.mpGUI->isOpen(51), background);
    if (background) {
        f.run("S675");
        EXPECT_TRUE(f.template gui<uCreditSecondBgGUI>(51)->isRno1()) << "the background commands find it";
    }
    f.run("S666");
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(id));
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(51));
}
TEST_F(QKGuiTest, CreditSecondPartOpensWithoutTheBackground) { openCreditSecondWithBackground(*this, 53, false); }
TEST_F(VXGuiTest, CreditSecondPartOpensAndClosesTheBackgroundWithIt) { openCreditSecondWithBackground(*this, 50, true); }

// The VX reset stands for one frame only.
TEST_F(VXGuiTest, CreditSecondResetEndsInTheNextFrame) {
    run("S665");
    auto* second = gui<uCreditSecondGUI>(50);
    ASSERT_NE(second, nullptr);
    run("S667");
    EXPECT_EQ(runToEnd("S669"), 1u);
    EXPECT_TRUE(second->isShown());
}

// 675 starts the background scroll, 670 waits until its time count reaches
// the value, 674 stands it at its start and 676 waits for its end. Both sets
// share the background.
template <class Fixture>
void runCreditBackground(Fixture& f) {
    f.mSystems.mpGUI->open(51);
    auto* bg = f.template gui<uCreditSecondBgGUI>(51);
    ASSERT_NE(bg, nullptr);
    f.run("S675");
    EXPECT_EQ(f.runToEnd("S670", "0"), 1u) << "a count of 0 is reached at once";
    EXPECT_EQ(f.runToEnd("S670", "4"), 3u) << "one frame counted already";
    EXPECT_FLOAT_EQ(bg->getTimeCount(), 4.0f);
    EXPECT_FLOAT_EQ(bg->getScrollX(), 4.0f * uCreditSecondBgGUI::SCROLL_SPEED);
    f.run("S674");
    EXPECT_FLOAT_EQ(bg->getScrollX(), 0.0f);
    EXPECT_EQ(f.runToEnd("S676"), 1u);
    EXPECT_FALSE(bg->isRno1());
}
TEST_F(QKGuiTest, CreditBackgroundTimeCount) { runCreditBackground(*this); }
TEST_F(VXGuiTest, CreditBackgroundTimeCount) { runCreditBackground(*this); }

// 637 shows the portraits by the set's rule (set nVX keeps the left
// picture); 639 swaps the right one, with 0 leaving it empty; 638 hides
// both, a highlighted one by its own exit.
template <class Fixture>
void runTalkPartners(Fixture& f, bool qk) {
    using T = uTalkCharGUI;
    f.run("S637", "3 4");
    T* talk = f.template gui<T>(46);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->mLeftRow, qk ? 3 : 0);
    EXPECT_EQ(talk->mLeftLook, T::LOOK_ENTRANCE);
    EXPECT_EQ(talk->mRightRow, 4);
    EXPECT_EQ(talk->mRightLook, T::LOOK_ENTRANCE);
    EXPECT_EQ(talk->mSpeaker, T::NONE);
    EXPECT_LE(f.runToEnd("S640"), 2u);
    EXPECT_EQ(talk->mRightLook, T::LOOK_SHOWN);
    EXPECT_LE(f.runToEnd("S639", "0 9"), 4u);
    EXPECT_EQ(talk->mRightRow, 9);
    EXPECT_NE(talk->mRightLook, T::LOOK_HIDDEN);
    EXPECT_LE(f.runToEnd("S639", "0 0"), 4u);
    EXPECT_EQ(talk->mRightRow, 0);
    EXPECT_EQ(talk->mRightLook, T::LOOK_HIDDEN);
    talk->mLeftLook = T::LOOK_HIGHLIGHTED;
    f.run("S638");
    EXPECT_EQ(talk->mLeftLook, T::LOOK_EXIT_HIGHLIGHTED);
    EXPECT_EQ(talk->mRightLook, T::LOOK_HIDDEN);
}
TEST_F(QKGuiTest, TalkPartners) { runTalkPartners(*this, true); }
TEST_F(VXGuiTest, TalkPartners) { runTalkPartners(*this, false); }

TEST_F(QKGuiTest, ButtonBlinkIsEntryEight) {
    run("S078", "5 1");
    EXPECT_TRUE(mpButtons->getButton(8)->isBlinking());
    run("S078", "5 0");
    EXPECT_FALSE(mpButtons->getButton(8)->isBlinking());
}

TEST_F(VXGuiTest, ButtonBlinkEntryByArgument) {
    const struct {
        const char* words;
        s32 entry;
    } rows[] = {{"2 1", 8}, {"4 1", 4}, {"10 1", 10}};
    for (const auto& row : rows) {
        run("S078", row.words);
        EXPECT_TRUE(mpButtons->getButton(row.entry)->isBlinking()) << row.words;
    }
    for (const char* words : {"11 1", "-1 1", "2147483647 1"}) run("S078", words);
    EXPECT_FALSE(mpButtons->getButton(1)->isBlinking());
}

TEST_F(QKGuiTest, DualCutSetsItsFlagAndSplitsTheStageCuts) {
    run("S217", "0 1 2");
    EXPECT_TRUE(flag(0, 4));
    EXPECT_EQ(mpCameras->getCameraMode(), u32(sAppCamera::MODE_SPLIT));
}

// 251 clears its flag and sets it at the end only when the dials show the code.
TEST_F(QKGuiTest, DialLockSetsItsFlagOnlyWhenSolved) {
    run("S250");
    uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance();
    ASSERT_NE(dial, nullptr);
    nDialTest::HandMadeLock parts(*dial);
    dial->mFramesPerNotch = 0.0f;
    run("S250");
    EXPECT_EQ(dial->mFramesPerNotch, 2.125f) << "a second open resets the lock";
    for (bool solved : {false, true}) {
        dial->mAnswer = solved ? 0 : 1234;
        setFlag(6, 3, true);
        EXPECT_TRUE(run("S251", "6 3"));
        EXPECT_EQ(mpPanel->mStateNext, 42);
        EXPECT_FALSE(flag(6, 3));
        settle(3);
        EXPECT_TRUE(waits()) << "the dial input runs";
        EXPECT_EQ(settleRaising(uSubPanelCtrlGUI::EVENT_DIAL_DONE), 2u);
        EXPECT_EQ(flag(6, 3), solved);
        mpPanel->mEventFlagQK[0] = 0;
    }
    run("S252");
    EXPECT_EQ(dial->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
}

// The lock keeps viewport 1's camera from its first reset; 252 gives it
// back while the controller goes through its closing step.
TEST_F(QKGuiTest, DialLockGivesViewport1ItsCameraBack) {
    mpCameras->setViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT, mpStage);
    run("S250");
    uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance();
    ASSERT_NE(dial, nullptr);
    nDialTest::HandMadeLock parts(*dial);
    run("S250");
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), parts.mCamera.get()) << "the lock camera on viewport 1";
    EXPECT_EQ(dial->mSavedViewportCamera.get(), mpStage);
    dial->setDialsVisible(false);
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), mpStage) << "hidden, it gives the camera back";
    run("S250");
    run("S250");
    EXPECT_EQ(dial->mSavedViewportCamera.get(), mpStage) << "a second reset keeps the first camera";
    run("S252");
    EXPECT_EQ(dial->getStep(), u32(uDialUnlockCtrl::STEP_CLOSING));
    EXPECT_EQ(dial->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), mpStage);
    EXPECT_EQ(dial->mSavedViewportCamera.get(), nullptr);
}

// 272 skips to the page of the 803 closing the block, dropping the records
// before it; without the scenario's switch it does nothing.
// 272 skips to the page of the 803 closing the block and the typed records
// before that 803 are dropped; without the scenario's switch it does
// nothing. A new text drops a skip.
TEST_F(QKPlayerTest, MacroSkipMovesToTheBlocksEnd) {
    // A GUI system whose texts hold this many nodes.
    mSystems.mpGUI->setFontSlot(nullptr, 0);
    mSystems.mpGUI.reset();
    void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
    mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{256, 1024, 1024, 0}));
    mSystems.mpGUI->setFontSlot(mFont.resource, 0);
    nQK::uScriptPlayer& p = player(3);
    cGUIObjScript& t = text(3);
    auto typeFrames = [&](u32 frames) {
        for (u32 f = 0; f < frames; ++f) {
            t.update(1.0f);
            frame(3);
        }
    };
    const char* script = "<SPD 0>A<S272><S002>B<S100 0 5><S803>C<PAGE>A<S100 0 6><S803>B<S100 0 7>C";
    p.mFlag[0] = 1;
    scenario().mIsMacroSkip = false;
    t.setText(script);
    typeFrames(3);
    EXPECT_EQ(p.mPageNo, 0u);
    EXPECT_TRUE(scenario().hasEvidence(5)) << "nothing skipped";
    scenario().clearEvidence();
    scenario().mIsMacroSkip = true;
    t.setText(script);
    typeFrames(1);
    EXPECT_EQ(p.mPageNo, 1u) << "the page of the closing 803";
    EXPECT_EQ(t.getCurrentPage(), 1u);
    typeFrames(4);
    EXPECT_FALSE(scenario().hasEvidence(5));
    EXPECT_FALSE(scenario().hasEvidence(6)) << "dropped up to the 803";
    EXPECT_TRUE(scenario().hasEvidence(7));
    // Without a closing 803 the skip stops at the end of the text.
    t.setText("<SPD 0>A<S272>B<S100 0 9><PAGE>C<PAGE>A");
    typeFrames(1);
    EXPECT_EQ(p.mPageNo, 2u);
    EXPECT_EQ(t.mSkip, 1);
    EXPECT_FALSE(scenario().hasEvidence(9));
    t.setText("<SPD 0>A<S100 0 8>B");
    typeFrames(2);
    EXPECT_TRUE(scenario().hasEvidence(8)) << "a new text drops the skip";
}

}  // namespace
