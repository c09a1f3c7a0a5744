// The sound controllers of a VX character over the sample sound data: the
// play event's variants with the accompanying effect, the playing check,
// the armed stop, the stop of the character's own effects when it goes, and
// the BGM stop that fires once per enabling.
#include <gtest/gtest.h>

#include "game/setvx/character/uCharacter.h"
#include "game/sound/AppSoundFixture.h"

namespace {

// SE type 3 numbers 10 and 12 play requests 0 and 1 of the sample bank.
constexpr u32 kType = 3;
constexpr u32 kNumber = 10;
constexpr u32 kSecond = 12;

class VXCharacterSeTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        enterSet(sLauncher::EPISODE_VX);
        nameBank(34, "sound\\se\\qk_se_001");
        mpSound->loadSeBankVX(34);
        nameSound(kNumber, 34, 0);
        nameSound(kSecond, 34, 1);
        mpCharacter = makeCharacter();
        mSe = &mpCharacter->mSeCtrl;
        mSe->mSeType = kType;
        mSe->mSeNo = kNumber;
    }
    void TearDown() override {
        mpSound->stopAllSeNow();
        kxDelete(mpCharacter);
        AppSoundFixture::TearDown();
    }
    nVX::uCharacter* makeCharacter() {
        auto* character = kxNew<nVX::uCharacter>();
        character->setBeFlag(cUnit::BE_ALIVE);
        return character;
    }
    bool playing(u32 number) {
        step();
        return mpSound->isSePlayingVX(s32(kType), s32(number));
    }
    void armSecond() {
        mSe->setSecondArmed(true);
        mSe->setSecondType(kType);
        mSe->setSecondNo(s32(kSecond));
    }

    nVX::uCharacter* mpCharacter = nullptr;
    nVX::cCharacterSeCtrl* mSe = nullptr;
};

TEST_F(VXCharacterSeTest, PlayVariantsChooseTheMainAndTheAccompanyingEffect) {
    struct Case {
        u32 value;
        bool main;
        bool second;
    } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, true}};
    for (const Case& c : cases) {
        mpSound->stopAllSeNow();
        step();
        armSecond();
        mSe->play(c.value);
        step();
        EXPECT_EQ(mpSound->isSePlayingVX(s32(kType), s32(kNumber)), c.main) << c.value;
        EXPECT_EQ(mpSound->isSePlayingVX(s32(kType), s32(kSecond)), c.second) << c.value;
        EXPECT_EQ(mSe->mSecondNo, c.second ? -1 : s32(kSecond)) << "one request per arming: " << c.value;
    }
    // Once requested, a later play leaves the accompanying effect alone.
    mpSound->stopAllSeNow();
    step();
    mSe->play(3);
    EXPECT_FALSE(playing(kSecond));
    // Event 5 stops the main effect and requests nothing.
    mSe->play(1);
    EXPECT_TRUE(playing(kNumber));
    mSe->play(5);
    EXPECT_FALSE(playing(kNumber));
}

TEST_F(VXCharacterSeTest, WithTheCheckASecondPlayWhileTheEffectSoundsRequestsNothing) {
    auto voices = [&] { return countVoices(mpSound->getSeBankVX(34), 0); };
    mSe->play(1);
    step();
    ASSERT_EQ(voices(), 1u);
    mSe->mCheckPlaying = true;
    mSe->play(1);
    step();
    EXPECT_EQ(voices(), 1u) << "still sounding";
    mSe->mCheckPlaying = false;
    mSe->play(1);
    step();
    EXPECT_EQ(voices(), 2u) << "a non-looping effect is requested again";
    mSe->mPlayFlag = false;
    mSe->play(1);
    step();
    EXPECT_EQ(voices(), 2u) << "without the play flag";
}

TEST_F(VXCharacterSeTest, TheStopActsOnlyWhileArmedAndDisarmsItself) {
    mSe->play(1);
    EXPECT_TRUE(playing(kNumber));
    mSe->setStopType(kType);
    mSe->setStopNo(s32(kNumber));
    mSe->stop(1);
    EXPECT_TRUE(playing(kNumber)) << "unarmed: nothing";
    EXPECT_EQ(mSe->mStopNo, s32(kNumber)) << "not even the number is reset";
    mSe->setStopArmed(true);
    mSe->stop(0);
    EXPECT_TRUE(mSe->mStopArmed) << "0 keeps the arming";
    EXPECT_EQ(mSe->mStopNo, -1);
    mSe->setStopNo(s32(kNumber));
    mSe->stop(1);
    EXPECT_FALSE(playing(kNumber));
    EXPECT_FALSE(mSe->mStopArmed);
    EXPECT_EQ(mSe->mStopNo, -1);
}

TEST_F(VXCharacterSeTest, DestroyingACharacterStopsItsOwnEffectNumber) {
    // A source-less request, so that only the controller's own stop acts.
    mpSound->requestSeVX(s32(kType), s32(kSecond), nullptr, false);
    ASSERT_TRUE(playing(kSecond));
    nVX::uCharacter* other = makeCharacter();
    other->mSeCtrl.mSeType = kType;
    other->mSeCtrl.mSeNo = kNumber;
    kxDelete(other);
    EXPECT_TRUE(playing(kSecond)) << "another number plays on";
    nVX::uCharacter* owner = makeCharacter();
    owner->mSeCtrl.mSeType = kType;
    owner->mSeCtrl.mSeNo = kSecond;
    kxDelete(owner);
    EXPECT_FALSE(playing(kSecond));
}

TEST_F(VXCharacterSeTest, TheBgmStopFiresOncePerEnabling) {
    nVX::cCharacterBgmCtrl& bgm = mpCharacter->mBgmCtrl;
    bgm.mNo = 4;
    bgm.stop(1);
    EXPECT_EQ(bgm.mNo, 4) << "not enabled";
    bgm.mEnable = true;
    bgm.stop(0);
    EXPECT_TRUE(bgm.mEnable) << "0 is no event";
    bgm.stop(1);
    EXPECT_FALSE(bgm.mEnable);
    EXPECT_EQ(bgm.mNo, -1);
}

}  // namespace
