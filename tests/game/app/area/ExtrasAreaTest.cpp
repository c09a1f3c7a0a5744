// The extras area over the least extras GUIs: the extra edition reopened
// after its game, the way back through the save screen to the launcher, the
// medals, the changing room's fades and reload, the credits' and movies'
// pause questions (asked on a minimised window too), the gallery's gated
// pictures and the add-on question asked once, and the music player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/area/sResume.h"
#include "game/support/MemorySaveStorage.h"
#include "game/app/SaveBlocks.h"
#include "game/app/area/aScrnLauncher.h"
#include "game/app/area/aScrnSpecialContents.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsCreditGUI.h"
#include "game/gui/front/uSpecialContentsDressingGUI.h"
#include "game/gui/front/uSpecialContentsExtraGUI.h"
#include "game/gui/front/uSpecialContentsMedalGUI.h"
#include "game/gui/front/uSpecialContentsMenuGUI.h"
#include "fx/screen/uScreenSpace.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/screen/sAppFade.h"
#include "game/support/MenuTestSupport.h"
#include "platform/online/Online.h"

namespace {

using nAreaTest::Owned;
using nAreaTest::uTestDialog;
using nMenuTest::MenuSystems;
using Area = aScrnSpecialContents;

enum Button : u32 {
    DECIDE = 0, BACK = 1, UP = 10, RIGHT = 11, DOWN = 12, LEFT = 13, NEXT = 35, PREVIOUS = 36, ZOOM_IN = 39, PAUSE = 43,
    PLAY = 50, STOP = 51, PREVIOUS_ALT = 57, NEXT_ALT = 58
};

class ExtrasAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nOnline::init());
        mpResume.reset(kxNew<sResume>());
        // A dialog that records its questions and answers mAnswer at once
        // (-1: not yet).
        mpDialog = kxNew<uTestDialog>();
        mpDialog->mAnswer = -1;
        const u64 kept = 0x10000;
        ASSERT_TRUE(mSystems.mpUnit->addUnit(14, mpDialog, &kept));
        mSystems.mpGUI->setGUI(20, mpDialog);
    }
    void TearDown() override {
        mSystems.mpAreas->clear();
        mpResume.reset();
        nOnline::shutdown();
    }
    // The extras, started, in their menu or where they go on their own.
    Area* enter() {
        mSystems.mpAreas->requestChange(&Area::DTI);
        EXPECT_TRUE(mSystems.frameUntil([&] { return mSystems.topAs<Area>() != nullptr; }));
        return mSystems.topAs<Area>();
    }
    bool until(Area* area, u32 routine, u32 step, u32 limit = 300) {
        return mSystems.frameUntil([&] { return area->getRoutine() == routine && area->getStep() == step; }, limit);
    }
    Area* enterMenu() {
        Area* area = enter();
        if (area != nullptr) {
            EXPECT_TRUE(until(area, Area::ROUTINE_MENU, 1));
        }
        return area;
    }
    // The music player's voices decided from its menu: the area at the
    // voice panel's build step (10); null when it does not get there.
    Area* enterVoices() {
        Area* area = enterMenu();
        if (area == nullptr) return nullptr;
        choose(area, {RIGHT, RIGHT});
        if (!until(area, Area::ROUTINE_MUSIC, 3)) return nullptr;
        mSystems.press(DOWN);
        mSystems.press(DECIDE);
        return until(area, Area::ROUTINE_MUSIC, 10) ? area : nullptr;
    }
    // From the menu's first entry to entry `moves` presses away, decided.
    void choose(Area* area, std::initializer_list<u32> moves) {
        for (u32 button : moves) mSystems.press(button);
        mSystems.press(DECIDE);
        ASSERT_TRUE(mSystems.frameUntil([&] { return area->getRoutine() != Area::ROUTINE_MENU; }));
    }
    template <class GUI>
    GUI* gui(u32 id) {
        cUnit* unit = mSystems.mpGUI->peekGUI(id);
        return kxCast<GUI>(unit);
    }
    // The window can no longer be seen: the suspend handlers run.
    void minimise() {
        const u8 opened = 1;
        nOnline::queueNotification(nOnline::kOverlayActivated, &opened, 1);
        nOnline::runCallbacks();
        mpResume->checkWindowState();
    }
    u32 asked(s32 message) const { return u32(std::count(mpDialog->mMessages.begin(), mpDialog->mMessages.end(), message)); }

    MenuSystems mSystems;
    Owned<sResume> mpResume;
    uTestDialog* mpDialog = nullptr;
};

