// The gallery's movie player over the sample clips at the collection level:
// a row plays with its subtitle schedule, the subtitles follow the movie's
// time (and stand while it is paused), the frame-rate limit and the
// anti-aliasing come back, the episode sets' flag words stay untouched, and
// the subtitle unit hands the gallery nothing in Japanese or without a movie.
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/support/TestedMain.h"
#include "app/unit/uScheduler.h"
#include "core/system/KxThread.h"
#include "fx/movie/uMovie.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/sound/AppSoundFixture.h"
#include "game/support/SteppedMovieClock.h"
#include "game/support/TestTableLink.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "platform/win/WindowSystem.h"
#include "render/device/sRender.h"
#include "render/texture/rRenderTargetTexture.h"
#include "sampledata/GalleryMovieSamples.h"

namespace {

constexpr u32 kArtMovieFrameMs = 34;
constexpr f32 kArtMovieOldFps = 30.0f;
constexpr u32 kArtMovieEnglish = 1;
// Movie entry 3 plays row 2.
constexpr s32 kArtMovieEntry = 3;
constexpr u32 kArtMovieRow = kArtMovieEntry - 1;

using ArtMoviePlayer = uSpecialContentsArtMovieGUI;
using Art = uSpecialContentsArtGUI;


class ArtMovieTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        if (HasFatalFailure()) return;
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpMain = kxNew<sTestedMain>();
        mpMain->mMaxFps = kArtMovieOldFps;
        mpRender = kxNew<sRender>();
        mpUnits = kxNew<sAppUnit>();
        // The extras' messages load in the text language of their request.
        setLanguage(kArtMovieEnglish);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
        mpCollection = kxNew<nVask::sAppTable>();
        mpCollection->loadCommonTables();
        ASSERT_NE(mpCollection->mSPECIAL_CONTENTS_MOVIE, nullptr);
        mLink = std::make_unique<TestTableLink>(mpCollection);
        mpGallery = kxNew<uSpecialContentsArtGUI>();
        ASSERT_NE(mpGallery, nullptr);
        const u64 none = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_GUI_01, mpGallery, &none));
        mpPlayer = mpGallery->getMoviePlayer();
        ASSERT_NE(mpPlayer, nullptr);
        EXPECT_EQ(mpPlayer->getMoveLine(), u32(sAppUnit::LINE_GUI_01)) << "filed with the gallery";
        frame();
        ASSERT_NE(mpPlayer->getRenderTarget(), nullptr);
        EXPECT_EQ(movie()->getMoveLine(), u32(sAppUnit::LINE_MOVIE));
        EXPECT_EQ(timeline()->getMoveLine(), u32(sAppUnit::LINE_SCHEDULER));
        EXPECT_EQ(movie()->mDrawPass, 23u);
        EXPECT_EQ(movie()->mDrawPriority, 10000u);
        EXPECT_EQ(movie()->getDrawView(), 0u);
        EXPECT_EQ(timeline()->getDrawView(), 0x100u);
    }
    void TearDown() override {
        if (mpGallery != nullptr) mpGallery->requestDelete();
        for (int i = 0; i < 3 && mpUnits != nullptr; ++i) frame();
        kxDelete(mpUnits);
        mLink.reset();
        kxDelete(mpCollection);
        kxDelete(mpRender);
        kxDelete(mpMain);
        mWindows.reset();
        AppSoundFixture::TearDown();
    }
    void setLanguage(u32 language) {
        mpGUI->setLanguage(language, 0);
        mpGUI->setLanguage(language, 1);
    }
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mMovieClock.step(kArtMovieFrameMs);
            cUnitRefList::getInstance().update();
            mpUnits->update();
            streamStep();
            KxThread::sleep(1);
        }
    }
    template <class Done>
    bool frameUntil(Done&& done, u32 limit = 600) {
        for (u32 f = 0; f < limit && !done(); ++f) frame();
        return done();
    }
    void start(s32 entry = kArtMovieEntry) {
        mpGallery->mMovieCursor = entry;
        ASSERT_TRUE(mpGallery->prepareMovie());
        mpGallery->startSelectedMovie();
    }
    bool playing() { return frameUntil([&] { return mpPlayer->isPlaying() && movie()->mCurrentTime > 0.2f; }); }
    uMovie* movie() const { return mpPlayer->getMovie(); }
    uScheduler* timeline() const { return mpPlayer->getTimeline(); }
    u32 antiAlias() const { return mpRender->getAntiAliasModeId(); }
    void markFlags() {
        mpFlag->mSysFlagVX.assign(uSpecialContentsArtMovieGUI::MOVIE_FLAG_BIT, true);
        mpFlag->mSysFlagQK.assign(uSpecialContentsArtMovieGUI::MOVIE_FLAG_BIT, true);
    }
    bool flagsMarked() const {
        return mpFlag->mSysFlagVX.test(uSpecialContentsArtMovieGUI::MOVIE_FLAG_BIT) &&
               mpFlag->mSysFlagQK.test(uSpecialContentsArtMovieGUI::MOVIE_FLAG_BIT);
    }

    std::unique_ptr<nWin::System> mWindows;
    SteppedMovieClock mMovieClock;
    sMain* mpMain = nullptr;
    sRender* mpRender = nullptr;
    sAppUnit* mpUnits = nullptr;
    nVask::sAppTable* mpCollection = nullptr;
    std::unique_ptr<TestTableLink> mLink;
    uSpecialContentsArtGUI* mpGallery = nullptr;
    ArtMoviePlayer* mpPlayer = nullptr;
};

