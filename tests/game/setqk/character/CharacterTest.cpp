// The QK set's character unit over a generated character: the action and
// blend timelines playing on the model's layers, the fades, the event
// controllers' arming, the one-frame material overrides, the state record
// and the per-character class records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/unit/rScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setqk/character/CharacterClasses.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/character/uShadowCharacter.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/ScheduleFile.h"

namespace {

// Motion numbers of list slot 0: body idle, jaw closed, jaw moving.
constexpr u32 kIdleMotion = 0;
constexpr u32 kJawClosed = 1;
constexpr u32 kJawMoving = 2;
constexpr u32 kIdleFrames = nStageWriter::kSampleIdleFrames;

class CharacterTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error)) << error;
        cResource* resource = mpManager->getResource(&nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(),
                                                     sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(resource->isLoaded());
        mpResource = static_cast<nQK::rCharacter*>(resource);
        ASSERT_EQ(mpResource->getMotionNum(), 3u);
        ASSERT_NE(mpResource->getMotion(0)->getScheduler(), nullptr);
        ASSERT_NE(mpResource->getModel(), nullptr);
        ASSERT_TRUE(mpResource->getModel()->isLoaded());
        ASSERT_NE(mpResource->getMotionList(), nullptr);
        ASSERT_TRUE(mpResource->getMotionList()->isLoaded());
    }
    void TearDown() override {
        // The unit manager deletes the units on its lines.
        for (cUnit* unit : mUnits) {
            if (unit->getMoveLine() == cUnit::MOVE_LINE_NONE) kxDelete(unit);
        }
        mUnits.clear();
        mpUnits.reset();
        if (mpResource != nullptr) mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    // A character of class T on the character line, alive, with the resource.
    template <class T = nQK::uFSMCharacter>
    T* makeCharacter(bool withResource = true) {
        T* character = kxNew<T>();
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        if (withResource) character->setResource(mpResource);
        mUnits.push_back(character);
        return character;
    }
    static uModelMotion& layer(nQK::uCharacter& c, u32 k) { return c.getMotionLayer(k); }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    nQK::rCharacter* mpResource = nullptr;
    std::vector<cUnit*> mUnits;
};

// ---- Actions ----

TEST_F(CharacterTest, ActionsOutsideTheMotionListChangeNothing) {
    nQK::uCharacter* bare = makeCharacter(false);
    bare->mActionCtrl.setAction(0);
    EXPECT_EQ(bare->mActionCtrl.mState, nQK::cCharacterActionCtrl::STATE_CONSTRUCTED) << "no resource yet";
    nQK::uCharacter* character = makeCharacter();
    for (s32 n : {-1, 3, 1000, INT32_MIN}) {
        character->mActionCtrl.setAction(n);
        EXPECT_EQ(character->mActionCtrl.mState, nQK::cCharacterActionCtrl::STATE_CONSTRUCTED) << n;
        EXPECT_EQ(character->mActionCtrl.mActionNo, -1) << n;
        EXPECT_EQ(character->mActionCtrl.mScheduler.getScheduler(), nullptr) << n;
    }
    character->mActionCtrl.update();
    EXPECT_EQ(layer(*character, 0).mMotionNo, uModelMotion::NO_MOTION) << "update does nothing before an action";
}

TEST_F(CharacterTest, TheIdleActionPlaysTheBodyMotionAndReportsItsEndOncePerPass) {
    nQK::uCharacter* character = makeCharacter();
    character->mActionCtrl.setAction(0);
    nQK::cCharacterActionCtrl& action = character->mActionCtrl;
    EXPECT_EQ(action.mState, nQK::cCharacterActionCtrl::STATE_RUNNING);
    EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion) << "the first frame applies at the attach";
    EXPECT_EQ(mpResource->getMotion(0)->getScheduler()->getTrack(1)->mLineOrParent, sAppUnit::LINE_CHARACTER)
        << "the timeline is stamped with the character's line";
    EXPECT_EQ(character->getMoveLine(), u32(sAppUnit::LINE_CHARACTER));
    EXPECT_EQ(action.mScheduler.getMoveLine(), u32(cUnit::MOVE_LINE_NONE)) << "only the controller steps it";
    action.setSpeed(1.0f);
    std::vector<u8> ends;
    for (u32 frame = 0; frame < 2 * kIdleFrames + 2; ++frame) {
        action.update();
        ends.push_back(action.mEndState);
    }
    EXPECT_EQ(ends[kIdleFrames - 3], nQK::cCharacterActionCtrl::END_RUNNING);
    EXPECT_EQ(ends[kIdleFrames - 2], nQK::cCharacterActionCtrl::END_REACHED) << "the looping end is seen one frame early";
    for (u32 i = kIdleFrames - 1; i < ends.size(); ++i) EXPECT_EQ(ends[i], nQK::cCharacterActionCtrl::END_ENDED) << i;

    // The same action again restarts at frame 0 and keeps the end state.
    action.setAction(0);
    EXPECT_NEAR(action.mScheduler.getFrameF(), 0.0f, nQK::cCharacterActionCtrl::APPLY_STEP)
        << "frame 0 and the attach step";
    EXPECT_EQ(action.mEndState, nQK::cCharacterActionCtrl::END_ENDED);
    action.setAction(1);
    EXPECT_EQ(action.mEndState, nQK::cCharacterActionCtrl::END_RUNNING) << "another action starts afresh";
}

