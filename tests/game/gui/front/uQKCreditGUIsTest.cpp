// The nQK ending credits without their layouts: the cards the first part
// accepts, the Japanese scroll's stretches and fade, the page series of the
// other languages with its group moves, the pause, the skip in both kinds
// and a language change while the credits run.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/gui/front/uCreditGUIs.h"
#include "gui/system/sGUI.h"

namespace {

using QKSecondPart = uQKCreditSecondGUI;

struct QKCreditDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

class QKCreditTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
        setLanguage(0);
    }
    void TearDown() override {
        mpSecond.reset();
        kxDelete(mpGUI);
    }
    void setLanguage(u32 language) {
        mpGUI->setLanguage(language, 0);
        mpGUI->setLanguage(language, 1);
    }
    // Moves until the routine ends or `limit` frames have passed; answers
    // the frames moved.
    u32 runToIdle(u32 limit = 100000) {
        u32 frames = 0;
        while (mpSecond->isRno1() && frames < limit) {
            mpSecond->move();
            ++frames;
        }
        return frames;
    }
    u32 runUntilSubStep(u32 subStep, u32 limit = 100000) {
        u32 frames = 0;
        while (mpSecond->isRno1() && mpSecond->getSubStep() != subStep && frames < limit) {
            mpSecond->move();
            ++frames;
        }
        return frames;
    }

    sGUI* mpGUI = nullptr;
    std::unique_ptr<QKSecondPart, QKCreditDeleter> mpSecond{kxNew<QKSecondPart>()};
};

TEST_F(QKCreditTest, CardsOutsideTheTableAreIgnoredAndACardHidesWhenItEnds) {
    std::unique_ptr<uQKCreditFirstGUI, QKCreditDeleter> first(kxNew<uQKCreditFirstGUI>());
    for (s32 card : {-1, 13, 40}) {
        first->showCredit(card);
        EXPECT_FALSE(first->isShowing()) << card;
        EXPECT_FALSE(first->mCardShown) << card;
    }
    first->showCredit(1);
    EXPECT_EQ(first->mCardSequence, 1000022u);
    first->showCredit(12);
    EXPECT_TRUE(first->isShowing());
    EXPECT_EQ(first->mCardSequence, 1000017u) << "a new card replaces the running one";
    first->move();
    EXPECT_FALSE(first->isShowing()) << "no card animation to wait for";
    EXPECT_EQ(first->mCardSequence, u32(uQKCreditFirstGUI::SEQ_HIDDEN));
    EXPECT_FALSE(first->mCardShown);
}

TEST_F(QKCreditTest, ShowAtStartStandsTheLayerAtItsStartForOneUpdate) {
    mpSecond->mLayerX = 500.0f;
    mpSecond->mScrollPosition = 500.0f;
    mpSecond->showAtStart();
    EXPECT_TRUE(mpSecond->isShown());
    EXPECT_EQ(mpSecond->getSubStep(), u32(QKSecondPart::STEP_AT_START));
    EXPECT_EQ(mpSecond->mLayerX, 0.0f);
    EXPECT_EQ(runToIdle(), 1u);
    EXPECT_TRUE(mpSecond->isShown());
}

// The start waits past 10, the first stretch stands for 30 (the speed
// starts at -1), moves at 5.48 and stops exactly at 34770; the next
// stretches move at once with the speed the one before left.
TEST_F(QKCreditTest, TheJapaneseScrollRunsItsStretchesToTheirStopsAndFades) {
    mpSecond->startScroll();
    EXPECT_EQ(mpSecond->getSubStep(), u32(QKSecondPart::STEP_SCROLL_START));
    EXPECT_EQ(mpSecond->mScrollSpeed, -1.0f);
    EXPECT_EQ(runUntilSubStep(3), 11u);
    for (int f = 0; f < 29; ++f) mpSecond->move();
    EXPECT_EQ(mpSecond->mLayerX, 0.0f) << "the first 30 stand still";
    mpSecond->move();
    EXPECT_FLOAT_EQ(mpSecond->mScrollSpeed, 5.48f);
    EXPECT_EQ(mpSecond->mLayerX, 5.0f) << "PosX is the integer part";
    mpSecond->move();
    EXPECT_EQ(mpSecond->mLayerX, 10.0f);

    runUntilSubStep(4);
    EXPECT_EQ(mpSecond->mLayerX, 34770.0f);
    EXPECT_FLOAT_EQ(mpSecond->mScrollSpeed, 0.535f);
    const f32 before = mpSecond->mScrollPosition;
    mpSecond->move();
    EXPECT_FLOAT_EQ(mpSecond->mScrollPosition, before + 0.535f) << "moves at once";

    runUntilSubStep(5);
    EXPECT_EQ(mpSecond->mLayerX, 34915.0f);
    EXPECT_FLOAT_EQ(mpSecond->mScrollSpeed, 4.535f);
    EXPECT_EQ(runUntilSubStep(6), 275u);
    runUntilSubStep(7);
    EXPECT_EQ(mpSecond->mLayerX, 38575.0f);
    EXPECT_EQ(runUntilSubStep(QKSecondPart::STEP_FADE_OUT), 330u);
    EXPECT_TRUE(mpSecond->isShown());
    EXPECT_EQ(runToIdle(), 20u);
    EXPECT_FALSE(mpSecond->isShown());
    EXPECT_FLOAT_EQ(mpSecond->mLayerAlpha, 0.05f);
}

