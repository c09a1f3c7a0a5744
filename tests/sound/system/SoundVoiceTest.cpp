#include "sound/system/SoundVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/system/SoundRequestRing.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using kxtest::ManualSound;
using Voice = sSound::Voice;

// A mono 48,000 Hz MS-ADPCM source of `frames` frames (whole blocks), with
// a loop when `loopEnd` > `loopStart`.
std::vector<u8> xsew(u32 frames, u32 loopStart = 0, u32 loopEnd = 0) {
    const std::vector<float> tone = kxfixture::sineWave(frames, 1, 48000, 300.0f, 0.5f);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    kxfixture::XsewFile file;
    file.data = kxfixture::encodeMsAdpcm(pcm, 1);
    file.loopStart = loopStart;
    file.loopEnd = loopEnd;
    return kxfixture::writeXsew(file);
}

sSound::RequestParams param(u32 x, u32 y = 0, u32 z = 0) {
    sSound::RequestParams p;
    p.mX = x, p.mY = y, p.mZ = z;
    return p;
}

u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class SoundVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mSource.load(xsew(2400))); }

    // Fills SE voice n as a play command would and posts its start.
    sSound::SeVoice& post(u32 n, rSoundSource* source, u32 delay = 0, u32 retrigger = 0) {
        sSound::SeVoice& v = s().getSeVoice(n);
        v.reset();
        v.mpSource = source;
        v.mChannels = source->getChannels();
        v.mDelay = delay;
        v.mRetriggerTime = retrigger;
        v.mCommand = Voice::START;
        return v;
    }
    // One update pass after `ms` milliseconds.
    void pass(u32 ms) {
        s().advanceManualClock(ms);
        ASSERT_TRUE(s().updatePass());
    }
    // Renders `quanta` 10 ms quanta of the mix.
    void render(u32 quanta) {
        std::vector<f32> out(nAudio::kQuantumFrames * 8);
        for (u32 i = 0; i < quanta; ++i) ASSERT_TRUE(mSound.native().getEngine().renderQuantum(out.data()));
    }
    sSound& s() { return *mSound.p; }
    sSound::NativeSeVoice& native(u32 n) { return s().getNativeVoicePool()->mSe[n]; }

    ManualSound mSound;
    OwnedResource<rSoundSourceMSADPCM> mSource;
};

TEST(NativeSeVoiceTest, MsAdpcmFormatOfTheSourceVoice) {
    const rSoundSourceMSADPCM::Format mono = sSound::NativeSeVoice::adpcmFormat(1, 48000);
    EXPECT_EQ(mono.mFormatTag, 2u);
    EXPECT_EQ(mono.mChannels, 1u);
    EXPECT_EQ(mono.mBitsPerSample, 4u);
    EXPECT_EQ(mono.mBlockAlign, 70u);
    EXPECT_EQ(mono.mSamplesPerBlock, 128u);
    EXPECT_EQ(mono.mExtraSize, 32u);
    EXPECT_EQ(mono.mAvgBytesPerSec, 26250u);
    const s16 pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    EXPECT_EQ(0, std::memcmp(mono.mCoefficients, pairs, sizeof(pairs)));
    const rSoundSourceMSADPCM::Format stereo = sSound::NativeSeVoice::adpcmFormat(2, 44100);
    EXPECT_EQ(stereo.mBlockAlign, 140u);
    EXPECT_EQ(stereo.mAvgBytesPerSec, 44100u / 128u * 140u); // rate / 128 rounded down
}

TEST_F(SoundVoiceTest, DelayedVoiceBindsOnlyAfterItsDelay) {
    sSound::SeVoice& v = post(0, mSource.p, 500);
    pass(5);
    EXPECT_EQ(v.mState, Voice::PLAYING);
    EXPECT_EQ(v.getNativeVoice(), nullptr);
    pass(490);
    EXPECT_EQ(native(0).getSourceVoice(), nullptr);
    pass(10);
    ASSERT_NE(v.getNativeVoice(), nullptr);
    ASSERT_NE(native(0).getSourceVoice(), nullptr);
    const nAudio::Buffer& b = native(0).getLastSubmitted();
    EXPECT_TRUE(b.endOfStream);
    EXPECT_EQ(b.bytes, mSource->getDataSize());
    EXPECT_EQ(b.loopCount, 0u);

    // A stop before the delay makes no platform call.
    sSound::SeVoice& w = post(1, mSource.p, 500);
    pass(5);
    w.mCommand = Voice::STOP;
    pass(5);
    EXPECT_TRUE(w.isIdle());
    EXPECT_EQ(w.getNativeVoice(), nullptr);
    EXPECT_EQ(native(1).getSourceVoice(), nullptr);
}

