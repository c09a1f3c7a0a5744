// The game GUI system's registry by GUI id and its languages.
#include "game/app/sAppGUI.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/support/TutorialIconsSupport.h"
#include "game/unit/sAppUnit.h"
#include "game/unit/uAppUnit.h"

// Stands in for GUI classes not built yet.
class uGUIProbe : public uAppUnit {
    KX_DECLARE_CLASS(uGUIProbe)
};
KX_DEFINE_CLASS(uGUIProbe, uAppUnit, 0);

class AppGUIRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { mpUnit = kxNew<sAppUnit>(); }
    void TearDown() override { kxDelete(mpUnit); }

    // A probe filed on a GUI line and placed into the id's reference.
    cUnit* place(u32 id) {
        auto* unit = kxNew<uGUIProbe>();
        EXPECT_TRUE(mpUnit->addUnit(15, unit, nullptr));
        mGUI.setGUI(id, unit);
        return unit;
    }

    sAppUnit* mpUnit = nullptr;
    sAppGUI mGUI;
};

TEST_F(AppGUIRegistryTest, CloseAllKeepsTheSelfClosingGUIsAndDeletesTheRest) {
    const u32 kept[] = {20, 58, 67, 69, 70, 74};
    const u32 closed[] = {1, 2, 33, 54, 77};
    for (u32 id : kept) place(id);
    cUnit* closedUnits[std::size(closed)];
    for (size_t i = 0; i < std::size(closed); ++i) closedUnits[i] = place(closed[i]);

    mGUI.close(20);
    EXPECT_TRUE(mGUI.isOpen(20));
    mGUI.closeAll();
    for (u32 id : kept) {
        EXPECT_TRUE(mGUI.isOpen(id)) << id;
        EXPECT_NE(mGUI.peekGUI(id)->getBeFlag(), cUnit::BE_DELETE_REQUESTED) << id;
    }
    for (size_t i = 0; i < std::size(closed); ++i) {
        EXPECT_FALSE(mGUI.isOpen(closed[i])) << closed[i];
        EXPECT_EQ(closedUnits[i]->getBeFlag(), cUnit::BE_DELETE_REQUESTED) << closed[i];
    }
    EXPECT_EQ(mGUI.peekSaveIconGUI(), mGUI.peekGUI(67));
}

TEST_F(AppGUIRegistryTest, IdsWithoutABuiltClassOpenNothing) {
    // 55, 56 and 76 have no GUI; 78 is past the table.
    for (u32 id : {55u, 56u, 76u, 78u, 1000u}) {
        mGUI.open(id);
        EXPECT_FALSE(mGUI.isOpen(id)) << id;
        EXPECT_EQ(mGUI.getGUI(id), nullptr) << id;
    }
    // The system GUIs: the loading indicator (line 17), the dialog (20),
    // the save/load screen (54) and the save indicator (67), the last three
    // on line 14.
    mGUI.openSystemGUIs();
    ASSERT_NE(mGUI.peekLoadingIconGUI(), nullptr);
    EXPECT_EQ(mpUnit->getMoveLine(17).getUnitNum(), 1u);
    EXPECT_EQ(mpUnit->getMoveLine(14).getUnitNum(), 3u);
    EXPECT_NE(mGUI.peekGUI(67), nullptr);
    for (u32 line = 15; line <= 16; ++line) EXPECT_EQ(mpUnit->getMoveLine(line).getUnitNum(), 0u) << line;
    // Ids without a GUI take no unit either.
    auto* probe = kxNew<uGUIProbe>();
    mGUI.setGUI(55, probe);
    EXPECT_FALSE(mGUI.isOpen(55));
    kxDelete(probe);
}

