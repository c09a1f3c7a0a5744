// The voice panel over the sample data's voice archive, on the sound system's
// step output: a decided item is heard at its character's pitch, deciding it
// again while it plays changes nothing, after its end it plays again; the
// acting schedule of the voice language moves the preview character to its
// end and lets it live; a character without lines or a model leaves the
// panel working.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/support/InactiveApp.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/sound/AppSoundFixture.h"
#include "game/unit/sAppUnit.h"
#include "sampledata/VoiceSamples.h"
#include "sound/native/NativeSystemXAudio2.h"

namespace {

using Music = uSpecialContentsMusicGUI;

class VoicePanelSoundTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        if (HasFatalFailure()) return;
        // The collection's tables: the menu music's row.
        mpVask = kxNew<nVask::sAppTable>();
        mpVask->loadCommonTables();
        while (!mpVask->pollLoad()) {
        }
        nAppSoundServices::useTables(mpVask);
        ASSERT_TRUE(finish([this] { return mpSound->stepSetBankLoad(); }));
        mpUnits = kxNew<sAppUnit>();
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_voice_jpn", false,
                                               sAppResource::LANGUAGE_VOICE));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    }
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        if (mpMusic != nullptr) {
            mpMusic->closeVoice();
            mpMusic->releaseActingScheduler();
            kxDelete(mpMusic);
            mpMusic = nullptr;
        }
        frames(2);
        kxDelete(mpUnits);
        mpResource->releaseList(sAppResource::LIST_AREA);
        nAppSoundServices::useTables(nullptr);
        kxDelete(mpVask);
        AppSoundFixture::TearDown();
    }
    // The panel open on character 0 (its model made through no table: none),
    // over the menu music.
    Music& openPanel(bool withMenuMusic = true) {
        mpMusic = kxNew<Music>();
        mpMusic->createActingScheduler();
        mpMusic->openPages(Music::KIND_VOICE);
        // The area changes to the first character once the rows have opened.
        mpMusic->changeCharacter();
        if (withMenuMusic) menuMusic();
        return *mpMusic;
    }
    // The menu music sounding, as the area keeps it while nothing plays, but
    // at BGM master volume 0: the lines are heard alone.
    void menuMusic() {
        mpSound->requestBgmCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER, 1.0f, false);
        mpSound->setBgmMasterVol(0.0f, false);
        hear(3);
        ASSERT_TRUE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    }
    // Game frames of the unit lines and the GUI, without sound.
    void frames(u32 count) {
        for (u32 f = 0; f < count; ++f) {
            cUnitRefList::getInstance().update();
            if (mpUnits != nullptr) mpUnits->update();
            if (mpMusic != nullptr) mpMusic->updatePlaying();
        }
    }
    // Frames with the sound system's step and one quantum of its output
    // each (both device channels kept).
    std::vector<f32> hear(u32 count) {
        std::vector<f32> out;
        std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
        auto& native = *static_cast<sSound::NativeSystemXAudio2*>(mpSound->getNativeSystem());
        for (u32 f = 0; f < count; ++f) {
            streamStep();
            if (mpMusic != nullptr) mpMusic->updatePlaying();
            EXPECT_TRUE(native.getEngine().renderQuantum(quantum.data()));
            out.insert(out.end(), quantum.begin(), quantum.begin() + 2 * nAudio::kQuantumFrames);
        }
        return out;
    }
    // The pitch of the sounding part of channel 0, from its zero crossings;
    // 0 for silence.
    static f32 pitchOf(const std::vector<f32>& out) {
        size_t first = out.size(), last = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            if (std::fabs(out[i]) <= 1e-3f) continue;
            first = std::min(first, i / 2);
            last = i / 2;
        }
        if (first >= last || last - first < 2000) return 0.0f;
        u32 crossings = 0;
        for (size_t i = first + 1; i <= last; ++i) crossings += (out[2 * i - 2] < 0.0f) != (out[2 * i] < 0.0f) ? 1 : 0;
        return f32(crossings) * 0.5f * 48000.0f / f32(last - first);
    }
    static bool silent(const std::vector<f32>& out) {
        for (f32 sample : out)
            if (std::fabs(sample) > 1e-4f) return false;
        return true;
    }
    // Frames of the sound system until the panel's line has ended (bounded).
    bool untilQuiet(Music& music) {
        for (u32 f = 0; f < 400; ++f) {
            hear(1);
            if (!music.mVoicePlaying) return true;
        }
        return false;
    }

    nVask::sAppTable* mpVask = nullptr;
    sAppUnit* mpUnits = nullptr;
    Music* mpMusic = nullptr;
};