TEST_F(CharacterTest, BackwardsAnActionEndsAtFrameZero) {
    nQK::uCharacter* character = makeCharacter();
    nQK::cCharacterActionCtrl& action = character->mActionCtrl;
    action.setAction(1);
    action.setSpeed(-1.0f);
    action.mScheduler.setFrameF(3.0f);
    std::vector<u8> ends;
    for (u32 i = 0; i < 5; ++i) {
        action.update();
        ends.push_back(action.mEndState);
    }
    EXPECT_EQ(ends[1], nQK::cCharacterActionCtrl::END_RUNNING);
    EXPECT_EQ(ends[2], nQK::cCharacterActionCtrl::END_REACHED) << "frame 0 is reached in the third step";
    EXPECT_EQ(ends[3], nQK::cCharacterActionCtrl::END_ENDED);
}

TEST_F(CharacterTest, BlendQueriesAndRemovals) {
    nQK::uCharacter* character = makeCharacter();
    nQK::cCharacterActionCtrl& action = character->mActionCtrl;
    EXPECT_FALSE(action.isBlend1Ended());
    EXPECT_TRUE(action.isBlend2Ended());
    EXPECT_TRUE(action.isBlend3Ended());
    action.setBlend1(-1, false, false);
    EXPECT_EQ(action.mBlendNo1, -1);

    action.setAction(0);
    action.setBlend1(2, false, false);
    EXPECT_EQ(layer(*character, 1).mMotionNo, kJawMoving);
    layer(*character, 0).mMotionNo = uModelMotion::NO_MOTION;
    action.setBlend1(-1, false, false);
    EXPECT_EQ(action.mBlendScheduler1.getScheduler(), nullptr);
    EXPECT_EQ(layer(*character, 1).mMotionNo, uModelMotion::NO_MOTION) << "layer 1 stops";
    EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion) << "the action timeline writes again";

    action.setBlend3(1);
    const f32 frame = action.mBlendScheduler3.getFrameF();
    action.update();
    action.setBlend3(1);
    EXPECT_GT(action.mBlendScheduler3.getFrameF(), frame) << "the current blend 3 again restarts nothing";
}

TEST_F(CharacterTest, TheFacialRemapPicksTalkWhileTalkingAndWaitOtherwise) {
    nQK::uFSMCharacter* character = makeCharacter();
    character->setAction(0);
    character->setLowerFacial(1);
    character->mActionCtrl.setBlend1(1, true, true);
    character->mTalkingBlendNo = 2;
    character->mBlendNo1Request = -1;
    EXPECT_EQ(character->mActionCtrl.mBlendNo1, 1);

    // Frame by frame: the body on layer 0, the jaw on layer 1.
    struct Step {
        bool talking;
        u32 jaw;
    } steps[] = {{false, kJawClosed}, {true, kJawMoving}, {true, kJawMoving}, {false, kJawClosed},
                 {false, kJawClosed}, {true, kJawMoving}};
    f32 bodyFrame = -1.0f;
    for (const Step& step : steps) {
        character->mState = step.talking ? character->mState | nQK::uCharacter::STATE_TALKING
                                         : character->mState & ~nQK::uCharacter::STATE_TALKING;
        character->move();
        EXPECT_EQ(layer(*character, 0).mMotionNo, kIdleMotion);
        EXPECT_EQ(layer(*character, 1).mMotionNo, step.jaw) << step.talking;
        EXPECT_GT(layer(*character, 0).mFrame, bodyFrame) << "the body motion keeps running";
        bodyFrame = layer(*character, 0).mFrame;
    }
}

