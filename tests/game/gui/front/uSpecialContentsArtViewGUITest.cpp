// The art viewer without its layout: page counts of both languages with
// their wrapping, the one-page indicator, zoom limits judged by SclX alone,
// panning within the zoomed picture, the picture paths of every group and
// the first message of each picture.
#include "game/gui/front/uSpecialContentsArtViewGUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

#include "core/memory/KxAllocatorSlots.h"
#include "game/support/AppResourceFixture.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"
#include "sampledata/ArtViewSamples.h"
#include "sampledata/SampleData.h"

namespace {

using View = uSpecialContentsArtViewGUI;

class ArtViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
        setLanguage(1);
    }
    void TearDown() override { kxDelete(mpGUI); }
    void setLanguage(u32 language) {
        mpGUI->setLanguage(language, 0);
        mpGUI->setLanguage(language, 1);
    }
    void open(s32 group, s32 index) {
        mView.mGroup = group;
        mView.mIndex = index;
        mView.resetView();
        mView.openPicture(false);
    }

    sGUI* mpGUI = nullptr;
    View mView;
};

TEST_F(ArtViewTest, OnePagePicturesHideThePagingAndDoNotPage) {
    open(0, 2);
    EXPECT_TRUE(mView.isPictureShown());
    EXPECT_FALSE(mView.mPagingVisible);
    EXPECT_EQ(mView.mPagingSequence, u32(View::SEQ_ONE_PAGE));
    EXPECT_FALSE(mView.mTestimonyVisible);
    const s32 first = mView.mMessage;
    EXPECT_FALSE(mView.nextPage());
    EXPECT_FALSE(mView.prevPage());
    EXPECT_EQ(mView.mPage, 1);
    EXPECT_EQ(mView.mMessage, first);
}

// Forward from the last page comes back to page 1 and the first message;
// back from page 1 goes to the last. The language picks the table.
TEST_F(ArtViewTest, PagesWrapBothWaysWithTheTableOfTheTextLanguage) {
    const struct {
        u32 language;
        s32 group;
        s32 index;
        s32 pages;
    } cases[] = {{1, 0, 0, 3}, {0, 0, 0, 2}, {1, 8, 10, 12}, {0, 7, 0, 4}, {1, 9, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.index) + " language " + std::to_string(c.language));
        setLanguage(c.language);
        open(c.group, c.index);
        const s32 first = View::firstMessageOf(c.group, c.index);
        EXPECT_EQ(mView.mMessage, first);
        EXPECT_TRUE(mView.mPagingVisible);
        EXPECT_EQ(mView.mPageCountSequence, u32(View::SEQ_PAGE_COUNT_BASE + c.pages));
        EXPECT_EQ(mView.mTestimonyFrame, u32(c.pages < 8 ? c.language : 2 + c.language));
        for (s32 page = 2; page <= c.pages; ++page) EXPECT_TRUE(mView.nextPage());
        EXPECT_EQ(mView.mPage, c.pages);
        EXPECT_EQ(mView.mMessage, first + c.pages - 1);
        EXPECT_EQ(mView.mMarkerSequences[c.pages - 1], u32(View::SEQ_MARKER_CURRENT));
        EXPECT_TRUE(mView.nextPage());
        EXPECT_EQ(mView.mPage, 1);
        EXPECT_EQ(mView.mMessage, first);
        EXPECT_TRUE(mView.prevPage());
        EXPECT_EQ(mView.mPage, c.pages);
        EXPECT_EQ(mView.mMessage, first + c.pages - 1);
    }
}

TEST_F(ArtViewTest, PicturesOutsideTheTablesShowNothing) {
    for (const auto& [group, index] : {std::pair{10, 0}, std::pair{-1, 0}, std::pair{7, 2}, std::pair{5, 8}}) {
        open(group, index);
        EXPECT_FALSE(mView.isPictureShown()) << group << " " << index;
        EXPECT_FALSE(mView.nextPage());
        EXPECT_FALSE(mView.prevPage());
    }
}

// Both scales stop exactly at the limits, judged by SclX alone.
TEST_F(ArtViewTest, ZoomStopsExactlyAtItsLimitsJudgedBySclX) {
    open(0, 0);
    for (int i = 0; i < 100; ++i) mView.zoom(1);
    EXPECT_EQ(mView.mSclX, View::SCALE_MAX);
    EXPECT_EQ(mView.mSclY, View::SCALE_MAX);
    EXPECT_FLOAT_EQ(mView.mHalfX, mView.mWidth * 0.25f);
    mView.mSclY = 1.2f;
    mView.zoom(0);
    EXPECT_EQ(mView.mSclY, View::SCALE_MAX) << "SclY follows SclX";
    for (int i = 0; i < 100; ++i) mView.zoom(-1);
    EXPECT_EQ(mView.mSclX, View::SCALE_MIN);
    EXPECT_EQ(mView.mSclY, View::SCALE_MIN);
    EXPECT_FLOAT_EQ(mView.mHalfX, 0.0f);
}

