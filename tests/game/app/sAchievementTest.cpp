// Achievements: events and the page end, the unlock paths and their flag
// guards, the queue worked off one step a frame against the platform's
// stats (kept in a scratch profile), the save request and id 0.
#include "game/app/sAchievement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/object/KxObject.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sAutoSave.h"
#include "game/app/sLauncher.h"
#include "game/scenario/VXScenario.h"
#include "net/sNetwork.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Stats.h"
#include "platform/online/Storage.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

constexpr u32 kCommon = 9;

class AchievementTest : public ::testing::Test {
protected:
    AchievementTest() {
        nOnline::setProfileRoot(mDir.path().c_str());
        EXPECT_TRUE(nOnline::init());
        nOnline::stats()->requestCurrent();
        nOnline::runCallbacks();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpAutoSave->mMode = sAutoSave::MODE_COUNTING;
        achievement().start();
    }
    ~AchievementTest() override {
        mpAchievement.reset();
        nOnline::shutdown();
        nOnline::setProfileRoot(nullptr);
    }
    sAchievement& achievement() { return *mpAchievement; }
    sAppFlag& flags() { return *mpFlag; }
    // One frame: the queue step, then the platform's callback pass.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            achievement().update();
            nOnline::runCallbacks();
        }
    }
    void frameUntilIdle() {
        for (u32 f = 0; f < 100 && achievement().getState() != sAchievement::STATE_IDLE; ++f) frame();
    }
    std::string storedStats() const {
        std::ifstream in(mDir.host("stats.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void raiseAndEndPage(s32 event) {
        achievement().raiseEvent(event);
        achievement().checkPending();
    }

    ScratchDir mDir;
    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlag{kxNew<sAppFlag>()};
    Owned<sAutoPlay> mpAutoPlay{kxNew<sAutoPlay>()};
    Owned<sAutoSave> mpAutoSave{kxNew<sAutoSave>()};
    Owned<sNetwork> mpNetwork{kxNew<sNetwork>()};
    Owned<sAchievement> mpAchievement{kxNew<sAchievement>()};
};

TEST_F(AchievementTest, StartCreatesThePlatformObjectOnceAndGoesIdle) {
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_IDLE);
    nNetwork::nAchievement::Object* object = mpNetwork->getAchievementObject();
    ASSERT_NE(object, nullptr);
    // A second system finds the object held and stays not started.
    Owned<sAchievement> second{kxNew<sAchievement>()};
    second->start();
    EXPECT_EQ(second->getState(), sAchievement::STATE_NOT_STARTED);
    EXPECT_EQ(mpNetwork->getAchievementObject(), object);
    // Going away, a system takes the platform object with it.
    second.reset();
    EXPECT_EQ(mpNetwork->getAchievementObject(), nullptr);
}

TEST_F(AchievementTest, TheMainSystemsPhaseFanOutMakesASystemIdle) {
    Owned<sAchievement> second{kxNew<sAchievement>()};
    ASSERT_EQ(second->getState(), sAchievement::STATE_NOT_STARTED);
    cSystem& system = *second;
    system.clear();
    EXPECT_EQ(second->getState(), sAchievement::STATE_IDLE);
}

TEST_F(AchievementTest, TheNamesAreHandedOverByTheFirstInstance) {
    char name[16];
    ASSERT_TRUE(nOnline::getAchievementName(29, name, sizeof name));
    EXPECT_STREQ(name, "ITEM_030");
    ASSERT_TRUE(nOnline::getAchievementName(0, name, sizeof name));
    EXPECT_STREQ(name, "ITEM_001");
    EXPECT_FALSE(nOnline::getAchievementName(30, name, sizeof name));
    static const char* const kOther[] = {"OTHER"};
    nOnline::setAchievementNames(1, kOther);
    Owned<sAchievement> second{kxNew<sAchievement>()};
    ASSERT_TRUE(nOnline::getAchievementName(0, name, sizeof name));
    EXPECT_STREQ(name, "OTHER");
    second.reset();
    nOnline::setAchievementNames(nAchievement::ITEM_NUM, nAchievement::itemNames());
}

