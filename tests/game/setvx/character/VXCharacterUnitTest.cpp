// The VX set's character unit over the generated characters 1 and 2: its
// routine and deletion, when it counts as drawn and in view, the action
// and face timelines on the model's layers, the talking state, placement with the mirror rule, scripted moves
// and turns, the fades, the one-frame material overrides and the flags its
// destructor clears.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/unit/rScheduler.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/support/VXCharacterShown.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "stage_writer/CharacterSamples.h"

namespace {

// Motion numbers of the sample's list: body idle, jaw closed, jaw moving.
constexpr u32 kIdleMotion = 0;
constexpr u32 kJawClosed = 1;
constexpr u32 kJawMoving = 2;

class VXCharacterUnitTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        for (int number : {1, 2}) {
            std::string error;
            ASSERT_TRUE(nStageWriter::writeVXCharacterSample(mDir.path(), number, error)) << error;
            cResource* resource = mpManager->getResource(&nVX::rCharacter::DTI,
                                                         nStageWriter::vxCharacterPath(number).c_str(),
                                                         sResource::OPTION_SYNC);
            ASSERT_NE(resource, nullptr);
            ASSERT_TRUE(resource->isLoaded());
            mpResources[number - 1] = static_cast<nVX::rCharacter*>(resource);
        }
        ASSERT_EQ(mpResources[0]->getMotionNum(), 3u);
        ASSERT_NE(mpResources[0]->getModel(), nullptr);
        ASSERT_NE(mpResources[0]->getMotionList(), nullptr);
    }
    void TearDown() override {
        for (cUnit* unit : mUnits) {
            if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        }
        mUnits.clear();
        mpUnits.reset();
        for (nVX::rCharacter* resource : mpResources) {
            if (resource != nullptr) mpManager->release(resource);
        }
        ModelTest::TearDown();
    }
    // A character of number `id` on the character line, alive, with the
    // resource of sample `sample` (0: none).
    template <class T = nVX::uFSMCharacter>
    T* makeCharacter(s32 id, int sample = 1) {
        T* character = kxNew<T>();
        character->mId = id;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        if (sample != 0) character->setResource(mpResources[sample - 1]);
        mUnits.push_back(character);
        return character;
    }
    static uModelMotion& layer(nVX::uCharacter& c, u32 k) { return c.getMotionLayer(k); }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    nVX::rCharacter* mpResources[2] = {};
    std::vector<cUnit*> mUnits;
};

// ---- Routine and deletion ----

TEST_F(VXCharacterUnitTest, NumberZeroStartsAtOnceOthersWaitThreeFrames) {
    struct Case {
        s32 id;
        u32 movesBeforeActive;
    } cases[] = {{0, 1}, {5, 4}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(c.id);
        character->mRno = nVX::uCharacter::ROUTINE_WAITING;
        for (u32 i = 1; i < c.movesBeforeActive; ++i) {
            character->move();
            EXPECT_EQ(character->getRoutine(), u32(nVX::uCharacter::ROUTINE_WAITING)) << c.id << " move " << i;
        }
        character->move();
        EXPECT_EQ(character->getRoutine(), u32(nVX::uCharacter::ROUTINE_ACTIVE)) << c.id;
        EXPECT_EQ(character->mRno >> 8 & 0xFFu, 0u) << "the sub-routine is reset";
    }
}

TEST_F(VXCharacterUnitTest, FadeOutAndKillDeletesAtOnceOrOnceTheFadeHasEnded) {
    nVX::uCharacter* now = makeCharacter(1);
    now->fadeOutAndKill(0.0f);
    EXPECT_EQ(now->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));

    nVX::uCharacter* later = makeCharacter(2, 2);
    later->fadeOutAndKill(30.0f);
    EXPECT_EQ(later->getRoutine(), u32(nVX::uCharacter::ROUTINE_LEAVING));
    u32 moves = 0;
    while (later->getBeFlag() == cUnit::BE_ALIVE && moves < 40) {
        later->move();
        ++moves;
    }
    EXPECT_EQ(later->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_GE(moves, 30u) << "kept through the fade";
    EXPECT_LE(moves, 31u);
    EXPECT_FLOAT_EQ(later->mTransparency, 0.0f);
}

