// The character, fade, stand-pose and opening-demo commands of both sets'
// players on a scene that holds the sample characters: loads and their
// waits, appearing and leaving, scripted moves, looks and talking state,
// the faders' commands and the opening demo, and a sweep of the family's
// opcodes with hostile arguments.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "app/resource/rArchive.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setvx/character/uFSMCharacter.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "game/support/AppResourceFixture.h"
#include "game/sound/AppSoundFixture.h"
#include "game/sound/sAppSound.h"
#include "game/support/AreaTestSupport.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/font/rGUIFont.h"
#include "model/support/ModelTestSupport.h"
#include "sampledata/ScriptSample.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/StageWriter.h"
#include "core/io/KxMemoryStream.h"
#include "game/setqk/character/FSMCharacterCommands.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/rAIFSM.h"
#include "world/ai/sAI.h"

namespace {

using nQK::uCharacter;
using nScreenTest::Owned;

constexpr f32 kEps = 1e-3f;

cScriptParam parse(const char* code, const char* argument) {
    cScriptParam param;
    sAppGUI::parseTagArguments(cGUIMessageAnalyzer::tagCode(code), argument, param);
    return param;
}

// A GUI system whose tag pool is large enough for the sample's pages.
sAppGUI* makeBigGUI() {
    void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
    return ::new (block) sAppGUI(sGUI::Settings{4096, 1024, 1024, 1});
}

class QKCharacterCommandsTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error)) << error;
        mpFade->createFaders();
        mpFade->createBokehFader();
        mpTables = kxNew<nQK::sAppTable>();
        mpTables->mPOSITION = &mPositions;
        mpTables->mID_CHARACTER = &mCharacters;
        mpTables->mID_OPDEMO = &mDemos;
        for (u32 id : {1u, 2u, 6u, 24u}) mCharacters.list[id].path = KxString(nStageWriter::characterPath(1).c_str());
        mPositions.list[3].x = -60.0f;
        mPositions.list[4].x = 60.0f;
        for (auto& row : mPositions.list) row.scale = 1.0f;
        nQK::sScenario::useTables(mpTables);
        mpScenario->setRunning();
        mpScene = kxNew<nQK::uScene>();
        mpScenario->setScene(mpScene);
        mpIcon = kxNew<uLoadingIconGUI>();
        mpGUI->setLoadingIconGUI(mpIcon);
        mpPlayer = nQK::uScriptPlayer::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpScenario->setScriptPlayer(3, mpPlayer);
        mpText->setText("<SPD 0>AB");
    }
    void TearDown() override {
        mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        kxDelete(mpText);
        mpGUI->setLoadingIconGUI(nullptr);
        kxDelete(mpIcon);
        mpScenario->setScene(nullptr);
        mpUnits.reset();
        kxDelete(mpScene);
        nQK::sScenario::useTables(nullptr);
        mpTables->mPOSITION = nullptr;
        mpTables->mID_CHARACTER = nullptr;
        mpTables->mID_OPDEMO = nullptr;
        kxDelete(mpTables);
        ModelTest::TearDown();
    }

    void run(const char* code, const char* words) { mpPlayer->execCommand(parse(code, words)); }
    // Continuation runs of the waiting command, each after a frame of units.
    void wait(u32 runs = 1) {
        for (u32 i = 0; i < runs && mpPlayer->mExtendRoutine != 0; ++i) {
            step();
            mpPlayer->runExtendRoutine();
        }
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    uCharacter* at(s32 id) {
        cUnit* unit = mpScene->getCharacter(id);
        return kxCast<uCharacter>(unit);
    }
    // A loaded character put on stage at position 3.
    uCharacter* put(s32 id, s32 position = 3) {
        mpScene->requestCharacterLoad(id, 0);
        cUnit* unit = mpScene->putCharacter(id, position, 0, false, 0.0f, false);
        return unit != nullptr ? static_cast<uCharacter*>(unit) : nullptr;
    }
    bool waiting() const { return mpPlayer->mExtendRoutine != 0; }
    // START of the sample script frame by frame with characters 1 and 2 of
    // the sample character with its machine; with a sound front its SE
    // voices are read back every frame.
    void playChapterFrameByFrame();
    // The sound front's frame: its update, then two update passes of 5 ms.
    virtual void soundFrame() {}
    // Every sound of an earlier run stopped.
    virtual void silenceSound() {}
    // Active voices of request `request` of the set's SE bank 0.
    virtual u32 bankVoices(s32) { return 0; }
    bool mWithSound = false;
    // START of the sample script in `language` typed by the running player,
    // in the sample font put in slot 0; the caller deletes the font after
    // clearing the slot. Null when the font does not load.
    rGUIFont* startSample(const char* language) {
        std::vector<uint8_t> bytes = nSampleData::scriptSampleFont();
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        rGUIFont* font = kxNew<rGUIFont>();
        if (!font->load(stream)) {
            kxDelete(font);
            return nullptr;
        }
        mpGUI->setFontSlot(font, 0);
        const std::string start = nSampleData::scriptSampleMessages(true, language).messages[0];
        mpPlayer->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING;
        mpPlayer->mDeltaTime = 1.0f;
        mpText->setText(start.c_str());
        return font;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<nQK::sScenario> mpScenario{kxNew<nQK::sScenario>()};
    Owned<sAppFade> mpFade{kxNew<sAppFade>()};
    Owned<sAppEffect> mpEffect{kxNew<sAppEffect>()};
    Owned<sAppCamera> mpCamera{kxNew<sAppCamera>()};
    Owned<sAppGUI> mpGUI{makeBigGUI()};
    nQK::sAppTable* mpTables = nullptr;
    nQK::APP_TABLE_POSITION mPositions{};
    nQK::APP_TABLE_ID_CHARACTER mCharacters{};
    nQK::APP_TABLE_ID_OPDEMO mDemos{};
    nQK::uScene* mpScene = nullptr;
    uLoadingIconGUI* mpIcon = nullptr;
    nQK::uScriptPlayer* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
};

// ---- Loads and appearing ----

TEST_F(QKCharacterCommandsTest, ALoadedCharacterAppearsAtOnceAndAnUnloadedOneAfterItsWait) {
    mpScene->requestCharacterLoad(1, 0);
    run("S140", "1 0 3 0");
    ASSERT_NE(at(1), nullptr);
    EXPECT_FALSE(waiting());
    EXPECT_NEAR(at(1)->mPos.x, -60.0f, kEps);
    EXPECT_EQ(at(1)->getPositionNo(), 3);
    EXPECT_FALSE(mpIcon->mNowLoading);

    run("S140", "2 0 4 0");
    EXPECT_EQ(at(2), nullptr);
    EXPECT_TRUE(waiting());
    mpPlayer->runExtendRoutine();
    ASSERT_NE(at(2), nullptr);
    EXPECT_FALSE(waiting());
    EXPECT_NEAR(at(2)->mPos.x, 60.0f, kEps);
}

// Only a character that 142 puts on its place follows the background
// fader, whether it was loaded (1) or came after the wait (2).
TEST_F(QKCharacterCommandsTest, OnlyTheAppearanceOnAPlaceFollowsTheBackgroundFader) {
    struct Case {
        const char* code;
        const char* args;
        bool follows;
    };
    for (const Case& c : {Case{"S140", " 0 3 0", false}, Case{"S142", " 0 3 0 1", true}, Case{"S148", " 0 3 0", false}}) {
        mpScene->requestCharacterLoad(1, 0);
        for (s32 number : {1, 2}) {
            run(c.code, (std::to_string(number) + c.args).c_str());
            wait();
            ASSERT_NE(at(number), nullptr) << c.code << " " << number;
            EXPECT_EQ(at(number)->mCheckBgFader, c.follows) << c.code << " " << number;
        }
        mpScene->releaseAllCharacters();
        step(3);
        ASSERT_FALSE(mpScene->isCharacterLoaded(2)) << c.code;
    }
}

// Numbers without a slot address nothing: no load, no icon, no wait.
TEST_F(QKCharacterCommandsTest, NumbersOutsideTheSlotsAddressNothing) {
    for (const char* code : {"S140", "S142", "S148", "S152", "S162", "S166", "S167"}) {
        for (const char* words : {"185 0 3 0 0 0 0 0", "-1 0 3 0 0 0 0 0", "2147483647 0 3 0 0 0 0 0"}) {
            run(code, words);
            wait(3);
            EXPECT_FALSE(waiting()) << code << " " << words;
            EXPECT_FALSE(mpIcon->mNowLoading) << code << " " << words;
        }
    }
    run("S135", "3 185 0 0");
    wait(3);
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(mpScene->hasCharacters());
    run("S151", "1 185 -1 2 0 0 0 0");
    wait();
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(mpScene->isCharacterLoaded(1));
    EXPECT_TRUE(mpScene->isCharacterLoaded(2));
    run("S153", "1");
    EXPECT_FALSE(mpScene->isCharacterLoaded(1));
    run("S161", "");
    EXPECT_FALSE(mpScene->isCharacterLoaded(2));
}

TEST_F(QKCharacterCommandsTest, WalkInsWalkOnlyWhenTheCharacterWasLoaded) {
    mpScene->requestCharacterLoad(1, 0);
    run("S166", "1 0 3 0 0 0 10 0");
    ASSERT_NE(at(1), nullptr);
    EXPECT_NEAR(at(1)->mPos.x, -30.0f, kEps);
    EXPECT_TRUE(at(1)->isScriptMoving());
    step(12);
    EXPECT_NEAR(at(1)->mPos.x, -60.0f, kEps);

    run("S166", "2 0 4 3 0 0 10 0");
    EXPECT_TRUE(waiting());
    wait();
    ASSERT_NE(at(2), nullptr);
    EXPECT_FALSE(waiting());
    EXPECT_NEAR(at(2)->mPos.x, 60.0f, kEps);
    EXPECT_FALSE(at(2)->isScriptMoving());
}

TEST_F(QKCharacterCommandsTest, ReplacingTakesThePositionFromWhoeverStandsThere) {
    uCharacter* old = put(1);
    ASSERT_NE(old, nullptr);
    cUnitRef held;
    held.set(old);
    mpPlayer->execCommand(parse("S135", "3 2 0 0"));
    EXPECT_TRUE(waiting());
    wait(3);
    EXPECT_FALSE(waiting());
    step();
    EXPECT_EQ(held.get(), nullptr);
    ASSERT_NE(at(2), nullptr);
    EXPECT_EQ(at(2)->getPositionNo(), 3);
}

// The scene's lookups by position, the position group's delete and the
// facing reset of command 180.
TEST_F(QKCharacterCommandsTest, TheCastIsFoundByPositionAndResetTogether) {
    cUnitRef first, second;
    first.set(put(1, 3));
    second.set(put(2, 25));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(mpScene->findCharacterAtPosition(3), first.get());
    EXPECT_EQ(mpScene->findCharacterAtPosition(25), second.get());
    EXPECT_EQ(mpScene->findCharacterAtPosition(4), nullptr);
    at(1)->mActionCtrl.mUpperFacialIndex = 1;
    at(1)->mActionCtrl.mLowerFacialIndex = 1;
    run("S180", "");
    EXPECT_EQ(at(1)->getUpperFacial(), 0u);
    EXPECT_EQ(at(1)->getLowerFacial(), 0u);
    mpScene->deletePositionGroupCharacters();
    step(2);
    EXPECT_NE(first.get(), nullptr) << "position 3 is outside the group";
    EXPECT_EQ(second.get(), nullptr) << "position 25 is in it";
}

// ---- Leaving and fades ----

TEST_F(QKCharacterCommandsTest, FadesLeaveAtOnceOrAfterTheirFrames) {
    cUnitRef held;
    held.set(put(1));
    run("S141", "1 0");
    step(2);
    EXPECT_EQ(held.get(), nullptr);

    held.set(put(2, 4));
    step();
    run("S141", "2 3");
    step();
    ASSERT_NE(held.get(), nullptr);
    step(20);
    EXPECT_EQ(held.get(), nullptr);
}

// 157 fades the character out or in over its move time and keeps it on
// stage either way.
TEST_F(QKCharacterCommandsTest, TheFadeCommandKeepsTheCharacterOnStage) {
    cUnitRef held;
    held.set(put(1));
    step(5);
    run("S157", "1 0 3");
    EXPECT_TRUE(at(1)->mAlphaFadeCtrl.isFading());
    step(10);
    ASSERT_NE(held.get(), nullptr) << "faded out, not gone";
    EXPECT_FALSE(at(1)->mAlphaFadeCtrl.isFading());
    EXPECT_FLOAT_EQ(at(1)->mTransparency, 0.0f);
    run("S157", "1 1 3");
    step(10);
    EXPECT_FLOAT_EQ(at(1)->mTransparency, 1.0f);
    run("S157", "1 1 0");
    EXPECT_FALSE(at(1)->mAlphaFadeCtrl.isFading()) << "move time 0: at once";
}

// 150: the old character turns view type 3 and leaves over the move time;
// the new one comes on its position with the action, held from starting,
// in view type 2; the camera system leaves its motion camera.
TEST_F(QKCharacterCommandsTest, TheCrossFadeHandsThePositionToTheNewCharacter) {
    mpCamera->setupCameras();
    mpCamera->setStageCamera(mpCamera->getDefaultCamera());
    cUnitRef old;
    old.set(put(1, 3));
    mpScene->requestCharacterLoad(2, 0);
    step(5);
    run("S150", "1 2 6 3");
    auto* leaving = static_cast<uCharacter*>(old.get());
    ASSERT_NE(leaving, nullptr);
    EXPECT_EQ(leaving->getDefaultViewType(), 3);
    EXPECT_EQ(leaving->getRoutine(), uCharacter::ROUTINE_LEAVING);
    uCharacter* coming = at(2);
    ASSERT_NE(coming, nullptr);
    EXPECT_EQ(coming->getPositionNo(), 3);
    EXPECT_NEAR(coming->mPos.x, -60.0f, kEps);
    EXPECT_EQ(coming->getAction(), 6);
    EXPECT_NE(coming->mState & uCharacter::STATE_NO_START, 0u);
    EXPECT_EQ(coming->getDefaultViewType(), 2);
    EXPECT_EQ(mpCamera->getCameraMode(), u32(sAppCamera::MODE_RELEASED));
    step(12);
    EXPECT_EQ(old.get(), nullptr) << "gone once its fade has run";
    EXPECT_EQ(at(2), coming);
    run("S150", "7 2 0 0");
    EXPECT_EQ(at(2), coming) << "no old character: nothing";
}

TEST_F(QKCharacterCommandsTest, AWaitOnADeletedCharacterEndsAtItsNextCheck) {
    for (const char* code : {"S138", "S139", "S144"}) {
        uCharacter* c = put(1);
        ASSERT_NE(c, nullptr);
        c->fadeOut(100.0f);
        run(code, "1");
        ASSERT_TRUE(waiting()) << code;
        EXPECT_EQ(mpPlayer->testBit(nScriptBits::QUICK_NAME_OR_ALL_TALK), std::string(code) == "S139") << code;
        mpPlayer->runExtendRoutine();
        EXPECT_TRUE(waiting()) << code;
        c->requestDelete();
        wait();
        EXPECT_FALSE(waiting()) << code;
    }
}

// ---- Values the commands store ----

TEST_F(QKCharacterCommandsTest, SpeedsAndAlphasKeepToTheirBounds) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    const struct {
        const char* code;
        const char* words;
        f32 scale;
        bool once;
    } speeds[] = {
        {"S118", "1 0", 0.0001f, true},
        {"S118", "1 -0.00005", -0.0001f, true},
        {"S118", "1 2.5", 2.5f, true},
        {"S264", "1 0.5", 0.5f, false},
    };
    for (const auto& k : speeds) {
        run(k.code, k.words);
        EXPECT_FLOAT_EQ(c->mDeltaTimeScale, k.scale) << k.code << " " << k.words;
        EXPECT_EQ((c->mState & uCharacter::STATE_RESET_SCALE_ON_END) != 0, k.once) << k.words;
    }
    const struct {
        const char* words;
        f32 alpha;
    } alphas[] = {{"1 150", 1.0f}, {"1 50", 0.5f}, {"1 -20", 0.0f}};
    for (const auto& k : alphas) {
        run("S170", k.words);
        EXPECT_FLOAT_EQ(c->mAlphaFadeCtrl.getAlphaScale(), k.alpha) << k.words;
    }
}

