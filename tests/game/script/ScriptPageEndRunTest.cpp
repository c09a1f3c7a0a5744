// A whole chapter played by auto-play: the scenario area starts a generated
// chapter of three scripts of four pages, one forced press of button 8
// starts auto-play and with no other input every page closes after its
// delay, its read page is marked, the scripts follow one another and after
// the last one the area leaves for the launcher screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/ScreenAreas.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/MenuTestSupport.h"
#include "game/table/TableSetFixture.h"

namespace {

// The VX manager over the same chapter: rows 1-3 of scenario 0 are
// chapter 1, scenes 0-2, and name the VX scripts; everything else is the
// manager's own.
class sChapterScenarioVX : public nVX::sScenario {
    KX_DECLARE_CLASS(sChapterScenarioVX)

public:
    s32 findScriptNo(u32 scenario, u32 chapter, u32 scene) const override {
        return scenario == 0 && chapter == 1 && scene < 3 ? s32(scene) + 1 : s32(nVX::sAppTable::countScenarioIds());
    }
    const char* getScriptNameText(s32 file) const override {
        static const char* const names[] = {"msg\\vx_s00c01_0", "msg\\vx_s00c01_1", "msg\\vx_s00c01_2"};
        return file >= 1 && file <= 3 ? names[file - 1] : "";
    }
};

}  // namespace

KX_DEFINE_CLASS(sChapterScenarioVX, nVX::sScenario, 0);

namespace {

using nMenuTest::MenuSystems;

constexpr u32 kScripts = 3;
constexpr u32 kPages = 4;
constexpr u32 kNoChapter = 0xFFFFFFFFu;
constexpr u32 kSubPanel = 33, kCourtRecord = 34, kMovie = 6, kGameOver = 39, kSaveLoad = 54;

std::string pageText(u32 script, u32 page) { return "Script " + std::to_string(script) + " page " + std::to_string(page); }

class ScriptPageEndRunTest : public TableSetTest {
protected:
    void SetUp() override {
        TableSetTest::SetUp();
        mpSystems = std::make_unique<MenuSystems>();
        // Rows 1-3 are chapter 1 of scenario 0, scenes 0-2; row 4 is another chapter.
        std::vector<nTableWriter::Row> rows;
        for (u32 row = 0; row < 80; ++row) {
            const bool chapter1 = row >= 1 && row <= kScripts;
            rows.push_back({row,
                            {{"chapter", std::to_string(chapter1 ? 1 : kNoChapter)},
                             {"scene", std::to_string(chapter1 ? row - 1 : 0)},
                             {"script", "msg\\qk_s00c01_" + std::to_string(row - 1)}}});
        }
        writeTable("table", "nQK::APP_TABLE_ID_SCENARIO_00", rows);
        writeTable("table", "nQK::APP_TABLE_ID_SYS_SCRIPT",
                   {{1, {{"script", "msg\\qk_check_s00"}}}, {12, {{"script", "msg\\qk_sys_s00"}}}});
        for (u32 script = 0; script <= kScripts; ++script) {
            std::vector<std::string> pages;
            for (u32 page = 0; page < kPages; ++page) pages.push_back(pageText(script + 1, page));
            writeMessages("msg/qk_s00c01_" + std::to_string(script), pages);
            writeMessages("msg/vx_s00c01_" + std::to_string(script), pages);
        }
        writeMessages("msg/qk_check_s00", {"checked"});
        mpTables = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpTables, nullptr);
        mpTables->pollLoad();
        nQK::sScenario::useTables(mpTables);
    }
    void TearDown() override {
        if (sScenario* manager = sScenario::getCurrent()) manager->release();
        nQK::sScenario::useTables(nullptr);
        mpSystems.reset();
        kxDelete(mpTables);
        TableSetTest::TearDown();
    }
    nQK::sScenario& manager() { return *static_cast<nQK::sScenario*>(mpSystems->mpScenario.get()); }
    std::string shownText() {
        const nQK::uScriptPlayer* player = manager().getScriptPlayer(3);
        const char* text = player != nullptr ? player->getShownText() : nullptr;
        return text != nullptr ? text : "";
    }

