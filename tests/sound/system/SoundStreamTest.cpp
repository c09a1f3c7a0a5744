#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "sound/bank/rSoundStreamRequest.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using Voice = sSound::Voice;
using Entry = kxfixture::Record<152>;

// Offsets of the stream request entry's fields.
constexpr size_t kDelay = 48, kFadeTime = 68, kNibbles = 76, kBytes = 80, kWords = 84;

const u32 kOggId = rSoundSourceOggVorbis::DTI.getId();

std::vector<sSound::Result> gResults;
void collect(const sSound::Result* r) { gResults.push_back(*r); }

// A stereo 48,000 Hz source of `frames` frames; loops from `loopStart` to
// `loopEnd` when the end is above the start; markers (id, position).
std::vector<u8> oggSource(u32 frames, u32 loopStart, u32 loopEnd,
                          const std::vector<std::pair<u32, u32>>& markers = {}) {
    kxfixture::SngwFile file;
    file.channels = 2;
    file.pcm = kxfixture::sineWave(frames, 2, 48000, 300.0f, 0.5f);
    file.comments = kxfixture::sngwComments(loopStart, loopEnd, markers);
    return kxfixture::writeSngw(file);
}

class SoundStreamTest : public SoundResourceManagerTest {
protected:
    void SetUp() override {
        SoundResourceManagerTest::SetUp();
        gResults.clear();
        mSound.emplace();
    }
    void TearDown() override {
        mSound.reset();
        if (mpRequest != nullptr) mpManager->release(mpRequest);
        SoundResourceManagerTest::TearDown();
    }

