// The least game GUIs the GUI system opens by id: the loading indicator's
// show and hide cycle beside the saving mark, the cut-in's hold flag, the sub-panel's panel mode
// and the tinted picture GUIs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/screen/TintFaders.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/ScreenTestSupport.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;

class GameGUILeastFormsTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        Layout layout;
        layout.rootFirstChild = 0;
        layout.nextInstanceId = 10;
        layout.instances = {Instance{2, "icon", "cGUIInstNull", NONE, NONE, {}, {}}};
        mpLayout = mpResource->createEntry(&rGUI::DTI, nGameGUILayout::LOADING_ICON, 0, 0);
        const std::vector<uint8_t> bytes = build(layout).bytes;
        ASSERT_TRUE(static_cast<rGUI*>(mpLayout)->loadImage(bytes.data(), u32(bytes.size())));
        mpLayout->addState(cResource::STATE_LOADED);
    }
    void TearDown() override {
        kxDelete(mpUnits);
        mpResource->release(mpLayout);
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    // One pass of the unit manager.
    void step(u32 frames = 1) {
        for (u32 i = 0; i < frames; ++i) mpUnits->update();
    }

    sAppUnit* mpUnits = nullptr;
    cResource* mpLayout = nullptr;
};

TEST_F(GameGUILeastFormsTest, TheLoadingIndicatorShowsWhileLoadingAndLingersAfterwards) {
    gui().openSystemGUIs();
    auto* icon = static_cast<uLoadingIconGUI*>(gui().peekLoadingIconGUI());
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isKindOf(&uLoadingIconGUI::DTI));
    EXPECT_EQ(icon->getMoveLine(), 17u);
    EXPECT_EQ(icon->mUnitGroup & 0x90000, 0x90000u);
    step();
    ASSERT_NE(icon->mpInstLoad, nullptr);
    EXPECT_EQ(icon->mpInstLoad->mId, 2u);
    EXPECT_FALSE(icon->isIconVisible());
    EXPECT_EQ(icon->getRoutine(), uLoadingIconGUI::HIDDEN);

    icon->show(false);
    step(3);
    EXPECT_TRUE(icon->isIconVisible());
    icon->hide(true);
    // It lingers five frames, then plays its closing and leaves.
    step(6);
    EXPECT_TRUE(icon->isIconVisible());
    step(3);
    EXPECT_TRUE(icon->isIconVisible());
    EXPECT_EQ(icon->getRoutine(), uLoadingIconGUI::HIDING);
    step(1);
    EXPECT_FALSE(icon->isIconVisible());
    EXPECT_EQ(icon->getRoutine(), uLoadingIconGUI::HIDDEN);

    // With the delay it waits 30 frames first; hiding at once needs no frame.
    icon->show(true);
    step(20);
    EXPECT_FALSE(icon->isIconVisible());
    step(15);
    EXPECT_TRUE(icon->isIconVisible());
    icon->hide(false);
    EXPECT_FALSE(icon->isIconVisible());
    EXPECT_FALSE(icon->mNowLoading);

    // While the saving mark is drawn the indicator waits; the mark stays its
    // least time once hiding is asked (0.5 s: 15 frames without a main system).
    auto* mark = static_cast<uSaveIconGUI*>(gui().peekSaveIconGUI());
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isShown());
    mark->show();
    EXPECT_TRUE(mark->isShown());
    icon->show(false);
    step(3);
    EXPECT_FALSE(icon->isIconVisible());
    mark->hideAfter(0.5f);
    mark->show();
    EXPECT_EQ(mark->getRoutine(), uSaveIconGUI::HIDING) << "showing only while hidden";
    step(12);
    EXPECT_TRUE(mark->isShown());
    step(8);
    EXPECT_FALSE(mark->isShown());
    EXPECT_EQ(mark->getRoutine(), uSaveIconGUI::HIDDEN);
    EXPECT_TRUE(icon->isIconVisible());
    icon->hide(false);

    // A second call makes a fresh indicator.
    gui().openSystemGUIs();
    EXPECT_NE(gui().peekLoadingIconGUI(), icon);
    EXPECT_EQ(icon->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

// With an animated icon (each sequence three frames): the opening plays
// through, the loop follows, five frames of lingering once loading ended,
// then the closing sequence before the icon goes.
TEST_F(GameGUILeastFormsTest, TheLoadingIndicatorPlaysItsSequencesAroundTheLinger) {
    mpResource->release(mpLayout);
    Layout layout;
    Animation animation;
    animation.id = 1;
    animation.name = "loading";
    for (u32 sequence : {1u, 2u, 3u}) animation.sequences.push_back({sequence, 3, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    layout.animations = {animation};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 10;
    layout.instances = {Instance{2, "icon", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 1)}, {}}};
    mpLayout = mpResource->createEntry(&rGUI::DTI, nGameGUILayout::LOADING_ICON, 0, 0);
    const std::vector<uint8_t> bytes = build(layout).bytes;
    ASSERT_TRUE(static_cast<rGUI*>(mpLayout)->loadImage(bytes.data(), u32(bytes.size())));
    mpLayout->addState(cResource::STATE_LOADED);

    gui().openSystemGUIs();
    auto* icon = static_cast<uLoadingIconGUI*>(gui().peekLoadingIconGUI());
    ASSERT_NE(icon, nullptr);
    step();
    ASSERT_NE(icon->getIconSequence(), 0u) << "the icon is animated";
    icon->show(false);
    step(2);
    icon->hide(true);
    // Frame by frame: the sequence shown while visible, 0 when hidden. The
    // units run without a main system's time, so a sequence is played to
    // its end here once it has been shown three frames.
    auto* anim = static_cast<cGUIInstAnimation*>(icon->mpInstLoad);
    std::vector<u32> seen;
    u32 shown = 0;
    for (u32 frame = 0; frame < 40 && (seen.empty() || icon->getRoutine() != uLoadingIconGUI::HIDDEN); ++frame) {
        const u32 before = icon->getIconSequence();
        if (++shown >= 3) anim->setFrame(3.0f, true);
        step();
        if (icon->getIconSequence() != before) shown = 0;
        seen.push_back(icon->isIconVisible() ? icon->getIconSequence() : 0);
    }
    auto count = [&](u32 sequence) { return u32(std::count(seen.begin(), seen.end(), sequence)); };
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 2u) << "the opening";
    EXPECT_EQ(seen.back(), 0u) << "gone at the end";
    EXPECT_GE(count(2), 3u) << "the opening plays its three frames";
    EXPECT_GE(count(1), 6u) << "the loop through five frames of lingering";
    EXPECT_GE(count(3), 3u) << "the closing plays its three frames";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](u32 a, u32 b) {
        auto rank = [](u32 s) { return s == 2 ? 0 : s == 1 ? 1 : s == 3 ? 2 : 3; };
        return rank(a) < rank(b);
    })) << "opening, loop, closing, gone";
    EXPECT_EQ(icon->getRoutine(), uLoadingIconGUI::HIDDEN);

    // Hiding at once while showing: invisible and hidden in the same call.
    icon->show(false);
    step(4);
    EXPECT_TRUE(icon->isIconVisible());
    icon->hide(false);
    EXPECT_FALSE(icon->isIconVisible());
    EXPECT_EQ(icon->getRoutine(), uLoadingIconGUI::HIDDEN);
}

