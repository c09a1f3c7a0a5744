// The gallery's picture list on the sample data set's layout: the rows
// found with their new marks, only the shown face in sight, the opening
// waited on before the rest and cursor looks, a one-row scroll in category
// 6 that refills only once its sequences have run, and the decided row.
#include "game/gui/front/uSpecialContentsArtGUIs.h"

#include <gtest/gtest.h>

#include "game/resource/sAppResource.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/ArtLayouts.h"

namespace {

using Art = uSpecialContentsArtGUI;

class ArtSampleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mResources.load(*mpResource, &rGUI::DTI, nSampleData::kArtLayout,
                                  nGuiLayoutFixture::build(nSampleData::artLayout()).bytes),
                  nullptr);
        mSystems.mpGUI->open(60);
        mpArt = kxCast<Art>(mSystems.mpGUI->peekGUI(60));
        ASSERT_NE(mpArt, nullptr);
        frame();
    }
    void TearDown() override {
        if (cUnit* unit = mSystems.mpGUI->peekGUI(60)) unit->requestDelete();
        mpArt = nullptr;
        mSystems.frame(2);
        mResources.releaseAll(*mpResource);
    }
    void frame(u32 count = 1) {
        for (u32 i = 0; i < count; ++i) {
            mSystems.frame();
            if (mpArt == nullptr) continue;
            mpArt->mDeltaTime = 1.0f;
            mpArt->update();
        }
    }
    u32 sequenceOf(s32 row) const {
        const cGUIInstAnimation* instance = mpArt->pictureRow(row).mpInstance;
        return instance != nullptr ? instance->getSequenceId() : 0;
    }
    bool visible(const char* name) {
        const cGUIInstance* instance = mpArt->findInstance(name);
        return instance != nullptr && instance->getVisible();
    }
    // The list opened, its opening run and the rows at rest.
    void openSettledList() {
        mpArt->openCategoryScreen();
        mpArt->showPictureList();
        mpArt->openPictureListRows();
        for (s32 row = 0; row < Art::ROW_NUM; ++row) EXPECT_EQ(sequenceOf(row), u32(Art::SEQ_PART_OPEN)) << row;
        EXPECT_FALSE(mpArt->arePictureRowsInSequence(Art::SEQ_PART_OPEN)) << "still opening";
        frame(nSampleData::kArtRowFrames);
        ASSERT_TRUE(mpArt->arePictureRowsInSequence(Art::SEQ_PART_OPEN));
        mpArt->resetRowSequences();
    }

    nMenuTest::MenuSystems mSystems;
    nAreaTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mResources;
    Art* mpArt = nullptr;
};

TEST_F(ArtSampleLayoutTest, EveryRowFindsItsPartsAndOnlyTheShownFaceIsInSight) {
    EXPECT_FALSE(mpArt->isShown()) << "hidden until the area opens it";
    for (s32 row = 0; row < Art::ROW_NUM; ++row) {
        ASSERT_NE(mpArt->pictureRow(row).mpInstance, nullptr) << row;
        EXPECT_NE(mpArt->pictureRow(row).mpName, nullptr) << row;
        ASSERT_NE(mpArt->pictureRow(row).mpNewMark, nullptr) << row;
    }
    mpArt->openCategoryScreen();
    EXPECT_TRUE(mpArt->isShown());
    EXPECT_TRUE(visible("Null_artMenu"));
    EXPECT_FALSE(visible("Null_artPicture"));
    EXPECT_FALSE(visible("Null_theaterAll"));
    openSettledList();
    EXPECT_FALSE(visible("Null_artMenu"));
    EXPECT_TRUE(visible("Null_artPicture"));
    EXPECT_EQ(sequenceOf(1), u32(Art::SEQ_ROW_CURSOR));
    EXPECT_EQ(sequenceOf(2), u32(Art::SEQ_ROW_NORMAL));
    // Category 0 has eight pictures: row 9 and row 0 stay out of sight.
    EXPECT_TRUE(mpArt->pictureRow(8).mpInstance->getVisible());
    EXPECT_FALSE(mpArt->pictureRow(9).mpInstance->getVisible());
    EXPECT_FALSE(mpArt->pictureRow(0).mpInstance->getVisible());
    mpArt->closeScreen();
    EXPECT_FALSE(mpArt->isShown());
}

// The movie list and the curtain come into sight after the close that left
// the menu or the list hid the screen; the curtain brings the theater with
// its subtitle windows over the hidden title ribbon, and leaving it gives
// the ribbon back.
TEST_F(ArtSampleLayoutTest, TheCurtainShowsTheTheaterInPlaceOfTheRibbonUntilItIsLeft) {
    mpArt->openCategoryScreen();
    ASSERT_NE(mpArt->findInstance(Art::WINDOW_INSTANCE), nullptr);
    ASSERT_NE(mpArt->findInstance(Art::WINDOW2_INSTANCE), nullptr);
    ASSERT_TRUE(visible("i_top_ribbon"));
    mpArt->closeScreen();
    ASSERT_FALSE(mpArt->isShown());
    mpArt->openMovieList();
    EXPECT_TRUE(mpArt->isShown()) << "the movie list";
    EXPECT_TRUE(visible("Null_movie"));
    mpArt->closeScreen();
    mpArt->playCurtain(Art::SEQ_CURTAIN_OPEN);
    EXPECT_TRUE(mpArt->isShown()) << "the theater";
    EXPECT_TRUE(visible(Art::THEATER_NULL));
    EXPECT_FALSE(visible("i_top_ribbon"));
    mpArt->playCurtain(Art::SEQ_CURTAIN_CLOSE);
    EXPECT_TRUE(visible(Art::THEATER_NULL)) << "the curtain falls in sight";
    mpArt->leaveCurtain();
    EXPECT_FALSE(visible(Art::THEATER_NULL));
    EXPECT_TRUE(visible("i_top_ribbon"));
}

