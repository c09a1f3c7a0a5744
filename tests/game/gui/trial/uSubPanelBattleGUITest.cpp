// The jury panel over the generated layout: its set-up (parts, motion
// camera, guide), the juror button looks of show, hide and every frame with
// the bar routine between them, the cursor input by pad, and the battle view
// of both sets: the selected and first cursor jurors, the flag bit, the
// panel's camera on viewport 1 at cut 12 and the spotlight on the juror's
// row, and its end leaving a replaced viewport camera alone.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptBits.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/TestTableLink.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "platform/win/WindowSystem.h"
#include "render/camera/rCameraList.h"
#include "sampledata/JurySamples.h"
#include "stage_writer/PlaceSamples.h"

namespace {

using nAreaTest::Owned;
using BattlePanel = uSubPanelBattleGUI;
using JuryStates = s32[BattlePanel::JUROR_NUM];


class BattleGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpCameras->setupCameras();
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpPanel.reset(kxNew<BattlePanel>());
        mpPanel->mpCtrl = mpCtrl.get();
        mpPanel->init();
        ASSERT_NE(mpPanel->mpNull, nullptr);
    }
    void TearDown() override {
        scenario().setScene(nullptr);
        mpPanel.reset();
        mResources.releaseAll(*mpManager);
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mSystems.mpScenario.get()); }
    void setStates(const JuryStates& states) {
        for (s32 n = 0; n < BattlePanel::JUROR_NUM; ++n) scenario().setWitness(u32(n), 60 + n, states[n]);
    }
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mpPanel->move();
            mpPanel->update();
        }
    }
    u32 juror(s32 n) const { return mpPanel->mpJurors[n]->getSequenceId(); }
    u32 cursor() const { return mpPanel->mpCursor->getSequenceId(); }
    u32 bar() const { return mpPanel->mpBar->getSequenceId(); }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<uSubPanelCtrlGUI> mpCtrl{kxNew<uSubPanelCtrlGUI>()};
    Owned<nQK::uScene> mpScene{kxNew<nQK::uScene>()};
    Owned<BattlePanel> mpPanel;
};

TEST_F(BattleGUITest, SetUpFindsItsPartsAndFilesItsMotionCamera) {
    EXPECT_NE(mpPanel->mpBar, nullptr);
    EXPECT_NE(mpPanel->mpCursor, nullptr);
    ASSERT_NE(mpPanel->mpLight, nullptr);
    EXPECT_EQ(mpPanel->mpLight->getSequenceId(), u32(BattlePanel::SEQ_OFF));
    for (s32 n = 0; n < BattlePanel::JUROR_NUM; ++n) EXPECT_NE(mpPanel->mpJurors[n], nullptr) << n;
    cUnit* camera = mpPanel->getCameraUnit();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->isKindOf(&uAppMotionCamera::DTI));
    EXPECT_FALSE(mpPanel->isShown());
    EXPECT_EQ(mpPanel->getPriority(), BattlePanel::DRAW_PRIORITY);
    EXPECT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_HIDDEN));
    ASSERT_EQ(mpPanel->mButtonGuide.itemCount(), 3u);
    const s32 actions[] = {30, 56, 1};
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mpPanel->mButtonGuide.mItems[i].mAction, actions[i]) << i;
    mpPanel->init();
    EXPECT_EQ(mpPanel->getCameraUnit(), camera) << "the camera is made once";
    mpPanel->requestDelete();
    EXPECT_EQ(mpPanel->getCameraUnit(), nullptr) << "the camera goes with the panel";
}

