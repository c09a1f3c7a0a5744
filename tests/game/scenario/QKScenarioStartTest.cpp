// The QK scenario manager's start on a generated data folder: the QK tables
// and the script and check messages written by the table and GUI text
// fixture writers, started the way the scenario area starts it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/ScreenAreas.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/unit/AppStageUnits.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "game/table/TableSetFixture.h"

namespace {

// A main system whose frames are one nominal frame; deleting it leaves the core.
class sScenarioTestMain : public sMain {
    KX_DECLARE_CLASS(sScenarioTestMain)

public:
    sScenarioTestMain() {
        mReleaseCoreOnDestroy = false;
        setFixedStep(true);
    }
};

}  // namespace

KX_DEFINE_CLASS(sScenarioTestMain, sMain, 0);

namespace {

constexpr const char* FIRST_PAGE = "The first page of chapter 1";
constexpr u32 NO_CHAPTER = 0xFFFFFFFFu;

class QKScenarioStartTest : public TableSetTest {
protected:
    void SetUp() override {
        TableSetTest::SetUp();
        mpMain.reset(kxNew<sScenarioTestMain>());
        mpSystems = std::make_unique<nAreaTest::AreaSystems>();
        // Chapter 1 of scenario 0 has three scenes; every other row names a
        // chapter no scene uses.
        std::vector<nTableWriter::Row> scripts;
        for (u32 row = 0; row < 80; ++row) {
            const bool chapter1 = row >= 1 && row <= 3;
            scripts.push_back({row,
                               {{"chapter", std::to_string(chapter1 ? 1 : NO_CHAPTER)},
                                {"scene", std::to_string(chapter1 ? row - 1 : 0)},
                                {"script", "msg\\qk_s00c01_" + std::to_string(row - 1)}}});
        }
        writeTable("table", "nQK::APP_TABLE_ID_SCENARIO_00", scripts);
        writeTable("table", "nQK::APP_TABLE_ID_SYS_SCRIPT",
                   {{1, {{"script", "msg\\qk_check_s00"}}}, {12, {{"script", "msg\\qk_sys_s00"}}}});
        writeMessages("msg/qk_s00c01_0", {FIRST_PAGE, "The second page"});
        writeMessages("msg/qk_check_s00", {"checked"});
        mpTables = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpTables, nullptr);
        mpTables->pollLoad();
        nQK::sScenario::useTables(mpTables);
        scenario().setup();
    }
    void TearDown() override {
        scenario().release();
        nQK::sScenario::useTables(nullptr);
        mpSystems.reset();
        kxDelete(mpTables);
        mpMain.reset();
        TableSetTest::TearDown();
    }

    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mpSystems->mpScenario.get()); }
    void fileStart(cJumpRequest::Kind kind, s32 scenarioNo, s32 chapter, s32 scene) {
        cJumpRequest& request = mpSystems->request();
        request.file(kind);
        request.mScenarioNo = scenarioNo;
        request.mChapterNo = chapter;
        request.mSceneNo = scene;
    }
    // The area's start: steps until the machine is done (at most `limit`).
    u32 runStart(u32 limit = 100) {
        scenario().resetStartStep();
        u32 calls = 1;
        while (scenario().startStep() && calls < limit) {
            frame();
            ++calls;
        }
        if (scenario().mPostInitResult == 1) scenario().setRunning();
        return calls;
    }
    void frame() {
        mpMain->frameStep();
        mpSystems->frame();
    }
    KxDTI* top() const {
        const cArea* area = mpSystems->mpAreas->getTopArea();
        return area != nullptr ? area->getDTI() : nullptr;
    }

    FakeMachine mMachine;
    nAreaTest::Owned<sMain> mpMain;
    std::unique_ptr<nAreaTest::AreaSystems> mpSystems;
    nQK::sAppTable* mpTables = nullptr;
};

TEST_F(QKScenarioStartTest, AChapterStartShowsTheFirstPageOfItsScriptOnTheMainPlayer) {
    EXPECT_EQ(scenario().findScriptNo(0, 1, 0), 1);
    EXPECT_STREQ(scenario().getScriptNameText(1), "msg\\qk_s00c01_0");
    EXPECT_STREQ(scenario().getNameText(15, 1), "msg\\qk_check_s00") << "a row's label is its script text";
    fileStart(cJumpRequest::KIND_START, 0, 1, 0);
    EXPECT_EQ(runStart(), 1u) << "a chapter start takes one call";
    EXPECT_TRUE(scenario().isRunning());
    EXPECT_TRUE(scenario().isChapterStart());
    EXPECT_EQ(scenario().mScriptNo, 1u);
    EXPECT_EQ(mpSystems->request().mKind, 0u) << "the start request is used up";
    const nQK::uScriptPlayer* player = scenario().getScriptPlayer(3);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isRunning());
    EXPECT_STREQ(player->getShownText(), FIRST_PAGE);
    EXPECT_EQ(scenario().getRunningScriptPlayer(), player);
    EXPECT_EQ(scenario().getJumpRequest(), 0);
}

