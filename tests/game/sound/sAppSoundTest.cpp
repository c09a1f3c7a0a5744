// The sound front over the sample data in the sound system's manual mode:
// banks by set, the SE mapping with its fallbacks, requests, system sounds,
// fades, volume steps, ducking and the SEs tied to units.
#include <cstdlib>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/sound/AppSoundFixture.h"
#include "game/support/VXCharacterShown.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace {

const char* const kBank1Path = "sound\\se\\qk_se_001";

class AppSoundTest : public AppSoundFixture {};

TEST_F(AppSoundTest, SetsLoadTheirResidentBanksAndAScenarioKeepsThem) {
    enterSet(sLauncher::EPISODE_QK);
    for (s32 bank : {0, 1, 2, 9, 32, 33, 34}) EXPECT_TRUE(mpSound->isSeBankLoadedQK(bank)) << bank;
    EXPECT_EQ(mpSound->getSetBankStep(), sAppSound::BANK_STEP_LOADED);
    // The scenario area loads bank scenario number + 3 and drops it again at
    // the next scenario start; numbers outside the set's banks load nothing.
    mpSound->loadSeBankQK(4);
    mpSound->loadSeBankQK(216);
    mpSound->loadSeBankQK(-1);
    EXPECT_TRUE(mpSound->isSeBankLoadedQK(4));
    mpSound->releaseScenarioSeBanks();
    EXPECT_FALSE(mpSound->isSeBankLoadedQK(4));
    EXPECT_TRUE(mpSound->isSeBankLoadedQK(34));
    mpSound->releaseSetBanks();
    EXPECT_FALSE(mpSound->isSeBankLoadedQK(0));
    EXPECT_EQ(mpSound->getSetBankStep(), sAppSound::BANK_STEP_IDLE);
}

// A resident row that names nothing, or a bank whose file is missing, does
// not hold the set's host area: the bank step settles without it.
TEST_F(AppSoundTest, AResidentBankThatCannotLoadStillSettlesTheBankStep) {
    enterSet(sLauncher::EPISODE_VX);
    mpSound->releaseSetBanks();
    nameBank(2, "");
    nameBank(9, "sound\\se\\vx_se_missing");
    EXPECT_TRUE(finish([this] { return mpSound->stepSetBankLoad(); }));
    EXPECT_FALSE(mpSound->isSeBankLoadedVX(2));
    EXPECT_TRUE(mpSound->isSeBankLoadedVX(34));
}

// Which QK bank a row's bank plays from, by the banks held.
struct FallbackCase {
    s32 rowBank;
    std::vector<s32> held;
    s32 expected;  // 216: nothing plays
};

TEST_F(AppSoundTest, QKRowsFallBackToTheFirstHeldBankOfTheirList) {
    enterSet(sLauncher::EPISODE_QK);
    const s32 involved[] = {34, 39, 40, 133, 174, 175};
    for (s32 bank : involved) nameBank(bank, kBank1Path);
    const FallbackCase cases[] = {{34, {34, 40}, 34}, {34, {40}, 40},   {34, {39}, 39},
                                  {133, {174, 175}, 175}, {133, {174}, 216}, {133, {}, 216}};
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.rowBank);
        for (s32 bank : involved) mpSound->releaseSeBankQK(bank);
        for (s32 bank : c.held) mpSound->loadSeBankQK(bank);
        nameSound(10, static_cast<u32>(c.rowBank), 0);
        EXPECT_EQ(mpSound->mapSeBankQK(3, 10), c.expected);
        mpSound->requestSeQK(3, 10, nullptr, false);
        EXPECT_EQ(mpSound->getLastBankQK(), c.expected);
        step();
        if (c.expected != sAppSound::QK_SE_BANK_NUM) {
            EXPECT_NE(voiceOf(mpSound->getSeBankQK(c.expected), 0), nullptr);
            EXPECT_TRUE(mpSound->isSePlayingQK(3, 10));
        }
        mpSound->stopAllSeNow();
    }
}