TEST_F(VXCharacterUnitTest, DestroyingClearsOnlyTheCharactersOwnFlagInSetOne) {
    struct Case {
        s32 id;
        s32 set;
        bool cleared[3];  // flags (4, 253), (4, 254), (4, 255)
    } cases[] = {{65, sLauncher::EPISODE_VX, {false, true, false}},
                 {63, sLauncher::EPISODE_VX, {true, false, false}},
                 {65, sLauncher::EPISODE_QK, {false, false, false}},
                 {64, sLauncher::EPISODE_VX, {false, false, false}}};
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        for (s32 flag : {253, 254, 255}) mpFlags->setFlag(4, flag);
        auto* character = kxNew<nVX::uCharacter>();
        character->mId = c.id;
        kxDelete(character);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(!mpFlags->getFlag(4, 253 + s32(i)), c.cleared[i]) << c.id << " " << i;
    }
}

// ---- Actions ----

TEST_F(VXCharacterUnitTest, TheIdleActionPlaysOnLayerZeroAndStampsTheCharactersLine) {
    nVX::uCharacter* bare = makeCharacter(1, 0);
    bare->mActionCtrl.setAction(0);
    EXPECT_EQ(bare->mActionCtrl.mMode, nVX::cCharacterActionCtrl::MODE_IDLE) << "no resource";
    nVX::uCharacter* character = makeCharacter(1);
    for (s32 n : {-1, 3, 1000}) {
        character->mActionCtrl.setAction(n);
        EXPECT_EQ(character->mActionCtrl.mMode, nVX::cCharacterActionCtrl::MODE_IDLE) << n;
        EXPECT_EQ(character->mActionCtrl.mScheduler.getScheduler(), nullptr) << n;
    }
    character->mActionCtrl.setAction(0);
    EXPECT_EQ(character->mActionCtrl.mMode, nVX::cCharacterActionCtrl::MODE_RUNNING);
    EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion) << "the binding evaluates the first frame";
    const rScheduler* idle = mpResources[0]->getMotion(0)->getScheduler();
    EXPECT_EQ(idle->getTrack(1)->mLineOrParent, nVX::cCharacterActionCtrl::OWN_LINE);
    EXPECT_EQ(character->mActionCtrl.mScheduler.getMoveLine(), u32(cUnit::MOVE_LINE_NONE)) << "only the controller steps it";

    nVX::uCharacter* led = makeCharacter(2, 2);
    led->mpController.set(character);
    led->mActionCtrl.setAction(0);
    EXPECT_EQ(mpResources[1]->getMotion(0)->getScheduler()->getTrack(1)->mLineOrParent,
              nVX::cCharacterActionCtrl::CONTROLLED_LINE);

    // Frame by frame: the main timeline and layer 0 run together.
    character->mActionCtrl.setSpeed(1.0f);
    for (u32 frame = 1; frame <= 5; ++frame) {
        character->mActionCtrl.update();
        EXPECT_NEAR(character->mActionCtrl.getFrame(), f32(frame), 1e-4f) << "the binding step runs at speed 0: " << frame;
        EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion) << frame;
    }
}

TEST_F(VXCharacterUnitTest, ANewActionResetsEqualPatternsExceptForTheCharactersThatKeepThem) {
    struct Case {
        s32 id;
        bool keeps;
    } cases[] = {{1, true}, {3, true}, {10, true}, {37, true}, {70, true}, {74, true}, {4, false}, {75, false}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(c.id);
        character->mCurrentPattern = character->mRequestedPattern = 3;
        character->setAction(0);
        EXPECT_EQ(character->mRequestedPattern, 3) << "the same action keeps them: " << c.id;
        character->setAction(1);
        EXPECT_EQ(character->mRequestedPattern, c.keeps ? 3 : -1) << c.id;
        EXPECT_EQ(character->mCurrentPattern, c.keeps ? 3 : -1) << c.id;
        character->mCurrentPattern = 2;
        character->mRequestedPattern = 3;
        character->setAction(2);
        EXPECT_EQ(character->mRequestedPattern, 3) << "unequal patterns stay: " << c.id;
    }
}