// The check text's preset codes run through the set's preset script while
// the start checks the scenario's data.
TEST_F(QKScenarioStartTest, TheCheckTextsPresetCodesSetTheStoryState) {
    writeMessages("msg/qk_check_s00", {"<P750 0 0 0><P754 0 5><P751 0 3><P761 2><P766 1 7>"});
    mpSystems->setEpisodeSet(sLauncher::EPISODE_QK);
    fileStart(cJumpRequest::KIND_START, 0, 1, 0);
    runStart();
    EXPECT_TRUE(scenario().isRunning());
    EXPECT_TRUE(mpSystems->mpFlag->getFlag(0, 5));
    EXPECT_TRUE(scenario().hasEvidence(3));
    EXPECT_TRUE(scenario().isTopicHeard(2));
    EXPECT_EQ(scenario().mReg[1], 7u);
}

TEST_F(QKScenarioStartTest, AMissingCheckMessageEndsTheStartAndLeavesForTheLauncher) {
    std::filesystem::remove(mDir.host("nativeDX11x64/msg/qk_check_s00.gmd"));
    fileStart(cJumpRequest::KIND_START, 0, 1, 0);
    runStart();
    EXPECT_EQ(scenario().mPostInitResult, 0);
    EXPECT_FALSE(scenario().isRunning());
    EXPECT_EQ(scenario().getJumpRequest(), 1);
    EXPECT_FALSE(scenario().getScriptPlayer(3)->isRunning()) << "no script is started";

    // The scenario area acts on jump request 1.
    scenario().leaveScenario(true, &aScrnLauncher::DTI);
    u32 frames = 0;
    while (top() != &aScrnLauncher::DTI && frames++ < 400) frame();
    EXPECT_EQ(top(), &aScrnLauncher::DTI);
}

TEST_F(QKScenarioStartTest, AnUnknownKindStartsTheFirstSceneAtOnceWithoutTheCheck) {
    std::filesystem::remove(mDir.host("nativeDX11x64/msg/qk_check_s00.gmd"));
    // Scenario 0, chapter 0, scene 0 is no row here: the start finds no script.
    mpSystems->request().mKind = 0xF0000009u;
    EXPECT_EQ(runStart(), 1u);
    EXPECT_EQ(scenario().mScriptNo, 0xFFFFFFFFu);
    EXPECT_EQ(scenario().findScriptNo(0, 0, 0), 1534);
    EXPECT_FALSE(scenario().isChapterStart());
    EXPECT_EQ(scenario().getJumpRequest(), 1) << "filed by the main script's start, not the check";

    // With a script for it the same start finishes, the check never asked.
    scenario().setJumpRequest(0);
    mpSystems->request().mKind = 7;
    writeTable("table", "nQK::APP_TABLE_ID_SCENARIO_00", {{0, {{"script", "msg\\qk_s00c01_0"}}}});
    mpTables->requestLoad();
    mpTables->pollLoad();
    runStart();
    EXPECT_TRUE(scenario().isRunning());
    EXPECT_EQ(scenario().getJumpRequest(), 0);
}

TEST_F(QKScenarioStartTest, AContinueWaitsForTheFadersBeforeItFinishes) {
    fileStart(cJumpRequest::KIND_CONTINUE, 0, 1, 0);
    // A game saved away from any place: the stage has nothing to load back.
    u8* sceneBlock = mpSystems->mpSave->getGame() + nSaveBlock::game::BODY + nScenarioSave::PLACES_QK.mScene;
    nSaveBlock::writeU32(sceneBlock, 5136, u32(nQK::uScene::NO_PLACE));
    scenario().resetStartStep();
    EXPECT_TRUE(scenario().startStep()) << "the saved game is read";
    EXPECT_TRUE(scenario().isLoadedFromSave());
    EXPECT_TRUE(scenario().startStep()) << "the master fader starts its fade-in";
    EXPECT_TRUE(mpSystems->mpFade->isFading());
    u32 waits = 0;
    while (scenario().startStep()) {
        EXPECT_TRUE(mpSystems->mpFade->isFading());
        frame();
        ++waits;
    }
    EXPECT_GT(waits, 0u);
    EXPECT_EQ(scenario().mPostInitResult, 1);
    EXPECT_FALSE(scenario().isLoadedFromSave());
}

// A retry leaves its mark and the scenario's restart value in the save
// data; the next start takes the value back and clears the mark, so a later
// start without a retry keeps the scenario's own value.
TEST_F(QKScenarioStartTest, AStartAfterARetryTakesTheRestartValueOnce) {
    sAppSaveData& save = *mpSystems->mpSave;
    for (const cJumpRequest::Kind kind : {cJumpRequest::KIND_START, cJumpRequest::KIND_SCRIPT}) {
        SCOPED_TRACE(int(kind));
        scenario().setRestartValue(0);
        save.mRetryMark = 1;
        save.mRestartValue = 9;
        fileStart(kind, 0, 1, 0);
        runStart();
        EXPECT_TRUE(scenario().isRunning());
        EXPECT_EQ(scenario().getRestartValue(), 9);
        EXPECT_EQ(save.mRetryMark, 0);

        scenario().setRestartValue(4);
        save.mRestartValue = 11;
        fileStart(kind, 0, 1, 0);
        runStart();
        EXPECT_EQ(scenario().getRestartValue(), 4) << "without the mark the value stays";
    }
}

}  // namespace
