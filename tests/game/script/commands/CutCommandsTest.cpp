// The cut and picture commands of both sets: the thumbnail slots and their
// waits with the QK set's guard, the event pictures with their slot, fades,
// layer flag, depth and view, the text pages with the add-on rows, movies,
// demo pictures and their icons, the spotlight and the line filter.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "game/camera/sAppCamera.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/gui/story/uTopViewGUIImpl.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFilter.h"
#include "game/setqk/unit/uAppTVNoiseFilter.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "game/gui/story/EventcutRows.h"
#include "game/script/commands/InvestigationTestSupport.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/TopViewSamples.h"

namespace {

using nInvestigationTest::QKGuiTest;
using nInvestigationTest::VXGuiTest;
using Thumb = uThumbnailGUIImpl;
// Frames any thumbnail sequence of the sample layout takes, with its wait.
constexpr u32 kThumbnailFrames = 2 * nSampleData::kCourtRecordSequenceFrames + 3;

template <class Fixture>
u32 thumbnailState(Fixture& f, s32 slot) {
    return f.mpThumbnails->getSlot(slot)->getState();
}

// 63's word: 0-3 one slot (0 with its sequence and the wait), 4 the upper
// three, 5 the lower two, 6 all five, anything else nothing.
template <class Fixture>
void runHideThumbnailRows(Fixture& f) {
    const struct {
        const char* words;
        bool waits;
        u32 states[5];
    } rows[] = {
        {"0", true, {Thumb::STATE_DISAPPEARING, 3, 3, 3, 3}},
        {"1", false, {3, Thumb::STATE_HIDDEN, 3, 3, 3}},
        {"3", false, {3, 3, 3, 0, 3}},
        {"4", false, {0, 0, 0, 3, 3}},
        {"5", false, {3, 3, 3, 0, 0}},
        {"6", false, {0, 0, 0, 0, 0}},
        {"7", false, {3, 3, 3, 3, 3}},
        {"-1", false, {3, 3, 3, 3, 3}},
    };
    for (const auto& row : rows) {
        for (s32 slot = 0; slot < 5; ++slot) f.mpThumbnails->show(0, 1, slot, true, false);
        EXPECT_EQ(f.run("S063", row.words), row.waits) << row.words;
        for (s32 n = 0; n < 5; ++n) EXPECT_EQ(thumbnailState(f, n), row.states[n]) << row.words << " slot " << n;
        EXPECT_LE(f.settle(), kThumbnailFrames) << row.words;
        EXPECT_EQ(thumbnailState(f, 0), row.states[0] == 3 ? 3u : 0u) << row.words;
    }
}
TEST_F(QKGuiTest, HideThumbnailByWhich) { runHideThumbnailRows(*this); }
TEST_F(VXGuiTest, HideThumbnailByWhich) { runHideThumbnailRows(*this); }

template <class Fixture>
void runShowThumbnail(Fixture& f) {
    EXPECT_FALSE(f.run("S060", "1 20 2 1"));
    EXPECT_EQ(thumbnailState(f, 2), u32(Thumb::STATE_SHOWN));
    EXPECT_EQ(f.mpThumbnails->getSlot(2)->mTab, 1);
    EXPECT_TRUE(f.run("S062", "0 21 1 0"));
    EXPECT_TRUE(f.mpThumbnails->getSlot(1)->isMarked());
    EXPECT_EQ(thumbnailState(f, 1), u32(Thumb::STATE_APPEARING));
    EXPECT_LE(f.settle(), kThumbnailFrames);
    EXPECT_EQ(thumbnailState(f, 1), u32(Thumb::STATE_SHOWN));
    for (const char* words : {"0 1 5 0", "0 1 -1 0", "0 1 2147483647 0"}) EXPECT_FALSE(f.run("S060", words)) << words;
    EXPECT_LE(f.runToEnd("S061", "0"), kThumbnailFrames);
    EXPECT_EQ(thumbnailState(f, 2), u32(Thumb::STATE_HIDDEN));
    f.mpThumbnails->show(0, 1, 0, true, false);
    const u32 fade = u32(cScriptPlayerCore::getFadeFrames(3));
    const u32 frames = f.runToEnd("S064", "1 9 0 3");
    EXPECT_GE(frames, fade) << "the cross-fade, then its wait";
    EXPECT_LE(frames, fade + 2);
    EXPECT_EQ(f.mpThumbnails->getSlot(0)->mId, 9);
    EXPECT_EQ(thumbnailState(f, 0), u32(Thumb::STATE_SHOWN));
    EXPECT_EQ(f.runToEnd("S064", "1 9 8 3"), 1u) << "no slot 8";
}
TEST_F(QKGuiTest, ShowAndCrossFadeThumbnails) { runShowThumbnail(*this); }
TEST_F(VXGuiTest, ShowAndCrossFadeThumbnails) { runShowThumbnail(*this); }

TEST_F(VXGuiTest, ThumbnailsShowWhileTheDetailViewIsOpen) {
    setDetailOpen(true);
    EXPECT_TRUE(run("S060", "0 20 0 0"));
    setDetailOpen(false);
}

template <class Fixture>
bool eventcutPictureFlag(Fixture& f) {
    return f.flag(0, 3);
}

// 300 shows in the back layer (the picture flag), fades in and out; 301
// at once; rows past the table or without a texture show nothing.
template <class Tables, class Fixture>
void runEventPicture(Fixture& f) {
    nEventcutRows::EventcutRows<Tables> rows;
    f.run("S300", "12 3");
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_EQ(eventcut->getPictureId(0), 12);
    EXPECT_FALSE(eventcutPictureFlag(f)) << "a fade in clears the flag until it ends";
    EXPECT_TRUE(eventcut->isTransitioning(0));
    f.runToEnd("S305");
    EXPECT_FALSE(eventcut->isTransitioning(0));
    EXPECT_TRUE(eventcutPictureFlag(f)) << "set again when the fade in ends in the back layer";
    f.run("S301", "2");
    EXPECT_FALSE(eventcutPictureFlag(f));
    EXPECT_EQ(eventcut->getPictureId(0), -1) << "forgotten as the fade out starts";
    f.run("S301", "2");
    EXPECT_TRUE(eventcut->isSlotShown(0, 0)) << "a second fade out finds no picture and does nothing";
    f.runToEnd("S305");
    f.mSystems.step(2);  // the hide step runs one update later
    EXPECT_FALSE(eventcut->isSlotShown(0, 0));
    f.run("S300", "13 0");
    EXPECT_TRUE(eventcut->isSlotShown(0, 0));
    EXPECT_TRUE(eventcutPictureFlag(f));
    f.run("S301", "0");
    EXPECT_EQ(eventcut->getPictureId(0), -1);
    EXPECT_FALSE(eventcutPictureFlag(f));
    for (const char* words : {"-1 0", "2147483647 0", "999 0", "20 0"}) {
        f.run("S300", words);
        EXPECT_EQ(eventcut->getPictureId(0), -1) << words;
    }
}
TEST_F(QKGuiTest, EventPictureFadesAndItsPictureFlag) { runEventPicture<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, EventPictureFadesAndItsPictureFlag) { runEventPicture<nVX::sAppTable>(*this); }

// 454 with speed 0 has no frames: the picture stays, only the flag goes
// and the slot moves to the front layer at the depth row's z; 444 shows
// in front; 304 cross-fades through slot 2.
template <class Tables, class Fixture>
void runEventPictureLayers(Fixture& f) {
    nEventcutRows::EventcutRows<Tables> rows;
    rows.mpSet->mEVENTCUT_BG = kxNew<std::remove_pointer_t<decltype(rows.mpSet->mEVENTCUT_BG)>>();
    rows.mpSet->mEVENTCUT_BG->list[2].z = 30.0f;
    f.run("S300", "12 0");
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    ASSERT_TRUE(eventcutPictureFlag(f));
    f.run("S454", "0 2");
    EXPECT_EQ(eventcut->getPictureId(0), 12);
    EXPECT_TRUE(eventcut->isSlotShown(0, 0));
    EXPECT_FALSE(eventcut->isTransitioning(0));
    EXPECT_TRUE(eventcut->isFrontMode());
    EXPECT_FALSE(eventcutPictureFlag(f));
    EXPECT_FLOAT_EQ(eventcut->getSlot(0)->mpNull == nullptr ? 30.0f : eventcut->getSlot(0)->getDepth(), 30.0f);
    f.run("S444", "15 0 2");
    EXPECT_EQ(eventcut->getPictureId(0), 15);
    EXPECT_TRUE(eventcut->isFrontMode());
    EXPECT_FALSE(eventcutPictureFlag(f));
    f.run("S304", "16 2");
    EXPECT_EQ(eventcut->getPictureId(0), 16);
    EXPECT_TRUE(eventcut->isSlotShown(2, 0)) << "the old picture fades out in slot 2";
    f.runToEnd("S305");
    f.mSystems.step(2);  // the hide step runs one update later
    EXPECT_FALSE(eventcut->isTransitioning(0));
    EXPECT_FALSE(eventcut->isSlotShown(2, 0));
}
TEST_F(QKGuiTest, EventPictureFrontLayerAndCrossFade) { runEventPictureLayers<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, EventPictureFrontLayerAndCrossFade) { runEventPictureLayers<nVX::sAppTable>(*this); }

// While the court record is open the commands address slot 1 and leave
// the picture flag; 440 does nothing then.
template <class Tables, class Fixture>
void runEventPictureInTheCourtRecord(Fixture& f) {
    nEventcutRows::EventcutRows<Tables> rows;
    f.setDetailOpen(true);
    f.run("S300", "14 0");
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_EQ(eventcut->getPictureId(1), 14);
    EXPECT_EQ(eventcut->getPictureId(0), -1);
    EXPECT_FALSE(eventcutPictureFlag(f));
    f.run("S440", "10 10 5 30 0");
    EXPECT_FALSE(eventcut->isPanZooming());
    f.run("S301", "0");
    EXPECT_FALSE(eventcut->isSlotShown(1, 0)) << "the court-record slot hides at once";
    f.setDetailOpen(false);
}
TEST_F(QKGuiTest, EventPictureInTheCourtRecord) { runEventPictureInTheCourtRecord<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, EventPictureInTheCourtRecord) { runEventPictureInTheCourtRecord<nVX::sAppTable>(*this); }

TEST_F(QKGuiTest, ThumbnailsRestWhileTheDetailViewIsOpen) {
    setDetailOpen(true);
    EXPECT_FALSE(run("S060", "0 20 0 0"));
    EXPECT_EQ(thumbnailState(*this, 0), u32(Thumb::STATE_HIDDEN));
    EXPECT_FALSE(run("S064", "0 20 0 3"));
    setDetailOpen(false);
    mpPanel->mState = 3;
    EXPECT_FALSE(run("S060", "0 20 0 0"));
    EXPECT_EQ(thumbnailState(*this, 0), u32(Thumb::STATE_HIDDEN)) << "sub-panel state 3";
    mpPanel->mState = 0;
}

// A row whose topview names a demo shows it on GUI 18 instead; hiding
// then closes the top view. A topview past the DEMO table shows nothing.
template <class Tables, class Fixture>
void runEventcutDemoRow(Fixture& f) {
    nEventcutRows::EventcutRows<Tables> rows;
    rows.mpSet->mEVENTCUT->list[8].topview = 6;
    rows.mpSet->mEVENTCUT->list[9].topview = 9999;
    rows.mpSet->mDEMO->list[6].resPath = KxString("UI\\demo\\six");
    f.run("S300", "8 0");
    uTopViewGUI* view = f.template gui<uTopViewGUI>(18);
    ASSERT_NE(view, nullptr);
    uTopViewGUIImpl* panel = view->getPanel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mRow, 6);
    EXPECT_EQ(panel->mMode, uTopViewGUIImpl::MODE_DEMO);
    EXPECT_EQ(panel->mPlayType, 0);
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_FALSE(eventcut->isSlotShown(0, 0));
    f.run("S301", "0");
    EXPECT_TRUE(panel->hasPendingHide()) << "top-view panel 0 hidden";
    panel->mpPendingHide = nullptr;
    panel->mRow = -1;
    f.run("S300", "9 0");
    EXPECT_EQ(panel->mRow, -1);
    EXPECT_EQ(eventcut->getPictureId(0), -1);
}
// Over the generated demo layouts, as a chapter's script runs them: the
// event picture's demo row shows the demo's first frame, still, in place of
// a picture, and hiding the picture hides it; the scroll picture fades in,
// pans across by its layout's scale, then fades out, each waited for.
template <class Tables, class Fixture>
void runDemoReplacingAPicture(Fixture& f) {
    nEventcutRows::EventcutRows<Tables> rows;
    rows.mpSet->mEVENTCUT->list[nSampleData::kEventcutTopViewRow].topview = 0;
    for (const nSampleData::TopViewDemoRow& row : nSampleData::topViewDemoRows())
        rows.mpSet->mDEMO->list[row.row].resPath = KxString(row.path);
    std::vector<rGUI*> held;
    for (const auto& [path, layout] : nSampleData::topViewLayouts())
        held.push_back(nSubPanelTest::holdLayout(*sResource::getInstance(), path.c_str(), layout));
    f.run("S300", (std::to_string(nSampleData::kEventcutTopViewRow) + " 0").c_str());
    f.settle();
    uTopViewGUI* view = f.template gui<uTopViewGUI>(18);
    ASSERT_NE(view, nullptr);
    uTopViewGUIImpl& panel = *view->getPanel(0);
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_FALSE(eventcut->isSlotShown(0, 0)) << "no picture of its own";
    EXPECT_EQ(panel.mMode, uTopViewGUIImpl::MODE_DEMO);
    ASSERT_NE(panel.mpInstDemo, nullptr) << "the layout bound";
    EXPECT_EQ(panel.mpInstDemo->getSequenceId(), nSampleData::kTopViewDemoSequences[0]);
    EXPECT_FLOAT_EQ(panel.mpInstDemo->getFrame(), 0.0f);
    EXPECT_FLOAT_EQ(panel.mpInstDemo->getSpeed(), 0.0f);
    f.run("S301", "0");
    EXPECT_TRUE(panel.hasPendingHide()) << "hidden with the picture";
    f.settle();

    f.run("S174", "0 3");
    EXPECT_GE(f.runToEnd("S177"), u32(cScriptPlayerCore::getFadeFrames(3)));
    EXPECT_EQ(panel.mMode, uTopViewGUIImpl::MODE_SCROLL);
    ASSERT_NE(panel.mpInstDemo, nullptr);
    EXPECT_FLOAT_EQ(panel.mAlpha, 1.0f);
    f.run("S176", "5 10 0");
    EXPECT_GT(f.runToEnd("S177"), 0u) << "the pan is waited for";
    EXPECT_FLOAT_EQ(panel.mpInstDemo->getPosX(), -5.0f * 4.8f * uTopViewGUI::PAN_SCALE);
    f.run("S299", "2");
    EXPECT_GE(f.runToEnd("S177"), u32(cScriptPlayerCore::getFadeFrames(2)));
    EXPECT_FLOAT_EQ(panel.mAlpha, 0.0f);
    f.run("S175", "0");
    f.settle();
    for (rGUI* layout : held)
        if (layout != nullptr) sResource::getInstance()->release(layout);
}
TEST_F(QKGuiTest, ADemoReplacesAPicturePansAndFades) { runDemoReplacingAPicture<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, ADemoReplacesAPicturePansAndFades) { runDemoReplacingAPicture<nVX::sAppTable>(*this); }

