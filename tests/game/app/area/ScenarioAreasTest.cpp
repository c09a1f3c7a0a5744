// The scenario areas of both sets: the sound kept for a default start, the
// pre-jump's sixth update, the scenario start taken from the jump request,
// the dialog that holds play, exit code 3 during the start, the quits from
// the menu and the load screen; the script data path and the refused
// script jump; the VX area's upkeep of the place-16 texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/support/TestedMain.h"
#include "app/resource/sResource.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/cScriptFileName.h"
#include "game/app/cAppMainLink.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/MenuTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "model/draw/uBaseModel.h"
#include "render/texture/rTexture.h"

namespace {

using nMenuTest::MenuSystems;
using nMenuTest::Owned;

class ScenarioAreasTest : public ::testing::Test {
protected:
    // The set's host and scenario area started on the request filed.
    cScenarioArea* startScenario(s32 set) {
        KxDTI* record = sAppArea::findSetArea("aScenario", set);
        mSystems.mpAreas->requestChange(record);
        mSystems.frameUntil([&] { return mSystems.startedTop(record) != nullptr; });
        return static_cast<cScenarioArea*>(mSystems.startedTop(record));
    }
    void playing(cScenarioArea* area) {
        ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_PLAY; }));
    }
    template <class GUI>
    GUI* gui(u32 id) {
        cUnit* unit = mSystems.mpGUI->getGUI(id);
        return kxCast<GUI>(unit);
    }

    // The page-clear panel's states 4, 18 and 37 run the set's game at the
    // fast speed; every other state, and no panel, at the normal speed.
    void expectGameSpeed(s32 set) {
        Owned<sTestedMain> main{kxNew<sTestedMain>()};
        cScenarioArea* area = startScenario(set);
        playing(area);
        sScenario::getCurrent()->setJumpRequest(0);
        auto* panel = gui<uSubPanelCtrlGUI>(33);
        ASSERT_NE(panel, nullptr);
        Owned<uSubPanelPageClearGUI> pageClear{kxNew<uSubPanelPageClearGUI>()};
        panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(pageClear.get());
        struct Case {
            s32 state;
            f32 speed;
        };
        constexpr f32 kFast = cAppMainLink::FAST_FORWARD_SPEED;
        for (const Case& c : {Case{4, kFast}, Case{18, kFast}, Case{37, kFast}, Case{0, 1.0f}, Case{5, 1.0f},
                              Case{36, 1.0f}}) {
            pageClear->mState = c.state;
            mSystems.frame();
            EXPECT_FLOAT_EQ(main->mGlobalSpeed, c.speed) << "state " << c.state;
        }
        pageClear->mState = 4;
        panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
        mSystems.frame();
        EXPECT_FLOAT_EQ(main->mGlobalSpeed, 1.0f) << "without the panel";
    }

    // An open sub-panel controller ends the leave and enter phases of its
    // way into the message state (the scenario of these tests is not running,
    // so its machine stands).
    void settleSubPanel() {
        cUnit* unit = mSystems.mpGUI->peekGUI(33);
        if (unit == nullptr || !unit->isKindOf(&uSubPanelCtrlGUI::DTI)) return;
        auto* panel = static_cast<uSubPanelCtrlGUI*>(unit);
        while (panel->mStateProc != uSubPanelCtrlGUI::PROC_RUN) panel->finishPhase();
        ASSERT_FALSE(panel->isChangingState());
    }

    MenuSystems mSystems;
};

TEST_F(ScenarioAreasTest, EachSetReachesItsOwnCopyByRecordAndOnlyADefaultStartKeepsTheSound) {
    KxDTI* vx = sAppArea::findSetArea("aScenario", 1);
    KxDTI* qk = sAppArea::findSetArea("aScenario", 2);
    ASSERT_NE(vx, nullptr);
    EXPECT_EQ(vx, &nVX::aScenario::DTI);
    EXPECT_EQ(qk, &nQK::aScenario::DTI);
    EXPECT_EQ(sAppArea::findSetArea("aScenarioPreJump", 1), &nVX::aScenarioPreJump::DTI);
    Owned<nQK::aScenarioPreJump> preJump(kxNew<nQK::aScenarioPreJump>());
    Owned<nVX::aScenario> scenario(kxNew<nVX::aScenario>());
    struct Case {
        u32 kind;
        bool resets;
    };
    for (const Case& c : {Case{0xF0000000u, false}, Case{0xF0000002u, true}, Case{0u, true}}) {
        mSystems.request().mKind = c.kind;
        EXPECT_EQ(preJump->resetsSound(), c.resets) << std::hex << c.kind;
        EXPECT_EQ(scenario->resetsSound(), c.resets) << std::hex << c.kind;
    }
}