TEST_F(AchievementTest, EightPagesOfEventsFortyToFortySevenUnlockThirteen) {
    for (s32 event = 40; event <= 47; ++event) {
        achievement().raiseEvent(event);
        EXPECT_EQ(achievement().getPendingEvent(), 13);
        EXPECT_TRUE(flags().getFlag(kCommon, 13));
        EXPECT_TRUE(achievement().getProgress(event - 29));
        achievement().checkPending();
        EXPECT_FALSE(flags().getFlag(kCommon, 13)) << event;
        EXPECT_EQ(achievement().getQueueEntry(0), event == 47 ? 13 : -1) << event;
    }
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_UNLOCKING);
    frame(3);
    EXPECT_TRUE(achievement().isUnlocked(13));
    EXPECT_TRUE(achievement().isNew(13));
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_IDLE);
    EXPECT_NE(storedStats().find("ITEM_014\n"), std::string::npos);
}

TEST_F(AchievementTest, EventRangesMarkTheirProgressAndPendingValue) {
    struct Case {
        s32 mEvent, mPending, mProgress;
    };
    const Case cases[] = {{49, 14, 19}, {50, 14, 20}, {52, 17, 21}, {58, 17, 27}, {60, 18, 28}, {61, 18, 29},
                          {63, 23, 30}, {64, 23, 31}, {66, 24, 32}, {67, 24, 33}, {70, 70, 0},  {77, 77, 7}};
    for (const Case& c : cases) {
        // A completed pair starts unlocking, which would drop the next event.
        achievement().mState = sAchievement::STATE_IDLE;
        achievement().raiseEvent(c.mEvent);
        EXPECT_EQ(achievement().getPendingEvent(), c.mPending) << c.mEvent;
        EXPECT_TRUE(achievement().getProgress(c.mProgress)) << c.mEvent;
        achievement().checkPending();
        EXPECT_EQ(achievement().getPendingEvent(), -1);
    }
    EXPECT_FALSE(achievement().getProgress(64));
    EXPECT_FALSE(achievement().getProgress(-1));
}

TEST_F(AchievementTest, AnEventRaisedWhileAnotherIsPendingIsDropped) {
    achievement().raiseEvent(16);
    achievement().raiseEvent(19);
    EXPECT_EQ(achievement().getPendingEvent(), 16);
    achievement().checkPending();
    EXPECT_EQ(achievement().getQueueEntry(0), 16);
    EXPECT_EQ(achievement().getQueueEntry(1), -1);
    // Raised while unlocking: dropped too.
    achievement().raiseEvent(19);
    EXPECT_EQ(achievement().getPendingEvent(), -1);
}

TEST_F(AchievementTest, EventFifteenIsBlockedByTheSetsTypeOneFlag) {
    struct Case {
        s32 mSet, mFlag;
        bool mFlagSet, mUnlocks;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_VX, 15, false, true}, {sLauncher::EPISODE_VX, 15, true, false},
        {sLauncher::EPISODE_QK, 18, false, true}, {sLauncher::EPISODE_QK, 18, true, false},
        {sLauncher::EPISODE_QK, 15, true, true},  {sLauncher::EPISODE_COLLECTION, 18, false, false},
    };
    for (const Case& c : cases) {
        mpAchievement.reset();
        mpAchievement.reset(kxNew<sAchievement>());
        achievement().start();
        flags().mSce00FlagQK.offAll();
        flags().mSce00FlagVX.offAll();
        // The collection writes no type-1 flag: it is set under QK, whose tables it reads.
        mpLauncher->changeEpisodeSet(c.mSet == sLauncher::EPISODE_VX ? c.mSet : sLauncher::EPISODE_QK);
        if (c.mFlagSet) flags().setFlag(1, c.mFlag);
        mpLauncher->changeEpisodeSet(c.mSet);
        raiseAndEndPage(15);
        EXPECT_EQ(achievement().getQueueEntry(0) == 15, c.mUnlocks) << c.mSet << " " << c.mFlag << " " << c.mFlagSet;
    }
}

