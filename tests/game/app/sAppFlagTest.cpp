#include "game/app/sAppFlag.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sLauncher.h"

class AppFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpLauncher = kxNew<sLauncher>();
        mpFlag = kxNew<sAppFlag>();
    }
    void TearDown() override {
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
    }
    void live(s32 set) { mpLauncher->changeEpisodeSet(set); }

    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
};

TEST_F(AppFlagTest, TypesReachTheLiveSetsTablesWithinTheirLimits) {
    live(1);
    mpFlag->mSce00FlagVX.mRaw[3] = 1u << 4;
    EXPECT_TRUE(mpFlag->getFlag(1, 100));
    live(2);
    EXPECT_FALSE(mpFlag->getFlag(1, 100));
    mpFlag->setFlag(1, 100);
    EXPECT_EQ(mpFlag->mSce00FlagQK.mRaw[2], 0u);

    live(1);
    mpFlag->setFlag(5, 300);
    mpFlag->setFlag(8, 200);
    live(2);
    mpFlag->setFlag(5, 300);
    mpFlag->setFlag(8, 200);
    EXPECT_EQ(mpFlag->mSce04FlagVX.mRaw[9], 1u << 12);
    EXPECT_EQ(mpFlag->mRetryFlagVX.mRaw[3], 0u);
    EXPECT_EQ(mpFlag->mRetryFlagQK.mRaw[6], 1u << 8);
    EXPECT_FALSE(appFlagTestBit256(mpFlag->mSce04FlagQK, 300));
    EXPECT_TRUE(appFlagTestBit320(mpFlag->mSce04FlagVX, 300));
    EXPECT_FALSE(appFlagTestBit128(mpFlag->mRetryFlagVX, -1));

    for (s32 set : {1, 2, 3}) {
        live(set);
        mpFlag->mAchievementFlag.offAll();
        mpFlag->setFlag(9, 40 + set);
        EXPECT_EQ(mpFlag->mAchievementFlag.mRaw[1], 1u << (8 + set));
        EXPECT_FALSE(mpFlag->getFlag(9, 96));
        EXPECT_FALSE(mpFlag->getFlag(0, -1));
    }

    live(3);
    mpFlag->mSce01FlagQK.mRaw[0] = 1u << 5;
    mpFlag->clearFlag(2, 5);
    mpFlag->setFlag(2, 6);
    EXPECT_EQ(mpFlag->mSce01FlagQK.mRaw[0], 1u << 5);
    EXPECT_TRUE(mpFlag->getFlag(2, 5));
    mpFlag->setFlag(0, 5);
    EXPECT_EQ(mpFlag->mSysFlagQK.mRaw[0], 1u << 5);
}

TEST_F(AppFlagTest, AnUnknownTypeEndsTheProgramOnlyUnderALiveSet) {
    live(0);
    EXPECT_FALSE(mpFlag->getFlag(12, 0));
    mpFlag->setFlag(12, 0);
    live(1);
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fputs(message, stderr); }, nullptr);
            mpFlag->getFlag(12, 0);
        },
        ::testing::ExitedWithCode(1), "不正なタイプのフラグが指定されました。type:12");
}

TEST_F(AppFlagTest, TheStackSavesFlagsForAWhile) {
    live(1);
    ASSERT_TRUE(mpFlag->pushFlag(2, 7));
    mpFlag->setFlag(2, 7);
    EXPECT_FALSE(mpFlag->pushFlag(2, 7));
    EXPECT_TRUE(mpFlag->popFlag(2, 7));
    EXPECT_FALSE(mpFlag->getFlag(2, 7));
    EXPECT_FALSE(mpFlag->popFlag(2, 7));

    for (s32 index = 0; index < 8; ++index) ASSERT_TRUE(mpFlag->pushFlag(3, index));
    mpFlag->setFlag(3, 8);
    EXPECT_FALSE(mpFlag->pushFlag(3, 8));
    ASSERT_TRUE(mpFlag->popFlag(3, 2));
    EXPECT_TRUE(mpFlag->pushFlag(3, 8));
    EXPECT_EQ(mpFlag->getStackEntry(2).index, 8);
    EXPECT_EQ(mpFlag->getStackEntry(2).saved, 1);
    mpFlag->clearFlagStack();
    EXPECT_EQ(mpFlag->getStackEntry(0).type, -1);
    EXPECT_TRUE(mpFlag->getFlag(3, 8));
}

TEST_F(AppFlagTest, TheLauncherResetKeepsLaterScenariosRetryAndReadPages) {
    live(2);
    KxObject* tables[] = {&mpFlag->mSce00FlagVX, &mpFlag->mSce04FlagVX, &mpFlag->mSce00FlagQK,
                          &mpFlag->mSce03FlagQK, &mpFlag->mSce05FlagVX, &mpFlag->mSce07FlagQK,
                          &mpFlag->mRetryFlagQK, &mpFlag->mReadFlagVX, &mpFlag->mSysFlagQK};
    for (KxObject* table : tables) {
        KxPropertyList list;
        table->buildPropertyList(list);
        ASSERT_STREQ(list.get(0)->mName, "On All");
        list.get(0)->fireEvent();
    }
    EXPECT_EQ(mpFlag->mRetryFlagQK.mRaw[6], ~0u);
    mpFlag->clearScenarioFlags();
    EXPECT_EQ(mpFlag->mSce00FlagVX.mRaw[3], 0u);
    EXPECT_EQ(mpFlag->mSce04FlagVX.mRaw[9], 0u);
    EXPECT_EQ(mpFlag->mSce03FlagQK.mRaw[7], 0u);
    EXPECT_EQ(mpFlag->mSce05FlagVX.mRaw[3], ~0u);
    EXPECT_EQ(mpFlag->mSce07FlagQK.mRaw[5], ~0u);
    EXPECT_EQ(mpFlag->mRetryFlagQK.mRaw[6], ~0u);
    EXPECT_EQ(mpFlag->mReadFlagVX.mRaw[1774], ~0u);
    EXPECT_EQ(mpFlag->mSysFlagQK.mRaw[1], ~(1u << 3 | 1u << 5 | 1u << 16 | 1u << 27));
    EXPECT_EQ(mpFlag->mSysFlagQK.mRaw[2], ~(1u << 22 | 1u << 25 | 1u << 28 | 1u << 30 | 1u << 31));
}

TEST_F(AppFlagTest, ThePropertyListEndsWithTheStackAction) {
    KxPropertyList list;
    mpFlag->buildPropertyList(list);
    ASSERT_EQ(list.count(), 35u);
    EXPECT_STREQ(list.get(0)->mName, "mAchievementFlag");
    EXPECT_STREQ(list.get(32)->mName, "mDbgFlag");
    EXPECT_STREQ(list.get(34)->mName, "Clear FlagStack");
    EXPECT_EQ(mpFlag->mFlagRule[0], 104);
    EXPECT_EQ(mpFlag->mFlagRule[66], 233);
}