TEST_F(QKGuiTest, EventcutRowNamingADemoPicture) { runEventcutDemoRow<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, EventcutRowNamingADemoPicture) { runEventcutDemoRow<nVX::sAppTable>(*this); }

// 440's zoom: set 2 in tenths over 1, set 1 its float; the window is
// clamped to zoom 1..2 (a zoom of 1 at the centre keeps the base).
TEST_F(QKGuiTest, EventPictureZoomIsInTenthsClampedToTwo) {
    nEventcutRows::EventcutRows<nQK::sAppTable> rows;
    run("S300", "12 0");
    uEventcutGUI* eventcut = gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    eventcut->mBaseRect = KxRect{0, 0, 100, 50};
    eventcut->mPanZoomActive = 1;
    run("S440", "0 0 15 0 0");
    EXPECT_EQ(eventcut->mPanZoom.mEnd.right - eventcut->mPanZoom.mEnd.left, 50) << "zoom 2.5 clamped to 2";
    run("S440", "0 0 0 0 0");
    EXPECT_EQ(eventcut->mPanZoom.mEnd.right, 100);
    EXPECT_TRUE(run("S441"));
    EXPECT_EQ(settle(), 1u);
}

TEST_F(VXGuiTest, EventPictureZoomIsItsFloat) {
    nEventcutRows::EventcutRows<nVX::sAppTable> rows;
    run("S300", "12 0");
    uEventcutGUI* eventcut = gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    eventcut->mBaseRect = KxRect{0, 0, 100, 50};
    eventcut->mPanZoomActive = 1;
    cScriptParam param = nCommandTest::parse("S440", "0 0 0 0 0");
    param.farg[2] = 1.25f;
    player().execCommand(param);
    EXPECT_EQ(eventcut->mPanZoom.mEnd.right - eventcut->mPanZoom.mEnd.left, 80);
    // A zoom that is no number counts as 1.
    param.farg[2] = std::nanf("");
    player().execCommand(param);
    EXPECT_EQ(eventcut->mPanZoom.mEnd.right - eventcut->mPanZoom.mEnd.left, 100);
}

