// The stand-in's stats: achievements earned and stored in the profile's
// "stats.txt", answers on the next callback pass, names checked, and the
// reader of the stored list.
#include "platform/online/Stats.h"

#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Answers {
    std::vector<u32> mResults;
};

void record(const void* data, u32 size, void* user) {
    nOnline::StatsAnswer answer;
    ASSERT_EQ(size, sizeof answer);
    std::memcpy(&answer, data, sizeof answer);
    static_cast<Answers*>(user)->mResults.push_back(answer.mResult);
}

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        mpStats = nOnline::stats();
        ASSERT_NE(mpStats, nullptr);
        ASSERT_TRUE(mpStats->requestCurrent());
        nOnline::runCallbacks();
        nOnline::registerCallback(nOnline::kStatsStored, record, &mStored);
        nOnline::registerCallback(nOnline::kStatsReceived, record, &mReceived);
    }
    void TearDown() override {
        nOnline::unregisterCallback(nOnline::kStatsStored, record);
        nOnline::unregisterCallback(nOnline::kStatsReceived, record);
        nOnline::shutdown();
        nOnline::setProfileRoot(nullptr);
    }
    bool earned(const char* name) {
        bool achieved = false;
        EXPECT_TRUE(mpStats->getAchievement(name, &achieved));
        return achieved;
    }

    ScratchDir mDir;
    nOnline::Stats* mpStats = nullptr;
    Answers mStored;
    Answers mReceived;
};

TEST_F(StatsTest, StoredAchievementsSurviveARestartAndAnswerOnTheNextPass) {
    ASSERT_TRUE(mpStats->setAchievement("ITEM_004"));
    ASSERT_TRUE(mpStats->store());
    EXPECT_TRUE(mStored.mResults.empty());
    nOnline::runCallbacks();
    EXPECT_EQ(mStored.mResults, std::vector<u32>{nOnline::kStatsResultOk});

    nOnline::shutdown();
    ASSERT_TRUE(nOnline::init());
    std::ofstream(mDir.host("stats.txt"), std::ios::app) << "ITEM_009\n";
    ASSERT_TRUE(mpStats->requestCurrent());
    nOnline::runCallbacks();
    EXPECT_EQ(mReceived.mResults, std::vector<u32>{nOnline::kStatsResultOk});
    EXPECT_TRUE(earned("ITEM_004"));
    EXPECT_TRUE(earned("ITEM_009"));
    EXPECT_FALSE(earned("ITEM_005"));
}

TEST_F(StatsTest, AFailedStoreIsReportedAsAFailure) {
    nOnline::failNextStore();
    ASSERT_TRUE(mpStats->setAchievement("ITEM_001"));
    ASSERT_TRUE(mpStats->store());
    nOnline::runCallbacks();
    EXPECT_EQ(mStored.mResults, std::vector<u32>{nOnline::kStatsResultFail});
    std::ifstream in(mDir.host("stats.txt"));
    EXPECT_FALSE(in.good());
}

TEST_F(StatsTest, NamesOutsideThePlainSetAreRefused) {
    for (const char* name : {static_cast<const char*>(nullptr), "", "a b", "../x", "a\nb", "ITEM-1"}) {
        EXPECT_FALSE(nOnline::isValidAchievementName(name));
        EXPECT_FALSE(mpStats->setAchievement(name));
    }
    EXPECT_TRUE(nOnline::isValidAchievementName(std::string(63, 'A').c_str()));
    EXPECT_FALSE(nOnline::isValidAchievementName(std::string(64, 'A').c_str()));
}

TEST_F(StatsTest, TheListReaderSkipsLinesThatAreNotNames) {
    std::vector<std::string> seen;
    auto take = [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); };
    const std::string text = "ITEM_001\n\nbad line\n" + std::string(80, 'B') + "\nITEM_002";
    EXPECT_FALSE(nOnline::parseAchievementList(text.data(), u32(text.size()), take, &seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"ITEM_001", "ITEM_002"}));
    seen.clear();
    EXPECT_TRUE(nOnline::parseAchievementList("A\nB\n", 4, take, &seen));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(StatsTest, NamesAreLentByTheGameAndBounded) {
    static const char* const kNames[] = {"FIRST", "SECOND"};
    nOnline::setAchievementNames(2, kNames);
    char name[8];
    ASSERT_TRUE(nOnline::getAchievementName(1, name, sizeof name));
    EXPECT_STREQ(name, "SECOND");
    EXPECT_FALSE(nOnline::getAchievementName(2, name, sizeof name));
    EXPECT_FALSE(nOnline::getAchievementName(1, name, 6));
    nOnline::setAchievementNames(0, nullptr);
    EXPECT_FALSE(nOnline::getAchievementName(0, name, sizeof name));
}

TEST(StatsStopped, NoStatsWhileTheLibraryIsDown) {
    nOnline::shutdown();
    EXPECT_EQ(nOnline::stats(), nullptr);
}

}  // namespace
