// The staff roll's VX parts without their layouts: the background scroll's
// 2.42875 units a frame up to its end and its time count, a reset that
// stands it at its start, the first part's page table, and the page mode of
// the second part walking its groups with their hold times.
#include "game/gui/front/uCreditGUIs.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "gui/system/sGUI.h"

namespace nCreditGUIsTest {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

TEST(CreditBackgroundTest, ScrollsAtItsSpeedToItsEndAndThenReadsTheFullTime) {
    Owned<uCreditSecondBgGUI> bg(kxNew<uCreditSecondBgGUI>());
    bg->startScroll();
    EXPECT_TRUE(bg->isShown());
    for (int f = 0; f < 100; ++f) bg->move();
    EXPECT_FLOAT_EQ(bg->getTimeCount(), 100.0f);
    EXPECT_NEAR(bg->getScrollX(), 100 * 2.42875f, 1e-2f);
    EXPECT_NEAR(bg->mScrollAmount, 100 * 2.42875f, 1e-2f);
    // 21373 / 2.42875 = 8800 frames in all.
    int frames = 100;
    while (bg->isRno1() && frames < 9000) {
        bg->move();
        ++frames;
    }
    EXPECT_FALSE(bg->isRno1());
    EXPECT_NEAR(frames, 8800, 1);
    EXPECT_FLOAT_EQ(bg->getScrollX(), 21373.0f);
    EXPECT_FLOAT_EQ(bg->getTimeCount(), 8800.0f);
    bg->move();
    EXPECT_FLOAT_EQ(bg->getTimeCount(), 8800.0f) << "kept until the next start";
}

TEST(CreditBackgroundTest, AResetStandsTheScrollAtItsStartAndEndsTheNextFrame) {
    Owned<uCreditSecondBgGUI> bg(kxNew<uCreditSecondBgGUI>());
    bg->startScroll();
    for (int f = 0; f < 10; ++f) bg->move();
    bg->resetScroll();
    EXPECT_FLOAT_EQ(bg->getScrollX(), 0.0f);
    EXPECT_TRUE(bg->isRno1());
    bg->move();
    EXPECT_FALSE(bg->isRno1());
    EXPECT_FLOAT_EQ(bg->getScrollX(), 0.0f);
    EXPECT_FLOAT_EQ(bg->getTimeCount(), 10.0f);
}

TEST(CreditFirstPartTest, PagesPastTheTableAreIgnored) {
    Owned<uCreditFirstGUI> first(kxNew<uCreditFirstGUI>());
    first->showPage(12);
    EXPECT_FALSE(first->isPlayingPage());
    first->showPage(0);
    EXPECT_TRUE(first->isPlayingPage());
    first->move();
    EXPECT_FALSE(first->isPlayingPage()) << "without its page instance a page ends at once";
    EXPECT_EQ(uCreditFirstGUI::PAGE_SEQUENCES[2], 1000018u);
    EXPECT_EQ(uCreditFirstGUI::PAGE_SEQUENCES[11], 1000017u);
}

class CreditPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
        mpGUI->setLanguage(1, 0);
        mpGUI->setLanguage(1, 1);
    }
    void TearDown() override { kxDelete(mpGUI); }
    sGUI* mpGUI = nullptr;
};

// Group 0 has three pages held 240 frames each; after its last page the
// roll goes on with group 1; the last group ends the roll.
TEST_F(CreditPagesTest, ThePagesWalkTheirGroupsAndTheLastGroupEndsTheRoll) {
    Owned<uCreditSecondGUI> second(kxNew<uCreditSecondGUI>());
    second->init();
    ASSERT_TRUE(second->isPageMode());
    second->start();
    EXPECT_EQ(second->getSubStep(), u32(uCreditSecondGUI::STEP_PAGE_WAIT));
    auto runUntilStep = [&](u32 step, int limit) {
        int frames = 0;
        while (second->isRno1() && second->getSubStep() != step && frames < limit) {
            second->move();
            ++frames;
        }
        return frames;
    };
    EXPECT_EQ(runUntilStep(uCreditSecondGUI::STEP_PAGE_ENTER, 1000), 421);
    EXPECT_EQ(runUntilStep(uCreditSecondGUI::STEP_PAGE_SHOW, 100), 11);
    EXPECT_EQ(runUntilStep(uCreditSecondGUI::STEP_PAGE_LEAVE, 1000), 240);
    for (u32 page = 1; page <= 3; ++page) {
        runUntilStep(uCreditSecondGUI::STEP_PAGE_ENTER, 1000);
        runUntilStep(uCreditSecondGUI::STEP_PAGE_SHOW, 100);
        runUntilStep(uCreditSecondGUI::STEP_PAGE_LEAVE, 1000);
    }
    EXPECT_EQ(second->mPageGroup, 1u) << "group 0 has three pages";
    EXPECT_EQ(second->mPage, 0u);
    second->mPageGroup = 8;
    runUntilStep(uCreditSecondGUI::STEP_PAGE_END, 1000);
    second->move();
    EXPECT_EQ(second->mRno, 0u);
    EXPECT_FALSE(second->isShown());
}

TEST_F(CreditPagesTest, NextGroupStopsAtTheLastGroup) {
    Owned<uCreditSecondGUI> second(kxNew<uCreditSecondGUI>());
    for (int i = 0; i < 12; ++i) second->nextGroup();
    EXPECT_EQ(second->mPageGroup, 8u);
    EXPECT_EQ(second->mPage, 0u);
}

}  // namespace nCreditGUIsTest