// At 1.0 nothing pans; at 1.5 the picture ranges over -(0.5 w)..0, pulled
// back to the limit only past the 2.0 tolerance.
TEST_F(ArtViewTest, PanningStaysWithinTheZoomedPicture) {
    open(0, 0);
    mView.move();
    for (int i = 0; i < 10; ++i) mView.pan(32767, 32767, 25, View::STICK_DEAD_ZONE, View::STICK_DEAD_ZONE);
    mView.move();
    EXPECT_EQ(mView.mPanX, 0.0f);
    EXPECT_EQ(mView.mPosX, 0.0f);
    for (int i = 0; i < 100; ++i) mView.zoom(1);
    f32 lowest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        mView.pan(32767, 0, 25, View::STICK_DEAD_ZONE, View::STICK_DEAD_ZONE);
        mView.move();
        lowest = std::min(lowest, mView.mPosX);
        EXPECT_LE(mView.mPosX, 0.0f);
        EXPECT_GE(mView.mPosX, -0.5f * mView.mWidth - View::CLAMP_TOLERANCE);
    }
    EXPECT_LE(lowest, -0.5f * mView.mWidth + 25.0f) << "reaches the right edge";
    for (int i = 0; i < 200; ++i) {
        mView.pan(-32767, 0, 25, View::STICK_DEAD_ZONE, View::STICK_DEAD_ZONE);
        mView.move();
    }
    EXPECT_EQ(mView.mPosX, 0.0f) << "back at the left edge";
    const f32 held = mView.mPanX;
    mView.pan(View::STICK_DEAD_ZONE, 0, 25, View::STICK_DEAD_ZONE, View::STICK_DEAD_ZONE);
    EXPECT_EQ(mView.mPanX, held) << "inside the dead zone";
    mView.resetView();
    EXPECT_EQ(mView.mSclX, 1.0f);
    EXPECT_EQ(mView.mPanX, 0.0f);
}

