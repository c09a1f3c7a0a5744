// Ending the dial lock lets the QK SE bank of its dials go, and only that one.
#include <gtest/gtest.h>

#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/sound/AppSoundFixture.h"

namespace {

class DialLockSoundTest : public AppSoundFixture {};

}  // namespace

TEST_F(DialLockSoundTest, FinishingTheLockReleasesItsSeBank) {
    enterSet(sLauncher::EPISODE_QK);
    nameBank(uDialUnlockCtrl::SE_BANK, "sound\\se\\qk_se_001");
    mpSound->loadSeBankQK(uDialUnlockCtrl::SE_BANK);
    ASSERT_TRUE(mpSound->isSeBankLoadedQK(uDialUnlockCtrl::SE_BANK));
    ASSERT_TRUE(uDialUnlockCtrl::open());
    uDialUnlockCtrl* dial = uDialUnlockCtrl::getInstance();
    ASSERT_NE(dial, nullptr);
    dial->reset(1.0f, 2.125f, 4.0f);
    dial->close();
    EXPECT_FALSE(mpSound->isSeBankLoadedQK(uDialUnlockCtrl::SE_BANK));
    EXPECT_TRUE(mpSound->isSeBankLoadedQK(0)) << "the set's resident banks stay";
    EXPECT_EQ(dial->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    kxDelete(dial);
    EXPECT_EQ(uDialUnlockCtrl::getInstance(), nullptr);
}
