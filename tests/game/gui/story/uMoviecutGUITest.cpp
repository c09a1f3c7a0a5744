// The movie cut over the sample data set in both episode sets: a movie row
// played with its three anime streams and its subtitle schedule, the steps
// of its start, the skip question of button 43 and of the window going to
// the background, the end fade and what the end gives back (frame-rate
// limit, scene viewports, movie-cut flag); a movie without tracks starts
// without waiting for sound, and a track the sound front cannot map counts
// as absent.
#include "game/gui/story/uMoviecutGUI.h"
#include "game/script/ScriptPlayerServices.h"

#include <gtest/gtest.h>

#include "app/support/TestedMain.h"
#include "app/unit/uScheduler.h"
#include "core/system/KxThread.h"
#include "fx/movie/uMovie.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/sound/AppSoundFixture.h"
#include "game/support/SteppedMovieClock.h"
#include "game/unit/sAppUnit.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/MovieSamples.h"

namespace {

constexpr u32 kFrameMs = 34;
constexpr f32 kOldMaxFps = 30.0f;

template <class T>
void drop(T*& object) {
    kxDelete(object);
    object = nullptr;
}

class MovieCutTest : public AppSoundFixture, public ::testing::WithParamInterface<s32> {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        if (HasFatalFailure()) return;
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpMain = kxNew<sTestedMain>();
        mpMain->mMaxFps = kOldMaxFps;
        mpUnits = kxNew<sAppUnit>();
        mpFilter = kxNew<sAppFilter>();
        mpFade = kxNew<sAppFade>();
        mpFade->createFaders();
        mpScenario = qk() ? static_cast<sScenario*>(kxNew<nQK::sScenario>()) : kxNew<nVX::sScenario>();
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& pad : mpPad->mPad) pad.Be_flag = 0;
        mpPad->setup();
        enterSet(GetParam());
        if (HasFatalFailure()) return;
        nScriptPlayerServices::useTables(mpTables);
        mpGUI6 = kxNew<uMoviecutGUI>();
        ASSERT_NE(mpGUI6, nullptr);
        const u64 none = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_GUI, mpGUI6, &none));
        mpAppGUI->setGUI(6, mpGUI6);
        for (u32 index = 1; index <= 3; ++index) mpCameras->setViewportVisible(index, true);
        // The system dialog lives from start-up, as in the game, with the
        // skip question's text.
        ASSERT_TRUE(nDialogTest::loadSystemAndDemoSkipMessages(mDialogMessages, *mpResource));
        ASSERT_NE(mpAppGUI->getGUI(20), nullptr);
        frame();
    }
    void TearDown() override {
        nDialogTest::releaseMessages(mDialogMessages, *mpResource, dialog());
        if (mpGUI6 != nullptr) {
            mpAppGUI->setGUI(6, nullptr);
            mpGUI6->requestDelete();
        }
        nScriptPlayerServices::useTables(nullptr);
        for (int i = 0; i < 3 && mpUnits != nullptr; ++i) frame();
        drop(mpPad);
        drop(mpScenario);
        drop(mpFade);
        drop(mpFilter);
        drop(mpUnits);
        drop(mpMain);
        mWindows.reset();
        AppSoundFixture::TearDown();
    }
    bool qk() const { return GetParam() == sLauncher::EPISODE_QK; }
    void play(s32 movie, s32 music, s32 effects, s32 voice) {
        if (qk())
            mpGUI6->playMovieQK(movie, music, effects, voice);
        else
            mpGUI6->playMovieVX(movie, music, effects, voice);
    }
    void playRow(s32 movie) {
        play(movie, nSampleData::kMovieMusicTrack, nSampleData::kMovieEffectsTrack, nSampleData::kMovieVoiceTrack);
    }
    // One game frame: references, units, then the sound front with its
    // stream pass; the movie clock moves one frame on.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mMovieClock.step(kFrameMs);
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
    // `button` pressed for one frame.
    void press(u32 button) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        reader.mForcedOn[button] = reader.mForcedTrigger[button] = reader.mTrigger[button] = true;
        frame();
        reader.mForcedOn[button] = reader.mForcedTrigger[button] = reader.mTrigger[button] = false;
    }
    InMemoryResources mDialogMessages;
    uSysMsgGUI* dialog() const {
        cUnit* unit = mpAppGUI->peekGUI(20);
        return kxCast<uSysMsgGUI>(unit);
    }
    void answer(s32 answerNo) {
        dialogPress(answerNo == 0 ? uSysMsgGUI::BUTTON_LEFT : uSysMsgGUI::BUTTON_RIGHT);
        dialogPress(uSysMsgGUI::BUTTON_DECIDE);
    }
    // A press on the question once it takes answers, played out.
    void dialogPress(u32 button) {
        nDialogTest::answer(dialog(), [&] { frame(); }, [&] { press(button); });
    }
    // Frames until the movie unit takes a new movie again.
    bool settle() {
        return frameUntil([&] {
            const u32 status = movieStatus();
            return status == uMovie::STATUS_NONE || status == uMovie::STATUS_READY || status == uMovie::STATUS_STOPPED;
        });
    }
    u32 movieStatus() const { return mpGUI6->getMovie() != nullptr ? mpGUI6->getMovie()->mStatus : 0; }
    bool movieCutFlag() const { return (mpScenario->mStatus >> 15 & 1u) != 0; }
    bool movieSeen(s32 movie) const {
        return qk() ? mpFlag->mMovieFlagQK.test(movie) : mpFlag->mMovieFlagVX.test(movie);
    }
    bool viewportShown(u32 index) const { return mpCameras->getViewport(index).mVisible; }
    bool playing() { return frameUntil([&] { return mpGUI6->isPlaying() && mpGUI6->step() == uMoviecutGUI::STEP_PLAYING; }); }
    void expectGivenBack() {
        EXPECT_EQ(mpGUI6->routine(), u32(uMoviecutGUI::ROUTINE_IDLE));
        EXPECT_FLOAT_EQ(mpMain->mMaxFps, kOldMaxFps);
        for (u32 index = 1; index <= 3; ++index) EXPECT_TRUE(viewportShown(index)) << "viewport " << index;
        EXPECT_FALSE(movieCutFlag());
        EXPECT_EQ(mpGUI6->getMovieId(GetParam()), uMoviecutGUI::NO_MOVIE);
    }

    std::unique_ptr<nWin::System> mWindows;
    SteppedMovieClock mMovieClock;
    sMain* mpMain = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppFilter* mpFilter = nullptr;
    sAppFade* mpFade = nullptr;
    sScenario* mpScenario = nullptr;
    sAppPad* mpPad = nullptr;
    uMoviecutGUI* mpGUI6 = nullptr;
};

