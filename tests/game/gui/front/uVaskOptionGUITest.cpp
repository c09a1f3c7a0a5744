// The options screen over a generated layout: the main menu choosing the
// pages in the collection and in a game, the items' values stepping within
// their ranges and writing through to the options, display items taking
// effect only as the cursor leaves them, restoring defaults, the load choice,
// the changes found on closing, written to the system file, and the
// questions put through the system dialog.
#include "game/gui/front/uVaskOptionGUI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sOption.h"
#include "game/app/sAppPad.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/support/TutorialIconsSupport.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/gui/front/VaskOptionKeyConfig.h"
#include "game/sound/sAppSound.h"
#include "app/input/sKeyboard.h"
#include "game/support/FrontGUIFixture.h"
#include "game/support/MemorySaveStorage.h"
#include "game/unit/sAppUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sInputAction.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui_text/GuiTextFixture.h"
#include "render/device/sAppRender.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/KeyIconSheets.h"
#include "sampledata/OptionLayouts.h"
#include "game/app/AppKeyTable.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

// A QK manager whose message input the tests give.
class sOptionsScenarioQK : public nQK::sScenario {
    KX_DECLARE_CLASS(sOptionsScenarioQK)

public:
    void setMsgInput(cUnit* input) { mMsgInputRef.set(input); }
};

}  // namespace

KX_DEFINE_CLASS(sOptionsScenarioQK, nQK::sScenario, 0);

