#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "sound/bank/rSoundBank.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/native/NativeVoicePool.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceManager.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"

namespace {

using Voice = sSound::Voice;

// Offsets of the SE request entry's fields.
constexpr size_t kStealEqual = 21, kMaxVoices = 24, kDelay = 48, kRetrigger = 52;

std::vector<sSound::Result> gResults;
void collect(const sSound::Result* r) { gResults.push_back(*r); }

u32 floatBits(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class SoundSeRequestTest : public SoundResourceManagerTest {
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

    // A bank of one group (1) with one mono 48,000 Hz source of `frames`
    // frames; request entries as `change` makes them from entry 1 (play,
    // group 1, bank 0).
    rSoundRequest* load(void (*change)(kxfixture::SrqrFile&), u32 frames = 2400,
                        void (*changeBank)(kxfixture::SbkrFile&) = nullptr) {
        const std::vector<float> tone = kxfixture::sineWave(frames, 1, 48000, 300.0f, 0.5f);
        std::vector<int16_t> pcm(tone.size());
        for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
        kxfixture::XsewFile source;
        source.data = kxfixture::encodeMsAdpcm(pcm, 1);
        writeResource("se\\tone", "xsew", kxfixture::writeXsew(source));
        kxfixture::SbkrFile bank;
        bank.entries.push_back(kxfixture::sbkrEntry("se\\tone", rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
        bank.groups.push_back({1, false, false, 0, 1, 1, 0});
        if (changeBank != nullptr) changeBank(bank);
        writeResource("bank\\se", "sbkr", kxfixture::writeSbkr(bank));
        kxfixture::SrqrFile file;
        file.entries.push_back(kxfixture::srqrEntry(1, rSoundRequest::TYPE_PLAY, -1, 1, 0));
        file.bankPaths = {"bank\\se"};
        if (change != nullptr) change(file);
        writeResource("req\\se", "srqr", kxfixture::writeSrqr(file));
        mpRequest = this->request<rSoundRequest>("req\\se");
        return mpRequest;
    }
    void pass(u32 ms) {
        s().advanceManualClock(ms);
        ASSERT_TRUE(s().updatePass());
    }
    void file(cResource* resource, s32 number, s32 command, s32 mode, sSound::RequestParams params = {}) {
        sSound::Request r;
        r.mpResource = resource;
        r.mNumber = number;
        r.mOwner = 7;
        r.mCommand = command;
        r.mMode = mode;
        r.mParams = params;
        r.mResultCallback = collect;
        s().requestSe(r);
    }
    void play(cResource* resource) { s().playSe(resource, 1, 7, nullptr, 0, collect, 0); }
    sSound& s() { return *mSound->p; }
    // The first voice that plays request 1, or null.
    sSound::SeVoice* voiceOf(cResource* resource) {
        for (u32 i = 0; i < s().getSeVoiceNum(); ++i) {
            if (s().getSeVoice(i).mpRequest == resource && s().getSeVoice(i).mState != Voice::IDLE) return &s().getSeVoice(i);
        }
        return nullptr;
    }

    std::optional<kxtest::ManualSound> mSound;
    rSoundRequest* mpRequest = nullptr;
};

TEST_F(SoundSeRequestTest, PlayStartsAnMsAdpcmVoiceThatEndsWithItsData) {
    rSoundRequest* request = load(nullptr);
    ASSERT_NE(request, nullptr);
    play(request);
    pass(5);
    ASSERT_EQ(gResults.size(), 1u);
    EXPECT_EQ(gResults[0].mCode, 0u);
    EXPECT_EQ(gResults[0].mNumber, 1);
    sSound::SeVoice* v = voiceOf(request);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mSerial, 1);
    EXPECT_EQ(v->mPan, 64); // non-positional: a pan of -1 faces front
    const sSound::NativeSeVoice& native = s().getNativeVoicePool()->mSe[v->mIndex];
    ASSERT_NE(native.getSourceVoice(), nullptr);
    EXPECT_TRUE(native.getLastSubmitted().endOfStream);
    EXPECT_EQ(native.getLastSubmitted().bytes, v->mpSource->getDataSize());

    std::vector<f32> out(nAudio::kQuantumFrames * 8);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(mSound->native().getEngine().renderQuantum(out.data()));
    EXPECT_EQ(native.getSourceVoice()->state().samplesPlayed, 960u);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mSound->native().getEngine().renderQuantum(out.data()));
    EXPECT_TRUE(native.isFinished());
    pass(5);
    EXPECT_TRUE(v->isIdle());
    EXPECT_EQ(voiceOf(request), nullptr);

    // Missing entries report 1.
    s().playSe(request, 9, 7, nullptr, 0, collect, 0);
    pass(5);
    EXPECT_EQ(gResults.back().mCode, 1u);
}

// The capture's system (the step output without manual mode) starts no
// worker, whose passes would fall anywhere between the frames' quanta: a
// request waits for the frame step, which runs the passes on a clock of
// whole frames (30 a second without a main system).
TEST_F(SoundSeRequestTest, TheFrameSteppedSystemRunsItsPassesAtTheFrameStep) {
    mSound.reset();
    mSound.emplace(2, 6, 1, true);
    ASSERT_TRUE(s().isFrameStepped());
    rSoundRequest* request = load(nullptr);
    ASSERT_NE(request, nullptr);
    play(request);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(gResults.empty());
    EXPECT_EQ(voiceOf(request), nullptr);
    s().update();
    ASSERT_EQ(gResults.size(), 1u);
    EXPECT_EQ(gResults[0].mCode, 0u);
    EXPECT_NE(voiceOf(request), nullptr);
    EXPECT_EQ(s().getMilliseconds(), 33u);
    s().update();
    s().update();
    EXPECT_EQ(s().getMilliseconds(), 100u);
}

TEST_F(SoundSeRequestTest, RecordsFiledInOnePassReachTheNewVoice) {
    rSoundRequest* request = load(nullptr);
    ASSERT_NE(request, nullptr);
    // The 129th request of a pass finds the ring full: no callback.
    for (int i = 0; i < 129; ++i) play(request);
    pass(5);
    EXPECT_EQ(gResults.size(), 128u);
    s().stopAllSe();
    pass(5);
    gResults.clear();

    // Stop after play: the new voice never sounds.
    play(request);
    s().stopSe(request, 1, 7, false);
    pass(5);
    ASSERT_EQ(gResults.size(), 1u);
    EXPECT_EQ(voiceOf(request), nullptr);
    for (u32 i = 0; i < sSound::SE_VOICES; ++i) EXPECT_EQ(s().getNativeVoicePool()->mSe[i].getSourceVoice(), nullptr);

    // A volume factor filed with the play reaches it once; a gain fade too.
    sSound::RequestParams half;
    half.mX = floatBits(0.5f);
    file(request, 1, 6, 3, half); // filed before the play
    play(request);
    sSound::RequestParams fade;
    fade.mX = 100;
    fade.mY = floatBits(0.25f);
    file(request, 1, 7, 1, fade);
    pass(5);
    sSound::SeVoice* v = voiceOf(request);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mGainFade.mMode, 2u);
    EXPECT_FLOAT_EQ(v->mGainFade.mTarget[0], 0.25f);
    EXPECT_FLOAT_EQ(v->mGainFade.mCurrent[0], 0.5f); // the factor once: 1 x 0.5
}

TEST_F(SoundSeRequestTest, DelayRetriggerAndPauseWhileWaiting) {
    rSoundRequest* request = load([](kxfixture::SrqrFile& f) {
        f.entries[0].set<s32>(kDelay, 500);
        f.entries[0].set<s16>(kRetrigger, 200);
    });
    ASSERT_NE(request, nullptr);
    play(request);
    pass(5);
    sSound::SeVoice* v = voiceOf(request);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->mState, Voice::PLAYING);
    EXPECT_EQ(v->getNativeVoice(), nullptr);
    play(request); // inside the retrigger interval: refused
    pass(5);
    ASSERT_EQ(gResults.size(), 2u);
    EXPECT_EQ(gResults[1].mCode, 7u);