// The row's clip and schedule start; once the movie opens the device's
// anti-aliasing is off and the limit 60; the subtitles show the row's lines
// at their key frames (999: an empty line, the window still shown) and the
// timeline is never ahead of the movie. The end gives the limit back and
// leaves the flag words alone at the collection level.
TEST_F(ArtMovieTest, ARowPlaysWithItsSubtitlesAndItsEndGivesTheScreenBack) {
    markFlags();
    mpRender->setAntiAliasMode(2);
    start();
    EXPECT_TRUE(mpGallery->isMovieActive());
    EXPECT_EQ(mpPlayer->routine(), u32(ArtMoviePlayer::ROUTINE_PLAY));
    EXPECT_EQ(mpPlayer->step(), u32(ArtMoviePlayer::STEP_SHOW));
    ASSERT_NE(timeline()->getScheduler(), nullptr) << "the row's schedule";
    EXPECT_TRUE(timeline()->getPause());
    EXPECT_FALSE(timeline()->mLoop);
    EXPECT_TRUE(mpGallery->isMovieStarting());
    ASSERT_TRUE(playing());
    EXPECT_FALSE(mpGallery->isMovieStarting());
    EXPECT_TRUE(movie()->getDraw());
    EXPECT_EQ(antiAlias(), 0u);
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, ArtMoviePlayer::PLAYING_MAX_FPS);
    EXPECT_FLOAT_EQ(mpPlayer->getSavedMaxFps(), kArtMovieOldFps);
    EXPECT_TRUE(mpPlayer->isPlaying());

    const std::string first = "First line of movie 3";
    ASSERT_TRUE(frameUntil([&] { return mpGallery->getSubtitleLine1() == first; }));
    EXPECT_EQ(mpGallery->getSubtitleName(), "Judge") << "speaker " << nSampleData::gallerySpeaker(kArtMovieRow);
    EXPECT_TRUE(mpGallery->isSubtitleWindowShown());
    EXPECT_FALSE(mpGallery->isSubtitleWindow2Shown());
    EXPECT_EQ(mpGallery->getSubtitleLine2(), "Note on movie 3");

    f32 before = timeline()->getFrameF();
    bool special = false;
    bool second = false;
    bool empty = false;
    frame();
    for (u32 f = 0; f < 600 && mpPlayer->routine() == ArtMoviePlayer::ROUTINE_PLAY; ++f, frame()) {
        const f32 now = timeline()->getFrameF();
        EXPECT_GE(now, before) << "the timeline never moves back";
        EXPECT_LE(now, movie()->mCurrentTime * ArtMoviePlayer::TIMELINE_RATE + 0.01f) << "nor runs ahead of the movie";
        before = now;
        second = second || mpGallery->getSubtitleLine1() == "Second line of movie 3";
        special = special || mpGallery->isSubtitleWindow2Shown();
        if (now > f32(nSampleData::kGalleryNoLineFrame) + 1.0f && !empty) {
            EXPECT_EQ(mpGallery->getSubtitleLine1(), "");
            EXPECT_TRUE(mpGallery->isSubtitleWindowShown()) << "no line keeps the window";
            empty = true;
        }
    }
    EXPECT_TRUE(second && special && empty);
    EXPECT_GT(before, f32(nSampleData::kGalleryNoLineFrame));
    EXPECT_TRUE(mpGallery->isMovieFinished());
    EXPECT_FALSE(movie()->getDraw());
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieOldFps);
    EXPECT_FLOAT_EQ(mpPlayer->getSavedMaxFps(), ArtMoviePlayer::NO_SAVED_FPS);
    EXPECT_EQ(timeline()->getScheduler(), nullptr) << "the schedule is let go with its subtitle unit";
    EXPECT_TRUE(flagsMarked()) << "no flag word is touched at the collection level";

    // The screen gives anti-aliasing back only when the user wants it.
    mpOption->mAntiAliasSetting = 1;
    mpPlayer->setAntiAlias(true);
    EXPECT_EQ(antiAlias(), 0u);
    mpOption->mAntiAliasSetting = 0;
    mpPlayer->setAntiAlias(true);
    EXPECT_EQ(antiAlias(), 2u);
}

