#include "fx/movie/uMovie.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "MovieWriter.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "core/system/KxThread.h"
#include "fx/movie/rMovie.h"
#include "fx/movie/uMoviePlayer.h"
#include "fx/support/MoviePcmRecorder.h"
#include "fx/support/MovieUnitDriver.h"
#include "render/objects/DrawTexture.h"

namespace {

std::atomic<u32> gMovieUnitTestNow{5000};
u32 movieUnitTestClock() { return gMovieUnitTestNow.load(); }

// Keeps every byte written to the voice, across closes.
class MovieHistoryRecorder : public MoviePcmRecorder {
public:
    void writePcmVoice(const void* owner, const void* bytes, u32 count) override {
        MoviePcmRecorder::writePcmVoice(owner, bytes, count);
        const u8* first = static_cast<const u8*>(bytes);
        mHistory.insert(mHistory.end(), first, first + count);
    }
    std::vector<u8> mHistory;
};

struct MovieUnitDeleter {
    void operator()(uMovie* unit) const { kxDelete(unit); }
};
using MovieUnitPtr = std::unique_ptr<uMovie, MovieUnitDeleter>;

class MovieUnitTest : public ::testing::Test {
protected:
    static constexpr u32 kFrameStepMs = 34;

    void SetUp() override {
        uMovie::setClock(movieUnitTestClock);
        uMovie::setPcmOutput(&mPcm);
    }
    void TearDown() override {
        mpUnit.reset();
        uMovie::setPcmOutput(nullptr);
        uMovie::setClock(nullptr);
    }
    void load(const nMovieWriter::MovieSpec& spec = {}) {
        mBytes = nMovieWriter::writeMovie(spec);
        ASSERT_FALSE(mBytes.empty());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mMovie.load(stream));
    }
    // One move; the clock advances by `stepMs` first.
    void step(u32 stepMs = 0) {
        gMovieUnitTestNow += stepMs;
        mpUnit->move();
    }
    // Moves (sleeping between them, the clock still) until the status is `status`.
    bool moveUntil(u32 status) { return MovieUnitDriver(gMovieUnitTestNow, kFrameStepMs).moveUntil(*mpUnit, status); }
    void openReady(const nMovieWriter::MovieSpec& spec = {}) {
        load(spec);
        mpUnit->setMovie(&mMovie);
        ASSERT_TRUE(moveUntil(uMovie::STATUS_READY));
    }

    MovieUnitPtr mpUnit{kxNew<uMovie>()};
    std::vector<u8> mBytes;
    rMovieOnMemory mMovie;
    MovieHistoryRecorder mPcm;
};

TEST_F(MovieUnitTest, OpensToReadyWithTheMovieMedia) {
    load();
    EXPECT_EQ(mpUnit->mDrawFrame, uMovie::NONE);
    mpUnit->setMovie(&mMovie);
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_SET);
    step();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_OPENING);
    ASSERT_TRUE(moveUntil(uMovie::STATUS_READY));
    EXPECT_EQ(mpUnit->getPlayerStatus(), uMovie::Player::STATE_PREFETCHED);
    EXPECT_EQ(mpUnit->mVideoWidth, 160u);
    EXPECT_EQ(mpUnit->mVideoHeight, 120u);
    EXPECT_NEAR(mpUnit->mVideoFrameRate, 30.0f, 0.001f);
    EXPECT_EQ(mpUnit->mAudioChannels, 2u);
    EXPECT_EQ(mpUnit->mAudioSampleRate, 48000u);
    EXPECT_EQ(mpUnit->mAudioBitsPerSample, 16u);
    EXPECT_NEAR(mpUnit->mClipDuration, 2.0f, 1.0f / 30.0f);
    EXPECT_EQ(mpUnit->getMovie(), &mMovie);
    mpUnit->play();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PLAYING);
    EXPECT_EQ(mpUnit->mDrawFrame, 0u);
}

TEST_F(MovieUnitTest, PropertiesCarryTheirTypeWords) {
    // Data files and the serialiser read these words: read-only information
    // is never written, actions are events.
    struct Row {
        const char* name;
        u32 word;
    };
    const Row rows[] = {{"mPresentationMode", 0x6},  {"mLoop", 0x3},          {"mVideoWidth", 0x30006},
                        {"mVideoFrameRate", 0x3000C}, {"mStatus", 0x30006},     {"Play", 0xA0018},
                        {"Seek", 0xA0018},            {"Volume", 0x800006},     {"mSeekTime", 0x2000C},
                        {"mStartTime", 0xC},          {"PlayerStatus", 0x830006}, {"DelaySound", 0x830003}};
    KxPropertyList list;
    mpUnit->buildPropertyList(list);
    for (const Row& row : rows) {
        const KxProperty* property = list.findByName(row.name);
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->mAttr, row.word) << row.name;
    }
}

