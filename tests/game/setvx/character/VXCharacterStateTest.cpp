// The VX character's 224-byte state record over the generated character 1:
// the bytes storeState writes (and those it leaves), the state a record
// gives a new character, changes restored at their end, the fade and the
// shadow double a record brings back, and records from a damaged save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/setvx/character/uCharacterState.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/sAppUnit.h"
#include "model/support/ModelTestSupport.h"
#include "stage_writer/CharacterSamples.h"

namespace {

using Record = nVX::cCharacterStateRecord;
using nVX::uCharacter;

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();
// A character whose expression patterns need no table.
constexpr s32 kPatternCharacter = 72;

template <class T>
T at(const Record& record, u32 offset) {
    T value{};
    std::memcpy(&value, record.mBytes + offset, sizeof value);
    return value;
}

template <class T>
void put(Record& record, u32 offset, T value) {
    std::memcpy(record.mBytes + offset, &value, sizeof value);
}

class VXCharacterStateTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        std::string error;
        ASSERT_TRUE(nStageWriter::writeVXCharacterSample(mDir.path(), 1, error)) << error;
        cResource* resource = mpManager->getResource(&nVX::rCharacter::DTI, nStageWriter::vxCharacterPath(1).c_str(),
                                                     sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr);
        ASSERT_TRUE(resource->isLoaded());
        mpResource = static_cast<nVX::rCharacter*>(resource);
        ASSERT_EQ(mpResource->mFacialMotions.getLength(), 2u);
    }
    void TearDown() override {
        mpUnits.reset();
        if (mpResource != nullptr) mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    // An alive character on the character line with the sample's resource.
    uCharacter* makeCharacter(s32 id = kPatternCharacter) {
        auto* character = kxNew<nVX::uFSMCharacter>();
        character->mId = id;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        character->setBeFlag(cUnit::BE_ALIVE);
        character->mDeltaTime = 1.0f;
        character->setResource(mpResource);
        return character;
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    nVX::rCharacter* mpResource = nullptr;
};

// Character 72 at the court's mirrored position 1 of place 1, shown at
// alpha 0.6, with its looks, facial rows and flags set.
uCharacter* dress(uCharacter* c) {
    c->setPosition(1, 1);
    c->setAction(2);
    c->mPlacement |= 0x30u;
    c->mState |= uCharacter::STATE_FORCED_TALKING | uCharacter::STATE_SHADOW;
    c->mEyeSideState = -2;
    c->mEyeUpDownState = 1;
    c->mAlphaFadeCtrl.setAlpha(0.6f);
    c->fadeIn(0.0f);
    c->mExpressionBase = 3;
    c->mRequestedPattern = 5;
    c->mExpressionLength = -7;
    c->mActionCtrl.mUpperFacialIndex = 2;
    c->mActionCtrl.mLowerFacialIndex = 1;
    c->mCheckBgFader = true;
    c->setCancelCamera(true);
    return c;
}

TEST_F(VXCharacterStateTest, StoreWritesTheListedFieldsAndLeavesEveryOtherByte) {
    uCharacter* c = dress(makeCharacter());
    ASSERT_LT(c->mScale.x, 0.0f) << "the court mirrors position 1";
    Record record;
    std::memset(record.mBytes, 0xAB, sizeof record.mBytes);
    c->storeState(&record);
    EXPECT_EQ(c->mState & uCharacter::STATE_SHADOW, 0u) << "no shadow is held";

    struct Field {
        u32 offset;
        u32 width;
        s64 value;
    } fields[] = {{0, 2, kPatternCharacter}, {2, 2, 2},  {4, 4, 3},  {8, 4, s64(c->mPlacement)},
                  {12, 1, 1},                {13, 1, 1}, {14, 1, -2}, {15, 1, 1},
                  {24, 4, s64(c->mState)},   {28, 2, 1}, {30, 2, 1},  {52, 1, 3},
                  {53, 1, 5},                {54, 2, -1}, {56, 1, 2}, {57, 1, 1},
                  {58, 1, 1}};
    for (const Field& f : fields) {
        s64 value = 0;
        switch (f.width) {
        case 1: value = at<s8>(record, f.offset); break;
        case 2: value = at<s16>(record, f.offset); break;
        default: value = at<u32>(record, f.offset); break;
        }
        EXPECT_EQ(value, f.value) << "offset " << f.offset;
    }
    EXPECT_FLOAT_EQ(at<f32>(record, 16), 0.6f) << "the current value is the shown share";
    EXPECT_FLOAT_EQ(at<f32>(record, 20), 0.6f);
    EXPECT_EQ(at<f32>(record, 176), c->mPos.x);
    EXPECT_EQ(at<f32>(record, 208), c->mScale.x);
    for (u32 w : {44u, 92u, 108u, 188u, 220u}) EXPECT_EQ(at<f32>(record, w), 0.0f) << "w at " << w;
    const std::pair<u32, u32> untouched[] = {{59, 64}, {68, 80}, {120, 128}, {168, 176}};
    for (const auto& [from, to] : untouched) {
        for (u32 i = from; i < to; ++i) EXPECT_EQ(record.mBytes[i], 0xAB) << "byte " << i;
    }
}

TEST_F(VXCharacterStateTest, RestoreGivesANewCharacterTheStoredState) {
    Record record;
    dress(makeCharacter())->storeState(&record);
    uCharacter* copy = makeCharacter();
    copy->restoreState(&record);
    EXPECT_EQ(copy->getPosition(), 1);
    EXPECT_EQ(copy->getPlace(), 1);
    EXPECT_LT(copy->mScale.x, 0.0f);
    EXPECT_EQ(copy->getAction(), 2);
    EXPECT_EQ(copy->mPlacement, at<u32>(record, 8));
    const u32 started = uCharacter::STATE_NO_START | uCharacter::STATE_START_PENDING;
    EXPECT_EQ(copy->mState & started, started);
    EXPECT_NE(copy->mState & uCharacter::STATE_FORCED_TALKING, 0u);
    EXPECT_EQ(copy->mState & uCharacter::STATE_SHADOW, 0u);
    EXPECT_EQ(copy->getShadowCharacter(), nullptr);
    EXPECT_FALSE(copy->mSeCtrl.mPlayFlag);
    EXPECT_FLOAT_EQ(copy->mAlphaFadeCtrl.getAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(copy->mTransparency, 0.6f);
    EXPECT_EQ(copy->mActionCtrl.mRestoredFrame, at<f32>(record, 48));
    EXPECT_EQ(copy->mEyeSideState, -2) << "unchanged whatever the sign of the X scale";
    EXPECT_EQ(copy->mEyeUpDownState, 1);
    EXPECT_EQ(copy->mExpressionBase, 3);
    EXPECT_EQ(copy->mRequestedPattern, 5);
    EXPECT_EQ(copy->mExpressionLength, -1);
    EXPECT_EQ(copy->mActionCtrl.mUpperFacialIndex, 2u);
    EXPECT_EQ(copy->mActionCtrl.mLowerFacialIndex, 1u);
    EXPECT_TRUE(copy->mCheckBgFader);
}

TEST_F(VXCharacterStateTest, MovesTurnsAndNeckTurnsRestoreAtTheirEnd) {
    uCharacter* c = makeCharacter();
    c->startScriptMove(KxVector3{30.0f, 0.0f, -12.0f, 0.0f}, 30.0f, nInterpolator::KIND_EASE_IN_OUT, false);
    c->startScriptRotY(90.0f, 20.0f, nInterpolator::KIND_EASE_OUT, false);
    for (int i = 0; i < 5; ++i) c->advanceScript();
    ASSERT_GT(c->mScriptPos.mTime, 0.0f);
    ASSERT_LT(c->mScriptPos.mTime, c->mScriptPos.mDuration) << "stored in mid-move";
    c->mNeckConstraint.mRotY.mKind = nInterpolator::KIND_EASE_IN;
    c->mNeckConstraint.mRotY.mStart = 0.0f;
    c->mNeckConstraint.mRotY.mEnd = 40.0f;
    c->mNeckConstraint.mRotY.mTime = 4.0f;
    c->mNeckConstraint.mRotY.mDuration = 16.0f;
    Record record;
    c->storeState(&record);
    for (u32 frame : {112u, 140u, 160u}) EXPECT_EQ(at<f32>(record, frame), at<f32>(record, frame + 4)) << frame;

    uCharacter* copy = makeCharacter();
    copy->restoreScriptPos(&record);
    copy->restoreScriptRotY(&record);
    copy->restoreNeck(&record);
    EXPECT_EQ(copy->mScriptPos.mKind, nInterpolator::KIND_EASE_IN_OUT);
    EXPECT_EQ(copy->mScriptPos.mTime, 30.0f);
    EXPECT_EQ(copy->mScriptPos.mDuration, 30.0f);
    EXPECT_FLOAT_EQ(copy->mScriptPos.getValue().x, 30.0f);
    EXPECT_FLOAT_EQ(copy->mScriptPos.getValue().z, -12.0f);
    EXPECT_EQ(copy->mScriptRotY.mKind, nInterpolator::KIND_EASE_OUT);
    EXPECT_FLOAT_EQ(copy->mScriptRotY.getValue(), c->mScriptRotY.mEnd);
    EXPECT_EQ(copy->mScriptRotY.mTime, copy->mScriptRotY.mDuration);
    EXPECT_FLOAT_EQ(copy->mNeckConstraint.mRotY.getValue(), 40.0f);
    EXPECT_EQ(copy->mNeckConstraint.mRotY.mTime, 16.0f);

    copy->restoreTransform(&record);
    EXPECT_EQ(copy->mPos.x, c->mPos.x);
    EXPECT_EQ(copy->mQuat.w, c->mQuat.w);
    EXPECT_EQ(copy->mScale.y, c->mScale.y);
}

TEST_F(VXCharacterStateTest, AStoredCurrentAlphaOfZeroRestoresAFadedOutCharacter) {
    struct Case {
        f32 current;
        f32 alpha;
        f32 transparency;
        f32 keptAlpha;
    } cases[] = {{0.0f, 0.6f, 0.0f, 0.6f}, {0.25f, 0.6f, 0.6f, 0.6f}, {1.0f, 1.7f, 1.0f, 1.0f}, {0.5f, kNaN, 1.0f, 1.0f}};
    for (const Case& k : cases) {
        Record record;
        put<f32>(record, 16, k.current);
        put<f32>(record, 20, k.alpha);
        uCharacter* c = makeCharacter();
        c->restoreState(&record);
        EXPECT_FLOAT_EQ(c->mTransparency, k.transparency) << k.current << " " << k.alpha;
        EXPECT_FLOAT_EQ(c->mAlphaFadeCtrl.getAlpha(), k.keptAlpha) << k.current << " " << k.alpha;
        EXPECT_FALSE(c->mAlphaFadeCtrl.isActive()) << "applied at once";
    }
}

TEST_F(VXCharacterStateTest, StateBitElevenBringsBackAShadowWithTheStoredOffset) {
    for (bool shadowed : {true, false}) {
        Record record;
        put<u32>(record, 24, shadowed ? uCharacter::STATE_SHADOW : 0u);
        for (u32 i = 0; i < 3; ++i) put<f32>(record, 32 + 4 * i, f32(i + 1));
        uCharacter* c = makeCharacter();
        c->setCancelCamera(true);
        c->restoreState(&record);
        const nVX::uShadowCharacter* shadow = c->getShadowCharacter();
        EXPECT_EQ((c->mState & uCharacter::STATE_SHADOW) != 0, shadowed);
        if (!shadowed) {
            EXPECT_EQ(shadow, nullptr);
            continue;
        }
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->getMoveLine(), uCharacter::COMPANION_LINE);
        EXPECT_EQ(shadow->getCharacter(), c);
        EXPECT_EQ(shadow->mViewOffset.x, 1.0f);
        EXPECT_EQ(shadow->mViewOffset.y, 2.0f);
        EXPECT_EQ(shadow->mViewOffset.z, 3.0f);
        EXPECT_EQ(shadow->mForcedAnimation, 2);
        EXPECT_FLOAT_EQ(shadow->mOpacity, 0.8f);
        EXPECT_EQ(shadow->getCancelCamera(), c->getCancelCamera());

        Record again;
        c->storeState(&again);
        EXPECT_NE(at<u32>(again, 24) & uCharacter::STATE_SHADOW, 0u);
        EXPECT_EQ(at<f32>(again, 36), 2.0f);
    }
}

TEST_F(VXCharacterStateTest, FacialIndexesReapplyTheBlendsOnlyWithAnAllowedVariant) {
    // Facial row 1 of the lower face: wait motion 1, talk motion 2.
    struct Case {
        bool wait;
        bool talk;
        bool talking;
        s32 blend;
    } cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, true, 2}, {true, true, false, 1}};
    for (const Case& k : cases) {
        uCharacter* c = makeCharacter();
        c->mActionCtrl.setLowerFacial(0, k.wait, k.talk);
        ASSERT_EQ(c->mActionCtrl.mBlendNo1, 0);
        Record record;
        put<u32>(record, 24, k.talking ? uCharacter::STATE_TALKING : 0u);
        put<s8>(record, 57, 1);
        c->restoreState(&record);
        EXPECT_EQ(c->mActionCtrl.mLowerFacialIndex, 1u);
        EXPECT_EQ(c->mActionCtrl.mBlendNo1, k.blend) << k.wait << k.talk << k.talking;
    }
}