// The gallery's movie screen on its sample layout: out of sight without a
// movie; while one plays the picture shows the player's render target and
// the windows what the subtitle unit hands over, the name plate leaving
// with the line that has no speaker and the special window coming at its
// key; all of it gone once the movie has been left.
TEST_F(ArtMovieTest, TheMovieScreenShowsThePictureAndTheWindowsOnlyWhileAMovieIsActive) {
    cGUIInstance* picture = mpGallery->findInstance(Art::MOVIE_SCREEN_INSTANCE);
    cGUIInstance* subtitle = mpGallery->findInstance(Art::WINDOW_INSTANCE);
    cGUIInstance* special = mpGallery->findInstance(Art::WINDOW2_INSTANCE);
    ASSERT_TRUE(picture != nullptr && subtitle != nullptr && special != nullptr) << "the sample layout's movie screen";
    // Whether a window's text object holds a text (the glyphs are the run's).
    auto hasText = [&](cGUIInstance* instance, const char* name) {
        const auto* object = kxCast<cGUIObjMessage>(mpGallery->findChild(instance, name));
        return object != nullptr && object->hasText();
    };
    auto anyShown = [&] { return picture->getVisible() || subtitle->getVisible() || special->getVisible(); };
    frame();
    EXPECT_FALSE(anyShown()) << "before a movie";

    start();
    ASSERT_TRUE(frameUntil([&] { return mpGallery->getSubtitleLine1() == "First line of movie 3"; }));
    frame();
    EXPECT_TRUE(picture->getVisible());
    EXPECT_TRUE(subtitle->getVisible());
    EXPECT_FALSE(special->getVisible());
    EXPECT_TRUE(hasText(subtitle, Art::LINE1_OBJECT));
    EXPECT_TRUE(hasText(subtitle, Art::NAME_OBJECT)) << "the speaker";
    const nGUI::Texture* entry = mpGallery->getLayout()->findTexture(Art::MOVIE_SCREEN_TEXTURE);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mpTexture, static_cast<cResource*>(mpPlayer->getRenderTarget())) << "the picture is the player's target";
    auto* window = kxCast<cGUIInstAnimation>(subtitle);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getSequenceId(), Art::SEQ_SUBTITLE_NAME);

    ASSERT_TRUE(frameUntil([&] { return mpGallery->getSubtitleLine1() == "Second line of movie 3"; }));
    ASSERT_TRUE(frameUntil([&] { return window->getSequenceId() == Art::SEQ_SUBTITLE_PLAIN; }, 3)) << "the plate leaves";
    ASSERT_TRUE(frameUntil([&] { return special->getVisible(); }));
    EXPECT_TRUE(hasText(special, Art::LINE2_OBJECT));
    ASSERT_TRUE(frameUntil([&] { return mpGallery->getSubtitleLine1().empty(); })) << "line 999";
    frame();
    EXPECT_FALSE(hasText(subtitle, Art::LINE1_OBJECT));
    EXPECT_TRUE(subtitle->getVisible()) << "an empty line keeps the window";

    ASSERT_TRUE(frameUntil([&] { return mpGallery->isMovieFinished(); }));
    EXPECT_TRUE(picture->getVisible()) << "the last picture stays until the movie is left";
    mpGallery->enterSequence(Art::SEQ_MOVIE_OUT);
    frame();
    EXPECT_FALSE(anyShown()) << "after the movie";
}

