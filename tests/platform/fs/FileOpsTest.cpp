#include "platform/fs/FileOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ScratchDir.h"
#include "platform/fs/EntryInfo.h"
#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"

namespace {

namespace fs = std::filesystem;

class FileOpsTest : public ::testing::Test {
protected:
    // An engine path (Shift-JIS) inside the scratch directory.
    std::string engine(const std::string& relative) const {
        std::string path;
        EXPECT_TRUE(nFs::toEnginePath(mDir.path(), path));
        return path + "\\" + relative;
    }
    void write(const std::string& relative, const std::string& content) const {
        std::ofstream(mDir.host(relative), std::ios::binary) << content;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(mDir.host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScratchDir mDir;
};

TEST_F(FileOpsTest, ExistsAndAttributesFindOtherCase) {
    write("Config.INI", "x");
    fs::create_directories(mDir.host("Folder"));
    EXPECT_TRUE(nFs::exists(engine("config.ini").c_str()));
    EXPECT_EQ(nFs::attributes(engine("CONFIG.ini").c_str()), nFs::kAttributeNormal);
    EXPECT_EQ(nFs::attributes(engine("folder").c_str()), nFs::kAttributeDirectory);
    EXPECT_FALSE(nFs::exists(engine("missing.ini").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFileNotFound);
    EXPECT_EQ(nFs::attributes(engine("nowhere\\missing.ini").c_str()), nFs::kInvalidAttributes);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorPathNotFound);
}

TEST_F(FileOpsTest, CopyOverwritesOnlyWhenAskedAndNeverItsOwnSource) {
    write("from.bin", "new content");
    write("to.bin", "old");
    EXPECT_FALSE(nFs::copyFile(engine("from.bin").c_str(), engine("to.bin").c_str(), false));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFileExists);
    EXPECT_EQ(read("to.bin"), "old");
    EXPECT_TRUE(nFs::copyFile(engine("FROM.bin").c_str(), engine("TO.bin").c_str(), true));
    EXPECT_EQ(read("to.bin"), "new content");
    EXPECT_FALSE(fs::exists(mDir.host("TO.bin")));  // the existing name was replaced
    EXPECT_TRUE(nFs::copyFile(engine("from.bin").c_str(), engine("fresh.bin").c_str(), false));
    EXPECT_EQ(read("fresh.bin"), "new content");

    EXPECT_FALSE(nFs::copyFile(engine("from.bin").c_str(), engine("From.BIN").c_str(), true));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorSharingViolation);
    EXPECT_EQ(read("from.bin"), "new content");

    ::chmod(mDir.host("fresh.bin").c_str(), 0444);
    EXPECT_FALSE(nFs::copyFile(engine("to.bin").c_str(), engine("fresh.bin").c_str(), true));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAccessDenied);
    EXPECT_FALSE(nFs::copyFile(engine("missing").c_str(), engine("x").c_str(), true));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFileNotFound);
    EXPECT_FALSE(nFs::copyFile(engine("from.bin").c_str(), engine("nowhere\\x").c_str(), true));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorPathNotFound);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mDir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names.size(), 3u);  // no scratch copies left behind
}

