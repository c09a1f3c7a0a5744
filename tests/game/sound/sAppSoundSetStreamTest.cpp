// The sound front's streams in the episode sets over the sample data: the
// sets' BGM through the slots, pauses, resumes and volume steps, the anime
// streams, the voice stream, the saved streams of a cut-in, the player units
// and the sound record through the scenario system and the scene.
#include <cstring>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppSaveData.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/sound/AppSoundFixture.h"
#include "game/sound/uAppBgmPlayer.h"
#include "game/sound/uAppSePlayer.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "sound/native/NativeSystemXAudio2.h"

namespace {

constexpr u32 kQK = sAppSound::FAMILY_QK;
constexpr u32 kVX = sAppSound::FAMILY_VX;

class AppSoundSetStreamTest : public AppSoundFixture {
protected:
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        AppSoundFixture::TearDown();
    }
    // The active stream voice of (place's bank, request), or null.
    sSound::Voice* streamOf(u32 place, s32 request) {
        for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i) {
            sSound::Voice& voice = mpSound->getStreamVoice(i);
            if (voice.isActive() && voice.mpRequest == mpSound->getStreamBank(place) && voice.mRequestNo == request)
                return &voice;
        }
        return nullptr;
    }
    s32 state(u32 slot, u32 family = kQK) const { return mpSound->getBgmSlot(slot).mState[family]; }
    static std::string voicePath(const sAppSound& sound) {
        const cResource* stream = sound.getStreamBank(sAppSound::VOICE_STREAM_PLACE);
        return stream != nullptr ? stream->getPath() : "";
    }
};

TEST_F(AppSoundSetStreamTest, ASetsBgmTakesOneSlotUnlessForced) {
    enterSet(sLauncher::EPISODE_QK);
    ASSERT_NE(mpSound->getStreamBank(0), nullptr);
    mpSound->requestBgmQK(0, 5, 1.0f, false);
    mpSound->requestBgmQK(0, 5, 1.0f, false);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_FREE);
    mpSound->requestBgmQK(0, 5, 1.0f, true);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(mpSound->getBgmSlot(1).mRequest, 5);
    streamStep(2);
    EXPECT_EQ(activeStreams(), 2u);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_PLAYING);
    // Only the QK set's fields moved.
    EXPECT_EQ(state(0, kVX), sAppSound::BGM_STATE_FREE);
    EXPECT_EQ(mpSound->getBgmStateQK(0, 5), 1);
    EXPECT_TRUE(mpSound->isBgmPresentQK(0, 5));
    // The position moves once the output renders.
    EXPECT_EQ(mpSound->getBgmPositionQK(0, 5), 0);
    std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
    auto& native = *static_cast<sSound::NativeSystemXAudio2*>(mpSound->getNativeSystem());
    for (u32 frame = 0; frame < 4; ++frame) {
        streamStep();
        ASSERT_TRUE(native.getEngine().renderQuantum(quantum.data()));
    }
    EXPECT_GT(mpSound->getBgmPositionQK(0, 5), 0);
    // An Ogg source has no sample size; a row past the table has no source.
    EXPECT_EQ(mpSound->getBgmByteCountQK(0, 5, 100), 0);
    EXPECT_EQ(mpSound->getBgmByteCountQK(0, 64, 100), -1);
}

TEST_F(AppSoundSetStreamTest, TypeSevenRecordsPlaceSixInSetQKOnly) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->requestBgmQK(7, 12, 1.0f, false);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(mpSound->getBgmSlot(0).mPlace, 6);
    EXPECT_EQ(mpSound->getBgmSlot(0).mRequest, 12);
    streamStep(2);
    EXPECT_EQ(activeStreams(), 0u);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_FREE);
    // Another set's family, negative numbers and rows past the table map to none.
    EXPECT_EQ(mpSound->mapBgmBankVX(0, 1), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(0, -1), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(0, 64), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(6, 0), 5);
    leaveSet();
    enterSet(sLauncher::EPISODE_VX);
    EXPECT_EQ(mpSound->mapBgmBankVX(7, 12), -1);
    EXPECT_EQ(mpSound->mapBgmBankVX(6, 0), -1);
    EXPECT_EQ(mpSound->mapBgmBankQK(0, 1), -1);
    EXPECT_EQ(mpSound->mapBgmBankVX(4, 2), 4);
    mpSound->requestBgmVX(7, 12, 1.0f, false);
    EXPECT_EQ(state(0, kVX), sAppSound::BGM_STATE_FREE);
}

