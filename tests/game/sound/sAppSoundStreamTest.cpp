// The sound front's streams at the collection level over the sample data:
// the BGM request slots frame by frame, the app stream volume, stops, saved
// streams around a cut-in, and the mixed samples of a menu's music.
#include <cmath>
#include <limits>
#include <vector>

#include "game/sound/AppSoundFixture.h"
#include "sound/native/NativeSystemXAudio2.h"
#include "sound/support/VorbisReference.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

constexpr u32 kCommon = sAppSound::FAMILY_COMMON;

class AppSoundStreamTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        mpVask = kxNew<nVask::sAppTable>();
        mpVask->loadCommonTables();
        while (!mpVask->pollLoad()) {
        }
        nAppSoundServices::useTables(mpVask);
        ASSERT_TRUE(finish([this] { return mpSound->stepSetBankLoad(); }));
        ASSERT_NE(mpSound->getStreamBank(0), nullptr);
        ASSERT_NE(mpSound->getStreamBank(3), nullptr);
    }
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        nAppSoundServices::useTables(nullptr);
        kxDelete(mpVask);
        AppSoundFixture::TearDown();
    }
    s32 state(u32 slot) const { return mpSound->getBgmSlot(slot).mState[kCommon]; }

    nVask::sAppTable* mpVask = nullptr;
};

TEST_F(AppSoundStreamTest, ARequestTakesOneSlotUntilItsStreamEnds) {
    mpSound->requestBgmCommon(0, 1, 1.0f, false);
    mpSound->requestBgmCommon(0, 1, 1.0f, false);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_FREE);
    EXPECT_TRUE(mpSound->isBgmRequestedCommon(0, 1));
    mpSound->requestBgmCommon(0, 1, 1.0f, true);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(mpSound->getBgmSlot(1).mPlace, 0);
    EXPECT_EQ(mpSound->getBgmSlot(1).mRequest, 0);
    streamStep();
    EXPECT_EQ(activeStreams(), 2u);
    streamStep();
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_PLAYING);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_PLAYING);
    // The stream stops: its slots are free in every set in that frame.
    mpSound->stopStreams(~0ull);
    streamStep(12);
    EXPECT_EQ(activeStreams(), 0u);
    for (u32 slot : {0u, 1u})
        for (u32 set = 0; set < sAppSound::BGM_SET_NUM; ++set) EXPECT_EQ(mpSound->getBgmSlot(slot).mState[set], 0);
    EXPECT_FALSE(mpSound->isBgmRequestedCommon(0, 1));
}

TEST_F(AppSoundStreamTest, RequestsWhoseStreamsNeverAppearFreeTheirSlotsTwoStepsLater) {
    // Nine BGMs on place 1, which the collection level never loads.
    const s32 events[] = {0, 4, 5, 7, 8, 9, 10};
    for (s32 row : events) mpVask->mBGM_EVENT->list[row].type = 1;
    mpVask->mBGM_DETECTIVE->list[0].type = 1;
    mpVask->mBGM_DETECTIVE->list[2].type = 1;
    for (s32 row : events) mpSound->requestBgmCommon(3, row, 1.0f, false);
    mpSound->requestBgmCommon(1, 0, 1.0f, false);
    mpSound->requestBgmCommon(1, 2, 1.0f, false);
    for (u32 slot = 0; slot < sAppSound::BGM_SLOT_NUM; ++slot) EXPECT_EQ(state(slot), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(mpSound->getBgmSlot(7).mNumber, 0);  // the ninth has no slot
    mpSound->updateBgmSlots();
    for (u32 slot = 0; slot < sAppSound::BGM_SLOT_NUM; ++slot) EXPECT_EQ(state(slot), sAppSound::BGM_STATE_WAITING);
    mpSound->updateBgmSlots();
    for (u32 slot = 0; slot < sAppSound::BGM_SLOT_NUM; ++slot) EXPECT_EQ(state(slot), sAppSound::BGM_STATE_FREE);
    // Rows outside their tables, types without one, and tables of another set map to none.
    EXPECT_EQ(mpSound->mapBgmBankCommon(3, 11), -1);
    EXPECT_EQ(mpSound->mapBgmBankCommon(2, 0), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(0, 1), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(7, 12), -1);
}

TEST_F(AppSoundStreamTest, TheStreamVolumeFadesByFrameSteps) {
    mpSound->fadeVolume(0.5f, 1000.0f);
    EXPECT_TRUE(mpSound->isStreamVolumeChanging());
    mpSound->update();
    EXPECT_NEAR(mpSound->getStreamVolume(), 1.0f - 0.5f / 30.0f, 1e-6f);
    for (int frame = 1; frame < 30; ++frame) mpSound->update();
    EXPECT_NEAR(mpSound->getStreamVolume(), 0.5f, 1e-6f);
    // It stops at the target, whichever way the sum of the steps rounds.
    mpSound->update();
    EXPECT_EQ(mpSound->getStreamVolume(), 0.5f);
    EXPECT_FALSE(mpSound->isStreamVolumeChanging());
    mpSound->fadeVolume(0.2f, 0.0f);
    EXPECT_FLOAT_EQ(mpSound->getStreamVolume(), 0.2f);
}

TEST_F(AppSoundStreamTest, StopStreamsFadesOutUnlessTheStreamVolumeIsSilent) {
    for (f32 volume : {0.0f, 0.3f}) {
        SCOPED_TRACE(volume);
        mpSound->fadeVolume(volume, 0.0f);
        mpSound->requestBgmCommon(3, 1, 1.0f, true);
        streamStep(2);
        sSound::Voice* voice = nullptr;
        for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i)
            if (mpSound->getStreamVoice(i).isActive()) voice = &mpSound->getStreamVoice(i);
        ASSERT_NE(voice, nullptr);
        mpSound->stopStreams(~0ull);
        streamStep();
        if (volume == 0.0f) {
            EXPECT_EQ(voice->mState, sSound::Voice::STOPPING);
        } else {
            EXPECT_EQ(voice->mState, sSound::Voice::PLAYING);
            EXPECT_EQ(sSound::VoiceHandle{voice}.getGainFadeMode(), 3u);
        }
        streamStep(12);
        EXPECT_EQ(activeStreams(), 0u);
    }
}