TEST_F(QKCreditTest, PausingMidStretchFreezesPositionAndTimersAndResumesFromThem) {
    mpSecond->startScroll();
    runUntilSubStep(3);
    for (int f = 0; f < 45; ++f) mpSecond->move();
    const f32 position = mpSecond->mScrollPosition;
    const f32 timer = mpSecond->mScrollSpeedUpdateTimer;
    const u32 word = mpSecond->mRno;
    mpSecond->setPaused(true);
    mpSecond->setPaused(true);
    EXPECT_EQ(mpSecond->mRno, 0u);
    for (int f = 0; f < 200; ++f) mpSecond->move();
    EXPECT_EQ(mpSecond->mScrollPosition, position);
    EXPECT_EQ(mpSecond->mScrollSpeedUpdateTimer, timer);
    mpSecond->setPaused(false);
    EXPECT_EQ(mpSecond->mRno, word) << "a second pause keeps the routine saved first";
    mpSecond->move();
    EXPECT_FLOAT_EQ(mpSecond->mScrollPosition, position + 5.48f);
}

TEST_F(QKCreditTest, FinishFadesTheJapaneseScrollAndEndsThePagesAtTheNextUpdate) {
    mpSecond->startScroll();
    runUntilSubStep(4);
    mpSecond->finish();
    EXPECT_EQ(mpSecond->getSubStep(), u32(QKSecondPart::STEP_FADE_OUT));
    mpSecond->move();
    EXPECT_FLOAT_EQ(mpSecond->mLayerAlpha, 1.0f);
    EXPECT_EQ(runToIdle(), 19u) << "the fade lasts 20";
    EXPECT_FALSE(mpSecond->isShown());

    setLanguage(1);
    mpSecond->startScroll();
    EXPECT_EQ(mpSecond->getSubStep(), u32(QKSecondPart::STEP_PAGES_START));
    for (int f = 0; f < 500; ++f) mpSecond->move();
    mpSecond->finish();
    EXPECT_EQ(runToIdle(), 1u);
    EXPECT_FALSE(mpSecond->isShown());
}

// Each page comes in (2) for 10, holds (1) for its group's time, leaves
// (3) for 10, then a gap of 20, or 840 past the last page of group 5.
TEST_F(QKCreditTest, ThePageSeriesShowsEveryGroupInOrderWithItsTimings) {
    setLanguage(1);
    mpSecond->startScroll();
    struct Entry {
        s32 group;
        s32 index;
        u32 frame;
    };
    std::vector<Entry> ins;
    std::vector<Entry> outs;
    std::vector<std::pair<u32, u32>> holds;
    u32 frame = 0;
    u32 sequence = mpSecond->mStaffSequence;
    while (mpSecond->isRno1() && frame < 20000) {
        mpSecond->move();
        ++frame;
        if (mpSecond->mStaffSequence == sequence) continue;
        sequence = mpSecond->mStaffSequence;
        const Entry entry{mpSecond->mPageGroup, mpSecond->mPageIndex, frame};
        if (sequence == QKSecondPart::SEQ_STAFF_IN) ins.push_back(entry);
        if (sequence == QKSecondPart::SEQ_STAFF_OUT) outs.push_back(entry);
        if (sequence == QKSecondPart::SEQ_STAFF_HOLD) holds.push_back({u32(entry.group), frame});
    }
    EXPECT_FALSE(mpSecond->isShown());
    const std::vector<std::pair<s32, s32>> expected = {
        {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
        {2, 5}, {2, 6}, {2, 7}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4},
        {5, 5}, {5, 6}, {6, 0}};
    ASSERT_EQ(outs.size(), expected.size());
    ASSERT_GE(ins.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ins[i].group, expected[i].first);
        EXPECT_EQ(ins[i].index, expected[i].second);
        EXPECT_EQ(outs[i].group, expected[i].first);
        EXPECT_EQ(QKSecondPart::pageTexture(ins[i].group, ins[i].index) >= 0, true);
    }
    EXPECT_EQ(ins[0].frame, 401u);
    const struct {
        size_t page;
        u32 hold;
        u32 gapAfter;
    } timings[] = {{0, 180, 32}, {8, 150, 32}, {17, 150, 32}, {26, 180, 32}, {27, 180, 852}};
    for (const auto& t : timings) {
        SCOPED_TRACE(t.page);
        EXPECT_EQ(outs[t.page].frame - holds[t.page].second, t.hold);
        EXPECT_EQ(ins[t.page + 1].frame - outs[t.page].frame, t.gapAfter);
    }
    EXPECT_EQ(outs.back().frame - holds.back().second, 270u) << "group 6 holds 270";
}

// The kind is read at each update: sub-steps of the other kind end it.
TEST_F(QKCreditTest, ALanguageChangeSwitchesTheStepKindAtTheNextUpdate) {
    mpSecond->startScroll();
    runUntilSubStep(3);
    setLanguage(1);
    EXPECT_EQ(runToIdle(), 1u) << "a scroll step is no page step";

    mpSecond->startScroll();
    for (int f = 0; f < 420; ++f) mpSecond->move();
    ASSERT_EQ(mpSecond->getSubStep(), 11u);
    setLanguage(0);
    EXPECT_EQ(runToIdle(), 1u) << "a page step is no scroll step";
}

}  // namespace
