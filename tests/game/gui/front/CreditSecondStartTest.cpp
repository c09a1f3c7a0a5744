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

namespace {

// Both second parts stand while paused, go on when resumed, leave the
// screen when hidden and end at once.
template <class Credits>
void pauseResumeHideAndEnd() {
    std::unique_ptr<Credits, Deleter> credits(kxNew<Credits>());
    credits->mPart.mWorkFrames = 3;
    credits->start();
    credits->pause();
    for (int f = 0; f < 5; ++f) credits->move();
    EXPECT_EQ(credits->mRno & 0xFFu, 1u) << "paused";
    credits->resume();
    for (int f = 0; f < 3; ++f) credits->move();
    EXPECT_EQ(credits->mRno & 0xFFu, 2u) << "the run ends after its frames";
    credits->start();
    credits->hide();
    EXPECT_FALSE(credits->isShown());
    credits->end();
    EXPECT_EQ(credits->mRno & 0xFFu, 2u);
    EXPECT_EQ(credits->getSubStep(), 0u);
}

}  // namespace

// A pause keeps the sub-step and its timer; a resume without a pause keeps
// the routine as it is.
TEST_F(CreditSecondStartTest, TheVXSecondPartPausesAtItsSubStepAndFinishesByFading) {
    enterSet(sLauncher::EPISODE_VX);
    std::unique_ptr<uCreditSecondGUI, Deleter> credits(kxNew<uCreditSecondGUI>());
    credits->resume();
    EXPECT_EQ(credits->mRno, 0u) << "nothing saved";
    credits->start();
    for (int f = 0; f < 5; ++f) credits->move();
    credits->pause();
    for (int f = 0; f < 50; ++f) credits->move();
    EXPECT_EQ(credits->mRno & 0xFFu, 0u);
    EXPECT_FLOAT_EQ(credits->mScrollStartTimer, 5.0f) << "stands while paused";
    credits->resume();
    EXPECT_TRUE(credits->isRno1());
    EXPECT_EQ(credits->getSubStep(), u32(uCreditSecondGUI::STEP_WAIT));
    credits->end();
    EXPECT_EQ(credits->getSubStep(), u32(uCreditSecondGUI::STEP_FADE)) << "a finish in the first 420 frames fades at once";
    for (int f = 0; f < 19; ++f) credits->move();
    EXPECT_TRUE(credits->isRno1());
    credits->move();
    EXPECT_EQ(credits->mRno, 0u);
    EXPECT_FALSE(credits->isShown());
}

TEST_F(CreditSecondStartTest, TheQKSecondPartPausesResumesHidesAndEnds) {
    enterSet(sLauncher::EPISODE_QK);
    pauseResumeHideAndEnd<uQKCreditSecondGUI>();
}
