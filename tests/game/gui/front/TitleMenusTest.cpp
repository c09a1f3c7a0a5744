// The launcher title and the episode-set select over small generated
// layouts: the launcher's two menus by the save state, its cursor rules and
// the looks of its panels and logo; the set select's cursor, turning by
// either arrow and which arrow the pointer is on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/front/uTitleLauncherGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObject.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/LayoutParts.h"

namespace {

namespace titleParts = nSampleData::nLayoutParts;
using nGuiLayoutFixture::Animation;
using nGuiLayoutFixture::Instance;
using nGuiLayoutFixture::Layout;
using nGuiLayoutFixture::Object;

constexpr uint32_t kTitleFrames = 10;
constexpr float kTitleHitSize = 200.0f;

// An animation over the given sequences whose root holds `children`.
Animation titleAnimation(uint32_t id, const std::vector<uint32_t>& sequences, std::vector<Object> children) {
    Animation animation = titleParts::animationOf(id, "a" + std::to_string(id), sequences, kTitleFrames);
    animation.objects = {titleParts::objectOf(1, "root", "cGUIObjRoot", sequences.size())};
    for (Object& child : children) animation.objects.push_back(std::move(child));
    titleParts::linkUnderRoot(animation.objects);
    return animation;
}

Object titleText(uint32_t id, const char* name, size_t sets) { return titleParts::messageOf(id, name, 0, 0, 400, 40, 32, sets); }
Object titleHit(size_t sets) { return titleParts::polygonOf(9, "pg_hit", kTitleHitSize, kTitleHitSize, 0, 0, sets); }

Instance titleInstance(uint32_t id, const std::string& name, uint32_t animation, uint32_t next, float x = 0, float y = 0) {
    return Instance{id, name, "cGUIInstAnimation", next, nGuiLayoutFixture::NONE,
                    {nGuiLayoutFixture::intParam("AnimationId", int32_t(animation)), nGuiLayoutFixture::floatParam("PosX", x),
                     nGuiLayoutFixture::floatParam("PosY", y)},
                    {}};
}

const std::vector<uint32_t> kTitlePanelSequences = {1, 2, 3, 5, 10009, 10012};

// Five panels, the title logo (with its object 17) and the help line.
Layout titleLauncherLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    const size_t panelSets = kTitlePanelSequences.size();
    const std::vector<uint32_t> logoSequences = {1, 10009, 1000008, 1000009};
    layout.animations = {titleAnimation(1, kTitlePanelSequences, {titleText(3, "m_menu", panelSets), titleHit(panelSets)}),
                         titleAnimation(2, logoSequences, {titleParts::objectOf(17, "hidden", "cGUIObjNull", logoSequences.size())}),
                         titleAnimation(3, {1, 2, 3, 10012}, {titleText(3, "m_text", 4)})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    for (uint32_t i = 0; i < 5; ++i)
        layout.instances.push_back(titleInstance(10 + i, "i_menu_panel" + std::to_string(i), 1, i + 1, 0, -300.0f + 150.0f * i));
    layout.instances.push_back(titleInstance(20, "i_titlelogo", 2, 6));
    layout.instances.push_back(titleInstance(21, "i_text", 3, nGuiLayoutFixture::NONE));
    return layout;
}

// Two panels, both logos and both arrows, the arrows 800 apart.
Layout titleSelectLayout() {
    Layout layout;
    layout.width = 1920;
    layout.height = 1080;
    const std::vector<uint32_t> logoSequences = {1, 3, 10009, 1000004, 1000005, 1000009, 1000010};
    const std::vector<uint32_t> arrowSequences = {1, 2, 3, 10009};
    layout.animations = {
        titleAnimation(1, kTitlePanelSequences, {titleText(3, "m_menu", kTitlePanelSequences.size()), titleHit(kTitlePanelSequences.size())}),
        titleAnimation(2, logoSequences, {}), titleAnimation(3, arrowSequences, {titleHit(arrowSequences.size())})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        titleInstance(10, "i_menu_panel0", 1, 1, 0, 200),  titleInstance(11, "i_menu_panel1", 1, 2, 0, 400),
        titleInstance(12, "i_titlelogo1", 2, 3),           titleInstance(13, "i_titlelogo2", 2, 4),
        titleInstance(14, "i_arrow_L", 3, 5, -400, 0),     titleInstance(15, "i_arrow_R", 3, nGuiLayoutFixture::NONE, 400, 0),
    };
    return layout;
}

class TitleMenusTest : public FrontGUIFixture {
protected:
    TitleMenusTest() : FrontGUIFixture(UNITS | SAVE_DATA) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        std::vector<std::string> texts;
        for (u32 i = 0; i < 10; ++i) texts.push_back("launcher " + std::to_string(i));
        holdMessages(uTitleLauncherGUI::MESSAGES, "title", texts);
        holdMessages(uTitleSelectGUI::MESSAGES, "title", {"New game", "Choose an episode"});
    }
    void useSlots(std::initializer_list<u32> slots) {
        for (u32 slot : slots) mpSave->getSlotInfo(slot)->mTag = nSaveBlock::SUMMARY_TAG;
    }
    uTitleLauncherGUI* openLauncher() {
        holdLayout(uTitleLauncherGUI::LAYOUT, titleLauncherLayout());
        cUnit* unit = gui().getTitleLauncherGUI();
        mpUnits->update();
        auto* launcher = kxCast<uTitleLauncherGUI>(unit);
        EXPECT_NE(launcher, nullptr);
        return launcher;
    }
    uTitleSelectGUI* openSelect() {
        holdLayout(uTitleSelectGUI::LAYOUT, titleSelectLayout());
        gui().open(65);
        mpUnits->update();
        cUnit* unit = gui().peekTitleSelectGUI();
        auto* select = kxCast<uTitleSelectGUI>(unit);
        EXPECT_NE(select, nullptr);
        return select;
    }
    static u32 sequenceOf(cGUIInstance* instance) {
        const auto* animation = kxCast<cGUIInstAnimation>(instance);
        return animation != nullptr ? animation->getSequenceId() : 0;
    }
    // The centre of the instance's hit polygon, in the GUI's space.
    static KxVector2 hitCentre(uAppGUI& owner, cGUIInstance* instance) {
        auto* hit = kxCast<cGUIObj2D>(owner.findChild(instance, "pg_hit"));
        if (hit == nullptr) return KxVector2{-1.0e9f, -1.0e9f};
        cGUIObj2D::Rect rect;
        hit->getRect(rect, kTitleHitSize, kTitleHitSize);
        const KxVector4 centre = hit->toWorld((rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
        return KxVector2{centre.x, centre.y};
    }
};

TEST_F(TitleMenusTest, WithoutASavedGameTheLauncherOffersThreePanelsAndWrapsOverThem) {
    uTitleLauncherGUI* launcher = openLauncher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->getSaveState(), uTitleLauncherGUI::SAVE_STATE_NONE);
    const char* const labels[3] = {"launcher 1", "launcher 3", "launcher 4"};
    const char* const helps[3] = {"launcher 6", "launcher 8", "launcher 9"};
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_STREQ(launcher->getLabel(i), labels[i]);
        EXPECT_STREQ(launcher->getHelp(i), helps[i]);
    }
    EXPECT_STREQ(launcher->getLabel(3), "");
    EXPECT_STREQ(launcher->getHelp(4), "");