// ---- Menu, extra edition and the way out ----

TEST_F(ExtrasAreaTest, AfterAnExtraEditionGameTheExtraEditionOpensAtOnceWithTheCursorOnFour) {
    mSystems.mpScenario->mExtraEditionReturn = 1;
    Area* area = enter();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(until(area, Area::ROUTINE_EXTRA, 2));
    auto* menu = gui<uSpecialContentsMenuGUI>(57);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->mCursor, 4);
    EXPECT_FALSE(menu->isOpen()) << "the menu is passed by";
    EXPECT_EQ(mSystems.mpScenario->mExtraEditionReturn, 0) << "the flag is cleared once the screen runs";
    auto* extra = gui<uSpecialContentsExtraGUI>(63);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getRoutine(), uSpecialContentsExtraGUI::RUNNING);
    mSystems.press(BACK);
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
    EXPECT_EQ(extra->getRoutine(), u32(uSpecialContentsExtraGUI::FINISHED)) << "left by its own back step";
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->mCursor, 4);
}

TEST_F(ExtrasAreaTest, BackGoesThroughTheSaveScreenToTheLauncherWhichShowsItsMenuAtOnce) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(mSystems.mpOption->mInSpecialContents);
    // The save screen writes the system file until it is written; the
    // storage outlives the test, as the storage thread may still write.
    static MemorySaveStorage storage;
    mSystems.mpSave->setStorage(&storage);
    mSystems.mpSave->setup();
    mSystems.press(BACK);
    auto* saveLoad = gui<uSaveLoadGUI>(54);
    ASSERT_TRUE(until(area, Area::ROUTINE_LEAVE, 2));
    ASSERT_NE(saveLoad, nullptr);
    EXPECT_EQ(saveLoad->mMode, uSaveLoadGUI::MODE_SYSTEM);
    EXPECT_EQ(saveLoad->mStartSlot, 99);
    EXPECT_FALSE(mSystems.mpOption->mInSpecialContents);
    // Frames while the storage thread writes, as many as a slow machine needs.
    for (u32 f = 0; f < 3000 && mSystems.topAs<aScrnLauncher>() == nullptr; ++f) {
        mSystems.frameUntil([&] { return mSystems.topAs<aScrnLauncher>() != nullptr; }, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_NE(mSystems.topAs<aScrnLauncher>(), nullptr);
    aScrnLauncher* launcher = mSystems.topAs<aScrnLauncher>();
    EXPECT_EQ(mSystems.mpLauncher->mOpenMenuDirectly, 1);
    ASSERT_TRUE(mSystems.frameUntil([&] { return launcher->getStep() != aScrnLauncher::STEP_WAIT_GUI; }));
    EXPECT_EQ(launcher->getStep(), aScrnLauncher::STEP_MENU) << "no title press";
    // The storage goes with the test: once the last write has ended.
    while (mSystems.mpSave->isBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mSystems.mpSave->setStorage(nullptr);
}

TEST_F(ExtrasAreaTest, TheMenuWrapsWithinRowsAndBetweenThem) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    auto* menu = gui<uSpecialContentsMenuGUI>(57);
    ASSERT_NE(menu, nullptr);
    const struct {
        u32 button;
        s32 cursor;
    } steps[] = {{LEFT, 2}, {RIGHT, 0}, {DOWN, 3}, {LEFT, 5}, {UP, 2}, {RIGHT, 0}};
    for (const auto& s : steps) {
        mSystems.press(s.button);
        EXPECT_EQ(menu->mCursor, s.cursor) << s.button;
    }
    EXPECT_EQ(menu->getDescriptionMessage(), 1) << "the cursor item is described while no pointer is held";
}

TEST_F(ExtrasAreaTest, TheMedalsRunUntilTheirGUIFinishesAndTheMenuComesBack) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {});
    EXPECT_EQ(area->getRoutine(), Area::ROUTINE_MEDAL);
    ASSERT_TRUE(until(area, Area::ROUTINE_MEDAL, 2));
    mSystems.frame(20);
    EXPECT_EQ(area->getStep(), 2u) << "waits while the medal list runs";
    mSystems.press(BACK);
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
    EXPECT_FALSE(mSystems.master()->isCovering());
}

