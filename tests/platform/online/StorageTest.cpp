#include "platform/online/Storage.h"

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        mpFiles = nOnline::files();
        ASSERT_NE(mpFiles, nullptr);
    }
    void TearDown() override {
        nOnline::shutdown();
        nOnline::setStorageMissing(false);
        nOnline::setStorageQuota(0);
        nOnline::setCloudFlags(true, true);
        nOnline::setCrashPoint(nullptr);
        nOnline::setProfileRoot(nullptr);
    }
    std::string remote(const std::string& name) const { return mDir.host("remote/" + name); }
    std::string readBack(const char* name) {
        std::vector<char> buffer(256);
        const s32 got = mpFiles->read(name, buffer.data(), u32(buffer.size()));
        return std::string(buffer.data(), std::size_t(got));
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mDir.host("remote"))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    ScratchDir mDir;
    nOnline::CloudFiles* mpFiles = nullptr;
};

TEST_F(StorageTest, WritesReplaceReadsAnswerAndRemoveDeletes) {
    EXPECT_FALSE(mpFiles->exists("a.dat"));
    EXPECT_EQ(mpFiles->size("a.dat"), 0);
    ASSERT_TRUE(mpFiles->write("a.dat", "first", 5));
    ASSERT_TRUE(mpFiles->write("a.dat", "second", 6));
    EXPECT_TRUE(mpFiles->exists("a.dat"));
    EXPECT_FALSE(mpFiles->exists("A.dat"));  // case-sensitive
    EXPECT_EQ(mpFiles->size("a.dat"), 6);
    EXPECT_EQ(readBack("a.dat"), "second");
    char small[3];
    EXPECT_EQ(mpFiles->read("a.dat", small, 3), 3);
    EXPECT_TRUE(std::filesystem::exists(remote("a.dat")));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"a.dat"});
    EXPECT_TRUE(mpFiles->remove("a.dat"));
    EXPECT_FALSE(mpFiles->remove("a.dat"));
    EXPECT_EQ(readBack("a.dat"), "");

    char folder[512];
    ASSERT_TRUE(nOnline::dataFolder(folder, sizeof folder));
    EXPECT_EQ(std::string(folder), mDir.path() + "/");
    EXPECT_TRUE(mpFiles->cloudForAccount());
    EXPECT_TRUE(mpFiles->cloudForApp());
}

TEST_F(StorageTest, NamesThatLeaveTheFolderOrCouldBeScratchesAreRefused) {
    // The host holds names of up to 255 bytes, and the scratch adds five.
    const std::string longHeld(250, 'n');
    EXPECT_TRUE(mpFiles->write(longHeld.c_str(), "x", 1));
    EXPECT_TRUE(nOnline::isValidStorageName(std::string(259, 'n').c_str()));
    const std::string tooLong(260, 'n');
    for (const char* bad : {"", ".hidden", ".a.dat.tmp", "../escape", "sub/file", "back\\slash", "a..b", "tab\tname",
                            "\x83\x5E", tooLong.c_str()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(nOnline::isValidStorageName(bad));
        EXPECT_FALSE(mpFiles->write(bad, "x", 1));
        EXPECT_FALSE(mpFiles->exists(bad));
    }
    EXPECT_FALSE(mpFiles->write(nullptr, "x", 1));
    EXPECT_FALSE(std::filesystem::exists(mDir.host("escape")));
}

TEST_F(StorageTest, QuotaAndFailuresKeepTheOldFile) {
    nOnline::setStorageQuota(20);
    ASSERT_TRUE(mpFiles->write("a", "0123456789", 10));
    ASSERT_TRUE(mpFiles->write("b", "01234", 5));
    // The replaced file's old size does not count.
    EXPECT_TRUE(mpFiles->write("a", "abcdefghijklmno", 15));
    EXPECT_FALSE(mpFiles->write("a", "abcdefghijklmnop", 16));
    EXPECT_EQ(readBack("a"), "abcdefghijklmno");
    u64 total = 0, available = 0;
    ASSERT_TRUE(mpFiles->quota(&total, &available));
    EXPECT_EQ(total, 20u);
    EXPECT_EQ(available, 0u);

    nOnline::failNextWrite();
    EXPECT_FALSE(mpFiles->write("b", "new", 3));
    EXPECT_TRUE(mpFiles->write("b", "new", 3));
    nOnline::failNextRead();
    EXPECT_EQ(readBack("b"), "");
    EXPECT_EQ(readBack("b"), "new");
    for (const std::string& name : folderNames()) EXPECT_NE(name[0], '.');
}

TEST_F(StorageTest, KnobsAndProfileFlags) {
    nOnline::setCloudFlags(false, false);
    EXPECT_FALSE(mpFiles->cloudForAccount());
    EXPECT_FALSE(mpFiles->cloudForApp());
    nOnline::setStorageMissing(true);
    EXPECT_EQ(nOnline::files(), nullptr);
    nOnline::setStorageMissing(false);
    nOnline::shutdown();
    EXPECT_EQ(nOnline::files(), nullptr);
}

TEST_F(StorageTest, StartUpRemovesScratchesAndCrashesLeaveOldOrNew) {
    ASSERT_TRUE(mpFiles->write("slot", "old", 3));
    struct Case {
        const char* mPoint;
        const char* mExpected;
    };
    for (const Case& c : {Case{"scratch-written", "old"}, Case{"scratch-synced", "old"}, Case{"renamed", "new"}}) {
        SCOPED_TRACE(c.mPoint);
        ASSERT_TRUE(mpFiles->write("slot", "old", 3));
        ChildProcess child([&](ChildProcess&) {
            nOnline::setCrashPoint(c.mPoint);
            nOnline::files()->write("slot", "new", 3);
            return 0;
        });
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.waitFor(30000), 128 + SIGKILL);
        EXPECT_EQ(readBack("slot"), c.mExpected);
        EXPECT_FALSE(mpFiles->exists(".slot.tmp"));
        nOnline::shutdown();
        ASSERT_TRUE(nOnline::init());
        EXPECT_EQ(folderNames(), std::vector<std::string>{"slot"});
    }
}

TEST_F(StorageTest, CallsFromSeveralThreadsSeeWholeFiles) {
    const std::string a(4000, 'a'), b(4000, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) mpFiles->write("shared", (i % 2 ? a : b).data(), 4000);
    });
    std::vector<char> buffer(4000);
    for (int i = 0; i < 200; ++i) {
        const s32 got = mpFiles->read("shared", buffer.data(), 4000);
        if (got == 0) continue;
        ASSERT_EQ(got, 4000);
        EXPECT_TRUE(std::string(buffer.data(), 4000) == a || std::string(buffer.data(), 4000) == b);
    }
    writer.join();
}

}  // namespace