TEST_F(ScenarioAreasTest, ThePreJumpFilesItsChangeOnTheSixthUpdate) {
    struct Case {
        s32 set;
        KxDTI* preJump;
        KxDTI* play;
    } cases[] = {{2, &nQK::aScenarioPreJump::DTI, &nQK::aScenario::DTI}, {1, &nVX::aScenarioPreJump::DTI, &nVX::aScenario::DTI}};
    for (const Case& c : cases) {
        mSystems.setEpisodeSet(c.set);
        mSystems.mpAreas->requestChange(c.preJump);
        ASSERT_TRUE(mSystems.frameUntil([&] { return mSystems.startedTop(c.preJump) != nullptr; })) << c.set;
        auto* preJump = static_cast<cScenarioPreJumpArea*>(mSystems.mpAreas->getTopArea());
        for (s32 update = preJump->getCounter() + 1; update <= 6; ++update) {
            mSystems.frame();
            if (update < 6) {
                EXPECT_EQ(mSystems.mpAreas->getTopArea(), preJump) << c.set << " " << update;
            }
        }
        mSystems.frame();
        EXPECT_EQ(mSystems.mpAreas->getTopArea()->getDTI(), c.play) << c.set;
    }
}

TEST_F(ScenarioAreasTest, TheStartTakesTheFiledNumbersAndMarksAStartFromTheBeginning) {
    cJumpRequest& request = mSystems.request();
    request.file(cJumpRequest::KIND_START);
    request.mScenarioNo = 2;
    request.mChapterNo = 101;
    request.mSceneNo = 4;
    request.mStartFromBeginning = 1;
    cScenarioArea* area = startScenario(2);
    playing(area);
    const sScenario* manager = sScenario::getCurrent();
    EXPECT_EQ(manager->mScenarioNo, 2);
    EXPECT_EQ(manager->mChapterNo, 101);
    EXPECT_EQ(manager->mSceneNo, 4);
    EXPECT_EQ(manager->getJumpRequest(), 1) << "without scenario data the check asks to leave";
    EXPECT_FALSE(manager->isRunning());
    EXPECT_TRUE(mSystems.mpFlag->mSysFlagQK.test(80));
    EXPECT_TRUE(manager->getScene()->isKindOf(&nQK::uScene::DTI));
}

// While the VX scene of scenario 6, chapter 5, scene 0 shows place 16 the
// area has the manager put the place's texture on once; another place clears the mark, and coming back puts it on
// again from the texture already held.
TEST_F(ScenarioAreasTest, TheVXAreaKeepsThePlaceSixteenTextureOnWhileThePlaceIsShown) {
    Owned<sResource> resources(kxNew<sResource>());
    auto* texture = static_cast<rTexture*>(resources->createEntry(&rTexture::DTI, nVX::sScenario::OVERRIDE_TEXTURE, 0, 0));
    ASSERT_NE(texture, nullptr);
    texture->addState(cResource::STATE_LOADED);
    Owned<nVX::uAppLayout> layout(kxNew<nVX::uAppLayout>());
    Owned<uBaseModel> ornament(kxNew<uBaseModel>());
    layout->setOrnamentModel(1, ornament.get());
    mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
    cScenarioArea* area = startScenario(1);
    playing(area);
    auto* manager = static_cast<nVX::sScenario*>(sScenario::getCurrent());
    ASSERT_TRUE(manager->isKindOf(&nVX::sScenario::DTI));
    ASSERT_TRUE(manager->getScene()->isKindOf(&nVX::uScene::DTI));
    auto* scene = static_cast<nVX::uScene*>(manager->getScene());
    scene->setLayout(layout.get());
    scene->enterPlace(16);
    mSystems.frame(2);
    EXPECT_FALSE(manager->isPlaceOverrideApplied()) << "another scene keeps the place's own texture";
    EXPECT_EQ(manager->getOverrideLoadCount(), 0u);
    manager->mScenarioNo = nVX::aScenario::OVERRIDE_SCENARIO;
    manager->mChapterNo = nVX::aScenario::OVERRIDE_CHAPTER;
    manager->mSceneNo = nVX::aScenario::OVERRIDE_SCENE;
    mSystems.frame();
    EXPECT_TRUE(manager->isPlaceOverrideApplied());
    EXPECT_EQ(manager->getOverrideLoadCount(), 1u);
    mSystems.frame(2);
    EXPECT_EQ(manager->getOverrideLoadCount(), 1u);
    scene->enterPlace(3);
    mSystems.frame();
    EXPECT_FALSE(manager->isPlaceOverrideApplied());
    scene->enterPlace(16);
    mSystems.frame();
    EXPECT_TRUE(manager->isPlaceOverrideApplied());
    EXPECT_EQ(manager->getOverrideLoadCount(), 1u);
    scene->setLayout(nullptr);
    // The manager gives its texture back while the resources are still there.
    const s32 held = texture->getRefCount();
    mSystems.mpScenario.reset(kxNew<nQK::sScenario>());
    EXPECT_EQ(texture->getRefCount(), held - 1);
    resources->release(texture);
}