    launcher->showMenu();
    for (s32 i = 3; i < 5; ++i) {
        EXPECT_EQ(sequenceOf(launcher->getPanel(i)), 10012u) << i;
        EXPECT_FALSE(launcher->isPanelShown(i));
    }
    EXPECT_TRUE(launcher->isPanelShown(2));
    ASSERT_EQ(launcher->mCursor, 0);
    EXPECT_TRUE(launcher->selectPrev());
    EXPECT_EQ(launcher->mCursor, 2) << "from 0 to the last of three";
    EXPECT_TRUE(launcher->selectNext());
    EXPECT_EQ(launcher->mCursor, 0) << "from 2 back to 0";
}

TEST_F(TitleMenusTest, OnlyTheAutoSaveSlotGivesSaveState1AndTheFivePanelMenu) {
    useSlots({20});
    uTitleLauncherGUI* launcher = openLauncher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->getSaveState(), uTitleLauncherGUI::SAVE_STATE_AUTO_ONLY);
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(launcher->getLabel(i), "launcher " + std::to_string(i)) << i;
    EXPECT_STREQ(launcher->getHelp(4), "launcher 9");
    launcher->setCursor(4);
    EXPECT_TRUE(launcher->selectNext());
    EXPECT_EQ(launcher->mCursor, 0);

    useSlots({3});
    launcher->refreshSaveState();
    EXPECT_EQ(launcher->getSaveState(), uTitleLauncherGUI::SAVE_STATE_GAME);
}

TEST_F(TitleMenusTest, ARememberedCursorBeyondTheMenuStaysForNextAndStepsBackForPrevious) {
    mpLauncher->mLastMenuItem = 3;
    uTitleLauncherGUI* launcher = openLauncher();
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->mCursor, 3);
    EXPECT_FALSE(launcher->selectNext());
    EXPECT_EQ(launcher->mCursor, 3);
    EXPECT_TRUE(launcher->selectPrev());
    EXPECT_EQ(launcher->mCursor, 2);
}