// ---- Fades ----

TEST_F(CharacterTest, AlphaFadeInHalfwayAfterFiveFramesAndScaled) {
    nQK::uCharacter* character = makeCharacter();
    nQK::cCharacterAlphaFadeCtrl& fade = character->mAlphaFadeCtrl;
    character->mTransparency = 0.0f;
    fade.start(nQK::cCharacterFadeCtrl::FADE_IN, 0.0f);
    EXPECT_EQ(character->mTransparency, 1.0f) << "a fade of no length shows at once";
    fade.start(nQK::cCharacterFadeCtrl::FADE_OUT, 0.0f);
    EXPECT_EQ(character->mTransparency, 0.0f);

    fade.start(nQK::cCharacterFadeCtrl::FADE_IN, 10.0f);
    for (u32 i = 1; i <= 9; ++i) {
        fade.update();
        EXPECT_NEAR(character->mTransparency, 0.1f * f32(i), 1e-5f) << i;
        EXPECT_EQ(fade.isFading(), character->mTransparency < 0.95f) << i;
    }
    fade.update();
    EXPECT_EQ(character->mTransparency, 1.0f);
    EXPECT_FALSE(fade.isFading());

    fade.setAlpha(2.0f);
    EXPECT_EQ(fade.mAlphaScale, 1.0f);
    fade.setAlpha(0.5f);
    auto* shadow = kxNew<nQK::uAppModel>();
    mUnits.push_back(shadow);
    character->mShadowModel.set(shadow);
    fade.start(nQK::cCharacterFadeCtrl::FADE_IN, 4.0f);
    for (u32 i = 0; i < 4; ++i) fade.update();
    EXPECT_EQ(character->mTransparency, 0.5f);
    EXPECT_EQ(shadow->mTransparency, 0.25f);
}

TEST_F(CharacterTest, ADelayedFadeHoldsItsStartValue) {
    nQK::uCharacter* character = makeCharacter();
    nQK::cCharacterAlphaFadeCtrl& fade = character->mAlphaFadeCtrl;
    fade.start(nQK::cCharacterFadeCtrl::FADE_IN, 4.0f);
    fade.mDelay = 2.0f;
    fade.update();
    EXPECT_EQ(character->mTransparency, 0.0f);
    EXPECT_TRUE(fade.isFading());
    fade.update();
    EXPECT_EQ(character->mTransparency, 0.0f) << "the delay ran out in this frame";
    fade.update();
    EXPECT_NEAR(character->mTransparency, 0.25f, 1e-6f);
    fade.mSpeed = 0.0f;
    fade.update();
    EXPECT_NEAR(character->mTransparency, 0.25f, 1e-6f) << "a stopped fade keeps its value";
    EXPECT_FALSE(fade.isFading());
}

// ---- Event controllers ----

TEST_F(CharacterTest, QuakeAndFlashArming) {
    nQK::cCharacterQuakeCtrl quake;
    quake.mPower = -1;
    quake.arm(true);
    quake.start(1);
    EXPECT_EQ(quake.mEnable, 1) << "no type: it never fires and stays armed";
    quake.mPower = 2;
    quake.start(3);
    EXPECT_EQ(quake.mEnable, 1) << "a repeat keeps the arming";
    quake.start(1);
    EXPECT_EQ(quake.mEnable, 0);
    EXPECT_EQ(quake.mRepeat, 1);
    quake.start(2);
    EXPECT_EQ(quake.mRepeat, 0) << "the last one ends the repeats";

    nQK::cCharacterFlashCtrl flash;
    flash.mEnable = 1;
    flash.flash(0);
    EXPECT_EQ(flash.mEnable, 1);
    flash.flash(1);
    EXPECT_EQ(flash.mEnable, 0);

    nQK::uCharacter* character = makeCharacter();
    character->mQuakeCtrl.arm(true);
    character->mFlashCtrl.mEnable = 1;
    character->mSeCtrl.mPlayFlag = false;
    character->mSeCtrl.mEnableStopSe = true;
    character->setAction(0);
    EXPECT_EQ(character->mQuakeCtrl.mEnable, 0);
    EXPECT_EQ(character->mFlashCtrl.mEnable, 0);
    EXPECT_TRUE(character->mSeCtrl.mPlayFlag);
    EXPECT_FALSE(character->mSeCtrl.mEnableStopSe);
}

