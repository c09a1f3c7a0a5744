// The sound commands of both script players over the sample data's sound
// front: the records run through each player's dispatch and the front's
// voices, slots and volumes are read back frame by frame.
#include <gtest/gtest.h>

#include <climits>

#include "game/app/sAppFlag.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptRecordSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/sound/AppSoundFixture.h"

namespace {

using nScriptTest::record;

template <class Scenario, class Player>
class SoundCommandFixture : public AppSoundFixture {
protected:
    void enter(s32 set) {
        enterSet(set);
        mpScenario = kxNew<Scenario>();
        mpPlayer = Player::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpPlayer->mFlag[0] = 1;
        mpText->setText("<SPD 0>AB");
    }
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        kxDelete(mpPlayer);
        kxDelete(mpText);
        kxDelete(mpScenario);
        AppSoundFixture::TearDown();
    }
    void run(u32 opcode, std::initializer_list<s32> args) { mpPlayer->execCommand(record(opcode, args)); }
    // One continuation run, then a frame of the sound front.
    void wait(u32 runs = 1) {
        for (u32 i = 0; i < runs; ++i) {
            mpPlayer->runExtendRoutine();
            streamStep();
        }
    }
    bool waits() const { return mpPlayer->mExtendRoutine != 0; }

    Scenario* mpScenario = nullptr;
    Player* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
};

class QKSoundCommandTest : public SoundCommandFixture<nQK::sScenario, nQK::uScriptPlayer> {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        enter(sLauncher::EPISODE_QK);
    }
};

class VXSoundCommandTest : public SoundCommandFixture<nVX::sScenario, nVX::uScriptPlayer> {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        enter(sLauncher::EPISODE_VX);
    }
};

TEST(ScriptVolumeTablesTest, LevelsAndTimesKeepToTheirTables) {
    const struct {
        s32 index;
        f32 level;
        s32 ms;
    } rows[] = {{0, 1.0f, 60}, {4, 0.6f, 800}, {8, 0.2f, 4000}, {9, 0.1f, 0}, {10, 0.0f, 0},
                {12, 0.0f, 0}, {-1, 1.0f, 0},  {INT32_MIN, 1.0f, 0}, {INT32_MAX, 0.0f, 0}};
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(cScriptPlayerCore::getVolumeLevel(row.index), row.level) << row.index;
        EXPECT_EQ(cScriptPlayerCore::getVolumeTime(row.index), row.ms) << row.index;
    }
}

TEST_F(QKSoundCommandTest, SeCommandsPlayFadeAndStopTheSetsVoices) {
    const cResource* bank0 = mpSound->getSeBankQK(0);
    ASSERT_NE(bank0, nullptr);
    run(86, {0, 4});
    step();
    sSound::Voice* voice = voiceOf(bank0, 4);
    ASSERT_NE(voice, nullptr) << "86 requests the SE";
    // 94 with time index 4: 800 ms, 24 frames at 30 frames a second.
    run(94, {0, 4, 4});
    step(2);
    EXPECT_NEAR(voice->mVolumeScale, 1.0f - 2.0f / 24.0f, 1e-5f);
    step(23);
    EXPECT_FALSE(mpSound->isSePlayingQK(0, 4)) << "gone after 24 frames";

    // 99 steps the volume; SE type 216 is left alone.
    run(86, {0, 4});
    step();
    voice = voiceOf(bank0, 4);
    ASSERT_NE(voice, nullptr);
    run(99, {0, 4, 3, 0});
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.7f);
    run(99, {216, 4, 5, 0});
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.7f);
    run(98, {0, 4});
    step(3);
    EXPECT_FALSE(mpSound->isSePlayingQK(0, 4)) << "98 stops it";
    // Pairs the tables do not map reach nothing.
    for (s32 bad : {-1, INT32_MAX, INT32_MIN}) {
        run(86, {bad, bad});
        run(94, {bad, bad, bad});
        run(99, {bad, bad, bad, bad});
    }
    step();
}

TEST_F(QKSoundCommandTest, TheSeWaitRunsAtLeastTwiceEvenForAnEndedSe) {
    run(97, {0, 0});
    ASSERT_TRUE(waits());
    wait();
    EXPECT_TRUE(waits()) << "the first run only counts";
    wait();
    EXPECT_FALSE(waits());

    run(86, {0, 4});
    step();
    run(97, {0, 4});
    wait(5);
    EXPECT_TRUE(waits()) << "the looping SE plays on";
    run(98, {0, 4});
    mpPlayer->mExtendRoutine = 97;
    step(3);
    wait();
    EXPECT_FALSE(waits());
}

