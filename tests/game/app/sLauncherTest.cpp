#include "game/app/sLauncher.h"

#include <gtest/gtest.h>

#include <string>

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { mpLauncher = kxNew<sLauncher>(); }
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
    };
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        EXPECT_EQ(map(c.path), c.expected) << c.set << " " << c.path;
    }
}

TEST_F(LauncherTest, ASetRequestKeepsTheLiveSetAndIgnoresUnknownValues) {
    mpLauncher->setEpisodeSet(7);
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);
    mpLauncher->setEpisodeSet(1);
    mpLauncher->setEpisodeSet(3);
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 1);
    mpLauncher->leaveEpisodeSet();
    EXPECT_EQ(mpLauncher->getEpisodeSet(), 0);
    EXPECT_EQ(mpLauncher->mLastMenuItem, 0);
}