// 302 in either set: a row without a title plays the untitled sequence,
// one with a title the titled one; 303 hides the page and clears the flag.
template <class Tables, class Fixture>
void runTitledTextPages(Fixture& f) {
    auto* set = static_cast<Tables*>(Tables::DTI.newInstance());
    set->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(set->mTEXTCUT)>>();
    set->mTEXTCUT->list[1].title = -1;
    set->mTEXTCUT->list[2].title = 2;
    nScriptPlayerServices::useTables(set);
    const struct {
        const char* row;
        u32 sequence;
    } rows[] = {{"1", uTextcutGUI::SEQ_UNTITLED}, {"2", uTextcutGUI::SEQ_TITLED}};
    for (const auto& row : rows) {
        f.run("S302", row.row);
        uTextcutGUI* textcut = f.template gui<uTextcutGUI>(5);
        ASSERT_NE(textcut, nullptr);
        EXPECT_EQ(textcut->mPages[0].mSequence, row.sequence) << row.row;
        EXPECT_TRUE(f.flag(0, 7));
    }
    f.run("S303");
    EXPECT_FALSE(f.flag(0, 7));
    EXPECT_FALSE(f.template gui<uTextcutGUI>(5)->mPages[0].mShown);
    nScriptPlayerServices::useTables(nullptr);
    kxDelete(set);
}
TEST_F(QKGuiTest, TextPagesWithAndWithoutATitle) { runTitledTextPages<nQK::sAppTable>(*this); }
TEST_F(VXGuiTest, TextPagesWithAndWithoutATitle) { runTitledTextPages<nVX::sAppTable>(*this); }