TEST_F(ArtSampleLayoutTest, AOneRowScrollPlaysItsSequencesAndTheRowsRefillOnlyOnceItHasRun) {
    openSettledList();
    for (s32 i = 0; i < 6; ++i) mpArt->nextCategory();
    ASSERT_EQ(mpArt->mPictureCategory, 6);
    for (s32 i = 0; i < 7; ++i) ASSERT_TRUE(mpArt->moveDown(false, true));
    ASSERT_EQ(mpArt->mCursorRow, 8);
    EXPECT_EQ(sequenceOf(8), u32(Art::SEQ_ROW_CURSOR));
    ASSERT_TRUE(mpArt->moveDown(false, true));
    ASSERT_TRUE(mpArt->mScrolling);
    const u32 scroll[] = {Art::SEQ_ROW_NORMAL, Art::SEQ_ROW_DOWN_IN, Art::SEQ_ROW_DOWN, Art::SEQ_ROW_DOWN, Art::SEQ_ROW_DOWN,
                          Art::SEQ_ROW_DOWN,   Art::SEQ_ROW_DOWN,    Art::SEQ_ROW_DOWN, Art::SEQ_ROW_DOWN, Art::SEQ_ROW_DOWN_OUT};
    for (s32 row = 0; row < Art::ROW_NUM; ++row) EXPECT_EQ(sequenceOf(row), scroll[row]) << row;
    EXPECT_TRUE(mpArt->pictureRow(9).mpInstance->getVisible()) << "row 9 carries item 9 in";
    EXPECT_FALSE(mpArt->arePictureRowsIdle());
    frame(nSampleData::kArtRowFrames);
    ASSERT_TRUE(mpArt->arePictureRowsIdle());
    mpArt->refreshRows();
    EXPECT_FALSE(mpArt->mScrolling);
    EXPECT_EQ(mpArt->getRowItem(1), 2);
    EXPECT_EQ(mpArt->getRowItem(8), 9);
    EXPECT_EQ(sequenceOf(8), u32(Art::SEQ_ROW_CURSOR));
    EXPECT_FALSE(mpArt->pictureRow(9).mpInstance->getVisible()) << "out of sight again";
    // Without save data every picture is new; deciding one marks it seen.
    EXPECT_TRUE(mpArt->pictureRow(8).mpNewMark->getVisible());
    mpArt->markPictureSeen();
    EXPECT_EQ(sequenceOf(8), u32(Art::SEQ_PART_DECIDED));
    EXPECT_FALSE(mpArt->pictureRow(8).mpNewMark->getVisible());
    EXPECT_TRUE(mpArt->pictureRow(7).mpNewMark->getVisible());
}

// The list comes back in sight after the top menu's close hid the screen;
// the theater's rows show the seven movies about the cursor (rows 0 and 8
// out of sight), the cursor row's look and each unseen movie's NEW mark,
// and a decided movie's mark goes at once.
TEST_F(ArtSampleLayoutTest, ThePictureListShowsAgainAndTheTheaterRowsFollowTheCursorAndTheNewMarks) {
    mpArt->openCategoryScreen();
    mpArt->closeScreen();
    mpArt->openPictureList();
    EXPECT_TRUE(mpArt->isShown()) << "the picture list";
    mpArt->closeScreen();
    mpArt->openMovieList();
    mpArt->showMovieList();
    auto row = [&](s32 r) { return mpArt->mMovieRows[r]; };
    auto newShown = [&](s32 r) { return row(r).mpNewMark != nullptr && row(r).mpNewMark->getVisible(); };
    for (s32 r = 0; r < Art::MOVIE_ROW_NUM; ++r) {
        ASSERT_NE(row(r).mpInstance, nullptr) << r;
        EXPECT_EQ(row(r).mpInstance->getVisible(), r >= 1 && r <= Art::MOVIE_VISIBLE_ROWS) << r;
        EXPECT_EQ(row(r).mpInstance->getSequenceId(), r == 1 ? u32(Art::SEQ_ROW_CURSOR) : u32(Art::SEQ_ROW_NORMAL)) << r;
        EXPECT_EQ(newShown(r), r >= 1 && r <= Art::MOVIE_VISIBLE_ROWS) << "every movie new without save data: " << r;
    }
    ASSERT_TRUE(mpArt->stepMovie(true, false));
    EXPECT_EQ(row(2).mpInstance->getSequenceId(), u32(Art::SEQ_ROW_CURSOR));
    EXPECT_EQ(row(1).mpInstance->getSequenceId(), u32(Art::SEQ_ROW_NORMAL));
    mpArt->decideMovie();
    EXPECT_FALSE(newShown(2)) << "the decided movie";
    EXPECT_TRUE(newShown(1));
    // From the last movie's row the list wraps to the first on row 1.
    for (s32 movie = 1; movie < Art::MOVIE_NUM - 1; ++movie) ASSERT_TRUE(mpArt->stepMovie(true, false));
    EXPECT_EQ(mpArt->mMovieRow, Art::MOVIE_VISIBLE_ROWS);
    ASSERT_TRUE(mpArt->stepMovie(true, false));
    EXPECT_EQ(mpArt->mMovieRow, 1);
    EXPECT_EQ(row(1).mpInstance->getSequenceId(), u32(Art::SEQ_ROW_CURSOR));
    EXPECT_FALSE(row(0).mpInstance->getVisible()) << "no movie above the first";
}

}  // namespace