TEST_F(AppSoundStreamTest, ACutInSavesStopsAndReplaysTheStreams) {
    mpSound->requestBgmCommon(0, 1, 1.0f, false);
    mpSound->requestBgmCommon(3, 6, 1.0f, false);
    streamStep(2);
    mpSound->saveStreams();
    EXPECT_EQ(mpSound->getSavedStreamCount(), 2u);
    mpSound->stopAllStreamsNow();
    streamStep(2);
    EXPECT_FALSE(mpSound->isBgmPresent(kCommon, 0, 1));
    mpSound->replaySavedStreams(500.0f);
    streamStep(2);
    EXPECT_TRUE(mpSound->isBgmPresent(kCommon, 0, 1));
    EXPECT_TRUE(mpSound->isBgmPresent(kCommon, 3, 6));
    EXPECT_EQ(mpSound->getSavedStreamCount(), 0u);
    EXPECT_TRUE(mpSound->isAnyVoicePlaying());
}

// The menu's music through the collection's BGM request: libvorbisfile's
// decode of the looping source times the BGM and total master volumes and
// the request's volume, twice round its loop.
TEST_F(AppSoundStreamTest, TheMenuMusicMixesAsItsDecodeTimesTheGains) {
    constexpr u32 kFrames = 9600;
    kxfixture::SngwFile music;
    music.channels = 2;
    music.pcm = kxfixture::sineWave(kFrames, 2, 48000, 300.0f, 0.5f);
    music.comments = kxfixture::sngwComments(0, kFrames);
    const std::vector<u8> ogg = kxfixture::writeSngw(music);
    const std::vector<s16> decoded = kxtest::vorbisReferenceDecode(ogg, 0, kFrames);

    mpSound->setBgmMasterVol(0.7f, false);
    mpSound->setTotalMasterVol(0.9f, false);
    mpSound->requestBgmCommon(1, 1, 0.5f, false);  // request 1 of place 0
    std::vector<f32> out;
    std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
    auto& native = *static_cast<sSound::NativeSystemXAudio2*>(mpSound->getNativeSystem());
    for (u32 frame = 0; frame < 2 * kFrames / nAudio::kQuantumFrames + 10; ++frame) {
        streamStep();
        ASSERT_TRUE(native.getEngine().renderQuantum(quantum.data()));
        out.insert(out.end(), quantum.begin(), quantum.begin() + 2 * nAudio::kQuantumFrames);
    }
    size_t start = 0;
    while (start < out.size() / 2 && out[2 * start] == 0.0f && out[2 * start + 1] == 0.0f) ++start;
    size_t first = 0;
    while (first < kFrames && decoded[2 * first] == 0 && decoded[2 * first + 1] == 0) ++first;
    ASSERT_GE(start, first);
    start -= first;
    ASSERT_LE(start + 2 * kFrames, out.size() / 2);
    const f32 gain = 0.7f * 0.9f * 0.5f;
    for (size_t i = 0; i < 2 * kFrames; ++i) {
        for (u32 c = 0; c < 2; ++c) {
            const f32 expected = static_cast<f32>(decoded[2 * (i % kFrames) + c]) / 32768.0f * gain;
            ASSERT_NEAR(out[2 * (start + i) + c], expected, 1e-4f) << "frame " << i << " channel " << c;
        }
    }
}

}  // namespace