TEST_F(ExtrasAreaTest, EachScreenIsInSightOnlyFromItsStartToItsEnd) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    auto shown = [&](u32 id) {
        cUnit* unit = mSystems.mpGUI->peekGUI(id);
        return unit != nullptr && unit->isShown();
    };
    EXPECT_TRUE(shown(57)) << "the menu";
    for (u32 id : {58u, 62u, 63u, 64u}) EXPECT_FALSE(shown(id)) << "GUI " << id << " before its screen starts";
    // Each entry from the one before: medals, changing room, extra edition, credits.
    constexpr u32 kStay = ~0u;
    const struct {
        u32 id;
        u32 move;
        u32 routine;
        u32 running;
    } screens[] = {{58, kStay, Area::ROUTINE_MEDAL, 2},
                   {62, DOWN, Area::ROUTINE_DRESSING, Area::DRESS_INPUT},
                   {63, RIGHT, Area::ROUTINE_EXTRA, 2},
                   {64, RIGHT, Area::ROUTINE_CREDIT, 4}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.id);
        if (screen.move == kStay) {
            choose(area, {});
        } else {
            choose(area, {screen.move});
        }
        ASSERT_EQ(area->getRoutine(), screen.routine);
        ASSERT_TRUE(until(area, screen.routine, screen.running));
        EXPECT_TRUE(shown(screen.id));
        // The credits end on their own, after their two-minute show.
        const bool credits = screen.routine == Area::ROUTINE_CREDIT;
        if (!credits) mSystems.press(BACK);
        ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1, credits ? 20000 : 600));
        EXPECT_FALSE(shown(screen.id));
        EXPECT_TRUE(shown(57));
    }
}

// ---- The changing room ----

TEST_F(ExtrasAreaTest, SwitchingACostumeFadesOverTwelveReloadsTheModelAndFadesBackOverSixteen) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {DOWN});
    ASSERT_EQ(area->getRoutine(), Area::ROUTINE_DRESSING);
    ASSERT_TRUE(until(area, Area::ROUTINE_DRESSING, Area::DRESS_INPUT));
    auto* dressing = gui<uSpecialContentsDressingGUI>(62);
    ASSERT_NE(dressing, nullptr);
    EXPECT_EQ(dressing->getCharacterId(), 1u);
    uScrnFader* screen = mSystems.mpFade->getModelFader();
    ASSERT_NE(screen, nullptr);

    mSystems.press(DECIDE);
    EXPECT_EQ(mSystems.mpFlag->mDLCCostumeChangeFlag.mRaw[0], 1u);
    EXPECT_EQ(area->getStep(), u32(Area::DRESS_TOGGLED));
    ASSERT_TRUE(until(area, Area::ROUTINE_DRESSING, Area::DRESS_LOAD));
    EXPECT_EQ(screen->mFrameMax, 12.0f) << "the reload fades out";
    ASSERT_TRUE(until(area, Area::ROUTINE_DRESSING, Area::DRESS_INPUT));
    EXPECT_EQ(dressing->getCharacterId(), 138u) << "the alternate costume of character 1";
    EXPECT_EQ(screen->mFrameMax, 16.0f);
    EXPECT_EQ(dressing->getCharacter(), nullptr) << "no character resource: the room goes on without a model";

    // Another panel reloads its own character; the selection stays.
    mSystems.press(DOWN);
    ASSERT_TRUE(until(area, Area::ROUTINE_DRESSING, Area::DRESS_INPUT));
    EXPECT_EQ(dressing->getCharacterId(), 3u);
    EXPECT_EQ(dressing->getShownIndex(), 1);
    mSystems.press(BACK);
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
    EXPECT_FALSE(area->isSetupDone());
    EXPECT_EQ(mSystems.mpFlag->mDLCCostumeChangeFlag.mRaw[0], 1u);
}

// ---- The credits ----

