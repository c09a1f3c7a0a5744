// The gallery's picture list without its layout: the category steps with and
// without the add-on, the wraps and the one-row scroll of short and long
// categories, the preview names, the NEW flags over the seen bits and the
// locked pictures of the last base category.
#include "game/gui/front/uSpecialContentsArtGUIs.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/sAppFlag.h"

namespace {

using Art = uSpecialContentsArtGUI;

class ArtPictureListTest : public ::testing::Test {
protected:
    void SetUp() override { mpFlags = kxNew<sAppFlag>(); }
    void TearDown() override { kxDelete(mpFlags); }
    void enterCategory(s32 category) {
        mArt.openPictureListRows();
        mArt.mPictureCategory = category;
        mArt.selectCategory(0);
        mArt.mBarAppearing = false;
    }

    sAppFlag* mpFlags = nullptr;
    Art mArt;
};

TEST_F(ArtPictureListTest, CategoriesStepOverTheAddOnOnlyWhenItIsAvailable) {
    const struct {
        s32 from;
        bool addOn;
        s32 before;
        s32 after;
    } cases[] = {{0, false, 7, 1}, {0, true, 9, 1}, {7, false, 6, 0}, {7, true, 6, 8}, {9, true, 8, 0}, {1, false, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.addOn ? " with the add-on" : ""));
        EXPECT_EQ(Art::categoryBefore(c.from, c.addOn), c.before);
        EXPECT_EQ(Art::categoryAfter(c.from, c.addOn), c.after);
        mArt.mAddOnAvailable = c.addOn;
        enterCategory(c.from);
        mArt.prevCategory();
        EXPECT_EQ(mArt.mPictureCategory, c.before);
        EXPECT_EQ(mArt.mPicture, 1);
        EXPECT_EQ(mArt.mCursorRow, 1);
    }
}

TEST_F(ArtPictureListTest, OnlyTheCategoriesLongerThanTheirRowsShowTheBar) {
    enterCategory(0);
    EXPECT_FALSE(mArt.mBarShown);
    mArt.prevCategory();
    mArt.prevCategory();
    EXPECT_EQ(mArt.mPictureCategory, 6);
    EXPECT_TRUE(mArt.mBarShown);
    mArt.nextCategory();
    EXPECT_FALSE(mArt.mBarShown);
}

TEST_F(ArtPictureListTest, TheGalleryConstantsNumberMessagesAndNewFlagsByItem) {
    EXPECT_EQ(Art::itemCount(6), 18);
    EXPECT_EQ(Art::itemCount(8), 23);
    EXPECT_EQ(Art::itemCount(10), 0);
    EXPECT_EQ(Art::titleMessage(7), 8);
    EXPECT_EQ(Art::firstItemMessage(6), 57);
    EXPECT_EQ(Art::newIndexOf(6, 18), 71);
    EXPECT_EQ(Art::newIndexOf(9, 2), 120);
    EXPECT_EQ(Art::newIndexOf(0, 9), -1) << "beyond the category";
    EXPECT_EQ(Art::newIndexOf(-1, 1), -1);
}

TEST_F(ArtPictureListTest, AShortCategoryWrapsBothWaysWithoutScrolling) {
    enterCategory(0);
    for (s32 item = 2; item <= 8; ++item) ASSERT_TRUE(mArt.moveDown(false, false));
    EXPECT_EQ(mArt.mCursorRow, 8);
    ASSERT_TRUE(mArt.moveDown(false, false));
    EXPECT_EQ(mArt.mPicture, 1);
    EXPECT_EQ(mArt.mCursorRow, 1);
    EXPECT_FALSE(mArt.mScrolling);
    ASSERT_TRUE(mArt.moveUp(false, false));
    EXPECT_EQ(mArt.mPicture, 8);
    EXPECT_EQ(mArt.mCursorRow, 8);
    EXPECT_FALSE(mArt.mScrolling);
    // A held key wraps here: only the long categories stop at their ends.
    EXPECT_TRUE(mArt.moveDown(true, false));
    EXPECT_EQ(mArt.mPicture, 1);
}