// The selected juror's look before the cursor juror's before the states';
// a seat not in use keeps its look. Show, then the bar routine rests on the
// every-frame looks, then hide and the routine hides the panel.
TEST_F(BattleGUITest, JurorLooksFollowTheBarRoutine) {
    scenario().setScene(mpScene.get());
    const JuryStates states = {0, 1, 0, 2, 1, 0};
    setStates(states);
    mpPanel->mSelectJurorIdx = 2;
    mpPanel->mCursorPos = 4;
    const struct {
        const char* what;
        u32 bar;
        u32 stat;
        s32 routineNo;
        BattlePanel::Looks looks;
    } rows[] = {
        {"show", BattlePanel::SEQ_APPEAR, BattlePanel::STAT_APPEARING, 2, BattlePanel::LOOKS_SHOW},
        {"at rest", BattlePanel::SEQ_REST, BattlePanel::STAT_SHOWN, 1, BattlePanel::LOOKS_FRAME},
        {"hide", BattlePanel::SEQ_LEAVE, BattlePanel::STAT_LEAVING, 2, BattlePanel::LOOKS_HIDE},
    };
    for (const auto& r : rows) {
        if (r.stat == BattlePanel::STAT_APPEARING) mpPanel->show();
        if (r.stat == BattlePanel::STAT_SHOWN) frames(nSampleData::kJurySequenceFrames + 2);
        if (r.stat == BattlePanel::STAT_LEAVING) mpPanel->hide();
        EXPECT_EQ(bar(), r.bar) << r.what;
        EXPECT_EQ(mpPanel->mStat, r.stat) << r.what;
        EXPECT_EQ(mpPanel->mRoutineNo, r.routineNo) << r.what;
        EXPECT_TRUE(mpPanel->isShown()) << r.what;
        const u32 expected[BattlePanel::JUROR_NUM] = {r.looks.mState0, r.looks.mState1, r.looks.mSelected,
                                            BattlePanel::SEQ_OFF,      r.looks.mCursorJuror, r.looks.mState0};
        for (s32 n = 0; n < BattlePanel::JUROR_NUM; ++n) EXPECT_EQ(juror(n), expected[n]) << r.what << " juror " << n;
        EXPECT_EQ(cursor(), r.looks.mCursorBase + 4) << r.what;
    }
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(bar(), u32(BattlePanel::SEQ_OFF));
    EXPECT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_HIDDEN));
    EXPECT_EQ(mpPanel->mRoutineNo, 0);
    EXPECT_FALSE(mpPanel->isShown());
    EXPECT_FALSE(mpPanel->isBarAnimating());
}

// A bar left on neither the appear nor the leave sequence (a layout lacking
// one) still ends the routine by the panel's state.
TEST_F(BattleGUITest, ABarOffItsSequenceEndsTheRoutineByTheState) {
    scenario().setScene(mpScene.get());
    mpPanel->show();
    mpPanel->mpBar->setSequenceId(BattlePanel::SEQ_OFF);
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_SHOWN));
    EXPECT_FALSE(mpPanel->isBarAnimating());
    mpPanel->hide();
    mpPanel->mpBar->setSequenceId(BattlePanel::SEQ_OFF);
    frames(nSampleData::kJurySequenceFrames + 2);
    EXPECT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_HIDDEN));
    EXPECT_FALSE(mpPanel->isShown());
    EXPECT_FALSE(mpPanel->isBarAnimating());
}

// Pad buttons 18 and 22 (or the wheel down) step the cursor up, 20 and 24
// (or the wheel up) down, over jurors in state 1 and the selected one; no
// input while disabled or before the panel rests.
TEST_F(BattleGUITest, PadStepsMoveTheCursorByTheJurysRule) {
    nWin::Config windowConfig;
    windowConfig.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(windowConfig);
    Owned<sAppPad> pad(kxNew<sAppPad>());
    scenario().setScene(mpScene.get());
    scenario().mState = 1;
    const JuryStates states = {0, 1, 0, 0, 1, 0};
    setStates(states);
    mpPanel->mSelectJurorIdx = 3;
    mpPanel->show();
    frames(nSampleData::kJurySequenceFrames + 2);
    ASSERT_EQ(mpPanel->mStat, u32(BattlePanel::STAT_SHOWN));
    const struct {
        u32 button;
        s32 from, to;
        bool disabled;
    } cases[] = {
        {18, 0, 2, false},  // over state 1
        {22, 2, 5, false},  // over the selected juror and state 1
        {18, 5, 5, false},  // the top end
        {20, 5, 2, false}, {24, 2, 0, false},
        {20, 0, 0, false},  // the bottom end
        {18, 0, 0, true},
    };
    for (const auto& c : cases) {
        mpPanel->mCursorPos = c.from;
        mpPanel->setDisableFlag(c.disabled);
        pad->mReaders[0].mRepeat[c.button].mRepeat = true;
        pad->mReaders[0].mWheelEnabled = true;
        mpPanel->updateInput();
        pad->mReaders[0].mRepeat[c.button].mRepeat = false;
        EXPECT_EQ(mpPanel->getCursorPos(), c.to) << "button " << c.button << " from " << c.from;
        EXPECT_EQ(pad->mReaders[0].mWheelEnabled, c.disabled) << "the panel reads the wheel while it takes input";
    }
    mpPanel->setDisableFlag(false);
    mpPanel->hide();
    mpPanel->mCursorPos = 0;
    pad->mReaders[0].mRepeat[18].mRepeat = true;
    mpPanel->updateInput();
    EXPECT_EQ(mpPanel->getCursorPos(), 0) << "no input while leaving";
}