TEST_F(AppSoundSetStreamTest, PausesAndResumesOfTheSlotsAndOfOneBgm) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->requestBgmQK(0, 1, 1.0f, false);
    mpSound->requestBgmQK(1, 0, 1.0f, false);
    streamStep(2);
    EXPECT_FALSE(mpSound->isBgmSlotsReady());
    mpSound->pauseBgm();
    streamStep();
    EXPECT_TRUE(mpSound->isBgmPausedQK(0, 1));
    EXPECT_TRUE(mpSound->isBgmPausedQK(1, 0));
    EXPECT_TRUE(mpSound->isAnyStreamPaused());
    EXPECT_TRUE(mpSound->isBgmSlotsReady());
    mpSound->resumeBgm();
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);
    EXPECT_FALSE(mpSound->isAnyStreamPaused());

    // Set QK pauses one BGM after a 2 s fade-out and resumes it over 2 s.
    mpSound->pauseBgmOfQK(0, 1);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);
    streamStep(205);
    EXPECT_TRUE(mpSound->isBgmPausedQK(0, 1));
    mpSound->resumeBgmOfQK(0, 1);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);

    // A gain fade of the front's voice is a fading BGM.
    EXPECT_FALSE(mpSound->isAnyStreamFading());
    mpSound->fadeOutBgmQK(1000, 1, 0);
    streamStep();
    EXPECT_TRUE(mpSound->isBgmFadingQK(1, 0));
    EXPECT_FALSE(mpSound->isBgmFadingQK(0, 1));
    EXPECT_TRUE(mpSound->isAnyStreamFading());
}

TEST_F(AppSoundSetStreamTest, TheStorysPauseFadesTheStreamsAndTheScenesStopsThemAtOnce) {
    enterSet(sLauncher::EPISODE_QK);
    auto* scenario = kxNew<nQK::sScenario>();
    mpSound->requestBgmQK(0, 1, 1.0f, false);
    streamStep(2);
    scenario->setPause(true);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);
    streamStep(20);
    EXPECT_TRUE(mpSound->isBgmPausedQK(0, 1));
    scenario->setPause(false);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);
    streamStep(20);

    scenario->setScenePause(true);
    streamStep();
    EXPECT_TRUE(mpSound->isBgmPausedQK(0, 1));
    scenario->setScenePause(false);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateQK(0, 1), 1);
    kxDelete(scenario);
}

TEST_F(AppSoundSetStreamTest, SetVXPausesAndResumesOneBgmAtOnce) {
    enterSet(sLauncher::EPISODE_VX);
    mpSound->requestBgmVX(0, 2, 1.0f, false);
    streamStep(2);
    mpSound->pauseBgmOfVX(0, 2);
    streamStep();
    EXPECT_TRUE(mpSound->isBgmPausedVX(0, 2));
    mpSound->resumeBgmOfVX(0, 2);
    streamStep();
    EXPECT_EQ(mpSound->getBgmStateVX(0, 2), 1);
    // A fade-in of a BGM already requested does nothing.
    mpSound->fadeInBgmVX(0, 2, 1000);
    streamStep();
    EXPECT_FALSE(mpSound->isBgmFadingVX(0, 2));
    // The state query of a set's family while another set is current answers none.
    EXPECT_EQ(mpSound->getBgmStateQK(0, 2), 0);
}

TEST_F(AppSoundSetStreamTest, VolumeStepsMoveTheFrontsVoicesOfTheBgm) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->requestBgmQK(0, 0, 1.0f, false);
    mpSound->requestBgmQK(0, 1, 1.0f, false);
    streamStep(2);
    mpSound->setBgmVolumeStepQK(0, 0, 3, 0);
    streamStep();
    EXPECT_FLOAT_EQ(streamOf(0, 0)->mVolumeScale, 0.7f);
    // Over 100 ms: -1/6 a frame step from 1.0 to 0.5.
    mpSound->setBgmVolumeStepQK(0, 1, 5, 1);
    streamStep();
    EXPECT_TRUE(mpSound->isStreamVolumeChanging());
    streamStep(6);
    EXPECT_FLOAT_EQ(streamOf(0, 1)->mVolumeScale, 0.5f);
    EXPECT_FALSE(mpSound->isStreamVolumeChanging());
    // Steps and duration indexes outside the tables do nothing.
    mpSound->setBgmVolumeStepQK(0, 0, 11, 0);
    mpSound->setBgmVolumeStepQK(0, 0, 2, 9);
    streamStep();
    EXPECT_FLOAT_EQ(streamOf(0, 0)->mVolumeScale, 0.7f);
}

