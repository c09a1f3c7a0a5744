// The demo GUIs: the base binding its demo on its own scheduler (scene
// controllers of the current set owned by the GUI, nothing done with their
// notifications), the start and the deletion; the demo files by set, place,
// scenario, type and juror; the verdict demos' routines with their end
// fades, straight through without a demo file; the battle-hit demo bound
// paused until run.
#include "game/gui/story/uDemoGUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/TestTableLink.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/gui/story/uGuilty2DemoGUI.h"
#include "game/gui/story/uVerdictDemoGUIs.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/stage/uSceneCtrl.h"
#include "game/setvx/stage/uScene.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/support/InMemoryResources.h"
#include "game/support/ScreenTestSupport.h"
#include "sampledata/JurySamples.h"
#include "stage_writer/ScheduleFile.h"

// The base alone.
class uDemoProbeGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uDemoProbeGUI)
};

KX_DEFINE_CLASS(uDemoProbeGUI, uDemoGUI, 0);

namespace {

using nScreenTest::Owned;

struct ScheduleDeleter {
    void operator()(rScheduler* schedule) const { kxDelete(schedule); }
};

ScheduleTrack unitTrack(const char* name, u32 classId) {
    ScheduleTrack track;
    track.mKind = rScheduler::KIND_UNIT;
    track.mLineOrParent = sAppUnit::LINE_SCHEDULER;
    track.mName = name;
    track.mClassId = classId;
    return track;
}

std::vector<u8> demoBytes(u32 frames, std::vector<ScheduleTrack> tracks) {
    ScheduleFile file;
    file.mFrameNum = frames;
    file.mTracks = std::move(tracks);
    return file.build();
}

class DemoGUITest : public ::testing::Test {
public:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mSystems.mpFade->createFaders();
        mSystems.step();
    }
    void TearDown() override {
        for (cUnitRef& gui : mGUIs)
            if (gui.get() != nullptr) static_cast<uDemoGUI*>(gui.get())->requestDelete();
        mSystems.step(3);
        mResources.releaseAll(*mpManager);
    }
    template <class GUI>
    GUI* open() {
        GUI* gui = kxNew<GUI>();
        const u64 noFlags = 0;
        EXPECT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI, gui, &noFlags));
        mGUIs.emplace_back(gui);
        mSystems.step();
        return gui;
    }
    rScheduler* loadDemo(const char* path, u32 frames, std::vector<ScheduleTrack> tracks = {}) {
        return static_cast<rScheduler*>(mResources.load(*mpManager, &rScheduler::DTI, path, demoBytes(frames, std::move(tracks))));
    }
    uMasterFader& master() { return *mSystems.mpFade->getMasterFader(); }
    // Steps until the GUI is idle, at most `frames` frames; the frames taken.
    u32 runToIdle(const uDemoGUI& gui, u32 frames) {
        u32 n = 0;
        while (n < frames && gui.isBusy()) ++n, mSystems.step();
        return n;
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nScreenTest::ScreenSystems mSystems;
    InMemoryResources mResources;
    std::vector<cUnitRef> mGUIs;
};

}  // namespace

