// The environment options and the game's display-mode table: the file read
// into the options, the fallbacks, and the modes offered by the render device.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "game/app/cEnvOption.h"
#include "game/app/sAppSaveData.h"
#include "platform/ScratchDir.h"
#include "render/device/sAppRender.h"

namespace {

// A stand-in render device offering the given resolutions, in a scratch
// folder that stands for the resource manager's root.
class cEnvOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(mPrevious, sizeof(mPrevious)), nullptr);
        ASSERT_EQ(chdir(mDir.path().c_str()), 0);
    }
    void TearDown() override {
        if (mpRender != nullptr) mpRender->~sAppRender();
        EXPECT_EQ(chdir(mPrevious), 0);
    }
    sAppRender& render(std::initializer_list<std::pair<u32, u32>> sizes = {{1280, 720}, {1600, 900}, {1920, 1080}}) {
        mpRender = ::new (mBlock) sAppRender();
        u32 list[16][2];
        u32 count = 0;
        for (auto [w, h] : sizes) {
            list[count][0] = w;
            list[count][1] = h;
            ++count;
        }
        mpRender->setResolutionList(list, count);
        mpRender->buildDisplayModes();
        return *mpRender;
    }
    void writeFile(const std::string& text) { std::ofstream(mDir.host("env_option.ini")) << text; }

    ScratchDir mDir;
    char mPrevious[4096] = {};
    alignas(16) unsigned char mBlock[sizeof(sAppRender)];
    sAppRender* mpRender = nullptr;
};

TEST_F(cEnvOptionTest, TheTableOffersWideAndPortraitModesAndDefaultsToTheNearestTo720) {
    sAppRender& table = render({{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {1366, 768}, {1080, 1920}});
    ASSERT_EQ(table.getDisplayModeNum(), 5u);
    const char* names[] = {"1280x720", "1600x900", "1920x1080", "1366x768", "1080x1920"};
    for (u32 i = 0; i < 5; ++i) EXPECT_STREQ(table.getDisplayModeName(s32(i)), names[i]);
    EXPECT_EQ(table.getDefaultPosition(), 0);
    EXPECT_EQ(table.getCurrent(), 0);
    EXPECT_EQ(table.getDisplayModeName(5), nullptr);
    table.setDisplayMode(2);
    EXPECT_EQ(table.getCurrent(), 2);
    EXPECT_EQ(table.getResolution(), 2);
}

TEST_F(cEnvOptionTest, NoFileLeavesTheInitialValuesAndSelectsTheDefault) {
    render({{1600, 900}, {1280, 720}});
    sAppSaveData saveData;
    EXPECT_FALSE(saveData.getEnvOption().load());
    const cEnvOption& option = saveData.getEnvOption();
    EXPECT_EQ(option.mResolution, 0);
    EXPECT_EQ(option.mScreenMode, 0);
    EXPECT_EQ(option.mVerticalSync, 1);
    EXPECT_EQ(option.mAntiAliasing, 1);
    saveData.applyEnvOption();
    EXPECT_EQ(mpRender->getCurrent(), 1);
    EXPECT_EQ(mpRender->getScreenMode(), sRender::SCREEN_MODE_WINDOW);
    EXPECT_TRUE(mpRender->getVerticalSync());
}

TEST_F(cEnvOptionTest, ValuesAreReadIgnoringCaseAndMissingOrUnknownOnesFallBack) {
    render();
    struct Case {
        const char* file;
        bool loaded;
        s32 resolution, screenMode, sync, antiAlias;
    } cases[] = {
        {"[Environment]\nScreenResolution=1600X900\nScreenMode=fullscreen\nVSync=off\nAntiAliasing=OFF\n", true, 1, 1,
         0, 0},
        {"[Environment]\nScreenResolution=800x600\nScreenMode=\nVSync=OFF\nAntiAliasing=ON\n", false, 2, 0, 0, 1},
        {"[Environment]\nScreenResolution=1280x720\nScreenMode=WINDOWED\nAntiAliasing=OFF\n", true, 0, 0, 1, 0},
        {"[Environment]\nScreenResolution=1280x720\nScreenMode=tv\nVSync=maybe\nAntiAliasing=OFF\n", true, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        writeFile(c.file);
        cEnvOption option;
        option.mScreenMode = 0;
        EXPECT_EQ(option.load(), c.loaded) << c.file;
        EXPECT_EQ(option.mResolution, c.resolution) << c.file;
        EXPECT_EQ(option.mScreenMode, c.screenMode) << c.file;
        EXPECT_EQ(option.mVerticalSync, c.sync) << c.file;
        EXPECT_EQ(option.mAntiAliasing, c.antiAlias) << c.file;
    }
}

TEST_F(cEnvOptionTest, FileScreenModeOneIsBorderlessAndSavingWritesTheFourTexts) {
    render();
    writeFile("[Environment]\nScreenResolution=1920x1080\nScreenMode=FULLSCREEN\nVSync=OFF\nAntiAliasing=ON\n");
    sAppSaveData saveData;
    saveData.applyEnvOption();
    mpRender->present();
    EXPECT_EQ(mpRender->getScreenMode(), sRender::SCREEN_MODE_BORDERLESS);
    EXPECT_EQ(mpRender->getCurrent(), 2);
    EXPECT_FALSE(mpRender->getVerticalSync());

    cEnvOption option;
    option.mResolution = 1;  // the id of 1600x900
    option.mScreenMode = 0;
    option.mVerticalSync = 1;
    option.mAntiAliasing = 0;
    ASSERT_TRUE(option.save());
    cEnvOption reread;
    EXPECT_TRUE(reread.load());
    EXPECT_EQ(reread.mResolution, 1);
    EXPECT_EQ(reread.mScreenMode, 0);
    EXPECT_EQ(reread.mVerticalSync, 1);
    EXPECT_EQ(reread.mAntiAliasing, 0);
}

}  // namespace