    // The screens the start guard reads, open and idle: the sub-panel in
    // state 0 with its save button shown, the court record, the movie and
    // the save screen at rest, the game-over menu idle; the menu may open.
    void makeGuardsReady() {
        sAppGUI& gui = *mpSystems->mpGUI;
        cUnit* unit = gui.getGUI(kSubPanel);
        ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI));
        auto* panel = static_cast<uSubPanelCtrlGUI*>(unit);
        panel->mState = panel->mStateNext = 0;
        panel->mStateProc = uSubPanelCtrlGUI::PROC_RUN;
        panel->mDecided = 0;
        ASSERT_NE(panel->getButtonGUI(), nullptr);
        panel->getButtonGUI()->getButton(uSubPanelCtrlGUI::SAVE_BUTTON)->mProc = cSubPanelButton::PROC_IDLE;
        for (u32 id : {kCourtRecord, kMovie, kSaveLoad}) {
            ASSERT_NE(gui.getGUI(id), nullptr) << id;
            gui.peekGUI(id)->mRno = 0;
        }
        ASSERT_NE(gui.getGUI(kGameOver), nullptr);
        gui.peekGUI(kGameOver)->mRno = uGameOverGUI::IDLE;
        manager().mStatus |= 1u << 1;
    }

    // Frames until the page shown changes or the scenario asks to leave;
    // the frames counted, or `limit` + 1 when neither came.
    u32 framesToNextPage(const std::string& page, const ::sScenario& manager, const std::function<std::string()>& shown,
                         u32 limit = 200) {
        for (u32 f = 1; f <= limit; ++f) {
            frame();
            if (shown() != page || manager.getJumpRequest() != 0) return f;
        }
        return limit + 1;
    }
    // A game frame: the areas and the units, then auto-play's own step,
    // which the main system runs among its systems.
    void frame() {
        mpSystems->frame();
        mpSystems->mpAutoPlay->update();
    }

    std::unique_ptr<MenuSystems> mpSystems;
    nQK::sAppTable* mpTables = nullptr;
};

TEST_F(ScriptPageEndRunTest, AutoPlayPlaysTheChapterThroughAndTheAreaLeavesForTheLauncher) {
    MenuSystems& systems = *mpSystems;
    cJumpRequest& request = systems.request();
    request.file(cJumpRequest::KIND_START);
    request.mScenarioNo = 0;
    request.mChapterNo = 1;
    request.mSceneNo = 0;
    systems.mpOption->mAssist = 1;
    systems.mpOption->mPageTimeSetting = 1;
    KxDTI* record = sAppArea::findSetArea("aScenario", sLauncher::EPISODE_QK);
    systems.mpAreas->requestChange(record);
    ASSERT_TRUE(systems.frameUntil([&] { return systems.startedTop(record) != nullptr; }));
    auto* area = static_cast<cScenarioArea*>(systems.startedTop(record));
    ASSERT_TRUE(systems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_PLAY; }));
    ASSERT_TRUE(manager().isRunning());
    EXPECT_EQ(shownText(), pageText(1, 0));
    EXPECT_FLOAT_EQ(systems.mpAutoPlay->mPageAdvanceDelay, 1.0f) << "the options screen's set-up applied the page time";

    // Without auto-play a page waits for the player.
    for (u32 f = 0; f < 60; ++f) frame();
    EXPECT_EQ(shownText(), pageText(1, 0));
    EXPECT_TRUE(manager().getScriptPlayer(3)->isWaitingForInput());

    makeGuardsReady();
    // The first page's delay ran out while it waited: the frame that starts
    // auto-play closes it.
    std::vector<std::string> seen{shownText()};
    systems.press(cScenarioArea::AUTO_PLAY_BUTTON);
    ASSERT_TRUE(systems.mpAutoPlay->mActive);
    EXPECT_EQ(systems.mpOption->mAutoMode, 1);

    // Every page in order, each on show for about half its delay (the timer
    // falls twice a frame at the page end).
    const u32 halfDelay = u32(0.5f / sAutoPlay::frameTime());
    seen.push_back(shownText());
    EXPECT_EQ(seen.back(), pageText(1, 1));
    std::vector<u32> frames{0, 0};
    u32 total = 0;
    while (!systems.startedTop(&aScrnLauncher::DTI) && total++ < 2000) {
        frame();
        const std::string text = shownText();
        if (!text.empty() && text != seen.back()) {
            seen.push_back(text);
            frames.push_back(0);
        } else {
            ++frames.back();
        }
    }
    EXPECT_TRUE(systems.startedTop(&aScrnLauncher::DTI)) << "after the last script the area goes to the launcher";
    std::vector<std::string> expected;
    for (u32 script = 1; script <= kScripts; ++script) {
        for (u32 page = 0; page < kPages; ++page) expected.push_back(pageText(script, page));
    }
    EXPECT_EQ(seen, expected) << "no page is passed over, no other chapter's script follows";
    for (size_t page = 1; page + 1 < frames.size(); ++page) {
        EXPECT_GE(frames[page], halfDelay - 2) << page;
        EXPECT_LE(frames[page], halfDelay + 3) << page;
    }
    const cReadFlagQK& read = systems.mpFlag->mReadFlagQK;
    for (s32 script = 1; script <= s32(kScripts); ++script) {
        for (s32 page = 0; page < s32(kPages); ++page) EXPECT_TRUE(read.test(16 * script + page)) << script << ' ' << page;
        EXPECT_FALSE(read.test(16 * script + s32(kPages))) << "only pages shown are marked";
    }
    EXPECT_FALSE(read.test(15));
}