TEST_F(ArtPictureListTest, ALongCategoryScrollsOneRowAtATimeAndJumpsBackOnlyOnAFreshPress) {
    enterCategory(6);
    for (s32 item = 2; item <= 8; ++item) ASSERT_TRUE(mArt.moveDown(false, false));
    for (s32 item = 9; item <= 18; ++item) {
        ASSERT_TRUE(mArt.moveDown(true, false));
        EXPECT_EQ(mArt.mCursorRow, 8);
        EXPECT_EQ(mArt.mTopItem, item - 7);
        EXPECT_TRUE(mArt.mScrolling) << "waits for its refill";
        // Before the refill row 8 still shows the item of before the step.
        EXPECT_EQ(mArt.getRowItem(8), item - 1);
        mArt.refreshRows();
        EXPECT_FALSE(mArt.mScrolling);
        EXPECT_EQ(mArt.getRowItem(8), item);
        EXPECT_EQ(mArt.getRowItem(9), item + 1 <= 18 ? item + 1 : 0);
    }
    EXPECT_EQ(mArt.mBarPos, 10);
    EXPECT_FALSE(mArt.moveDown(true, false)) << "a held key stops on the last item";
    ASSERT_TRUE(mArt.moveDown(false, false));
    EXPECT_EQ(mArt.mPicture, 1);
    EXPECT_EQ(mArt.mCursorRow, 1);
    EXPECT_EQ(mArt.mTopItem, 1);
    EXPECT_EQ(mArt.mBarPos, 0);
    mArt.refreshRows();
    EXPECT_EQ(mArt.getRowItem(1), 1);
    EXPECT_FALSE(mArt.moveUp(true, false)) << "nor does it wrap backwards";
    ASSERT_TRUE(mArt.moveUp(false, false));
    EXPECT_EQ(mArt.mPicture, 18);
    EXPECT_EQ(mArt.mCursorRow, 8);
    EXPECT_EQ(mArt.mTopItem, 11);
    mArt.refreshRows();
    EXPECT_EQ(mArt.getRowItem(8), 18);
    EXPECT_EQ(mArt.getRowItem(1), 11);
}

TEST_F(ArtPictureListTest, RefusedWhileTheBarIsDraggedOrStillAppearing) {
    enterCategory(6);
    mArt.mDragging = true;
    EXPECT_FALSE(mArt.moveDown(false, false));
    EXPECT_FALSE(mArt.moveToRow(3));
    mArt.mDragging = false;
    mArt.mBarAppearing = true;
    EXPECT_FALSE(mArt.moveUp(false, false));
    EXPECT_TRUE(mArt.moveDown(false, true)) << "unless forced";
    EXPECT_EQ(mArt.mPicture, 2);
}

TEST_F(ArtPictureListTest, ThePreviewNamesThePictureOfTheSelectedItem) {
    enterCategory(6);
    for (s32 item = 2; item <= 11; ++item) mArt.moveDown(false, false);
    EXPECT_EQ(mArt.getPreviewPath(), "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_00_BM_NOMIP_HQ");
    enterCategory(7);
    mArt.moveDown(false, false);
    EXPECT_EQ(mArt.getPreviewPath(), "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_09_BM_NOMIP_HQ_jpn")
        << "locked while its set is not cleared";
    enterCategory(8);
    EXPECT_EQ(mArt.getPreviewPath(), "UI\\4_menu\\49_dlc\\tex\\art_picture09_00_BM_NOMIP_HQ");
}

TEST_F(ArtPictureListTest, WithoutValidSaveDataEveryItemIsNewAndClosingWritesEveryFlagBack) {
    mpFlags->mArtNewFlag.mRaw[0] = 0xFFFFFFFFu;
    mArt.loadNewFlags();
    for (s32 i = 0; i < Art::NEW_NUM; ++i) ASSERT_EQ(mArt.mNewFlags[i], 1) << i;
    mArt.mNewFlags[0] = 0;
    mArt.mNewFlags[95] = 0;
    mArt.mNewFlags[Art::ADD_ON_NEW_BASE + 24] = 0;
    mArt.closeScreen();
    EXPECT_EQ(mpFlags->mArtNewFlag.mRaw[0], 1u) << "flag 1 clears the seen bit";
    EXPECT_EQ(mpFlags->mArtNewFlag.mRaw[2], 1u << 31);
    EXPECT_EQ(mpFlags->mArtDLCNewFlag.mRaw[0], 1u << 24);
}