TEST_F(ExtrasAreaTest, MinimisingDuringTheCreditsAsksAndContinueResumesAtTheSavedStep) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {DOWN, LEFT});
    ASSERT_EQ(area->getRoutine(), Area::ROUTINE_CREDIT);
    auto* credit = gui<uSpecialContentsCreditGUI>(64);
    ASSERT_NE(credit, nullptr);
    ASSERT_TRUE(until(area, Area::ROUTINE_CREDIT, 2));
    mSystems.frame(3);
    minimise();
    EXPECT_EQ(area->getStep(), Area::CREDIT_PAUSE_STEP);
    EXPECT_EQ(area->getSavedStep(), 2u);
    EXPECT_EQ(asked(1), 1u);
    EXPECT_TRUE(credit->mHalted);
    const f32 countdown = credit->mStageCountdown;
    mSystems.frame(60);
    EXPECT_EQ(area->getStep(), Area::CREDIT_PAUSE_STEP) << "waits for the answer";
    EXPECT_EQ(credit->mStageCountdown, countdown) << "the stage time stands still";
    minimise();
    EXPECT_EQ(asked(1), 1u) << "a question already open is not asked again";

    mpDialog->mAnswer = 1;
    mSystems.frame();
    EXPECT_EQ(area->getStep(), 2u);
    EXPECT_FALSE(credit->mHalted);
    ASSERT_TRUE(until(area, Area::ROUTINE_CREDIT, 8, 3000)) << "the three stages after it";

    // Button 43 asks too; ending the credits returns to the menu.
    mpDialog->mAnswer = -1;
    mSystems.press(PAUSE);
    EXPECT_EQ(area->getStep(), Area::CREDIT_PAUSE_STEP);
    EXPECT_EQ(asked(1), 2u);
    mpDialog->mAnswer = 0;
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
    EXPECT_EQ(credit->mMode, uSpecialContentsCreditGUI::MODE_NONE);
}

TEST_F(ExtrasAreaTest, TheCreditsRunTheirStagesAndScrollAndReturnToTheMenu) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {DOWN, LEFT});
    auto* credit = gui<uSpecialContentsCreditGUI>(64);
    ASSERT_NE(credit, nullptr);
    std::vector<s32> stages;
    bool scrolled = false;
    ASSERT_TRUE(mSystems.frameUntil(
        [&] {
            if (stages.empty() || stages.back() != credit->mStage) stages.push_back(credit->mStage);
            scrolled = scrolled || credit->mMode == uSpecialContentsCreditGUI::MODE_SCROLL;
            return area->getRoutine() == Area::ROUTINE_MENU;
        },
        20000));
    EXPECT_EQ(stages, (std::vector<s32>{-1, 0, 1, 2, 3, 4}));
    EXPECT_TRUE(scrolled);
    EXPECT_TRUE(credit->isScrollFinished());
    EXPECT_FLOAT_EQ(credit->mMakerY, uSpecialContentsCreditGUI::MAKER_OFFSET) << "the maker logo's last place";
}

TEST_F(ExtrasAreaTest, AMinimiseOutsideAMovieOrTheCreditsChangesNothing) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    const u32 rno = area->mRno;
    minimise();
    EXPECT_EQ(area->mRno, rno);
    EXPECT_TRUE(mpDialog->mMessages.empty());
    // Left for another screen, the area's handler is gone with it.
    mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
    mSystems.frame(3);
    ASSERT_EQ(mSystems.topAs<Area>(), nullptr);
    minimise();
    EXPECT_TRUE(mpDialog->mMessages.empty());
}

// ---- The gallery ----

class ExtrasGalleryTest : public ExtrasAreaTest {
protected:
    // The gallery's picture grid, in category `category` at picture `picture`.
    Area* openGrid(s32 category, s32 picture) {
        Area* area = enterMenu();
        if (area == nullptr) return nullptr;
        choose(area, {RIGHT});
        EXPECT_TRUE(until(area, Area::ROUTINE_GALLERY, 3));
        mSystems.press(DECIDE);
        EXPECT_TRUE(until(area, Area::ROUTINE_GALLERY, 20));
        mpArt = gui<uSpecialContentsArtGUI>(60);
        mpView = gui<uSpecialContentsArtViewGUI>(61);
        if (mpArt != nullptr) {
            mpArt->mPictureCategory = category;
            mpArt->mPicture = picture;
        }
        return area;
    }
    void clearSets(bool vx, bool qk) {
        u8* system = mSystems.mpSave->getSystem();
        system[nSaveBlock::sys::VX_COMPLETED] = vx ? 1 : 0;
        system[nSaveBlock::sys::QK_COMPLETION_COUNTER] = qk ? 1 : 0;
    }
    uSpecialContentsArtGUI* mpArt = nullptr;
    uSpecialContentsArtViewGUI* mpView = nullptr;
};