TEST_F(TitleMenusTest, ARememberedCursorAboveTheFivePanelsStartsOnTheFirst) {
    mpLauncher->mLastMenuItem = 9;
    uTitleLauncherGUI* launcher = openLauncher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->mCursor, 0);
    EXPECT_EQ(sequenceOf(launcher->getPanel(0)), 5u);
}

TEST_F(TitleMenusTest, TheLaunchersCursorOperationsAndDecisionPlayTheirLooks) {
    useSlots({0});
    uTitleLauncherGUI* launcher = openLauncher();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->setCursor(0)) << "already there";
    EXPECT_FALSE(launcher->setCursor(2));
    EXPECT_EQ(sequenceOf(launcher->getPanel(0)), 1u) << "the old cursor panel at rest";
    EXPECT_TRUE(launcher->selectAt(3));
    EXPECT_EQ(launcher->mCursor, 3);
    launcher->focus();
    EXPECT_EQ(sequenceOf(launcher->getPanel(3)), 5u);
    launcher->decide();
    EXPECT_EQ(sequenceOf(launcher->getPanel(3)), 10009u);
    EXPECT_EQ(sequenceOf(launcher->getLogoInstance()), u32(uTitleLauncherGUI::LOGO_DECIDED));

    // The logo's object 17 stays hidden whatever shows it.
    auto* logo = static_cast<cGUIInstAnimation*>(launcher->getLogoInstance());
    cGUIObject* hidden = logo->getRootObject()->findById(17);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->getVisible());
    hidden->setVisible(true);
    mpUnits->update();
    EXPECT_FALSE(hidden->getVisible());
}

TEST_F(TitleMenusTest, TheSetSelectsUpAndDownToggleItsTwoPanels) {
    uTitleSelectGUI* select = openSelect();
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->mButtonCursor, 0);
    EXPECT_TRUE(select->selectNext());
    EXPECT_EQ(select->mButtonCursor, 1);
    EXPECT_EQ(sequenceOf(select->getButton(1)), 5u);
    EXPECT_EQ(sequenceOf(select->getButton(0)), 1u);
    EXPECT_TRUE(select->selectNext());
    EXPECT_EQ(select->mButtonCursor, 0);
    EXPECT_TRUE(select->selectPrev());
    EXPECT_EQ(select->mButtonCursor, 1);
    select->resetCursor();
    EXPECT_EQ(select->mButtonCursor, 0);
}

TEST_F(TitleMenusTest, TurningByEitherArrowPlaysItsLogoSequencesAndFlipsTheShownSet) {
    uTitleSelectGUI* select = openSelect();
    ASSERT_NE(select, nullptr);
    cGUIInstance* vx = select->findInstance("i_titlelogo1");
    cGUIInstance* qk = select->findInstance("i_titlelogo2");
    ASSERT_EQ(select->mSetIndex, 0);
    select->turnLeft();
    EXPECT_EQ(sequenceOf(vx), 1000004u) << "the shown logo goes out to the left";
    EXPECT_EQ(sequenceOf(qk), 1000010u);
    EXPECT_EQ(sequenceOf(select->findInstance("i_arrow_L")), 10009u);
    EXPECT_EQ(select->mSetIndex, 1);
    EXPECT_TRUE(vx->getVisible() && qk->getVisible());
    select->turnRight();
    EXPECT_EQ(sequenceOf(qk), 1000005u);
    EXPECT_EQ(sequenceOf(vx), 1000009u);
    EXPECT_EQ(sequenceOf(select->findInstance("i_arrow_R")), 10009u);
    EXPECT_EQ(select->mSetIndex, 0);
}

TEST_F(TitleMenusTest, HitArrowsAnswers0ForTheLeftArrowAnd1ForTheRight) {
    uTitleSelectGUI* select = openSelect();
    ASSERT_NE(select, nullptr);
    // The instances take their places once on and playing.
    select->refreshPanels();
    for (u32 id = 10; id <= 15; ++id)
        if (cGUIInstance* instance = select->findInstance(id)) instance->setActive(true);
    mpUnits->update();
    select->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    const KxVector2 left = hitCentre(*select, select->findInstance("i_arrow_L"));
    const KxVector2 right = hitCentre(*select, select->findInstance("i_arrow_R"));
    EXPECT_LT(left.x, right.x);
    EXPECT_EQ(select->hitArrows(left), uTitleSelectGUI::ARROW_LEFT);
    EXPECT_EQ(select->hitArrows(right), uTitleSelectGUI::ARROW_RIGHT);
    EXPECT_EQ(select->hitArrows(KxVector2{(left.x + right.x) / 2, left.y}), uTitleSelectGUI::ARROW_NONE);
    const KxVector2 panel = hitCentre(*select, select->getButton(1));
    EXPECT_TRUE(select->isPointerOnPanel(panel, 1));
    EXPECT_FALSE(select->isPointerOnPanel(panel, 0));
}

}  // namespace