TEST_F(ArtPictureListTest, RowZeroShowsAMarkOnlyInTheLongBaseCategory) {
    mArt.loadNewFlags();
    const struct {
        s32 category;
        bool rowZero;
    } cases[] = {{8, false}, {6, true}};
    for (const auto& c : cases) {
        enterCategory(c.category);
        // Row 0 shows the item before the cursor's: none at the top.
        EXPECT_FALSE(mArt.isRowNewShown(0));
        for (s32 item = 2; item <= 9; ++item) mArt.moveDown(false, false);
        mArt.refreshRows();
        EXPECT_EQ(mArt.isRowNewShown(0), c.rowZero) << c.category;
        EXPECT_TRUE(mArt.isRowNewShown(mArt.mCursorRow));
    }
}

TEST_F(ArtPictureListTest, SeenPicturesAndLockedOnesLoseTheirMarkAndSetTheirBit) {
    mArt.loadNewFlags();
    enterCategory(7);
    EXPECT_EQ(mArt.mNewFlags[73], 0) << "the locked item under the cursor";
    EXPECT_EQ(mpFlags->mArtNewFlag.mRaw[2], 1u << (73 - 64));
    mArt.mViewerOpen = true;
    mArt.moveDown(false, false);
    EXPECT_EQ(mArt.mNewFlags[74], 1) << "paging in the viewer keeps the mark";
    enterCategory(9);
    mArt.moveDown(false, false);
    mArt.markPictureSeen();
    EXPECT_EQ(mArt.mNewFlags[120], 0);
    EXPECT_FALSE(mArt.isRowNewShown(mArt.mCursorRow));
    EXPECT_EQ(mpFlags->mArtDLCNewFlag.mRaw[0], 1u << 24);
}

}  // namespace