TEST_F(VXCharacterStateTest, DamagedRecordsRestoreBoundedValues) {
    struct Case {
        const char* what;
        std::function<void(Record&)> damage;
        std::function<void(const uCharacter&)> check;
    } cases[] = {
        {"facial indexes past the list",
         [](Record& r) {
             put<s8>(r, 56, 3);
             put<s8>(r, 57, -4);
         },
         [](const uCharacter& c) {
             EXPECT_EQ(c.mActionCtrl.mUpperFacialIndex, 0u);
             EXPECT_EQ(c.mActionCtrl.mLowerFacialIndex, 0u);
         }},
        {"a frame that is not a number", [](Record& r) { put<f32>(r, 48, kNaN); },
         [](const uCharacter& c) { EXPECT_EQ(c.mActionCtrl.mRestoredFrame, 0.0f); }},
        {"a negative frame", [](Record& r) { put<f32>(r, 48, -3.0f); },
         [](const uCharacter& c) { EXPECT_EQ(c.mActionCtrl.mRestoredFrame, 0.0f); }},
        {"a position and place past every table",
         [](Record& r) {
             put<s16>(r, 28, 32000);
             put<s16>(r, 30, -32000);
         },
         [](const uCharacter& c) { EXPECT_EQ(c.getPosition(), 32000); }},
        {"a negative move length",
         [](Record& r) {
             put<f32>(r, 112, 9.0f);
             put<f32>(r, 116, -4.0f);
         },
         [](const uCharacter& c) {
             EXPECT_EQ(c.mScriptPos.mDuration, 0.0f);
             EXPECT_EQ(c.mScriptPos.mTime, 0.0f);
         }},
        {"a turn frame past its length",
         [](Record& r) {
             put<f32>(r, 140, 50.0f);
             put<f32>(r, 144, 10.0f);
         },
         [](const uCharacter& c) { EXPECT_EQ(c.mScriptRotY.mTime, 10.0f); }},
        {"a neck turn with non-finite values",
         [](Record& r) {
             put<f32>(r, 152, kInf);
             put<f32>(r, 156, kNaN);
             put<f32>(r, 160, kNaN);
             put<f32>(r, 164, 8.0f);
         },
         [](const uCharacter& c) {
             EXPECT_EQ(c.mNeckConstraint.mRotY.mStart, 0.0f);
             EXPECT_EQ(c.mNeckConstraint.mRotY.mEnd, 0.0f);
             EXPECT_EQ(c.mNeckConstraint.mRotY.mTime, 8.0f);
         }},
        {"a transform with non-finite values",
         [](Record& r) {
             put<f32>(r, 176, kNaN);
             put<f32>(r, 196, kInf);
             put<f32>(r, 212, kNaN);
             put<f32>(r, 208, 2.0f);
         },
         [](const uCharacter& c) {
             EXPECT_EQ(c.mPos.x, 0.0f);
             EXPECT_EQ(c.mQuat.y, 0.0f);
             EXPECT_EQ(c.mQuat.w, 1.0f);
             EXPECT_EQ(c.mScale.y, 1.0f);
             EXPECT_EQ(c.mScale.x, 2.0f);
         }},
        {"a shadow offset that is not a number",
         [](Record& r) {
             put<u32>(r, 24, uCharacter::STATE_SHADOW);
             put<f32>(r, 32, kNaN);
         },
         [](const uCharacter& c) {
             ASSERT_NE(c.getShadowCharacter(), nullptr);
             EXPECT_EQ(c.getShadowCharacter()->mViewOffset.x, 0.0f);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Record record;
        k.damage(record);
        uCharacter* c = makeCharacter();
        c->restoreState(&record);
        c->restoreScriptPos(&record);
        c->restoreScriptRotY(&record);
        c->restoreNeck(&record);
        c->restoreTransform(&record);
        k.check(*c);
        c->move();
        c->moveLate();
        c->moveFinal();
    }
}

}  // namespace
