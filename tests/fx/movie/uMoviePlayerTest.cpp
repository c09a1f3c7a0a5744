#include "fx/movie/uMoviePlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "MovieWriter.h"
#include "core/io/KxMemoryStream.h"
#include "fx/movie/rMovie.h"
#include "fx/support/MoviePcmRecorder.h"

namespace {

std::atomic<u32> gMoviePlayerTestNow{1000};
u32 moviePlayerTestClock() { return gMoviePlayerTestNow.load(); }

class MoviePlayerTest : public ::testing::Test {
protected:
    void load(const nMovieWriter::MovieSpec& spec) {
        mBytes = nMovieWriter::writeMovie(spec);
        ASSERT_FALSE(mBytes.empty());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), static_cast<u32>(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mMovie.load(stream));
    }
    uMovie::Player::Setup setup(bool loop = false) {
        uMovie::Player::Setup s;
        s.mpMovie = &mMovie;
        s.mpPcm = &mPcm;
        s.mLoop = loop;
        s.mVolume = 127;
        s.mpClock = moviePlayerTestClock;
        return s;
    }
    // Runs the thread's body until the state is one of the two, bounded.
    static void runUntil(uMovie::Player& player, u32 a, u32 b = 0) {
        for (int i = 0; i < 2000 && player.getState() != a && player.getState() != b; ++i) player.runOnce();
    }
    // Fetches one frame and reads its code; -2 when none came. Without a
    // thread of its own the player is driven here between attempts.
    int nextCode(uMovie::Player& player, s32* pDelay = nullptr, bool drive = true) {
        const uMovie::Player::Info& info = player.getInfo();
        mY.resize(info.mWidth * info.mHeight);
        mU.resize(mY.size() / 4);
        mV.resize(mY.size() / 4);
        uMovie::Player::Frame frame{0, mY.data(), mU.data(), mV.data()};
        for (int i = 0; i < 200; ++i) {
            if (player.fetchFrame(frame)) {
                if (pDelay != nullptr) *pDelay = frame.mDelay;
                return nMovieWriter::readMovieFrameCode(mY.data(), static_cast<int>(info.mWidth),
                                                        static_cast<int>(info.mHeight), static_cast<int>(info.mWidth));
            }
            if (drive)
                player.runOnce();
            else
                KxThread::sleep(1);
        }
        return -2;
    }

    std::vector<u8> mBytes;
    rMovieOnMemory mMovie;
    MoviePcmRecorder mPcm;
    std::vector<u8> mY, mU, mV;
};

TEST_F(MoviePlayerTest, OpensPrefetchesAndReportsTheMovie) {
    load(nMovieWriter::MovieSpec{});
    uMovie::Player player(setup());
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_OPEN_REQUESTED);
    player.runOnce();
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PREFETCHING);
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    ASSERT_EQ(player.getState(), uMovie::Player::STATE_PREFETCHED);
    const uMovie::Player::Info& info = player.getInfo();
    EXPECT_EQ(info.mWidth, 160u);
    EXPECT_EQ(info.mHeight, 120u);
    EXPECT_NEAR(info.mFrameRate, 30.0f, 0.001f);
    EXPECT_EQ(info.mChannels, 2u);
    EXPECT_EQ(info.mSampleRate, 48000u);
    EXPECT_EQ(info.mBitsPerSample, 16u);
    EXPECT_NEAR(info.mClipDuration, 2.0f, 1.0f / 30);
    EXPECT_EQ(mPcm.mBits, 16u);
    EXPECT_EQ(mPcm.mChannels, 2u);
    EXPECT_FLOAT_EQ(mPcm.mVolume, 1.0f);
}

TEST_F(MoviePlayerTest, PlaysEveryFrameInOrderWithThePcmAsWrittenThenEnds) {
    load(nMovieWriter::MovieSpec{});
    uMovie::Player player(setup());
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    std::vector<int> codes;
    for (int i = 0; i < 60; ++i) {
        codes.push_back(nextCode(player));
        gMoviePlayerTestNow += 33;
    }
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i) expected.push_back(i);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(nextCode(player), -2);
    EXPECT_TRUE(player.isEndOfStream());
    EXPECT_NEAR(player.getDecodedEnd(), 2000u, 34u);
    EXPECT_EQ(mPcm.mStarts, 1u);
    EXPECT_EQ(mPcm.mBytes, nMovieWriter::movieRampPcm(96000, 2));
}