TEST_F(ExtrasGalleryTest, ACategorySevenPictureOpensOnlyWithItsSetCleared) {
    const struct {
        s32 picture;
        bool vx;
        bool qk;
        bool opens;
    } cases[] = {
        {1, false, false, false}, {1, true, false, true},  {1, false, true, false}, {2, false, true, true},
        {2, true, false, false},  {3, true, false, false}, {3, true, true, true},   {4, true, true, false},
    };
    for (const auto& c : cases) {
        clearSets(c.vx, c.qk);
        Area* area = openGrid(7, c.picture);
        ASSERT_NE(area, nullptr);
        ASSERT_NE(mpArt, nullptr);
        mSystems.press(DECIDE);
        mSystems.frame(4);
        EXPECT_EQ(area->getStep() >= 22, c.opens) << "picture " << c.picture << " vx " << c.vx << " qk " << c.qk;
        if (c.opens) {
            ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 24));
            EXPECT_EQ(mpView->mGroup, 7);
            EXPECT_EQ(mpView->mIndex, c.picture - 1);
        }
        mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
        mSystems.frame(3);
    }
}

TEST_F(ExtrasGalleryTest, TheAddOnQuestionIsAskedOncePerOpenScreen) {
    Area* area = openGrid(0, 1);
    ASSERT_NE(area, nullptr);
    mpArt->mAddOnAvailable = true;
    mSystems.press(LEFT);
    EXPECT_EQ(mpArt->mPictureCategory, 9);
    EXPECT_EQ(area->getStep(), 17u);
    EXPECT_EQ(asked(92), 1u);
    mpDialog->mAnswer = 2;
    mSystems.frame();
    EXPECT_EQ(area->getStep(), 20u);
    EXPECT_TRUE(mpArt->mAsked);
    mSystems.frame(8);
    mSystems.press(LEFT);
    EXPECT_EQ(mpArt->mPictureCategory, 8);
    EXPECT_EQ(area->getStep(), 20u);
    // Opening an add-on picture asks no more either.
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 24));
    EXPECT_EQ(asked(92), 1u);
}

TEST_F(ExtrasGalleryTest, TheViewerSkipsPicturesThatMayNotBeOpenedAndGoesBackToTheGrid) {
    clearSets(false, false);
    Area* area = openGrid(6, 16);
    ASSERT_NE(area, nullptr);
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 24));
    mSystems.press(NEXT);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 24));
    EXPECT_EQ(mpView->mIndex, 16) << "picture 17";
    mSystems.press(NEXT);
    mSystems.frame(4);
    EXPECT_EQ(mpView->mIndex, 16) << "picture 18 waits for a cleared set";
    mSystems.press(BACK);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 20));
    EXPECT_EQ(mpArt->mScroll, 18 - 8) << "a next move into a later page scrolls the list";
}

// The second direction set (21-24: up, right, down, left) pans the zoomed
// picture that way: right shows more of its right side (PosX falls), down
// more of its bottom (PosY falls).
TEST_F(ExtrasGalleryTest, TheViewersMoveButtonsPanTheZoomedPictureTheirWay) {
    Area* area = openGrid(0, 1);
    ASSERT_NE(area, nullptr);
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 24));
    mSystems.press(ZOOM_IN, 40);
    ASSERT_EQ(mpView->mSclX, 1.5f);
    const struct {
        u32 button;
        f32 dx, dy;  // the sign of the move of PosX and PosY
    } cases[] = {{21, 0, 1}, {22, -1, 0}, {23, 0, -1}, {24, 1, 0}};
    for (const auto& c : cases) {
        mpView->mPanX = mpView->mPanY = 0.0f;
        mSystems.frame();
        const f32 x = mpView->mPosX, y = mpView->mPosY;
        mSystems.press(c.button, 3);
        EXPECT_EQ(mpView->mPosX < x ? -1.0f : mpView->mPosX > x ? 1.0f : 0.0f, c.dx) << "button " << c.button;
        EXPECT_EQ(mpView->mPosY < y ? -1.0f : mpView->mPosY > y ? 1.0f : 0.0f, c.dy) << "button " << c.button;
    }
}