TEST_F(AppSoundTest, QKTypesTenAndElevenNameTheBankDirectly) {
    enterSet(sLauncher::EPISODE_QK);
    nameBank(10, kBank1Path);
    mpSound->requestSeQK(10, 2, nullptr, false);
    mpSound->requestSeQK(12, 2, nullptr, false);
    step();
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(10), 2), 0u);  // bank 10 not held
    mpSound->loadSeBankQK(10);
    mpSound->requestSeQK(10, 2, nullptr, false);
    step();
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(10), 2), 1u);
    mpSound->requestSeQK(12, 2, nullptr, false);
    EXPECT_EQ(mpSound->getLastBankQK(), sAppSound::QK_SE_BANK_NUM);
    EXPECT_EQ(mpSound->mapSeRequestQK(12, 2), -1);
    EXPECT_EQ(mpSound->mapSeBankQK(10, -3), sAppSound::QK_SE_BANK_NUM);
}

TEST_F(AppSoundTest, VXRequestsSwapInTheAlternativeButQueriesLookAtTheRowsBank) {
    enterSet(sLauncher::EPISODE_VX);
    nameSound(10, 48, 0);
    EXPECT_FALSE(mpSound->isSeBankLoadedVX(48));
    mpSound->requestSeVX(3, 10, nullptr, false);
    step();
    EXPECT_NE(voiceOf(mpSound->getSeBankVX(33), 0), nullptr);
    EXPECT_EQ(mpSound->mapSeBankVX(3, 10), 48);
    EXPECT_FALSE(mpSound->isSePlayingVX(3, 10));
    // A row past its table, or a type without one, plays nothing.
    EXPECT_EQ(mpSound->mapSeBankVX(3, 48), sAppSound::VX_SE_BANK_NUM);
    EXPECT_EQ(mpSound->mapSeBankVX(10, 0), sAppSound::VX_SE_BANK_NUM);
}

TEST_F(AppSoundTest, TheSetsFlagSilencesTypeFourNumberFiftyNine) {
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK}) {
        SCOPED_TRACE(set);
        if (mpTables != nullptr) leaveSet();
        enterSet(set);
        const bool qk = set == sLauncher::EPISODE_QK;
        auto request = [&](s32 number) {
            qk ? mpSound->requestSeQK(4, number, nullptr, false) : mpSound->requestSeVX(4, number, nullptr, false);
        };
        qk ? mpSound->loadSeBankQK(4) : mpSound->loadSeBankVX(4);
        const cResource* bank0 = qk ? mpSound->getSeBankQK(0) : mpSound->getSeBankVX(0);
        const cResource* bank4 = qk ? mpSound->getSeBankQK(4) : mpSound->getSeBankVX(4);
        ASSERT_NE(bank4, nullptr);
        mpFlag->setFlag(0, 52);
        request(59);
        request(0);
        step();
        EXPECT_EQ(countVoices(bank0, 0), 0u);
        EXPECT_EQ(countVoices(bank4, 0), 1u);
        mpFlag->clearFlag(0, 52);
        request(59);
        step();
        EXPECT_EQ(countVoices(bank0, 0), 1u);
        mpSound->stopAllSeNow();
    }
}

TEST_F(AppSoundTest, SystemSoundsPlayTheirRequestsOfTheCommonBank) {
    const cResource* common = mpSound->getCommonSeBank();
    for (s32 n : {10, 11, -1}) mpSound->playSystemSe(n);
    step();
    EXPECT_EQ(mpSound->getSeState(nullptr, -1, ~0ull), 0u);
    for (u32 i = 0; i < mpSound->getSeVoiceNum(); ++i) EXPECT_FALSE(mpSound->getSeVoice(i).isActive());
    for (s32 n = 0; n < 10; ++n) {
        mpSound->playSystemSe(n);
        EXPECT_EQ(mpSound->getLastRequest(), sAppSound::SYSTEM_SE_REQUESTS[n]);
    }
    step();
    for (s32 request : {10, 11, 12, 19, 200, 14, 15, 16, 17, 20}) EXPECT_EQ(countVoices(common, request), 1u) << request;
}