TEST_F(AchievementTest, RequestUnlockNeedsTheStoryFlagOfItsSetWhateverSetIsLive) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    for (s32 id : {-1, 30, 3, 5, 6, 10}) achievement().requestUnlock(id);
    EXPECT_EQ(achievement().getQueueEntry(0), -1);
    flags().mSysFlagVX.assign(95, true);
    achievement().requestUnlock(3);
    flags().mSysFlagQK.assign(80, true);
    achievement().requestUnlock(8);
    achievement().requestUnlock(3);
    EXPECT_EQ(achievement().getQueueEntry(0), 3);
    EXPECT_EQ(achievement().getQueueEntry(1), 8);
    EXPECT_EQ(achievement().getQueueEntry(2), -1);
}

TEST_F(AchievementTest, EventFiveUnlocksOnlyOutsideAutoClearAndEndsAutoClear) {
    raiseAndEndPage(5);
    EXPECT_EQ(achievement().getQueueEntry(0), -1);
    flags().mSysFlagVX.assign(95, true);
    // Scenario 4 of VX auto-cleared.
    flags().setFlag(5, 308);
    mpAutoPlay->mAutoClear = true;
    achievement().raiseEvent(5);
    EXPECT_EQ(achievement().getQueueEntry(0), -1);
    EXPECT_FALSE(mpAutoPlay->mAutoClear);
    flags().clearFlag(5, 308);
    achievement().raiseEvent(5);
    EXPECT_EQ(achievement().getQueueEntry(0), 5);
    EXPECT_EQ(achievement().getPendingEvent(), -1);
}

TEST_F(AchievementTest, CommonFlagThirtyTwoStopsEventsButNotDirectUnlocks) {
    achievement().raiseEvent(70);
    flags().setFlag(kCommon, 32);
    achievement().checkPending();
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_EVENT_PENDING);
    EXPECT_EQ(achievement().getPendingEvent(), 70);
    flags().clearFlag(kCommon, 32);
    achievement().checkPending();
    flags().setFlag(kCommon, 32);
    achievement().raiseEvent(16);
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_IDLE);
    for (s32 n = 0; n <= 10; ++n) achievement().mProgressList.assign(n, true);
    achievement().checkEventSet();
    achievement().checkCostumes();
    achievement().requestUnlock(20);
    EXPECT_EQ(achievement().getQueueEntry(0), 11);
    EXPECT_EQ(achievement().getQueueEntry(1), 12);
    EXPECT_EQ(achievement().getQueueEntry(2), 20);
}

TEST_F(AchievementTest, CostumesMarkTheirProgressAndUnlockTwelveWhenAllThreeAreSeen) {
    flags().mDLCCostumeChangeFlag.assign(0, true);
    flags().mDLCCostumeChangeFlag.assign(2, true);
    achievement().checkProgress();
    EXPECT_TRUE(achievement().getProgress(8));
    EXPECT_FALSE(achievement().getProgress(9));
    EXPECT_TRUE(achievement().getProgress(10));
    EXPECT_EQ(achievement().getQueueEntry(0), -1);
    flags().mDLCCostumeChangeFlag.offAll();
    flags().mDLCCostumeChangeFlag.assign(1, true);
    achievement().checkCostumes();
    EXPECT_EQ(achievement().getQueueEntry(0), 12);
}

TEST_F(AchievementTest, TheLastOfOneToTwentyNineQueuesZeroWhichUnlocksTwoFramesLater) {
    achievement().mUnlocked = 0x1FFFFFFEu;  // 1 to 28
    achievement().requestUnlock(29);
    frame();
    EXPECT_TRUE(achievement().isUnlocked(29));
    EXPECT_EQ(achievement().getQueueEntry(1), 0);
    EXPECT_FALSE(achievement().isUnlocked(0));
    frame();
    EXPECT_FALSE(achievement().isUnlocked(0));
    frame();
    EXPECT_TRUE(achievement().isUnlocked(0));
    frameUntilIdle();
    const std::string stored = storedStats();
    EXPECT_NE(stored.find("ITEM_001\n"), std::string::npos);
    EXPECT_NE(stored.find("ITEM_030\n"), std::string::npos);
}

