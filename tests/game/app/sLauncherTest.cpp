#include "game/app/sLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main/KxCallTrace.h"
#include "game/app/sAppSystems.h"
#include "game/support/AppResourceFixture.h"
#include "platform/audio/Engine.h"
#include "platform/audio/Output.h"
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
    sAppUnit* units = kxNew<sAppUnit>();
    Calls calls;
    kxSetCallTraceSink(record, &calls);
    mpLauncher->setEpisodeSet(7);
    mpLauncher->resetEpisodeSet();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);

    mpLauncher->setEpisodeSet(1);
    calls.clear();
    mpLauncher->setEpisodeSet(3);
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 1);
    EXPECT_EQ(calls, (Calls{{"sAppUnit", "onSetChanged"}}));
    mpLauncher->resetEpisodeSet();
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);
    kxSetCallTraceSink(nullptr, nullptr);
    kxDelete(units);
    EXPECT_EQ(mpLauncher->mLastMenuItem, 0);
}

// The launcher frees the live set's playing BGM slots and clears the request
// slots on every set request, and clears them when the set is left.
TEST_F(LauncherTest, SetChangesForgetTheBgmRequestSlots) {
    nAudio::setOutput(nAudio::Output::Step);
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    sSound::setManualMode(true);
    sAppSound* sound = kxNew<sAppSound>();
    ASSERT_NE(sound, nullptr);
    auto play = [sound](u32 slot, u32 set) {
        sound->bgmSlot(slot).mState[set] = sAppSound::BGM_STATE_PLAYING;
        sound->bgmSlot(slot).mNumber = 5;
    };

    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    play(0, 1);  // playing in the QK set
    play(1, 0);  // playing in the VX set
    sound->bgmSlot(1).mState[1] = 1;
    sound->forgetPlayingBgm();
    EXPECT_EQ(sound->getBgmSlot(0).mState[1], 0);
    EXPECT_EQ(sound->getBgmSlot(1).mState[0], sAppSound::BGM_STATE_PLAYING);
    EXPECT_EQ(sound->getBgmSlot(1).mState[1], 1);

    mpLauncher->setEpisodeSet(sLauncher::EPISODE_COLLECTION);
    EXPECT_EQ(mpLauncher->getEpisodeSet(), sLauncher::EPISODE_QK);
    for (u32 slot = 0; slot < sAppSound::BGM_SLOT_NUM; ++slot) {
        EXPECT_EQ(sound->getBgmSlot(slot).mState[0], 0) << slot;
        EXPECT_EQ(sound->getBgmSlot(slot).mType[2], sAppSound::BGM_TYPE_NONE) << slot;
        EXPECT_EQ(sound->getBgmSlot(slot).mNumber, -1) << slot;
    }
    play(2, 1);
    mpLauncher->leaveEpisodeSet();
    EXPECT_EQ(sound->getBgmSlot(2).mState[1], 0);
    EXPECT_EQ(sound->getBgmSlot(2).mNumber, -1);

    kxDelete(sound);
    sSound::setManualMode(false);
    nAudio::setDeviceList({});
    nAudio::setOutput(nAudio::Output::Sdl);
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
