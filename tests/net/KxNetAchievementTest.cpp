// The network system's achievement object: listener slots, one unlock in
// flight at a time, the answer reaching the listeners on the callback pass.
#include "net/KxNetAchievement.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/KxObject.h"
#include "net/sNetwork.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Stats.h"
#include "platform/online/Storage.h"

namespace {

using nNetwork::nAchievement::Object;

struct RecordingListener : nNetwork::nAchievement::Listener {
    void onRequestAnswered(u32 request, u32 error) override { mAnswers.push_back({request, error}); }
    std::vector<std::pair<u32, u32>> mAnswers;
};

const char* const kNames[] = {"ITEM_001", "ITEM_002"};

class AchievementObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        Object::setAchievementNames(2, kNames);
    }
    void TearDown() override {
        nOnline::shutdown();
        nOnline::setProfileRoot(nullptr);
        nOnline::setAchievementNames(0, nullptr);
    }
    ScratchDir mDir;
};

TEST_F(AchievementObjectTest, SixteenListenerSlots) {
    Object object;
    RecordingListener listeners[Object::LISTENER_SLOTS + 1];
    for (u32 i = 0; i < Object::LISTENER_SLOTS; ++i) EXPECT_TRUE(object.addListener(&listeners[i]));
    EXPECT_FALSE(object.addListener(&listeners[Object::LISTENER_SLOTS]));
    object.removeListener(&listeners[3]);
    EXPECT_TRUE(object.addListener(&listeners[Object::LISTENER_SLOTS]));
    EXPECT_FALSE(object.addListener(nullptr));
}

TEST_F(AchievementObjectTest, AnUnlockIsRefusedWhileTheLastIsUnanswered) {
    Object object;
    RecordingListener listener;
    ASSERT_TRUE(object.addListener(&listener));
    EXPECT_TRUE(object.requestUnlock(0, 1));
    EXPECT_TRUE(object.isBusy());
    EXPECT_FALSE(object.requestUnlock(0, 0));
    EXPECT_TRUE(listener.mAnswers.empty());
    nOnline::runCallbacks();
    EXPECT_FALSE(object.isBusy());
    ASSERT_EQ(listener.mAnswers.size(), 1u);
    EXPECT_EQ(listener.mAnswers[0], (std::pair<u32, u32>{Object::REQUEST_UNLOCK, 0}));
    bool achieved = true;
    ASSERT_TRUE(nOnline::stats()->getAchievement("ITEM_001", &achieved));
    EXPECT_FALSE(achieved);
    ASSERT_TRUE(nOnline::stats()->getAchievement("ITEM_002", &achieved));
    EXPECT_TRUE(achieved);
    // An index without a name asks nothing.
    EXPECT_FALSE(object.requestUnlock(0, 2));
    EXPECT_FALSE(object.isBusy());
}

TEST_F(AchievementObjectTest, AFailedStoreReachesTheListenersAsAnError) {
    Object object;
    RecordingListener listener;
    ASSERT_TRUE(object.addListener(&listener));
    nOnline::failNextStore();
    EXPECT_TRUE(object.requestUnlock(0, 0));
    nOnline::runCallbacks();
    ASSERT_EQ(listener.mAnswers.size(), 1u);
    EXPECT_NE(listener.mAnswers[0].second, 0u);
    EXPECT_FALSE(object.isBusy());
}

TEST_F(AchievementObjectTest, TheNetworkSystemHoldsAtMostOneObject) {
    sNetwork* network = kxNew<sNetwork>();
    EXPECT_EQ(sNetwork::getInstance(), network);
    EXPECT_EQ(network->getAchievementObject(), nullptr);
    network->createAchievementObject();
    Object* first = network->getAchievementObject();
    ASSERT_NE(first, nullptr);
    network->createAchievementObject();
    EXPECT_EQ(network->getAchievementObject(), first);
    network->deleteAchievementObject();
    EXPECT_EQ(network->getAchievementObject(), nullptr);
    kxDelete(network);
    EXPECT_EQ(sNetwork::getInstance(), nullptr);
}

}  // namespace