TEST_F(ExtrasGalleryTest, AMoviePausesOnAMinimiseAndResumesOnContinue) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT});
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 3));
    mSystems.press(DOWN);
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 7));
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, Area::MOVIE_PLAY_STEP));
    auto* art = gui<uSpecialContentsArtGUI>(60);
    ASSERT_NE(art, nullptr);
    EXPECT_FALSE(art->isSubtitlesOn());
    minimise();
    EXPECT_EQ(area->getStep(), Area::MOVIE_PAUSE_STEP);
    EXPECT_EQ(asked(2), 1u);
    EXPECT_TRUE(art->isMoviePaused());
    mpDialog->mAnswer = 1;
    mSystems.frame();
    EXPECT_EQ(area->getStep(), Area::MOVIE_PLAY_STEP);
    EXPECT_FALSE(art->isMoviePaused());
    ASSERT_TRUE(until(area, Area::ROUTINE_GALLERY, 7));
    EXPECT_TRUE(art->isSubtitlesOn());
}

TEST(ExtrasGalleryGUITest, PicturesAndMoviesBeyondTheirListsAreNotOpened) {
    uSpecialContentsArtViewGUI view;
    view.mGroup = 0;
    view.mIndex = 7;
    view.openPicture(false);
    EXPECT_TRUE(view.isPictureShown());
    for (const auto& [group, index] : {std::pair{0, 8}, std::pair{0, -1}, std::pair{10, 0}, std::pair{-1, 0}}) {
        view.mGroup = group;
        view.mIndex = index;
        view.openPicture(false);
        EXPECT_FALSE(view.isPictureShown()) << group << " " << index;
    }
    uSpecialContentsArtGUI art;
    art.mMovieCursor = 16;
    EXPECT_FALSE(art.prepareMovie());
    EXPECT_FALSE(art.selectMovie(0));
    EXPECT_FALSE(art.selectPicture(13));
}

// ---- The music player ----

TEST_F(ExtrasAreaTest, TheSongListPlaysTheSelectedSongAndStepsCategoriesWithoutTheAddOn) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT, RIGHT});
    ASSERT_EQ(area->getRoutine(), Area::ROUTINE_MUSIC);
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlayerOpen());
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    EXPECT_EQ(music->mCursor, 0) << "the songs entry first";
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 16));
    EXPECT_EQ(music->getKind(), uSpecialContentsMusicGUI::KIND_TRACKS);
    mSystems.frame(5);
    mSystems.press(DOWN);
    mSystems.frame(5);
    ASSERT_TRUE(music->isMenuMusicFading());
    mSystems.press(PLAY);
    EXPECT_FALSE(music->mSongPlaying) << "nothing starts while the menu music fades down";
    ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isMenuMusicFading(); }));
    mSystems.press(DECIDE);
    EXPECT_FALSE(music->mSongPlaying) << "only the play and stop keys play";
    mSystems.frame(5);
    mSystems.press(PLAY);
    EXPECT_EQ(music->mSelectedSong, 2);
    EXPECT_TRUE(music->mSongPlaying);
    EXPECT_EQ(music->mPlayingStream, 2);
    mSystems.frame(5);
    mSystems.press(LEFT);
    EXPECT_EQ(music->mSongCategory, 1) << "no add-on songs: category 2 is passed by";
    EXPECT_EQ(music->mSelectedSong, 1);
    EXPECT_FALSE(music->mSongPlaying) << "a category step stops the track";
    mSystems.frame(5);
    mSystems.press(LEFT);
    EXPECT_EQ(music->mSongCategory, 0);
    EXPECT_EQ(area->getStep(), 16u);
    EXPECT_EQ(asked(92), 0u);
    mSystems.frame(5);
    mSystems.press(STOP);
    ASSERT_TRUE(music->mSongPlaying) << "the stop key starts a song that is not playing";
    mSystems.press(BACK);
    EXPECT_FALSE(music->mSongPlaying) << "leaving the list stops the song";
    EXPECT_TRUE(music->isMenuMusicFading()) << "and the menu music rises again";
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    mSystems.press(BACK);
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
}

TEST_F(ExtrasAreaTest, TheVoiceListPlaysOnThePlayKeyButNotOnDecide) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT, RIGHT});
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    ASSERT_NE(music, nullptr);
    mSystems.press(DOWN);
    EXPECT_EQ(music->mCursor, 1) << "the voices entry second";
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 11));
    ASSERT_EQ(music->getKind(), uSpecialContentsMusicGUI::KIND_VOICE);
    // Past the repeat wait of the menu's own press.
    mSystems.frame(10);
    mSystems.press(DOWN);
    ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isMenuMusicFading(); }));
    mSystems.press(DECIDE);
    mSystems.frame();
    EXPECT_EQ(music->mPlayingItem, -1) << "decide does not play a voice";
    EXPECT_EQ(area->getStep(), 11u);
    mSystems.press(PLAY);
    EXPECT_EQ(music->mPlayingItem, 1) << "the play key plays the cursor item";
}

