// The medal screen driven by the game's pad: the grid's wrapping moves, the
// secret medals' texts, the new bits cleared by leaving a medal and by
// closing, the guide with and without the sub-goal button, and the
// progress window's line rule and its scrolling at the ends of a list.
#include "game/gui/front/uSpecialContentsMedalGUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/app/sAchievement.h"
#include "game/resource/sAppResource.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjColorAdjust.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/MedalLayouts.h"
#include "sampledata/OverlayLayouts.h"

namespace nMedalScreenTest {

using Medal = uSpecialContentsMedalGUI;
using Window = uSpecialContentsMedalGUI::cProgressWindow;

enum Button : u32 { BACK = 1, UP = 10, RIGHT = 11, DOWN = 12, LEFT = 13, SUB_GOALS = 29 };

TEST(MedalGridTest, MovesWrapBetweenTheOuterRowsAndWithinARow) {
    const struct {
        s32 (*move)(s32);
        s32 from;
        s32 to;
    } cases[] = {{Medal::above, 3, 27}, {Medal::below, 27, 3},  {Medal::leftOf, 6, 11}, {Medal::rightOf, 11, 6},
                 {Medal::above, 9, 3},  {Medal::below, 3, 9},   {Medal::leftOf, 0, 5},  {Medal::rightOf, 29, 24},
                 {Medal::leftOf, 7, 6}, {Medal::rightOf, 7, 8}, {Medal::above, 0, 24},  {Medal::below, 29, 5}};
    for (const auto& c : cases) EXPECT_EQ(c.move(c.from), c.to) << c.from;
}

TEST(MedalGridTest, TheTwoSecretMedalsHideTheirTextsUntilEarned) {
    const struct {
        s32 medal;
        bool earned;
        s32 name;
        s32 description;
    } cases[] = {{23, false, 31, 62}, {23, true, 24, 55}, {29, false, 31, 62}, {29, true, 30, 61}, {0, false, 1, 32}, {22, false, 23, 54}};
    for (const auto& c : cases) {
        EXPECT_EQ(Medal::nameMessageOf(c.medal, c.earned), c.name) << c.medal << " " << c.earned;
        EXPECT_EQ(Medal::descriptionMessageOf(c.medal, c.earned), c.description) << c.medal << " " << c.earned;
    }
}

TEST(MedalGridTest, FiveMedalsHaveSubGoalListsWithinTheirTable) {
    const struct {
        s32 medal;
        u32 count;
        s32 first;
    } lists[] = {{11, 8, 63}, {12, 3, 71}, {13, 8, 74}, {14, 2, 82}, {17, 7, 84}, {0, 0, -1}, {29, 0, -1}, {-1, 0, -1}, {30, 0, -1}};
    for (const auto& l : lists) {
        const nMedalProgress::List list = nMedalProgress::listOf(l.medal);
        EXPECT_EQ(list.count, l.count) << l.medal;
        EXPECT_EQ(list.firstMessage, l.first) << l.medal;
        EXPECT_LE(list.count, nMedalProgress::MAX_ITEMS);
    }
}

class MedalScreenTest : public ::testing::Test {
protected:
    // The screen set up and started until it takes input.
    Medal* openScreen() {
        mSystems.mpGUI->open(58);
        Medal* medal = kxCast<Medal>(mSystems.mpGUI->peekGUI(58));
        if (medal == nullptr) return nullptr;
        mSystems.frame();
        EXPECT_TRUE(medal->isFinished()) << "set up, waiting to be started";
        medal->setRoutine(Medal::START);
        EXPECT_TRUE(mSystems.frameUntil([&] { return medal->getRoutine() == Medal::RUNNING; }));
        return medal;
    }
    // Walks the cursor from 0 to `medal` along the top row and down.
    void walkTo(Medal& screen, s32 medal) {
        for (s32 i = 0; i < medal / Medal::COLUMN_NUM; ++i) mSystems.press(DOWN);
        for (s32 i = 0; i < medal % Medal::COLUMN_NUM; ++i) mSystems.press(RIGHT);
        ASSERT_EQ(screen.getCursor(), medal);
    }
    // One press that the pad reports as a repeat of a button held since
    // the frame before.
    void holdRepeat(u32 button) {
        mSystems.reader().mWasOn[button] = true;
        mSystems.press(button);
        mSystems.reader().mWasOn[button] = false;
    }