namespace {

using namespace nGuiLayoutFixture;
using Options = uVaskOptionGUI;

constexpr u32 kOptionsGUI = 71;

Animation panelAnimation() {
    Animation animation;
    animation.id = 1;
    animation.name = "panel";
    for (u32 sequence : {1u, 4u, 5u, 10009u, 1000012u, 1000013u, 1000024u, 1000025u})
        animation.sequences.push_back({sequence, 10, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    return animation;
}

// The screen's named panels and page containers as sibling instances.
Layout optionLayout() {
    std::vector<std::string> names = {"Null_panel_SL", "Null_panel_sound", "Null_pane_monitor", "Null_pane_languge1",
                                      "Null_panel", "Null_pane_okunote", "i_panel_SL0", "i_panel_SL1",
                                      "i_panel_is", "i_panel_i_m", "i_panel_i_l_1", "i_panel_i", "i_panel0o",
                                      "i_panel_io"};
    for (u32 i = 0; i < Options::MENU_PANEL_NUM; ++i) names.push_back("i_main_panel" + std::to_string(i));
    for (u32 i = 0; i < 3; ++i) names.push_back("i_panel" + std::to_string(i) + "s");
    for (u32 i = 0; i < 6; ++i) names.push_back("i_panel" + std::to_string(i) + "m");
    for (u32 i = 0; i < 2; ++i) names.push_back("i_panel" + std::to_string(i) + "l_1");
    for (u32 i = 0; i < 4; ++i) names.push_back("i_panel" + std::to_string(i));
    Layout layout;
    layout.animations = {panelAnimation()};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 200;
    for (u32 i = 0; i < names.size(); ++i)
        layout.instances.push_back(Instance{i + 1, names[i], "cGUIInstAnimation", i + 1 < names.size() ? i + 1 : NONE,
                                            NONE, {intParam("AnimationId", 1)}, {}});
    return layout;
}

class OptionsScreenTest : public FrontGUIFixture {
public:
    OptionsScreenTest() : FrontGUIFixture(UNITS | PADS | OPTIONS) {}
    // A tag pool for the screen's texts and the dialog's question at once.
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        FrontGUIFixture::SetUp();
        holdLayout(nGameGUILayout::VASK_OPTION, screenLayout());
        ASSERT_TRUE(nDialogTest::loadSystemMessages(mResources, *mpResource));
    }
    virtual Layout screenLayout() const { return optionLayout(); }
    // The screen of episode set `set`, opened and in its main step.
    Options* open(s32 set) {
        mpLauncher->resetEpisodeSet();
        mpLauncher->setEpisodeSet(set);
        gui().open(kOptionsGUI);
        mpUnits->update();
        cUnit* unit = gui().peekGUI(kOptionsGUI);
        if (unit == nullptr || !unit->isKindOf(&Options::DTI)) return nullptr;
        auto* options = static_cast<Options*>(unit);
        options->setRoutine(Options::OPEN);
        mpUnits->update();
        frame();  // the input wait runs out
        return options;
    }
    // One frame with `buttons` freshly pressed; `held` presses them as a
    // repeat of an earlier press instead.
    void frame(std::initializer_list<u32> buttons = {}, bool held = false) {
        for (u32 b : buttons) {
            pad().mOn[b] = true;
            pad().mWasOn[b] = held;
            pad().mTrigger[b] = !held;
            pad().mRepeat[b].mRepeat = true;
        }
        mpUnits->update();
        for (u32 b : buttons) {
            pad().mOn[b] = pad().mTrigger[b] = pad().mWasOn[b] = false;
            pad().mRepeat[b].mRepeat = false;
        }
        mpUnits->update();  // the input wait runs out again
        mpUnits->update();
        mpUnits->update();
    }
    void presses(u32 button, u32 count) {
        for (u32 i = 0; i < count; ++i) frame({button});
    }
    // A press on the system dialog once it takes answers, played out.
    void dialogFrame(std::initializer_list<u32> buttons) {
        const auto* dialog = kxCast<uSysMsgGUI>(gui().peekGUI(20));
        nDialogTest::answer(dialog, [&] { frame(); }, [&] { frame(buttons); });
    }
    bool dialogOpens() {
        return nDialogTest::untilOpen(kxCast<uSysMsgGUI>(gui().peekGUI(20)), [&] { frame(); });
    }
    // The menu cursor on `entry` and its page's items in focus.
    void enterEntry(u32 entry) {
        presses(Options::BUTTON_DOWN, entry);
        frame({Options::BUTTON_DECIDE});
    }
};

TEST(OptionsMenu, EntriesLeadToThePagesOfTheSetting) {
    struct Case {
        bool collection;
        bool special;
        s32 pages[Options::MENU_PANEL_NUM];
        s32 labels[Options::MENU_PANEL_NUM];
    };
    const Case cases[] = {
        {true, false, {1, 2, 3, 4, 5, 6, 9, -1}, {2, 3, 4, 6, 7, 5, 10, -1}},
        {false, false, {0, 1, 2, 4, 5, 6, 8, 9}, {1, 2, 3, 6, 7, 5, 9, 10}},
        {false, true, {0, 1, 2, 4, 5, 7, 8, 9}, {1, 2, 3, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        for (s32 entry = 0; entry < s32(Options::MENU_PANEL_NUM); ++entry) {
            EXPECT_EQ(Options::pageOfMenuEntry(entry, c.collection, c.special), c.pages[entry])
                << c.collection << c.special << " entry " << entry;
            EXPECT_EQ(Options::menuLabelOf(entry, c.collection, c.special), c.labels[entry]);
        }
    }
    EXPECT_EQ(Options::pageOfMenuEntry(8, true, false), -1);
    EXPECT_EQ(Options::pageOfMenuEntry(-1, false, false), -1);
    // Rows: the items and the default button; the two save/load panels.
    const u32 rows[Options::PAGE_NUM] = {2, 4, 7, 3, 5, 0, 2, 0, 0, 0};
    for (s32 page = 0; page < Options::PAGE_NUM; ++page) EXPECT_EQ(Options::rowCount(page), rows[page]) << page;
}

TEST_F(OptionsScreenTest, TheMenuCursorWrapsOverTheEntriesAndShowsOnlyItsPage) {
    struct Case {
        s32 set;
        u8 entries;
        s32 firstPage;
    };
    for (const Case& c : {Case{sLauncher::EPISODE_COLLECTION, 7, 1}, Case{sLauncher::EPISODE_QK, 8, 0}}) {
        SCOPED_TRACE(c.set);
        Options* options = open(c.set);
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->getRoutine(), Options::SHOWN);
        EXPECT_EQ(options->mMenuNum, c.entries);
        EXPECT_EQ(options->getPage(), c.firstPage);
        EXPECT_FALSE(options->menuPanel(7)->isActive() && c.entries == 7) << "the collection hides the eighth entry";
        frame({Options::BUTTON_UP});
        EXPECT_EQ(options->mMenuCursor, c.entries - 1) << "up from the first entry wraps";
        frame({Options::BUTTON_DOWN});
        frame({Options::BUTTON_DOWN});
        EXPECT_EQ(options->mMenuCursor, 1);
        const s32 page = options->getPage();
        EXPECT_EQ(page, c.firstPage + 1);
        for (s32 other : {0, 1, 2, 3, 6}) {
            cGUIInstance* container = options->pageContainer(other);
            ASSERT_NE(container, nullptr);
            EXPECT_EQ(container->isActive(), other == page) << "container of page " << other;
        }
        EXPECT_EQ(nTitleGUI::sequenceOf(options->menuPanel(1)), Options::SEQ_SELECTED);
        EXPECT_EQ(nTitleGUI::sequenceOf(options->menuPanel(0)), Options::SEQ_PLAIN);
        frame({Options::BUTTON_CANCEL});
        EXPECT_EQ(options->getRoutine(), Options::FINISHED);
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
    }
}

TEST_F(OptionsScreenTest, ValuesStepWithinTheirRangesAndWriteThrough) {
    struct Case {
        u32 entry;  // collection menu entry
        u32 item;
        u8 sOption::*field;
        u8 start;
        u32 rights;
        u32 lefts;
        u8 expected;
    };
    const Case cases[] = {
        {0, 0, &sOption::mBgmSetting, 0, 1, 0, 1},
        {0, 2, &sOption::mVoiceSetting, 1, 3, 0, 1},         // stops at the last value
        {1, 4, &sOption::mTransparencySetting, 1, 5, 0, 2},  // three values
        {1, 5, &sOption::mPageTimeSetting, 2, 9, 2, 3},      // six values
        {1, 3, &sOption::mSkipUnreadSetting, 1, 0, 4, 0},    // stops at 0
        {2, 1, &sOption::mVoiceLanguageSetting, 0, 1, 0, 1},
        {5, 0, &sOption::mAssist, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " item " << c.item);
        mpOption->*c.field = c.start;
        Options* options = open(sLauncher::EPISODE_COLLECTION);
        ASSERT_NE(options, nullptr);
        enterEntry(c.entry);
        ASSERT_EQ(options->mFocus, Options::FOCUS_ITEMS);
        presses(Options::BUTTON_DOWN, c.item);
        ASSERT_EQ(options->mItemCursor, c.item);
        EXPECT_EQ(nTitleGUI::sequenceOf(options->rowPanel(options->getPage(), c.item)), Options::SEQ_SELECTED);
        presses(Options::BUTTON_RIGHT, c.rights);
        presses(Options::BUTTON_LEFT, c.lefts);
        EXPECT_EQ(mpOption->*c.field, c.expected) << "written while the screen is open";
        EXPECT_EQ(options->getValue(options->getPage(), c.item), c.expected);
        frame({Options::BUTTON_CANCEL});
        frame({Options::BUTTON_CANCEL});
        ASSERT_EQ(options->getRoutine(), Options::FINISHED);
        EXPECT_EQ(options->mChanged, c.expected != c.start ? 1 : 0);
        EXPECT_EQ(options->isAnyItemChanged(options->getPage()), c.expected != c.start);
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
    }
}

TEST_F(OptionsScreenTest, AStepAtAnEndChangesNothingAndTheGamePageHoldsUnderARepeat) {
    mpOption->mBgmSetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(0);
    EXPECT_FALSE(options->valueDown());
    EXPECT_NE(nTitleGUI::sequenceOf(options->rowPanel(Options::PAGE_SOUND, 0)), Options::SEQ_DOWN_END);
    EXPECT_TRUE(options->valueUp());
    EXPECT_EQ(nTitleGUI::sequenceOf(options->rowPanel(Options::PAGE_SOUND, 0)), Options::SEQ_UP_END);
    EXPECT_FALSE(options->valueUp());
    // The default button takes no value.
    presses(Options::BUTTON_DOWN, 3);
    EXPECT_EQ(options->mItemCursor, 3);
    EXPECT_FALSE(options->valueUp());
    frame({Options::BUTTON_CANCEL});
    frame({Options::BUTTON_DOWN});
    enterEntry(0);
    ASSERT_EQ(options->getPage(), Options::PAGE_GAME);
    frame({Options::BUTTON_UP}, true);
    EXPECT_EQ(options->mItemCursor, 0) << "a repeat does not wrap on the game page";
    EXPECT_EQ(options->mGameRowsShifted, 0);
    frame({Options::BUTTON_UP});
    EXPECT_EQ(options->mItemCursor, 6) << "a fresh press wraps to the default button";
    EXPECT_EQ(options->mGameRowsShifted, 1) << "and the rows scroll down one";
    presses(Options::BUTTON_UP, 5);
    EXPECT_EQ(options->mItemCursor, 1);
    EXPECT_EQ(options->mGameRowsShifted, 1) << "row 1 is in view";
    frame({Options::BUTTON_UP});
    EXPECT_EQ(options->mGameRowsShifted, 0) << "row 0 scrolls the rows back";
    frame({Options::BUTTON_DOWN});
    frame({Options::BUTTON_DOWN}, true);
    presses(Options::BUTTON_DOWN, 4);
    ASSERT_EQ(options->mItemCursor, 6);
    ASSERT_EQ(options->mGameRowsShifted, 1);
    frame({Options::BUTTON_CANCEL});
    EXPECT_EQ(options->mGameRowsShifted, 0) << "the menu's focus shows rows 0-5";
}

TEST_F(OptionsScreenTest, TheDefaultButtonRestoresThePagesDefaults) {
    mpOption->mDefaultValue[1][4] = 1;
    mpOption->mDefaultValue[1][5] = 1;
    mpOption->mVibrationSetting = 1;
    mpOption->mTransparencySetting = 2;
    mpOption->mPageTimeSetting = 4;
    mpOption->mBgmSetting = 1;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(1);
    presses(Options::BUTTON_UP, 1);
    ASSERT_EQ(options->mItemCursor, 6);
    frame({Options::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    EXPECT_EQ(mpOption->mVibrationSetting, 0);
    EXPECT_EQ(mpOption->mTransparencySetting, 1);
    EXPECT_EQ(mpOption->mPageTimeSetting, 1);
    EXPECT_EQ(mpOption->mBgmSetting, 1) << "another page keeps its values";
    EXPECT_TRUE(options->isAnyItemChanged(Options::PAGE_GAME));
    EXPECT_FALSE(options->isAnyItemChanged(Options::PAGE_SOUND));
}

TEST_F(OptionsScreenTest, ADisplayItemIsStoredAtOnceAndTheLanguageItemsStayOutOfAGame) {
    auto* save = kxNew<sAppSaveData>();
    const std::string envFile = mDir.host("env_option.ini");
    mpOption->mScreenSetting = 0;
    mpOption->mVoiceLanguageSetting = 0;
    Options* options = open(sLauncher::EPISODE_VX);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(std::filesystem::exists(envFile)) << "a game's opening applies the display";
    enterEntry(3);
    ASSERT_EQ(options->getPage(), Options::PAGE_DISPLAY);
    frame({Options::BUTTON_DOWN});
    std::filesystem::remove(envFile);
    frame({Options::BUTTON_RIGHT});
    EXPECT_EQ(mpOption->mScreenSetting, 1);
    EXPECT_FALSE(std::filesystem::exists(envFile)) << "stored only while the cursor is on it";
    frame({Options::BUTTON_DOWN});
    EXPECT_EQ(options->mItemCursor, 2);
    EXPECT_TRUE(std::filesystem::exists(envFile)) << "put into effect as the cursor leaves";
    kxDelete(save);
    options->applyItem(Options::PAGE_LANGUAGE, 1, 1, false);
    EXPECT_EQ(mpOption->mVoiceLanguageSetting, 0) << "the language page belongs to the collection";
    EXPECT_EQ(options->getValue(Options::PAGE_LANGUAGE, 1), 0);
    // Values past an item's range are refused.
    options->applyItem(Options::PAGE_GAME, 4, 3, false);
    EXPECT_NE(mpOption->mTransparencySetting, 3);
}

// Save and load in a game: the save/load screen starts in the chosen mode
// with the screen's save/load flag set (its owner runs the list's fades
// meanwhile). A load is closed by the owner; a save list the player leaves
// hands the main step back.
TEST_F(OptionsScreenTest, SaveOrLoadInAGameStartsTheSaveLoadScreenAndWaitsForIt) {
    struct Case {
        const char* mWhat;
        u32 mItem;
        s32 mMode;
    };
    for (const Case& c : {Case{"load", 1, uSaveLoadGUI::MODE_LOAD}, Case{"save", 0, uSaveLoadGUI::MODE_SAVE}}) {
        SCOPED_TRACE(c.mWhat);
        Options* options = open(sLauncher::EPISODE_QK);
        ASSERT_NE(options, nullptr);
        auto* list = static_cast<uSaveLoadGUI*>(gui().getGUI(54));
        ASSERT_NE(list, nullptr);
        mpUnits->update();
        ASSERT_EQ(options->getPage(), Options::PAGE_SAVE_LOAD);
        frame({Options::BUTTON_DECIDE});
        presses(Options::BUTTON_DOWN, c.mItem);
        EXPECT_EQ(nTitleGUI::sequenceOf(options->rowPanel(Options::PAGE_SAVE_LOAD, c.mItem)), Options::SEQ_SELECTED);
        EXPECT_EQ(nTitleGUI::sequenceOf(options->menuPanel(0)), Options::SEQ_OWNER);
        pad().mOn[Options::BUTTON_DECIDE] = pad().mTrigger[Options::BUTTON_DECIDE] = true;
        mpUnits->update();
        pad().mOn[Options::BUTTON_DECIDE] = pad().mTrigger[Options::BUTTON_DECIDE] = false;
        EXPECT_EQ(options->mSaveChoice, c.mItem == 0 ? 1 : 0);
        if (options->getRoutine() == Options::SAVE_LOAD) mpUnits->update();
        EXPECT_EQ(options->getRoutine(), Options::SAVE_LOAD_WAIT);
        EXPECT_EQ(options->mLoadChosen, 1);
        EXPECT_EQ(list->mMode, c.mMode);
        EXPECT_NE(list->getRoutine(), u32(uSaveLoadGUI::ROUTINE_IDLE));
        if (c.mMode == uSaveLoadGUI::MODE_LOAD) {
            options->setRoutine(Options::AFTER_LOAD);
            mpUnits->update();
            EXPECT_EQ(options->getRoutine(), Options::FINISHED);
            EXPECT_EQ(options->mChanged, 0) << "nothing changed";
            continue;
        }
        // In a game the options-open flag is set; the list opens, takes the
        // cancel, fades and closes, and the options screen takes over again.
        ASSERT_NE(sOption::getInstance(), nullptr);
        sOption::getInstance()->mOptionOpen = true;
        for (u32 f = 0; f < 30 && list->getRoutine() != uSaveLoadGUI::ROUTINE_INPUT; ++f) frame();
        frame({uSaveLoadGUI::BUTTON_CANCEL});
        for (u32 f = 0; f < 60 && list->getRoutine() != uSaveLoadGUI::ROUTINE_IDLE; ++f) frame();
        EXPECT_EQ(list->getRoutine(), u32(uSaveLoadGUI::ROUTINE_IDLE));
        EXPECT_EQ(list->getResult(), uSaveLoadGUI::RESULT_CLOSED);
        for (u32 f = 0; f < 60 && options->getRoutine() != Options::SHOWN; ++f) frame();
        sOption::getInstance()->mOptionOpen = false;
        EXPECT_EQ(options->getRoutine(), Options::SHOWN);
        EXPECT_EQ(options->mLoadChosen, 0);
        EXPECT_EQ(options->mFocus, Options::FOCUS_ITEMS) << "back on the save panel";
    }
}

}  // namespace

// Closing writes the system file once when anything changed, and nothing
// when nothing did.
TEST_F(OptionsScreenTest, ClosingWritesTheSystemFileOnlyAfterAChange) {
    MemorySaveStorage storage;
    auto* save = kxNew<sAppSaveData>();
    save->setStorage(&storage);
    save->setup();
    gui().getGUI(19);
    mpUnits->update();
    const auto closeAndWait = [&](Options* options) {
        frame({Options::BUTTON_CANCEL});
        frame({Options::BUTTON_CANCEL});
        for (u32 i = 0; i < 400 && options->getRoutine() != Options::FINISHED; ++i) {
            mpUnits->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return options->getRoutine() == Options::FINISHED;
    };
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(0);
    ASSERT_TRUE(closeAndWait(options));
    EXPECT_FALSE(storage.exists("gear_sys.dat")) << "nothing changed, nothing written";

    mpOption->mBgmSetting = 0;
    options->setRoutine(Options::OPEN);
    mpUnits->update();
    frame();
    enterEntry(0);
    frame({Options::BUTTON_RIGHT});
    ASSERT_EQ(mpOption->mBgmSetting, 1);
    ASSERT_TRUE(closeAndWait(options));
    EXPECT_TRUE(storage.exists("gear_sys.dat")) << "the change is written";
    EXPECT_FALSE(save->isGameImageLocked()) << "the save ended";
    gui().closeAll();
    mpUnits->update();
    mpUnits->update();
    kxDelete(save);
}

// A failed write of the changes is filed again only once the player has
// answered its failure message, each time: unanswered over many frames, the
// storage is asked once.
TEST_F(OptionsScreenTest, AFailedWriteIsFiledAgainOnlyAfterEachFailureIsAnswered) {
    constexpr s32 kFailedSystemWrite = 32;
    MemorySaveStorage storage;
    auto* save = kxNew<sAppSaveData>();
    save->setStorage(&storage);
    save->setup();
    auto* dialog = static_cast<uSysMsgGUI*>(gui().getGUI(20));
    ASSERT_NE(dialog, nullptr);
    gui().getGUI(19);
    mpUnits->update();
    mpOption->mBgmSetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(0);
    frame({Options::BUTTON_RIGHT});
    ASSERT_EQ(mpOption->mBgmSetting, 1);
    storage.mFailWrites = 2;
    frame({Options::BUTTON_CANCEL});
    frame({Options::BUTTON_CANCEL});
    u32 failure = 0;
    const auto asked = [&] {
        return storage.mWriteCalls.load() >= failure && dialog->getRoutine() == uSysMsgGUI::ANSWER &&
               dialog->mMessageNo == kFailedSystemWrite;
    };
    const auto frames = [&](u32 count, bool untilAsked) {
        for (u32 i = 0; i < count && !(untilAsked && asked()); ++i) {
            mpUnits->update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (failure = 1; failure <= 2; ++failure) {
        frames(3000, true);
        ASSERT_TRUE(asked()) << "failure " << failure << ": message " << dialog->mMessageNo;
        frames(100, false);
        EXPECT_EQ(storage.mWriteCalls.load(), failure) << "nothing filed again before the answer";
        EXPECT_EQ(options->getRoutine(), Options::CLOSING);
        dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    }
    for (u32 i = 0; i < 3000 && options->getRoutine() != Options::FINISHED; ++i) frames(1, false);
    EXPECT_EQ(options->getRoutine(), Options::FINISHED);
    EXPECT_EQ(storage.mWriteCalls.load(), 3u);
    EXPECT_TRUE(storage.exists("gear_sys.dat"));
    gui().closeAll();
    mpUnits->update();
    mpUnits->update();
    kxDelete(save);
}

// The questions go through the system dialog: the defaults come back only
// once it is answered, and leaving for the title files the title request
// the owner leaves on (through its saving screen) after the screen has closed.
TEST_F(OptionsScreenTest, TheQuestionsWaitForTheSystemDialog) {
    auto* question = static_cast<uSysMsgGUI*>(gui().getGUI(20));
    ASSERT_NE(question, nullptr);
    mpUnits->update();
    mpOption->mBgmSetting = 1;
    mpOption->mQuit = false;
    mpOption->mTitleRequest = 0;
    Options* options = open(sLauncher::EPISODE_QK);
    ASSERT_NE(options, nullptr);
    enterEntry(1);
    ASSERT_EQ(options->getPage(), Options::PAGE_SOUND);
    frame({Options::BUTTON_UP});
    frame({Options::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::RESTORE_DEFAULTS);
    EXPECT_TRUE(dialogOpens());
    EXPECT_EQ(mpOption->mBgmSetting, 1) << "nothing before the answer";
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    EXPECT_EQ(mpOption->mBgmSetting, 0);
    EXPECT_FALSE(question->isBusy());

    frame({Options::BUTTON_CANCEL});
    presses(Options::BUTTON_DOWN, 5);
    ASSERT_EQ(options->getPage(), Options::PAGE_TITLE);
    frame({Options::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::QUIT);
    EXPECT_TRUE(dialogOpens());
    EXPECT_EQ(mpOption->mTitleRequest, 0);
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    for (u32 i = 0; i < 4 && options->getRoutine() != Options::FINISHED; ++i) mpUnits->update();
    EXPECT_EQ(options->getRoutine(), Options::FINISHED);
    EXPECT_EQ(mpOption->mTitleRequest, 1) << "the owner saves and leaves";
    EXPECT_FALSE(mpOption->mQuit) << "the title is not quitting";
    EXPECT_EQ(options->mSaveChoice, 1);
    mpOption->mTitleRequest = 0;
}

// Each question can be declined: "no" keeps the values and the screen open.
TEST_F(OptionsScreenTest, ADeclinedQuestionKeepsTheScreenAsItWas) {
    auto* question = static_cast<uSysMsgGUI*>(gui().getGUI(20));
    ASSERT_NE(question, nullptr);
    mpUnits->update();
    mpOption->mBgmSetting = 1;
    Options* options = open(sLauncher::EPISODE_QK);
    ASSERT_NE(options, nullptr);
    enterEntry(1);
    frame({Options::BUTTON_UP});
    frame({Options::BUTTON_DECIDE});
    ASSERT_TRUE(dialogOpens());
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    EXPECT_EQ(mpOption->mBgmSetting, 1) << "the defaults were declined";

    frame({Options::BUTTON_CANCEL});
    presses(Options::BUTTON_DOWN, 5);
    ASSERT_EQ(options->getPage(), Options::PAGE_TITLE);
    frame({Options::BUTTON_DECIDE});
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});  // not saving first
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});  // and not leaving either
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    EXPECT_FALSE(mpOption->mQuit);
    EXPECT_EQ(mpOption->mTitleRequest, 0);
}

// Quitting after saving goes through the save screen, which quits once the
// game is saved; the title request stays clear.
TEST_F(OptionsScreenTest, QuittingThroughSavingOpensTheSaveScreen) {
    auto* question = static_cast<uSysMsgGUI*>(gui().getGUI(20));
    auto* list = static_cast<uSaveLoadGUI*>(gui().getGUI(54));
    ASSERT_NE(question, nullptr);
    ASSERT_NE(list, nullptr);
    mpUnits->update();
    Options* options = open(sLauncher::EPISODE_QK);
    ASSERT_NE(options, nullptr);
    presses(Options::BUTTON_DOWN, 7);
    ASSERT_EQ(options->getPage(), Options::PAGE_QUIT);
    frame({Options::BUTTON_DECIDE});
    ASSERT_EQ(options->getRoutine(), Options::QUIT_DIALOG);
    EXPECT_EQ(question->mMessageNo, 54) << "save before quitting?";
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    for (u32 i = 0; i < 4 && options->getRoutine() == Options::SAVE_LOAD; ++i) mpUnits->update();
    EXPECT_EQ(options->getRoutine(), Options::SAVE_LOAD_WAIT) << "the screen waits for the save screen";
    EXPECT_EQ(list->mMode, uSaveLoadGUI::MODE_SAVE);
    EXPECT_TRUE(mpOption->mQuit);
    EXPECT_EQ(mpOption->mTitleRequest, 0);
    mpOption->mQuit = false;
}

// Closing hands the pointer back to a point-out the screen covered (not on
// the way to the title), and a cancel still held after it does not reach
// the story's message input.
TEST_F(OptionsScreenTest, ClosingResumesTheCoveredPointOutAndHoldsBackTheCancel) {
    auto* scenario = kxNew<sOptionsScenarioQK>();
    auto* input = kxNew<uMsgInput>();
    scenario->setMsgInput(input);
    auto* panel = kxNew<uSubPanelCtrlGUI>();
    auto* pointOut = kxNew<uPointOutCtrl>();
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_POINT_OUT].set(pointOut);
    gui().setGUI(33, panel);
    struct Case {
        const char* mWhat;
        s32 mState;
        u8 mTitle;
        bool mHeld;
        bool mResumed;
    };
    const Case cases[] = {
        {"pointing, cancel held", uSubPanelCtrlGUI::STATE_POINT_OUT, 0, true, true},
        {"pointing, cancel released", uSubPanelCtrlGUI::STATE_POINT_OUT, 0, false, true},
        {"leaving for the title", uSubPanelCtrlGUI::STATE_POINT_OUT, 1, true, false},
        {"no point-out running", 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        panel->mState = c.mState;
        input->mWaitCancelRelease = 0;
        pointOut->movePointer(uPointOutCtrl::cPointerInput{}, 1920.0f, 1080.0f);  // no press latched
        mpOption->mTitleRequest = c.mTitle;
        Options* options = open(sLauncher::EPISODE_QK);
        ASSERT_NE(options, nullptr);
        options->setRoutine(Options::CLOSING);
        pad().mOn[Options::BUTTON_CANCEL] = c.mHeld;
        for (u32 i = 0; i < 60 && options->getRoutine() != Options::FINISHED; ++i) mpUnits->update();
        pad().mOn[Options::BUTTON_CANCEL] = false;
        EXPECT_EQ(options->getRoutine(), Options::FINISHED);
        EXPECT_EQ(input->mWaitCancelRelease, c.mHeld ? 1 : 0);
        EXPECT_EQ(pointOut->isPointerOnButton(), c.mResumed) << "the closing press moves no cursor";
    }
    mpOption->mTitleRequest = 0;
    gui().setGUI(33, nullptr);
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_POINT_OUT].set(nullptr);
    scenario->setMsgInput(nullptr);
    for (KxObject* object : std::vector<KxObject*>{pointOut, panel, input, scenario}) kxDelete(object);
}

// While the save data suppresses saving, changes stay unwritten; a close
// with nothing to write lifts the suppression.
TEST_F(OptionsScreenTest, SuppressedSavingLeavesChangesUnwrittenUntilAQuietClose) {
    MemorySaveStorage storage;
    auto* save = kxNew<sAppSaveData>();
    save->setStorage(&storage);
    save->setup();
    gui().getGUI(19);
    mpUnits->update();
    mpOption->mBgmSetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    const auto closeAfter = [&](bool change) {
        options->setRoutine(Options::OPEN);
        mpUnits->update();
        frame();
        enterEntry(0);
        if (change) frame({mpOption->mBgmSetting == 0 ? u32(Options::BUTTON_RIGHT) : u32(Options::BUTTON_LEFT)});
        frame({Options::BUTTON_CANCEL});
        frame({Options::BUTTON_CANCEL});
        for (u32 i = 0; i < 400 && options->getRoutine() != Options::FINISHED; ++i) {
            mpUnits->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return options->getRoutine() == Options::FINISHED;
    };
    save->mSaveSuppressed = 1;
    ASSERT_TRUE(closeAfter(true));
    EXPECT_EQ(mpOption->mBgmSetting, 1);
    EXPECT_FALSE(storage.exists("gear_sys.dat")) << "suppressed";
    EXPECT_EQ(save->mSaveSuppressed, 1);
    ASSERT_TRUE(closeAfter(false));
    EXPECT_EQ(save->mSaveSuppressed, 0) << "nothing to write lifts it";
    ASSERT_TRUE(closeAfter(true));
    EXPECT_TRUE(storage.exists("gear_sys.dat"));
    gui().closeAll();
    mpUnits->update();
    mpUnits->update();
    kxDelete(save);
}

// The key list: entry 4 of a game's menu.
class OptionsKeyListTest : public OptionsScreenTest {
public:
    using KeyList = Options::cVaskOptionKeyConfig;
    void SetUp() override {
        OptionsScreenTest::SetUp();
        mpKeyboard = kxNew<sKeyboard>();
        mpQuestion = static_cast<uSysMsgGUI*>(gui().getGUI(20));
        mpUnits->update();
    }
    void TearDown() override {
        kxDelete(mpKeyboard);
        OptionsScreenTest::TearDown();
    }
    KeyList* openList() {
        Options* options = open(sLauncher::EPISODE_QK);
        if (options == nullptr) return nullptr;
        mpOptions = options;
        enterEntry(4);
        return options->getPage() == Options::PAGE_KEYS ? options->getKeyConfig() : nullptr;
    }
    // One frame in which `key` is newly pressed on the keyboard.
    void keyFrame(u8 key) {
        mpKeyboard->On[key / 32] |= 1u << (key % 32);
        mpKeyboard->Trg[key / 32] |= 1u << (key % 32);
        mpUnits->update();
        for (u32 i = 0; i < 8; ++i) mpKeyboard->On[i] = mpKeyboard->Trg[i] = 0;
        frame();
    }
    // The system dialog's first (yes) or second (no) answer.
    void answer(bool yes) {
        if (!yes) dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
        dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    }

    sKeyboard* mpKeyboard = nullptr;
    uSysMsgGUI* mpQuestion = nullptr;
    Options* mpOptions = nullptr;
};

TEST_F(OptionsKeyListTest, AKeyHeldByAnotherRowSwapsAndAppliesToThePadOnlyWhenAccepted) {
    KeyList* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(mpQuestion, nullptr);
    EXPECT_EQ(list->getState(), KeyList::NAVIGATING);
    EXPECT_EQ(mpOptions->mFocus, Options::FOCUS_ITEMS);
    frame({Options::BUTTON_DECIDE});
    ASSERT_EQ(list->getState(), KeyList::CAPTURING);
    keyFrame('Q');  // row 5's key
    EXPECT_EQ(list->getState(), KeyList::NAVIGATING);
    EXPECT_EQ(list->getKey(0), u32('Q'));
    EXPECT_EQ(list->getKey(5), u32(' ')) << "row 5 takes row 0's old key";
    EXPECT_EQ(mpPad->getKey(0, 0), u32(' ')) << "nothing applied yet";
    EXPECT_TRUE(mpOptions->isAnyItemChanged(Options::PAGE_KEYS));

    frame({Options::BUTTON_CANCEL});
    EXPECT_EQ(list->getState(), KeyList::APPLY_DIALOG);
    EXPECT_TRUE(mpQuestion->isBusy());
    answer(true);
    EXPECT_EQ(list->getState(), KeyList::IDLE);
    EXPECT_EQ(mpOptions->mFocus, Options::FOCUS_MENU);
    EXPECT_EQ(mpOption->mKeyAssign[0], u32('Q'));
    EXPECT_EQ(mpOption->mKeyAssign[5], u32(' '));
    for (u32 button : {0u, 3u, 27u, 51u}) EXPECT_EQ(mpPad->getKey(button, 0), u32('Q')) << button;
    for (u32 button : {6u, 36u, 41u, 42u}) EXPECT_EQ(mpPad->getKey(button, 0), u32(' ')) << button;
}

TEST_F(OptionsKeyListTest, CancelWithoutChangesLeavesAtOnceAndADiscardRestoresTheStoredKeys) {
    std::unique_ptr<sAppSound, void (*)(sAppSound*)> sound{kxNew<sAppSound>(), [](sAppSound* s) { kxDelete(s); }};
    KeyList* list = openList();
    ASSERT_NE(list, nullptr);
    frame({Options::BUTTON_CANCEL});
    EXPECT_EQ(list->getState(), KeyList::IDLE);
    EXPECT_FALSE(mpQuestion->isBusy()) << "no question without a change";
    EXPECT_EQ(mpOptions->mFocus, Options::FOCUS_MENU);

    frame({Options::BUTTON_DECIDE});
    frame({Options::BUTTON_DOWN});
    frame({Options::BUTTON_DECIDE});
    ASSERT_EQ(list->getState(), KeyList::CAPTURING);
    // Enter, Escape and F12 are scanned but not assignable.
    for (u8 key : {u8(13), u8(27), u8(123)}) {
        keyFrame(key);
        EXPECT_EQ(list->getState(), KeyList::CAPTURING) << int(key);
        EXPECT_EQ(sound->getLastRequest(), sAppSound::SYSTEM_SE_REQUESTS[KeyList::SOUND_REFUSED]) << int(key);
    }
    keyFrame(105);
    EXPECT_EQ(list->getKey(1), 105u);
    frame({Options::BUTTON_CANCEL});
    ASSERT_EQ(list->getState(), KeyList::APPLY_DIALOG);
    answer(false);
    EXPECT_EQ(list->getState(), KeyList::IDLE);
    EXPECT_EQ(list->getKey(1), u32('Z'));
    EXPECT_EQ(mpOption->mKeyAssign[1], u32('Z'));
    EXPECT_FALSE(mpOptions->isAnyItemChanged(Options::PAGE_KEYS));
}

TEST_F(OptionsKeyListTest, OnlyAFreshPressWrapsBetweenTheFirstRowAndTheDefaultButton) {
    KeyList* list = openList();
    ASSERT_NE(list, nullptr);
    frame({Options::BUTTON_UP}, true);
    EXPECT_EQ(list->getCursorRow(), 0) << "a repeat stays on row 0";
    frame({Options::BUTTON_UP});
    EXPECT_TRUE(list->isOnDefault());
    EXPECT_EQ(list->getTop(), KeyList::TOP_LAST);
    EXPECT_EQ(list->getBottomMode(), KeyList::BOTTOM_SLOT8);
    frame({Options::BUTTON_DOWN}, true);
    EXPECT_TRUE(list->isOnDefault()) << "a repeat stays on the default button";
    frame({Options::BUTTON_UP});
    EXPECT_EQ(list->getCursorRow(), 19);
    frame({Options::BUTTON_DOWN});
    frame({Options::BUTTON_DOWN});
    EXPECT_EQ(list->getCursorRow(), 0);
    EXPECT_EQ(list->getBottomMode(), KeyList::BOTTOM_HIDDEN);

    // Past slot 8 the list scrolls a row and shows rows 1-8.
    presses(Options::BUTTON_DOWN, 8);
    for (u32 i = 0; i < 8 && list->getState() == KeyList::SCROLLING; ++i) mpUnits->update();
    EXPECT_EQ(list->getState(), KeyList::NAVIGATING);
    EXPECT_EQ(list->getTop(), 1);
    EXPECT_EQ(list->getCursorRow(), 8);
    EXPECT_EQ(list->slotRow(1), 1);
    EXPECT_EQ(list->slotRow(0), 0);
}

TEST_F(OptionsKeyListTest, RestoreDefaultsChangesOnlyTheWorkingKeys) {
    mpOption->mKeyAssign[2] = 'K';
    mpPad->assignKey(2, 'K');
    KeyList* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getKey(2), u32('K'));
    frame({Options::BUTTON_UP});
    frame({Options::BUTTON_DECIDE});
    ASSERT_EQ(list->getState(), KeyList::RESTORE_DIALOG);
    answer(true);
    EXPECT_EQ(list->getState(), KeyList::NAVIGATING);
    EXPECT_EQ(list->getKey(2), u32('R'));
    EXPECT_EQ(mpOption->mKeyAssign[2], u32('K')) << "stored only by the apply question";
    EXPECT_EQ(mpPad->getKey(2, 0), u32('K'));
}

// Accepted keys reach the system file when the screen closes.
TEST_F(OptionsKeyListTest, ClosingAfterAcceptedKeysWritesThemIntoTheSystemFile) {
    MemorySaveStorage storage;
    auto* save = kxNew<sAppSaveData>();
    save->setStorage(&storage);
    save->setup();
    gui().getGUI(19);
    mpUnits->update();
    nTutorialIconsTest::HeldLayout iconLayout;
    auto* icons = kxCast<uTutorialButtonIconGUI>(gui().getGUI(73));
    ASSERT_NE(icons, nullptr);
    mpUnits->update();
    cTutorialButtonIconList row;
    row.add(0, 3, 0.0f, 0.0f);
    icons->addIcon(row);
    ASSERT_EQ(icons->getListCount(1), 1u);
    // A rectangle no glyph has: only a refresh puts the button's back.
    icons->mList[0][0].mGlyphRect[0] = -1.0f;
    KeyList* list = openList();
    ASSERT_NE(list, nullptr);
    frame({Options::BUTTON_DECIDE});
    keyFrame('P');
    frame({Options::BUTTON_CANCEL});
    answer(true);
    ASSERT_EQ(mpOptions->mFocus, Options::FOCUS_MENU);
    frame({Options::BUTTON_CANCEL});
    for (u32 i = 0; i < 400 && mpOptions->getRoutine() != Options::FINISHED; ++i) {
        mpUnits->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(mpOptions->getRoutine(), Options::FINISHED);
    EXPECT_TRUE(storage.exists("gear_sys.dat"));
    EXPECT_EQ(save->getSystem()[nSaveBlock::sys::OPTION_KEY_ASSIGN], 'P');
    EXPECT_NE(icons->mList[0][0].mGlyphRect[0], -1.0f) << "the tutorial icons show the new key";
    gui().closeAll();
    mpUnits->update();
    mpUnits->update();
    kxDelete(save);
}

// The message numbers of the screen's texts, where the game page lists its
// items out of message order and the display page names its screen modes.
TEST(OptionsTexts, RowsAndValuesTakeTheirOwnMessages) {
    struct Case {
        s32 page;
        u32 row;
        s32 label;
        s32 description;
    };
    const Case rows[] = {
        {Options::PAGE_SAVE_LOAD, 1, 12, 62}, {Options::PAGE_SOUND, 2, 15, 65},   {Options::PAGE_SOUND, 3, 55, 66},
        {Options::PAGE_GAME, 2, 19, 70},      {Options::PAGE_GAME, 4, 18, 69},    {Options::PAGE_GAME, 5, 23, 74},
        {Options::PAGE_GAME, 6, 55, 66},      {Options::PAGE_LANGUAGE, 1, 21, 72}, {Options::PAGE_DISPLAY, 3, 29, 81},
        {Options::PAGE_OKUNOTE, 0, 24, 75},   {Options::PAGE_OKUNOTE, 2, -1, -1},  {Options::PAGE_TITLE, 0, -1, -1},
    };
    for (const Case& c : rows) {
        EXPECT_EQ(Options::labelOf(c.page, c.row), c.label) << c.page << "/" << c.row;
        EXPECT_EQ(Options::descriptionOf(c.page, c.row), c.description) << c.page << "/" << c.row;
    }
    const s32 menu[Options::PAGE_NUM] = {56, 57, 58, 59, 76, 77, 60, 83, 84, 85};
    for (s32 page = 0; page < Options::PAGE_NUM; ++page) EXPECT_EQ(Options::menuDescriptionOf(page), menu[page]);
    struct Value {
        s32 page;
        u32 item;
        u8 value;
        s32 message;
    };
    const Value values[] = {
        {Options::PAGE_SOUND, 0, 1, 87},    {Options::PAGE_GAME, 4, 2, 93},     {Options::PAGE_GAME, 5, 5, 101},
        {Options::PAGE_GAME, 5, 6, -1},     {Options::PAGE_LANGUAGE, 0, 1, 95}, {Options::PAGE_DISPLAY, 1, 0, 88},
        {Options::PAGE_DISPLAY, 1, 1, 90},  {Options::PAGE_DISPLAY, 0, 0, -1},  {Options::PAGE_OKUNOTE, 0, 0, 86},
    };
    for (const Value& v : values)
        EXPECT_EQ(Options::valueMessageOf(v.page, v.item, v.value), v.message) << v.page << "/" << v.item << "=" << int(v.value);
}

namespace {

// The screen on the sample layout with the option texts of both languages.
class OptionsSampleScreenTest : public OptionsScreenTest {
public:
    Layout screenLayout() const override { return nSampleData::optionLayout(); }
    void SetUp() override {
        OptionsScreenTest::SetUp();
        for (const char* language : {"jpn", "eng"}) {
            std::vector<std::string> texts;
            for (const auto& [number, text] : nSampleData::optionMessages(language)) {
                if (texts.size() <= number) texts.resize(number + 1);
                texts[number] = text;
            }
            holdMessages(std::string("msgCommon\\Option_") + language, std::string("Option_") + language, texts);
        }
        // The taps reach the screen through the input actions.
        mpInput = kxNew<sInputAction>();
    }
    static f32 posY(cGUIInstance* panel) {
        return panel != nullptr && panel->isKindOf(&cGUIInstNull::DTI) ? static_cast<cGUIInstNull*>(panel)->getPosY() : -1.0f;
    }
    // One frame with the pointer at (x, y), pressed or released there.
    void pointerFrame(s32 x, s32 y, bool press) {
        // The parts' places as the last frame drew them.
        if (cUnit* unit = gui().peekGUI(kOptionsGUI); unit != nullptr && unit->isKindOf(&Options::DTI))
            static_cast<Options*>(unit)->updateLayout(uGUI::LayoutRect{0, 0, 1280, 720});
        sInputAction::MouseFrame mouse;
        mouse.mX = x;
        mouse.mY = y;
        mouse.mOn = press ? 1u : 0u;
        mouse.mOld = press ? 0u : 1u;
        mouse.mTrigger = press ? 1u : 0u;
        mouse.mRelease = press ? 0u : 1u;
        mouse.mChange = 1u;
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        mpUnits->update();
        sInputAction::MouseFrame still = mouse;
        still.mOld = still.mOn;
        still.mTrigger = still.mRelease = still.mChange = 0;
        mpInput->captureMouse(still);
        mpInput->step(still, false, false);
        mpUnits->update();
        mpUnits->update();
        mpUnits->update();
    }
    // A tap at (x, y): a press and its release.
    void tap(s32 x, s32 y) {
        pointerFrame(x, y, true);
        pointerFrame(x, y, false);
    }
    // The screen point inside row `row` of the page shown, at `dx` from its left.
    static s32 rowX(f32 dx) { return s32(nSampleData::kOptionPageX + dx); }
    static s32 rowY(u32 row) {
        return s32(nSampleData::kOptionPageY + nSampleData::kOptionRowPitch * f32(row) + nSampleData::kOptionRowHeight / 2);
    }
};

}  // namespace

// The description box follows the cursor: the menu entry's page while the
// menu has focus, the row's own text while the items have it, the default
// button's text on the default button.
TEST_F(OptionsSampleScreenTest, TheDescriptionFollowsTheCursorAndTheFocus) {
    Options* options = open(sLauncher::EPISODE_QK);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getDescription(), 56) << "save and load";
    frame({Options::BUTTON_DOWN});
    EXPECT_EQ(options->getDescription(), 57) << "sound";
    frame({Options::BUTTON_DECIDE});
    EXPECT_EQ(options->getDescription(), 63) << "the BGM row";
    presses(Options::BUTTON_DOWN, 3);
    EXPECT_EQ(options->getDescription(), 66) << "the default button";
    frame({Options::BUTTON_CANCEL});
    EXPECT_EQ(options->getDescription(), 57);
    frame({Options::BUTTON_DOWN});
    frame({Options::BUTTON_DECIDE});
    presses(Options::BUTTON_DOWN, 2);
    EXPECT_EQ(options->getDescription(), 70) << "the game page's third row is the subtitles";
    frame({Options::BUTTON_CANCEL});
    presses(Options::BUTTON_DOWN, 2);
    ASSERT_EQ(options->getPage(), Options::PAGE_KEYS);
    EXPECT_EQ(options->getDescription(), 77);
}

// The game page shows six of its seven rows: a fresh press up from the
// first row wraps to the default button and scrolls a row down; the way
// back to the first row scrolls up. The window transparency reaches the
// preview's panels at once.
TEST_F(OptionsSampleScreenTest, TheGamePagePlacesItsRowsScrollsToTheCursorAndPreviewsTheWindow) {
    mpOption->mTransparencySetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(1);
    ASSERT_EQ(options->getPage(), Options::PAGE_GAME);
    for (u32 row = 0; row < 5; ++row) EXPECT_EQ(posY(options->rowPanel(Options::PAGE_GAME, row)), 84.0f * f32(row)) << row;
    EXPECT_EQ(posY(options->rowPanel(Options::PAGE_GAME, 5)), 596.0f) << "waits below the view";
    EXPECT_EQ(posY(options->rowPanel(Options::PAGE_GAME, 6)), 680.0f);
    cGUIInstance* preview = options->findInstance("i_msg_window");
    EXPECT_EQ(posY(preview), 539.0f);

    frame({Options::BUTTON_UP});
    ASSERT_EQ(options->mItemCursor, 6);
    EXPECT_EQ(options->mGameRowsShifted, 1);
    EXPECT_EQ(nTitleGUI::sequenceOf(options->rowPanel(Options::PAGE_GAME, 3)), Options::SEQ_ROWS_DOWN);
    EXPECT_EQ(nTitleGUI::sequenceOf(preview), Options::SEQ_ROW_DOWN_NEXT);
    presses(Options::BUTTON_DOWN, 1);
    ASSERT_EQ(options->mItemCursor, 0);
    EXPECT_EQ(options->mGameRowsShifted, 0);
    EXPECT_EQ(nTitleGUI::sequenceOf(preview), Options::SEQ_ROW_UP_FIRST);

    auto* window = static_cast<cGUIObjPolygon*>(options->findChild(preview, "window_panel"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getVertexAlpha(), 255);
    presses(Options::BUTTON_DOWN, 4);
    frame({Options::BUTTON_RIGHT});
    EXPECT_EQ(window->getVertexAlpha(), 218);
    frame({Options::BUTTON_RIGHT});
    EXPECT_EQ(window->getVertexAlpha(), 125);
    EXPECT_EQ(mpOption->mTransparencySetting, 2);
}

// Pointer: a press on a row selects it, a press on the selected row's
// increase or decrease mark steps its value, a tap on the selected
// default button asks to restore the defaults, and a press on another
// menu entry brings the menu back with that entry's page.
TEST_F(OptionsSampleScreenTest, ThePointerSelectsRowsStepsValuesAndDecides) {
    gui().getGUI(20);
    mpUnits->update();
    mpOption->mSeSetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->getPage(), Options::PAGE_SOUND);
    pointerFrame(rowX(100), rowY(1), true);
    EXPECT_EQ(options->mFocus, Options::FOCUS_ITEMS);
    EXPECT_EQ(options->mItemCursor, 1);
    EXPECT_EQ(mpOption->mSeSetting, 0) << "selecting changes nothing";
    pointerFrame(rowX(100), rowY(1), false);
    const f32 upX = nSampleData::kOptionFrameX + nSampleData::kOptionUpMarkX + nSampleData::kOptionMarkSize / 2;
    tap(rowX(upX), rowY(1));
    EXPECT_EQ(mpOption->mSeSetting, 1);
    tap(rowX(upX), rowY(1));
    EXPECT_EQ(mpOption->mSeSetting, 1) << "no step past the last value";
    tap(rowX(nSampleData::kOptionFrameX + nSampleData::kOptionMarkSize / 2), rowY(1));
    EXPECT_EQ(mpOption->mSeSetting, 0);

    tap(rowX(100), rowY(3));
    EXPECT_EQ(options->mItemCursor, 3) << "the first tap selects the default button";
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    tap(rowX(100), rowY(3));
    EXPECT_EQ(options->getRoutine(), Options::RESTORE_DEFAULTS);
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    ASSERT_EQ(options->getRoutine(), Options::SHOWN);

    const s32 menuX = s32(nSampleData::kOptionMenuX + 100);
    const s32 menuY = s32(nSampleData::kOptionMenuY + nSampleData::kOptionMenuPitch * 3 + 20);
    pointerFrame(menuX, menuY, true);
    EXPECT_EQ(options->mFocus, Options::FOCUS_MENU);
    EXPECT_EQ(options->mMenuCursor, 3);
    EXPECT_EQ(options->getPage(), Options::PAGE_DISPLAY);
}

// In set nVX's add-on scenario the sixth entry returns to the extras: its
// questions are the extras' own, a decline clears the request, and leaving
// without saving closes the screen with the request kept.
TEST_F(OptionsSampleScreenTest, TheAddOnScenarioReturnsToTheExtras) {
    auto* question = static_cast<uSysMsgGUI*>(gui().getGUI(20));
    ASSERT_NE(question, nullptr);
    mpUnits->update();
    auto* scenario = kxNew<nVX::sScenario>();
    scenario->mScenarioNo = 6;
    scenario->mChapterNo = 3;
    mpOption->mOptionOpen = true;
    Options* options = open(sLauncher::EPISODE_VX);
    ASSERT_NE(options, nullptr);
    presses(Options::BUTTON_DOWN, 5);
    ASSERT_EQ(options->getPage(), Options::PAGE_SPECIAL);
    EXPECT_EQ(options->getDescription(), 83);
    frame({Options::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::QUIT);
    EXPECT_EQ(scenario->mExtraEditionReturn, 1);
    EXPECT_EQ(question->mMessageNo, 52) << "save before returning to the extras?";
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    EXPECT_EQ(question->mMessageNo, 51);
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    EXPECT_EQ(options->getRoutine(), Options::SHOWN);
    EXPECT_EQ(scenario->mExtraEditionReturn, 0) << "declined";

    frame({Options::BUTTON_DECIDE});
    dialogFrame({uSysMsgGUI::BUTTON_RIGHT});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    dialogFrame({uSysMsgGUI::BUTTON_DECIDE});
    for (u32 i = 0; i < 8 && options->getRoutine() != Options::FINISHED; ++i) mpUnits->update();
    EXPECT_EQ(options->getRoutine(), Options::FINISHED);
    EXPECT_EQ(scenario->mExtraEditionReturn, 1);
    EXPECT_FALSE(mpOption->mOptionOpen);
    EXPECT_EQ(mpOption->mTitleRequest, 0) << "no title request on the way to the extras";
    EXPECT_EQ(scenario->mExtraEditionReturnChapter, 3) << "the chapter it left";
    gui().closeAll();
    mpUnits->update();
    mpUnits->update();
    kxDelete(scenario);
}

// The collection's text language switches the GUI's language at once: the
// screen's texts come from the other option file from then on, and a
// switch to English is reported to the launcher.
TEST_F(OptionsSampleScreenTest, TheTextLanguageReloadsTheScreensTextsAtOnce) {
    mpOption->mTextSetting = 0;
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    ASSERT_STREQ(options->mMessages.text(0), "Opushon");
    enterEntry(2);
    ASSERT_EQ(options->getPage(), Options::PAGE_LANGUAGE);
    frame({Options::BUTTON_RIGHT});
    EXPECT_EQ(gui().getLanguage(0), 1u);
    EXPECT_EQ(mpOption->mTextSetting, 1);
    EXPECT_EQ(options->mLanguageSwitched, 1);
    EXPECT_STREQ(options->mMessages.text(0), "Options");
    EXPECT_EQ(options->getDescription(), 71) << "the row's description stays";
    frame({Options::BUTTON_LEFT});
    EXPECT_EQ(gui().getLanguage(0), 0u);
    EXPECT_STREQ(options->mMessages.text(0), "Opushon");
    EXPECT_STREQ(options->mMessages.text(103), "") << "past the file";
}

// Left and right on the resolution only store the choice; the mode switches,
// and "env_option.ini" takes it, once the cursor leaves the item: by a move,
// by cancel or by the pointer choosing another menu entry.
TEST_F(OptionsSampleScreenTest, TheResolutionSwitchesOnlyWhenTheCursorLeavesIt) {
    alignas(16) static unsigned char block[sizeof(sAppRender)];
    auto* render = ::new (block) sAppRender();
    u32 sizes[3][2] = {{1280, 720}, {1600, 900}, {1920, 1080}};
    render->setResolutionList(sizes, 3);
    render->buildDisplayModes();
    ASSERT_EQ(render->getDisplayModeNum(), 3u);
    auto* save = kxNew<sAppSaveData>();
    const std::string envFile = mDir.host("env_option.ini");
    const auto fileText = [&] {
        std::ifstream in(envFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    enum Leave { MOVE, CANCEL, POINTER };
    for (Leave leave : {MOVE, CANCEL, POINTER}) {
        SCOPED_TRACE(int(leave));
        mpOption->mResolutionSetting = 0;
        Options* options = open(sLauncher::EPISODE_QK);
        ASSERT_NE(options, nullptr);
        enterEntry(3);
        ASSERT_EQ(options->getPage(), Options::PAGE_DISPLAY);
        const s32 before = render->getCurrent();
        std::filesystem::remove(envFile);
        frame({Options::BUTTON_RIGHT});
        EXPECT_EQ(mpOption->mResolutionSetting, 1);
        EXPECT_EQ(render->getCurrent(), before) << "only stored";
        EXPECT_FALSE(std::filesystem::exists(envFile));
        if (leave == MOVE) frame({Options::BUTTON_DOWN});
        if (leave == CANCEL) frame({Options::BUTTON_CANCEL});
        if (leave == POINTER) {
            tap(s32(nSampleData::kOptionMenuX + 100), s32(nSampleData::kOptionMenuY + nSampleData::kOptionMenuPitch + 20));
            EXPECT_EQ(options->getPage(), Options::PAGE_SOUND);
        }
        EXPECT_EQ(render->getCurrent(), render->getDisplayModeId(1));
        EXPECT_NE(fileText().find(std::string("ScreenResolution") ), std::string::npos);
        EXPECT_NE(fileText().find(render->getDisplayModeName(1)), std::string::npos) << fileText();
        gui().closeAll();
        mpUnits->update();
        mpUnits->update();
    }
    kxDelete(save);
    render->~sAppRender();
}

namespace {

// Each key row shows its key's cap from the sample sheets: the sheet the
// list picks and the cell there carry the key the row holds, the last
// keys on the second sheet.
TEST_F(OptionsSampleScreenTest, TheKeyRowsShowTheirKeysCapsFromTheSheets) {
    mpOption->mKeyAssign[1] = 105;  // numpad 9, the last assignable key
    Options* options = open(sLauncher::EPISODE_COLLECTION);
    ASSERT_NE(options, nullptr);
    enterEntry(4);
    ASSERT_EQ(options->getPage(), Options::PAGE_KEYS);
    const auto* list = options->getKeyConfig();
    ASSERT_NE(list, nullptr);
    u32 shown = 0;
    for (u32 slot = 0; slot < Options::cVaskOptionKeyConfig::SLOT_NUM; ++slot) {
        const s32 row = list->slotRow(slot);
        if (row < 0) continue;
        const cGUIObjTexture* icon = list->slotIcon(slot);
        ASSERT_NE(icon, nullptr) << slot;
        const u32 texture = icon->getTexture();
        ASSERT_TRUE(texture == nSampleData::kOptionKeySheetTextures[0] || texture == nSampleData::kOptionKeySheetTextures[1]);
        const u32 sheet = texture == nSampleData::kOptionKeySheetTextures[0] ? 0 : 1;
        const KxVector4 cell = icon->getTextureRect();
        EXPECT_EQ(cell.z - cell.x, f32(nSampleData::kKeyIconCell));
        const s32 index = nAppKeyTable::findKeyIndex(list->getKey(u32(row)));
        EXPECT_EQ(nSampleData::keyIconAt(sheet, u32(cell.x) / nSampleData::kKeyIconCell, u32(cell.y) / nSampleData::kKeyIconCell),
                  index)
            << "row " << row;
        if (row == 0) EXPECT_EQ(nSampleData::keyIconLabel(u32(index)), "SPC");
        if (row == 1) EXPECT_EQ(sheet, 1u) << "numpad 9 on the second sheet";
        ++shown;
    }
    EXPECT_GE(shown, 8u);
    mpOption->mKeyAssign[1] = 'Z';
}

}  // namespace
// On opening, the title, the description and every label hold a text:
// the title's instance is the layout's own, not the GUI's root, and the
// title is written at once, not only after a language change.
TEST_F(OptionsSampleScreenTest, OpeningWritesTheTitleTheDescriptionAndTheLabels) {
    Options* options = open(sLauncher::EPISODE_VX);
    ASSERT_NE(options, nullptr);
    cGUIInstance* wallpaper = options->findInstance("i_wallpaper");
    ASSERT_NE(wallpaper, nullptr);
    ASSERT_TRUE(wallpaper->isKindOf(&cGUIInstAnimation::DTI));
    const auto holdsText = [&](cGUIInstance* instance, const char* name) {
        cGUIObject* text = options->findChild(instance, name);
        return text != nullptr && text->hasFlag(cGUIObject::FLAG_DRAWABLE);
    };
    EXPECT_TRUE(holdsText(wallpaper, "m_option"));
    EXPECT_TRUE(holdsText(wallpaper, "m_desctiption"));
    EXPECT_TRUE(holdsText(options->findInstance("i_main_panel0"), "m_main_settingName"));
    EXPECT_TRUE(holdsText(options->findInstance("i_panel0s"), "m_settingName"));
    EXPECT_TRUE(holdsText(options->findInstance("i_panel0s"), "m_value")) << "the value lies in the row's frame";
}
// The game page's preview shows its windows at their layout size and
// colour, and its scroll bar's instance is live.
TEST_F(OptionsSampleScreenTest, TheGamePageShowsThePreviewsWindowsAndItsBar) {
    Options* options = open(sLauncher::EPISODE_QK);
    ASSERT_NE(options, nullptr);
    presses(Options::BUTTON_DOWN, 2);
    ASSERT_EQ(options->getPage(), Options::PAGE_GAME);
    cGUIObject* panel = options->findChild(options->findInstance("i_msg_window"), "window_panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isKindOf(&cGUIObjPolygon::DTI));
    EXPECT_EQ(static_cast<cGUIObjPolygon*>(panel)->getSize().x, nSampleData::kOptionRowWidth);
    EXPECT_EQ(static_cast<cGUIObjPolygon*>(panel)->getVertexColor() & 0xFFFFFFu, 0x604020u);
    cGUIInstance* bar = options->findInstance("i_scroll");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isPresent());
}