TEST_F(AppSoundSetStreamTest, AnimeStreamsAreRememberedUntilTheirFadeOut) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->playAnimeBgm(0, nullptr, 0, 0);
    mpSound->playAnimeBgm(2, nullptr, 0, 2);
    streamStep(2);
    EXPECT_EQ(mpSound->getAnimeNumber(0), 0);
    EXPECT_EQ(mpSound->getAnimeNumber(2), 2);
    // One already playing is not started again, and no slot is used.
    mpSound->playAnimeBgm(0, nullptr, 0, 1);
    EXPECT_EQ(mpSound->getAnimeNumber(1), -1);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_FREE);
    streamStep();
    EXPECT_EQ(activeStreams(), 2u);
    mpSound->pauseAnimeBgm();
    streamStep();
    EXPECT_NE(streamOf(4, 0), nullptr);
    EXPECT_EQ(streamOf(4, 0)->mState, sSound::Voice::PAUSED);
    mpSound->resumeAnimeBgm();
    streamStep();
    EXPECT_EQ(streamOf(4, 2)->mState, sSound::Voice::PLAYING);
    mpSound->fadeOutAnimeBgm(500);
    for (u32 place = 0; place < sAppSound::ANIME_NUM; ++place) EXPECT_EQ(mpSound->getAnimeNumber(place), -1);
    streamStep(60);
    EXPECT_EQ(activeStreams(), 0u);
    // Nothing remembered: nothing to pause.
    mpSound->pauseAnimeBgm();
    streamStep();
    EXPECT_FALSE(mpSound->isAnyStreamPaused());
}

TEST_F(AppSoundSetStreamTest, TheVoiceStreamFollowsTheVoiceFile) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->playVoice(0);
    EXPECT_EQ(voicePath(*mpSound), "sound\\stream\\voice\\qk_voice_jpn");
    const cResource* first = mpSound->getStreamBank(sAppSound::VOICE_STREAM_PLACE);
    streamStep(2);
    EXPECT_TRUE(mpSound->isVoicePlaying());
    mpSound->playVoice(1);  // request 1 of file 2 ducks the music by 6 dB
    EXPECT_EQ(mpSound->getStreamBank(sAppSound::VOICE_STREAM_PLACE), first);
    EXPECT_NEAR(mpSound->getDuckLevel().mEnd, 0.5011872f, 1e-6f);
    mpSound->playVoice(2);
    EXPECT_EQ(voicePath(*mpSound), "sound\\stream\\voice\\qk_demo_vo_jpn");
    EXPECT_EQ(mpSound->getVoiceFile(), 300);
    mpSound->playVoice(3);
    EXPECT_EQ(voicePath(*mpSound), "sound\\stream\\voice\\vx_nrt_voice");
    // Negative rows and rows past the table play nothing.
    mpSound->stopVoiceNow();
    streamStep(3);
    for (s32 row : {-1, 512, 9999}) mpSound->playVoice(row);
    EXPECT_EQ(mpSound->getVoiceFile(), 7);
    streamStep(2);
    EXPECT_FALSE(mpSound->isVoicePlaying());

    mpSound->playVoice(3);
    streamStep(2);
    mpSound->pauseVoiceNow();
    streamStep();
    EXPECT_TRUE(mpSound->isAnyStreamPaused());
    mpSound->resumeVoice();
    streamStep();
    EXPECT_TRUE(mpSound->isVoicePlaying());
    mpSound->fadeOutVoice();
    streamStep(10);
    EXPECT_FALSE(mpSound->isVoicePlaying());
    mpSound->releaseVoice();
    EXPECT_EQ(mpSound->getStreamBank(sAppSound::VOICE_STREAM_PLACE), nullptr);
}

TEST_F(AppSoundSetStreamTest, ACutInSavesTheFirstFourStreamsButNeverTheVoice) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->playVoice(3);  // narration: a stream of no place
    streamStep(2);
    for (s32 row = 0; row < 5; ++row) mpSound->requestBgmQK(0, row, 1.0f, false);
    streamStep(2);
    ASSERT_EQ(activeStreams(), 6u);
    mpSound->saveStreams();
    EXPECT_EQ(mpSound->getSavedStreamCount(), 4u);
    mpSound->stopAllStreamsNow();
    streamStep();
    mpSound->replaySavedStreams(0.0f);
    streamStep(2);
    EXPECT_EQ(activeStreams(), 4u);
    EXPECT_FALSE(mpSound->isVoicePlaying());
    for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i) {
        const sSound::Voice& voice = mpSound->getStreamVoice(i);
        if (voice.isActive()) {
            EXPECT_EQ(voice.mpRequest, mpSound->getStreamBank(0));
        }
    }
}