TEST_F(QKGuiTest, TextPagesIncludingTheAddOnRows) {
    auto* set = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
    set->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(set->mTEXTCUT)>>();
    nScriptPlayerServices::useTables(set);
    const struct {
        s32 row;
        const char* file;
        s32 message;
    } rows[] = {{40, uTextcutGUI::ADDON_FILE_8, 1}, {44, uTextcutGUI::ADDON_FILE_9, 1}, {38, nullptr, -1}, {39, uTextcutGUI::ADDON_FILE_8, 0}};
    for (const auto& row : rows) {
        run("S302", std::to_string(row.row).c_str());
        uTextcutGUI* textcut = gui<uTextcutGUI>(5);
        ASSERT_NE(textcut, nullptr);
        EXPECT_EQ(textcut->mPages[0].mRow, row.row);
        EXPECT_EQ(textcut->mPages[0].mpAddOnFile == nullptr, row.file == nullptr) << row.row;
        if (row.file != nullptr) {
            EXPECT_STREQ(textcut->mPages[0].mpAddOnFile, row.file) << row.row;
        }
        EXPECT_EQ(textcut->mPages[0].mAddOnMessage, row.message) << row.row;
        EXPECT_TRUE(flag(0, 7));
    }
    run("S302", "47");
    EXPECT_EQ(gui<uTextcutGUI>(5)->mPages[0].mRow, 39) << "row 47 is past the table";
    uBgFader& fader = *mSystems.mpFade->getBgFader();
    fader.start(KxVector4{0.0f, 0.0f, 0.0f, 1.0f}, KxVector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    run("S303");
    EXPECT_FALSE(flag(0, 7));
    EXPECT_EQ(gui<uTextcutGUI>(5)->mBgFaderStarts, 1u);
    EXPECT_EQ(fader.mEnd.x, 1.0f) << "the background back to white";
    EXPECT_EQ(fader.mFrameMax, 0.0f) << "at once";
    nScriptPlayerServices::useTables(nullptr);
    kxDelete(set);
}

// A table set of the running set with its movie table, for the players.
template <class Tables>
struct MovieTables {
    MovieTables() {
        mpSet->mID_MOVIE = kxNew<std::remove_pointer_t<decltype(mpSet->mID_MOVIE)>>();
        mpSet->mID_MOVIE->list[2].bgmNo = 999;
        mpSet->mID_MOVIE->list[2].seNo = 4;
        nScriptPlayerServices::useTables(mpSet);
    }
    ~MovieTables() {
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpSet);
    }
    Tables* mpSet = static_cast<Tables*>(Tables::DTI.newInstance());
};