TEST_F(AppSoundTest, FadesAndVolumeStepsMoveTheMatchingVoices) {
    enterSet(sLauncher::EPISODE_QK);
    const cResource* bank0 = mpSound->getSeBankQK(0);
    mpSound->requestSeQK(0, 4, nullptr, false);  // the looping sound
    step();
    sSound::Voice* voice = voiceOf(bank0, 4);
    ASSERT_NE(voice, nullptr);
    // No length: the voices play on at their level.
    mpSound->fadeOutSeQK(0, 4, 0);
    step(3);
    EXPECT_EQ(voice->mState, sSound::Voice::PLAYING);
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 1.0f);
    // Step 3 at once: 0.7; then index 5 towards 0.2 at 3.3333333 / 1000 x (2 - 7)
    // a frame, from the frame after the call.
    mpSound->setSeVolumeStepQK(0, 4, 3, 0);
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.7f);
    mpSound->setSeVolumeStepQK(0, 4, 8, 5);
    step(2);
    EXPECT_NEAR(voice->mVolumeScale, 0.7f - 2 * 0.0166666f, 1e-5f);
    step(40);
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.2f);
    EXPECT_EQ(voice->mCallback, nullptr);
    // Steps and indexes outside their tables do nothing.
    mpSound->setSeVolumeStepQK(0, 4, 11, 0);
    mpSound->setSeVolumeStepQK(0, 4, 2, 9);
    step();
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.2f);
    // A 1 s fade-out at 30 frames a second: 1/30 of the level a frame, then a stop.
    mpSound->fadeOutSeQK(0, 4, 1000);
    step(2);
    EXPECT_NEAR(voice->mVolumeScale, 0.2f - 2.0f / 30.0f, 1e-5f);
    step(10);
    EXPECT_FALSE(mpSound->isSePlayingQK(0, 4));
    // A fade-in starts one voice from silence.
    mpSound->fadeInSeQK(0, 4, 500);
    step(2);
    EXPECT_EQ(countVoices(bank0, 4), 1u);
    voice = voiceOf(bank0, 4);
    ASSERT_NE(voice, nullptr);
    EXPECT_NEAR(voice->mVolumeScale, 1.0f / 15.0f, 1e-5f);
    EXPECT_TRUE(mpSound->isSeLoopingQK(0, 4));
    EXPECT_FALSE(mpSound->isSeLoopingQK(0, 0));
    // Only the front's own looping voices stop before an area jump.
    mpSound->requestSeQK(0, 0, nullptr, false);
    mpSound->stopLoopingSe();
    step();
    EXPECT_EQ(countVoices(bank0, 4), 0u);
    EXPECT_EQ(countVoices(bank0, 0), 1u);
}

TEST_F(AppSoundTest, PauseAndResumeOfEverySeFollowTheSetsBanks) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->requestSeQK(0, 4, nullptr, false);
    step();
    mpSound->pauseAllSe();
    step();
    EXPECT_TRUE(mpSound->isSePausedQK(0, 4));
    EXPECT_TRUE(mpSound->isAllSePaused());
    mpSound->resumeAllSe();
    step();
    EXPECT_TRUE(mpSound->isSePlayingQK(0, 4));
    mpSound->stopSeQK(0, 4);
    step();
    EXPECT_FALSE(mpSound->isSePlayingQK(0, 4));
}

// ---- Ducking ----

TEST_F(AppSoundTest, AStartedDuckMovesTheMasterVolumesOverTenFrames) {
    enterSet(sLauncher::EPISODE_QK);
    struct Case {
        u8 attenuation;
        u8 mode;
        f32 level;
        f32 seScale;
    };
    // Modes add their targets, so the mode-1 duck comes last.
    for (const Case& c : {Case{12, 0, 0.2511886f, 1.0f}, Case{96, 0, 0.0f, 1.0f}, Case{12, 1, 0.2511886f, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.attenuation));
        mpSound->reset();
        mpSound->setSeMasterScale(c.seScale);
        mpSound->startDuck(c.attenuation, c.mode, 0);
        mpSound->updateDuck();
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 1.0f + (c.level - 1.0f) * 0.1f, 1e-6f);
        for (int frame = 1; frame < 10; ++frame) mpSound->updateDuck();
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), c.level, 1e-6f);
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::ENV), c.level, 1e-6f);
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::SE), c.mode == 1 ? c.level * c.seScale : c.seScale, 1e-6f);
        // No ducking voice plays: the next frame releases back towards 1.0.
        for (int frame = 0; frame < 11; ++frame) mpSound->updateDuck();
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 1.0f, 1e-6f);
    }
}