TEST_F(CharacterTest, StopEventsDisarmThemselves) {
    nQK::cCharacterSeCtrl se;
    se.mStopSeNo = 4;
    se.stop(1);
    EXPECT_EQ(se.mStopSeNo, 4) << "not armed";
    se.mEnableStopSe = true;
    se.stop(0);
    EXPECT_TRUE(se.mEnableStopSe);
    se.mStopSeNo = -1;
    se.stop(1);
    EXPECT_FALSE(se.mEnableStopSe) << "stop 1 without an SE still disarms";
    nQK::cCharacterBgmCtrl bgm;
    bgm.mNo = 3;
    bgm.stop(1);
    EXPECT_EQ(bgm.mNo, 3);
    bgm.mEnable = true;
    bgm.stop(1);
    EXPECT_FALSE(bgm.mEnable);
    EXPECT_EQ(bgm.mNo, -1);
}

// ---- Overrides, parts and the state record ----

TEST_F(CharacterTest, OverridesLastOneFrameAndTheSeventeenthIsDropped) {
    nQK::uCharacter* character = makeCharacter();
    for (s32 i = 0; i < 17; ++i) character->setMaterialOverrideColor(i, KxVector4{1, 0, 0, 1});
    EXPECT_EQ(character->getMaterialOverrideNum(), 16u);
    EXPECT_EQ(character->getMaterialOverride(15).mPart, 15);
    character->applyMaterialOverrides();
    EXPECT_EQ(character->getMaterialOverrideNum(), 0u);
    character->addMaterialOverride(1, 256, KxVector4{});
    character->addMaterialOverride(1, -2, KxVector4{});
    EXPECT_EQ(character->getMaterialOverrideNum(), 0u) << "parts outside 0-255 (and -1) match nothing";
}

// A material of the special class id that counts the updates it is asked for.
class SpecialMaterial : public nDraw::Material {
public:
    static inline KxDTI sDTI{"SpecialMaterial", &nDraw::Material::DTI, sizeof(nDraw::Material),
                             nQK::uCharacter::SPECIAL_MATERIAL_TYPE, 0, 0};
    KxDTI* getDTI() const override { return &sDTI; }
    void updateWhileUndrawn() override { ++mUpdates; }
    u32 mUpdates = 0;
};

TEST_F(CharacterTest, SpecialMaterialsAreUpdatedOnlyWhileTheCharacterIsNotDrawnOnItsLine) {
    nQK::uCharacter* character = makeCharacter();
    ASSERT_GE(character->getMaterialNum(), 1u);
    nDraw::Material* original = character->getMaterial(0);
    original->addRef();
    SpecialMaterial special;  // holds its own first reference
    character->setMaterial(&special, 0);
    sAppUnit::MoveLine& line = mpUnits->getMoveLine(nQK::uCharacter::MOVE_LINE);
    line.setDraw(true);
    character->setDraw(true);
    character->setShown(true);
    character->updateSpecialMaterials();
    EXPECT_EQ(special.mUpdates, 0u) << "drawn on its line: the draw serves the material";
    character->setShown(false);
    character->updateSpecialMaterials();
    EXPECT_EQ(special.mUpdates, 1u);
    character->setShown(true);
    line.setDraw(false);
    character->updateSpecialMaterials();
    EXPECT_EQ(special.mUpdates, 2u);
    character->setMaterial(original, 0);
    original->release();
    EXPECT_EQ(special.decRef(), 0);
}