// The row's three streams start paused, the movie opens, and only then is
// the screen the movie's: viewports off, flag set, 60 frames a second; the
// streams and the subtitles run with the picture. Button 43 asks; a skip
// ends the movie like its end, and the end fade gives everything back.
TEST_P(MovieCutTest, AMoviePlaysItsTracksAndSubtitlesAndASkipEndsItLikeItsEnd) {
    playRow(3);
    EXPECT_EQ(mpGUI6->getMovieId(GetParam()), 3);
    EXPECT_EQ(mpGUI6->routine(), u32(uMoviecutGUI::ROUTINE_PLAY));
    ASSERT_NE(mpGUI6->getSubtitles()->getScheduler(), nullptr) << "the row's subtitles";
    frame();
    EXPECT_EQ(mpGUI6->step(), u32(uMoviecutGUI::STEP_WAIT_TRACKS)) << "tracks wait for their streams";
    for (u32 channel = 0; channel < 3; ++channel) EXPECT_EQ(mpSound->getAnimeNumber(channel), s32(channel));
    EXPECT_TRUE(viewportShown(1)) << "the screen is not the movie's before it opens";
    ASSERT_TRUE(playing());
    EXPECT_TRUE(mpGUI6->areTracksRunning());
    EXPECT_EQ(activeStreams(), 3u);
    for (u32 channel = 0; channel < 3; ++channel) EXPECT_EQ(mpSound->getAnimeState(channel), 1) << channel;
    EXPECT_FALSE(viewportShown(1) || viewportShown(2) || viewportShown(3));
    EXPECT_TRUE(movieCutFlag());
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, 60.0f);
    ASSERT_TRUE(frameUntil([&] { return mpGUI6->mSubTitleTime > 4.0f; }));
    EXPECT_FLOAT_EQ(mpGUI6->getSubtitles()->getFrameF(), mpGUI6->mSubTitleTime) << "the subtitles follow the movie";

    press(uMoviecutGUI::SKIP_BUTTON);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(frameUntil([&] { return dialog()->isBusy(); }));
    EXPECT_EQ(dialog()->getDrawView(), 0x100u);
    ASSERT_TRUE(frameUntil([&] { return movieStatus() == uMovie::STATUS_PAUSED; }));
    frame(2);
    for (u32 channel = 0; channel < 3; ++channel) EXPECT_EQ(mpSound->getAnimeState(channel), 2) << channel;
    EXPECT_FALSE(movieSeen(3));
    answer(0);
    ASSERT_TRUE(frameUntil([&] { return mpGUI6->routine() == uMoviecutGUI::ROUTINE_END_FADE; }));
    EXPECT_TRUE(movieSeen(3)) << "a skipped movie counts as seen";
    EXPECT_FLOAT_EQ(mpGUI6->mSubTitleTime, f32(nSampleData::kMovieSubtitleFrames)) << "the subtitles jump to their end";
    EXPECT_FALSE(movieSeen(4));
    ASSERT_TRUE(frameUntil([&] { return mpGUI6->routine() == uMoviecutGUI::ROUTINE_IDLE; }));
    expectGivenBack();
    frame(3);
    EXPECT_EQ(activeStreams(), 0u) << "the tracks stop with the movie";
}