    // A pause with time 0 pauses the waiting voice; nothing was bound.
    s().pauseSe(request, 1, 7, false);
    pass(5);
    EXPECT_EQ(v->mState, Voice::PAUSED);
    EXPECT_EQ(v->mPauseReason, Voice::PAUSE_REQUEST);
    EXPECT_EQ(v->getNativeVoice(), nullptr);
    s().resumeSe(request, 1, 7, false);
    pass(5);
    EXPECT_EQ(v->mState, Voice::PLAYING);
    pass(500);
    EXPECT_NE(v->getNativeVoice(), nullptr);
}

TEST_F(SoundSeRequestTest, TheOlderOfTwoEqualVoicesIsReplaced) {
    rSoundRequest* request = load(
        [](kxfixture::SrqrFile& f) {
            f.entries[0].set<u8>(kMaxVoices, 2);
            f.entries[0].set<u8>(kStealEqual, 1);
        },
        48000);
    ASSERT_NE(request, nullptr);
    play(request);
    pass(5);
    play(request);
    pass(5);
    sSound::SeVoice& first = s().getSeVoice(0);
    sSound::SeVoice& second = s().getSeVoice(1);
    ASSERT_EQ(first.mSerial, 1);
    ASSERT_EQ(second.mSerial, 2);
    play(request);
    pass(5);
    EXPECT_EQ(gResults.back().mCode, 0u);
    EXPECT_EQ(second.mSerial, 2);
    EXPECT_EQ(first.mSerial, 3); // the older one's voice, taken again

    // Without stealing equals the limit refuses.
    request->findEntry(1)->mStealEqual = 0;
    play(request);
    pass(5);
    EXPECT_EQ(gResults.back().mCode, 9u);
}

