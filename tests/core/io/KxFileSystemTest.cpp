#include "core/io/KxFileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/support/FileTestSupport.h"
#include "platform/os/LastError.h"

namespace {

bool isHostDirectory(const std::string& hostPath) {
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class KxFileSystemTest : public ::testing::Test {
protected:
    // `relative` in engine form.
    std::string engine(const std::string& relative) const { return enginePathOf(mScratch.path()) + "\\" + relative; }

    ScratchDir mScratch;
};

TEST_F(KxFileSystemTest, CreateDirectoryRefusesAnExistingPath) {
    std::string folder = engine("made");
    EXPECT_TRUE(kxCreateDirectory(folder.c_str()));
    EXPECT_TRUE(isHostDirectory(mScratch.host("made")));
    EXPECT_FALSE(kxCreateDirectory(folder.c_str()));
    EXPECT_EQ(kxGetFileLastError(), nOs::kErrorAlreadyExists);
    EXPECT_FALSE(kxCreateDirectory(engine("missing\\deeper").c_str()));
}

TEST_F(KxFileSystemTest, CreateDirectoriesMakesEveryMissingFolderOfTheDirectory) {
    std::string file = engine("x\\y\\file.ini");
    EXPECT_TRUE(kxCreateDirectories(file.c_str()));
    EXPECT_TRUE(isHostDirectory(mScratch.host("x/y")));
    EXPECT_FALSE(kxFileExists(file.c_str()));  // the last component names a file
    EXPECT_TRUE(kxCreateDirectories(file.c_str()));
    // Failures are not reported.
    EXPECT_TRUE(kxCreateDirectories("Q:\\no\\such\\drive.ini"));
}

TEST_F(KxFileSystemTest, ExistsCopyMoveAndDelete) {
    writeHostFile(mScratch.host("a.txt"), "first");
    writeHostFile(mScratch.host("b.txt"), "second");
    std::string a = engine("a.txt"), b = engine("b.txt"), c = engine("c.txt");
    EXPECT_TRUE(kxFileExists(a.c_str()));
    EXPECT_FALSE(kxFileExists(c.c_str()));
    EXPECT_EQ(kxGetFileLastError(), nOs::kErrorFileNotFound);

    EXPECT_TRUE(kxCopyFile(a.c_str(), b.c_str()));  // replaces the target
    EXPECT_EQ(readHostFile(mScratch.host("b.txt")), "first");

    writeHostFile(mScratch.host("b.txt"), "second");
    EXPECT_FALSE(kxMoveFile(a.c_str(), b.c_str()));  // does not
    EXPECT_EQ(readHostFile(mScratch.host("b.txt")), "second");
    EXPECT_TRUE(kxMoveFile(a.c_str(), c.c_str()));
    EXPECT_FALSE(kxFileExists(a.c_str()));
    EXPECT_EQ(readHostFile(mScratch.host("c.txt")), "first");

    EXPECT_TRUE(kxDeleteFile(c.c_str()));
    EXPECT_FALSE(kxFileExists(c.c_str()));
    EXPECT_FALSE(kxDeleteFile(c.c_str()));
}

TEST_F(KxFileSystemTest, EveryOperationScreensItsPaths) {
    writeHostFile(mScratch.host("a.txt"), "first");
    std::string doubled = enginePathOf(mScratch.path()) + "\\\\a.txt";
    std::string target = engine("copy.txt");
    EXPECT_FALSE(kxFileExists(doubled.c_str()));
    EXPECT_FALSE(kxCopyFile(doubled.c_str(), target.c_str()));
    EXPECT_FALSE(kxCopyFile(engine("a.txt").c_str(), (enginePathOf(mScratch.path()) + "\\\\copy.txt").c_str()));
    EXPECT_FALSE(kxFileExists(target.c_str()));
    EXPECT_FALSE(kxMoveFile(doubled.c_str(), target.c_str()));
    EXPECT_FALSE(kxDeleteFile(doubled.c_str()));
    EXPECT_TRUE(kxFileExists(engine("a.txt").c_str()));
    EXPECT_FALSE(kxCreateDirectory((enginePathOf(mScratch.path()) + "\\\\new").c_str()));
}

TEST_F(KxFileSystemTest, SetCurrentDirectoryMovesTheProcessToo) {
    cCurrentDirectoryScope restore;
    writeHostFile(mScratch.host("here.txt"), "x");
    std::string folder = enginePathOf(mScratch.path());
    EXPECT_TRUE(kxSetCurrentDirectory(folder.c_str()));
    EXPECT_EQ(std::string(kxGetCurrentDirectory()), folder);
    EXPECT_TRUE(kxFileExists("here.txt"));

    std::string tooLong = "C:\\" + std::string(257, 'd');
    EXPECT_FALSE(kxSetCurrentDirectory(tooLong.c_str()));
    EXPECT_EQ(std::string(kxGetCurrentDirectory()), folder);
    EXPECT_FALSE(kxSetCurrentDirectory(nullptr));
    EXPECT_TRUE(kxFileExists("here.txt"));
}

// The local wall-clock time read as standard time: in summer the value runs
// one hour ahead of the UTC seconds in a zone one hour east of UTC.
TEST(KxFileTimeTest, LocalWallClockReadAsStandardTime) {
    const char* saved = std::getenv("TZ");
    std::string restore = saved != nullptr ? saved : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const s64 winter = 1705320000;  // 2024-01-15 12:00 UTC
    const s64 summer = 1721044800;  // 2024-07-15 12:00 UTC
    s64 out = 0;
    EXPECT_EQ(kxFileTimeToTime(&out, winter), &out);
    EXPECT_EQ(out, winter);
    kxFileTimeToTime(&out, summer);
    EXPECT_EQ(out, summer + 3600);
    if (saved != nullptr) {
        ::setenv("TZ", restore.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