TEST_F(CharacterTest, MaterialControlsAnimateTheirPartAndAControlWithoutPartOnlyReads) {
    nQK::uCharacter* character = makeCharacter();
    ASSERT_GE(character->getMaterialNum(), 2u);
    nDraw::Material* eye = character->getMaterial(1);
    eye->setID(7);
    eye->setAnimation(nQK::cCharacterMaterial::ANIMATION_SLOT, -1);
    nQK::cCharacterMaterial& control = character->mMaterialCtrl.mMaterial[3];
    control.mControlId = 7;
    KxPropertyList list;
    control.buildPropertyList(list);
    KxProperty* update = list.findByName("UpdateMaterialAnimation2");
    ASSERT_NE(update, nullptr);
    std::vector<s32> seen;
    for (u32 i = 0; i < 11; ++i) {
        update->setArrayCount(1);
        update->fireEvent();
        seen.push_back(eye->getAnimation(nQK::cCharacterMaterial::ANIMATION_SLOT));
    }
    EXPECT_EQ(seen, (std::vector<s32>{0, 1, 2, 3, 4, 5, 6, 4, 5, 6, 4}));
    control.setMaterialAnimation2(5);
    control.setMaterialAnimation2(3);
    EXPECT_EQ(control.getMaterialAnimation2(), 5) << "3 does not restart a running 3-6";
    control.updateMaterialAnimation2(0);
    EXPECT_EQ(control.getMaterialAnimation2(), 5) << "event 0 is none";

    control.setBaseColor(KxVector4{1, 0, 0, 1});
    EXPECT_EQ(character->getMaterialOverrideNum(), 1u);
    EXPECT_EQ(character->getMaterialOverride(0).mPart, 7);
    character->applyMaterialOverrides();
    EXPECT_EQ(character->getMaterialOverrideNum(), 0u);

    nQK::cCharacterMaterial& unnamed = character->mMaterialCtrl.mMaterial[0];
    unnamed.setBaseColor(KxVector4{1, 0, 0, 1});
    unnamed.setBaseUVScale(KxVector2{2, 2});
    unnamed.setMaterialAnimation2(1);
    EXPECT_EQ(character->getMaterialOverrideNum(), 0u) << "a control without a part ignores writes";
    const KxVector4 first = character->getMaterial(0)->getBaseColor();
    EXPECT_EQ(unnamed.getBaseColor().x, first.x) << "and reads material 0";
    EXPECT_EQ(unnamed.getBaseColor().w, first.w);
    EXPECT_EQ(unnamed.getMaterialAnimation2(), -1);
    // Without a material resource no texture entry can be named, whichever
    // material number is asked (past the count reads the last).
    for (s32 number : {-1, 1, 1000}) {
        unnamed.mControlId = number;
        EXPECT_EQ(unnamed.getTexture(), nullptr) << number;
    }
    unnamed.mControlId = -1;

    character->setAction(0);
    EXPECT_EQ(control.mControlId, -1) << "an action start clears the parts";
}

TEST_F(CharacterTest, PartsDisplayHas128BitsAndTheBitmapFillsTheRestWithZero) {
    nQK::uCharacter* character = makeCharacter();
    KxPropertyList list;
    character->mMotionCtrl.buildPropertyList(list);
    KxProperty* parts = list.findByName("PartsDisp");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->getArrayCount(), 128u);
    character->mMotionCtrl.setPartsDisp(false, 5);
    character->mMotionCtrl.setPartsDisp(false, 128);
    character->mMotionCtrl.setPartsDisp(false, 0xFFFFFFFF);
    u32 bits[nQK::uCharacter::PARTS_DISP_WORDS];
    std::memset(bits, 0xAB, sizeof bits);
    character->getPartsDispBits(bits);
    EXPECT_EQ(bits[0], ~(1u << 5));
    for (u32 word = 1; word < 4; ++word) EXPECT_EQ(bits[word], ~0u) << word;
    for (u32 word = 4; word < 16; ++word) EXPECT_EQ(bits[word], 0u) << word;
}

TEST_F(CharacterTest, StampingNeedsTwoTrackRecords) {
    ScheduleFile file;
    ScheduleTrack one;
    one.mKind = rScheduler::KIND_NAMED;
    file.mTracks = {one};
    std::vector<u8> bytes = file.build();
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    Owned<rScheduler> timeline(kxNew<rScheduler>());
    ASSERT_TRUE(timeline->load(stream));
    EXPECT_FALSE(timeline->setTrackLine(1, 8));
    EXPECT_TRUE(timeline->setTrackLine(0, 8));
    EXPECT_EQ(timeline->getTrack(0)->mLineOrParent, 8u);
}