// Bit 5 of the current episode set's flag word keeps the indicator from
// showing; the collection level has no such word.
TEST_F(GameGUILeastFormsTest, TheEpisodeFlagWordKeepsTheLoadingIndicatorHidden) {
    sAppFlag* flags = kxNew<sAppFlag>();
    gui().openSystemGUIs();
    auto* icon = static_cast<uLoadingIconGUI*>(gui().peekLoadingIconGUI());
    ASSERT_NE(icon, nullptr);
    struct Case {
        s32 set;
        u32 word;
        bool shows;
    };
    for (const Case& c : {Case{sLauncher::EPISODE_QK, 1u << 5, false}, Case{sLauncher::EPISODE_VX, 1u << 5, false},
                          Case{sLauncher::EPISODE_QK, ~(1u << 5), true}, Case{sLauncher::EPISODE_COLLECTION, 0, true}}) {
        mpLauncher->resetEpisodeSet();
        mpLauncher->setEpisodeSet(c.set);
        if (u32* word = flags->getEpisodeFlagWord(c.set)) *word = c.word;
        icon->show(false);
        EXPECT_EQ(icon->mNowLoading, c.shows) << "set " << c.set << ", word " << std::hex << c.word;
        icon->hide(false);
        if (u32* word = flags->getEpisodeFlagWord(c.set)) *word = 0;
    }
    mpLauncher->resetEpisodeSet();
    kxDelete(flags);
}