template <class Tables, class Fixture>
void runMovies(Fixture& f, bool qk) {
    MovieTables<Tables> tables;
    EXPECT_EQ(f.runToEnd("S445", "2 0"), 1u);
    uMoviecutGUI* movie = f.template gui<uMoviecutGUI>(6);
    ASSERT_NE(movie, nullptr);
    // The row names no movie file: the tracks are taken, the movie stays idle.
    EXPECT_EQ(movie->getTrackId(0), -1) << "999 stands for -1";
    EXPECT_EQ(movie->getTrackId(1), 4);
    EXPECT_EQ(movie->getMovieId(qk ? 2 : 1), uMoviecutGUI::NO_MOVIE);
    if (qk) {
        EXPECT_EQ(f.mpPanel->mStateNext, 0);
    }
    // The QK set clears the camera system's movie byte once the movie ended.
    f.mpCameras->mMovieByte = 1;
    EXPECT_EQ(f.runToEnd("S446"), 1u);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_EQ(f.mpCameras->mMovieByte, qk ? 0 : 1);
    EXPECT_EQ(f.runToEnd("S489", "8"), 1u);
    EXPECT_EQ(movie->getTrackId(1), -1) << "489 plays without tracks";
    if (qk)
        movie->playMovieQK(0, 1, 2, 3);
    else
        movie->playMovieVX(0, 1, 2, 3);
    EXPECT_EQ(f.runToEnd("S513", "9"), 1u);
    EXPECT_EQ(movie->getTrackId(1), 2) << "row 9 is past the table";
}
TEST_F(QKGuiTest, MoviesPlayTheirRows) { runMovies<nQK::sAppTable>(*this, true); }
TEST_F(VXGuiTest, MoviesPlayTheirRows) { runMovies<nVX::sAppTable>(*this, false); }