TEST_F(FileOpsTest, CopyKeepsPermissionsAndLastWriteTime) {
    write("from.bin", "x");
    ::chmod(mDir.host("from.bin").c_str(), 0640);
    auto writeTime = fs::last_write_time(mDir.host("from.bin")) - std::chrono::hours(48);
    fs::last_write_time(mDir.host("from.bin"), writeTime);
    ASSERT_TRUE(nFs::copyFile(engine("from.bin").c_str(), engine("to.bin").c_str(), false));
    struct stat info;
    ASSERT_EQ(::stat(mDir.host("to.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(fs::last_write_time(mDir.host("to.bin")), writeTime);
}

TEST_F(FileOpsTest, MoveRefusesAnExistingTarget) {
    write("a.txt", "a");
    write("b.txt", "b");
    EXPECT_FALSE(nFs::moveFile(engine("a.txt").c_str(), engine("b.txt").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAlreadyExists);
    EXPECT_FALSE(nFs::moveFile(engine("a.txt").c_str(), engine("B.TXT").c_str()));
    EXPECT_EQ(read("a.txt"), "a");
    EXPECT_EQ(read("b.txt"), "b");

    fs::create_directories(mDir.host("Dir"));
    EXPECT_TRUE(nFs::moveFile(engine("A.TXT").c_str(), engine("dir\\c.txt").c_str()));
    EXPECT_EQ(read("Dir/c.txt"), "a");
    EXPECT_FALSE(fs::exists(mDir.host("a.txt")));
    EXPECT_TRUE(nFs::moveFile(engine("dir").c_str(), engine("Moved").c_str()));
    EXPECT_EQ(read("Moved/c.txt"), "a");
    EXPECT_FALSE(nFs::moveFile(engine("gone.txt").c_str(), engine("x.txt").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFileNotFound);
}

TEST_F(FileOpsTest, MoveCarriesFilesButNotFoldersAcrossFileSystems) {
    char otherPattern[] = "/dev/shm/kx-fs-XXXXXX";
    struct stat here, there;
    if (::mkdtemp(otherPattern) == nullptr) GTEST_SKIP() << "no second file system";
    const std::string other = otherPattern;
    if (::stat(mDir.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        fs::remove_all(other);
        GTEST_SKIP() << "no second file system";
    }
    std::string otherEngine;
    ASSERT_TRUE(nFs::toEnginePath(other, otherEngine));
    write("far.txt", "far");
    fs::create_directories(mDir.host("Folder"));
    EXPECT_TRUE(nFs::moveFile(engine("far.txt").c_str(), (otherEngine + "\\far.txt").c_str()));
    EXPECT_FALSE(fs::exists(mDir.host("far.txt")));
    std::ifstream moved(other + "/far.txt");
    std::string content;
    moved >> content;
    EXPECT_EQ(content, "far");
    EXPECT_FALSE(nFs::moveFile(engine("Folder").c_str(), (otherEngine + "\\Folder").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorNotSameDevice);
    fs::remove_all(other);
}

TEST_F(FileOpsTest, DeleteAndMakeDirectoryReportWindowsErrors) {
    write("file.txt", "x");
    write("locked.txt", "x");
    ::chmod(mDir.host("locked.txt").c_str(), 0444);
    EXPECT_TRUE(nFs::makeDirectory(engine("New").c_str()));
    EXPECT_FALSE(nFs::makeDirectory(engine("new").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAlreadyExists);
    EXPECT_FALSE(nFs::makeDirectory(engine("a\\b").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorPathNotFound);

    EXPECT_FALSE(nFs::deleteFile(engine("new").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAccessDenied);
    EXPECT_FALSE(nFs::deleteFile(engine("locked.txt").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAccessDenied);
    EXPECT_TRUE(nFs::deleteFile(engine("FILE.txt").c_str()));
    EXPECT_FALSE(fs::exists(mDir.host("file.txt")));
    EXPECT_FALSE(nFs::deleteFile(engine("file.txt").c_str()));
    EXPECT_EQ(nOs::lastError(), nOs::kErrorFileNotFound);
}

TEST_F(FileOpsTest, CurrentDirectoryRoundTripsThroughTheEngineForm) {
    const fs::path previous = fs::current_path();
    fs::create_directories(mDir.host("\xE8\xA1\xA8"));
    ASSERT_TRUE(nFs::setCurrentDirectory(engine("\x95\x5C").c_str()));
    std::string current;
    EXPECT_TRUE(nFs::getCurrentDirectory(current));
    EXPECT_FALSE(nFs::setCurrentDirectory(engine("missing").c_str()));
    fs::current_path(previous);
    EXPECT_EQ(current, engine("\x95\x5C"));
    EXPECT_EQ(current.substr(0, 3), "Z:\\");
}

TEST_F(FileOpsTest, VolumeQueries) {
    u64 freeBytes = 0;
    EXPECT_TRUE(nFs::freeSpace(engine("").c_str(), freeBytes));
    EXPECT_GT(freeBytes, 0u);

    u32 sector = 0;
    ASSERT_TRUE(nFs::sectorSize(engine("").c_str(), sector));
    EXPECT_GE(sector, 512u);
    EXPECT_EQ(sector & (sector - 1), 0u);
    EXPECT_LE(sector, 2048u) << "a file-system block size, not the device's sector";
    nFs::overrideSectorSize(4096);
    u32 forced = 0;
    EXPECT_TRUE(nFs::sectorSize(engine("").c_str(), forced));
    nFs::overrideSectorSize(0);
    EXPECT_EQ(forced, 4096u);
    EXPECT_TRUE(nFs::sectorSize(engine("").c_str(), forced));
    EXPECT_EQ(forced, sector);
    EXPECT_FALSE(nFs::sectorSize(engine("missing\\x").c_str(), forced));
}

}  // namespace