    nMenuTest::MenuSystems mSystems;
    nAreaTest::Owned<sAchievement> mpAchievements{kxNew<sAchievement>()};
};

TEST_F(MedalScreenTest, LeavingANewMedalClearsItsNewBitAndClosingClearsTheCursorMedals) {
    mpAchievements->mNotSeen = (1u << 0) | (1u << 1) | (1u << 7);
    Medal* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    mSystems.press(RIGHT);
    EXPECT_EQ(screen->getCursor(), 1);
    EXPECT_FALSE(mpAchievements->isNew(0)) << "left";
    EXPECT_TRUE(mpAchievements->isNew(1)) << "under the cursor, still new";
    mSystems.press(BACK);
    ASSERT_TRUE(mSystems.frameUntil([&] { return screen->isFinished(); }));
    EXPECT_FALSE(mpAchievements->isNew(1)) << "closing clears the cursor medal";
    EXPECT_TRUE(mpAchievements->isNew(7)) << "a medal never reached stays new";
}

TEST_F(MedalScreenTest, OnlyAMedalWithAListOffersTheSubGoalButtonAndOpensTheWindow) {
    Medal* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->hasSubGoals());
    EXPECT_FALSE(screen->getGuide(false).hasAction(SUB_GOALS));
    EXPECT_TRUE(screen->getGuide(true).hasAction(SUB_GOALS));
    EXPECT_TRUE(screen->getGuide(true).hasAction(BACK));
    mSystems.press(SUB_GOALS);
    EXPECT_EQ(screen->getRoutine(), u32(Medal::RUNNING)) << "medal 0 has no list";
    walkTo(*screen, 11);
    EXPECT_TRUE(screen->hasSubGoals());
    mSystems.press(SUB_GOALS);
    EXPECT_EQ(screen->getRoutine(), u32(Medal::PROGRESS));
    Window& window = screen->getProgressWindow();
    EXPECT_EQ(window.mCount, 8u);
    mSystems.frame();
    EXPECT_EQ(window.mState, Window::STATE_IDLE);
    mSystems.press(BACK);
    ASSERT_TRUE(mSystems.frameUntil([&] { return screen->getRoutine() == Medal::RUNNING; }));
    EXPECT_EQ(window.mState, Window::STATE_NONE) << "reset once closed";
    EXPECT_EQ(window.mCount, 0u);
    EXPECT_EQ(screen->getCursor(), 11);
}

TEST_F(MedalScreenTest, TheWindowOfMedalElevenWrapsOnAFreshPressAndStopsOnAHeldOne) {
    mpAchievements->mProgressList.assign(2, true);
    Medal* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    walkTo(*screen, 11);
    mSystems.press(SUB_GOALS);
    Window& window = screen->getProgressWindow();
    ASSERT_TRUE(mSystems.frameUntil([&] { return window.mState == Window::STATE_IDLE; }));
    EXPECT_TRUE(window.mDone[2]);
    EXPECT_FALSE(window.mDone[3]);
    // Line k shows sub-goal (top + k + count - 1) mod count.
    EXPECT_EQ(window.itemOfLine(0), 7u);
    EXPECT_EQ(window.itemOfLine(1), 0u);
    auto settle = [&] { ASSERT_TRUE(mSystems.frameUntil([&] { return window.mState == Window::STATE_IDLE; })); };
    for (s32 top = 1; top <= 3; ++top) {
        mSystems.press(DOWN);
        settle();
        EXPECT_EQ(window.mTop, top);
    }
    EXPECT_EQ(window.itemOfLine(6), 0u) << "the line below the view wraps to the first sub-goal";
    holdRepeat(DOWN);
    settle();
    EXPECT_EQ(window.mTop, 3) << "a held down stops at the end";
    mSystems.press(DOWN);
    settle();
    EXPECT_EQ(window.mTop, 0) << "a fresh down at the end jumps to the start";
    holdRepeat(UP);
    settle();
    EXPECT_EQ(window.mTop, 0) << "a held up stops at the start";
    mSystems.press(UP);
    settle();
    EXPECT_EQ(window.mTop, 3) << "a fresh up at the start jumps to the end";
}