// 296's flag rows, scroll rows 0-15, fades, pans and the close.
template <class Fixture>
void runDemoPictures(Fixture& f, bool qk) {
    f.run("S296", qk ? "27 1 2 0" : "11 1 0");
    uTopViewGUI* view = f.template gui<uTopViewGUI>(18);
    ASSERT_NE(view, nullptr);
    uTopViewGUIImpl* panel = view->getPanel(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(f.flag(0, qk ? 78 : 94));
    EXPECT_FALSE(f.flag(0, qk ? 94 : 78));
    f.run("S296", qk ? "5 0 0 3" : "5 0 3");
    EXPECT_TRUE(view->isBusy(0)) << "faded in";
    EXPECT_EQ(f.runToEnd("S177"), u32(cScriptPlayerCore::getFadeFrames(3)));
    // No layouts are written here: the path tells what was loaded.
    f.run("S174", "16 0");
    EXPECT_STRNE(panel->getResourcePath(), uTopViewGUIImpl::SCROLL_LAYOUT) << "scroll rows end at 15";
    f.run("S174", "15 0");
    EXPECT_STREQ(panel->getResourcePath(), uTopViewGUIImpl::SCROLL_LAYOUT);
    f.run("S176", "2 0 0");
    EXPECT_FLOAT_EQ(view->mPan.mEnd.x, 2.0f * uTopViewGUI::PAN_SCALE) << "no layout bound: no 4.8";
    uBgFader& fader = *f.mSystems.mpFade->getBgFader();
    fader.start(KxVector4{0.0f, 0.0f, 0.0f, 1.0f}, KxVector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    f.setFlag(0, 16, true);
    f.run("S175", "0");
    EXPECT_EQ(fader.mEnd.x, 1.0f) << "the background back to white";
    EXPECT_EQ(fader.mFrameMax, 0.0f);
    EXPECT_FALSE(f.flag(0, 16)) << "hiding clears it";
    EXPECT_TRUE(panel->hasPendingHide());
    f.setFlag(0, 16, true);
    f.run("S299", "2");
    EXPECT_FALSE(f.flag(0, 16));
    EXPECT_FLOAT_EQ(view->mFade.mEnd, 0.0f) << "a fade out runs to its end";
}
TEST_F(QKGuiTest, DemoPictures) { runDemoPictures(*this, true); }
TEST_F(VXGuiTest, DemoPictures) { runDemoPictures(*this, false); }

template <class Fixture>
void runDemoIcons(Fixture& f) {
    EXPECT_EQ(f.runToEnd("S471"), 2u);
    uTopViewIconGUI* icons = f.template gui<uTopViewIconGUI>(77);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->getIconCount(), 0);
    EXPECT_EQ(f.scenario().mIconMode, 0);
    icons->addIcon(1, 1, 0);
    EXPECT_EQ(f.runToEnd("S471"), 2u);
    EXPECT_EQ(icons->getIconCount(), 0) << "opening again resets the icons";
    f.run("S472", "3");
    EXPECT_EQ(f.scenario().mIconMode, 3);
    f.run("S473");
    EXPECT_TRUE(icons->isShown());
    f.run("S474");
    EXPECT_FALSE(icons->isShown());
    f.run("S475");
    EXPECT_EQ(f.scenario().mIconMode, 255);
    EXPECT_FALSE(f.mSystems.mpGUI->isOpen(77));
}
TEST_F(QKGuiTest, DemoIconsOpenResetAndClose) { runDemoIcons(*this); }
TEST_F(VXGuiTest, DemoIconsOpenResetAndClose) { runDemoIcons(*this); }

// The spotlight's commands in both sets: 527 with 0 frames within 0.001 and
// the easing of argument 4, 528 through the script's scale factor, 524's
// first form, 525 waiting until nothing animates or moves, 523's alpha in
// tenths and 526's fade over the speed table's frames.
template <class Fixture>
void runSpotlight(Fixture& f, bool qk) {
    cScriptParam move = nCommandTest::parse("S527", "0 0 0 0 2 0");
    move.farg[0] = 1.0f;
    move.farg[3] = 0.0f;
    f.player().execCommand(move);
    uSpotLightGUI* spot = f.template gui<uSpotLightGUI>(40);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->mPosMove.mDuration, 0.001f);
    EXPECT_EQ(spot->mPosMove.mKind, 2);
    EXPECT_EQ(spot->mPosMove.mEnd.x, 1.0f);
    cScriptParam scale = nCommandTest::parse("S528", "0 0 5 1");
    scale.farg[0] = 2.0f;
    scale.farg[1] = 4.0f;
    f.player().execCommand(scale);
    EXPECT_FLOAT_EQ(spot->mSclMove.mEnd.x, 0.9f);
    EXPECT_FLOAT_EQ(spot->mSclMove.mEnd.y, 1.8f);
    EXPECT_EQ(spot->mSclMove.mDuration, 5.0f);
    EXPECT_EQ(spot->mSclMove.mKind, 1);
    f.run("S524", "0");
    EXPECT_EQ(spot->mLightState, 2) << "mode 0 enters the first lit form in both sets";
    EXPECT_TRUE(spot->isAnimating());
    EXPECT_GE(f.runToEnd("S525"), 1u);
    EXPECT_FALSE(spot->isAnimating() || spot->isMoving());
    f.run("S524", "2147483647");
    EXPECT_EQ(spot->mLightState, 2) << "a mode outside the tables does nothing";
    f.player().execCommand(nCommandTest::parse("S523", "0 0 0 0 0 5"));
    EXPECT_FLOAT_EQ(spot->mAlphaFull, 0.5f);
    f.run("S526", "3 2");
    EXPECT_EQ(spot->mLightState, 0) << "kind 3 fades the last lit form out";
    EXPECT_EQ(spot->mLightRoutine, u32(uSpotLightGUI::ROUTINE_FADE_OUT));
    EXPECT_FLOAT_EQ(spot->mAlphaSpeed, 0.5f / std::trunc(cScriptPlayerCore::getEffectFrames(2)));
    (void)qk;
}
TEST_F(QKGuiTest, Spotlight) { runSpotlight(*this, true); }
TEST_F(VXGuiTest, Spotlight) { runSpotlight(*this, false); }