TEST_F(QKCharacterCommandsTest, ActionEffectsArmAndTheNextActionDisarms) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    run("S164", "1 2 1 0 7 1 3 1");
    EXPECT_EQ(c->getAction(), 2);
    EXPECT_EQ(c->mSeCtrl.mFollowSeEnable, 1);
    EXPECT_EQ(c->mSeCtrl.mFollowSeNo, 7);
    EXPECT_TRUE(c->mBgmCtrl.mEnable);
    EXPECT_EQ(c->mQuakeCtrl.mEnable, 1);
    EXPECT_EQ(c->mQuakeCtrl.mTypeOverride, 2);
    EXPECT_EQ(c->mFlashCtrl.mEnable, 1);
    run("S165", "1 2 1 0 7 1 2 1");
    EXPECT_FALSE(c->mSeCtrl.mPlayFlag);
    EXPECT_EQ(c->mQuakeCtrl.mTypeOverride, 1);
    run("S145", "1 3");
    EXPECT_EQ(c->getAction(), 3);
    EXPECT_TRUE(c->mSeCtrl.mPlayFlag);
    EXPECT_EQ(c->mSeCtrl.mFollowSeEnable, 0);
    EXPECT_FALSE(c->mBgmCtrl.mEnable);
    EXPECT_EQ(c->mQuakeCtrl.mEnable, 0);
    EXPECT_EQ(c->mQuakeCtrl.mTypeOverride, -1);
    EXPECT_EQ(c->mFlashCtrl.mEnable, 0);
}

TEST_F(QKCharacterCommandsTest, TalkingAndLooksFollowTheirArguments) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    const struct {
        const char* code;
        const char* words;
        u32 bit;
        bool set;
    } bits[] = {
        {"S169", "1 2", uCharacter::STATE_FORCED_TALKING, true},
        {"S169", "1 1", uCharacter::STATE_FORCED_TALKING, false},
        {"S618", "1 1", uCharacter::STATE_EFFECT_MODE, true},
        {"S618", "1 0", uCharacter::STATE_EFFECT_MODE, false},
        {"S619", "1 0", uCharacter::STATE_SHADOW_HIDDEN, true},
        {"S619", "1 1", uCharacter::STATE_SHADOW_HIDDEN, false},
    };
    for (const auto& k : bits) {
        run(k.code, k.words);
        EXPECT_EQ((c->mState & k.bit) != 0, k.set) << k.code << " " << k.words;
    }
    run("S169", "1 0");
    EXPECT_NE(mpScenario->mStatus & 1u << 18, 0u);
    run("S169", "1 2");
    EXPECT_EQ(mpScenario->mStatus & 1u << 18, 0u);

    const struct {
        const char* words;
        s32 type;
    } views[] = {{"1 1", 4}, {"1 2", 5}, {"1 0", 0}, {"1 3", 0}, {"1 -1", 0}};
    for (const auto& k : views) {
        run("S233", k.words);
        EXPECT_EQ(c->mDefaultViewType, k.type) << k.words;
    }

    mpPlayer->mTalkChrID = 1;
    run("S049", "");
    EXPECT_NE(c->mState & uCharacter::STATE_FORCED_SILENT, 0u);
    uCharacter* other = put(2, 4);
    other->mState &= ~uCharacter::STATE_FORCED_SILENT;
    mpPlayer->mTalkChrID = 2;
    run("S049", "");
    EXPECT_NE(other->mState & uCharacter::STATE_FORCED_SILENT, 0u);
}

// Forced talking wins over forced silence; the running player's answer
// needs its speaker bit; without a running player the bit stays.
TEST_F(QKCharacterCommandsTest, TheTalkingBitComesFromTheRunningPlayer) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    c->mState |= uCharacter::STATE_TALKING;
    c->move();
    EXPECT_TRUE(c->isTalking());
    mpPlayer->mFlag[0] |= nQK::uScriptPlayer::STATE_RUNNING;
    c->move();
    EXPECT_FALSE(c->isTalking());
    c->mState |= uCharacter::STATE_FORCED_TALKING | uCharacter::STATE_FORCED_SILENT;
    c->move();
    EXPECT_TRUE(c->isTalking());
    c->mState &= ~uCharacter::STATE_FORCED_TALKING;
    c->move();
    EXPECT_FALSE(c->isTalking());
}

TEST_F(QKCharacterCommandsTest, TheHeadTurnReadsItsSpeedTableOnlyWithinIt) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    run("S171", "1 3 1 2 2");
    EXPECT_EQ(c->mEyeSideState, 1);
    EXPECT_FLOAT_EQ(c->mEyeBlendLength, 10.0f);
    c->mEyeBlendLength = 0.0f;
    run("S171", "1 3 0 6 0");
    EXPECT_EQ(c->mEyeSideState, -1);
    EXPECT_EQ(c->mEyeUpDownState, -1);
    EXPECT_FLOAT_EQ(c->mEyeBlendLength, 0.0f);
    for (const char* words : {"1 3 1 1 4", "1 3 1 1 2147483647"}) {
        run("S171", words);
        EXPECT_EQ(c->mEyeSideState, -1) << words;
    }
}