TEST_F(AppGUIRegistryTest, BothMessageWindowIdsOpenTheMessageWindow) {
    // Id 0 on line 15, id 37 on line 16; each accessor opens its own once.
    EXPECT_EQ(mGUI.peekGUI(0), nullptr);
    cUnit* first = mGUI.getMsgWndGUI();
    cUnit* second = mGUI.getMsgWndGUI2();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isKindOf(&uMsgWndGUI::DTI));
    EXPECT_TRUE(second->isKindOf(&uMsgWndGUI::DTI));
    EXPECT_NE(first, second);
    EXPECT_EQ(mGUI.getMsgWndGUI(), first);
    EXPECT_EQ(mpUnit->getMoveLine(15).getUnitNum(), 1u);
    // Each window, made through its constructor by variant, makes its name
    // tag and next icon on line 16, the main window its caption too.
    const auto* main = static_cast<uMsgWndGUI*>(first);
    const auto* upper = static_cast<uMsgWndGUI*>(second);
    EXPECT_EQ(main->mVariant, 0);
    EXPECT_EQ(upper->mVariant, 1);
    EXPECT_EQ(main->getPriority(), 221u);
    EXPECT_EQ(upper->getPriority(), 500u);
    ASSERT_NE(main->getNameTag(), nullptr);
    ASSERT_NE(upper->getNameTag(), nullptr);
    ASSERT_NE(main->getNextIcon(), nullptr);
    EXPECT_EQ(upper->getNameTag()->mVariant, 1);
    EXPECT_EQ(upper->getNextIcon()->mVariant, 1);
    EXPECT_NE(main->getCaption(), nullptr);
    EXPECT_EQ(upper->getCaption(), nullptr);
    EXPECT_EQ(mpUnit->getMoveLine(16).getUnitNum(), 6u) << "the second window and the five children";
}

TEST_F(AppGUIRegistryTest, TheIdTableGivesLinesMasksAndReferences) {
    const struct {
        u32 id;
        u32 ref;
        u32 line;
        u64 mask;
    } cases[] = {{0, 0, 15, 0x80000}, {4, 6, 16, 0x80000}, {37, 15, 16, 0x80000}, {38, 26, 14, 0x90000},
                 {57, 42, 17, 0x80000}, {68, 53, 15, 0x90000}, {77, 61, 15, 0x80000}};
    for (const auto& c : cases) {
        const sAppGUI::GUIEntry* entry = sAppGUI::findEntry(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->ref, c.ref) << c.id;
        EXPECT_EQ(entry->line, c.line) << c.id;
        EXPECT_EQ(entry->mask, c.mask) << c.id;
    }
    u32 withGUI = 0;
    for (u32 id = 0; id < sAppGUI::GUI_ID_NUM; ++id) withGUI += sAppGUI::findEntry(id) != nullptr ? 1 : 0;
    EXPECT_EQ(withGUI, 78u - 19u);
}

TEST(AppGUILanguageTest, StoredLanguagesOutsideTheCodesAreKeptButNeverApplied) {
    sAppGUI gui;
    gui.setLanguage(1, false);
    for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) EXPECT_EQ(gui.getLanguage(slot), 1u);
    EXPECT_EQ(gui.getStoredLanguage(), 0u);
    gui.setLanguage(30, true);
    EXPECT_EQ(gui.getStoredLanguage(), 30u);
    EXPECT_EQ(gui.getLanguage(0), 1u);
    gui.applyStoredLanguage();
    EXPECT_EQ(gui.getLanguage(2), 1u);
    gui.setLanguage(2, true);
    gui.setLanguage(0, false);
    gui.applyStoredLanguage();
    EXPECT_EQ(gui.getLanguage(0), 2u);
    gui.setVoiceLanguage(5);
    EXPECT_EQ(gui.getLanguage(1), 5u);
    EXPECT_EQ(gui.getLanguage(0), 2u);

    // The text language toggles between 0 and 1 only.
    gui.toggleTextLanguage();
    EXPECT_FALSE(gui.isLanguageChanged());
    EXPECT_EQ(gui.getLanguage(0), 2u);
    gui.setLanguage(0, false);
    gui.toggleTextLanguage();
    EXPECT_TRUE(gui.isLanguageChanged());
    EXPECT_EQ(gui.getLanguage(0), 1u);

    // Without an application the languages start at 0.
    gui.initLanguage();
    EXPECT_EQ(gui.getLanguage(1), 0u);
    EXPECT_EQ(gui.getStoredLanguage(), 0u);
}