template <class Fixture>
void runLineFilter(Fixture& f, bool qk) {
    cScriptParam param = nCommandTest::parse("S447", "");
    param.farg[0] = 10.0f;
    param.farg[1] = 20.0f;
    param.farg[2] = 3.0f;
    f.player().execCommand(param);
    cUnit* unit = f.player().mUnitRef[0].get();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isKindOf(&uLineFilter::DTI));
    (void)qk;
}
TEST_F(QKGuiTest, LineFilterIsKeptInThePlayersReference) { runLineFilter(*this, true); }
TEST_F(VXGuiTest, LineFilterIsKeptInThePlayersReference) { runLineFilter(*this, false); }

}  // namespace

namespace {

// The unit flag word's Move bit (bit 10), set before the unit is alive.
constexpr u32 kCutTestMoveFlag = 0x400;

TEST_F(QKGuiTest, SecondFilterAndWhiteFlash) {
    // The second filter is the noise filter: the command switches its
    // drawing and moving, not only a record of the switch.
    mSystems.mpFilter->setup();
    const uAppTVNoiseFilter* noise = mSystems.mpFilter->getNoiseFilter();
    ASSERT_NE(noise, nullptr);
    run("S617", "1");
    EXPECT_TRUE(mSystems.mpFilter->isSecondFilterOn());
    EXPECT_TRUE(noise->getDraw());
    EXPECT_NE(noise->getFlags() & kCutTestMoveFlag, 0u);
    run("S617", "0");
    EXPECT_FALSE(mSystems.mpFilter->isSecondFilterOn());
    EXPECT_FALSE(noise->getDraw());
    EXPECT_EQ(noise->getFlags() & kCutTestMoveFlag, 0u);
    uFlashEffect* flash = mSystems.mpEffect->getFlashEffect(0);
    flash->mColor = KxColor{0, 0, 0, 255};
    run("S354");
    EXPECT_EQ(flash->getState(), u32(uFlashEffect::STATE_GLOW));
    EXPECT_EQ(flash->mColor, KxColor::WHITE);
    for (u32 op : {617u, 354u, 253u, 254u, 255u, 256u}) EXPECT_EQ(nVX::uScriptPlayer::getDispatch().handlerOf(op), nullptr) << op;
}

}  // namespace

namespace {

// The pair reasoning's still picture is 124 in set 2 and 91 in set 1; the
// other set's number is an ordinary picture.
template <class Tables, class Fixture>
void runSpecialPicture(Fixture& f, s32 special, s32 other) {
    nEventcutRows::EventcutRows<Tables> rows;
    for (s32 id : {special, other}) rows.mpSet->mEVENTCUT->list[id].path = KxString("UI\\cut\\ev12");
    f.run("S300", (std::to_string(other) + " 0").c_str());
    uEventcutGUI* eventcut = f.template gui<uEventcutGUI>(4);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_FALSE(eventcut->isSpecialPictureShown());
    f.run("S300", (std::to_string(special) + " 0").c_str());
    EXPECT_TRUE(eventcut->isSpecialPictureShown());
    f.run("S301", "0");
    EXPECT_FALSE(eventcut->isSpecialPictureShown());
}

}  // namespace

TEST_F(QKGuiTest, TheSpecialPictureIs124) { runSpecialPicture<nQK::sAppTable>(*this, 124, 91); }
TEST_F(VXGuiTest, TheSpecialPictureIs91) { runSpecialPicture<nVX::sAppTable>(*this, 91, 124); }