// Filers on four threads against passes: every record taken is run once.
TEST_F(SoundSeRequestTest, ConcurrentFilersLoseNoTakenRecordAndRunNoneTwice) {
    rSoundRequest* request = load(nullptr);
    ASSERT_NE(request, nullptr);
    static std::atomic<u32> ran{0};
    ran = 0;
    std::atomic<u32> taken{0};
    std::vector<std::thread> filers;
    for (int t = 0; t < 4; ++t) {
        filers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                sSound::Request r;
                r.mpResource = request;
                r.mNumber = 9; // no such entry: result 1, no voice
                r.mCommand = 1;
                r.mResultCallback = [](const sSound::Result* result) {
                    if (result->mCode == 1) ran.fetch_add(1);
                };
                if (s().getSeRing().file(r)) taken.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 400; ++i) pass(1);
    for (std::thread& t : filers) t.join();
    pass(1);
    EXPECT_EQ(ran.load(), taken.load());
    EXPECT_GT(taken.load(), 0u);
    EXPECT_EQ(s().getSeRing().pending(), 0u);
}

// Chain 1 -> 2 -> ... -> 6 of plays, walked at most the link maximum further.
TEST_F(SoundSeRequestTest, ChainsEndAfterTheLinkMaximum) {
    rSoundRequest* request = load([](kxfixture::SrqrFile& f) {
        f.entries[0].set<s16>(28, 2);
        for (u16 n = 2; n <= 6; ++n) {
            f.entries.push_back(kxfixture::srqrEntry(n, rSoundRequest::TYPE_PLAY, n < 6 ? n + 1 : -1, 1, 0));
        }
    }, 48000);
    ASSERT_NE(request, nullptr);
    s().setSeLinkMax(3);
    play(request);
    pass(5);
    ASSERT_EQ(gResults.size(), 4u); // 1 and three further numbers
    EXPECT_EQ(gResults.back().mNumber, 4);
    s().playSe(request, 5, 7, nullptr, 0, collect, 0); // plays 5 and 6
    pass(5);
    EXPECT_EQ(s().getSeState(request, 6, 7), Voice::PLAYING);
    s().stopSe(request, 1, 7, true); // reaches 1-4 only
    pass(5);
    for (s32 n = 1; n <= 4; ++n) EXPECT_EQ(s().getSeState(request, n, 7), 0u) << n;
    EXPECT_EQ(s().getSeState(request, 5, 7), Voice::PLAYING);
    EXPECT_EQ(s().getSeState(request, 6, 7), Voice::PLAYING);
}