// Character 6's action 17 plays the stage's demo 9 and ornament 30's
// motion once, at its motion's event, while the action has not settled.
TEST_F(QKCharacterCommandsTest, TheStageEventPlaysOnceAtTheMotionsEvent) {
    auto* layout = kxNew<nQK::uAppLayout>();
    mpScene->setLayout(layout);
    uCharacter* c = put(6);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(layout->getOrnament(30), nullptr);
    step();
    run("S145", "6 16");
    c->mMotionCtrl.mEvent = 1;
    c->move();
    EXPECT_EQ(mpScene->getTimelineId(0), -1) << "another action";
    run("S145", "6 17");
    c->mMotionCtrl.mEvent = 1;
    c->move();
    // Played once, not looping: the slot remembers the row plus 64.
    EXPECT_EQ(mpScene->getTimelineId(0), 9 + nQK::uScene::TIMELINE_ONCE);
    EXPECT_EQ(mpScene->getStep(), nQK::uScene::STEP_TIMELINE);
    EXPECT_EQ(layout->getOrnament(30)->mPlayedMotion, 0);
    EXPECT_FALSE(layout->getOrnament(30)->mPlayedReverse);
    mpScene->mTimelineId[0] = -1;
    c->mMotionCtrl.mEvent = 1;
    c->move();
    EXPECT_EQ(mpScene->getTimelineId(0), -1) << "once per action";
    mpScene->setLayout(nullptr);
    layout->requestDelete();
}

// On stage means active or leaving, in a layout view, with the unit's
// bits, its lines drawn and some alpha left.
TEST_F(QKCharacterCommandsTest, ShownNeedsEveryConditionOfTheStage) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    step();
    EXPECT_FALSE(c->isShown()) << "still appearing";
    step(4);
    ASSERT_TRUE(c->isActive());
    ASSERT_TRUE(c->isShown());
    const struct {
        const char* what;
        void (*spoil)(uCharacter&, sAppUnit&);
    } cases[] = {
        {"no layout view", [](uCharacter& u, sAppUnit&) { u.mLayoutVisibility = 0x9; }},
        {"display bit", [](uCharacter& u, sAppUnit&) { u.setShown(false); }},
        {"transparent", [](uCharacter& u, sAppUnit&) { u.mTransparency = 0.0f; }},
        {"line 9 hidden", [](uCharacter&, sAppUnit& units) { units.getMoveLine(9).setDraw(false); }},
    };
    for (const auto& k : cases) {
        const u32 visibility = c->mLayoutVisibility;
        const f32 transparency = c->mTransparency;
        k.spoil(*c, *mpUnits);
        EXPECT_FALSE(c->isShown()) << k.what;
        c->mLayoutVisibility = visibility;
        c->setShown(true);
        c->mTransparency = transparency;
        mpUnits->getMoveLine(9).setDraw(true);
        EXPECT_TRUE(c->isShown()) << k.what;
    }
}

// A parts rule of the resource: while its story flag is set its part takes
// the opposite of the default and its other part the default; the rule's
// other part stays as the resource has it once the flag is cleared.
TEST_F(QKCharacterCommandsTest, PartsRulesFollowTheirStoryFlags) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    nQK::rCharacter* resource = c->getResource();
    ASSERT_NE(resource, nullptr);
    auto* rule = kxNew<nQK::rCharacter::ScriptPartsDisp>();
    rule->mFlagType = 0;
    rule->mFlagNo = 50;
    rule->mPartsNo = 1;
    rule->mDefaultVisibility = true;
    rule->mAnotherPartsNo = 2;
    resource->mScriptPartsDisp.push(rule);  // the resource owns it
    const bool part2 = resource->getPartsDisp(2);
    mpFlags->setFlag(0, 50);
    c->move();
    EXPECT_FALSE(c->getPartsDisp(1));
    EXPECT_TRUE(c->getPartsDisp(2));
    EXPECT_EQ(c->mLastAnotherPart, 2);
    mpFlags->clearFlag(0, 50);
    c->move();
    EXPECT_EQ(c->getPartsDisp(1), resource->getPartsDisp(1));
    EXPECT_EQ(c->getPartsDisp(2), part2);
}

// 136 is 145 with a resume frame for the character's next motion set; 117
// holds the start while no frame is requested and keeps the motion from
// returning while one is.
TEST_F(QKCharacterCommandsTest, AnActionAtAFrameRequestsThatFrameAndThePrepareReadsIt) {
    uCharacter* c = put(1);
    ASSERT_NE(c, nullptr);
    c->setNoStart(false);
    run("S117", "1 6");
    EXPECT_NE(c->mState & uCharacter::STATE_NO_START, 0u) << "no frame requested: the start is held";
    EXPECT_EQ(c->mState & uCharacter::STATE_NO_RETURN_MOTION, 0u);
    EXPECT_EQ(c->mScriptInterpolationFrame, 6.0f);
    run("S136", "1 0 12");
    EXPECT_EQ(c->getAction(), 0);
    EXPECT_EQ(c->mActionCtrl.mScriptStartFrame, 12.0f);
    EXPECT_EQ(c->mActionCtrl.mStartFrame, -1.0f) << "the machine takes the request up itself";
    c->setNoStart(false);
    run("S117", "1 0");
    EXPECT_EQ(c->mState & uCharacter::STATE_NO_START, 0u);
    EXPECT_NE(c->mState & uCharacter::STATE_NO_RETURN_MOTION, 0u) << "a frame requested: the motion does not return";
    run("S136", "99 0 12");
    run("S136", "-1 0 12");
}

// ---- Stand pose, faders and the opening demo ----

TEST_F(QKCharacterCommandsTest, TheStandPoseResetSwitchesBothValuesOff) {
    mpScene->mPlaceNo = 1;
    uCharacter* c = put(24, 19);
    ASSERT_NE(c, nullptr);
    run("S208", "1 1 1");
    EXPECT_EQ(mpPlayer->mParam.arg[1], 0);
    EXPECT_EQ(mpPlayer->mParam.arg[2], 0);
    EXPECT_EQ(c->getAction(), 21);
    run("S213", "0 1 1");
    EXPECT_EQ(mpPlayer->mParam.arg[1], 1);
    EXPECT_EQ(c->getAction(), 20);
    c->setPosition(3, 1);
    run("S213", "1 0 0");
    EXPECT_EQ(c->getAction(), 20);
}

TEST_F(QKCharacterCommandsTest, FaderWaitsEndOnTheRunAfterTheFaderStops) {
    run("S070", "1 0 0");
    run("S071", "");
    ASSERT_TRUE(waiting());
    mpPlayer->runExtendRoutine();
    EXPECT_FALSE(waiting());

    run("S070", "0 3 1");
    EXPECT_TRUE(mpFade->getMasterFader()->isMoving());
    run("S071", "");
    mpPlayer->runExtendRoutine();
    EXPECT_TRUE(waiting());
    mpPlayer->endExtendRoutine();

    run("S630", "0 5");
    EXPECT_FLOAT_EQ(mpFade->getBokehFader()->getCurrent().w, 0.5f);
    run("S632", "");
    mpPlayer->runExtendRoutine();
    EXPECT_FALSE(waiting());
    run("S631", "0");
    EXPECT_FLOAT_EQ(mpFade->getBokehFader()->getCurrent().w, 0.0f);

    run("S229", "");
    mpPlayer->runExtendRoutine();
    EXPECT_TRUE(waiting());
    EXPECT_FLOAT_EQ(mpFade->getMasterFader()->getCurrent().w, 1.0f);
    mpPlayer->runExtendRoutine();
    EXPECT_FALSE(waiting());
}

TEST_F(QKCharacterCommandsTest, TheOpeningDemoStartsTwiceAndDemoFiveSetsStatusBit31) {
    run("S227", "3");
    EXPECT_EQ(mpScene->getTimelineId(0), 3);
    EXPECT_EQ(mpScene->getStep(), nQK::uScene::STEP_OPENING_DEMO);
    // Only a second start finds the demo seen.
    EXPECT_TRUE(mpScene->isDemoSeen());
    EXPECT_TRUE(mpFlags->getFlag(0, 2));
    EXPECT_TRUE(mpCamera->mPlaceChanged);
    EXPECT_EQ(mpScenario->mStatus >> 31, 0u);
    run("S227", "5");
    EXPECT_EQ(mpScene->getTimelineId(0), 5);
    EXPECT_FALSE(mpScene->isDemoSeen());
    EXPECT_EQ(mpScenario->mStatus >> 31, 1u);
    const u32 seen = mpFlags->mOpDemoFlagQK.mRaw[0];
    EXPECT_EQ(seen, 1u << 3 | 1u << 5);
    for (const char* words : {"-1", "2147483647"}) {
        run("S227", words);
        EXPECT_EQ(mpFlags->mOpDemoFlagQK.mRaw[0], seen) << words;
        EXPECT_FALSE(mpScene->isDemoSeen()) << words;
    }
}

// Every command of the family with hostile arguments on a stage with both
// characters: nothing is read outside a table, and the waits that load
// nothing end.
TEST_F(QKCharacterCommandsTest, TheFamilyStaysInsideItsTables) {
    static constexpr u32 kOpcodes[] = {49,  66,  70,  71,  75,  117, 118, 125, 127, 128, 135, 136, 138, 139, 140, 141,
                                       142, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 160,
                                       161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 178, 179, 180,
                                       208, 213, 227, 229, 233, 264, 414, 482, 486, 487, 488, 490, 491, 492, 494, 550,
                                       618, 619, 630, 631, 632};
    KxRandom random(7);
    for (u32 op : kOpcodes) {
        for (int vector = 0; vector < 5; ++vector) {
            if (at(1) == nullptr) put(1);
            if (at(2) == nullptr) put(2, 4);
            cScriptParam r{};
            r.id = op;
            for (s32& a : r.arg) a = vector == 0 ? 0 : vector == 1 ? -1 : vector == 2 ? INT32_MAX : vector == 3 ? INT32_MIN : s32(random.next());
            mpPlayer->execCommand(r);
            wait(20);
            mpPlayer->endExtendRoutine();
        }
    }
}

// ---- The sample chapter ----