TEST_F(VXCharacterUnitTest, SetActionDisarmsTheControllersAndEmptiesTheOverrides) {
    nVX::uCharacter* character = makeCharacter(1);
    character->mSeCtrl.mPlayFlag = false;
    character->mSeCtrl.mStopArmed = true;
    character->mMotionCtrl.mEventEnable = true;
    character->mQuakeCtrl.mEnable = 1;
    character->mFlashCtrl.mEnable = true;
    character->setMaterialColor(2, KxVector4{1, 0, 0, 1});
    character->setActionKeepSound(4, true);
    EXPECT_NE(character->mState & nVX::uCharacter::STATE_KEEP_SOUNDS, 0u);
    EXPECT_TRUE(character->mSeCtrl.mPlayFlag);
    EXPECT_FALSE(character->mSeCtrl.mStopArmed);
    EXPECT_FALSE(character->mMotionCtrl.mEventEnable);
    EXPECT_EQ(character->mQuakeCtrl.mEnable, 0u);
    EXPECT_FALSE(character->mFlashCtrl.mEnable);
    EXPECT_EQ(character->getMaterialParamCount(), 0u);
    character->setAction(4);
    EXPECT_EQ(character->mState & nVX::uCharacter::STATE_KEEP_SOUNDS, 0u);

    character->mSeCtrl.mSecondArmed = true;
    character->mBgmCtrl.mEnable = true;
    character->setActionFresh(5);
    EXPECT_EQ(character->mState & (nVX::uCharacter::STATE_NO_START | nVX::uCharacter::STATE_START_PENDING),
              nVX::uCharacter::STATE_NO_START | nVX::uCharacter::STATE_START_PENDING);
    EXPECT_FALSE(character->mSeCtrl.mSecondArmed);
    EXPECT_FALSE(character->mBgmCtrl.mEnable);
}

// ---- Talking and the faces ----

TEST_F(VXCharacterUnitTest, TheForcedBitsDecideTheTalkingStateWithoutAPlayer) {
    struct Case {
        u32 bits;
        bool talking;
    } cases[] = {{0, false},
                 {nVX::uCharacter::STATE_FORCED_TALKING, true},
                 {nVX::uCharacter::STATE_FORCED_SILENCE, false},
                 {nVX::uCharacter::STATE_FORCED_TALKING | nVX::uCharacter::STATE_FORCED_SILENCE, true}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(1);
        character->mState = c.bits | (c.talking ? 0u : nVX::uCharacter::STATE_TALKING);
        character->move();
        EXPECT_EQ(character->isTalking(), c.talking) << c.bits;
    }
}

TEST_F(VXCharacterUnitTest, TheLowerFaceSwitchesBetweenWaitAndTalkAsTheTalkingBitChanges) {
    struct Case {
        u32 facialIndex;
        bool talking;
        u32 jawMotion;
    } cases[] = {{1, false, kJawClosed}, {1, true, kJawMoving}, {2, true, kJawClosed}, {2, false, kJawMoving}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(1);
        character->mActionCtrl.setAction(0);
        character->mState = c.talking ? nVX::uCharacter::STATE_FORCED_TALKING : nVX::uCharacter::STATE_FORCED_SILENCE;
        character->move();
        character->mActionCtrl.mLowerFacialIndex = c.facialIndex;
        character->mActionCtrl.setLowerFacial(0, true, true);
        EXPECT_EQ(layer(*character, 1).mMotionNo, c.jawMotion) << c.facialIndex << " " << c.talking;
        EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion) << "the body keeps its motion";
    }
    // Without a facial index the given entry plays as it is.
    nVX::uCharacter* plain = makeCharacter(1);
    plain->mActionCtrl.setLowerFacial(2, true, true);
    EXPECT_EQ(layer(*plain, 1).mMotionNo, kJawMoving);
    EXPECT_EQ(plain->mActionCtrl.mBlendNo1, 2);
    plain->mActionCtrl.setLowerFacial(-1, false, false);
    EXPECT_EQ(plain->mActionCtrl.mBlendScheduler1.getScheduler(), nullptr) << "a negative entry removes the blend";
}