TEST_F(QKSoundCommandTest, BgmCommandsRequestOnceAndTheSilenceWaitSkipsARequestedBgm) {
    run(85, {0, 5});
    run(85, {0, 5});
    EXPECT_TRUE(mpSound->isBgmRequestedQK(0, 5));
    EXPECT_EQ(mpSound->getBgmSlot(1).mState[sAppSound::FAMILY_QK], sAppSound::BGM_STATE_FREE) << "85 does not request twice";
    run(83, {0, 5});
    EXPECT_FALSE(waits()) << "83 for a requested BGM does not wait";

    run(83, {0, 6});
    ASSERT_TRUE(waits());
    EXPECT_FALSE(mpSound->isBgmRequestedQK(0, 6));
    // The wait lasts past mFps / 15 frames of the wait, then requests it.
    const f32 frames = cScriptPlayerCore::getFps() / 15.0f;
    u32 runs = 0;
    while (waits() && runs < 100) {
        wait();
        ++runs;
    }
    EXPECT_EQ(runs, static_cast<u32>(frames) + 1);
    EXPECT_TRUE(mpSound->isBgmRequestedQK(0, 6));
}

TEST_F(QKSoundCommandTest, TheMasterStreamVolumeFadesToTheLevelsTableValue) {
    run(89, {12, 0});
    for (int f = 0; f < 5; ++f) mpSound->update();
    EXPECT_EQ(mpSound->getStreamVolume(), 0.0f) << "level index 12 counts as 10";
    run(89, {-3, 9});
    EXPECT_EQ(mpSound->getStreamVolume(), 1.0f) << "below 0 counts as 0; time index 9 is at once";
    mpOption->mBgmSetting = 1;
    run(89, {5, 9});
    EXPECT_EQ(mpSound->getStreamVolume(), 1.0f) << "the BGM option keeps the volume";
}

TEST_F(QKSoundCommandTest, TheVoiceCommandHonoursItsFlagAndSilencesTheTypingSound) {
    mpFlag->setFlag(0, 1, true);
    run(567, {0});
    EXPECT_FALSE(mpPlayer->testBit(nScriptBits::NO_TYPING_SE));
    EXPECT_FALSE(mpSound->isVoicePlaying()) << "flag (0, 1) plays nothing";
    mpFlag->setFlag(0, 1, false);
    run(567, {0});
    EXPECT_TRUE(mpPlayer->testBit(nScriptBits::NO_TYPING_SE));
    // The text and voice languages agree: 566 never waits.
    mpOption->mTextSetting = mpOption->mVoiceLanguageSetting = 0;
    mpScenario->mStatusEx |= 1u << 11;
    run(566, {});
    EXPECT_FALSE(waits());
}

TEST_F(QKSoundCommandTest, TheBgmWaitsEndWhenNothingFades) {
    for (u32 op : {82u, 113u}) {
        run(op, {0, 9});
        mpPlayer->startExtendRoutine(0);
        wait(3);
        EXPECT_FALSE(waits()) << op;
    }
    // 82 with the master fade moving waits for it.
    mpSound->fadeVolume(0.5f, 1000.0f);
    run(82, {});
    mpPlayer->startExtendRoutine(0);
    wait(3);
    EXPECT_TRUE(waits());
    for (int f = 0; f < 40 && waits(); ++f) wait();
    EXPECT_FALSE(waits());
}

// 514 requests its BGM paused and waits until the stream stands paused and
// ready; 515 plays it on. A pair the tables do not map is never requested,
// so its wait ends at once instead of waiting for a pause that never comes.
TEST_F(QKSoundCommandTest, ThePreparedBgmWaitsForItsPauseAndPlaysOnItsResume) {
    run(514, {0, 5});
    ASSERT_TRUE(waits());
    wait();
    EXPECT_TRUE(mpSound->isBgmRequestedQK(0, 5));
    // The QK set's pause fades out over 2000 ms of the front's clock.
    u32 runs = 1;
    while (waits() && runs < 400) {
        wait();
        ++runs;
    }
    EXPECT_FALSE(waits()) << "the stream paused and ready";
    EXPECT_TRUE(mpSound->isBgmPausedQK(0, 5));
    EXPECT_EQ(activeStreams(), 1u);
    run(515, {0, 5});
    streamStep(3);
    EXPECT_EQ(mpSound->getBgmStateQK(0, 5), 1) << "plays on";

    run(514, {0, 999});
    ASSERT_TRUE(waits());
    wait(2);
    EXPECT_FALSE(waits()) << "an unmapped BGM does not hold the text";
}

TEST_F(VXSoundCommandTest, TheSetsOwnRows) {
    const cResource* bank0 = mpSound->getSeBankVX(0);
    ASSERT_NE(bank0, nullptr);
    run(86, {0, 0});
    step();
    EXPECT_NE(voiceOf(bank0, 0), nullptr) << "86 requests through the VX set's tables";
    run(85, {0, 5});
    run(516, {0, 5, 3});
    EXPECT_FALSE(waits()) << "516 does nothing in this set";
    run(87, {});
    EXPECT_TRUE(mpSound->isBgmRequestedVX(0, 5)) << "87 does nothing in this set";
    run(90, {5});
    EXPECT_FLOAT_EQ(mpSound->getMasterVolume(sSound::SE), 0.5f) << "the level goes to the sound system";
    EXPECT_NE(mpSound->getSeMasterScale(), 0.5f) << "and is not kept by the front";
}

}  // namespace