TEST_F(MoviePlayerTest, SeekAndStopRestartWhereTheyShould) {
    load(nMovieWriter::MovieSpec{});
    uMovie::Player player(setup());
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    player.seek(1.0f);
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PREFETCHING);
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    EXPECT_EQ(nextCode(player), 30);
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PLAYING);
    EXPECT_EQ(nextCode(player), 31);

    player.stop();
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PREFETCHING);
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    EXPECT_EQ(nextCode(player), 0);

    // Past the end playback restarts from 0.
    player.seek(5.0f);
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    EXPECT_EQ(nextCode(player), 0);
}

TEST_F(MoviePlayerTest, PauseDropsQueuedAudioAndResumesTheClock) {
    load(nMovieWriter::MovieSpec{});
    uMovie::Player player(setup());
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    EXPECT_EQ(nextCode(player), 0);
    const u32 origin = player.getClockOrigin();
    const u32 closes = mPcm.mCloses;
    player.pause();
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PAUSING);
    EXPECT_EQ(mPcm.mCloses, closes + 1);
    EXPECT_TRUE(mPcm.mBytes.empty());
    runUntil(player, uMovie::Player::STATE_PAUSED);
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_PAUSED);
    gMoviePlayerTestNow += 500;
    EXPECT_EQ(nextCode(player), 1);
    EXPECT_EQ(player.getClockOrigin(), origin + 500);
}

TEST_F(MoviePlayerTest, LoopingKeepsPresentationTimesRising) {
    // Shorter than the ring: the first rewinds happen before the clock starts.
    nMovieWriter::MovieSpec spec;
    spec.mFrameCount = 10;
    spec.mAudio = nMovieWriter::AudioCodec::None;
    load(spec);
    uMovie::Player player(setup(true));
    runUntil(player, uMovie::Player::STATE_PREFETCHED);
    EXPECT_FALSE(player.hasAudio());
    std::vector<int> codes;
    s32 previous = -1000;
    for (int i = 0; i < 25; ++i) {
        s32 delay = 0;
        codes.push_back(nextCode(player, &delay));
        EXPECT_GT(delay, previous) << "frame " << i;
        previous = delay;
    }
    EXPECT_EQ(codes[9], 9);
    EXPECT_EQ(codes[10], 0);
    EXPECT_EQ(codes[24], 4);
}

TEST_F(MoviePlayerTest, WhatCannotPlayClosesThePlayer) {
    const std::vector<u8> garbage(2048, 0x33);
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(garbage.data()), static_cast<u32>(garbage.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(mMovie.load(stream));
    uMovie::Player player(setup());
    player.runOnce();
    EXPECT_EQ(player.getState(), uMovie::Player::STATE_CLOSED);

    rMovieOnDisk missing;
    uMovie::Player::Setup s = setup();
    s.mpMovie = &missing;
    uMovie::Player noFile(s);
    noFile.runOnce();
    EXPECT_EQ(noFile.getState(), uMovie::Player::STATE_CLOSED);
}

TEST_F(MoviePlayerTest, ThreadPrefetchesAndShutsDownCleanly) {
    load(nMovieWriter::MovieSpec{});
    for (int round = 0; round < 8; ++round) {
        uMovie::Player player(setup());
        player.startThread();
        for (int i = 0; i < 5000 && player.getState() != uMovie::Player::STATE_PREFETCHED; ++i) KxThread::sleep(1);
        EXPECT_EQ(player.getState(), uMovie::Player::STATE_PREFETCHED);
        EXPECT_EQ(nextCode(player, nullptr, false), 0);
        EXPECT_EQ(nextCode(player, nullptr, false), 1);
        player.shutDown();
        EXPECT_EQ(player.getState(), uMovie::Player::STATE_CLOSED);
    }
}

} // namespace