TEST_F(AppSoundTest, ASecondShallowerDuckNeverRaisesARunningOne) {
    struct Case {
        s32 set;
        f32 hold;  // frames: 2 s at 30 a second, less the 10 frames run
    };
    for (const Case& c : {Case{sLauncher::EPISODE_VX, 60.0f}, Case{sLauncher::EPISODE_QK, 50.0f}}) {
        SCOPED_TRACE(c.set);
        mpLauncher->changeEpisodeSet(c.set);
        mpSound->startDuck(12, 0, 200);
        for (int frame = 0; frame < 10; ++frame) mpSound->updateDuck();
        mpSound->startDuck(6, 0, 200);
        EXPECT_NEAR(mpSound->getDuckLevel().getValue(), 0.2511886f, 1e-6f);
        EXPECT_NEAR(mpSound->getDuckLevel().mEnd, 0.2511886f, 1e-6f);
        EXPECT_NEAR(mpSound->getDuckHold(), c.hold, 1e-4f);
        // A deeper one restarts from where the level is.
        mpSound->startDuck(18, 0, 0);
        EXPECT_NEAR(mpSound->getDuckLevel().mStart, 0.2511886f, 1e-6f);
        EXPECT_NEAR(mpSound->getDuckLevel().mEnd, 0.1258925f, 1e-6f);
        EXPECT_EQ(mpSound->getDuckLevel().mTime, 0.0f);
        // No ducking voice plays: released back to rest.
        for (int frame = 0; frame < 22; ++frame) mpSound->updateDuck();
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 1.0f, 1e-6f);
    }
}

TEST_F(AppSoundTest, DucksLeaveTheMasterVolumesWhoseOptionIsOff) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    struct Case {
        u8 bgm, se;
        f32 bgmLevel, envLevel, seLevel;
    };
    const f32 d = 0.2511886f;
    for (const Case& c : {Case{1, 0, 1.0f, d, d}, Case{0, 1, d, 1.0f, 1.0f}}) {
        mpSound->reset();
        mpOption->mBgmSetting = c.bgm;
        mpOption->mSeSetting = c.se;
        mpSound->startDuck(12, 1, 0);
        for (int frame = 0; frame < 10; ++frame) mpSound->updateDuck();
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), c.bgmLevel, 1e-6f);
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::ENV), c.envLevel, 1e-6f);
        EXPECT_NEAR(mpSound->getMasterVolume(sSound::SE), c.seLevel, 1e-6f);
        for (int frame = 0; frame < 11; ++frame) mpSound->updateDuck();
    }
}

TEST_F(AppSoundTest, ADuckingSystemSoundDucksUntilItEnds) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->requestSeQK(0, 4, nullptr, false);  // looping, no duck
    mpSound->playSystemSe(4);                     // request 200 ducks by 12 dB
    EXPECT_NE(mpSound->getDuckLevel().mDuration, 0.0f);
    step(10);
    EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 0.2511886f, 1e-6f);
    step(5);  // nothing renders here, so the system sound plays on
    EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 0.2511886f, 1e-6f);
    // Once it ends the level comes back.
    mpSound->stopSeNow(mpSound->getCommonSeBank(), 200, ~0ull, false);
    step(11);
    EXPECT_NEAR(mpSound->getMasterVolume(sSound::BGM), 1.0f, 1e-6f);
    EXPECT_TRUE(mpSound->isSePlayingQK(0, 4));
}

// ---- SEs tied to units ----

class AppSoundUnitTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        mpCamera = kxNew<uAppMotionCamera>();
        mpCamera->mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
        mpCamera->mTargetPos = {0.0f, 0.0f, 100.0f, 0.0f};
        mpCameras->setStageCamera(mpCamera);
        mpScenario = kxNew<nQK::sScenario>();
        nAppSoundServices::useScenario(mpScenario);
    }
    void TearDown() override {
        kxDelete(mpPanel);
        kxDelete(mpCharacter);
        kxDelete(mpScene);
        kxDelete(mpScenario);
        kxDelete(mpCamera);
        AppSoundFixture::TearDown();
    }
    // A live character of the set at `degrees` off the view axis (positive to
    // the camera's right), 100 units away.
    template <class Character>
    Character* makeCharacter(s32 id, f32 degrees) {
        auto* character = kxNew<Character>();
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mId = id;
        const f32 radians = degrees * 3.14159265f / 180.0f;
        character->mPos = {-100.0f * std::sin(radians), 0.0f, 100.0f * std::cos(radians), 0.0f};
        mpCharacter = character;
        return character;
    }
    // The character's tracked SE (0, 4) of the QK set, three frames after its request.
    sSound::Voice* trackCharacter() {
        mpSound->requestSeQK(0, 4, mpCharacter, true);
        step(3);
        return voiceOf(mpSound->getSeBankQK(0), 4);
    }
    void openPanel(s32 mode) {
        if (mpPanel == nullptr) mpPanel = kxNew<uSoundTestSubPanel>();
        mpPanel->mPanelMode = mode;
        mpAppGUI->setGUI(33, mpPanel);
    }

    uAppMotionCamera* mpCamera = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    uSoundTestSubPanel* mpPanel = nullptr;
    cUnit* mpCharacter = nullptr;
    cUnit* mpScene = nullptr;
};