TEST_F(ScenarioAreasTest, ExitCodeThreeDuringTheStartPausesUntilTheBusyBitsClear) {
    // A continued game takes several start steps; the first resets the manager.
    mSystems.request().file(cJumpRequest::KIND_CONTINUE);
    cScenarioArea* area = startScenario(2);
    auto* manager = static_cast<nQK::sScenario*>(sScenario::getCurrent());
    ASSERT_TRUE(mSystems.frameUntil(
        [&] { return area->getStep() == cScenarioArea::STEP_START && manager->mPostInitRno >= 1; }));
    manager->setJumpRequest(3);
    manager->mStatusEx |= 0x20;
    mSystems.frame(4);
    EXPECT_TRUE(manager->isPaused());
    EXPECT_GE(area->getStep(), cScenarioArea::STEP_START_PAUSED);
    manager->mStatusEx &= ~0x20u;
    playing(area);
    EXPECT_FALSE(manager->isPaused());
    EXPECT_EQ(manager->getJumpRequest(), 0);
    EXPECT_TRUE(manager->isRunning()) << "a finished start sets the manager running";
}

TEST_F(ScenarioAreasTest, WhileTheDialogIsUpNeitherAutoPlayNorAnExitCodeIsTaken) {
    cScenarioArea* area = startScenario(2);
    playing(area);
    uSysMsgGUI* dialog = gui<uSysMsgGUI>(20);
    ASSERT_NE(dialog, nullptr);
    dialog->open(1, 2, 1, false, false);
    sScenario::getCurrent()->setJumpRequest(4);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_FALSE(mSystems.mpAutoPlay->mActive);
    EXPECT_EQ(area->getStep(), cScenarioArea::STEP_PLAY);
    dialog->close(true);
    sScenario::getCurrent()->setJumpRequest(0);
    // Auto clear starts past a chapter's first scene, with the sub-panel
    // controller and the court record open.
    sScenario::getCurrent()->mChapterNo = 1;
    ASSERT_NE(mSystems.mpGUI->getGUI(33), nullptr);
    ASSERT_NE(mSystems.mpGUI->getGUI(34), nullptr);
    settleSubPanel();
    mSystems.mpOption->mAssist = 0;
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_TRUE(mSystems.mpAutoPlay->mActive);
    EXPECT_EQ(mSystems.mpOption->mAutoMode, 2);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_FALSE(mSystems.mpAutoPlay->mActive);
    EXPECT_EQ(mSystems.mpOption->mAutoMode, 0);
}

TEST_F(ScenarioAreasTest, ButtonEightWaitsForAPendingJumpAndTheOptionsScreen) {
    cScenarioArea* area = startScenario(2);
    playing(area);
    sScenario* manager = sScenario::getCurrent();
    manager->mChapterNo = 1;
    ASSERT_NE(mSystems.mpGUI->getGUI(33), nullptr);
    ASSERT_NE(mSystems.mpGUI->getGUI(34), nullptr);
    settleSubPanel();
    mSystems.mpOption->mAssist = 0;
    // A jump of the text-page GUI is pending.
    manager->setJumpRequest(2);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_FALSE(mSystems.mpAutoPlay->mActive);
    manager->setJumpRequest(0);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_TRUE(mSystems.mpAutoPlay->mActive) << "with nothing pending it starts";
    EXPECT_EQ(mSystems.mpOption->mAutoMode, 2);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    ASSERT_FALSE(mSystems.mpAutoPlay->mActive);
    // The options screen is open.
    mSystems.mpOption->mOptionOpen = true;
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_FALSE(mSystems.mpAutoPlay->mActive);
    EXPECT_NE(area->getStep(), cScenarioArea::STEP_PLAY) << "the menu runs instead";
}