TEST_F(CharacterTest, StoreWithoutAShadowCharacterAndRestoreTheRecord) {
    nQK::uCharacter* character = makeCharacter();
    character->setAction(1);
    character->mState |= nQK::uCharacter::STATE_SHADOW_CHARACTER | nQK::uCharacter::STATE_FORCED_TALKING;
    character->mEyeSideState = -2;
    character->mEyeUpDownState = 1;
    character->setLowerFacial(1);
    character->mPos = KxVector3{1, 2, 3, 0};
    character->mScriptRotY.mEnd = 45.0f;
    character->mScriptRotY.mDuration = 10.0f;
    character->mScriptPos.mEnd = KxVector3{5, 6, 7, 0};
    character->mScriptPos.mDuration = 4.0f;
    nQK::cCharacterStateRecord record;
    character->storeState(&record);
    EXPECT_EQ(character->mState & nQK::uCharacter::STATE_SHADOW_CHARACTER, 0u);
    f32 offset[4];
    std::memcpy(offset, record.mBytes + 0x20, sizeof offset);
    for (f32 v : offset) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(record.mBytes[0x0C], 1);

    nQK::uCharacter* copy = makeCharacter();
    copy->restoreState(&record);
    copy->restoreScriptPos(&record);
    copy->restoreScriptRotY(&record);
    copy->restoreTransform(&record);
    EXPECT_EQ(copy->mActionNo, 1);
    EXPECT_EQ(copy->mActionCtrl.mActionNo, 1);
    EXPECT_EQ(copy->getLowerFacial(), 1u);
    EXPECT_EQ(copy->mEyeSideState, -2);
    EXPECT_EQ(copy->mEyeUpDownState, 1);
    EXPECT_NE(copy->mState & nQK::uCharacter::STATE_FORCED_TALKING, 0u);
    EXPECT_EQ(copy->mPlaceNo, nQK::uCharacter::DEFAULT_PLACE);
    EXPECT_EQ(copy->mPos.y, 2.0f);
    EXPECT_EQ(copy->mScriptRotY.mEnd, 45.0f);
    EXPECT_EQ(copy->mScriptRotY.mTime, 10.0f) << "a restored move counts as finished";
    EXPECT_EQ(copy->mScriptPos.mEnd.z, 7.0f);
    EXPECT_EQ(copy->mScriptPos.mTime, 4.0f);
    EXPECT_FALSE(copy->mSeCtrl.mPlayFlag);
}

TEST_F(CharacterTest, RestoreKeepsOutOfRangeNumbersOut) {
    nQK::uCharacter* character = makeCharacter();
    nQK::cCharacterStateRecord record;
    std::memset(record.mBytes, 0xFF, sizeof record.mBytes);
    record.mBytes[0x02] = 0x40;  // action 0xFF40
    record.mBytes[0x38] = 9;     // upper facial past the one description
    character->restoreState(&record);
    EXPECT_EQ(character->mActionCtrl.mActionNo, -1) << "an action past the list is not set";
    EXPECT_EQ(character->getUpperFacial(), 0u);
    EXPECT_EQ(character->getLowerFacial(), 0u);
    EXPECT_EQ(character->mPositionNo, -1) << "no POSITION table: no position";
    EXPECT_EQ(character->mPatternByte, -1);
    EXPECT_EQ(character->mRequestedPattern, -1);
    EXPECT_EQ(character->mActionCtrl.mStartFrame, 0.0f) << "a NaN frame starts at 0";
}

// ---- Class records ----

TEST(CharacterClasses, RecordsGiveTheirNumbers) {
    struct Case {
        const char* name;
        s32 id;
    } cases[] = {{"nQK::uChrNULL", 0}, {"nQK::uChr000", 1}, {"nQK::uChr010", 2}, {"nQK::uChrFREE_14", 147},
                 {"nQK::uChrFREE_12", 151}, {"nQK::uChr005", 1}, {"nQK::uChr631", 184}, {"nQK::uChr016", 19}};
    for (const Case& c : cases) {
        KxDTI* record = KxObject::DTI.findByName(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        KxObject* object = record->newInstance();
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(object->isKindOf(&nQK::uCharacter::DTI)) << c.name;
        EXPECT_EQ(static_cast<nQK::uCharacter*>(object)->mId, c.id) << c.name << ": variants keep the base number";
        EXPECT_EQ(object->getDTI(), record);
        kxDelete(object);
    }
    EXPECT_EQ(nQK::uCharacter::DTI.getId(), 0x34180075u) << "the class id the sample timelines name";
    for (u32 n = 0; n < nQK::CHARACTER_CLASS_NUM; ++n) ASSERT_NE(nQK::getCharacterClass(n), nullptr) << n;
    EXPECT_EQ(nQK::getCharacterClass(185), nullptr);
    EXPECT_EQ(nQK::getCharacterClass(2), &nQK::uChr010::DTI);
}

TEST(CharacterClasses, DeletingWithKeepMemoryFreesNothing) {
    alignas(16) static unsigned char block[sizeof(nQK::uChr010)];
    auto* character = ::new (block) nQK::uChr010();
    EXPECT_EQ(character->getDrawView(), 2u) << "a numbered character draws in view 1";
    kxDelete(character, KX_DELETE_FREE | KX_DELETE_KEEP_MEMORY);
    nQK::uChrNULL plain;
    EXPECT_EQ(plain.mId, 0);
    EXPECT_EQ(plain.getResource(), nullptr);
}

}  // namespace