TEST_F(GameGUILeastFormsTest, TheGUIsOfTheirIdsOpenWithTheirOwnState) {
    auto* objection = static_cast<uObjectionGUI*>(gui().getObjectionGUI());
    ASSERT_NE(objection, nullptr);
    EXPECT_TRUE(objection->isKindOf(&uObjectionGUI::DTI));
    EXPECT_STREQ(objection->getResourcePath(), nGameGUILayout::OBJECTION);
    EXPECT_FALSE(objection->isHeld());
    objection->setHold(true);
    EXPECT_TRUE(objection->isHeld());

    auto* panel = static_cast<uSubPanelCtrlGUI*>(gui().getSubPanelCtrlGUI());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gui().peekSubPanelCtrlGUI(), panel);
    EXPECT_EQ(panel->getMoveLine(), 14u);
    panel->setPanelMode(26);
    EXPECT_EQ(panel->getPanelMode(), 26);
    EXPECT_EQ(panel->getPageClearGUI(), nullptr);

    const KxVector4 red{1.0f, 0.0f, 0.0f, 1.0f};
    auto* eventcut = static_cast<uEventcutGUI*>(gui().getEventcutGUI());
    auto* textcut = static_cast<uTextcutGUI*>(gui().getTextcutGUI());
    gui().open(18);
    auto* topView = static_cast<uTopViewGUI*>(gui().peekTopViewGUI());
    ASSERT_TRUE(eventcut != nullptr && textcut != nullptr && topView != nullptr);
    EXPECT_EQ(eventcut->getMoveLine(), 16u);
    eventcut->setPictureColor(red, 0);
    textcut->setPageColor(red, 1);
    topView->setColor(red, 9);
    EXPECT_FLOAT_EQ(eventcut->getPictureColor(0).y, 0.0f);
    EXPECT_FLOAT_EQ(eventcut->getPictureColor(1).y, 1.0f);
    EXPECT_FLOAT_EQ(textcut->getPageColor(1).y, 0.0f);
    EXPECT_EQ(topView->getPanel(9), nullptr) << "no panel 9";

    // They set up without their layouts (none is written here).
    step();
    EXPECT_EQ(objection->getLayout(), nullptr);
    EXPECT_EQ(objection->getBeFlag(), cUnit::BE_ALIVE);
    gui().closeAll();
    EXPECT_FALSE(gui().isOpen(1));
    EXPECT_FALSE(gui().isOpen(33));
}

}  // namespace

TEST_F(GameGUILeastFormsTest, TheEventFaderTintsPictureZeroOfTheOpenPictureGUIs) {
    nScreenTest::Owned<uBgFader> fader{uBgFader::create(uBgFader::KIND_EVENT)};
    ASSERT_NE(fader, nullptr);
    auto* eventcut = static_cast<uEventcutGUI*>(gui().getEventcutGUI());
    ASSERT_NE(eventcut, nullptr);
    ASSERT_EQ(sAppGUI::getInstance(), &gui());
    ASSERT_TRUE(gui().isOpen(4));
    ASSERT_TRUE(eventcut->isKindOf(&uEventcutGUI::DTI)) << eventcut->getDTI()->getName();
    EXPECT_EQ(gui().peekTextcutGUI(), nullptr);

    const KxVector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    fader->start(grey, grey, 0.0f);
    EXPECT_FLOAT_EQ(eventcut->getPictureColor(0).x, 0.5f);
    EXPECT_FLOAT_EQ(eventcut->getPictureColor(1).x, 1.0f) << "only picture 0";
    EXPECT_EQ(gui().peekTextcutGUI(), nullptr) << "a closed GUI is not opened by the tint";
    gui().closeAll();
}