TEST_F(VXCharacterUnitTest, BlendNoTwoOfTheRunningTimelineDoesNotRestartItAndSyncFollowsTheMainFrame) {
    nVX::uCharacter* character = makeCharacter(1);
    character->mActionCtrl.setAction(0);
    character->mActionCtrl.setSpeed(1.0f);
    KxPropertyList list;
    character->mActionCtrl.buildPropertyList(list);
    KxProperty* blend2 = list.findByName("BlendNo2");
    ASSERT_NE(blend2, nullptr);
    blend2->setFromInteger(1);
    for (u32 i = 0; i < 4; ++i) character->mActionCtrl.update();
    const f32 before = character->mActionCtrl.mBlendScheduler2.getFrameF();
    EXPECT_GT(before, 3.0f);
    blend2->setFromInteger(1);
    EXPECT_EQ(character->mActionCtrl.mBlendScheduler2.getFrameF(), before) << "not restarted";

    // A synced blend runs at the main frame whatever its own speed.
    character->mActionCtrl.mBlend2Sync = true;
    character->mActionCtrl.mBlendScheduler2.mSpeed = 3.0f;
    for (u32 i = 0; i < 3; ++i) {
        character->mActionCtrl.update();
        EXPECT_NEAR(character->mActionCtrl.mBlendScheduler2.getFrameF(), character->mActionCtrl.getFrame(), 1e-4f) << i;
    }
}

TEST_F(VXCharacterUnitTest, SetMotionNoKeepsTheFrameOfTheRunningMotionAndHeldCharactersStartWithoutBlend) {
    nVX::uCharacter* character = makeCharacter(1);
    character->setMainInterpFrames(6.0f);
    character->mMotionCtrl.setMotionNo(kIdleMotion);
    EXPECT_EQ(layer(*character, 0).mInterFrame, 6.0f);
    layer(*character, 0).mFrame = 12.0f;
    character->mMotionCtrl.setMotionNo(kIdleMotion);
    EXPECT_EQ(layer(*character, 0).mFrame, 12.0f);
    character->setNoStart(true);
    character->mMotionCtrl.setMotionNo(kJawClosed);
    EXPECT_EQ(layer(*character, 0).mInterFrame, 0.0f);
    EXPECT_EQ(layer(*character, 0).mFrame, 0.0f);
    // The frame property stays below the motion's end.
    const f32 max = layer(*character, 0).mFrameMax;
    character->mMotionCtrl.setFrame(max + 5.0f);
    EXPECT_EQ(character->mMotionCtrl.getFrame(), max - 1.0f);
    character->mMotionCtrl.setFrame(max);
    EXPECT_EQ(character->mMotionCtrl.getFrame(), max);
    // With the switch off, the interpolation setters store 0.
    character->mInterpSwitch = 0;
    character->setMainInterpFrames(6.0f);
    EXPECT_EQ(character->mMainInterpFrames, 0.0f);
}

// ---- Placement ----

TEST_F(VXCharacterUnitTest, CharactersOneAndTwoStandAtPositionsThreeAndFourOfPlaceTwo) {
    nVX::uCharacter* one = makeCharacter(1);
    nVX::uCharacter* two = makeCharacter(2, 2);
    one->setPosition(3, 2);
    two->setPosition(4, 2);
    EXPECT_EQ(one->mPos.x, -50.0f);
    EXPECT_EQ(two->mPos.x, 50.0f);
    EXPECT_NEAR(one->getAngle().y * 57.29578f, 30.0f, 1e-3f);
    EXPECT_NEAR(two->getAngle().y * 57.29578f, -30.0f, 1e-3f);
    for (const nVX::uCharacter* c : {one, two}) {
        EXPECT_EQ(c->mScale.x, 1.5f) << "no mirror outside the court";
        EXPECT_EQ(c->mScale.y, 1.5f);
        EXPECT_EQ(c->getPlace(), 2);
        EXPECT_FALSE(c->isBustUp());
    }
    EXPECT_EQ(one->getPosition(), 3);
}

