// The launcher and the episode-set select: the background the newest save
// chooses, the menu shown at once on a return, the entries carried out,
// the chapter starts filed (and the question answered no), the progress
// offered and the way back to the launcher.
#include <gtest/gtest.h>

#include "game/app/area/aScrnLauncher.h"
#include "game/app/area/aScrnTitleSelect.h"
#include "game/app/SaveBlocks.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/gui/front/uTitleLauncherGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/sound/sAppSound.h"
#include "game/support/MenuTestSupport.h"
#include "platform/audio/Engine.h"

namespace {

using nMenuTest::MenuSystems;

enum Button : u32 { DECIDE = 0, BACK = 1, RIGHT = 11, DOWN = 12, LEFT = 13 };

class MenuAreasTest : public ::testing::Test {
protected:
    // Stacks an area on the launcher's hosts and waits for its start.
    template <class Area>
    Area* open() {
        mSystems.mpAreas->requestChange(&Area::DTI);
        mSystems.frameUntil([&] { return mSystems.topAs<Area>() != nullptr; });
        return mSystems.topAs<Area>();
    }
    void useSlot(u32 slot, u8 set, u8 place, s64 time, u8 scenario = 0) {
        cSaveSlotInfo info{};
        info.mTag = nSaveBlock::SUMMARY_TAG;
        info.mTime = time;
        info.mScenarioNo = scenario;
        info.mSet = set;
        info.mPlaceId = place;
        *mSystems.mpSave->getSlotInfo(slot) = info;
    }
    uTitleLauncherGUI* launcherGUI() {
        cUnit* unit = mSystems.mpGUI->peekGUI(27);
        return kxCast<uTitleLauncherGUI>(unit);
    }
    template <class GUI>
    GUI* gui(u32 id) {
        cUnit* unit = mSystems.mpGUI->peekGUI(id);
        return kxCast<GUI>(unit);
    }
    // Frames until the key-repeat timer of the select lets the next key in.
    void settle(u32 frames = 8) { mSystems.frame(frames); }

    MenuSystems mSystems;
};

// ---- aScrnLauncher ----

TEST_F(MenuAreasTest, TheNewestSaveChoosesTheBackgroundAndUnknownValuesShowPlaceOne) {
    struct Slot {
        u32 slot;
        u8 set;
        u8 place;
        s64 time;
        u8 scenario;
    };
    struct Case {
        const char* what;
        std::vector<Slot> slots;
        u32 set;
        u32 place;
    };
    const Case cases[] = {
        {"no save", {}, 1, 1},
        {"equal stamps: the lower slot", {{7, 1, 9, 10, 0}, {3, 2, 5, 10, 0}}, 2, 5},
        {"the newer stamp", {{2, 1, 4, 5, 0}, {6, 2, 8, 9, 0}}, 2, 8},
        {"QK place 27 shows 7", {{0, 2, 27, 1, 0}}, 2, 7},
        {"QK place 16", {{0, 2, 16, 1, 1}}, 2, 16},
        {"QK place 61 or more", {{0, 2, 61, 1, 0}}, 2, 1},
        {"VX place 32 or more", {{20, 1, 40, 1, 0}}, 1, 1},
        {"an unknown set takes the VX path", {{1, 9, 12, 1, 0}}, 1, 12},
    };
    for (const Case& c : cases) {
        mSystems.mpSave->resetSlotInfo();
        for (const Slot& s : c.slots) useSlot(s.slot, s.set, s.place, s.time, s.scenario);
        mSystems.mpFlag->mSysFlagQK.assign(83, false);
        aScrnLauncher* launcher = open<aScrnLauncher>();
        ASSERT_NE(launcher, nullptr) << c.what;
        EXPECT_EQ(launcher->getBackgroundSet(), c.set) << c.what;
        EXPECT_EQ(launcher->getBackgroundPlace(), c.place) << c.what;
        if (c.place == 16) {
            EXPECT_TRUE(mSystems.mpFlag->mSysFlagQK.test(83)) << "the alternative cut";
        }
        mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
        mSystems.frame(2);
    }
}

TEST_F(MenuAreasTest, TheLastSaveAtTheEndOfASetShowsItsPlace) {
    useSlot(0, 1, 3, 1);
    u8* system = mSystems.mpSave->getSystem();
    system[nSaveBlock::sys::LAST_SAVE_SET] = 2;
    system[nSaveBlock::sys::LAST_SAVE_SCENARIO] = 4;
    nSaveBlock::writeU32(system, nSaveBlock::sys::LAST_SAVE_CHAPTER, 600);
    system[nSaveBlock::sys::LAST_SAVE_PLACE_ID] = 80;
    aScrnLauncher* launcher = open<aScrnLauncher>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->getBackgroundSet(), 2u);
    EXPECT_EQ(launcher->getBackgroundPlace(), 1u) << "place 61 or more of the record shows place 1";
}