// A pause keeps the timeline frame however long it lasts; resuming goes on
// from it. In an episode set the end clears that set's movie bit.
TEST_F(ArtMovieTest, APauseStopsTheSubtitlesAndAResumeGoesOnFromTheSameFrame) {
    start();
    ASSERT_TRUE(playing());
    ASSERT_TRUE(frameUntil([&] { return timeline()->getFrameF() > 10.0f; }));
    mpGallery->pauseSelectedMovie();
    EXPECT_FALSE(mpPlayer->isPlayRequested());
    frame();
    const f32 held = timeline()->getFrameF();
    ASSERT_TRUE(frameUntil([&] { return movie()->mStatus == uMovie::STATUS_PAUSED; }));
    frame(20);
    EXPECT_FLOAT_EQ(timeline()->getFrameF(), held);
    EXPECT_EQ(mpPlayer->routine(), u32(ArtMoviePlayer::ROUTINE_PLAY));
    mpGallery->resumeSelectedMovie();
    ASSERT_TRUE(frameUntil([&] { return timeline()->getFrameF() > held; }));
    EXPECT_LT(timeline()->getFrameF(), held + 3.0f) << "on from the held frame";

    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    markFlags();
    ASSERT_TRUE(frameUntil([&] { return mpGallery->isMovieFinished(); }));
    EXPECT_FALSE(mpFlag->mSysFlagQK.test(ArtMoviePlayer::MOVIE_FLAG_BIT));
    EXPECT_TRUE(mpFlag->mSysFlagVX.test(ArtMoviePlayer::MOVIE_FLAG_BIT)) << "only the live set's";
}

// In Japanese the timeline plays but the gallery's window gets nothing; a
// gallery without an active movie gets nothing either.
TEST_F(ArtMovieTest, InJapaneseOrWithoutAnActiveMovieTheWindowGetsNothing) {
    setLanguage(0);
    start();
    ASSERT_TRUE(playing());
    ASSERT_TRUE(frameUntil([&] { return timeline()->getFrameF() > f32(nSampleData::kGallerySecondLineFrame); }));
    frame();
    EXPECT_EQ(mpGallery->getSubtitleLine1(), "");
    EXPECT_EQ(mpGallery->getSubtitleName(), "");
    EXPECT_FALSE(mpGallery->isSubtitleWindowShown());
    ASSERT_NE(timeline()->getUnitNum(), 0u);
    cUnit* unit = timeline()->getUnit(0);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->isKindOf(&uArtMovieSubtitlesGUI::DTI));
    auto* subtitles = static_cast<uArtMovieSubtitlesGUI*>(unit);
    EXPECT_EQ(subtitles->getGallery(), mpGallery);
    EXPECT_EQ(subtitles->mOperationData.mMsgID, nSampleData::gallerySecondLine(kArtMovieRow)) << "the keys still write";

    setLanguage(kArtMovieEnglish);
    mpGallery->stopSelectedMovie();
    EXPECT_FALSE(mpGallery->isMovieActive());
    subtitles->move();
    EXPECT_EQ(mpGallery->getSubtitleLine1(), "") << "no active movie";
    frame();
    EXPECT_TRUE(mpGallery->isMovieFinished());
}

// Message numbers at or past a file's count, or a missing file, give empty
// texts; the name plate's sequence follows the flag of the previous call.
TEST_F(ArtMovieTest, NumbersPastTheFilesGiveEmptyTextsAndTheNamePlateFollowsTheLastFlag) {
    mpGallery->mMovieCursor = kArtMovieEntry;
    ASSERT_TRUE(mpGallery->prepareMovie());
    mpGallery->startSelectedMovie();
    uArtMovieSubtitlesGUI* subtitles = kxNew<uArtMovieSubtitlesGUI>();
    ASSERT_NE(subtitles, nullptr);
    ASSERT_NE(subtitles->getWindowMessages(), nullptr);
    ASSERT_NE(subtitles->getNameMessages(), nullptr);
    const u32 lines = subtitles->getWindowMessages()->getMessageCount();
    const struct {
        u32 msg;
        u32 special;
        u32 name;
        const char* text;
        const char* specialText;
        const char* nameText;
    } cases[] = {
        {0, 1, 1, "First line of movie 1", "Second line of movie 1", "Witness"},
        {999, lines, 3, "", "", ""},
        {lines, 0xFFFFFFFFu, 0xFFFFFFFFu, "", "", ""},
    };
    for (const auto& c : cases) {
        subtitles->mOperationData.mMsgID = c.msg;
        subtitles->mOperationData.mSpecialMsgID = c.special;
        subtitles->mOperationData.mNameID = c.name;
        subtitles->move();
        EXPECT_EQ(mpGallery->getSubtitleLine1(), c.text) << c.msg;
        EXPECT_EQ(mpGallery->getSubtitleLine2(), c.specialText) << c.special;
        EXPECT_EQ(mpGallery->getSubtitleName(), c.nameText) << c.name;
    }
    kxDelete(subtitles);

    // Without an active movie only the calls here reach the window.
    mpGallery->stopSelectedMovie();
    mpGallery->setSubtitleWindowState(0);
    const struct {
        bool flag;
        u32 sequence;
    } plates[] = {{true, uSpecialContentsArtGUI::SEQ_SUBTITLE_PLAIN},
                  {false, uSpecialContentsArtGUI::SEQ_SUBTITLE_NAME},
                  {false, uSpecialContentsArtGUI::SEQ_SUBTITLE_PLAIN}};
    for (const auto& p : plates) {
        mpGallery->setSubtitleWindowState(p.flag ? 1 : 0);
        EXPECT_EQ(mpGallery->getSubtitleSequence(), p.sequence) << p.flag;
    }
}