TEST_F(VXCharacterUnitTest, TheCourtMirrorsOddPositionsOfCharactersWithReverseFlags) {
    struct Case {
        s32 id;
        s32 position;
        s32 reverseNo;
        f32 scaleX;
    } cases[] = {{1, 1, 101, -1.5f}, {1, 2, 101, 1.5f}, {1, 1, -1, 1.5f}, {97, 1, 101, 0.76f}, {97, 2, 101, 0.76f}};
    for (const Case& c : cases) {
        mpResources[0]->mReverseFlagNo = c.reverseNo;
        nVX::uCharacter* character = makeCharacter(c.id);
        character->setPosition(c.position, 1);
        EXPECT_EQ(character->mScale.x, c.scaleX) << c.id << " " << c.position << " " << c.reverseNo;
        EXPECT_EQ(character->mScale.z, 1.5f);
        // A mirrored 97 moved to a record keeps its sign.
        if (c.id == 97) {
            character->mScale.x = -0.76f;
            EXPECT_TRUE(character->moveToCoordinate(0, 10.0f, 0, false, false, 2));
            EXPECT_EQ(character->mScale.x, -0.76f);
        }
    }
    mpResources[0]->mReverseFlagNo = 101;
}

TEST_F(VXCharacterUnitTest, ScriptedTurnsTakeTheShortWayAndMovesHoldTheirEnd) {
    nVX::uCharacter* character = makeCharacter(1);
    character->setAngleY(-170.0f / 57.29578f);
    character->startScriptRotY(170.0f, 10.0f, 0, false);
    EXPECT_NEAR(character->mScriptRotY.mStart, 190.0f, 1e-3f);
    for (u32 i = 0; i < 10; ++i) character->advanceScript();
    EXPECT_NEAR(character->mScriptRotY.getValue(), 170.0f, 1e-3f) << "20 degrees, not 340";

    character->startScriptMove(KxVector3{5, 0, 0, 0}, 0.0f, 0, false);
    EXPECT_EQ(character->mScriptPos.mDuration, 0.0f) << "0 frames stays idle";
    EXPECT_FALSE(character->isMoving() && character->mScriptPos.mDuration != 0.0f);
    character->mPos = KxVector3{};
    character->startScriptMove(KxVector3{10, 0, 0, 0}, 4.0f, 0, false);
    EXPECT_TRUE(character->isMoving());
    for (u32 i = 0; i < 6; ++i) {
        character->advanceScript();
        EXPECT_NEAR(character->mPos.x, 10.0f * std::min(f32(i + 1), 4.0f) / 4.0f, 1e-4f) << i;
    }
    character->mPos.x = 0.0f;
    character->advanceScript();
    EXPECT_EQ(character->mPos.x, 10.0f) << "pinned at the end until placed again";
    character->setPosition(3, 2);
    character->advanceScript();
    EXPECT_EQ(character->mPos.x, -50.0f);
}

TEST_F(VXCharacterUnitTest, TurningTheNeckBackOverZeroFramesStopsItAndSetsTheBodyAtOnce) {
    nVX::uCharacter* character = makeCharacter(1);
    character->setPosition(3, 2);
    EXPECT_EQ(character->mNeckConstraint.getJntNo(), 1u) << "the resource's neck joint";
    character->turnTowardPosition(40.0f, 0.0f, 10.0f, 0, false, -1);
    EXPECT_NE(character->mNeckConstraint.mRotY.mDuration, 0.0f);
    character->turnNeckBack(4, 0.0f, 0);
    EXPECT_EQ(character->mNeckConstraint.mRotY.mDuration, 0.0f);
    character->advanceScript();
    EXPECT_NEAR(character->getAngle().y * 57.29578f, -30.0f, 1e-3f) << "the angle of position 4";
    character->resetFacing();
    EXPECT_NEAR(character->getAngle().y * 57.29578f, 30.0f, 1e-3f) << "back to its own position's angle";
    EXPECT_EQ(character->mScriptRotY.mDuration, 0.0f);
}

// ---- Appearance ----