// START of the sample script typed by the running player 3: character 1
// comes on position 3 with page 1, character 2 on position 4 with page 2,
// and both leave on page 3. Character 1, named as the speaker, talks while
// its line types and not at the page end. Page breaks are passed on by
// hand.
TEST_F(QKCharacterCommandsTest, TheSampleChapterBringsItsCharactersOnAndOff) {
    uMsgWndGUI* window = kxNew<uMsgWndGUI>();
    mpGUI->setGUI(0, window);
    window->show(true);
    for (const char* language : {"jpn", "eng"}) {
        rGUIFont* font = startSample(language);
        ASSERT_NE(font, nullptr);
        mpPlayer->mTalkChrID = 1;
        mpPlayer->setBit(nScriptBits::OVERLAY_ACCEPTS);
        u32 talkingFrames = 0;
        bool pageEndChecked = false;
        std::vector<std::string> seen;
        auto note = [&](const char* what) {
            if (seen.empty() || seen.back() != what) seen.push_back(what);
        };
        for (u32 frame = 0; frame < 3000 && mpText->getTypingState() != nGUI::MessageText::IDLE; ++frame) {
            mpPlayer->move();
            mpPlayer->update();
            step();
            if (at(1) != nullptr && at(2) == nullptr) note("1");
            if (at(1) != nullptr && at(2) != nullptr) note("1 2");
            if (at(1) == nullptr && at(2) == nullptr && !seen.empty()) note("none");
            if (at(1) != nullptr && at(1)->isTalking()) ++talkingFrames;
            if (mpText->getTypingState() == nGUI::MessageText::WAIT_PAGE) {
                EXPECT_NEAR(at(1) != nullptr ? at(1)->mPos.x : 0.0f, -60.0f, kEps) << language;
                if (at(1) != nullptr && !pageEndChecked) {
                    mpPlayer->move();
                    at(1)->move();
                    EXPECT_FALSE(at(1)->isTalking()) << language << ": silent at the page end";
                    pageEndChecked = true;
                }
                mpPlayer->setBit(nScriptBits::PAGE_END, false);
                mpText->raiseTypingFlags(nGUI::MessageText::TYPING_NEXT_PAGE);
            }
        }
        step(2);
        EXPECT_EQ(seen, (std::vector<std::string>{"1", "1 2", "none"})) << language;
        EXPECT_GT(talkingFrames, 3u) << language << ": the speaker talks while its line types";
        EXPECT_TRUE(pageEndChecked) << language;
        EXPECT_FALSE(mpScene->hasCharacters()) << language;
        mpText->clearMessage();
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(font);
    }
    mpGUI->setGUI(0, nullptr);
    kxDelete(window);
}


// The sample character's lower face on layer 1 over its idle body on
// layer 0, chosen by the machine its resource names (its face 1 and its
// talking blend): frame by frame the jaw plays the talk motion while the
// character talks and the wait motion otherwise, and the character keeps
// standing on position 3: the stage starts the put character's action, so
// the face layer's root step never stands in for a missing body motion.
TEST_F(QKCharacterCommandsTest, TheLowerFaceTalksWhileTheCharacterKeepsItsPosition) {
    constexpr u32 kIdle = 0, kJawClosed = 1, kJawMoving = 2;
    Owned<sAI> ai{kxNew<sAI>()};
    nQK::uFSMCharacter::registerCommands();
    std::string error;
    ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 2, error, true)) << error;
    mCharacters.list[1].path = KxString(nStageWriter::characterPath(2).c_str());
    auto* character = static_cast<nQK::uFSMCharacter*>(put(1));
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->getFsmResource(), nullptr);
    step(6);
    ASSERT_EQ(character->getMotionLayer(0).mMotionNo, kIdle) << "the idle action plays on the body";
    ASSERT_NEAR(character->mPos.x, -60.0f, kEps);
    EXPECT_EQ(character->getLowerFacial(), 1u) << "the machine's face";
    const bool talking[] = {false, true, true, true, false, false, true, false};
    for (u32 frame = 0; frame < std::size(talking); ++frame) {
        character->mState = talking[frame] ? character->mState | uCharacter::STATE_TALKING
                                           : character->mState & ~uCharacter::STATE_TALKING;
        step();
        EXPECT_EQ(character->getMotionLayer(0).mMotionNo, kIdle) << frame;
        EXPECT_EQ(character->getMotionLayer(1).mMotionNo, talking[frame] ? kJawMoving : kJawClosed) << frame;
        EXPECT_NEAR(character->mPos.x, -60.0f, kEps) << frame << ": still on position 3";
        EXPECT_NEAR(character->mPos.z, 0.0f, kEps) << frame;
    }
}

// START of the sample script frame by frame on the running player 3:
// character 1 comes on position 3, its speaker command sets the name tag
// and the typing sound, its line types with the typing sound while its
// lower face plays the talk motion (its state machine, the sample machine
// its resource names, sets the face and the talking blend) and the
// character stays on its position, each page waits at its end until a
// press of pad button 0 by program closes it (then, in a repeat,
// auto-play's press), the pages change one at a time, and character 2
// speaks the next page.
TEST_F(QKCharacterCommandsTest, TheSampleChapterTypesTalksAndTurnsPagesFrameByFrame) { playChapterFrameByFrame(); }

void QKCharacterCommandsTest::playChapterFrameByFrame() {
    constexpr s32 kJawClosed = 1, kJawMoving = 2;
    // The typing sound is SE (0, 0), request 0 of bank 0; the page SE
    // (0, 20) is its request 1.
    constexpr s32 kTypingRequest = 0;
    constexpr s32 kPageRequest = s32(nSampleData::kPageSeRequest);
    // Characters 1 and 2 from the sample character with its machine.
    Owned<sAI> ai{kxNew<sAI>()};
    nQK::uFSMCharacter::registerCommands();
    std::string error;
    ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 2, error, true)) << error;
    for (u32 id : {1u, 2u}) mCharacters.list[id].path = KxString(nStageWriter::characterPath(2).c_str());
    uMsgWndGUI* window = kxNew<uMsgWndGUI>();
    mpGUI->setGUI(0, window);
    window->show(true);
    for (bool forced : {true, false}) {
        for (const char* language : {"jpn", "eng"}) {
            SCOPED_TRACE(std::string(language) + (forced ? " forced press" : " auto-play"));
            nScriptTest::PageEndInputs inputs(*mpGUI);
            Owned<sAutoPlay> autoPlay{kxNew<sAutoPlay>()};
            autoPlay->mPageAdvanceDelay = 0.25f;
            autoPlay->mActive = !forced;
            sAppPad::cPad& reader = inputs.mPads->mReaders[0];
            rGUIFont* font = startSample(language);
            ASSERT_NE(font, nullptr);
            silenceSound();
            u32 typingFrames = 0, jawMovingFrames = 0, pages = 0, waitFrames = 0;
            u32 pageVoices = 0, pageVoicesAtClose = 0;
            s32 speakerOfPage[2] = {-1, -1};
            bool armed = false, waited = false;
            std::vector<s32> pageSeen;
            for (u32 frame = 0; frame < 4000 && mpText->getTypingState() != nGUI::MessageText::IDLE; ++frame) {
                inputs.frame();
                if (autoPlay->mActive) autoPlay->mPageTimer -= sAutoPlay::frameTime();
                const u32 typingBefore = bankVoices(kTypingRequest);
                const u32 pageBefore = bankVoices(kPageRequest);
                mpPlayer->move();
                mpPlayer->update();
                step();
                soundFrame();
                const u32 typingAfter = bankVoices(kTypingRequest);
                const u32 pageAfter = bankVoices(kPageRequest);
                pageVoices += pageAfter > pageBefore ? pageAfter - pageBefore : 0;
                if (mWithSound) {
                    EXPECT_LE(typingAfter, typingBefore + 1) << frame << ": one typing sound a frame at most";
                    if (mpPlayer->testBit(nScriptBits::SE_REQUESTED)) {
                        EXPECT_GE(typingAfter, 1u) << frame << ": the typing sound plays";
                        EXPECT_EQ(typingBefore, 0u) << frame << ": no new typing sound while one plays";
                    }
                }
                if (mpText->getTypingState() == nGUI::MessageText::IDLE) break;
                const s32 page = s32(mpText->getCurrentPage());
                if (pageSeen.empty() || page != pageSeen.back()) {
                    if (!pageSeen.empty()) {
                        EXPECT_EQ(page, pageSeen.back() + 1) << frame << ": pages change one at a time";
                    }
                    pageSeen.push_back(page);
                }
                const bool typed = mpPlayer->testBit(nScriptBits::SE_REQUESTED);
                if (typed) {
                    ++typingFrames;
                    EXPECT_EQ(mpPlayer->mTalkTextSE, nScriptPlayerServices::nameTagSeType(mpPlayer->mTalkNameTagID, true)) << frame;
                }
                auto* first = static_cast<nQK::uFSMCharacter*>(at(1));
                if (first != nullptr && !armed) {
                    EXPECT_NEAR(first->mPos.x, -60.0f, kEps) << "character 1 on position 3";
                    EXPECT_NE(first->getFsmResource(), nullptr) << "the machine its resource names";
                    armed = true;
                }
                if (first != nullptr && armed) {
                    EXPECT_NEAR(first->mPos.x, -60.0f, kEps) << frame << ": the face keeps the character on position 3";
                    const s32 jaw = first->getMotionLayer(1).mMotionNo;
                    EXPECT_TRUE(jaw == kJawClosed || jaw == kJawMoving) << frame << ": " << jaw;
                    if (jaw == kJawMoving) ++jawMovingFrames;
                }
                if (page < 2 && mpPlayer->mTalkChrID > 0) speakerOfPage[page] = mpPlayer->mTalkChrID;
                const bool waiting = mpText->getTypingState() == nGUI::MessageText::WAIT_PAGE;
                if (waiting) {
                    if (page == 0) {
                        EXPECT_EQ(mpPlayer->mTalkNameTagID, 1) << "the speaker's name tag";
                    }
                    // The page stays until the press: ten frames without one first.
                    if (forced && waitFrames < 10 && mWithSound) {
                        EXPECT_EQ(pageVoices, pageVoicesAtClose) << frame << ": no page SE before the press";
                    }
                    if (++waitFrames > 10 && forced && reader.mForceTimer <= 0.0f) reader.pressButton(0, 1.0f);
                    if (forced && waitFrames == 10) {
                        EXPECT_TRUE(mpPlayer->testBit(nScriptBits::PAGE_END)) << "the page waits";
                    }
                    waited = true;
                } else if (waited) {
                    EXPECT_GT(waitFrames, forced ? 10u : 0u) << "the page closed only after the press";
                    EXPECT_LT(waitFrames, 60u) << "the press closes the page";
                    if (mWithSound) {
                        EXPECT_EQ(pageVoices - pageVoicesAtClose, 1u) << frame << ": the press sounds SE (0, 20) once";
                    }
                    pageVoicesAtClose = pageVoices;
                    ++pages;
                    waited = false;
                    waitFrames = 0;
                }
            }
            step(2);
            // With the sound front a typing sound still playing holds the next one back.
            EXPECT_GT(typingFrames, mWithSound ? 0u : 5u);
            EXPECT_GT(jawMovingFrames, 3u) << "the lower face talks while the line types";
            EXPECT_EQ(speakerOfPage[0], 1);
            EXPECT_EQ(speakerOfPage[1], 2);
            EXPECT_EQ(pages, 2u) << "two pages wait for the press";
            EXPECT_EQ(pageSeen, (std::vector<s32>{0, 1, 2}));
            mpText->clearMessage();
            mpGUI->setFontSlot(nullptr, 0);
            kxDelete(font);
        }
    }
    mpGUI->setGUI(0, nullptr);
    kxDelete(window);
}