TEST_F(ScenarioAreasTest, QuittingFromTheMenuSavesAndFromTheLoadScreenGoesToTheLauncher) {
    for (bool fromLoad : {false, true}) {
        mSystems.request() = cJumpRequest{};
        cScenarioArea* area = startScenario(2);
        playing(area);
        // Without scenario data the start asks to leave; the menu is what is tested here.
        sScenario::getCurrent()->setJumpRequest(0);
        mSystems.mpOption->mOptionOpen = true;
        ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_MENU && area->getSubStep() == 2; }));
        uVaskOptionGUI* options = gui<uVaskOptionGUI>(71);
        ASSERT_NE(options, nullptr);
        if (fromLoad) {
            options->mLoadChosen = 1;
            ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_LOAD && area->getSubStep() == 2; }));
            uSaveLoadGUI* saveLoad = gui<uSaveLoadGUI>(54);
            saveLoad->mResult = 7;
            saveLoad->mRno = 0;
        } else {
            mSystems.mpOption->mTitleRequest = 1;
            options->setRoutine(uVaskOptionGUI::FINISHED);
        }
        ASSERT_TRUE(mSystems.frameUntil([&] { return mSystems.request().mReturnToLauncher != 0; }));
        EXPECT_EQ(mSystems.request().mViaSaving, fromLoad ? 0 : 1);
        mSystems.mpOption->mTitleRequest = 0;
        mSystems.frame(30);
    }
}

// A game loaded from the in-game load screen blocks the shared back button.
TEST_F(ScenarioAreasTest, AGameLoadedFromTheMenusLoadScreenBlocksTheBackButton) {
    cScenarioArea* area = startScenario(2);
    playing(area);
    sScenario::getCurrent()->setJumpRequest(0);
    // Filed by hand: the fixture's unit lines take no kept GUI.
    auto* back = kxNew<uBackBtnGUI>();
    mSystems.mpGUI->setGUI(uBackBtnGUI::GUI_ID, back);
    back->show(false);
    ASSERT_TRUE(back->isUsable());
    mSystems.mpOption->mOptionOpen = true;
    ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_MENU && area->getSubStep() == 2; }));
    uVaskOptionGUI* options = gui<uVaskOptionGUI>(71);
    ASSERT_NE(options, nullptr);
    options->mLoadChosen = 1;
    ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_LOAD && area->getSubStep() == 2; }));
    uSaveLoadGUI* saveLoad = gui<uSaveLoadGUI>(54);
    saveLoad->mResult = uSaveLoadGUI::RESULT_LOADED;
    saveLoad->mRno = 0;
    ASSERT_TRUE(mSystems.frameUntil([&] { return area->getSubStep() == 6; }));
    EXPECT_FALSE(back->isUsable());
    EXPECT_NE(back->mStatus & uBackBtnGUI::STATUS_DISABLED, 0u);
    mSystems.mpGUI->setGUI(uBackBtnGUI::GUI_ID, nullptr);
    kxDelete(back);
}

TEST_F(ScenarioAreasTest, TheVXAreaTogglesAutoPlayOnButtonEightAndQuitsThroughTheSavingScreen) {
    mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
    cScenarioArea* area = startScenario(1);
    ASSERT_TRUE(area->isKindOf(&nVX::aScenario::DTI));
    playing(area);
    sScenario* manager = sScenario::getCurrent();
    manager->setJumpRequest(0);
    manager->mChapterNo = 1;
    settleSubPanel();
    mSystems.mpOption->mAssist = 0;
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_TRUE(mSystems.mpAutoPlay->mActive);
    mSystems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    EXPECT_FALSE(mSystems.mpAutoPlay->mActive);

    mSystems.mpOption->mOptionOpen = true;
    ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_MENU && area->getSubStep() == 2; }));
    uVaskOptionGUI* options = gui<uVaskOptionGUI>(71);
    ASSERT_NE(options, nullptr);
    mSystems.mpOption->mTitleRequest = 1;
    options->setRoutine(uVaskOptionGUI::FINISHED);
    ASSERT_TRUE(mSystems.frameUntil([&] { return mSystems.request().mReturnToLauncher != 0; }));
    EXPECT_EQ(mSystems.request().mViaSaving, 1);
    mSystems.mpOption->mTitleRequest = 0;
    mSystems.frame(30);
}