TEST_F(VoicePanelSoundTest, ADecidedItemIsHeardAtItsCharactersPitchAndIsNotRestartedWhilePlaying) {
    Music& music = openPanel();
    ASSERT_NE(music.voiceStreams(0), nullptr);
    ASSERT_NE(music.voiceStreams(1), nullptr);
    EXPECT_EQ(music.voiceStreams(2), nullptr) << "only the first two characters have lines";
    const struct {
        s32 character;
        s32 item;
    } lines[] = {{0, 6}, {1, 2}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.character);
        music.mCharacterIndex = line.character;
        music.mVoiceCursor = line.item;
        ASSERT_TRUE(music.decideVoice());
        std::vector<f32> out = hear(10);
        EXPECT_TRUE(music.isVoiceStreamActive());
        EXPECT_TRUE(music.mVoicePlaying);
        EXPECT_FALSE(music.decideVoice()) << "the item still plays";
        EXPECT_EQ(activeStreams(), 1u) << "and is not started twice";
        const std::vector<f32> rest = hear(20);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_NEAR(pitchOf(out), nSampleData::kVoiceToneHz[line.character], 15.0f);
        ASSERT_TRUE(untilQuiet(music));
        EXPECT_TRUE(silent(hear(3)));
        menuMusic();
        EXPECT_TRUE(music.decideVoice()) << "after its end the item plays again";
        hear(5);
        EXPECT_TRUE(music.isVoiceStreamActive());
        ASSERT_TRUE(untilQuiet(music));
        menuMusic();
    }
}

// The decide gives way only to something sounding: with no voice in use
// before the menu music's stop nor after it nothing happens; over the menu
// music, or over a line that still fades, the item plays.
TEST_F(VoicePanelSoundTest, DecidingOverSilenceDoesNothing) {
    Music& music = openPanel();
    mpSound->stopAllStreamsNow();
    ASSERT_EQ(mpSound->getActiveVoiceNum(), 0u);
    EXPECT_FALSE(music.decideVoice());
    EXPECT_EQ(music.mPlayingItem, -1);
    EXPECT_FALSE(music.mVoicePlaying);
    hear(3);
    EXPECT_EQ(activeStreams(), 0u);
    menuMusic();
    ASSERT_EQ(mpSound->getActiveVoiceNum(), 1u) << "the menu music";
    ASSERT_TRUE(music.decideVoice());
    hear(20);
    ASSERT_EQ(activeStreams(), 1u) << "the line alone, the menu music faded";
    music.moveVoiceDown();
    EXPECT_TRUE(music.decideVoice()) << "over the first line";
    EXPECT_EQ(music.mPlayingItem, 1);
}

TEST_F(VoicePanelSoundTest, TheLineStopsTheMenuMusicAndAnotherItemFadesTheFirstOut) {
    Music& music = openPanel();
    mpSound->requestBgmCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER, 1.0f, false);
    hear(3);
    ASSERT_TRUE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    ASSERT_TRUE(music.decideVoice());
    hear(5);
    music.moveVoiceDown();
    ASSERT_TRUE(music.decideVoice()) << "another item starts over a running one";
    EXPECT_EQ(music.mPlayingItem, 1);
    hear(20);
    EXPECT_FALSE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    // Nothing plays any more: the menu music is wanted back, and comes back
    // at the floor.
    ASSERT_TRUE(untilQuiet(music));
    EXPECT_TRUE(music.wantsMenuMusicBack(false));
    music.restoreMenuMusic(false);
    hear(3);
    EXPECT_TRUE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    EXPECT_FALSE(music.wantsMenuMusicBack(false)) << "a running menu music goes on";
}

TEST_F(VoicePanelSoundTest, ACharacterStepStopsThePlayingLineAtOnceAndCharactersWithoutLinesStaySilent) {
    Music& music = openPanel();
    music.mVoiceCursor = 3;
    ASSERT_TRUE(music.decideVoice());
    hear(20);
    ASSERT_EQ(activeStreams(), 1u) << "the line, the menu music faded";
    music.nextCharacter(false);
    EXPECT_EQ(activeStreams(), 0u) << "stopped at once";
    EXPECT_EQ(music.mPlayingItem, -1);
    music.nextCharacter(false);
    ASSERT_EQ(music.mCharacterIndex, 2);
    menuMusic();
    ASSERT_TRUE(music.decideVoice()) << "the item is decided without its line";
    EXPECT_TRUE(silent(hear(10)));
    EXPECT_EQ(activeStreams(), 0u);
    EXPECT_FALSE(music.mVoicePlaying) << "a line that never sounds ends at once";
    menuMusic();
    EXPECT_TRUE(music.decideVoice());
}