namespace {

// ---- The sound record ----

TEST_F(AppSoundStreamTest, TheSoundRecordKeepsTwoLoopingStreamsAtTheFadesTarget) {
    sAppSound::cSoundSave record;
    std::memset(&record, 0x5A, sizeof(record));
    mpSound->storeToSave(record);
    for (const auto& stream : record.mStreams) {
        EXPECT_EQ(stream.mPlace, -1);
        EXPECT_EQ(stream.mRequest, -1);
        EXPECT_EQ(stream.mVolume, 1.0f);
    }
    for (const auto& se : record.mSes) EXPECT_EQ(se.mBank, sAppSound::cSoundSave::SE_NONE);
    EXPECT_EQ(record.mKept, 0x5A5A5A5Au);
    EXPECT_EQ(record.mStreamVolume, 1.0f);
    EXPECT_EQ(record.mBankMask, 0u);

    // Three looping streams, saved during a fade from 1.0 to 0.2.
    mpSound->requestBgmCommon(0, 1, 1.0f, false);
    mpSound->requestBgmCommon(1, 1, 1.0f, false);
    mpSound->requestBgmCommon(3, 1, 1.0f, false);
    streamStep(2);
    mpSound->fadeVolume(0.2f, 1000.0f);
    step(3);
    const f32 during = mpSound->getStreamVolume();
    mpSound->storeToSave(record);
    EXPECT_EQ(record.mStreamVolume, 0.2f);
    EXPECT_EQ(mpSound->getStreamVolume(), during);
    EXPECT_TRUE(mpSound->isStreamVolumeChanging());
    u32 recorded = 0;
    for (const auto& stream : record.mStreams) {
        EXPECT_EQ(stream.mPlace, 0);
        EXPECT_FLOAT_EQ(stream.mVolume, 0.2f);
        recorded += stream.mRequest >= 0 ? 1 : 0;
    }
    EXPECT_EQ(recorded, 2u);

    // Loaded again: the two streams play at their volume.
    mpSound->stopAllStreamsNow();
    mpSound->fadeVolume(1.0f, 0.0f);
    streamStep();
    mpSound->loadFromSave(record);
    EXPECT_FALSE(mpSound->isRestoring());
    EXPECT_EQ(mpSound->getStreamVolume(), 0.2f);
    streamStep(2);
    u32 playing = 0;
    for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i) {
        const sSound::Voice& voice = mpSound->getStreamVoice(i);
        if (!voice.isActive()) continue;
        ++playing;
        EXPECT_FLOAT_EQ(voice.mVolumeScale, 0.2f);
    }
    EXPECT_EQ(playing, 2u);
}

// Records come from save files: places, banks and volumes outside what the
// front holds are skipped or read as 1.0.
TEST_F(AppSoundStreamTest, ADamagedSoundRecordPlaysOnlyWhatItsIndexesHold) {
    sAppSound::cSoundSave record{};
    record.mStreams[0] = {9, 0, 1.0f};
    record.mStreams[1] = {0, 2, std::nanf("")};
    record.mSes[0] = {300, 1, 1.0f};
    record.mSes[1] = {sAppSound::cSoundSave::SE_NONE, 0, 1.0f};
    record.mStreamVolume = std::numeric_limits<f32>::infinity();
    record.mBankMask = 0xFFFFFFFFu;
    mpSound->loadFromSave(record);
    mpSound->playSavedSe(record);
    EXPECT_EQ(mpSound->getStreamVolume(), 1.0f);
    streamStep(2);
    EXPECT_EQ(activeStreams(), 1u);
    EXPECT_TRUE(mpSound->isBgmPresent(kCommon, 3, 1));  // request 2 of place 0
    for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i) {
        if (mpSound->getStreamVoice(i).isActive()) {
            EXPECT_EQ(mpSound->getStreamVoice(i).mVolumeScale, 1.0f);
        }
    }
}

}  // namespace