// Once the voice rows have opened the panel makes its first character
// behind the closed preview fader, which opens again once the character is
// there; a character step does the same.
TEST_F(ExtrasAreaTest, TheVoicePanelMakesEachCharacterBehindTheClosedPreviewFader) {
    Area* area = enterVoices();
    ASSERT_NE(area, nullptr);
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    ASSERT_NE(music, nullptr);
    uScrnFader* fader = mSystems.mpFade->getModelFader();
    ASSERT_NE(fader, nullptr);
    EXPECT_FALSE(fader->isCovering());
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 11));
    auto expectMadeBehindTheFader = [&] {
        EXPECT_TRUE(fader->isCovering()) << "closing while the character loads";
        ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isCharacterChanging(); }));
        EXPECT_TRUE(music->isCharacterLoaded());
        ASSERT_TRUE(mSystems.frameUntil([&] { return !fader->isCovering(); })) << "open again";
        ASSERT_NE(music->getPreviewRenderer(), nullptr);
        EXPECT_TRUE(music->getPreviewRenderer()->isShown());
    };
    expectMadeBehindTheFader();
    mSystems.press(RIGHT);
    EXPECT_EQ(music->mCharacterIndex, 1);
    expectMadeBehindTheFader();
}

// The voice panel's character steps wrap over the six characters (none has
// a model here: the panel works without), and the next and previous voice
// keys go on from a playing line, changing the character past its ends.
TEST_F(ExtrasAreaTest, TheVoicePanelStepsCharactersAndTheVoiceKeysGoOnAcrossThem) {
    Area* area = enterVoices();
    ASSERT_NE(area, nullptr);
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 11));
    mSystems.frame(10);
    mSystems.press(LEFT);
    EXPECT_EQ(music->mCharacterIndex, 5) << "left from the first character wraps to the last";
    mSystems.frame(5);
    mSystems.press(RIGHT);
    EXPECT_EQ(music->mCharacterIndex, 0);
    ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isCharacterChanging(); }));
    EXPECT_TRUE(music->isCharacterLoaded());
    EXPECT_EQ(music->getPreviewCharacter(), nullptr);
    mSystems.frame(5);
    mSystems.press(UP);
    ASSERT_EQ(music->mVoiceCursor, 6) << "seven items";
    mSystems.frame(5);
    mSystems.press(PLAY);
    ASSERT_EQ(music->mPlayingItem, 6);
    // No line sounds here: the line is held as still playing.
    music->mKeepPlaying = true;
    const struct {
        u32 button;
        s32 character, cursor, playing;
    } steps[] = {
        {NEXT, 1, 0, -1},         // past the last item: the next character, nothing plays
        {NEXT_ALT, 1, 0, 0},      // its first item
        {NEXT, 1, 1, 1},
        {PREVIOUS_ALT, 1, 0, 0},
        {PREVIOUS, 0, 6, -1},     // before the first: the previous character's last item
        {PREVIOUS, 0, 6, -1},     // no item before none: nothing
        {NEXT_ALT, 0, 0, 0},      // the next key plays the first item
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        mSystems.frame(5);
        mSystems.press(step.button);
        ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isCharacterChanging(); }));
        EXPECT_EQ(music->mCharacterIndex, step.character);
        EXPECT_EQ(music->mVoiceCursor, step.cursor);
        EXPECT_EQ(music->mPlayingItem, step.playing);
        EXPECT_TRUE(music->mVoicePlaying) << "the voice guide stays";
    }
    mSystems.frame(5);
    mSystems.press(BACK);
    EXPECT_FALSE(music->mVoicePlaying);
    EXPECT_FALSE(music->isCharacterLoaded());
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
}