// Leaving the voices or the songs brings the menu music back only while the
// game is in the foreground (no application shell counts as such).
TEST_F(VoicePanelSoundTest, LeavingBringsTheMenuMusicBackOnlyInTheForeground) {
    Music& music = openPanel();
    ASSERT_TRUE(music.decideVoice());
    hear(20);
    ASSERT_FALSE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER)) << "stopped by the line";
    {
        InactiveApp background;
        ASSERT_TRUE(background.isInScratchFolder());
        ASSERT_FALSE(background.app().isActive());
        music.closeVoice();
        music.closeSongs();
        hear(5);
        EXPECT_FALSE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    }
    for (const bool voices : {true, false}) {
        SCOPED_TRACE(voices);
        mpSound->stopAllStreamsNow();
        hear(3);
        if (voices) music.closeVoice();
        else music.closeSongs();
        hear(5);
        EXPECT_TRUE(mpSound->isBgmPresentCommon(Music::MENU_BGM_TYPE, Music::MENU_BGM_NUMBER));
    }
}

// Each language in a fresh sound system and resource manager: a later
// panel's sound steps would take the requests an earlier one left filed.
class VoicePanelActingTest : public VoicePanelSoundTest, public ::testing::WithParamInterface<u32> {};

// The acting schedules come in the voice language: character 0's item 4 runs
// its frames on the preview character bound to its track, which it leaves
// alive when the next schedule takes its place or the scheduler lets go.
TEST_P(VoicePanelActingTest, TheActingScheduleOfTheVoiceLanguageMovesThePreviewCharacterToItsEnd) {
    const u32 language = GetParam();
    mpGUI->setLanguage(language, 1);
    Music& music = openPanel(false);
    for (s32 item = 0; item < music.voiceItemCount(); ++item) music.loadActingSchedule(item);
    rScheduler* schedule = music.getActingSchedule(4);
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->getFrameNum(), nSampleData::actingFrames(4, language != 0));
    EXPECT_NE(music.getActingSchedule(6), nullptr) << "seven items for character 0";
    auto* character = kxNew<nQK::uFSMCharacter>();
    const u64 groups = sAppUnit::GROUP_CHARACTER;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, &groups));
    cUnitRef held;
    held.set(character);
    music.mPreviewCharacter.set(character);
    music.mVoiceCursor = 4;
    menuMusic();
    ASSERT_TRUE(music.decideVoice());
    EXPECT_EQ(music.mActingState, Music::ACTING);
    uScheduler* scheduler = music.getActingScheduler();
    ASSERT_NE(scheduler, nullptr);
    ASSERT_EQ(scheduler->getScheduler(), schedule);
    EXPECT_EQ(scheduler->getUnit(0), character) << "the schedule moves the preview character";
    frames(3);
    KxPropertyList motion;
    character->mMotionCtrl.buildPropertyList(motion);
    ASSERT_NE(motion.findByName("BlendNo1"), nullptr);
    EXPECT_EQ(motion.findByName("BlendNo1")->getU32(), 2u) << "in its talking blend";
    EXPECT_EQ(music.mActingState, Music::ACTING_IDLE)
        << "a character without a machine is done at once, however long its schedule";
    // Another item's schedule takes over without deleting the character.
    music.moveVoiceUp();
    ASSERT_TRUE(music.decideVoice());
    EXPECT_EQ(scheduler->getScheduler(), music.getActingSchedule(3));
    const u32 length = nSampleData::actingFrames(3, language != 0);
    s32 finishedFrames = 0;
    for (u32 f = 0; f < length + 4; ++f) {
        frames(1);
        finishedFrames += music.mActingState == Music::ACTING_FINISHED ? 1 : 0;
    }
    EXPECT_EQ(finishedFrames, 1) << "finished for one frame";
    EXPECT_EQ(music.mActingState, Music::ACTING_IDLE);
    ASSERT_EQ(held.get(), character);
    EXPECT_TRUE(character->isAlive());
    mpSound->stopAllStreamsNow();
    music.removeCharacter();
    EXPECT_EQ(scheduler->getScheduler(), nullptr) << "released with the character";
    EXPECT_EQ(music.getActingSchedule(4), nullptr);
    mpMusic->closeVoice();
    mpMusic->releaseActingScheduler();
    kxDelete(mpMusic);
    mpMusic = nullptr;
    frames(2);
}

INSTANTIATE_TEST_SUITE_P(Languages, VoicePanelActingTest, ::testing::Values(0u, 1u));

}  // namespace