// The frame-by-frame run with the sound front in the sound system's manual
// mode on the step output: the data set's sound archives read through the
// stage's resource manager, the page and typing rows of SE_SYS, bank 0 named
// by SE_TYPE and the speakers' name tags typing with SE type 0.
class QKChapterSoundTest : public QKCharacterCommandsTest {
protected:
    void SetUp() override {
        QKCharacterCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        for (const char* archive : {"archive\\snd_cmn", "archive\\QK\\snd_court"}) {
            cResource* loaded = mpManager->getResource(&rArchive::DTI, archive, sResource::OPTION_SYNC);
            ASSERT_NE(loaded, nullptr) << archive;
            mArchives.push_back(loaded);
        }
        mSeTypes.list[0].path = KxString("sound\\se\\qk_se_000");
        for (u32 row = 0; row < 5; ++row) mSeSys.list[row].no = row;
        mSeSys.list[nSampleData::kPageSeRow].no = nSampleData::kPageSeRequest;
        mpTables->mSE_TYPE = &mSeTypes;
        mpTables->mSE_SYS = &mSeSys;
        mpTables->mID_NAMETAG = &mNameTags;
        nScriptPlayerServices::useTables(mpTables);
        nAppSoundServices::useTables(mpTables);
        nAudio::setOutput(nAudio::Output::Step);
        nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
        sSound::setManualMode(true);
        mpSound = kxNew<sAppSound>();
        ASSERT_NE(mpSound, nullptr);
        auto settle = [](auto step) {
            for (int frame = 0; frame < 5000; ++frame) {
                if (step()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        };
        ASSERT_TRUE(settle([this] { return mpSound->stepCommonSeBankLoad(); }));
        ASSERT_TRUE(settle([this] { return mpSound->stepSetBankLoad(); }));
        ASSERT_NE(mpSound->getSeBankQK(0), nullptr) << "the typing and page sounds' bank";
        mWithSound = true;
    }
    void TearDown() override {
        if (mpSound != nullptr) {
            mpSound->stopAllSeNow();
            mpSound->releaseSetBanks();
        }
        kxDelete(mpSound);
        sSound::setManualMode(false);
        nAudio::setDeviceList({});
        nAudio::setOutput(nAudio::Output::Sdl);
        nAppSoundServices::useTables(nullptr);
        nScriptPlayerServices::useTables(nullptr);
        for (cResource* archive : mArchives) mpManager->release(archive);
        mpTables->mSE_TYPE = nullptr;
        mpTables->mSE_SYS = nullptr;
        mpTables->mID_NAMETAG = nullptr;
        QKCharacterCommandsTest::TearDown();
    }
    void soundFrame() override {
        mpSound->update();
        for (u32 pass = 0; pass < 2; ++pass) {
            mpSound->advanceManualClock(5);
            ASSERT_TRUE(mpSound->updatePass());
        }
    }
    void silenceSound() override {
        mpSound->stopAllSeNow();
        soundFrame();
    }
    u32 bankVoices(s32 request) override {
        const cResource* bank = mpSound->getSeBankQK(0);
        u32 count = 0;
        for (u32 i = 0; i < mpSound->getSeVoiceNum(); ++i) {
            const sSound::Voice& voice = mpSound->getSeVoice(i);
            count += voice.isActive() && voice.mpRequest == bank && voice.mRequestNo == request ? 1 : 0;
        }
        return count;
    }

    sAppSound* mpSound = nullptr;
    std::vector<cResource*> mArchives;
    nQK::APP_TABLE_SE_TYPE mSeTypes{};
    nQK::APP_TABLE_SE_SYS mSeSys{};
    nQK::APP_TABLE_ID_NAMETAG mNameTags{};
};

// The same run with its sounds: the speakers' lines type with the typing
// sound at most once a frame and never over one still playing, the pages
// wait silent until the press, and each press sounds the page SE once, while
// the characters come on, talk and leave.
TEST_F(QKChapterSoundTest, TheSampleChapterWithItsCharactersSoundsItsTypingAndPages) { playChapterFrameByFrame(); }
// ---- The sample chapter on the machines of both sample characters ----

// Characters 1 and 2, each made from its own sample resource and the
// machine it names, after a change to set 1 and back has registered the
// commands again: frame by frame each one on stage plays the talk motion on
// its face layer while it talks and the wait motion otherwise, over its
// idle body, and both speak their page.
TEST_F(QKCharacterCommandsTest, BothSampleCharactersMachinesChooseTheirFaceMotionFrameByFrame) {
    using C = nQK::uFSMCharacter;
    constexpr u16 kIdle = 0, kJawClosed = 1, kJawMoving = 2;
    Owned<sAI> ai{kxNew<sAI>()};
    cAISvUserProcess* service = cAISvUserProcess::find();
    ASSERT_NE(service, nullptr);
    const struct {
        s32 set;
        u32 commands;
        const KxDTI* owner;
    } sets[] = {{sLauncher::EPISODE_VX, 16, &nVX::uFSMCharacter::DTI}, {sLauncher::EPISODE_QK, 17, &C::DTI}};
    for (const auto& set : sets) {
        mpLauncher->leaveEpisodeSet();
        mpLauncher->setEpisodeSet(set.set);
        ASSERT_EQ(service->getContainerNum(), set.commands) << set.set;
        const cAIUserProcessContainer* motion = service->findContainer("SetMotion");
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->findProcess("state")->getOwnerClass(), set.owner) << set.set;
    }
    std::string error;
    for (u32 id : {1u, 2u}) {
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), s32(id), error, true)) << error;
        mCharacters.list[id].path = KxString(nStageWriter::characterPath(s32(id)).c_str());
    }
    uMsgWndGUI* window = kxNew<uMsgWndGUI>();
    mpGUI->setGUI(0, window);
    window->show(true);
    nScriptTest::PageEndInputs inputs(*mpGUI);
    sAppPad::cPad& reader = inputs.mPads->mReaders[0];
    rGUIFont* font = startSample("jpn");
    ASSERT_NE(font, nullptr);
    u32 talkingFrames[3] = {}, quietFrames[3] = {}, waitFrames = 0;
    for (u32 frame = 0; frame < 4000 && mpText->getTypingState() != nGUI::MessageText::IDLE; ++frame) {
        inputs.frame();
        mpPlayer->move();
        mpPlayer->update();
        // The talking bits as the characters' frames see them.
        bool talkingOf[3] = {};
        for (u32 id : {1u, 2u}) talkingOf[id] = at(s32(id)) != nullptr && at(s32(id))->isTalking();
        step();
        for (u32 id : {1u, 2u}) {
            uCharacter* character = at(s32(id));
            if (character == nullptr || !character->isKindOf(&C::DTI)) continue;
            auto* machine = static_cast<C*>(character);
            ASSERT_NE(machine->getFsmResource(), nullptr) << id << ": the machine its own resource names";
            EXPECT_STREQ(machine->getFsmResource()->getPath(), mpTables->mID_CHARACTER->list[id].path.text())
                << id;
            const bool talking = talkingOf[id];
            EXPECT_EQ(machine->getMotionLayer(0).mMotionNo, kIdle) << frame << ": " << id;
            EXPECT_EQ(machine->getMotionLayer(1).mMotionNo, talking ? kJawMoving : kJawClosed) << frame << ": " << id;
            ++(talking ? talkingFrames : quietFrames)[id];
        }
        if (mpText->getTypingState() == nGUI::MessageText::WAIT_PAGE) {
            if (++waitFrames > 2 && reader.mForceTimer <= 0.0f) reader.pressButton(0, 1.0f);
        } else {
            waitFrames = 0;
        }
    }
    for (u32 id : {1u, 2u}) {
        EXPECT_GT(talkingFrames[id], 3u) << id << " speaks its page";
        EXPECT_GT(quietFrames[id], 0u) << id;
    }
    mpText->clearMessage();
    mpGUI->setFontSlot(nullptr, 0);
    kxDelete(font);
    mpGUI->setGUI(0, nullptr);
    kxDelete(window);
}

// ---- State-machine commands on the stage ----

// The parent commands bind the stage's characters by id: SetParentID keeps
// a controller of the named id, SyncParent always binds the stage's
// character of the last id (0 when never set), ids outside the slots bind
// none.
TEST_F(QKCharacterCommandsTest, TheParentCommandsBindTheStagesCharacters) {
    Owned<sAI> ai{kxNew<sAI>()};
    nQK::uFSMCharacter::registerCommands();
    auto state = [](const char* name) { return cAISvUserProcess::find()->findContainer(name)->findProcess("state"); };
    auto* child = static_cast<nQK::uFSMCharacter*>(put(1));
    uCharacter* parent = put(2, 4);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(parent, nullptr);
    nQK::uFSMCharacter::cSyncParent sync;
    state("SyncParent")->invoke(child, &sync, nullptr, 1);
    EXPECT_EQ(child->getController(), nullptr) << "id 0 names no character";
    nQK::uFSMCharacter::cSetParentID id;
    id.mParentID = 2;
    state("SetParentID")->invoke(child, &id, nullptr, 1);
    EXPECT_EQ(child->getController(), parent);
    // A controller of that id already: nothing changes.
    nQK::uCharacter stand;
    stand.mId = 2;
    child->mpController.set(&stand);
    state("SetParentID")->invoke(child, &id, nullptr, 1);
    EXPECT_EQ(child->getController(), &stand);
    sync.mFlag = true;
    state("SyncParent")->invoke(child, &sync, nullptr, 1);
    EXPECT_EQ(child->getController(), parent) << "always bound again";
    EXPECT_EQ(child->mFollowControllerTalking, 1);
    id.mParentID = 0xFFFFFFFFu;
    state("SetParentID")->invoke(child, &id, nullptr, 1);
    EXPECT_EQ(child->getController(), nullptr) << "outside the slots";

    // Hanging from the controller's joint, and back to the position.
    id.mParentID = 2;
    state("SetParentID")->invoke(child, &id, nullptr, 1);
    nQK::uFSMCharacter::cUseParentJoint joint;
    joint.mUseParentJoint = true;
    joint.mUseParentJointScale = false;
    child->mOffsetPos = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    state("UseParentJoint")->invoke(child, &joint, nullptr, 1);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->mOffsetPos.y, 0.0f);
    EXPECT_EQ(child->mParentFlags & uCoord::PARENT_SCALE, 0);
    joint.mUseParentJoint = false;
    state("UseParentJoint")->invoke(child, &joint, nullptr, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_NEAR(child->mPos.x, -60.0f, kEps) << "back on position 3";
    child->mpController.set(nullptr);
}