// The battle view of set `set`: the selected juror (the speaker's slot, kept
// without one, seat 0 for a kept value outside the seats), the first cursor,
// the flag bit, the camera on viewport 1 at cut 12 with the app camera's
// list, the light on the juror's row; its end.
template <class Scenario, class Player, class Tables>
void expectBattleView(nAreaTest::AreaSystems& systems, BattlePanel& panel, sAppCamera& cameras, rCameraList* list, s32 set) {
    systems.mpScenario.reset();
    systems.mpScenario.reset(kxNew<Scenario>());
    systems.setEpisodeSet(set);
    auto& s = *static_cast<Scenario*>(systems.mpScenario.get());
    Owned<Player> player(kxNew<Player>());
    player->mFlag[0] = 1u << nScriptBits::RUNNING;
    s.setScriptPlayer(0, player.get());
    const JuryStates states = {1, 0, 0, 1, 0, 0};
    for (s32 n = 0; n < BattlePanel::JUROR_NUM; ++n) {
        s.setStand(u32(n), n, 60 + n);
        s.setWitness(u32(n), 60 + n, states[n]);
    }
    Owned<Tables> tables(static_cast<Tables*>(Tables::DTI.newInstance()));
    tables->mBATTLE_THRUST = kxNew<std::remove_pointer_t<decltype(tables->mBATTLE_THRUST)>>();
    for (u32 n = 0; n < 6; ++n) {
        auto& row = tables->mBATTLE_THRUST->list[n];
        row.spotPosX = 10.0f * f32(n), row.spotPosY = 200.0f, row.spotPosZ = -900.0f;
    }
    TestTableLink link(tables.get());
    Owned<uSpotLightGUI> light(kxNew<uSpotLightGUI>());
    light->init();
    ASSERT_NE(light->mpLight, nullptr);
    sAppGUI::getInstance()->setGUI(BattlePanel::SPOT_LIGHT_GUI, light.get());
    cameras.getMotionCamera()->setCameraList(list);
    auto* camera = static_cast<uAppMotionCamera*>(panel.getCameraUnit());
    ASSERT_NE(camera, nullptr);
    const struct {
        const char* what;
        s32 speaker, kept, selected, cursor;
    } cases[] = {
        {"the speaker's seat", 64, 0, 4, 1},
        {"a speaker without a seat", 99, 1, 1, 2},
        {"a kept juror outside the seats", 99, 9, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << set << ": " << c.what);
        player->mTalkChrID = c.speaker;
        panel.mSelectJurorIdx = c.kept;
        panel.mCursorPos = 5;
        camera->mCut = 0;
        *sAppFlag::getInstance()->getEpisodeFlagWord(set) = 0x1;
        panel.beginView();
        EXPECT_TRUE(panel.isRunning());
        EXPECT_EQ(panel.getSelectJurorIdx(), c.selected);
        EXPECT_EQ(panel.getCursorPos(), c.cursor);
        EXPECT_EQ(*sAppFlag::getInstance()->getEpisodeFlagWord(set), 0x101u);
        EXPECT_EQ(camera->getCameraList(), list);
        EXPECT_EQ(camera->mCut, BattlePanel::VIEW_CAMERA_CUT);
        EXPECT_EQ(camera->mFrame, 0.0f);
        EXPECT_EQ(cameras.getViewportCamera(1), camera);
        EXPECT_EQ(light->mLightState, s32(uSpotLightGUI::LIGHT_FORM_FIRST));
        EXPECT_FLOAT_EQ(light->getLightPosition().x, 10.0f * f32(c.selected));
        EXPECT_FLOAT_EQ(light->getLightPosition().y, 200.0f);
        EXPECT_FLOAT_EQ(light->getLightScale().x, BattlePanel::VIEW_SPOT_SCALE_X);
        EXPECT_FLOAT_EQ(light->getLightScale().y, BattlePanel::VIEW_SPOT_SCALE_Y);
        EXPECT_FLOAT_EQ(light->mAlphaFull, 1.0f);
        EXPECT_FLOAT_EQ(light->mAlphaSpeed, 0.2f);
        EXPECT_EQ(light->mpLight->getSequenceId(), uSpotLightGUI::FORMS[uSpotLightGUI::LIGHT_FORM_FIRST].mEnter);
        panel.endView();
        EXPECT_FALSE(panel.isRunning());
        EXPECT_EQ(*sAppFlag::getInstance()->getEpisodeFlagWord(set), 0x1u);
        EXPECT_EQ(static_cast<cUnit*>(cameras.getViewportCamera(1)), cameras.getBottomGUICamera());
        EXPECT_EQ(light->mLightRoutine, u32(uSpotLightGUI::ROUTINE_FADE_OUT)) << "the light fades out";
    }
    // Another camera took viewport 1 during the view: the end leaves it.
    panel.beginView();
    uCamera* other = cameras.getViewportCamera(0);
    cameras.setViewportCamera(1, other);
    panel.endView();
    EXPECT_EQ(cameras.getViewportCamera(1), other);
    cameras.getMotionCamera()->setCameraList(nullptr);
    camera->setCameraList(nullptr);
    sAppGUI::getInstance()->setGUI(BattlePanel::SPOT_LIGHT_GUI, nullptr);
    s.setScriptPlayer(0, nullptr);
}

