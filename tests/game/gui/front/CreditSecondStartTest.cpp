// The second part of the credits starts at the sound of BGM (4, 17): the QK
// part at its play position, the VX part at its stream state while the VX
// set runs.
#include <gtest/gtest.h>

#include <memory>

#include "game/gui/front/uCreditGUIs.h"
#include "game/sound/AppSoundFixture.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

class CreditSecondStartTest : public AppSoundFixture {
protected:
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        AppSoundFixture::TearDown();
    }
    // BGM (4, 17) plays the first anime stream.
    template <class Set>
    void playCreditBgm(Set* set) {
        ASSERT_NE(set, nullptr);
        set->mBGM_ANIME->list[17].type = set->mBGM_ANIME->list[0].type;
        set->mBGM_ANIME->list[17].no = set->mBGM_ANIME->list[0].no;
    }
};

}  // namespace

TEST_F(CreditSecondStartTest, TheVXPartStartsAtTheStreamStateOfItsBgm) {
    enterSet(sLauncher::EPISODE_VX);
    playCreditBgm(mpVX);
    std::unique_ptr<uCreditSecondGUI, Deleter> credits(kxNew<uCreditSecondGUI>());
    credits->start();
    EXPECT_EQ(credits->mBgmPositionOld, 0) << "no stream yet";

    mpSound->requestBgmVX(4, 17, 1.0f, false);
    streamStep(2);
    const s32 state = mpSound->getStreamStateVX(4, 17);
    ASSERT_EQ(state, mpSound->getBgmStateVX(4, 17));
    ASSERT_NE(state, 0) << "the stream plays";
    credits->start();
    EXPECT_EQ(credits->mBgmPositionOld, state);
    EXPECT_EQ(credits->isRno1(), true);
}

// A pause keeps the sub-step and its timer; a resume without a pause keeps
// the routine as it is.
TEST_F(CreditSecondStartTest, TheVXSecondPartPausesAtItsSubStepAndFinishesByFading) {
    enterSet(sLauncher::EPISODE_VX);
    std::unique_ptr<uCreditSecondGUI, Deleter> credits(kxNew<uCreditSecondGUI>());
    credits->pause(false);
    EXPECT_EQ(credits->mRno, 0u) << "nothing saved";
    credits->start();
    for (int f = 0; f < 5; ++f) credits->move();
    credits->pause(true);
    for (int f = 0; f < 50; ++f) credits->move();
    EXPECT_EQ(credits->mRno & 0xFFu, 0u);
    EXPECT_FLOAT_EQ(credits->mScrollStartTimer, 5.0f) << "stands while paused";
    credits->pause(false);
    EXPECT_TRUE(credits->isRno1());
    EXPECT_EQ(credits->getSubStep(), u32(uCreditSecondGUI::STEP_WAIT));
    credits->finish();
    EXPECT_EQ(credits->getSubStep(), u32(uCreditSecondGUI::STEP_FADE)) << "a finish in the first 420 frames fades at once";
    for (int f = 0; f < 19; ++f) credits->move();
    EXPECT_TRUE(credits->isRno1());
    credits->move();
    EXPECT_EQ(credits->mRno, 0u);
    EXPECT_FALSE(credits->isShown());
}

TEST_F(CreditSecondStartTest, TheQKPartStartsAtThePlayPositionOfItsBgm) {
    enterSet(sLauncher::EPISODE_QK);
    playCreditBgm(mpQK);
    std::unique_ptr<uQKCreditSecondGUI, Deleter> credits(kxNew<uQKCreditSecondGUI>());
    credits->mBgmPositionOld = 7;
    credits->startScroll();
    EXPECT_EQ(credits->mBgmPositionOld, 0u) << "no stream yet";

    mpSound->requestBgmQK(4, 17, 1.0f, false);
    streamStep(2);
    const s32 position = mpSound->getBgmPositionQK(4, 17);
    credits->startScroll();
    EXPECT_EQ(credits->mBgmPositionOld, u32(position));
    EXPECT_TRUE(credits->isShown());
}