// The track keys while a song plays: on to its neighbour, over the ends of
// the categories, and back beside the playing song from a moved selection.
TEST_F(ExtrasAreaTest, TheTrackKeysPlayTheNeighbourOfThePlayingSongAcrossTheCategoryEnds) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT, RIGHT});
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 16));
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    ASSERT_TRUE(mSystems.frameUntil([&] { return !music->isMenuMusicFading(); }));
    mSystems.press(PREVIOUS_ALT);
    EXPECT_EQ(music->mSelectedSong, 1) << "nothing plays: the track keys do nothing";
    mSystems.press(UP);
    ASSERT_EQ(music->mSelectedSong, 33) << "up from the first song wraps to the last";
    mSystems.frame();
    mSystems.press(PLAY);
    ASSERT_TRUE(music->mSongPlaying);
    ASSERT_EQ(music->mPlayingStream, 50);
    const struct {
        u32 button;
        s32 category, song, stream, row;
    } steps[] = {
        {NEXT, 1, 1, 9, 1},        // past the last song into the next category
        {NEXT_ALT, 1, 2, 10, 2},   // one row on
        {PREVIOUS, 1, 1, 9, 1},    // one row back
        {PREVIOUS_ALT, 0, 33, 50, 7},  // before the first song: the last of the previous category
        {PREVIOUS, 0, 32, 49, 6},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.song);
        mSystems.press(step.button);
        mSystems.frame();
        EXPECT_TRUE(music->mSongPlaying);
        EXPECT_EQ(music->mSongCategory, step.category);
        EXPECT_EQ(music->mSelectedSong, step.song);
        EXPECT_EQ(music->mPlayingStream, step.stream);
        EXPECT_EQ(music->mPlayingCategory, step.category);
        EXPECT_EQ(music->mCursorRow, step.row);
        EXPECT_EQ(music->mPlayingRow, step.row) << "the playing row is the cursor row after the refill";
        EXPECT_EQ(music->getSongRowNumber(step.row), step.song);
        EXPECT_TRUE(music->isSongPlayingMarkShown(step.row));
    }
    // The selection moved away from the playing song: the key jumps beside it.
    for (s32 i = 0; i < 3; ++i) {
        mSystems.press(UP);
        mSystems.frame(5);
    }
    ASSERT_EQ(music->mSelectedSong, 29);
    mSystems.press(NEXT);
    mSystems.frame();
    EXPECT_EQ(music->mSelectedSong, 33);
    EXPECT_EQ(music->mPlayingStream, 50);
    EXPECT_EQ(music->mCursorRow, 7);
}

TEST_F(ExtrasAreaTest, AHalfInstalledAddOnIsExplainedBeforeTheSongsOpen) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT, RIGHT});
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    auto* music = gui<uSpecialContentsMusicGUI>(59);
    music->mAddOnSongsIncomplete = true;
    mSystems.press(DECIDE);
    ASSERT_TRUE(mSystems.frameUntil([&] { return asked(89) == 1; }));
    mSystems.frame(10);
    EXPECT_NE(music->getKind(), uSpecialContentsMusicGUI::KIND_TRACKS) << "the songs wait for the answer";
    mpDialog->mAnswer = 2;
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 16));
    EXPECT_EQ(music->getKind(), uSpecialContentsMusicGUI::KIND_TRACKS);
    EXPECT_EQ(asked(89), 1u);
}

TEST_F(ExtrasAreaTest, LeavingTheMusicPlayerByItsBackEntryBringsTheMenuBackInSight) {
    Area* area = enterMenu();
    ASSERT_NE(area, nullptr);
    choose(area, {RIGHT, RIGHT});
    ASSERT_TRUE(until(area, Area::ROUTINE_MUSIC, 3));
    mSystems.press(DOWN);
    mSystems.frame(5);
    mSystems.press(DOWN);
    ASSERT_EQ(gui<uSpecialContentsMusicGUI>(59)->mCursor, 2);
    mSystems.press(DECIDE);
    ASSERT_TRUE(until(area, Area::ROUTINE_MENU, 1));
    ASSERT_TRUE(mSystems.frameUntil([&] { return !mSystems.master()->isCovering(); }));
    EXPECT_TRUE(gui<uSpecialContentsMenuGUI>(57)->isOpen());
}

TEST(ExtrasMusicGUITest, ATrackBeyondItsListIsNotPlayed) {
    uSpecialContentsMusicGUI music;
    music.openPages(uSpecialContentsMusicGUI::KIND_VOICE);
    ASSERT_EQ(music.pageCount(), 2);
    music.mPage = 1;
    music.mTrack = 6;
    EXPECT_TRUE(music.playTrack());
    EXPECT_EQ(music.getPlaying(), 13);
    music.mPage = 2;
    music.mTrack = 0;
    EXPECT_FALSE(music.playTrack());
    music.mPage = 0;
    music.mTrack = 7;
    EXPECT_FALSE(music.playTrack());
    EXPECT_EQ(music.getPlaying(), 13);
}

}  // namespace