TEST_F(VXCharacterUnitTest, FadesApplyTheirEndValueOverZeroFramesAndHoldTheStartThroughTheDelay) {
    struct Case {
        s32 mode;
        f32 end;
        f32 held;
    } cases[] = {{nVX::cCharacterFadeCtrl::FADE_IN, 0.5f, 0.0f}, {nVX::cCharacterFadeCtrl::FADE_OUT, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(1);
        character->mAlphaFadeCtrl.setAlpha(0.5f);
        character->mAlphaFadeCtrl.start(c.mode, 0.0f);
        EXPECT_FLOAT_EQ(character->mTransparency, c.end) << c.mode;
        EXPECT_FALSE(character->mAlphaFadeCtrl.isActive());

        character->mAlphaFadeCtrl.mDelay = 10.0f;
        character->mAlphaFadeCtrl.start(c.mode, 4.0f);
        for (u32 i = 0; i < 10; ++i) {
            character->mAlphaFadeCtrl.update();
            EXPECT_FLOAT_EQ(character->mTransparency, c.held) << c.mode << " frame " << i;
        }
        for (u32 i = 0; i < 4; ++i) character->mAlphaFadeCtrl.update();
        EXPECT_FLOAT_EQ(character->mTransparency, c.end);
        EXPECT_FALSE(character->mAlphaFadeCtrl.isActive());
    }
    nVX::cCharacterAlphaFadeCtrl unowned;
    unowned.start(nVX::cCharacterFadeCtrl::FADE_OUT, 10.0f);
    EXPECT_EQ(unowned.mFrameMax, 0.0f) << "nothing without an owner";
}

TEST_F(VXCharacterUnitTest, MaterialOverridesNeedAControlIdAndStopAtSixteen) {
    nVX::uCharacter* character = makeCharacter(1);
    nVX::cCharacterMaterial& control = character->mMaterialCtrl.mMaterial[0];
    control.setBaseColor(KxVector4{1, 0, 0, 1});
    control.setBaseUVScale(KxVector2{2, 2});
    EXPECT_EQ(character->getMaterialParamCount(), 0u) << "control id -1 ignores writes";
    control.mControlId = 3;
    control.setBaseColor(KxVector4{1, 0, 0, 1});
    control.setBaseColor(KxVector4{0, 1, 0, 1});
    EXPECT_EQ(character->getMaterialParamCount(), 1u) << "the same kind and id is rewritten";
    EXPECT_EQ(character->mMaterialParams[0].mValue.y, 1.0f);
    for (s32 id = 10; id < 30; ++id) character->setMaterialColor(id, KxVector4{});
    EXPECT_EQ(character->getMaterialParamCount(), nVX::uCharacter::MATERIAL_PARAM_NUM);
    character->moveLate();
    EXPECT_EQ(character->getMaterialParamCount(), 0u) << "one frame only";
    // Resetting the parts forgets the control ids.
    character->resetPartsDisp(true);
    EXPECT_EQ(control.mControlId, -1);
}

TEST_F(VXCharacterUnitTest, ExpressionPatternsReadTheirTableOnlyWithinTheCharactersLimit) {
    struct Case {
        s32 id;
        s32 pattern;
        bool found;
        s32 controlId;
        s32 animation;
    } cases[] = {{72, 5, true, -1, 5}, {70, 0, true, -1, 0}, {74, -1, false, 0, 0}, {37, 4, false, 0, 0}, {4, 1, false, 0, 0}};
    for (const Case& c : cases) {
        nVX::uCharacter* character = makeCharacter(c.id);
        s32 controlId = 0;
        s32 animation = 0;
        EXPECT_EQ(character->findExpressionPattern(c.pattern, controlId, animation), c.found) << c.id << " " << c.pattern;
        if (!c.found) continue;
        EXPECT_EQ(controlId, c.controlId);
        EXPECT_EQ(animation, c.animation);
    }
}

TEST_F(VXCharacterUnitTest, PropertiesKeepTheOrderTimelinesWriteByName) {
    nVX::uCharacter* character = makeCharacter(1);
    KxPropertyList list;
    character->buildPropertyList(list);
    const char* expected[] = {"\x94\xBD\x93\x5D?", "mId", "Resource", "mMotionCtrl", "mActionCtrl", "mMaterialCtrl",
                              "mAlphaFadeCtrl", "mColorFadeCtrl", "mSeCtrl", "mBgmCtrl", "mQuakeCtrl", "mFlashCtrl",
                              "mFaceCtrl", "mpController", "Playable", "Enable", "mActionAngle", "OutlineThickness",
                              "OutlineEmphasis", "OutlineColor", "mScriptRotY", "mScriptPos", "mNeckConstraint",
                              "mBandConstraint", "mEyeSideState", "mEyeUpDownState", "\x95\x5C\x8F\xEE\x8F\xE3",
                              "\x95\x5C\x8F\xEE\x89\xBA"};
    const KxProperty* entry = list.findByName(expected[0]);
    for (const char* name : expected) {
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->mName, name);
        entry = entry->mNext;
    }
    const KxProperty* last = list.findByName("mBoundaryScale");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mNext, nullptr) << "registered after the model's";
    // The flip bit reaches every motion layer.
    KxProperty* flip = list.findByName("\x94\xBD\x93\x5D?");
    flip->setFromInteger(1);
    EXPECT_NE(layer(*character, 2).mAttr & nVX::cCharacterMotionCtrl::FLIP_BIT, 0u);
    EXPECT_TRUE(character->getFlip());
}

}  // namespace