// SpecifyChildAction gives the stage's character the action once it has
// taken up the last one, kept for its controller.
TEST_F(QKCharacterCommandsTest, SpecifyChildActionWaitsUntilTheChildTookItsAction) {
    Owned<sAI> ai{kxNew<sAI>()};
    nQK::uFSMCharacter::registerCommands();
    cAIUserProcess* specify = cAISvUserProcess::find()->findContainer("SpecifyChildAction")->findProcess("state");
    auto* parent = static_cast<nQK::uFSMCharacter*>(put(1));
    uCharacter* child = put(2, 4);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    step();
    ASSERT_TRUE(child->isActionAcknowledged());
    nQK::uFSMCharacter::cSpecifyChildAction p;
    p.mChild = 2;
    p.mAction = 1;
    specify->invoke(parent, &p, nullptr, 1);
    EXPECT_EQ(child->getAction(), 1);
    EXPECT_NE(child->mState & uCharacter::STATE_WAIT_CONTROLLER, 0u);
    p.mAction = 2;
    specify->invoke(parent, &p, nullptr, 1);
    EXPECT_EQ(child->getAction(), 1) << "the change is still pending";
    p.mChild = 0x80000000u;
    specify->invoke(parent, &p, nullptr, 1);  // no such character
    EXPECT_EQ(child->getAction(), 1);
}

// ---- Character archives ----

// The cast's archives through the resource system with archives on: one
// that loads, and one whose file is missing, whose wait ends with the icon
// hidden and the character not loaded.
class QKCharacterArchiveTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        writeArchive("c001");
        mpResource->enableArchives();
        mCharacters.list[1].archive = KxString("archive\\c001");
        mCharacters.list[2].archive = KxString("archive\\c002");
        mpTables = kxNew<nQK::sAppTable>();
        mpTables->mID_CHARACTER = &mCharacters;
        nQK::sScenario::useTables(mpTables);
        mpScenario->setRunning();
        mpScene = kxNew<nQK::uScene>();
        mpScenario->setScene(mpScene);
        mpIcon = kxNew<uLoadingIconGUI>();
        static_cast<sAppGUI*>(mpGUI)->setLoadingIconGUI(mpIcon);
        mpPlayer = nQK::uScriptPlayer::create(3);
    }
    void TearDown() override {
        kxDelete(mpPlayer);
        static_cast<sAppGUI*>(mpGUI)->setLoadingIconGUI(nullptr);
        kxDelete(mpIcon);
        mpScenario->setScene(nullptr);
        kxDelete(mpScene);
        nQK::sScenario::useTables(nullptr);
        mpTables->mID_CHARACTER = nullptr;
        kxDelete(mpTables);
        mpScenario.reset();
        mpFlags.reset();
        AppResourceFixture::TearDown();
    }
    // Continuation runs, a little apart, until the wait ends or `runs` pass.
    void wait(u32 runs) {
        for (u32 i = 0; i < runs && mpPlayer->mExtendRoutine != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mpPlayer->runExtendRoutine();
        }
    }

    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<nQK::sScenario> mpScenario{kxNew<nQK::sScenario>()};
    nQK::sAppTable* mpTables = nullptr;
    nQK::APP_TABLE_ID_CHARACTER mCharacters{};
    nQK::uScene* mpScene = nullptr;
    uLoadingIconGUI* mpIcon = nullptr;
    nQK::uScriptPlayer* mpPlayer = nullptr;
};

TEST_F(QKCharacterArchiveTest, ALoadedArchiveEndsTheWaitLoadedAndAMissingOneUnloaded) {
    mpPlayer->execCommand(parse("S152", "1"));
    EXPECT_TRUE(mpIcon->mNowLoading);
    EXPECT_EQ(mpResource->getListCount(sAppResource::LIST_CHARACTER), 1u);
    wait(400);
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u);
    EXPECT_FALSE(mpIcon->mNowLoading);
    EXPECT_TRUE(mpScene->isCharacterLoaded(1));

    // A missing archive ends the wait unloaded, so the script goes on.
    mpPlayer->execCommand(parse("S152", "2"));
    EXPECT_TRUE(mpIcon->mNowLoading);
    wait(100);
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u);
    EXPECT_FALSE(mpIcon->mNowLoading);
    EXPECT_FALSE(mpScene->isCharacterLoaded(2));

    mpScene->releaseCharacter(1, 3.0f, true);
    EXPECT_FALSE(mpScene->isCharacterLoaded(1));
    bool failed = false;
    EXPECT_FALSE(mpResource->isArchiveLoaded("archive\\c001", failed));
}

// Unloading a character releases its SE bank (character + 31) unless it is
// one of the characters whose banks stay (1, 2, 3, 8, 9, 12, 19).
class QKCharacterBankTest : public AppSoundFixture {};

TEST_F(QKCharacterBankTest, UnloadingKeepsTheBanksOfTheMainCharacters) {
    enterSet(sLauncher::EPISODE_QK);
    mpResource->enableArchives();
    Owned<nQK::sScenario> scenario{kxNew<nQK::sScenario>()};
    auto* scene = kxNew<nQK::uScene>();
    scenario->setScene(scene);
    nQK::uScriptPlayer* player = nQK::uScriptPlayer::create(3);
    ASSERT_TRUE(mpSound->isSeBankLoadedQK(32));
    nameBank(35, "sound\\se\\qk_se_001");
    mpSound->loadSeBankQK(35);
    ASSERT_TRUE(mpSound->isSeBankLoadedQK(35));
    // Both characters' archives have come.
    nQK::uScene::writeBit(scene->mLoaded, 1, true);
    nQK::uScene::writeBit(scene->mLoaded, 4, true);
    player->execCommand(parse("S153", "1"));
    EXPECT_TRUE(mpSound->isSeBankLoadedQK(32)) << "character 1 keeps its bank";
    player->execCommand(parse("S153", "4"));
    EXPECT_FALSE(mpSound->isSeBankLoadedQK(35)) << "character 4's bank goes";
    EXPECT_FALSE(scene->isCharacterLoaded(1));
    EXPECT_FALSE(scene->isCharacterLoaded(4));
    kxDelete(player);
    scenario->setScene(nullptr);
    kxDelete(scene);
}

// ---- Set nVX ----

class VXCharacterCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
        mSystems.mpScenario->setRunning();
        mSystems.mpFade->createBokehFader();
        mpScene = kxNew<nVX::uScene>();
        mSystems.mpScenario->setScene(mpScene);
        mpPlayer = nVX::uScriptPlayer::create(3);
    }
    void TearDown() override {
        kxDelete(mpPlayer);
        mSystems.mpScenario->setScene(nullptr);
        kxDelete(mpScene);
    }
    void run(const char* code, const char* words) { mpPlayer->execCommand(parse(code, words)); }

    nAreaTest::AreaSystems mSystems;
    nVX::uScene* mpScene = nullptr;
    nVX::uScriptPlayer* mpPlayer = nullptr;
};

// The VX character: what the commands set on it, and its talking bit
// (forced bits first, else silent without a running player's answer).
TEST_F(VXCharacterCommandsTest, CommandsReachTheCharacter) {
    auto* c = kxNew<nVX::uFSMCharacter>();
    c->mId = 1;
    mpScene->setCharacter(1, c);
    run("S147", "1 4");
    EXPECT_EQ(c->getAction(), 4);
    EXPECT_NE(c->mState & nVX::uCharacter::STATE_NO_START, 0u);
    run("S155", "1 2 5");
    EXPECT_EQ(c->getPosition(), 5);
    EXPECT_EQ(c->getPlace(), 2);
    run("S125", "1 3 21");
    EXPECT_TRUE(c->mSeCtrl.mStopArmed);
    EXPECT_EQ(c->mSeCtrl.mStopType, 3u);
    EXPECT_EQ(c->mSeCtrl.mStopNo, 21);
    // The pattern is one signed byte.
    run("S156", "1 2 10");
    EXPECT_EQ(c->mRequestedPattern, 2);
    run("S156", "1 255 0");
    EXPECT_EQ(c->mRequestedPattern, -1);
    run("S169", "1 2");
    c->move();
    EXPECT_TRUE(c->isTalking());
    run("S169", "1 1");
    c->move();
    EXPECT_FALSE(c->isTalking());
    mpPlayer->mTalkChrID = 1;
    run("S358", "");
    c->mState |= nVX::uCharacter::STATE_TALKING;
    c->move();
    EXPECT_FALSE(c->isTalking());
    for (const char* words : {"1 -1 0 0 0 0", "1 4 0 0 0 0", "99 0 0 0 0 0"}) {
        run("S168", words);
        EXPECT_EQ(mpScene->getCharacter(1), c) << words;
    }
    run("S168", "1 0 0 0 0 0");
    EXPECT_EQ(c->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    mpScene->setCharacter(1, nullptr);
    kxDelete(c);
}

// 136 in set nVX: the action of 145, and the frame the state machine's next
// motion set starts it at; numbers without a character address nothing.
TEST_F(VXCharacterCommandsTest, AnActionAtAFrameRequestsThatFrame) {
    EXPECT_NE(nVX::uScriptPlayer::getDispatch().handlerOf(136), nullptr);
    auto* c = kxNew<nVX::uFSMCharacter>();
    c->mId = 1;
    mpScene->setCharacter(1, c);
    for (const char* words : {"99 3 20", "-1 3 20", "200 3 20"}) run("S136", words);
    EXPECT_EQ(c->mActionCtrl.mScriptStartFrame, -1.0f);
    run("S136", "1 3 20");
    EXPECT_EQ(c->getAction(), 3);
    EXPECT_EQ(c->mActionCtrl.mScriptStartFrame, 20.0f);
    EXPECT_EQ(c->mActionCtrl.mStartFrame, -1.0f);
    mpScene->setCharacter(1, nullptr);
    kxDelete(c);
}

// Without its table row nothing loads: the appearance keeps waiting.
TEST_F(VXCharacterCommandsTest, AnAppearanceWithoutItsRowKeepsWaiting) {
    run("S140", "1 0 3 0");
    for (u32 i = 0; i < 5; ++i) mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 140u);
    EXPECT_EQ(mpScene->getCharacter(1), nullptr);
}

TEST_F(VXCharacterCommandsTest, TheBokehLevelIsArgumentOneAsAFloat) {
    run("S630", "0 0.5");
    EXPECT_FLOAT_EQ(mSystems.mpFade->getBokehFader()->getCurrent().w, 0.5f);
    run("S630", "0 5");
    EXPECT_FLOAT_EQ(mSystems.mpFade->getBokehFader()->getCurrent().w, 5.0f);
}