// A panel deleted during the battle view ends it: viewport 1 back on the
// bottom camera and the flag bit cleared.
TEST_F(BattleGUITest, DeletingThePanelDuringTheViewEndsIt) {
    u32* word = sAppFlag::getInstance()->getEpisodeFlagWord(sLauncher::EPISODE_QK);
    *word = 0x1;
    mpPanel->beginView();
    ASSERT_EQ(static_cast<cUnit*>(mpCameras->getViewportCamera(1)), mpPanel->getCameraUnit());
    ASSERT_EQ(*word, 0x101u);
    mpPanel->requestDelete();
    EXPECT_FALSE(mpPanel->isRunning());
    EXPECT_EQ(static_cast<cUnit*>(mpCameras->getViewportCamera(1)), mpCameras->getBottomGUICamera());
    EXPECT_EQ(*word, 0x1u);
}

TEST_F(BattleGUITest, TheBattleViewOfBothSets) {
    auto* list = static_cast<rCameraList*>(
        mResources.load(*mpManager, &rCameraList::DTI, "scene\\battle_cam", nStageWriter::placeCameraList()));
    ASSERT_NE(list, nullptr);
    expectBattleView<nQK::sScenario, nQK::uScriptPlayer, nQK::sAppTable>(mSystems, *mpPanel, *mpCameras, list,
                                                                         sLauncher::EPISODE_QK);
    expectBattleView<nVX::sScenario, nVX::uScriptPlayer, nVX::sAppTable>(mSystems, *mpPanel, *mpCameras, list,
                                                                         sLauncher::EPISODE_VX);
    mSystems.mpScenario.reset();
    mSystems.mpScenario.reset(kxNew<nQK::sScenario>());
}

}  // namespace