TEST_F(MenuAreasTest, WithoutSavesThreeEntriesAndTheEpisodeSetsEntryJumpsToTheSelect) {
    aScrnLauncher* launcher = open<aScrnLauncher>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(mSystems.frameUntil([&] { return launcher->getStep() == aScrnLauncher::STEP_TITLE; }));
    uTitleLauncherGUI* gui = launcherGUI();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->mSaveState, uTitleLauncherGUI::SAVE_STATE_NONE);
    EXPECT_EQ(gui->lastPanel(), 2) << "episode sets, extras, options";
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return launcher->getStep() == aScrnLauncher::STEP_MENU; }));
    // The cursor wraps over the three entries: up from 0 is the options.
    mSystems.press(10);
    EXPECT_EQ(gui->mCursor, 2);
    mSystems.press(DOWN);
    EXPECT_EQ(gui->mCursor, 0);
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return launcher->getRoutine() == aScrnLauncher::ROUTINE_WAIT; }));
    EXPECT_EQ(mSystems.mpAreas->getJumpArea(), &aScrnTitleSelect::DTI);
    EXPECT_EQ(mSystems.mpLauncher->mLastMenuItem, 0);
}

TEST_F(MenuAreasTest, AReturnWithSkipTitleShowsTheMenuWithoutThePress) {
    for (u8 skip : {0, 1}) {
        mSystems.mpLauncher->mOpenMenuDirectly = skip;
        aScrnLauncher* launcher = open<aScrnLauncher>();
        ASSERT_NE(launcher, nullptr);
        ASSERT_TRUE(mSystems.frameUntil([&] { return launcher->getStep() != aScrnLauncher::STEP_WAIT_GUI; }));
        EXPECT_EQ(launcher->getStep(), skip != 0 ? aScrnLauncher::STEP_MENU : aScrnLauncher::STEP_TITLE_WAIT);
        mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
        mSystems.frame(2);
    }
}

// ---- aScrnTitleSelect ----

TEST_F(MenuAreasTest, ChapterStartsAndCountsFollowTheTables) {
    struct Case {
        s32 set, episode, index, chapter, scene;
    };
    const Case cases[] = {{1, 4, 0, 100, 0}, {0, 0, 4, 13, 4}, {1, 2, 22, 308, 0},
                          {0, 4, 17, 0, 0},  {1, 0, -1, 0, 0}, {2, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        const aScrnTitleSelect::ChapterStart start = aScrnTitleSelect::chapterStart(c.set, c.episode, c.index);
        EXPECT_EQ(start.mChapter, c.chapter) << c.set << " " << c.episode << " " << c.index;
        EXPECT_EQ(start.mScene, c.scene) << c.set << " " << c.episode << " " << c.index;
    }
    EXPECT_EQ(appTitleChapterCount(0, 4), 17);
    EXPECT_EQ(appTitleChapterCount(1, 2), 23);
    EXPECT_EQ(appTitleChapterCount(1, 5), 0);
}

TEST_F(MenuAreasTest, ANewSaveOffersEpisodeZeroAndAClearedSetAllFive) {
    mSystems.mpSave->getSystem()[nSaveBlock::sys::QK_COMPLETION_COUNTER] = 1;
    aScrnTitleSelect* select = open<aScrnTitleSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->getProgress(0), 0u);
    EXPECT_EQ(select->getProgress(1), aScrnTitleSelect::CLEARED_PROGRESS);
    uTitleScenarioGUI* episodes = gui<uTitleScenarioGUI>(23);
    ASSERT_NE(episodes, nullptr);
    episodes->open(select->getProgress(1), 0);
    EXPECT_EQ(episodes->mHighestUnlocked, 4u);
    episodes->open(select->getProgress(0), 0);
    EXPECT_EQ(episodes->mHighestUnlocked, 0u);
}