// The VX set's players play the same chapter through the VX manager's
// start of its main script and its scene numbers.
TEST_F(ScriptPageEndRunTest, TheVXPlayersPlayTheChapterThroughTheManagersCalls) {
    MenuSystems& systems = *mpSystems;
    systems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    nAreaTest::Owned<sChapterScenarioVX> vx(kxNew<sChapterScenarioVX>());
    ASSERT_EQ(sScenario::getCurrent(), vx.get());
    vx->setup();
    vx->mScenarioNo = 0;
    vx->mChapterNo = 1;
    vx->mSceneNo = 0;
    ASSERT_TRUE(vx->startMainScript());
    vx->setRunning();
    const nVX::uScriptPlayer* player = vx->getScriptPlayer(nVX::sScenario::MAIN_PLAYER);
    ASSERT_NE(player, nullptr);
    auto shown = [player] {
        return player->isRunning() ? std::string(player->getCurrentMessageText()) : std::string();
    };
    EXPECT_EQ(shown(), pageText(1, 0));
    EXPECT_EQ(player->mReadFlgPageNo, 16u) << "script 1 numbers its pages from 16";

    // Without auto-play the page waits for the player's button 0.
    for (u32 f = 0; f < 40; ++f) frame();
    EXPECT_EQ(shown(), pageText(1, 0));
    EXPECT_TRUE(player->testBit(nScriptBits::PAGE_END));
    systems.press(0);
    EXPECT_EQ(shown(), pageText(1, 1));
    EXPECT_TRUE(systems.mpFlag->mReadFlagVX.test(16));

    sAutoPlay& autoPlay = *systems.mpAutoPlay;
    autoPlay.mPageAdvanceDelay = 1.0f;
    autoPlay.mActive = true;
    const u32 halfDelay = u32(0.5f / sAutoPlay::frameTime());
    for (u32 script = 1; script <= kScripts; ++script) {
        for (u32 page = script == 1 ? 1 : 0; page < kPages; ++page) {
            SCOPED_TRACE(pageText(script, page));
            ASSERT_EQ(shown(), pageText(script, page));
            const u32 frames = framesToNextPage(pageText(script, page), *vx, shown);
            EXPECT_GE(frames, halfDelay - 2);
            EXPECT_LE(frames, halfDelay + 3);
        }
    }
    EXPECT_EQ(vx->getJumpRequest(), 1) << "no fourth scene in the chapter: the scenario leaves";
    EXPECT_FALSE(player->isRunning());
    const cReadFlagVX& read = systems.mpFlag->mReadFlagVX;
    for (s32 script = 1; script <= s32(kScripts); ++script) {
        for (s32 page = 0; page < s32(kPages); ++page) EXPECT_TRUE(read.test(16 * script + page)) << script << ' ' << page;
        EXPECT_FALSE(read.test(16 * script + s32(kPages)));
    }
    EXPECT_FALSE(systems.mpFlag->mReadFlagQK.test(16)) << "only the live set's table is marked";
    vx->release();
}

}  // namespace