TEST_F(MedalScreenTest, AShortListDoesNotScroll) {
    Medal* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    walkTo(*screen, 14);
    mSystems.press(SUB_GOALS);
    Window& window = screen->getProgressWindow();
    ASSERT_TRUE(mSystems.frameUntil([&] { return window.mState == Window::STATE_IDLE; }));
    EXPECT_EQ(window.mCount, 2u);
    for (u32 button : {DOWN, UP, DOWN}) {
        mSystems.press(button);
        EXPECT_EQ(window.mState, Window::STATE_IDLE);
        EXPECT_EQ(window.mTop, 0);
    }
    EXPECT_EQ(window.mItemMessages[0], 82);
    EXPECT_EQ(window.mItemMessages[1], 83);
    EXPECT_EQ(window.mItemMessages[2], -1);
}

// The screen on the sample data set's layout and medal texts: every part
// found, the colour adjusts' frames darkening locked medals, the new marks
// and the progress window's lines.
class MedalSampleScreenTest : public MedalScreenTest {
protected:
    void SetUp() override {
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, Medal::LAYOUT, nGuiLayoutFixture::build(nSampleData::medalLayout()).bytes),
                  nullptr);
        nGuiTextFixture::MessageSet set;
        set.name = "special_contents_medal_jpn";
        for (const auto& [number, text] : nSampleData::medalMessages("jpn")) {
            if (set.messages.size() <= number) set.messages.resize(number + 1);
            set.messages[number] = text;
        }
        ASSERT_NE(mResources.load(*mpResource, &rGUIMessage::DTI, Medal::MESSAGES, nGuiTextFixture::writeGmd(set)), nullptr);
    }
    void TearDown() override {
        mpScreen = nullptr;
        // The extras keep their screens through a close: the screen goes
        // before the resources it holds.
        if (cUnit* unit = mSystems.mpGUI->peekGUI(58)) unit->requestDelete();
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
    }
    // Frames with the screen's layout step too, which plays its flows and
    // sequences.
    void frame() {
        mSystems.frame();
        step();
    }
    // The layout step, one layout frame a game frame as the main system's
    // 60 Hz step gives.
    void step() {
        if (mpScreen == nullptr) return;
        mpScreen->mDeltaTime = 1.0f;
        mpScreen->update();
    }
    template <class Done>
    bool frameUntil(Done&& done) {
        for (u32 f = 0; f < 300 && !done(); ++f) frame();
        return done();
    }
    void press(u32 button) {
        mSystems.press(button);
        step();
    }
    Medal* openSampleScreen() {
        mSystems.mpGUI->open(58);
        Medal* medal = kxCast<Medal>(mSystems.mpGUI->peekGUI(58));
        if (medal == nullptr) return nullptr;
        mpScreen = medal;
        frame();
        medal->setRoutine(Medal::START);
        EXPECT_TRUE(frameUntil([&] { return medal->getRoutine() == Medal::RUNNING; })) << "the open flow ends";
        return medal;
    }
    void walkTo(Medal& screen, s32 medal) {
        for (s32 i = 0; i < medal / Medal::COLUMN_NUM; ++i) press(DOWN);
        for (s32 i = 0; i < medal % Medal::COLUMN_NUM; ++i) press(RIGHT);
        ASSERT_EQ(screen.getCursor(), medal);
    }
    static f32 scaleOf(const cGUIObjColorAdjust* adjust) { return adjust != nullptr ? adjust->getColorScale().x : -1.0f; }
    static bool hasText(const cGUIObjMessage* text) { return text != nullptr && text->hasText(); }

    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
    Medal* mpScreen = nullptr;
};

TEST(MedalSampleLayoutTest, EveryMedalPictureLiesInAFileOfItsOwn) {
    std::set<std::string> paths;
    for (u32 texture : nSampleData::medalTextures()) paths.insert(nSampleData::medalTexturePath(texture));
    EXPECT_EQ(paths.size(), nSampleData::medalTextures().size());
    EXPECT_EQ(nSampleData::medalTextures().size(), 32u) << "30 medals, the check mark and the ribbon icon";
}