namespace {

// ---- The theater list ----

TEST_F(ArtPictureListTest, TheTheaterCursorWalksSevenRowsAndScrollsFifteenMovies) {
    for (s32 movie = 1; movie <= 6; ++movie) ASSERT_TRUE(mArt.stepMovie(true, false));
    EXPECT_EQ(mArt.mMovieRow, 7);
    EXPECT_FALSE(mArt.mMovieScrolling);
    ASSERT_TRUE(mArt.stepMovie(true, true));
    EXPECT_EQ(mArt.mMovieIndex, 7);
    EXPECT_EQ(mArt.mMovieRow, 7) << "the list scrolls under the cursor";
    EXPECT_TRUE(mArt.mMovieScrolling);
    EXPECT_EQ(mArt.getMovieRowMovie(7), 6) << "the rows still show the movies of before the step";
    EXPECT_EQ(mArt.mMovieBarPos, 1);
    for (s32 movie = 8; movie <= 14; ++movie) ASSERT_TRUE(mArt.stepMovie(true, true));
    EXPECT_EQ(mArt.mMovieBarPos, 8);
    EXPECT_FALSE(mArt.stepMovie(true, true)) << "holding down on movie 14 does nothing";
    EXPECT_EQ(mArt.mMovieIndex, 14);
    ASSERT_TRUE(mArt.stepMovie(true, false));
    EXPECT_EQ(mArt.mMovieIndex, 0);
    EXPECT_EQ(mArt.mMovieRow, 1);
    EXPECT_EQ(mArt.mMovieBarPos, 0);
    EXPECT_EQ(mArt.getMovieRowMovie(1), 0);
    EXPECT_EQ(mArt.getMovieRowMovie(0), -1);
    EXPECT_FALSE(mArt.stepMovie(false, true));
    ASSERT_TRUE(mArt.stepMovie(false, false));
    EXPECT_EQ(mArt.mMovieIndex, 14);
    EXPECT_EQ(mArt.mMovieRow, 7);
    EXPECT_EQ(mArt.mMovieBarPos, 8) << "the bar at the end";
    EXPECT_EQ(mArt.getMovieRowMovie(1), 8);
}

TEST_F(ArtPictureListTest, APointedMovieRowBecomesTheCursorWhileNoDragRuns) {
    ASSERT_TRUE(mArt.moveMovieToRow(5));
    EXPECT_EQ(mArt.mMovieIndex, 4);
    mArt.mDragging = true;
    EXPECT_FALSE(mArt.moveMovieToRow(2));
    mArt.mDragging = false;
    EXPECT_FALSE(mArt.moveMovieToRow(8)) << "rows 0 and 8 are off screen";
    EXPECT_EQ(mArt.mMovieRow, 5);
}

TEST_F(ArtPictureListTest, ADecidedMovieLosesItsMarkAndWritesItsSeenBitAtOnce) {
    mArt.loadNewFlags();
    mArt.moveMovieToRow(3);
    mArt.decideMovie();
    EXPECT_EQ(mArt.mNewFlags[Art::MOVIE_NEW_BASE + 2], 0);
    EXPECT_EQ(mpFlags->mArtNewFlag.mRaw[2], 1u << (79 - 64));
    EXPECT_EQ(mArt.mMovieCursor, 3) << "the movie the player is given";
}

TEST_F(ArtPictureListTest, TheCurtainClosesInTheVariantItOpenedWithAndHidesTheJapaneseSubtitles) {
    const std::pair<u32, u32> variants[] = {{Art::SEQ_CURTAIN_OPEN, Art::SEQ_CURTAIN_CLOSE},
                                            {Art::SEQ_CURTAIN_OPEN_B, Art::SEQ_CURTAIN_CLOSE_B},
                                            {Art::SEQ_CURTAIN_OPEN_C, Art::SEQ_CURTAIN_CLOSE_C}};
    bool seen[3] = {};
    mArt.seedCurtain(7);
    for (s32 round = 0; round < 30; ++round) {
        mArt.showSubtitleWindow(true);
        mArt.playCurtain(Art::SEQ_CURTAIN_OPEN);
        EXPECT_FALSE(mArt.isSubtitleWindowShown()) << "Japanese without a GUI system";
        const u32 opened = mArt.getCurtainSequence();
        mArt.playCurtain(Art::SEQ_CURTAIN_CLOSE);
        bool known = false;
        for (s32 v = 0; v < 3; ++v) {
            if (variants[v].first != opened) continue;
            known = seen[v] = true;
            EXPECT_EQ(mArt.getCurtainSequence(), variants[v].second);
        }
        EXPECT_TRUE(known) << opened;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "all three variants come up";
}

// The first subtitle window rises with the curtain and falls in the form it
// stands in when the curtain closes: with the name plate or plain.
TEST_F(ArtPictureListTest, TheSubtitleWindowFallsWithOrWithoutItsNamePlate) {
    const struct {
        s32 stateCalls;
        u8 state;
        u32 standing;
        u32 falling;
    } cases[] = {{0, 0, Art::SEQ_WINDOW_OPEN, Art::SEQ_WINDOW_CLOSE},
                 {2, 1, Art::SEQ_SUBTITLE_NAME, Art::SEQ_WINDOW_CLOSE},
                 {2, 0, Art::SEQ_SUBTITLE_PLAIN, Art::SEQ_WINDOW_CLOSE_PLAIN}};
    for (const auto& c : cases) {
        mArt.playCurtain(Art::SEQ_CURTAIN_OPEN);
        for (s32 i = 0; i < c.stateCalls; ++i) mArt.setSubtitleWindowState(c.state);
        EXPECT_EQ(mArt.getSubtitleSequence(), c.standing);
        mArt.playCurtain(Art::SEQ_CURTAIN_CLOSE);
        EXPECT_EQ(mArt.getSubtitleSequence(), c.falling) << c.standing;
    }
}

}  // namespace