TEST_F(AppSoundUnitTest, TheCharacterStepFollowsTheAngleOffTheViewAxis) {
    enterSet(sLauncher::EPISODE_QK);
    struct Case {
        f32 degrees;
        s32 pan;
        f32 level;
    };
    // 45 degrees: 135 x 0.7083333 = 95 or 45 x 0.7083333 = 31, outside 50-130;
    // 20 degrees: 110 or 70, level 1 - 20 / 40.
    for (const Case& c : {Case{45.0f, 95, 0.0f}, Case{-45.0f, 31, 0.0f}, Case{20.0f, 77, 0.5f}, Case{-20.0f, 49, 0.5f},
                          Case{0.0f, 63, 1.0f}}) {
        SCOPED_TRACE(c.degrees);
        makeCharacter<nQK::uCharacter>(2, c.degrees);
        sSound::Voice* voice = trackCharacter();
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->mPan, c.pan);
        EXPECT_NEAR(voice->mVolumeScale, c.level, 1e-5f);
        EXPECT_NEAR(voice->mReverbScale, c.level, 1e-5f);
        // Deleting the character stops nothing by itself; the step lets go of
        // the voice once its reference is cleared.
        kxDelete(mpCharacter);
        mpCharacter = nullptr;
        step();
        EXPECT_EQ(voice->mCallback, nullptr);
        mpSound->stopAllSeNow();
    }
}

// A model whose camera is cancelled is heard from the app motion camera,
// here turned 45 degrees to the right of the stage camera's view.
TEST_F(AppSoundUnitTest, AModelThatCancelsTheCameraIsHeardFromTheMotionCamera) {
    enterSet(sLauncher::EPISODE_QK);
    sAppUnit* units = kxNew<sAppUnit>();
    mpCameras->setupCameras();
    uAppMotionCamera* motion = mpCameras->getMotionCamera();
    ASSERT_NE(motion, nullptr);
    motion->mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
    motion->mTargetPos = {100.0f, 0.0f, 100.0f, 0.0f};
    struct Case {
        bool cancel;
        s32 pan;
        f32 level;
    };
    for (const Case& c : {Case{false, 63, 1.0f}, Case{true, 95, 0.0f}}) {
        SCOPED_TRACE(c.cancel);
        makeCharacter<nQK::uCharacter>(2, 0.0f)->mCancelCamera = c.cancel;
        sSound::Voice* voice = trackCharacter();
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->mPan, c.pan);
        EXPECT_NEAR(voice->mVolumeScale, c.level, 1e-5f);
        mpSound->stopAllSeNow();
        kxDelete(mpCharacter);
        mpCharacter = nullptr;
    }
    kxDelete(units);
}