    // Entry 1 plays the resident source 0; `change` adds to the file.
    rSoundStreamRequest* load(const std::vector<u8>& source, void (*change)(kxfixture::StqrFile&) = nullptr) {
        writeResource("bgm\\music", "sngw", source);
        kxfixture::StqrFile file;
        file.sources.push_back({"bgm\\music", {0, 0, 2, 0, 0, 0, kOggId, 0}});
        file.entries.push_back(kxfixture::stqrEntry(1, 1, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
        if (change != nullptr) change(file);
        writeResource("req\\bgm", "stqr", kxfixture::writeStqr(file));
        mpRequest = request<rSoundStreamRequest>("req\\bgm");
        return mpRequest;
    }
    // One step of 10 ms: two update passes, a load pass every 20 ms, a quantum.
    void step() {
        for (int i = 0; i < 2; ++i) {
            s().advanceManualClock(5);
            ASSERT_TRUE(s().updatePass());
        }
        if (++mSteps % 2 == 0) s().serviceStreams();
        ASSERT_TRUE(mSound->native().getEngine().renderQuantum(mOut.data()));
    }
    void file(s32 number, s32 command, s32 mode, sSound::RequestParams params = {}) {
        sSound::Request r;
        r.mpResource = mpRequest;
        r.mNumber = number;
        r.mOwner = 7;
        r.mCommand = command;
        r.mMode = mode;
        r.mParams = params;
        r.mResultCallback = collect;
        s().requestStream(r);
    }
    void play(s32 number = 1) { s().playStream(mpRequest, number, 7, nullptr, 0, collect, 0); }
    sSound& s() { return *mSound->p; }
    sSound::StreamVoice& voice() { return s().getStreamVoice(0); }
    sSound::NativeStreamVoice& native() { return s().getNativeVoicePool()->mStream[0]; }

    std::optional<kxtest::ManualSound> mSound;
    rSoundStreamRequest* mpRequest = nullptr;
    std::vector<f32> mOut = std::vector<f32>(nAudio::kQuantumFrames * 8);
    u32 mSteps = 0;
};

TEST_F(SoundStreamTest, LoopingStereoStreamWrapsWithoutRunningDry) {
    constexpr u32 kLoopStart = 8000, kLoopEnd = 40000;
    ASSERT_NE(load(oggSource(40000, kLoopStart, kLoopEnd)), nullptr);
    play();
    step();
    ASSERT_EQ(gResults.size(), 1u);
    EXPECT_EQ(gResults[0].mCode, 0u);
    EXPECT_EQ(voice().mState, Voice::PLAYING);
    EXPECT_EQ(voice().mCategory, 0u);
    for (int i = 0; i < 4; ++i) step();
    ASSERT_TRUE(native().isReady());
    ASSERT_NE(native().getSourceVoice(), nullptr);
    // 128 KiB of stereo decodes as floats first: 16,384 frames at most.
    EXPECT_EQ(native().getBufferSamples(0), 16384u);
    EXPECT_EQ(native().getBufferSamples(1), 16384u);
    EXPECT_EQ(native().getBufferSamples(2), kLoopEnd - 2 * 16384u);
    EXPECT_EQ(native().getBufferSamples(3), 16384u);
    EXPECT_EQ(native().getLastSubmitted().bytes, 16384u * 2 * 2);
    EXPECT_TRUE(native().getLastSubmitted().endOfStream);
    // 1.5 s later: past the loop end once and back inside the loop.
    u32 highest = 0;
    for (int i = 0; i < 150; ++i) {
        step();
        ASSERT_GT(native().getSourceVoice()->state().buffersQueued, 0u) << i;
        highest = std::max(highest, voice().mPlayPosition);
        ASSERT_LT(voice().mPlayPosition, kLoopEnd);
    }
    EXPECT_GT(highest, kLoopEnd - 2000);
    // Frames heard by the last poll: playing starts with the third step.
    const u32 heard = 152 * 480;
    const u32 expected = kLoopStart + (heard - kLoopStart) % (kLoopEnd - kLoopStart);
    EXPECT_NEAR(static_cast<double>(voice().mPlayPosition), expected, 1500.0);
    EXPECT_EQ(s().getStreamPlayPosition(mpRequest, 1, 7), voice().mPlayPosition);
    EXPECT_EQ(s().getStreamState(mpRequest, 1, ~0ull), Voice::PLAYING);
    EXPECT_EQ(voice().mState, Voice::PLAYING);
}

TEST_F(SoundStreamTest, OneShotStreamPlaysToItsEndAndIsReleased) {
    ASSERT_NE(load(oggSource(4800, 0, 0)), nullptr);
    EXPECT_EQ(s().getActiveVoiceNum(), 0u);
    play();
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(s().getActiveVoiceNum(), 1u) << "the stream, of any owner";
    EXPECT_EQ(native().getBufferSamples(0), 4800u);
    EXPECT_TRUE(native().isEndOfData());
    EXPECT_EQ(native().getLastSubmitted().bytes, 4800u * 4);
    EXPECT_EQ(voice().mDecoderOpen.load(), 1u);
    for (int i = 0; i < 20 && voice().mState != Voice::IDLE; ++i) step();
    EXPECT_EQ(voice().mState, Voice::IDLE);
    EXPECT_EQ(voice().mpSource, nullptr);
    EXPECT_EQ(voice().mpRequest, nullptr);
    EXPECT_EQ(native().getSourceVoice(), nullptr);
    EXPECT_EQ(s().getStreamState(mpRequest, 1, 7), 0u);
    EXPECT_EQ(s().getActiveVoiceNum(), 0u);
}

TEST_F(SoundStreamTest, StartValueResolvesThroughTheMarkers) {
    ASSERT_NE(load(oggSource(20000, 0, 0, {{1, 6000}, {2, 12000}})), nullptr);
    struct Case {
        u32 value;
        u16 unit;
        u16 marker;
        u32 position;
    };
    const Case cases[] = {{2, sSound::StreamVoice::START_MARKER_ID, 1, 12000},
                          {9, sSound::StreamVoice::START_MARKER_ID, rSoundSource::NO_MARKER, 0},
                          {7000, sSound::StreamVoice::START_SAMPLE, 1, 12000},
                          {0, sSound::StreamVoice::START_MARKER_INDEX, 0, 6000}};
    for (const Case& c : cases) {
        play();
        sSound::RequestParams p;
        p.mX = c.value;
        p.mZ = c.unit;
        file(1, 6, 27, p); // reaches the voice when the play fills it
        step();
        step();
        EXPECT_EQ(voice().mStartMarker, c.marker) << c.value;
        EXPECT_EQ(voice().mStartPosition, c.position) << c.value;
        s().stopStreamNow(mpRequest, 1, ~0ull, false);
        EXPECT_EQ(voice().mState, Voice::IDLE);
    }
    EXPECT_EQ(s().getStreamMarkerPosition(mpRequest, 1, 1), 12000);
    EXPECT_EQ(s().getStreamMarkerPosition(mpRequest, 1, 2), -1);
    EXPECT_EQ(s().getStreamMarkerPosition(mpRequest, 4, 0), -1);
}

TEST_F(SoundStreamTest, PreparedStreamWaitsPausedUntilResumed) {
    ASSERT_NE(load(oggSource(96000, 0, 0), [](kxfixture::StqrFile& f) {
                  f.entries.push_back(kxfixture::stqrEntry(2, 10, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
                  f.entries.back().set<u32>(kNibbles, 0x000000A5u).set<u8>(kBytes + 1, 200).set<s16>(kWords + 4, -5);
              }),
              nullptr);
    play(2);
    step();
    EXPECT_EQ(voice().mState, Voice::PREPARING);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(voice().mState, Voice::PAUSED);
    EXPECT_EQ(voice().mPauseReason, Voice::PAUSE_REQUEST);
    EXPECT_TRUE(native().isReady());
    EXPECT_EQ(native().getSourceVoice()->state().samplesPlayed, 0u);

    sSound::VoiceHandle handle{&voice()};
    EXPECT_EQ(handle.getEntryParameter(0), 5);
    EXPECT_EQ(handle.getEntryParameter(1), 0xA);
    EXPECT_EQ(handle.getEntryParameter(9), 200);
    EXPECT_EQ(handle.getEntryParameter(14), -5);
    EXPECT_EQ(handle.getEntryParameter(16), 0);
    EXPECT_EQ(s().getStreamEntryParameter(mpRequest, 2, 14), -5);
    EXPECT_EQ(s().getStreamEntryParameter(mpRequest, 3, 0), 0);

    s().resumeStream(mpRequest, 2, 7, false);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(voice().mState, Voice::PLAYING);
    EXPECT_GT(native().getSourceVoice()->state().samplesPlayed, 0u);

    // A pause with a fade fades out first, then pauses.
    s().pauseStreamFade(mpRequest, 2, 7, 50, false);
    step();
    EXPECT_EQ(voice().mState, Voice::PLAYING);
    for (int i = 0; i < 8; ++i) step();
    EXPECT_EQ(voice().mState, Voice::PAUSED);
    EXPECT_EQ(voice().mPauseReason, Voice::PAUSE_REQUEST);

    // A fade-out to a stop ends in state 0.
    s().resumeStream(mpRequest, 2, 7, false);
    step();
    s().fadeOutStream(mpRequest, 2, 7, 30, false);
    step();
    EXPECT_EQ(handle.getGainFadeMode(), 3u);
    for (int i = 0; i < 10 && voice().mState != Voice::IDLE; ++i) step();
    EXPECT_EQ(voice().mState, Voice::IDLE);
}

TEST_F(SoundStreamTest, RefusalsAndLoadFailures) {
    ASSERT_NE(load(oggSource(4800, 0, 0), [](kxfixture::StqrFile& f) {
                  // 2: a streamed source that does not exist; 3: no source.
                  f.sources.push_back({"bgm\\missing", {0, 0, 2, 0, 0, 0, kOggId, 0}});
                  f.entries.push_back(kxfixture::stqrEntry(2, 1, rSoundStreamRequest::KIND_STREAMED, -1, 1));
                  f.entries.push_back(kxfixture::stqrEntry(3, 1, rSoundStreamRequest::KIND_RESIDENT, -1, -1));
                  // 4 chains to 5, which stops what 1 started.
                  f.entries.push_back(kxfixture::stqrEntry(4, 1, rSoundStreamRequest::KIND_RESIDENT, 5, 0));
                  f.entries.back().set<s32>(kDelay, 500);
                  f.entries.push_back(kxfixture::stqrEntry(5, 2, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
                  f.entries.back().set<u32>(kFadeTime, 0);
              }),
              nullptr);
    play(9);
    play(3);
    step();
    ASSERT_EQ(gResults.size(), 2u);
    EXPECT_EQ(gResults[0].mCode, 1u);
    EXPECT_EQ(gResults[1].mCode, 5u);

    sSound::Request r;
    r.mpResource = mpRequest;
    EXPECT_EQ(s().startStreamVoice(r, mpRequest->findEntry(3), 3, 3), -2);
    EXPECT_EQ(s().startStreamVoice(r, nullptr, 9, 9), -1);

    // The streamed source cannot be had: the voice is torn down to state 0.
    play(2);
    step();
    EXPECT_EQ(gResults.back().mCode, 0u);
    for (int i = 0; i < 6 && voice().mState != Voice::IDLE; ++i) step();
    EXPECT_EQ(voice().mState, Voice::IDLE);
    EXPECT_EQ(voice().mError.load(), 0u);

    // A play whose chain stops it again in the same pass: nothing is heard.
    play(4);
    step();
    EXPECT_TRUE(voice().isIdle() || voice().mState == Voice::STOPPING);
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(voice().mState, Voice::IDLE);
    EXPECT_EQ(native().getSourceVoice(), nullptr);
}

// With the threads running: the stop waits for the load thread.
class SoundStreamThreadTest : public SoundResourceManagerTest {};

TEST_F(SoundStreamThreadTest, StopNowReturnsAfterTheDecoderIsClosed) {
    writeResource("bgm\\music", "sngw", oggSource(96000, 0, 0));
    kxfixture::StqrFile file;
    file.sources.push_back({"bgm\\music", {0, 0, 2, 0, 0, 0, kOggId, 0}});
    file.entries.push_back(kxfixture::stqrEntry(1, 1, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
    writeResource("req\\bgm", "stqr", kxfixture::writeStqr(file));
    auto* request = this->request<rSoundStreamRequest>("req\\bgm");
    ASSERT_NE(request, nullptr);
    nAudio::setOutput(nAudio::Output::Dummy);
    sSound* s = kxNew<sSound>();
    ASSERT_NE(s, nullptr);
    s->playStream(request, 1, 7);
    sSound::StreamVoice& v = s->getStreamVoice(0);
    for (int i = 0; i < 400 && v.mDecoderOpen == 0; ++i) KxThread::sleep(5);
    ASSERT_EQ(v.mDecoderOpen.load(), 1u);
    s->stopStreamNow(request, 1, ~0ull, false);
    EXPECT_EQ(v.mState, Voice::IDLE);
    EXPECT_EQ(v.mDecoderOpen.load(), 0u);
    EXPECT_EQ(s->getNativeVoicePool()->mStream[0].getSourceVoice(), nullptr);
    kxDelete(s);
    mpManager->release(request);
    nAudio::setOutput(nAudio::Output::Sdl);
}

} // namespace