TEST_F(MedalSampleScreenTest, EarnedLockedAndNewMedalsShowTheirLooks) {
    mpAchievements->mUnlocked = 1u << 0;
    mpAchievements->mNotSeen = 1u << 1;
    Medal* screen = openSampleScreen();
    ASSERT_NE(screen, nullptr);
    for (s32 medal = 0; medal < Medal::MEDAL_NUM; ++medal) {
        const Medal::cMedalIcon& icon = screen->getIcon(medal);
        ASSERT_NE(icon.mpInstance, nullptr) << medal;
        ASSERT_NE(icon.mpIcon, nullptr) << medal;
        ASSERT_NE(icon.mpNewMark, nullptr) << medal;
        const f32 scale = mpAchievements->isUnlocked(medal) ? 1.0f : nSampleData::kMedalLockedScale;
        EXPECT_FLOAT_EQ(scaleOf(icon.mpIconColour), scale) << medal;
        EXPECT_FLOAT_EQ(scaleOf(icon.mpFrameColour), scale) << medal;
        EXPECT_EQ(icon.mpNewMark->getVisible(), medal == 1) << medal;
        // The mark's quad in its own colour and size, not a polygon's white.
        cGUIObjRoot* mark = icon.mpNewMark->getChildRoot();
        ASSERT_NE(mark, nullptr) << medal;
        const cGUIObjPolygon* quad = kxCast<cGUIObjPolygon>(mark->getObject(1));
        ASSERT_NE(quad, nullptr) << medal;
        EXPECT_EQ(quad->getVertexColor(), nSampleData::kMedalMarkColour) << medal;
        EXPECT_FLOAT_EQ(quad->getSize().x, nSampleData::kMedalMarkSize) << medal;
    }
    EXPECT_EQ(screen->getIcon(0).mpInstance->getSequenceId(), 5u) << "the cursor medal";
    EXPECT_EQ(screen->getIcon(1).mpInstance->getSequenceId(), 1u);
    const Medal::cBigMedal& big = screen->getBigMedal();
    EXPECT_TRUE(hasText(big.mpName));
    EXPECT_TRUE(hasText(big.mpDescription));
    EXPECT_FLOAT_EQ(scaleOf(big.mpIconColour), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(big.mpFrameColour), 1.0f);
    walkTo(*screen, 2);
    EXPECT_FLOAT_EQ(scaleOf(big.mpIconColour), nSampleData::kMedalLockedScale) << "a locked medal, large";
    EXPECT_FALSE(screen->getIcon(1).mpNewMark->getVisible()) << "left, no longer new";
}

TEST_F(MedalSampleScreenTest, TheWindowOfMedalFourteenHidesItsEmptyLinesAndTheBar) {
    mpAchievements->mProgressList.assign(20, true);
    Medal* screen = openSampleScreen();
    ASSERT_NE(screen, nullptr);
    walkTo(*screen, 14);
    press(SUB_GOALS);
    Window& window = screen->getProgressWindow();
    ASSERT_TRUE(frameUntil([&] { return window.mState == Window::STATE_IDLE; }));
    ASSERT_NE(window.mpWindow, nullptr);
    ASSERT_NE(window.mpBackdrop, nullptr);
    ASSERT_NE(window.mScroll.mpInstance, nullptr);
    EXPECT_EQ(window.mpWindow->getSequenceId(), 1u);
    for (s32 k = 0; k < Window::LINE_NUM; ++k) {
        ASSERT_NE(window.mLines[k].mpText, nullptr) << k;
        ASSERT_NE(window.mLines[k].mpCheckMark, nullptr) << k;
    }
    for (s32 k = 3; k <= 5; ++k) EXPECT_EQ(window.mLines[k].mpInstance->getSequenceId(), 10012u) << k;
    EXPECT_EQ(window.mLines[1].mpInstance->getSequenceId(), 2u);
    EXPECT_EQ(window.mScroll.mpInstance->getSequenceId(), 10012u) << "the bar hidden";
    // Lines 1 and 2 hold the two sub-goals, the second one done.
    EXPECT_FALSE(window.mLines[1].mpCheckMark->getVisible());
    EXPECT_TRUE(window.mLines[2].mpCheckMark->getVisible());
}

}  // namespace nMedalScreenTest