// The tutorial-icon operations reach GUI 73 only while it is open, and the
// row's and the placed icons' clearing, hiding and refreshing only while
// their list is shown.
TEST_F(AppGUIRegistryTest, TutorialIconOperationsForwardToTheOpenIconGUIInItsMode) {
    using nTutorialIconsTest::iconsOf;
    cTutorialButtonIconList row;
    row.add(3, 3, 10.0f, 20.0f);
    cTutorialButtonIconList placed;
    placed.add(7, 3, 1.0f, 1.0f);
    placed.add(8, 3, 2.0f, 2.0f);
    mGUI.setTutorialButtonIcons(row, 1);
    mGUI.setTutorialIconMode(1);
    mGUI.clearTutorialIconRow();
    mGUI.setTutorialIconPosition(0, {1.0f, 2.0f});

    nTutorialIconsTest::HeldLayout layout;
    auto* icons = kxNew<uTutorialButtonIconGUI>();
    icons->init();
    mGUI.setGUI(73, icons);
    mGUI.setTutorialButtonIcons(row, 1);
    mGUI.setTutorialButtonIcons(placed, 2);
    mGUI.setTutorialButtonIcons(placed, 3);
    ASSERT_EQ(iconsOf(*icons, 1).size(), 1u);
    EXPECT_EQ(iconsOf(*icons, 1)[0].mButton, 3);
    EXPECT_EQ(iconsOf(*icons, 1)[0].mX, 10.0f);
    ASSERT_EQ(iconsOf(*icons, 2).size(), 2u) << "kind 3 is nothing";
    EXPECT_EQ(icons->getCurrentListKind(), 2);
    mGUI.clearTutorialIconRow();
    mGUI.hideTutorialIconRow();
    EXPECT_EQ(icons->getListCount(1), 1u) << "the row's operations wait for its list";
    mGUI.setTutorialIconPosition(1, {5.0f, 6.0f});
    EXPECT_EQ(iconsOf(*icons, 2)[1].mY, 6.0f);
    mGUI.setTutorialIconPosition(-1, {5.0f, 6.0f});
    mGUI.clearTutorialPlacedIcons();
    EXPECT_EQ(icons->getListCount(2), 0u);
    mGUI.setTutorialIconMode(1);
    const cGUIInstAnimation* first = icons->getParts(1, 0)->mpInstance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getVisible());
    mGUI.setTutorialIconPosition(0, {50.0f, 60.0f});
    EXPECT_EQ(iconsOf(*icons, 1)[0].mX, 10.0f) << "only the placed icons move";
    mGUI.hideTutorialIconRow();
    EXPECT_FALSE(first->getVisible());
    mGUI.clearTutorialIconRow();
    EXPECT_EQ(icons->getListCount(1), 0u);
    mGUI.setGUI(73, nullptr);
    kxDelete(icons);
}

TEST_F(AppGUIRegistryTest, TheWindowWidthAndThePresetGateStartAsTheGameNeedsThem) {
    EXPECT_EQ(mGUI.mMessageWindowWidth, 218.0f);
    EXPECT_FALSE(mGUI.mPresetGate);
    EXPECT_EQ(mGUI.peekBackLogGUICtrl(), nullptr);
}

// Five references are named properties, ahead of the GUI system's own.
TEST_F(AppGUIRegistryTest, FiveReferencesAreNamedProperties) {
    KxPropertyList list;
    mGUI.buildPropertyList(list);
    const char* names[] = {"mpMsgWndGUI", "mpObjectionGUI", "mpSubPanelCtrlGUI", "mpSaveDataGUI", "mpSaveLoadGUI"};
    for (s32 i = 0; i < 5; ++i) {
        ASSERT_NE(list.get(i), nullptr) << i;
        EXPECT_STREQ(list.get(i)->mName, names[i]);
    }
    cUnit* loadSave = place(54);
    KxProperty* saveLoad = list.findByName("mpSaveLoadGUI");
    ASSERT_NE(saveLoad, nullptr);
    EXPECT_EQ(*static_cast<cUnit**>(saveLoad->mTarget), loadSave);
}
