// The demo-picture GUI's layouts by picture kind and its demo picture
// paths in the text language.
#include <gtest/gtest.h>

#include <memory>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/story/uTopViewGUI.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

class TopViewGUITest : public ::testing::Test {
protected:
    TopViewGUITest() {
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{16, 1024, 1024, 0}));
    }
    std::unique_ptr<sAppGUI, Deleter> mpGUI;
    std::unique_ptr<uTopViewGUI, Deleter> mpView{kxNew<uTopViewGUI>()};
};

}  // namespace

TEST_F(TopViewGUITest, EachKindPlaysInItsLayout) {
    EXPECT_STREQ(mpView->getResourcePath(), nGameGUILayout::TOP_VIEW);
    mpView->showScroll(3, "UI\\tex\\scroll03_jpn");
    EXPECT_STREQ(mpView->getResourcePath(), uTopViewGUI::SCROLL_LAYOUT);
    EXPECT_STREQ(mpView->getPicturePath(), "UI\\tex\\scroll03_jpn");
    mpView->showBig(4, "UI\\tex\\big04");
    EXPECT_STREQ(mpView->getResourcePath(), uTopViewGUI::BIG_LAYOUT);
    EXPECT_EQ(mpView->mKind, uTopViewGUI::KIND_BIG);
    mpView->showBig(16, "UI\\tex\\big16");
    EXPECT_EQ(mpView->mRow, 4) << "row 16 is past the scroll rows";
    EXPECT_STREQ(mpView->getPicturePath(), "UI\\tex\\big04");
    mpView->showPicture(2, 0, 0, "scene\\demo\\demo02");
    EXPECT_STREQ(mpView->getResourcePath(), nGameGUILayout::TOP_VIEW);
    EXPECT_STREQ(mpView->getPicturePath(), "scene\\demo\\demo02");
}

TEST_F(TopViewGUITest, ADemoPicturePathTakesTheTextLanguage) {
    const struct {
        u32 language;
        const char* path;
        const char* shown;
    } cases[] = {
        {0, "scene\\demo\\map_jpn", "scene\\demo\\map_jpn"},
        {1, "scene\\demo\\map_jpn", "scene\\demo\\map_eng"},
        {1, "scene\\demo\\map", "scene\\demo\\map"},
        {2, "scene\\jpn\\map_jpn_a", "scene\\jpn\\map_eng_a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        mpGUI->setLanguage(c.language, false);
        mpView->showPicture(1, 0, 0, c.path);
        EXPECT_STREQ(mpView->getPicturePath(), c.shown);
    }
    // Scroll pictures keep their path.
    mpView->showScroll(0, "UI\\tex\\scroll_jpn");
    EXPECT_STREQ(mpView->getPicturePath(), "UI\\tex\\scroll_jpn");
    mpView->showPicture(1, 0, 0, nullptr);
    EXPECT_STREQ(mpView->getPicturePath(), "");
}

// The full-screen demo rows switch the virtual screen on, the others off;
// the event-picture GUI's plain form plays type 0 and leaves it.
TEST_F(TopViewGUITest, ADemoSwitchesTheVirtualScreenByItsRow) {
    const struct {
        s32 row;
        bool virtualScreen;
    } cases[] = {{4, false}, {5, true}, {10, true}, {11, false}, {12, false}, {13, true},
                 {17, true}, {18, false}, {22, true}, {23, false}};
    for (const auto& c : cases) {
        mpView->showDemo(c.row, 3, 0, 2, "scene\\demo\\demo");
        EXPECT_EQ(mpView->mVirtualScreen, c.virtualScreen) << c.row;
        EXPECT_EQ(mpView->mPlayType, 2) << c.row;
    }
    mpView->showDemo(5, 3, 0, 1, "scene\\demo\\demo");
    mpView->showDemoPlain(11, 3, 0, "scene\\demo\\demo");
    EXPECT_TRUE(mpView->mVirtualScreen) << "the plain form leaves it";
    EXPECT_EQ(mpView->mPlayType, 0);
    EXPECT_EQ(mpView->mRow, 11);
    mpView->setSpeed(0.0f, 0);
    EXPECT_FLOAT_EQ(mpView->mSpeed, 0.0f);
    mpView->hide(0);
    EXPECT_FALSE(mpView->mShown);
    EXPECT_EQ(mpView->mBgFaderResets, 1u) << "the background fader back to white";
}