TEST_F(DemoGUITest, ADemoIsBoundAtFrameZeroAndTheSetsSceneControllersTakeTheGUIAsOwner) {
    const std::vector<ScheduleTrack> tracks = {unitTrack("qk", nQK::uSceneCtrl::DTI.getId()),
                                               unitTrack("vx", nVX::uSceneCtrl::DTI.getId())};
    const struct {
        s32 set;
        bool qkOwned, vxOwned;
    } cases[] = {{sLauncher::EPISODE_QK, true, false}, {sLauncher::EPISODE_VX, false, true},
                 {sLauncher::EPISODE_COLLECTION, false, false}};
    for (const auto& c : cases) {
        mSystems.setEpisodeSet(c.set);
        std::vector<u8> bytes = demoBytes(30, tracks);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        std::unique_ptr<rScheduler, ScheduleDeleter> timeline(kxNew<rScheduler>());
        ASSERT_TRUE(timeline->load(stream));
        auto* gui = open<uDemoProbeGUI>();
        EXPECT_EQ(gui->getDrawView(), 1u);
        gui->setDemo(timeline.get(), true);
        uScheduler* scheduler = gui->getScheduler();
        ASSERT_NE(scheduler, nullptr);
        EXPECT_EQ(scheduler->getScheduler(), timeline.get());
        EXPECT_TRUE(scheduler->getPause());
        EXPECT_FALSE(scheduler->mLoop);
        EXPECT_FLOAT_EQ(scheduler->getFrameF(), 0.0f);
        ASSERT_EQ(scheduler->getUnitNum(), 2u);
        auto* qk = static_cast<nQK::uSceneCtrl*>(scheduler->getUnit(0));
        auto* vx = static_cast<nVX::uSceneCtrl*>(scheduler->getUnit(1));
        ASSERT_NE(qk, nullptr) << "the one step made the demo's units";
        ASSERT_NE(vx, nullptr);
        EXPECT_EQ(qk->getEventReceiver() == gui, c.qkOwned) << c.set;
        EXPECT_EQ(vx->getEventReceiver() == gui, c.vxOwned) << c.set;
        // The owner's notification does nothing.
        qk->fireEvent3(u64(6) << 32 | 2);
        vx->fireEvent1(u64(3) << 32 | 8);
        EXPECT_TRUE(gui->isBusy()) << "frame 0 of 30";

        // start plays from frame 0; a second bind keeps the one scheduler.
        scheduler->setFrameF(12.0f);
        gui->start();
        EXPECT_FALSE(scheduler->getPause());
        EXPECT_FLOAT_EQ(scheduler->getFrameF(), 0.0f);
        gui->setDemo(timeline.get(), false);
        EXPECT_EQ(gui->getScheduler(), scheduler);
        gui->setDemo(nullptr, false);
    }
}

TEST_F(DemoGUITest, DeletingDropsTheDemoAndDeletesSchedulerAndTheGUIUnlessItIsFixed) {
    for (bool fixed : {false, true}) {
        rScheduler* timeline = loadDemo(fixed ? "a" : "b", 30);
        ASSERT_NE(timeline, nullptr);
        auto* gui = open<uDemoProbeGUI>();
        cUnitRef self(gui);
        gui->setDemo(timeline, false);
        cUnitRef scheduler(gui->getScheduler());
        ASSERT_NE(scheduler.get(), nullptr);
        gui->setFix(fixed);
        gui->requestDelete();
        EXPECT_EQ(gui->getScheduler(), nullptr);
        mSystems.step(3);
        EXPECT_EQ(scheduler.get(), nullptr) << "the scheduler unit is gone";
        EXPECT_EQ(self.get() != nullptr, fixed);
        if (fixed) gui->setFix(false);
    }
}