// ---- The player units ----

KxProperty* findProperty(KxPropertyList& list, cUnit& unit, const char* name) {
    unit.buildPropertyList(list);
    return list.find(KX_PROP_TYPE_U32, name);
}

TEST_F(AppSoundSetStreamTest, TheBgmPlayerActsOnceForEachActionWritten) {
    enterSet(sLauncher::EPISODE_QK);
    auto* player = kxNew<uAppBgmPlayer>();
    EXPECT_EQ(player->mStreamType, 8u);
    EXPECT_EQ(player->mStreamNo, ~0u);
    KxPropertyList list;
    findProperty(list, *player, "mStreamType")->setU32(0);
    list.find(KX_PROP_TYPE_U32, "mStreamNo")->setU32(3);
    KxProperty* playType = list.find(KX_PROP_TYPE_U32, "mPlayType");
    playType->setU32(uAppBgmPlayer::PLAY_REQUEST);
    playType->setU32(uAppBgmPlayer::PLAY_REQUEST);
    EXPECT_EQ(playType->getU32(), 0u);
    EXPECT_EQ(state(0), sAppSound::BGM_STATE_REQUESTED);
    EXPECT_EQ(state(1), sAppSound::BGM_STATE_FREE);
    streamStep(2);
    EXPECT_EQ(activeStreams(), 1u);
    // A fade-in without a fade time does nothing.
    findProperty(list, *player, "mStreamNo")->setU32(4);
    list.find(KX_PROP_TYPE_U32, "mPlayType")->setU32(uAppBgmPlayer::PLAY_FADE_IN);
    EXPECT_EQ(player->mPlayType, 0u);
    EXPECT_FALSE(mpSound->isBgmRequestedQK(0, 4));
    player->mFadeMilliseconds = 500;
    player->setPlayType(uAppBgmPlayer::PLAY_FADE_IN);
    EXPECT_EQ(player->mFadeMilliseconds, 0u);
    EXPECT_TRUE(mpSound->isBgmRequestedQK(0, 4));
    // Action 2 stops what plays over 60 ms.
    player->setStreamNo(3);
    player->setPlayType(uAppBgmPlayer::PLAY_STOP);
    streamStep(12);
    EXPECT_FALSE(mpSound->isBgmPresentQK(0, 3));
    kxDelete(player);
}

TEST_F(AppSoundSetStreamTest, TheSePlayerPlaysForEveryEventWritten) {
    enterSet(sLauncher::EPISODE_QK);
    auto* player = kxNew<uAppSePlayer>();
    EXPECT_EQ(player->mSeType, static_cast<u32>(sAppSound::QK_SE_BANK_NUM));
    KxPropertyList list;
    // "SE種類" and "SE番号" in Shift-JIS, then the English event.
    findProperty(list, *player, "SE\x8E\xED\x97\xDE")->setU32(0);
    list.find(KX_PROP_TYPE_U32, "SE\x94\xD4\x8D\x86")->setU32(0);
    EXPECT_EQ(list.find(KX_PROP_TYPE_U32, "SEType")->getU32(), 0u);
    KxProperty* event = list.find(KX_PROP_TYPE_U32, "Event");
    event->setU32(uAppSePlayer::EVENT_PLAY);
    event->setU32(uAppSePlayer::EVENT_PLAY);
    EXPECT_EQ(list.find(KX_PROP_TYPE_U32, "\x83\x43\x83\x78\x83\x93\x83\x67")->getU32(), 1u);
    step();
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(0), 0), 2u);
    event->setU32(uAppSePlayer::EVENT_STOP);
    step(2);
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(0), 0), 0u);
    kxDelete(player);
    leaveSet();
    enterSet(sLauncher::EPISODE_VX);
    player = kxNew<uAppSePlayer>();
    EXPECT_EQ(player->mSeType, static_cast<u32>(sAppSound::VX_SE_BANK_NUM));
    kxDelete(player);
}

// ---- The sound record in a game save ----