// The VX scene with tables: characters 1, 2 and 21 have rows (archives
// off, so they load at once), positions 3 and 4 stand at x -60 and 60.
class VXCharacterStageTest : public VXCharacterCommandsTest {
protected:
    void SetUp() override {
        VXCharacterCommandsTest::SetUp();
        mpTables = kxNew<nVX::sAppTable>();
        mpTables->mID_CHARACTER = &mCharacters;
        mpTables->mPOSITION = &mPositions;
        for (u32 id : {1u, 2u, 21u}) mCharacters.list[id].path = KxString("VX\\chr\\none");
        for (auto& row : mPositions.list) row.scale = 1.0f;
        mPositions.list[3].x = -60.0f;
        mPositions.list[4].x = 60.0f;
        mPositions.list[4].z = 5.0f;
        mPositions.list[4].ang = 45.0f;
        nVX::uScene::useTables(mpTables);
        nVX::uCharacter::useTables(mpTables);
        mpManager = kxNew<sResource>();
        mpResource = static_cast<nVX::rCharacter*>(mpManager->createEntry(&nVX::rCharacter::DTI, "VX\\chr\\none", 0, 0));
        ASSERT_NE(mpResource, nullptr);
        mpResource->addState(cResource::STATE_LOADED);
        mpResource->mNeckLeftOffset = 25.0f;
        mpResource->mNeckRightOffset = -25.0f;
        mpResource->mBodyLeftOffset = 10.0f;
        mpResource->mBodyRightOffset = -10.0f;
    }
    void TearDown() override {
        for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) mpScene->setCharacter(id, nullptr);
        for (nVX::uCharacter* c : mMade) {
            c->setResource(nullptr);
            kxDelete(c);
        }
        if (mpResource != nullptr) mpManager->release(mpResource);
        kxDelete(mpManager);
        nVX::uCharacter::useTables(nullptr);
        nVX::uScene::useTables(nullptr);
        mpTables->mID_CHARACTER = nullptr;
        mpTables->mPOSITION = nullptr;
        kxDelete(mpTables);
        VXCharacterCommandsTest::TearDown();
    }
    // A plain VX character with the bare resource, in its slot at `position`.
    nVX::uCharacter* make(s32 id, s32 position = 3) {
        auto* c = kxNew<nVX::uCharacter>();
        c->mId = id;
        c->setResource(mpResource);
        c->setPosition(position, 1);
        c->mDeltaTime = 1.0f;
        c->setBeFlag(cUnit::BE_ALIVE);
        mpScene->setCharacter(u32(id), c);
        mMade.push_back(c);
        return c;
    }

    nVX::sAppTable* mpTables = nullptr;
    nVX::APP_TABLE_ID_CHARACTER mCharacters{};
    nVX::APP_TABLE_POSITION mPositions{};
    sResource* mpManager = nullptr;
    nVX::rCharacter* mpResource = nullptr;
    std::vector<nVX::uCharacter*> mMade;
};

// The idle wait (144) holds while the VX character moves by script, fades
// or has an unacknowledged action, and ends at the check after that stops;
// a number without a character ends it at once.
TEST_F(VXCharacterStageTest, TheIdleWaitHoldsWhileTheCharacterMovesFadesOrChangesItsAction) {
    struct Case {
        const char* name;
        void (*start)(nVX::uCharacter&);
        void (*settle)(nVX::uCharacter&);
    };
    const Case cases[] = {
        {"settled", [](nVX::uCharacter&) {}, [](nVX::uCharacter&) {}},
        {"scripted move", [](nVX::uCharacter& c) { c.startScriptMove(KxVector3{10.0f, 0.0f, 0.0f, 0.0f}, 4.0f, 0, false); },
         [](nVX::uCharacter& c) { for (u32 f = 0; f < 4; ++f) c.advanceScript(); }},
        {"scripted turn", [](nVX::uCharacter& c) { c.startScriptRotY(90.0f, 3.0f, 0, false); },
         [](nVX::uCharacter& c) { for (u32 f = 0; f < 3; ++f) c.advanceScript(); }},
        {"alpha fade", [](nVX::uCharacter& c) { c.fadeOut(5.0f); },
         [](nVX::uCharacter& c) { for (u32 f = 0; f < 5; ++f) c.mAlphaFadeCtrl.update(); }},
        {"fade delay", [](nVX::uCharacter& c) { c.mAlphaFadeCtrl.mDelay = 2.0f; },
         [](nVX::uCharacter& c) { for (u32 f = 0; f < 2; ++f) c.mAlphaFadeCtrl.update(); }},
        {"changed action", [](nVX::uCharacter& c) { c.setAction(3); }, [](nVX::uCharacter& c) { c.setAction(3); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        nVX::uCharacter* c = make(1);
        k.start(*c);
        const bool moving = std::string(k.name) != "settled";
        run("S144", "1");
        mpPlayer->runExtendRoutine();
        EXPECT_EQ(mpPlayer->mExtendRoutine != 0, moving);
        k.settle(*c);
        mpPlayer->runExtendRoutine();
        EXPECT_EQ(mpPlayer->mExtendRoutine, 0u) << "ends once the character has settled";
        mpPlayer->endExtendRoutine();
    }
    run("S144", "2");
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u) << "no character 2";
}

// The fade wait (138) follows only the alpha fade and lets paused moves go;
// the action wait (139) also ends at the motion's event.
TEST_F(VXCharacterStageTest, TheFadeAndActionWaitsEndOnTheirOwnConditions) {
    nVX::uCharacter* c = make(1);
    c->startScriptMove(KxVector3{10.0f, 0.0f, 0.0f, 0.0f}, 50.0f, 0, false);
    c->mScriptPosStop = c->mScriptRotYStop = true;
    c->fadeIn(2.0f);
    run("S138", "1");
    EXPECT_FALSE(c->mScriptPosStop);
    EXPECT_FALSE(c->mScriptRotYStop);
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 138u);
    c->mAlphaFadeCtrl.update();
    c->mAlphaFadeCtrl.update();
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u) << "the move still runs; only the fade counts";

    c->setAction(2);
    run("S139", "1");
    EXPECT_TRUE(c->mMotionCtrl.mEventEnable);
    EXPECT_TRUE(mpPlayer->testBit(nScriptBits::QUICK_NAME_OR_ALL_TALK));
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 139u);
    c->setAction(2);
    c->mMotionCtrl.mEventEnable = true;
    c->mMotionCtrl.mEvent = 1;
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u) << "the event of the acknowledged action";
}

// Turns, looks, placement and facing on the VX character, each from its
// script words.
TEST_F(VXCharacterStageTest, TurnsLooksAndPlacementFollowTheirArguments) {
    nVX::uCharacter* c = make(1);
    nVX::uCharacter* band = make(21, 4);
    // 492: the turn toward 90 degrees; 0 frames stands for 0.001.
    run("S492", "1 90 0 0");
    EXPECT_FLOAT_EQ(c->mScriptRotY.mEnd, 90.0f);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mDuration, 0.001f);
    // 171 left at speed 0: neck 25 and body 45 + 10 (position 4) at once, eyes left-up.
    run("S171", "1 4 1 5 0");
    EXPECT_FLOAT_EQ(c->mNeckConstraint.mRotY.mEnd, 25.0f);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mEnd, 55.0f);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mDuration, 0.01f);
    EXPECT_EQ(c->mEyeSideState, -1);
    EXPECT_EQ(c->mEyeUpDownState, 1);
    // Right at speed 2 over 20 frames; speed 4 is outside the table.
    run("S171", "1 4 0 8 2");
    EXPECT_FLOAT_EQ(c->mNeckConstraint.mRotY.mEnd, -25.0f);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mDuration, 20.0f);
    EXPECT_EQ(c->mEyeSideState, 1);
    run("S171", "1 4 1 0 4");
    EXPECT_FLOAT_EQ(c->mNeckConstraint.mRotY.mEnd, -25.0f) << "speed 4 does nothing";
    // 172: neck and body offset from the words, far right.
    run("S172", "1 30 5 12 0 10");
    EXPECT_FLOAT_EQ(c->mNeckConstraint.mRotY.mEnd, 30.0f);
    EXPECT_FLOAT_EQ(c->mNeckConstraint.mRotY.mDuration, 12.0f);
    EXPECT_EQ(c->mEyeSideState, 2);
    // 173 looks ahead again.
    run("S173", "1 4 6 0");
    EXPECT_EQ(c->mEyeSideState, 0);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mEnd, 45.0f);
    // 178 and 179 turn only character 21's band.
    run("S178", "40 8");
    EXPECT_FLOAT_EQ(band->mBandConstraint.mRotY.mEnd, 40.0f);
    EXPECT_FLOAT_EQ(c->mBandConstraint.mRotY.mEnd, 0.0f);
    run("S179", "0 0");
    EXPECT_FLOAT_EQ(band->mBandConstraint.mRotY.mDuration, 0.0f);
    // 491 without a coordinate record: the row's point and angle.
    run("S491", "1 4 10 0");
    EXPECT_FLOAT_EQ(c->mScriptPos.mEnd.x, 60.0f);
    EXPECT_FLOAT_EQ(c->mScriptPos.mEnd.z, 5.0f);
    EXPECT_FLOAT_EQ(c->mScriptRotY.mEnd, 45.0f);
    run("S491", "1 64 10 0");
    EXPECT_FLOAT_EQ(c->mScriptPos.mEnd.x, 60.0f) << "a row past the table does nothing";
    // 482 puts the character at a point without a position.
    run("S482", "1 7 8 9 30");
    EXPECT_FLOAT_EQ(c->mPos.x, 7.0f);
    EXPECT_EQ(c->getPosition(), -1);
    // 149 sets both faces unless status bit 25 keeps them; 180 resets both and the eyes.
    run("S149", "1 2 3");
    EXPECT_EQ(c->mActionCtrl.mUpperFacialIndex, 2u);
    EXPECT_EQ(c->mActionCtrl.mLowerFacialIndex, 3u);
    mSystems.mpScenario->mStatus |= 1u << 25;
    run("S149", "1 4 4");
    EXPECT_EQ(c->mActionCtrl.mUpperFacialIndex, 2u);
    mSystems.mpScenario->mStatus &= ~(1u << 25);
    c->mEyeSideState = 1;
    run("S180", "");
    EXPECT_EQ(c->mActionCtrl.mUpperFacialIndex, 0u);
    EXPECT_EQ(c->mActionCtrl.mLowerFacialIndex, 0u);
    EXPECT_EQ(c->mEyeSideState, 0);
}