TEST_F(AppSoundUnitTest, ACharacterWithoutIdPlaysByTheSetsRule) {
    struct Case {
        s32 set;
        f32 level;
    };
    sAppUnit* units = kxNew<sAppUnit>();  // the VX character's drawn test reads its move lines
    for (const Case& c : {Case{sLauncher::EPISODE_VX, 0.5f}, Case{sLauncher::EPISODE_QK, 1.0f}}) {
        SCOPED_TRACE(c.set);
        if (mpTables != nullptr) leaveSet();
        enterSet(c.set);
        cUnit* character = c.set == sLauncher::EPISODE_VX
                               ? static_cast<cUnit*>(showVXCharacter(makeCharacter<nVX::uCharacter>(0, 20.0f)))
                               : makeCharacter<nQK::uCharacter>(0, 20.0f);
        c.set == sLauncher::EPISODE_VX ? mpSound->requestSeVX(0, 4, character, true)
                                       : mpSound->requestSeQK(0, 4, character, true);
        step(3);
        const cResource* bank = c.set == sLauncher::EPISODE_VX ? mpSound->getSeBankVX(0) : mpSound->getSeBankQK(0);
        sSound::Voice* voice = voiceOf(bank, 4);
        ASSERT_NE(voice, nullptr);
        EXPECT_NEAR(voice->mVolumeScale, c.level, 1e-5f);
        mpSound->stopSeOf(character);
        step();
        EXPECT_EQ(countVoices(bank, 4), 0u);
        kxDelete(mpCharacter);
        mpCharacter = nullptr;
    }
    kxDelete(units);
}

TEST_F(AppSoundUnitTest, PanelModesPauseOrSilenceTrackedVoices) {
    enterSet(sLauncher::EPISODE_QK);
    makeCharacter<nQK::uCharacter>(2, 0.0f);
    mpSound->requestSeQK(0, 4, mpCharacter, true);
    step(2);
    openPanel(34);
    step(2);
    EXPECT_TRUE(mpSound->isSePausedQK(0, 4));
    // Another mode while the panel stays open resumes it.
    openPanel(26);
    step(2);
    EXPECT_TRUE(mpSound->isSePlayingQK(0, 4));
    EXPECT_NEAR(voiceOf(mpSound->getSeBankQK(0), 4)->mVolumeScale, 0.5f, 1e-5f);
    openPanel(43);
    step();
    EXPECT_NEAR(voiceOf(mpSound->getSeBankQK(0), 4)->mVolumeScale, 0.0f, 1e-6f);
}

TEST_F(AppSoundUnitTest, StoppingTheFrontsOwnEffectsLeavesACharactersEffectPlaying) {
    enterSet(sLauncher::EPISODE_QK);
    makeCharacter<nQK::uCharacter>(2, 0.0f);
    ASSERT_NE(trackCharacter(), nullptr);
    mpSound->requestSeQK(0, 0, nullptr, false);
    mpSound->requestSeQK(0, 2, nullptr, false);
    step();
    const cResource* bank = mpSound->getSeBankQK(0);
    ASSERT_EQ(countVoices(bank, 0), 1u);
    mpSound->stopOwnSe();
    step();
    EXPECT_EQ(countVoices(bank, 0), 0u);
    EXPECT_EQ(countVoices(bank, 2), 0u);
    EXPECT_EQ(countVoices(bank, 4), 1u);
}

TEST_F(AppSoundUnitTest, TheScenesShotTestMutesEveryCharacterSoundButOne) {
    enterSet(sLauncher::EPISODE_QK);
    auto* scene = kxNew<nQK::uScene>();
    scene->mCharacterSoundMuted = true;
    mpScene = scene;
    mpScenario->setScene(scene);
    mpQK->mSE_BATTLE->list[63].type = 0;
    mpQK->mSE_BATTLE->list[63].no = 0;
    makeCharacter<nQK::uCharacter>(2, 0.0f);
    mpSound->requestSeQK(9, 0, mpCharacter, false);
    step();
    ASSERT_NE(voiceOf(mpSound->getSeBankQK(9), 0), nullptr);
    EXPECT_NEAR(voiceOf(mpSound->getSeBankQK(9), 0)->mVolumeScale, 0.00001f, 1e-7f);
    mpSound->requestSeQK(9, 63, mpCharacter, false);
    step();
    EXPECT_EQ(countVoices(mpSound->getSeBankQK(0), 0), 1u);
    EXPECT_FLOAT_EQ(voiceOf(mpSound->getSeBankQK(0), 0)->mVolumeScale, 1.0f);
}