TEST_F(MovieUnitTest, ActionsOutsideTheirStatusesDoNothing) {
    for (auto action : {&uMovie::play, &uMovie::pause, &uMovie::stop, &uMovie::seek, &uMovie::shutDown}) {
        (mpUnit.get()->*action)();
        EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_NONE) << "without a movie";
    }
    openReady();
    for (auto action : {&uMovie::pause, &uMovie::stop}) {
        (mpUnit.get()->*action)();
        EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_READY);
    }
    mpUnit->play();
    rMovieOnMemory other;
    mpUnit->setMovie(&other);
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PLAYING) << "a movie is not taken while playing";
    EXPECT_EQ(mpUnit->getMovie(), &mMovie);
}

// The fixture's clock stands while the player decodes, as a stepped run's
// does: each move waits for its player, so without any sleep the open is
// ready on the second move and every move then shows the next frame.
TEST_F(MovieUnitTest, UnderTheCallersClockEveryMoveFindsItsFrameDecoded) {
    load();
    mpUnit->setMovie(&mMovie);
    step();
    ASSERT_EQ(mpUnit->mStatus, uMovie::STATUS_OPENING);
    step();
    ASSERT_EQ(mpUnit->mStatus, uMovie::STATUS_READY);
    mpUnit->mPresentationMode = 1;
    mpUnit->play();
    step(kFrameStepMs);
    for (u32 frame = 1; frame <= 60; ++frame) {
        step(kFrameStepMs);
        ASSERT_EQ(mpUnit->mDrawFrame, frame);
    }
}

TEST_F(MovieUnitTest, PlaysToTheEndStopsByItselfAndWroteThePcm) {
    openReady();
    mpUnit->mPresentationMode = 1;
    mpUnit->play();
    bool sawStopping = false;
    for (int i = 0; i < 20000 && mpUnit->mStatus != uMovie::STATUS_STOPPED; ++i) {
        step(kFrameStepMs);
        sawStopping |= mpUnit->mStatus == uMovie::STATUS_STOPPING;
        if (mpUnit->mStatus == uMovie::STATUS_STOPPING) {
            EXPECT_NEAR(mpUnit->mCurrentTime, 2.0f, 1.0f / 30.0f);
        }
        KxThread::sleep(1);
    }
    ASSERT_EQ(mpUnit->mStatus, uMovie::STATUS_STOPPED);
    EXPECT_TRUE(sawStopping);
    EXPECT_EQ(mpUnit->mDrawFrame, 60u) << "every frame uploaded once";
    const std::vector<u8> ramp = nMovieWriter::movieRampPcm(96000, 2);
    ASSERT_GE(mPcm.mHistory.size(), ramp.size());
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), mPcm.mHistory.begin())) << "the voice got the PCM byte for byte";
    mpUnit->play();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PLAYING);
    EXPECT_EQ(mpUnit->mDrawFrame, 0u);
}

TEST_F(MovieUnitTest, SeekAndStopWaitForThePlayerToPrefetch) {
    openReady();
    mpUnit->mSeekTime = 1.0f;
    mpUnit->seek();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_SEEKING);
    EXPECT_FLOAT_EQ(mpUnit->mCurrentTime, 1.0f);
    ASSERT_TRUE(moveUntil(uMovie::STATUS_SEEK_READY));
    mpUnit->play();
    step(kFrameStepMs);
    mpUnit->pause();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PAUSING);
    ASSERT_TRUE(moveUntil(uMovie::STATUS_PAUSED));
    mpUnit->stop();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_STOPPING);
    ASSERT_TRUE(moveUntil(uMovie::STATUS_STOPPED));
}

TEST_F(MovieUnitTest, DelaySoundLatchesOnlyForPlayingAudioThatRanDry) {
    struct Case {
        nMovieWriter::AudioCodec audio;
        bool enable;
        bool expected;
    };
    const Case cases[] = {{nMovieWriter::AudioCodec::Pcm, true, true},
                          {nMovieWriter::AudioCodec::Pcm, false, false},
                          {nMovieWriter::AudioCodec::None, true, false}};
    for (const Case& c : cases) {
        mpUnit.reset(kxNew<uMovie>());
        mPcm.mPlaying = false;
        mpUnit->mAudioEnable = c.enable;
        nMovieWriter::MovieSpec spec;
        spec.mAudio = c.audio;
        openReady(spec);
        mpUnit->play();
        for (int i = 0; i < 40; ++i) step(kFrameStepMs);
        EXPECT_EQ(mpUnit->isDelaySound(), c.expected) << int(c.audio) << " " << c.enable;
    }
}

TEST_F(MovieUnitTest, AMovieThatDoesNotOpenEndsAsStatusZero) {
    mBytes.assign(4096, 0x5A);
    KxMemoryStream stream;
    stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(mMovie.load(stream));
    mpUnit->setMovie(&mMovie);
    step();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_OPENING);
    EXPECT_TRUE(moveUntil(uMovie::STATUS_NONE));
    EXPECT_EQ(mpUnit->getPlayer(), nullptr);
    EXPECT_EQ(mpUnit->getMovie(), nullptr);
}