// The fades on the VX character: 157 in and out over the move time with
// the character kept, 170 its alpha within 0..1 on the controller its
// transparency follows, 141 the leave after the fade (at once for 0).
TEST_F(VXCharacterStageTest, FadesAndTheAlphaWorkOnTheVXCharactersOwnController) {
    nVX::uCharacter* c = make(1);
    auto settle = [c] {
        for (u32 f = 0; f < 20; ++f) c->mAlphaFadeCtrl.update();
    };
    run("S157", "1 0 3");
    EXPECT_TRUE(c->mAlphaFadeCtrl.isActive());
    EXPECT_EQ(c->mAlphaFadeCtrl.mMode, s32(nVX::uCharacter::cAlphaFadeCtrl::FADE_OUT));
    settle();
    EXPECT_FLOAT_EQ(c->mTransparency, 0.0f);
    EXPECT_EQ(mpScene->getCharacter(1), c) << "the character stays";
    run("S157", "1 1 3");
    settle();
    EXPECT_FLOAT_EQ(c->mTransparency, 1.0f);
    for (auto [words, alpha] : {std::pair{"1 150", 1.0f}, std::pair{"1 40", 0.4f}, std::pair{"1 -5", 0.0f}}) {
        run("S170", words);
        EXPECT_FLOAT_EQ(c->mAlphaFadeCtrl.getAlpha(), alpha) << words;
    }
    run("S170", "1 50");
    settle();
    EXPECT_FLOAT_EQ(c->mTransparency, 0.5f) << "the transparency follows the alpha";
    run("S141", "1 3");
    EXPECT_EQ(c->getBeFlag(), cUnit::BE_ALIVE) << "leaves after its fade";
    nVX::uCharacter* other = make(2, 4);
    run("S141", "2 0");
    EXPECT_EQ(other->getBeFlag(), cUnit::BE_DELETE_REQUESTED) << "move time 0: at once";
}

// 128 lets the shadow double of character 1 or 2 go; other characters keep theirs.
TEST_F(VXCharacterStageTest, TheShadowDoubleGoesOnlyForCharactersOneAndTwo) {
    for (s32 id : {1, 21}) {
        nVX::uCharacter* c = make(id);
        auto* shadow = kxNew<nVX::uShadowCharacter>();
        c->attachShadowCharacter(shadow);
        run("S128", std::to_string(id).c_str());
        const bool removed = id == 1;
        EXPECT_EQ(c->getShadowCharacter() == nullptr, removed) << id;
        EXPECT_EQ(shadow->getBeFlag() == cUnit::BE_DELETE_REQUESTED, removed) << id;
        c->detachShadowCharacter();
        kxDelete(shadow);
    }
}

// 160 lets the character start again and restarts its state machine.
TEST_F(VXCharacterCommandsTest, TheRestartCommandRestartsTheMachine) {
    auto* c = kxNew<nVX::uFSMCharacter>();
    c->mId = 1;
    mpScene->setCharacter(1, c);
    c->setNoStart(true);
    c->mState &= ~nVX::uCharacter::STATE_FSM;
    run("S160", "1");
    EXPECT_EQ(c->mState & nVX::uCharacter::STATE_NO_START, 0u);
    EXPECT_NE(c->mState & nVX::uCharacter::STATE_FSM, 0u) << "the machine runs again";
    mpScene->setCharacter(1, nullptr);
    kxDelete(c);
}

// 135 removes whoever stands on the position and sends the existing
// character there at its next move; 164 arms the effects without touching
// the quake's follow-up, and the next action disarms them.
TEST_F(VXCharacterStageTest, ReplacingAndActionEffectsOnTheVXCast) {
    nVX::uCharacter* one = make(1, 3);
    nVX::uCharacter* two = make(2, 4);
    run("S135", "4 1 7 0");
    for (u32 i = 0; i < 3 && mpPlayer->mExtendRoutine != 0; ++i) mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u);
    EXPECT_EQ(two->getBeFlag(), cUnit::BE_DELETE_REQUESTED) << "position 4 is cleared";
    EXPECT_EQ(one->getPosition(), 4);
    EXPECT_NE(one->mState & nVX::uCharacter::STATE_REPLACE, 0u) << "placed at its next move";
    EXPECT_EQ(one->getAction(), 7);

    run("S164", "1 8 1 2 33 1 3 1");
    EXPECT_TRUE(one->mSeCtrl.mSecondArmed);
    EXPECT_EQ(one->mSeCtrl.mSecondType, 2u);
    EXPECT_EQ(one->mSeCtrl.mSecondNo, 33);
    EXPECT_TRUE(one->mBgmCtrl.mEnable);
    EXPECT_EQ(one->mQuakeCtrl.mEnable, 1u);
    EXPECT_TRUE(one->mFlashCtrl.mEnable);
    run("S165", "1 8 0 0 0 0 0 0");
    EXPECT_FALSE(one->mSeCtrl.mPlayFlag) << "the silent variant";
    run("S145", "1 9");
    EXPECT_TRUE(one->mSeCtrl.mPlayFlag);
    EXPECT_FALSE(one->mSeCtrl.mSecondArmed);
    EXPECT_FALSE(one->mBgmCtrl.mEnable);
    EXPECT_EQ(one->mQuakeCtrl.mEnable, 0u);
    EXPECT_FALSE(one->mFlashCtrl.mEnable);
}

// START of the sample script typed by the VX player 3 with the least VX
// characters: character 1 comes on position 3, character 2 on position 4,
// and both leave on the last page; character 1, named as the speaker,
// talks exactly while the player answers that it talks.
class VXSampleChapterTest : public ModelTest {
protected:
    static constexpr const char* kPath = "VX\\chr\\c001\\c001";
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        std::string error;
        const nStageWriter::Object chr{"nVX::rCharacter", {}, {}, {}};
        ASSERT_TRUE(nStageWriter::writeStageFile(nStageWriter::hostFileOf(mDir.path() + "/nativeDX11x64", kPath, "chr"),
                                                 nVX::rCharacter::FILE_TYPE, chr, error))
            << error;
        mpTables = kxNew<nVX::sAppTable>();
        mpTables->mID_CHARACTER = &mCharacters;
        for (u32 id : {1u, 2u}) mCharacters.list[id].path = KxString(kPath);
        nVX::uScene::useTables(mpTables);
        mpScenario->setRunning();
        mpScene = kxNew<nVX::uScene>();
        mpScenario->setScene(mpScene);
        mpPlayer = nVX::uScriptPlayer::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpScenario->setScriptPlayer(3, mpPlayer);
    }
    void TearDown() override {
        mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        kxDelete(mpText);
        mpScenario->setScene(nullptr);
        mpUnits.reset();
        kxDelete(mpScene);
        nVX::uScene::useTables(nullptr);
        mpTables->mID_CHARACTER = nullptr;
        kxDelete(mpTables);
        ModelTest::TearDown();
    }
    nVX::uCharacter* at(s32 id) {
        cUnit* unit = mpScene->getCharacter(id);
        return unit != nullptr && unit->isKindOf(&nVX::uCharacter::DTI) ? static_cast<nVX::uCharacter*>(unit) : nullptr;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<nVX::sScenario> mpScenario{kxNew<nVX::sScenario>()};
    Owned<sAppFade> mpFade{kxNew<sAppFade>()};
    Owned<sAppGUI> mpGUI{makeBigGUI()};
    nVX::sAppTable* mpTables = nullptr;
    nVX::APP_TABLE_ID_CHARACTER mCharacters{};
    nVX::uScene* mpScene = nullptr;
    nVX::uScriptPlayer* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
};

TEST_F(VXSampleChapterTest, TheSampleChapterBringsTheCharactersOnAndOff) {
    uMsgWndGUI* window = kxNew<uMsgWndGUI>();
    mpGUI->setGUI(0, window);
    window->show(true);
    for (const char* language : {"jpn", "eng"}) {
        std::vector<uint8_t> bytes = nSampleData::scriptSampleFont();
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        rGUIFont* font = kxNew<rGUIFont>();
        ASSERT_TRUE(font->load(stream));
        mpGUI->setFontSlot(font, 0);
        const std::string start = nSampleData::scriptSampleMessages(false, language).messages[0];
        mpPlayer->mFlag[0] = 1u << nScriptBits::RUNNING;
        mpPlayer->mDeltaTime = 1.0f;
        mpText->setText(start.c_str());
        mpPlayer->mTalkChrID = 1;
        mpPlayer->setBit(nScriptBits::OVERLAY_ACCEPTS);
        u32 talkingFrames = 0;
        std::vector<std::string> seen;
        auto note = [&](const char* what) {
            if (seen.empty() || seen.back() != what) seen.push_back(what);
        };
        for (u32 frame = 0; frame < 3000 && mpText->getTypingState() != nGUI::MessageText::IDLE; ++frame) {
            mpPlayer->move();
            mpPlayer->update();
            cUnitRefList::getInstance().update();
            mpUnits->update();
            if (at(1) != nullptr && at(2) == nullptr) note("1");
            if (at(1) != nullptr && at(2) != nullptr) note("1 2");
            if (at(1) == nullptr && at(2) == nullptr && !seen.empty()) note("none");
            if (nVX::uCharacter* c = at(1)) {
                EXPECT_EQ(c->getPosition(), 3) << language;
                // The player's talk bit (cleared when a page ends) and its answer for the speaker.
                const bool talks = mpPlayer->testBit(nScriptBits::OVERLAY_ACCEPTS) && mpPlayer->isCharacterTalking(1);
                EXPECT_EQ(c->isTalking(), talks) << language << " frame " << frame;
                talkingFrames += c->isTalking() ? 1 : 0;
            }
            if (nVX::uCharacter* c = at(2)) {
                EXPECT_EQ(c->getPosition(), 4) << language;
            }
            if (mpText->getTypingState() == nGUI::MessageText::WAIT_PAGE) {
                mpPlayer->setBit(nScriptBits::PAGE_END, false);
                mpText->raiseTypingFlags(nGUI::MessageText::TYPING_NEXT_PAGE);
            }
        }
        cUnitRefList::getInstance().update();
        mpUnits->update();
        EXPECT_EQ(seen, (std::vector<std::string>{"1", "1 2", "none"})) << language;
        EXPECT_GT(talkingFrames, 3u) << language << ": the speaker talks while its line types";
        mpText->clearMessage();
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(font);
    }
    mpGUI->setGUI(0, nullptr);
    kxDelete(window);
}

TEST_F(VXCharacterCommandsTest, TheMasterFadeWaitEndsAndADemoWithoutItsTableDoesNothing) {
    run("S070", "1 0 0");
    run("S071", "");
    mpPlayer->runExtendRoutine();
    EXPECT_EQ(mpPlayer->mExtendRoutine, 0u);
    run("S227", "5");
    EXPECT_EQ(mpScene->mOpeningDemoStarts, 0u);
}

}  // namespace