// ---- Drawn and in view ----

TEST_F(VXCharacterUnitTest, DrawnNeedsEveryConditionAndInViewTheScaledSphere) {
    Owned<sCamera> cameras(kxNew<sCamera>());
    Owned<uFreeCamera> eye(kxNew<uFreeCamera>());
    cameras->setViewportCamera(1, eye.get());
    cameras->setViewportVisible(1, true);
    cameras->updateViewports();
    nVX::uCharacter* character = makeCharacter(1);
    auto reset = [&] {
        character->mPos = {0.0f, 200.0f, 0.0f, 0.0f};
        showVXCharacter(character);
        character->setViewLimit(nVX::uAppModel::NO_VIEW_LIMIT);
        character->mTransparency = 1.0f;
        character->mAlphaFadeCtrl.setAlpha(1.0f);
        character->mBoundaryScale = 1.2f;
        for (u32 line : {9u, 10u}) mpUnits->getMoveLine(line).setDraw(true);
    };
    struct Case {
        const char* what;
        void (*change)(nVX::uCharacter&, sAppUnit&);
        bool drawn;
    } cases[] = {
        {"as shown", [](nVX::uCharacter&, sAppUnit&) {}, true},
        {"leaving", [](nVX::uCharacter& c, sAppUnit&) { c.mRno = nVX::uCharacter::ROUTINE_LEAVING; }, true},
        {"waiting", [](nVX::uCharacter& c, sAppUnit&) { c.mRno = nVX::uCharacter::ROUTINE_WAITING; }, false},
        {"stage view only", [](nVX::uCharacter& c, sAppUnit&) { c.setViewLimit(s32(nVX::uAppModel::VIEW_STAGE)); }, true},
        {"no motion or stage view", [](nVX::uCharacter& c, sAppUnit&) { c.setViewLimit(1); }, false},
        {"hidden", [](nVX::uCharacter& c, sAppUnit&) { c.setShown(false); }, false},
        {"not drawn", [](nVX::uCharacter& c, sAppUnit&) { c.setDraw(false); }, false},
        {"line 9 hidden", [](nVX::uCharacter&, sAppUnit& u) { u.getMoveLine(9).setDraw(false); }, false},
        {"line 10 hidden", [](nVX::uCharacter&, sAppUnit& u) { u.getMoveLine(10).setDraw(false); }, false},
        {"fade alpha 0", [](nVX::uCharacter& c, sAppUnit&) { c.mAlphaFadeCtrl.setAlpha(0.0f); }, false},
        {"transparent", [](nVX::uCharacter& c, sAppUnit&) { c.mTransparency = 0.0f; }, false},
    };
    for (const Case& c : cases) {
        reset();
        c.change(*character, *mpUnits);
        EXPECT_EQ(character->isDrawn(), c.drawn) << c.what;
    }

    reset();
    EXPECT_TRUE(character->isInView());
    // Far behind the eye: out of view until the boundary scale widens the
    // sphere past the eye.
    character->mPos = {0.0f, 200.0f, -50000.0f, 0.0f};
    showVXCharacter(character);
    EXPECT_FALSE(character->isInView());
    character->mBoundaryScale = 2000.0f;
    EXPECT_TRUE(character->isInView());
    cameras->setViewportCamera(1, nullptr);
    EXPECT_FALSE(character->isInView()) << "no viewport has a camera";
}