TEST_F(MovieUnitTest, WhatCannotBeAllocatedClosesTheMovieAsStatusZero) {
    constexpr u32 slot = 60;
    struct Case {
        KxDTI* record;
        const char* what;
    };
    const Case cases[] = {{&uMovie::DTI, "the player"}, {&nDraw::Texture::DTI, "the plane textures"}};
    load();
    for (const Case& c : cases) {
        mpUnit.reset(kxNew<uMovie>());
        mpUnit->setMovie(&mMovie);
        cRecordingAllocator refusing;
        refusing.mRefuse = true;
        {
            cSlotOverride heap(slot, &refusing);
            cRecordSlotOverride record(*c.record, slot);
            EXPECT_TRUE(moveUntil(uMovie::STATUS_NONE)) << c.what;
        }
        EXPECT_GT(refusing.mAllocs, 0u) << c.what;
        EXPECT_EQ(mpUnit->getPlayer(), nullptr) << c.what;
        EXPECT_EQ(mpUnit->getMovie(), nullptr) << c.what;
        mpUnit->setMovie(&mMovie);
        EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_SET) << c.what << ": another movie is taken";
        EXPECT_TRUE(moveUntil(uMovie::STATUS_READY)) << c.what << ": with memory it opens";
    }
}

TEST_F(MovieUnitTest, AVolumeSetWhileOpeningReachesTheVoiceOnceReady) {
    load();
    mpUnit->setMovie(&mMovie);
    step();
    for (int i = 0; i < 5000 && mpUnit->mStatus == uMovie::STATUS_OPENING; ++i) {
        mpUnit->setVolume(64);
        mpUnit->move();
        KxThread::sleep(1);
    }
    ASSERT_EQ(mpUnit->mStatus, uMovie::STATUS_READY);
    EXPECT_FLOAT_EQ(mPcm.mVolume, 64.0f / 127.0f);
}

TEST_F(MovieUnitTest, PauseAndPlayKeepTheFrameTiming) {
    openReady();
    // Paused before the first move after Play: the player has not started.
    mpUnit->play();
    mpUnit->pause();
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PAUSED);
    mpUnit->play();
    ASSERT_EQ(mpUnit->mStatus, uMovie::STATUS_PLAYING);
    // Frames of 33 ms: the first is fetched now and shown a millisecond
    // later, when the second is fetched, due 32 ms on.
    step();
    step(1);
    ASSERT_EQ(mpUnit->mDrawFrame, 1u);
    mpUnit->pause();
    ASSERT_TRUE(moveUntil(uMovie::STATUS_PAUSED));
    step(10000);
    mpUnit->play();
    struct Step {
        u32 ms;
        u32 frames;  // shown after the step
    };
    // The second frame keeps its 32 ms, the third is due 30 ms after it.
    const Step steps[] = {{0, 1}, {30, 1}, {5, 2}, {28, 2}, {6, 3}};
    for (const Step& s : steps) {
        step(s.ms);
        EXPECT_EQ(mpUnit->mDrawFrame, s.frames) << "after " << s.ms << " ms more";
    }
}

TEST_F(MovieUnitTest, AClockPastTwoToTheThirtyFirstStillEndsTheMovie) {
    const u32 saved = gMovieUnitTestNow.exchange(0x80000000u);
    openReady();
    mpUnit->mPresentationMode = 1;
    mpUnit->play();
    // A frame a millisecond: the ring runs dry long before the clip's end.
    for (int i = 0; i < 20000 && mpUnit->mDrawFrame < 60u; ++i) {
        step(1);
        KxThread::sleep(1);
    }
    EXPECT_EQ(mpUnit->mDrawFrame, 60u);
    for (int i = 0; i < 5; ++i) step(1);
    EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_PLAYING);
    step(3000);
    EXPECT_TRUE(moveUntil(uMovie::STATUS_STOPPED));
    mpUnit.reset();
    gMovieUnitTestNow = saved;
}

TEST_F(MovieUnitTest, UnitsStartedAndShutDownInTurnLeaveNothingBehind) {
    load();
    for (int round = 0; round < 8; ++round) {
        mpUnit.reset(kxNew<uMovie>());
        mpUnit->setMovie(&mMovie);
        ASSERT_TRUE(moveUntil(uMovie::STATUS_READY)) << round;
        const u32 opens = mPcm.mOpens;
        mpUnit->shutDown();
        EXPECT_EQ(mpUnit->mStatus, uMovie::STATUS_SHUTTING_DOWN);
        ASSERT_TRUE(moveUntil(uMovie::STATUS_NONE)) << round;
        EXPECT_EQ(mpUnit->getPlayer(), nullptr);
        EXPECT_EQ(mpUnit->getPlayerStatus(), 0u);
        EXPECT_EQ(mpUnit->mDrawFrame, uMovie::NONE);
        EXPECT_EQ(mpUnit->mVideoWidth, 0u);
        for (u32 plane = 0; plane < 3; ++plane) EXPECT_EQ(mpUnit->getPlaneTexture(plane), nullptr);
        EXPECT_EQ(mPcm.mCloses >= opens, true) << "the voice was closed";
    }
}

} // namespace
