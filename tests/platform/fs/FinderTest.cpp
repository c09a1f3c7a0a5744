#include "platform/fs/Finder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/ScratchDir.h"
#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"

namespace {

namespace fs = std::filesystem;

std::string enginePath(const std::string& hostPath) {
    std::string engine;
    EXPECT_TRUE(nFs::toEnginePath(hostPath, engine));
    return engine;
}

std::vector<std::string> namesFound(const std::string& pattern) {
    std::vector<std::string> names;
    nFs::Finder finder;
    nFs::EntryInfo entry;
    for (bool more = finder.first(pattern.c_str(), entry); more; more = finder.next(entry)) {
        names.push_back(entry.name);
    }
    return names;
}

class FinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(mDir.host("Sub"));
        for (const char* name : {"b.TXT", "a.txt", "c.bin", "readme", ".hidden", "\xE8\xA1\xA8.txt"}) {
            std::ofstream(mDir.host(name)) << "12345";
        }
        std::ofstream(mDir.host("emoji\xF0\x9F\x98\x80.txt")) << "x";  // not expressible in Shift-JIS
        std::ofstream(mDir.host("a\\b.txt")) << "x";                   // a separator to the engine
    }
    std::string pattern(const char* name) const { return enginePath(mDir.path()) + "\\" + name; }

    ScratchDir mDir;
};

TEST_F(FinderTest, MatchesWildcardsWithoutCaseInWindowsOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(namesFound(pattern("*")),
              (Names{".", "..", ".hidden", "a.txt", "b.TXT", "c.bin", "readme", "Sub", "\x95\x5C.txt"}));
    EXPECT_EQ(namesFound(pattern("*.*")), namesFound(pattern("*")));
    EXPECT_EQ(namesFound(pattern("*.txt")), (Names{"a.txt", "b.TXT", "\x95\x5C.txt"}));
    EXPECT_EQ(namesFound(pattern("?.TxT")), (Names{"a.txt", "b.TXT", "\x95\x5C.txt"}));  // one character each
    EXPECT_EQ(namesFound(pattern("README")), (Names{"readme"}));
    EXPECT_EQ(namesFound(pattern("\x95\x5C*")), (Names{"\x95\x5C.txt"}));
    EXPECT_EQ(namesFound(enginePath(mDir.path()) + "\\SUB\\*"), (Names{".", ".."}));
}

TEST_F(FinderTest, ReportsSizesAttributesAndTimes) {
    ::chmod(mDir.host("c.bin").c_str(), 0444);
    struct timeval times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(::utimes(mDir.host("a.txt").c_str(), times), 0);
    struct Expect {
        const char* name;
        u32 attributes;
        u64 size;
    } expected[] = {
        {"Sub", nFs::kAttributeDirectory, 0},
        {"c.bin", nFs::kAttributeReadOnly, 5},
        {".hidden", nFs::kAttributeHidden, 5},
        {"a.txt", nFs::kAttributeNormal, 5},
        {"..", nFs::kAttributeDirectory, 0},
    };
    for (const Expect& e : expected) {
        nFs::Finder finder;
        nFs::EntryInfo entry;
        ASSERT_TRUE(finder.first(pattern(e.name).c_str(), entry)) << e.name;
        EXPECT_EQ(entry.name, e.name);
        EXPECT_EQ(entry.attributes, e.attributes) << e.name;
        EXPECT_EQ(entry.size, e.size) << e.name;
        EXPECT_FALSE(finder.next(entry));
        EXPECT_EQ(finder.lastError(), nOs::kErrorNoMoreFiles);
    }
    nFs::Finder finder;
    nFs::EntryInfo entry;
    ASSERT_TRUE(finder.first(pattern("a.txt").c_str(), entry));
    EXPECT_EQ(entry.lastAccess, 1000000000);
    EXPECT_EQ(entry.lastWrite, 1200000000);
    EXPECT_GT(entry.creation, 0);
}

TEST_F(FinderTest, FailsLikeWindowsAndSkipsEntriesRemovedMeanwhile) {
    nFs::Finder finder;
    nFs::EntryInfo entry;
    EXPECT_FALSE(finder.first(pattern("*.none").c_str(), entry));
    EXPECT_EQ(finder.lastError(), nOs::kErrorFileNotFound);
    EXPECT_FALSE(finder.isOpen());
    EXPECT_FALSE(finder.first(pattern("missing\\*").c_str(), entry));
    EXPECT_EQ(finder.lastError(), nOs::kErrorPathNotFound);
    EXPECT_FALSE(finder.first(pattern("Sub\\").c_str(), entry));
    EXPECT_EQ(finder.lastError(), nOs::kErrorFileNotFound);
    EXPECT_FALSE(finder.next(entry));

    ASSERT_TRUE(finder.first(pattern("?.txt").c_str(), entry));
    EXPECT_EQ(entry.name, "a.txt");
    fs::remove(mDir.host("b.TXT"));
    fs::remove(mDir.host("\xE8\xA1\xA8.txt"));
    EXPECT_FALSE(finder.next(entry));
}

TEST(FileTimes, LocalWallClockIsReadAsStandardTime) {
    const char* previous = std::getenv("TZ");
    std::string saved = previous ? previous : "";
    // Central Europe: UTC+1 in winter, UTC+2 in summer (read back as +1).
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const s64 winter = 1704067200;  // 2024-01-01 00:00 UTC
    const s64 summer = 1719792000;  // 2024-07-01 00:00 UTC
    EXPECT_EQ(nFs::localStandardSeconds(winter), winter + 3600 - 3600);
    EXPECT_EQ(nFs::localStandardSeconds(summer), summer + 7200 - 3600);
    if (previous) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
