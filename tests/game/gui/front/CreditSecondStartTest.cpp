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
    credits->mPart.mStartValue = -5;
    credits->start();
    EXPECT_EQ(credits->mPart.mStartValue, 0) << "no stream yet";

    mpSound->requestBgmVX(4, 17, 1.0f, false);
    streamStep(2);
    const s32 state = mpSound->getStreamStateVX(4, 17);
    ASSERT_EQ(state, mpSound->getBgmStateVX(4, 17));
    ASSERT_NE(state, 0) << "the stream plays";
    credits->start();
    EXPECT_EQ(credits->mPart.mStartValue, state);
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

TEST_F(CreditSecondStartTest, TheVXSecondPartPausesResumesHidesAndEnds) {
    enterSet(sLauncher::EPISODE_VX);
    pauseResumeHideAndEnd<uCreditSecondGUI>();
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