TEST_F(DemoGUITest, DemoFilesFollowSetPlaceScenarioTypeAndJuror) {
    const s32 vx = sLauncher::EPISODE_VX, qk = sLauncher::EPISODE_QK, set3 = sLauncher::EPISODE_COLLECTION;
    const struct {
        const char* got;
        const char* want;
    } cases[] = {
        {uGuiltyDemoGUI::demoPath(vx, 1), "scene\\demo\\demo030_jpn"},
        {uGuiltyDemoGUI::demoPath(vx, 7), "scene\\demo\\demo031_jpn"},
        {uGuiltyDemoGUI::demoPath(vx, 23), ""},
        {uGuiltyDemoGUI::demoPath(qk, 23), "scene\\demo\\demo031_jpn"},
        {uGuiltyDemoGUI::demoPath(qk, 5), ""},
        {uGuiltyDemoGUI::demoPath(set3, 1), ""},
        {uGuilty2DemoGUI::demoPath(vx, 1, 4), "scene\\demo\\demo030_2"},
        {uGuilty2DemoGUI::demoPath(vx, 7, 4), "scene\\demo\\demo031_2"},
        {uGuilty2DemoGUI::demoPath(qk, 1, 4), "scene\\demo\\demo_guilty_sce00"},
        {uGuilty2DemoGUI::demoPath(qk, 7, 4), "scene\\demo\\demo_guilty_sce05"},
        {uGuilty2DemoGUI::demoPath(qk, 23, 3), "scene\\demo\\demo_guilty_sce02_sce03_sce04"},
        {uGuilty2DemoGUI::demoPath(qk, 2, 4), ""},
        {uNotGuiltyDemoGUI::demoPath(vx, 0), "scene\\demo\\demo032"},
        {uNotGuiltyDemoGUI::demoPath(vx, 3), "scene\\demo\\demo035"},
        {uNotGuiltyDemoGUI::demoPath(vx, 4), ""},
        {uNotGuiltyDemoGUI::demoPath(vx, -1), ""},
        {uNotGuiltyDemoGUI::demoPath(qk, 8), "scene\\demo\\demo_not_guilty_sce00"},
        {uNotGuiltyDemoGUI::demoPath(qk, 4), "scene\\demo\\demo_not_guilty_sce04"},
        {uNotGuiltyDemoGUI::demoPath(qk, 3), "scene\\demo\\demo034"},
        {uNotGuiltyDemoGUI::demoPath(qk, -7), "scene\\demo\\demo034"},
        {uBattleHitDemoGUI::demoPath(0), "scene\\demo\\demo_battle_00"},
        {uBattleHitDemoGUI::demoPath(5), "scene\\demo\\demo_battle_05"},
        {uBattleHitDemoGUI::demoPath(6), ""},
        {uBattleHitDemoGUI::demoPath(-1), ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);
}

// Without a demo file the routine ends at once and the fade still runs
// over 80 frames: black only for set VX type 3.
TEST_F(DemoGUITest, TheNotGuiltyDemoFadesToWhiteOrForSetVXType3ToBlack) {
    const struct {
        s32 set, type;
        bool black;
    } cases[] = {{sLauncher::EPISODE_VX, 3, true}, {sLauncher::EPISODE_VX, 2, false}, {sLauncher::EPISODE_QK, 3, false},
                 {sLauncher::EPISODE_QK, 0, false}};
    for (const auto& c : cases) {
        mSystems.setEpisodeSet(c.set);
        auto* gui = open<uNotGuiltyDemoGUI>();
        EXPECT_EQ(gui->mType, 0);
        gui->start(c.type);
        EXPECT_EQ(gui->mType, c.type);
        EXPECT_EQ(gui->getRoutineNo(), 1u);
        EXPECT_TRUE(gui->isBusy());
        mSystems.step();
        EXPECT_EQ(gui->getRoutineNo(), 2u);
        EXPECT_FLOAT_EQ(master().mFrameMax, uNotGuiltyDemoGUI::FADE_FRAMES);
        const u8 level = c.black ? 0 : 255;
        EXPECT_EQ(master().mColor.r, level) << c.set << " " << c.type;
        EXPECT_EQ(master().mColor.b, level);
        const u32 frames = runToIdle(*gui, 200);
        EXPECT_GE(frames, 79u) << "waits for the fader";
        EXPECT_LE(frames, 82u);
        EXPECT_FALSE(gui->isBusy());
        master().start(0.0f, 0.0f, 0.0f, KxColor{});
    }
}

TEST_F(DemoGUITest, TheGuiltyDemoPlaysItsFramesThenDropsTheDemo) {
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    ASSERT_NE(loadDemo("scene\\demo\\demo030_jpn", 10), nullptr);
    auto* scene = kxNew<nVX::uScene>();
    Owned<nVX::uScene> owned(scene);
    scene->mPlaceNo = 1;
    mSystems.mpScenario->setScene(scene);
    auto* gui = open<uGuiltyDemoGUI>();
    gui->start();
    ASSERT_NE(gui->getScheduler(), nullptr);
    EXPECT_NE(gui->getScheduler()->getScheduler(), nullptr);
    EXPECT_EQ(gui->getRoutineNo(), 1u);
    const u32 frames = runToIdle(*gui, 40);
    EXPECT_GE(frames, 9u);
    EXPECT_LE(frames, 12u);
    EXPECT_EQ(gui->getScheduler()->getScheduler(), nullptr);
    mSystems.mpScenario->setScene(nullptr);
}

// The fade out over 24 frames, 20 units of wait and the fade in over 16.
TEST_F(DemoGUITest, TheSecondGuiltyDemoFadesOutWaitsAndFadesBackInWithoutADemoFile) {
    auto* gui = open<uGuilty2DemoGUI>();
    gui->start();
    EXPECT_TRUE(gui->isBusy());
    mSystems.step(2);
    EXPECT_EQ(gui->getRoutineNo(), 2u);
    EXPECT_FLOAT_EQ(master().mFrameMax, uGuilty2DemoGUI::FADE_OUT_FRAMES);
    const u32 frames = runToIdle(*gui, 200);
    EXPECT_GE(frames, 24u + 20u + 16u - 2u);
    EXPECT_LE(frames, 24u + 20u + 16u + 4u);
    EXPECT_FLOAT_EQ(master().mFrameMax, uGuilty2DemoGUI::FADE_IN_FRAMES);
    gui->start();
    gui->stop();
    EXPECT_FALSE(gui->isBusy());
}

TEST_F(DemoGUITest, TheBattleHitDemoDoesNotMoveBeforeRun) {
    ASSERT_NE(loadDemo("scene\\demo\\demo_battle_02", 8), nullptr);
    auto* gui = open<uBattleHitDemoGUI>();
    gui->run();
    EXPECT_FALSE(gui->isBusy()) << "run before prepare does nothing";
    gui->prepare(2);
    EXPECT_EQ(gui->getRoutineNo(), 1u);
    uScheduler* scheduler = gui->getScheduler();
    ASSERT_NE(scheduler, nullptr);
    ASSERT_NE(scheduler->getScheduler(), nullptr);
    mSystems.step(5);
    EXPECT_FLOAT_EQ(scheduler->getFrameF(), 0.0f) << "bound paused";
    EXPECT_EQ(gui->getRoutineNo(), 1u);
    gui->run();
    EXPECT_EQ(gui->getRoutineNo(), 2u);
    const u32 frames = runToIdle(*gui, 40);
    EXPECT_GE(frames, 7u);
    EXPECT_LE(frames, 10u);
    EXPECT_EQ(scheduler->getScheduler(), nullptr);

    // A juror outside 0-5 binds nothing and runs straight through.
    gui->prepare(9);
    gui->run();
    EXPECT_LE(runToIdle(*gui, 5), 3u);
}

namespace {

// Character 1 of the scene goes to the juror's row (position and angle)
// over 0.001 frames and the spotlight to its thrust position; a juror past
// the six moves nobody.
template <class Tables, class Scene, class Character>
void expectThrustMove(DemoGUITest& test, nScreenTest::ScreenSystems& systems, s32 set, uBattleHitDemoGUI* gui) {
    systems.setEpisodeSet(set);
    Owned<Tables> tables(static_cast<Tables*>(Tables::DTI.newInstance()));
    tables->mBATTLE_THRUST = kxNew<std::remove_pointer_t<decltype(tables->mBATTLE_THRUST)>>();
    auto& row = tables->mBATTLE_THRUST->list[3];
    row.nx = 10.0f, row.ny = 20.0f, row.nz = -30.0f, row.nr = 45.0f;
    row.spotThrustPosX = 1.0f, row.spotThrustPosY = 2.0f, row.spotThrustPosZ = 3.0f;
    TestTableLink link(tables.get());
    Owned<sAppGUI> guis(nAreaTest::makeAppGUI());
    for (const auto& [path, layout] : nSampleData::juryLayouts())
        ASSERT_NE(test.mResources.load(*test.mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr);
    Owned<uSpotLightGUI> light(kxNew<uSpotLightGUI>());
    light->init();
    ASSERT_NE(light->mpLight, nullptr);
    guis->setGUI(40, light.get());
    Owned<Scene> scene(kxNew<Scene>());
    Owned<Character> character(kxNew<Character>());
    scene->setCharacter(1, character.get());
    systems.mpScenario->setScene(scene.get());
    gui->prepare(3);
    EXPECT_FLOAT_EQ(character->mScriptPos.mEnd.x, 10.0f) << set;
    EXPECT_FLOAT_EQ(character->mScriptPos.mEnd.z, -30.0f) << set;
    EXPECT_FLOAT_EQ(character->mScriptRotY.mEnd, 45.0f) << set;
    EXPECT_FLOAT_EQ(character->mScriptPos.mDuration, 0.001f) << set;
    EXPECT_FLOAT_EQ(light->getLightPosition().x, 1.0f) << "the spotlight at the thrust position";
    EXPECT_FLOAT_EQ(light->getLightPosition().z, 3.0f) << set;
    row.nx = 99.0f;
    gui->prepare(6);
    EXPECT_FLOAT_EQ(character->mScriptPos.mEnd.x, 10.0f) << "juror 6 is outside the table";
    EXPECT_FLOAT_EQ(light->getLightPosition().x, 1.0f);
    guis->setGUI(40, nullptr);
    scene->setCharacter(1, nullptr);
    systems.mpScenario->setScene(nullptr);
}

}  // namespace

TEST_F(DemoGUITest, TheBattleHitDemoPutsCharacterOneAtTheJurorsThrustRow) {
    auto* gui = open<uBattleHitDemoGUI>();
    expectThrustMove<nQK::sAppTable, nQK::uScene, nQK::uCharacter>(*this, mSystems, sLauncher::EPISODE_QK, gui);
    expectThrustMove<nVX::sAppTable, nVX::uScene, nVX::uCharacter>(*this, mSystems, sLauncher::EPISODE_VX, gui);
}