TEST_F(ScenarioAreasTest, TheScriptDataPathTakesTheLanguageAndTheSetFolderAndNothingElse) {
    cScriptFileName file;
    char path[cScriptFileName::PATH_SIZE];
    mSystems.setEpisodeSet(2);
    ASSERT_TRUE(file.makeDataPath("sc0_1", path));
    EXPECT_STREQ(path, "QK\\script\\output\\_sc0_1_jpn");
    EXPECT_STREQ(file.getName().text(), "sc0_1");
    mSystems.mpGUI->setLanguage(1u, false);
    ASSERT_TRUE(cScriptFileName::makeDataPathStatic("sc0_2", path));
    EXPECT_STREQ(path, "QK\\script\\output\\_sc0_2_eng");
    EXPECT_STREQ(file.getName().text(), "sc0_1") << "the static form keeps nothing";
    const std::string tooLong(250, 'x');
    EXPECT_FALSE(file.makeDataPath(tooLong.c_str(), path));
    EXPECT_STREQ(path, "");
}

TEST_F(ScenarioAreasTest, TheVXScriptDataPathFitsOneHundredTwentyEightBytesWithTheSetFolder) {
    mSystems.mpGUI->setLanguage(1u, false);
    // 15 bytes of "script\output\_", 4 of "_eng", 3 of "VX\" and the end.
    struct Case {
        s32 set;
        std::string name;
        const char* path;  // null: no path
    } cases[] = {{0, "sce01c02", "script\\output\\_sce01c02_eng"},
                 {1, "sce01c02", "VX\\script\\output\\_sce01c02_eng"},
                 {1, "", "VX\\script\\output\\__eng"},
                 {0, std::string(108, 'x'), "fits"},
                 {1, std::string(105, 'x'), "fits"},
                 {1, std::string(106, 'x'), nullptr},
                 {0, std::string(109, 'x'), nullptr}};
    for (const Case& c : cases) {
        mSystems.setEpisodeSet(c.set);
        char path[cScriptFileName::PATH_SIZE_VX + 8];
        std::memset(path, '#', sizeof path);
        const bool built = cScriptFileName::makeScriptDataPathVX(c.name.c_str(), path);
        EXPECT_EQ(built, c.path != nullptr) << c.set << " " << c.name.size();
        EXPECT_LT(std::strlen(path), cScriptFileName::PATH_SIZE_VX) << "terminated within the 128 bytes";
        EXPECT_EQ(path[cScriptFileName::PATH_SIZE_VX], '#') << "nothing past the 128 bytes";
        if (c.path == nullptr) {
            EXPECT_STREQ(path, "");
        } else if (std::strcmp(c.path, "fits") != 0) {
            EXPECT_STREQ(path, c.path);
        }
    }
    mSystems.setEpisodeSet(1);
    cScriptFileName file;
    char path[cScriptFileName::PATH_SIZE_VX];
    ASSERT_TRUE(file.makeDataPathVX("sce02c01", path));
    EXPECT_STREQ(path, "VX\\script\\output\\_sce02c01_eng");
    EXPECT_STREQ(file.getName().text(), "sce02c01");
}

TEST_F(ScenarioAreasTest, AScriptNumberTheRecordRefusesFilesNothing) {
    mSystems.setEpisodeSet(2);
    for (s32 number : {-1, 1534, 100000}) {
        mSystems.request() = cJumpRequest{};
        mSystems.mpAreas->jumpToScript(number);
        EXPECT_EQ(mSystems.request().mKind, 0u) << number;
        EXPECT_EQ(mSystems.mpAreas->getRequestArea(), nullptr) << number;
    }
}

}  // namespace

TEST_F(ScenarioAreasTest, ThePageClearPanelsFastStatesRunTheQKGameAtTheFastSpeed) { expectGameSpeed(2); }

TEST_F(ScenarioAreasTest, ThePageClearPanelsFastStatesRunTheVXGameAtTheFastSpeed) {
    mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
    expectGameSpeed(1);
}