// Choose an episode (button 1 of the set select), episode 0, chapter 1;
// "no" keeps the list and its cursor, "yes" files the start.
TEST_F(MenuAreasTest, AChosenChapterIsAskedAndFiledAsAStartOfTheSet) {
    aScrnTitleSelect* select = open<aScrnTitleSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    mSystems.press(DOWN);
    settle();
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getRoutine() == aScrnTitleSelect::ROUTINE_EPISODE; }));
    settle();
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getRoutine() == aScrnTitleSelect::ROUTINE_CHAPTER; }));
    uTitleChapterGUI* chapters = gui<uTitleChapterGUI>(24);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->mLast, 5) << "VX episode 0 has six chapters";
    settle();
    mSystems.press(LEFT);
    EXPECT_EQ(chapters->mCursor, 1);
    settle();
    uSysMsgGUI* dialog = gui<uSysMsgGUI>(20);
    ASSERT_NE(dialog, nullptr);
    // Question 62's text, whose tags make it ask.
    nMenuTest::Owned<sAppResource> resources(kxNew<sAppResource>());
    InMemoryResources messages;
    ASSERT_TRUE(nDialogTest::loadSystemMessages(messages, *resources));
    dialog->reloadLanguage();
    auto dialogPress = [&](u32 button) {
        nDialogTest::answer(dialog, [&] { mSystems.frame(); }, [&] { mSystems.press(button); });
    };
    for (bool yes : {false, true}) {
        // A dialog closed by its area comes back anew: the one open now.
        dialog = gui<uSysMsgGUI>(20);
        mSystems.press(DECIDE);
        ASSERT_TRUE(mSystems.frameUntil([&] { return dialog->isBusy(); }));
        EXPECT_EQ(dialog->mMessageNo, 62);
        if (!yes) dialogPress(RIGHT);
        dialogPress(DECIDE);
        if (!yes) {
            ASSERT_TRUE(mSystems.frameUntil([&] { return select->getStep() == 1 && nAreaGUI::isIdle(dialog); }));
            EXPECT_EQ(chapters->mCursor, 1) << "the list keeps its cursor";
            EXPECT_EQ(select->getRoutine(), aScrnTitleSelect::ROUTINE_CHAPTER);
            settle();
        }
    }
    ASSERT_TRUE(mSystems.frameUntil([&] { return mSystems.request().isKind(cJumpRequest::KIND_START); }));
    EXPECT_EQ(mSystems.request().mScenarioNo, 0);
    EXPECT_EQ(mSystems.request().mChapterNo, 1);
    EXPECT_EQ(mSystems.request().mSceneNo, 0);
    EXPECT_EQ(mSystems.request().mStartFromBeginning, 0) << "chapter index 1 is no start from the beginning";
    EXPECT_TRUE(mSystems.frameUntil([&] { return mSystems.startedTop(sAppArea::findSetArea("aScenarioPreJump", 1)); }));
    nDialogTest::releaseMessages(messages, *resources, gui<uSysMsgGUI>(20));
}

TEST_F(MenuAreasTest, NewGameFilesTheDefaultStartOfTheShownSet) {
    aScrnTitleSelect* select = open<aScrnTitleSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    mSystems.press(LEFT);
    uTitleSelectGUI* set = gui<uTitleSelectGUI>(65);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mSetIndex, 1) << "key 13 turns to the next set";
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    settle();
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return mSystems.request().mKind == cJumpRequest::KIND_BASE; }));
    EXPECT_TRUE(mSystems.frameUntil([&] { return mSystems.startedTop(sAppArea::findSetArea("aScenarioPreJump", 2)); }));
    EXPECT_EQ(mSystems.request().mStartFromBeginning, 1);
    EXPECT_EQ(mSystems.mpSave->mLastSlot, sAppSaveData::SLOT_NONE);
}

// The music of the shown set: turning to the next set restarts the streams
// at volume 0, rising to 1 over 20 ms; turning back crossfades the two BGMs
// and leaves the volume as it is.
TEST_F(MenuAreasTest, TheNextSetRestartsTheMusicFromSilenceAndThePreviousCrossfades) {
    nAudio::setOutput(nAudio::Output::Step);
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    sSound::setManualMode(true);
    nMenuTest::Owned<sAppSound> sound(kxNew<sAppSound>());
    ASSERT_NE(sound.get(), nullptr);
    aScrnTitleSelect* select = open<aScrnTitleSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    EXPECT_EQ(sound->getStreamVolume(), 1.0f);
    mSystems.press(LEFT);
    EXPECT_EQ(sound->getStreamVolume(), 0.0f);
    EXPECT_TRUE(sound->isStreamVolumeChanging()) << "rising again";
    sound->update();
    EXPECT_EQ(sound->getStreamVolume(), 1.0f) << "20 ms pass within a frame";
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    settle();
    mSystems.press(RIGHT);
    EXPECT_EQ(gui<uTitleSelectGUI>(65)->mSetIndex, 0);
    EXPECT_EQ(sound->getStreamVolume(), 1.0f);
    EXPECT_FALSE(sound->isStreamVolumeChanging());
    sound.reset();
    sSound::setManualMode(false);
    nAudio::setDeviceList({});
    nAudio::setOutput(nAudio::Output::Sdl);
}

TEST_F(MenuAreasTest, BackFromTheSetSelectReturnsToTheLauncherWithItsMenuShown) {
    aScrnTitleSelect* select = open<aScrnTitleSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getBackgroundState() == aScrnTitleSelect::BG_READY; }));
    mSystems.press(BACK);
    ASSERT_TRUE(mSystems.frameUntil([&] { return select->getRoutine() == aScrnTitleSelect::ROUTINE_WAIT; }));
    EXPECT_EQ(mSystems.mpAreas->getJumpArea(), &aScrnLauncher::DTI);
    EXPECT_EQ(mSystems.mpLauncher->mOpenMenuDirectly, 1);
}

}  // namespace