TEST_F(AchievementTest, AFirstUnlockFromElevenUpAsksForOneSystemSave) {
    achievement().requestUnlock(11);
    frame();
    EXPECT_TRUE(achievement().hasSaveRequest());
    frame();
    EXPECT_FALSE(mpAutoSave->isDue());
    frame();
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_IDLE);
    EXPECT_TRUE(mpAutoSave->isDue());
    EXPECT_EQ(mpAutoSave->mSystemOnly, 1);
    EXPECT_FALSE(achievement().hasSaveRequest());
    EXPECT_TRUE(achievement().isNew(11));

    // Again: sent once more, but neither new nor saved.
    mpAutoSave->mDue = 0;
    achievement().clearNew(11);
    std::filesystem::remove(mDir.host("stats.txt"));
    nOnline::stats()->requestCurrent();
    nOnline::runCallbacks();
    achievement().requestUnlock(11);
    frameUntilIdle();
    EXPECT_FALSE(achievement().isNew(11));
    EXPECT_FALSE(mpAutoSave->isDue());
    EXPECT_NE(storedStats().find("ITEM_012\n"), std::string::npos);
}

TEST_F(AchievementTest, AStoryUnlockBelowElevenAsksForNoSave) {
    flags().mSysFlagVX.assign(95, true);
    achievement().requestUnlock(3);
    frameUntilIdle();
    EXPECT_TRUE(achievement().isUnlocked(3));
    EXPECT_FALSE(mpAutoSave->isDue());
    EXPECT_NE(storedStats().find("ITEM_004\n"), std::string::npos);
}

// As the scenario-clear command grants a VX scenario's achievement: only
// when auto clear did not play that scenario, and then it reaches the
// platform's stored achievements.
TEST_F(AchievementTest, AScenarioClearUnlockLandsInTheProfileUnlessAutoClearPlayedIt) {
    flags().mSysFlagVX.assign(95, true);
    Owned<nVX::sScenario> manager{kxNew<nVX::sScenario>()};
    manager->mScenarioNo = 1;
    mpAutoPlay->setAutoClear(true);
    manager->mScenarioNo = 2;
    mpAutoPlay->setAutoClear(false);
    for (u32 k : {2u, 3u}) {
        if (!mpAutoPlay->isAutoCleared(k - 1)) achievement().requestUnlock(s32(k));
    }
    frameUntilIdle();
    EXPECT_FALSE(achievement().isUnlocked(2)) << "scenario 1 was auto-cleared";
    EXPECT_TRUE(achievement().isUnlocked(3));
    const std::string stored = storedStats();
    EXPECT_NE(stored.find("ITEM_004\n"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("ITEM_003\n"), std::string::npos) << stored;
}

TEST_F(AchievementTest, AnUnlockThePlatformRefusesStaysUnlockedHere) {
    achievement().requestUnlock(16);
    achievement().requestUnlock(19);
    // No callback pass between the two: the platform is still busy with 16.
    for (u32 f = 0; f < 5; ++f) achievement().update();
    nOnline::runCallbacks();
    EXPECT_TRUE(achievement().isUnlocked(19));
    EXPECT_EQ(achievement().getState(), sAchievement::STATE_IDLE);
    const std::string stored = storedStats();
    EXPECT_NE(stored.find("ITEM_017\n"), std::string::npos);
    EXPECT_EQ(stored.find("ITEM_020\n"), std::string::npos);
}

TEST_F(AchievementTest, WithoutThePlatformObjectTheQueueWaits) {
    mpNetwork->deleteAchievementObject();
    achievement().requestUnlock(16);
    frame(3);
    EXPECT_FALSE(achievement().isUnlocked(16));
    EXPECT_EQ(achievement().getQueueEntry(0), 16);
}

}  // namespace
