// The SE controller of a QK character over the sample sound data: the stop
// event that needs no arming, the follow-up SE requested once, the event
// that plays only the follow-up, and the SEs requested from the character.
#include <gtest/gtest.h>

#include "game/setqk/character/uCharacter.h"
#include "game/sound/AppSoundFixture.h"

namespace {

// SE type 3 number 10 plays request 0 of the sample bank.
constexpr u32 kType = 3;
constexpr u32 kNumber = 10;

class CharacterSeTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        enterSet(sLauncher::EPISODE_QK);
        nameBank(34, "sound\\se\\qk_se_001");
        mpSound->loadSeBankQK(34);
        nameSound(kNumber, 34, 0);
        mpCharacter = kxNew<nQK::uCharacter>();
        mpCharacter->setBeFlag(cUnit::BE_ALIVE);
        mSe = &mpCharacter->mSeCtrl;
        mSe->mSeType = kType;
        mSe->mSeNo = kNumber;
    }
    void TearDown() override {
        mpSound->stopAllSeNow();
        kxDelete(mpCharacter);
        AppSoundFixture::TearDown();
    }
    bool playing() {
        step();
        return mpSound->isSePlayingQK(s32(kType), s32(kNumber));
    }

    nQK::uCharacter* mpCharacter = nullptr;
    nQK::cCharacterSeCtrl* mSe = nullptr;
};

TEST_F(CharacterSeTest, PlayRequestsTheSeFromTheCharacterAndEventFiveStopsItUnarmed) {
    mSe->play(0);
    EXPECT_FALSE(playing()) << "0 is no event";
    mSe->play(1);
    EXPECT_TRUE(playing());
    mSe->mPlayFlag = false;
    mSe->play(5);
    EXPECT_FALSE(playing()) << "the stop event needs no play flag";
    mSe->play(1);
    EXPECT_FALSE(playing()) << "without the play flag nothing is requested";
}

TEST_F(CharacterSeTest, TheFollowUpSeIsRequestedOnceAndEventThreePlaysOnlyIt) {
    mSe->mSeNo = nQK::cCharacterSeCtrl::NO_SE;
    mSe->mFollowSeEnable = 1;
    mSe->mFollowSeType = kType;
    mSe->mFollowSeNo = s32(kNumber);
    mSe->play(2);
    EXPECT_FALSE(playing()) << "event 2 requests no follow-up";
    EXPECT_EQ(mSe->mFollowSeNo, s32(kNumber));
    mSe->play(3);
    EXPECT_TRUE(playing());
    EXPECT_EQ(mSe->mFollowSeNo, -1);
    mpSound->stopAllSeNow();
    mSe->play(3);
    EXPECT_FALSE(playing()) << "once only";

    mSe->mSeNo = kNumber;
    mSe->mFollowSeEnable = 0;
    mSe->play(3);
    EXPECT_FALSE(playing()) << "event 3 plays no SE of its own";
}

TEST_F(CharacterSeTest, ASecondPlayWhileTheFirstIsStillFiledRequestsNothing) {
    auto voices = [&] { return countVoices(mpSound->getSeBankQK(34), 0); };
    mSe->play(1);
    EXPECT_TRUE(mpSound->isSePendingQK(s32(kType), s32(kNumber)));
    mSe->play(1);
    step();
    EXPECT_EQ(voices(), 1u);
    EXPECT_FALSE(mpSound->isSePendingQK(s32(kType), s32(kNumber)));
    // Playing, the SE is no longer pending: a new play is requested.
    mSe->play(1);
    step();
    EXPECT_EQ(voices(), 2u);
}

}  // namespace
