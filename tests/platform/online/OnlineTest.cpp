#include "platform/online/Online.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Seen {
    std::vector<std::string> mEvents;
};

void recordA(const void* data, u32 size, void* user) {
    static_cast<Seen*>(user)->mEvents.push_back("A:" + std::string(static_cast<const char*>(data), size));
}

void recordB(const void* data, u32 size, void* user) {
    static_cast<Seen*>(user)->mEvents.push_back("B:" + std::string(static_cast<const char*>(data), size));
}

class OnlineTest : public ::testing::Test {
protected:
    void TearDown() override {
        nOnline::shutdown();
        nOnline::setInitFails(false);
        nOnline::setUiLanguage(nullptr);
        nOnline::unregisterCallback(331, recordA);
        nOnline::unregisterCallback(331, recordB);
        nOnline::unregisterCallback(332, recordB);
    }
};

TEST_F(OnlineTest, AFailedStartHasNoLanguage) {
    nOnline::setInitFails(true);
    EXPECT_FALSE(nOnline::init());
    EXPECT_FALSE(nOnline::isRunning());
    EXPECT_EQ(nOnline::uiLanguage(), nullptr);

    nOnline::setInitFails(false);
    ASSERT_TRUE(nOnline::init());
    nOnline::setUiLanguage("brazilian");
    EXPECT_STREQ(nOnline::uiLanguage(), "brazilian");
    nOnline::shutdown();
    EXPECT_EQ(nOnline::uiLanguage(), nullptr);
}

TEST_F(OnlineTest, NotificationsReachTheirIdsCallbacksOnlyInsideRunCallbacks) {
    ASSERT_TRUE(nOnline::init());
    Seen seen;
    nOnline::registerCallback(nOnline::kOverlayActivated, recordA, &seen);
    nOnline::registerCallback(nOnline::kOverlayActivated, recordA, &seen);  // once only
    nOnline::registerCallback(nOnline::kOverlayActivated, recordB, &seen);
    nOnline::registerCallback(332, recordB, &seen);

    // Queued from another thread, delivered on the thread that runs the callbacks.
    std::thread([] {
        nOnline::queueNotification(331, "\x01", 1);
        nOnline::queueNotification(332, "x", 1);
    }).join();
    EXPECT_TRUE(seen.mEvents.empty());
    nOnline::runCallbacks();
    EXPECT_EQ(seen.mEvents, (std::vector<std::string>{"A:\x01", "B:\x01", "B:x"}));

    nOnline::unregisterCallback(331, recordA);
    nOnline::queueNotification(331, "\x00", 1);
    nOnline::runCallbacks();
    EXPECT_EQ(seen.mEvents.back(), std::string("B:\x00", 3));
    EXPECT_EQ(seen.mEvents.size(), 4u);
}

}  // namespace