TEST_F(AppSoundSetStreamTest, TheScenarioStoresAndLoadsTheRecordsOfTheSave) {
    enterSet(sLauncher::EPISODE_QK);
    sAppSaveData* save = kxNew<sAppSaveData>();
    sAppUnit* units = kxNew<sAppUnit>();  // files the filter's noise unit
    sAppFade* fade = kxNew<sAppFade>();
    sAppFilter* filter = kxNew<sAppFilter>();
    auto* scenario = kxNew<nQK::sScenario>();
    nAppSoundServices::useScenario(scenario);
    mpSound->requestBgmQK(0, 2, 0.6f, false);
    mpSound->requestSeQK(0, 4, nullptr, false);  // bank 0's looping request
    streamStep(2);
    filter->setup();
    filter->setNoise(true);
    std::memset(save->getFadeBlock(), 0x33, sAppFade::BLOCK_BYTES);
    scenario->storeToSave(save->getGameSnapshot());
    const sAppSound::cSoundSave& record = save->getSoundRecord();
    EXPECT_EQ(record.mStreams[0].mPlace, 0);
    EXPECT_EQ(record.mStreams[0].mRequest, 2);
    EXPECT_FLOAT_EQ(record.mStreams[0].mVolume, 0.6f);
    EXPECT_EQ(record.mSes[0].mBank, 0);
    EXPECT_EQ(record.mSes[0].mRequest, 4);
    EXPECT_EQ(save->getFilterRecord()[12], 1);
    // No fader exists: the fade block keeps what the save image held.
    EXPECT_EQ(save->getFadeBlock()[0], 0x33);

    // A loaded save: the scenario replays the stream, the scene the SE.
    mpSound->stopAllStreamsNow();
    mpSound->stopAllSeNow();
    filter->setNoise(false);
    scenario->loadFromSave(save->getGameSnapshot());
    EXPECT_TRUE(filter->isTVNoiseOn());
    streamStep(2);
    ASSERT_NE(streamOf(0, 2), nullptr);
    EXPECT_FLOAT_EQ(streamOf(0, 2)->mVolumeScale, 0.6f);
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(0), 4), 0u);
    auto* scene = kxNew<nQK::uScene>();
    scene->restoreFromSave();
    step();
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(0), 4), 1u);
    kxDelete(scene);
    nAppSoundServices::useScenario(nullptr);
    kxDelete(scenario);
    kxDelete(filter);
    kxDelete(fade);
    kxDelete(units);
    kxDelete(save);
}

TEST_F(AppSoundSetStreamTest, TheRecordKeepsNoLoopingSoundWhileTheScenarioAsks) {
    enterSet(sLauncher::EPISODE_VX);
    auto* scenario = kxNew<nVX::sScenario>();
    nAppSoundServices::useScenario(scenario);
    scenario->setStatusA20(true);
    mpSound->requestBgmVX(0, 2, 1.0f, false);
    mpSound->requestSeVX(0, 4, nullptr, false);
    streamStep(2);
    sAppSound::cSoundSave record{};
    mpSound->storeToSave(record);
    EXPECT_EQ(record.mStreams[0].mRequest, -1);
    EXPECT_EQ(record.mSes[0].mBank, sAppSound::cSoundSave::SE_NONE);
    EXPECT_NE(record.mBankMask & 1u, 0u);
    nAppSoundServices::useScenario(nullptr);
    kxDelete(scenario);
}

// The VX manager's pause holds every SE of the set and leaves the streams
// playing; the scene's pause holds no sound at all.
TEST_F(AppSoundSetStreamTest, TheVXPausesHoldOnlyTheSEsAndTheScenesPauseNoSound) {
    enterSet(sLauncher::EPISODE_VX);
    auto* scenario = kxNew<nVX::sScenario>();
    mpSound->requestBgmVX(0, 2, 1.0f, false);
    streamStep(2);
    ASSERT_EQ(mpSound->getBgmStateVX(0, 2), 1);
    scenario->setPause(true);
    streamStep();
    EXPECT_TRUE(scenario->isPaused());
    EXPECT_TRUE(mpSound->isAllSePaused());
    EXPECT_EQ(mpSound->getBgmStateVX(0, 2), 1);
    scenario->setPause(false);
    streamStep();
    EXPECT_FALSE(scenario->isPaused());
    EXPECT_FALSE(mpSound->isAllSePaused());
    scenario->setScenePause(true);
    streamStep();
    EXPECT_TRUE(scenario->isScenePaused());
    EXPECT_FALSE(mpSound->isAllSePaused());
    EXPECT_EQ(mpSound->getBgmStateVX(0, 2), 1);
    scenario->setScenePause(false);
    EXPECT_FALSE(scenario->isScenePaused());
    kxDelete(scenario);
}

}  // namespace