TEST_F(SoundVoiceTest, LoopingSourceIsSubmittedWithInfiniteLoops) {
    OwnedResource<rSoundSourceMSADPCM> looped;
    ASSERT_TRUE(looped.load(xsew(2560, 256, 1280)));
    ASSERT_TRUE(looped->isLooping());
    sSound::SeVoice& v = post(0, looped.p);
    pass(5);
    const nAudio::Buffer& b = native(0).getLastSubmitted();
    EXPECT_FALSE(b.endOfStream);
    EXPECT_EQ(b.loopCount, 255u);
    EXPECT_EQ(b.loopBegin, looped->getLoopStart());
    EXPECT_EQ(b.loopLength, looped->getLoopEnd() - looped->getLoopStart());
    render(20); // 200 ms, far past the data's end
    pass(200);
    EXPECT_EQ(v.mState, Voice::PLAYING);
    EXPECT_GE(native(0).getSourceVoice()->state().samplesPlayed, 9600u);
}

TEST_F(SoundVoiceTest, OneShotEndsAfterItsRetriggerInterval) {
    // 2400 frames: 50 ms of data, a 200 ms retrigger interval.
    sSound::SeVoice& v = post(0, mSource.p, 0, 200);
    pass(5);
    ASSERT_NE(native(0).getSourceVoice(), nullptr);
    render(2);
    EXPECT_EQ(native(0).getSourceVoice()->state().samplesPlayed, 960u);
    EXPECT_FALSE(native(0).isFinished());
    render(4); // the end-of-stream buffer has played: nothing is queued
    EXPECT_TRUE(native(0).isFinished());
    pass(150);
    EXPECT_EQ(v.mState, Voice::PLAYING); // finished, still inside its interval
    pass(60);
    EXPECT_TRUE(v.isIdle());
    EXPECT_EQ(v.getNativeVoice(), nullptr);
    EXPECT_EQ(native(0).getSourceVoice(), nullptr);
}

TEST_F(SoundVoiceTest, PauseMovesTheStartAndFadeOutEndsInAPause) {
    sSound::SeVoice& v = post(0, mSource.p, 0, 10000);
    pass(5);
    const u32 started = v.mStartTime;
    v.mCommand = Voice::PAUSE;
    pass(5);
    EXPECT_EQ(v.mState, Voice::PAUSED);
    s().advanceManualClock(2000);
    v.mCommand = Voice::RESUME;
    pass(5);
    EXPECT_EQ(v.mState, Voice::PLAYING);
    EXPECT_EQ(v.mStartTime, started + 2005);

    v.mFadeMode = Voice::FADE_OUT;
    v.mFadeRate = 1.0f / 100.0f;
    pass(50);
    EXPECT_NEAR(v.mFadeLevel, 0.5f, 1e-4f);
    pass(60);
    pass(5);
    EXPECT_EQ(v.mState, Voice::PAUSED);
    EXPECT_EQ(v.mPauseReason, Voice::PAUSE_REQUEST);
    EXPECT_NE(v.getNativeVoice(), nullptr);
}

TEST_F(SoundVoiceTest, VoiceWithoutDataEndsAfterDelayAndInterval) {
    OwnedResource<rSoundSourceMSADPCM> empty; // never loaded: no data in memory
    sSound::SeVoice& v = s().getSeVoice(0);
    v.reset();
    v.mpSource = empty.p;
    v.mRetriggerTime = 100;
    v.mCommand = Voice::START;
    pass(5);
    EXPECT_EQ(v.mState, Voice::PLAYING);
    EXPECT_EQ(native(0).getSourceVoice(), nullptr);
    pass(110);
    EXPECT_TRUE(v.isIdle());
}

