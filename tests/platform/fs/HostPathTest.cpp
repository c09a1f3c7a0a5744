#include "platform/fs/HostPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ScratchDir.h"
#include "platform/fs/FsError.h"

namespace {

namespace fs = std::filesystem;

// The scratch directory as the engine sees it.
std::string engineDir(const ScratchDir& dir) {
    std::string engine;
    EXPECT_TRUE(nFs::toEnginePath(dir.path(), engine));
    return engine;
}

void touch(const std::string& hostPath) { std::ofstream(hostPath) << "x"; }

TEST(HostPath, ShiftJisTrailByteIsNotASeparator) {
    ScratchDir dir;
    std::string host;
    ASSERT_TRUE(nFs::toHostPath((engineDir(dir) + "\\\x95\x5C.txt").c_str(), host));
    EXPECT_EQ(host, dir.host("\xE8\xA1\xA8.txt"));
    touch(host);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"\xE8\xA1\xA8.txt"});
}

TEST(HostPath, FindsEntriesWithOtherCase) {
    ScratchDir dir;
    fs::create_directories(dir.host("Data/Sub"));
    touch(dir.host("Data/Sub/File.TXT"));
    fs::create_directories(dir.host("\xEF\xBC\xA1"));  // full-width A
    const std::string base = engineDir(dir);
    struct Case {
        const char* engine;
        const char* host;
    } cases[] = {
        {"\\Data\\Sub\\File.TXT", "Data/Sub/File.TXT"},
        {"\\DATA\\sub\\file.txt", "Data/Sub/File.TXT"},
        {"/data//SUB/FILE.txt", "Data/Sub/File.TXT"},
        {"\\data\\sub\\New.bin", "Data/Sub/New.bin"},        // new file in found folders
        {"\\data\\Missing\\x.bin", "Data/Missing/x.bin"},    // the rest stays as given
        {"\\\x82\x81", "\xEF\xBC\xA1"},                       // full-width a finds A
    };
    for (const Case& c : cases) {
        std::string host;
        ASSERT_TRUE(nFs::toHostPath((base + c.engine).c_str(), host)) << c.engine;
        EXPECT_EQ(host, dir.host(c.host)) << c.engine;
    }
}

TEST(HostPath, LookupFollowsRenamesAfterEarlierHits) {
    ScratchDir dir;
    touch(dir.host("Name.txt"));
    const std::string engine = engineDir(dir) + "\\name.TXT";
    std::string host;
    ASSERT_TRUE(nFs::toHostPath(engine.c_str(), host));
    EXPECT_EQ(host, dir.host("Name.txt"));
    fs::rename(dir.host("Name.txt"), dir.host("NAME.txt"));
    ASSERT_TRUE(nFs::toHostPath(engine.c_str(), host));
    EXPECT_EQ(host, dir.host("NAME.txt"));
    fs::remove(dir.host("NAME.txt"));
    ASSERT_TRUE(nFs::toHostPath(engine.c_str(), host));
    EXPECT_EQ(host, dir.host("name.TXT"));
}

TEST(HostPath, RelativePathsResolveAgainstTheCurrentDirectory) {
    ScratchDir dir;
    fs::create_directories(dir.host("Res"));
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    std::string host, plain;
    EXPECT_TRUE(nFs::toHostPath("res\\a.bin", host));
    EXPECT_TRUE(nFs::toHostPath("Z:res", plain));
    fs::current_path(previous);
    EXPECT_EQ(host, "Res/a.bin");
    EXPECT_EQ(plain, "Res");
}

TEST(HostPath, MapsThePseudoDriveAndRefusesWhatTheHostLacks) {
    std::string host;
    ASSERT_TRUE(nFs::toHostPath("Z:\\", host));
    EXPECT_EQ(host, "/");
    ASSERT_TRUE(nFs::toHostPath("z:\\tmp", host));
    EXPECT_EQ(host, "/tmp");
    ASSERT_TRUE(nFs::toHostPath("\\tmp", host));
    EXPECT_EQ(host, "/tmp");

    struct Refused {
        std::string engine;
        u32 error;
    } refused[] = {
        {"", nOs::kErrorPathNotFound},
        {"C:\\game\\a.txt", nOs::kErrorPathNotFound},
        {"\\\\server\\share\\a.txt", nOs::kErrorPathNotFound},
        {"a\\b:c", nOs::kErrorInvalidName},
        {"a\\*.txt", nOs::kErrorInvalidName},
        {"a\\b?.txt", nOs::kErrorInvalidName},
        {"bad\x95", nOs::kErrorInvalidName},
        {std::string(260, 'a'), nOs::kErrorFilenameTooLong},
    };
    for (const Refused& r : refused) {
        nOs::setLastError(0);
        host = "stale";
        EXPECT_FALSE(nFs::toHostPath(r.engine.c_str(), host)) << r.engine;
        EXPECT_TRUE(host.empty());
        EXPECT_EQ(nOs::lastError(), r.error) << r.engine;
    }
    EXPECT_FALSE(nFs::toHostPath(nullptr, host));
    EXPECT_TRUE(nFs::toHostPath(std::string(259, 'a').c_str(), host));
}

TEST(HostPath, PresentsHostPathsToTheEngine) {
    struct Case {
        const char* host;
        const char* engine;
    } cases[] = {
        {"/", "Z:\\"},
        {"/home/u/game", "Z:\\home\\u\\game"},
        {"/home//u/", "Z:\\home\\u"},
        {"res/\xE8\xA1\xA8", "res\\\x95\x5C"},
    };
    for (const Case& c : cases) {
        std::string engine, back;
        ASSERT_TRUE(nFs::toEnginePath(c.host, engine)) << c.host;
        EXPECT_EQ(engine, c.engine);
    }
    std::string engine;
    EXPECT_FALSE(nFs::toEnginePath("/a\\b", engine));
    EXPECT_FALSE(nFs::toEnginePath("/a:b", engine));
    EXPECT_FALSE(nFs::toEnginePath("/\xF0\x9F\x98\x80", engine));
    EXPECT_FALSE(nFs::toEnginePath("/" + std::string(258, 'a'), engine));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFilenameTooLong);
    EXPECT_TRUE(nFs::toEngineName("\xE8\xA1\xA8.txt", engine));
    EXPECT_EQ(engine, "\x95\x5C.txt");
    EXPECT_FALSE(nFs::toEngineName("a\\b", engine));
}

}  // namespace