TEST(ArtViewTables, PicturePathsAndFirstMessages) {
    const struct {
        s32 group;
        s32 index;
        bool japanese;
        bool vx;
        bool qk;
        const char* path;
    } paths[] = {
        {0, 0, true, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture01_00_BM_NOMIP_HQ"},
        {2, 7, false, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture03_07_BM_NOMIP_HQ_eng"},
        {3, 3, true, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture04_03_BM_NOMIP_HQ_jpn"},
        {6, 1, true, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture00_01_BM_NOMIP_HQ"},
        {6, 2, true, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture07_00_BM_NOMIP_HQ"},
        {6, 10, true, false, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_00_BM_NOMIP_HQ"},
        {7, 0, false, true, false, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_08_1_BM_NOMIP_HQ"},
        {7, 0, false, false, true, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_08_BM_NOMIP_HQ_eng"},
        {7, 1, true, false, true, "UI\\4_menu\\43_extra\\tex\\art_gallery\\art_picture08_09_1_BM_NOMIP_HQ"},
        {8, 3, true, false, false, "UI\\4_menu\\49_dlc\\tex\\art_picture09_03_BM_NOMIP_HQ"},
        {9, 1, true, false, false, "UI\\4_menu\\49_dlc\\tex\\art_picture09_24_BM_NOMIP_HQ"},
    };
    for (const auto& p : paths) {
        char out[View::PATH_LIMIT + 1];
        ASSERT_TRUE(View::picturePathOf(out, p.group, p.index, p.japanese, p.vx, p.qk)) << p.path;
        EXPECT_STREQ(out, p.path);
    }
    char out[View::PATH_LIMIT + 1];
    EXPECT_FALSE(View::picturePathOf(out, 10, 0, true, false, false));
    EXPECT_STREQ(out, "");
    const struct {
        s32 group;
        s32 index;
        s32 first;
    } firsts[] = {{0, 0, 78}, {1, 2, 198}, {6, 17, 78 + 576 + 204}, {7, 1, 882}, {8, 0, 30}, {9, 1, 318}, {-1, 0, -1}};
    for (const auto& f : firsts) EXPECT_EQ(View::firstMessageOf(f.group, f.index), f.first) << f.group << " " << f.index;
}

// The sample commentary: a page shows its own text from the base file, and
// the add-on groups read the add-on folder's file.
class ArtViewSampleTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        mpGUI->setLanguage(1, 0);
        mpGUI->setLanguage(1, 1);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    }
};

TEST_F(ArtViewSampleTest, EachPageShowsItsOwnTextFromItsGroupsFile) {
    View view;
    view.init();
    for (const auto& [group, index] : {std::pair{0, 0}, std::pair{6, 17}, std::pair{7, 1}, std::pair{8, 10}, std::pair{9, 0}}) {
        view.mGroup = group;
        view.mIndex = index;
        view.openPicture(false);
        const s32 pages = view.pageCount();
        for (s32 page = 1; page <= pages; ++page) {
            ASSERT_NE(view.currentText(), nullptr) << group << "-" << index << " page " << page;
            EXPECT_EQ(std::string(view.currentText()), nSampleData::artViewPageText(group, index, page, "eng"));
            view.nextPage();
        }
        EXPECT_EQ(std::string(view.currentText()), nSampleData::artViewPageText(group, index, 1, "eng")) << "wrapped";
    }
}

// On the sample layout: the picture is not idle until its animation has
// run, the window's indicator objects show the page count and the current
// page, and only the text language's text block shows.
TEST_F(ArtViewSampleTest, ThePictureAndTheIndicatorRunOnTheLayout) {
    View view;
    view.init();
    ASSERT_NE(view.getLayout(), nullptr);
    auto* window = kxCast<cGUIInstAnimation>(view.findInstance("i_artTextWindow"));
    ASSERT_NE(window, nullptr);
    cGUIObject* root = window->getRootObject();
    ASSERT_NE(root, nullptr);
    auto childRoot = [&](u32 id) { return kxCast<cGUIObjChildAnimationRoot>(root->findById(id)); };
    cGUIObjChildAnimationRoot* paging = childRoot(View::PAGING_OBJECT);
    cGUIObjChildAnimationRoot* count = childRoot(View::PAGE_COUNT_OBJECT);
    cGUIObject* testimony = view.findChild(window, "Null_testimony");
    ASSERT_NE(paging, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(testimony, nullptr);
    EXPECT_TRUE(window->getMouseReaction());

    view.mGroup = 0;
    view.mIndex = 0;  // three pages in English
    view.openPicture(false);
    EXPECT_FALSE(view.isPictureIdle()) << "its animation has just begun";
    for (u32 frame = 0; frame <= nSampleData::kArtViewPictureFrames + 1; ++frame) {
        view.move();
        view.update();
    }
    EXPECT_TRUE(view.isPictureIdle());
    EXPECT_TRUE(paging->getVisible());
    EXPECT_EQ(paging->getChildSequenceId(), u32(View::SEQ_PAGES));
    EXPECT_EQ(count->getChildSequenceId(), View::SEQ_PAGE_COUNT_BASE + 3);
    EXPECT_TRUE(testimony->getVisible());
    EXPECT_EQ(testimony->getFrame(), 1.0f) << "English, under 8 pages";
    auto markerOf = [&](u32 k) { return kxCast<cGUIObjChildAnimationRoot>(count->findById(View::FIRST_MARKER_OBJECT + k)); };
    for (u32 k = 0; k < u32(View::PAGE_MAX); ++k) {
        ASSERT_NE(markerOf(k), nullptr) << k;
        EXPECT_EQ(markerOf(k)->getChildSequenceId(), k == 0 ? u32(View::SEQ_MARKER_CURRENT) : u32(View::SEQ_MARKER_OTHER)) << k;
    }
    view.nextPage();
    EXPECT_EQ(markerOf(1)->getChildSequenceId(), u32(View::SEQ_MARKER_CURRENT));
    EXPECT_EQ(markerOf(0)->getChildSequenceId(), u32(View::SEQ_MARKER_OTHER));
    EXPECT_FALSE(view.findChild(window, "Null_jpn")->getVisible());
    EXPECT_TRUE(view.findChild(window, "Null_eng")->getVisible());

    view.resetView();
    view.mIndex = 2;  // one page
    view.openPicture(false);
    EXPECT_FALSE(paging->getVisible());
    EXPECT_EQ(paging->getChildSequenceId(), u32(View::SEQ_ONE_PAGE));
    EXPECT_FALSE(testimony->getVisible());
}

}  // namespace
