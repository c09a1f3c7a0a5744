// The game's pad and GUI systems: the repeat timing the pad set-up gives and
// the language flags that follow the application's language.
#include <gtest/gtest.h>

#include <optional>

#include "app/main/sApp.h"
#include "app/support/InactiveApp.h"
#include "app/support/TestedMain.h"
#include "app/support/FakeMachine.h"
#include "game/app/sAppSystems.h"
#include "platform/win/WindowSystem.h"

namespace {

TEST(sAppPadTest, SetupGivesTheFirstPadTheGamesRepeatAndLeavesTheOthers) {
    FakeMachine machine;
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    sMain* main = kxNew<sTestedMain>();
    sAppPad* pads = kxNew<sAppPad>();
    ASSERT_NE(pads, nullptr);
    pads->setRepeat(0, 30, 10);
    pads->mPad[0].mRepeatCount[3] = 17;
    pads->setRepeat(2, 50, 20);
    pads->setup();
    EXPECT_EQ(pads->mSysRepeadNxDefault, 80u);
    const sPad::Pad& first = pads->mPad[0];
    EXPECT_EQ(first.getRepeatStartTime(), 240);
    EXPECT_EQ(first.getRepeatTime(), 80);
    EXPECT_EQ(first.mRepeatCount[3], 0) << "the held counters restart with the new timing";
    EXPECT_EQ(pads->mPad[2].getRepeatStartTime(), 50);
    EXPECT_EQ(pads->mPad[2].getRepeatTime(), 20);
    kxDelete(pads);
    kxDelete(main);
}

// The GUI's four flags under an application of each language; language 0
// and no application leave them clear.
TEST(sAppGUITest, TheLanguageFlagsAreSetForEveryLanguageButTheFirst) {
    std::optional<InactiveApp> made;
    made.emplace();
    ASSERT_TRUE(made->isInScratchFolder());
    sApp& app = made->app();

    const std::pair<s32, bool> cases[] = {{0, false}, {1, true}, {20, true}, {sApp::LANGUAGE_NONE, true}};
    for (const auto& [language, set] : cases) {
        app.mLanguage = language;
        sAppGUI gui;
        gui.applyLanguage();
        for (u32 i = 0; i < sAppGUI::LANGUAGE_FLAG_NUM; ++i) EXPECT_EQ(gui.getLanguageFlag(i), set) << language;
    }
    made.reset();
    sAppGUI gui;
    gui.applyLanguage();
    EXPECT_FALSE(gui.getLanguageFlag(0));
}

}  // namespace