// A no-overlap bank entry with 100 ms of spacing refuses a start inside it.
TEST_F(SoundSeRequestTest, NoOverlapEntryRefusesWithinItsSpacing) {
    rSoundRequest* request = load(nullptr, 48000, [](kxfixture::SbkrFile& bank) {
        bank.entries[0].data.set<u8>(5, rSoundBank::FLAG_FIXED_PITCH).set<u16>(78, 100);
    });
    ASSERT_NE(request, nullptr);
    play(request);
    pass(5);
    play(request);
    pass(50);
    ASSERT_EQ(gResults.size(), 2u);
    EXPECT_EQ(gResults[1].mCode, 8u);
    play(request);
    pass(60);
    EXPECT_EQ(gResults.back().mCode, 0u);
}

// A volume envelope (full sustain, 100 ms release) fades the released voice
// from the level it had; without one a release stops at once.
TEST_F(SoundSeRequestTest, ReleaseFadesTheEnvelopeOrStops) {
    rSoundRequest* request = load(nullptr, 48000, [](kxfixture::SbkrFile& bank) {
        bank.entries[0].data.set<u8>(5, rSoundBank::FLAG_VOLUME_ENVELOPE).set<u16>(42, 100).set<u8>(52, 127);
    });
    ASSERT_NE(request, nullptr);
    play(request);
    pass(5);
    sSound::SeVoice* v = voiceOf(request);
    ASSERT_NE(v, nullptr);
    pass(5);
    EXPECT_FLOAT_EQ(v->mEnvelopeLevel, 1.0f);
    v->mRelease = 100; // the request entry's release time
    s().releaseSe(request, 1, 7, false);
    pass(5);
    pass(50);
    EXPECT_EQ(v->mState, Voice::PLAYING);
    EXPECT_NEAR(v->mEnvelopeLevel, 0.45f, 0.06f);
    EXPECT_NEAR(v->mEntryVolume, v->mBaseVolume * v->mEnvelopeLevel, 1e-6f);
    pass(60);
    EXPECT_TRUE(v->isIdle());

    // A gain fade moves the volume to its target over its time.
    play(request);
    pass(5);
    v = voiceOf(request);
    ASSERT_NE(v, nullptr);
    sSound::RequestParams fade;
    fade.mX = 100;
    fade.mY = floatBits(0.5f);
    file(request, 1, 7, 1, fade);
    pass(5);
    pass(50);
    EXPECT_NEAR(v->mVolume, 0.75f, 0.03f);
    pass(60);
    EXPECT_FLOAT_EQ(v->mVolume, 0.5f);
    EXPECT_EQ(v->mGainFade.mMode, 0u);
}

// Entry 1 plays and chains to 2, which plays and names itself as next.
TEST_F(SoundSeRequestTest, ChainsQueriesAndImmediateStops) {
    rSoundRequest* request = load([](kxfixture::SrqrFile& f) {
        f.entries[0].set<s16>(28, 2);
        f.entries.push_back(kxfixture::srqrEntry(2, rSoundRequest::TYPE_PLAY, 2, 1, 0));
    });
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(s().getSeRequestLoadState(request, 1), 2u);
    EXPECT_EQ(s().getSeRequestLoadState(request, 5), 3u);
    play(request);
    pass(5);
    ASSERT_EQ(gResults.size(), 2u); // the self-naming entry plays once
    EXPECT_EQ(gResults[1].mNumber, 2);
    EXPECT_EQ(s().getSeState(nullptr, -1, ~0ull), 0u); // all wildcards
    EXPECT_EQ(s().getSeState(request, 2, 7), Voice::PLAYING);
    u64 seen = 0;
    s().forEachSeVoice(request, -1, 7, [](const sSound::VoiceHandle& h, u64 value) {
        *reinterpret_cast<u64*>(value) += 1u << h.getRequestNumber();
    }, reinterpret_cast<u64>(&seen));
    EXPECT_EQ(seen, 0b110u);

    s().stopSeNow(request, 1, 7, false);
    EXPECT_EQ(s().getSeState(request, 1, 7), 0u);
    EXPECT_EQ(s().getSeState(request, 2, 7), Voice::PLAYING);
    play(request);
    pass(5);
    s().stopSeNow(request, 1, 7, true); // along the chain
    EXPECT_EQ(s().getSeState(request, -1, 7), 0u);
}

} // namespace