TEST_F(AppSoundUnitTest, SesAtAUnitTakeTheirDirectionFromTheStageCamera) {
    enterSet(sLauncher::EPISODE_QK);
    auto* camera = kxNew<uFreeCamera>();
    camera->mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
    camera->mTargetPos = {0.0f, 0.0f, -100.0f, 0.0f};
    mpCameras->setStageCamera(camera);
    struct Case {
        f32 x, z;
        s32 pan;
    };
    for (const Case& c : {Case{0.0f, -50.0f, 64}, Case{50.0f, 0.0f, 128}, Case{0.0f, 50.0f, 192}}) {
        SCOPED_TRACE(c.pan);
        auto* unit = kxNew<nQK::uCharacter>();
        unit->mPos = {c.x, 0.0f, c.z, 0.0f};
        mpSound->requestSeAtQK(0, 0, unit);
        step();
        sSound::Voice* voice = voiceOf(mpSound->getSeBankQK(0), 0);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->mPan, c.pan);
        mpSound->stopAllSeNow();
        kxDelete(unit);
    }
    mpCameras->setStageCamera(nullptr);
    kxDelete(camera);
}

// Mapped requests queue records in rings made ahead: none allocates.
class CountingAllocator : public KxAllocator {
public:
    explicit CountingAllocator(KxAllocator* inner) : mpInner(inner) {}
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        ++mCount;
        return mpInner->allocEx(size, alignment, tag, info);
    }
    void free(void* block) override { mpInner->free(block); }
    u64 sizeOf(const void* block) override { return mpInner->sizeOf(block); }
    KxAllocator* mpInner;
    u32 mCount = 0;
};

TEST_F(AppSoundUnitTest, MappedRequestsAllocateNothing) {
    enterSet(sLauncher::EPISODE_QK);
    makeCharacter<nQK::uCharacter>(2, 0.0f);
    std::vector<CountingAllocator*> counters;
    auto saved = kxAllocatorSlots;
    for (KxAllocator*& slot : kxAllocatorSlots) {
        if (slot == nullptr) continue;
        void* block = std::malloc(sizeof(CountingAllocator));
        counters.push_back(new (block) CountingAllocator(slot));
        slot = counters.back();
    }
    for (int i = 0; i < 250; ++i) {
        mpSound->requestSeQK(0, i % 5, nullptr, false);
        mpSound->requestSeQK(3, 2, mpCharacter, true);
        mpSound->requestSeQK(0, 1, mpCharacter, false);
        mpSound->playSystemSe(i % 10);
    }
    u32 allocations = 0;
    for (CountingAllocator* counter : counters) allocations += counter->mCount;
    kxAllocatorSlots = saved;
    for (CountingAllocator* counter : counters) {
        counter->~CountingAllocator();
        std::free(counter);
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace

namespace {

TEST_F(AppSoundTest, TheSoundRecordKeepsLoopingSesThatDoNotFadeOut) {
    enterSet(sLauncher::EPISODE_QK);
    mpSound->loadSeBankQK(4);
    mpSound->requestSeQK(0, 4, nullptr, false);  // looping, fading out below
    mpSound->requestSeQK(0, 0, nullptr, false);  // one-shot
    mpSound->fadeInSeQK(4, 0, 0);                // bank 4's request 0 does not loop
    step(2);
    mpSound->fadeOutSeQK(0, 4, 1000);
    nameSound(11, 4, 4);
    mpSound->fadeInSeQK(3, 11, 2000);  // bank 4's looping request, fading in
    step(2);
    sAppSound::cSoundSave record{};
    mpSound->storeToSave(record);
    EXPECT_EQ(record.mSes[0].mBank, 4);
    EXPECT_EQ(record.mSes[0].mRequest, 4);
    EXPECT_EQ(record.mSes[0].mVolume, 1.0f);
    EXPECT_EQ(record.mSes[1].mBank, sAppSound::cSoundSave::SE_NONE);
    EXPECT_EQ(record.mBankMask, 1u << 0 | 1u << 1 | 1u << 2 | 1u << 4 | 1u << 9);

    // Loaded into a scenario that dropped bank 4: it loads again, and the
    // scene's restore step plays the SE at its volume.
    mpSound->stopAllSeNow();
    mpSound->releaseScenarioSeBanks();
    record.mSes[0].mVolume = 0.6f;
    mpSound->loadFromSave(record);
    EXPECT_TRUE(mpSound->isSeBankLoadedQK(4));
    mpSound->playSavedSe(record);
    step();
    sSound::Voice* voice = voiceOf(mpSound->getSeBankQK(4), 4);
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->mVolumeScale, 0.6f);
}

}  // namespace