TEST(SoundVoiceParamTest, CodesAndNormalisation) {
    struct Case {
        u32 code;
        sSound::RequestParams params;
        bool (*check)(const sSound::SeVoice&);
    };
    const Case cases[] = {
        {10, param(3000), [](const sSound::SeVoice& v) { return v.mPitch == 2400; }},
        {10, param(static_cast<u32>(-3000)), [](const sSound::SeVoice& v) { return v.mPitch == -2400; }},
        {44, param(7), [](const sSound::SeVoice& v) { return v.mSendEq == -1; }},
        {44, param(2), [](const sSound::SeVoice& v) { return v.mSendEq == 2; }},
        {14, param(16), [](const sSound::SeVoice& v) { return v.mListenerMask == 0; }},
        {12, param(33), [](const sSound::SeVoice& v) { return v.mListenerMask == 2; }},
        {34, param(5), [](const sSound::SeVoice& v) { return v.mReverbSlot == 0; }},
        {34, param(11), [](const sSound::SeVoice& v) { return v.mReverbSlot == 3; }},
        {35, param(4), [](const sSound::SeVoice& v) { return v.mDryOutput == -1; }},
        {5, param(floatBits(3.0f)), [](const sSound::SeVoice& v) { return v.mReverbSend == sSound::MAX_LEVEL; }},
        {19, param(300), [](const sSound::SeVoice& v) { return v.mPriority == 127; }},
        {22, param(150), [](const sSound::SeVoice& v) { return v.mCenterPercent == 100; }},
        {45, param(floatBits(50.0f)), [](const sSound::SeVoice& v) { return v.mDopplerFactor == 40.0f; }},
        {29, param(floatBits(1.0f)), [](const sSound::SeVoice& v) { return v.mPitchOctaves == 2.0f; }},
        {16, param(500), [](const sSound::SeVoice& v) { return v.mDelay == 500; }},
        {15, param(0x1234, 0x5678, 1), [](const sSound::SeVoice& v) { return v.mUserValue[1] == 0x567800001234ull; }},
        // Indexes outside their arrays change nothing.
        {46, param(8, floatBits(0.5f)), [](const sSound::SeVoice& v) {
             for (f32 g : v.mChannelGain) {
                 if (g != 1.0f) return false;
             }
             return true;
         }},
        {15, param(1, 2, 2), [](const sSound::SeVoice& v) { return v.mUserValue[0] == 0 && v.mUserValue[1] == 0; }},
        {60, param(1), [](const sSound::SeVoice& v) { return (v.mFlags & Voice::RECOMPUTE) != 0; }},
    };
    for (const Case& c : cases) {
        sSound::SeVoice v;
        v.reset();
        v.applyParam(c.code, c.params);
        EXPECT_TRUE(c.check(v)) << "code " << c.code << " x " << c.params.mX;
        EXPECT_NE(v.mFlags & Voice::RECOMPUTE, 0u) << c.code;
    }
    // Codes that act before the start only leave a started voice alone.
    sSound::SeVoice started;
    started.reset();
    started.mState = Voice::PLAYING;
    started.applyParam(16, param(500));
    started.applyParam(44, param(1));
    started.applyParam(35, param(2));
    EXPECT_EQ(started.mDelay, 0u);
    EXPECT_EQ(started.mSendEq, -1);
    EXPECT_EQ(started.mDryOutput, -1);
}

TEST(SoundVoiceGainFadeTest, MovesToTargetsOrStops) {
    sSound::StreamVoice v;
    v.mFlags |= Voice::NATIVE_PLAYING;
    v.mVolume = 1.0f;
    v.setGainFade(Voice::GAIN_ABSOLUTE, 100, 0.5f, 1.0f, 3.0f); // the LFE target is clamped
    EXPECT_EQ(v.mGainFade.mTarget[2], sSound::MAX_LEVEL);
    v.setGainFade(Voice::GAIN_FADE_OUT_STOP, 100, 0, 0, 0);
    EXPECT_EQ(v.mGainFade.mMode, 3u);
    v.setGainFade(Voice::GAIN_FADE_IN, 100, 1, 1, 1); // ignored while fading out to stop
    EXPECT_EQ(v.mGainFade.mMode, 3u);

    sSound::StreamVoice idle;
    idle.setGainFade(Voice::GAIN_FADE_OUT_STOP, 100, 0, 0, 0); // not playing: a plain stop
    EXPECT_EQ(idle.mCommand, Voice::STOP);
}

} // namespace
