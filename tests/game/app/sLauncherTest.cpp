#include "game/app/sLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main/KxCallTrace.h"
#include "game/app/sAppSystems.h"
#include "game/support/AppResourceFixture.h"
#include "platform/online/Online.h"

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { mpLauncher = sLauncher::create(); }
    void TearDown() override { kxDelete(mpLauncher); }
    std::string map(const char* path) {
        KxString out("stale");
        return mpLauncher->mapAssetPath(out, path);
    }

    sLauncher* mpLauncher = nullptr;
};

TEST_F(LauncherTest, AssetPathsReachTheLiveSetsFolder) {
    struct Case {
        s32 set;
        const char* path;
        const char* expected;
    } const cases[] = {
        {1, "scene\\s10\\st_a", "VX\\scene\\s10\\st_a"}, {1, "scene\\texture\\x", "scene\\texture\\x"},
        {1, "msgCommon\\m01", "msgCommon\\m01"},        {1, "readme", "readme"},
        {1, "QK\\scene\\a", "QK\\scene\\a"},            {1, "obj\\misc\\a", "obj\\misc\\a"},
        {1, "archive\\s01\\a.arc", "archive\\VX\\s01\\a.arc"},
        {2, "archive\\movie\\m", "archive\\movie\\QK\\m"},
        {2, "archive\\common_x\\y", "archive\\common_x\\y"},
        {3, "archive\\s01\\a.arc", "archive\\s01\\a.arc"}, {0, "scene\\a", "scene\\a"},
        // The prefixes count only where they begin the path.
        {1, "scene\\archive\\movie\\a", "VX\\scene\\archive\\movie\\a"},
        {2, "movie\\archive\\a", "movie\\QK\\archive\\a"},
    };
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        EXPECT_EQ(map(c.path), c.expected) << c.set << " " << c.path;
    }
    // A path longer than the buffer is cut, never overrun.
    mpLauncher->changeEpisodeSet(1);
    const std::string longPath = "archive\\" + std::string(400, 'a');
    EXPECT_EQ(map(longPath.c_str()).size(), sLauncher::PATH_SIZE - 1);
    // Value 3 hands back the same text through `out`.
    mpLauncher->changeEpisodeSet(3);
    KxString out;
    EXPECT_EQ(mpLauncher->mapAssetPath(out, "archive\\s01\\a.arc"), out.text());
}

namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

void record(void* user, const char* className, const char* operation) {
    static_cast<Calls*>(user)->emplace_back(className, operation);
}

}  // namespace

TEST_F(LauncherTest, ASetRequestKeepsTheLiveSetAndStillSwitchesItsSystems) {
    sAppSound* sound = kxNew<sAppSound>();
    sAppUnit* units = kxNew<sAppUnit>();
    Calls calls;
    kxSetCallTraceSink(record, &calls);
    mpLauncher->setEpisodeSet(7);
    mpLauncher->resetEpisodeSet();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);

    mpLauncher->setEpisodeSet(1);
    sound->mBgmRequests[0] = 5;
    calls.clear();
    mpLauncher->setEpisodeSet(3);
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 1);
    const Calls expected = {{"sAppSound", "releaseSetBanks"},
                            {"sAppUnit", "onSetChanged"},
                            {"sAppSound", "resetRequestSlots"}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(sound->mBgmRequests[0], sAppSound::REQUEST_NONE);

    calls.clear();
    mpLauncher->leaveEpisodeSet();
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);
    EXPECT_EQ(calls, (Calls{{"sAppSound", "resetRequestSlots"}}));
    kxSetCallTraceSink(nullptr, nullptr);
    kxDelete(units);
    kxDelete(sound);
    EXPECT_EQ(mpLauncher->mLastMenuItem, 0);
}

TEST(LauncherSingletonTest, OnlyTheFirstLauncherRegistersAndPlacesTheNotifications) {
    ASSERT_TRUE(nOnline::init());
    nOnline::setOverlayNotificationPosition(-1);
    sLauncher* first = sLauncher::create();
    EXPECT_EQ(nOnline::overlayNotificationPosition(), 0);
    nOnline::setOverlayNotificationPosition(-1);
    sLauncher* second = sLauncher::create();
    EXPECT_EQ(sLauncher::getInstance(), first);
    EXPECT_EQ(nOnline::overlayNotificationPosition(), -1);
    kxDelete(second);
    kxDelete(first);
    nOnline::shutdown();
}

class LauncherRootTest : public AppResourceFixture {};

TEST_F(LauncherRootTest, TheResourceRootStaysInFrontOfTheMovieFolder) {
    mpLauncher->changeEpisodeSet(2);
    const std::string root = mpResource->getResourcePath();
    ASSERT_FALSE(root.empty());
    KxString out;
    EXPECT_EQ(std::string(mpLauncher->mapAssetPath(out, (root + "\\movie\\op").c_str())), root + "\\movie\\QK\\op");
}