// Stopping before the movie opened leaves the limit alone (nothing was
// saved); stopping later gives it back. A row without a clip keeps the
// player idle.
TEST_F(ArtMovieTest, AStopRestoresTheLimitOnlyWhenItWasSaved) {
    start();
    frame();
    EXPECT_EQ(mpPlayer->step(), u32(ArtMoviePlayer::STEP_WAIT_OPEN));
    if (mpPlayer->getSavedMaxFps() < 0.0f) {
        mpMain->mMaxFps = 45.0f;
        mpGallery->stopSelectedMovie();
        EXPECT_FLOAT_EQ(mpMain->mMaxFps, 45.0f) << "nothing saved, nothing written back";
        EXPECT_TRUE(mpGallery->isMovieFinished());
        mpMain->mMaxFps = kArtMovieOldFps;
        ASSERT_TRUE(frameUntil([&] { return movie()->mStatus == uMovie::STATUS_NONE || movie()->mStatus == uMovie::STATUS_STOPPED; }));
        start();
    }
    ASSERT_TRUE(playing());
    mpGallery->stopSelectedMovie();
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieOldFps);
    EXPECT_TRUE(mpGallery->isMovieFinished());

    mpPlayer->startMovie("movie\\special\\no_such_movie");
    EXPECT_EQ(mpPlayer->routine(), u32(ArtMoviePlayer::ROUTINE_IDLE));
    EXPECT_TRUE(mpPlayer->isPlayRequested());
}

// A movie file that does not open never becomes ready: the player ends it
// as a movie that played to its end instead of waiting for it forever.
TEST_F(ArtMovieTest, AMovieThatFailsToOpenEndsLikeOneThatPlayedToItsEnd) {
    {
        std::ofstream broken(mDir.host("nativeDX11x64/movie/special/broken.wmv"), std::ios::binary);
        broken << "not a movie at all";
    }
    mpPlayer->startMovie("movie\\special\\broken");
    ASSERT_EQ(mpPlayer->routine(), u32(ArtMoviePlayer::ROUTINE_PLAY));
    ASSERT_TRUE(frameUntil([&] { return mpPlayer->routine() == ArtMoviePlayer::ROUTINE_IDLE; }, 300))
        << "step " << mpPlayer->step() << " status " << movie()->mStatus;
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieOldFps);
    EXPECT_FALSE(movie()->getDraw());
}

// Deleting the player mid-movie lets the movie and the timeline go and
// gives anti-aliasing back when the user wants it; the limit comes back
// with the player.
TEST_F(ArtMovieTest, DeletingThePlayerMidMovieLetsItsUnitsGo) {
    for (const u8 option : {u8(0), u8(1)}) {
        SCOPED_TRACE(option);
        mpOption->mAntiAliasSetting = option;
        start();
        ASSERT_TRUE(playing());
        EXPECT_EQ(antiAlias(), 0u);
        uMovie* unit = movie();
        uScheduler* schedule = timeline();
        mpPlayer->requestDelete();
        EXPECT_EQ(movie(), nullptr);
        EXPECT_EQ(timeline(), nullptr);
        EXPECT_EQ(unit->getBeFlag(), 3u);
        EXPECT_EQ(schedule->getBeFlag(), 3u);
        EXPECT_EQ(antiAlias(), option == 0 ? 2u : 0u);
        frame(3);
        EXPECT_EQ(mpGallery->getMoviePlayer(), nullptr) << "the player is gone";
        EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieOldFps);
        // The gallery makes its player anew only with a new gallery.
        mpGallery->requestDelete();
        frame(2);
        mpGallery = kxNew<uSpecialContentsArtGUI>();
        const u64 none = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_GUI_01, mpGallery, &none));
        mpPlayer = mpGallery->getMoviePlayer();
        ASSERT_NE(mpPlayer, nullptr);
        frame();
    }
}

}  // namespace