// Without tracks nothing waits for sound; a track the front cannot map is
// as good as none. The window going to the background pauses behind the
// question; going on plays the movie to its end.
TEST_P(MovieCutTest, WithoutTracksNothingWaitsAndTheSuspendQuestionPausesTheMovie) {
    play(2, -1, 999, -1);
    frame();
    EXPECT_EQ(mpGUI6->step(), u32(uMoviecutGUI::STEP_WAIT_OPEN)) << "no sound to wait for";
    mpGUI6->stopMovie(0.0f);
    expectGivenBack();

    // A stop at once after the movie took the screen gives it back.
    ASSERT_TRUE(settle());
    play(2, -1, -1, -1);
    ASSERT_TRUE(playing());
    mpGUI6->stopMovie(0.0f);
    expectGivenBack();

    ASSERT_TRUE(settle());
    play(2, 77, -1, -1);
    frame(2);
    EXPECT_GE(mpGUI6->step(), u32(uMoviecutGUI::STEP_WAIT_OPEN)) << "an unmapped track is absent";
    ASSERT_TRUE(playing());
    uMoviecutGUI::onSuspend(mpGUI6);
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(frameUntil([&] { return dialog()->isBusy(); }));
    ASSERT_TRUE(frameUntil([&] { return movieStatus() == uMovie::STATUS_PAUSED; }));
    answer(1);
    ASSERT_TRUE(frameUntil([&] { return !dialog()->isBusy(); }));
    ASSERT_TRUE(frameUntil([&] { return movieStatus() == uMovie::STATUS_PLAYING; }));
    EXPECT_FALSE(movieSeen(2));
    ASSERT_TRUE(frameUntil([&] { return mpGUI6->routine() == uMoviecutGUI::ROUTINE_IDLE; }));
    EXPECT_TRUE(movieSeen(2)) << "played to its end";
    expectGivenBack();
}

INSTANTIATE_TEST_SUITE_P(BothSets, MovieCutTest, ::testing::Values(sLauncher::EPISODE_VX, sLauncher::EPISODE_QK),
                         [](const ::testing::TestParamInfo<s32>& info) {
                             return std::string(info.param == sLauncher::EPISODE_QK ? "QK" : "VX");
                         });

}  // namespace
