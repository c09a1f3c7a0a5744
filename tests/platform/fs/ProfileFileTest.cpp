#include "platform/fs/ProfileFile.h"

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/ProfileText.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using nFs::ProfileFile;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string enginePath(const std::string& hostPath) {
    std::string path;
    EXPECT_TRUE(nFs::toEnginePath(hostPath, path)) << hostPath;
    return path;
}

// The calls take engine paths; the test looks at the bytes through the host path.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(mFolder.path().empty()); }

    std::string read(const char* section, const char* key, const char* def = "FALLBACK") {
        char out[256];
        const u32 length = ProfileFile::readString(section, key, def, out, sizeof out, mEngine.c_str());
        EXPECT_EQ(length, std::strlen(out));
        return out;
    }
    bool write(const char* section, const char* key, const char* value) {
        return ProfileFile::writeString(section, key, value, mEngine.c_str());
    }

    ScratchDir mFolder;
    std::string mPath = mFolder.host("config.ini");
    std::string mEngine = enginePath(mPath);
};

TEST_F(ProfileFileTest, DefaultOnlyWhenTheKeyIsMissing) {
    EXPECT_EQ(read("DISPLAY", "ScreenMode", "WINDOW"), "WINDOW");  // no file
    EXPECT_EQ(read("DISPLAY", "ScreenMode", nullptr), "");
    writeBytes(mPath, "[DISPLAY]\r\nVSYNC=\r\nAspect = ' 16:9 '\r\n");
    EXPECT_EQ(read("OTHER", "VSYNC"), "FALLBACK");
    EXPECT_EQ(read("display", "RefreshRate"), "FALLBACK");
    EXPECT_EQ(read("display", "vsync"), "");
    EXPECT_EQ(read("DISPLAY", "ASPECT"), " 16:9 ");
    EXPECT_EQ(read(nullptr, "VSYNC"), "FALLBACK");
    EXPECT_EQ(read("DISPLAY", nullptr), "FALLBACK");
}

TEST_F(ProfileFileTest, ValuesAreCutTo255BytesAndToTheBuffer) {
    const std::string longValue(300, 'x');
    writeBytes(mPath, "[A]\nlong=" + longValue + "\nkanji=" + std::string(254, 'y') + "\x95\x5C\n");
    EXPECT_EQ(read("A", "long"), std::string(255, 'x'));
    EXPECT_EQ(read("A", "kanji"), std::string(254, 'y'));

    char big[1000];
    EXPECT_EQ(ProfileFile::readString("A", "long", "", big, sizeof big, mEngine.c_str()), 255u);
    char small[10];
    EXPECT_EQ(ProfileFile::readString("A", "long", "", small, sizeof small, mEngine.c_str()), 9u);
    EXPECT_STREQ(small, "xxxxxxxxx");
    EXPECT_EQ(ProfileFile::readString("A", "none", longValue.c_str(), big, sizeof big, mEngine.c_str()), 255u);
    EXPECT_EQ(ProfileFile::readString("A", "long", "", big, 0, mEngine.c_str()), 0u);
    EXPECT_EQ(ProfileFile::readString("A", "long", "", nullptr, 10, mEngine.c_str()), 0u);
}

TEST_F(ProfileFileTest, WritesCreateTheFileAndKeepOtherLinesByteForByte) {
    EXPECT_TRUE(write("Window", "MainX", "-8"));
    EXPECT_EQ(readBytes(mPath), "[Window]\r\nMainX=-8\r\n");

    const std::string edited = "; hand edited\r\n[window]\r\n  mainx =  12  \r\n\tMainY=3 ; not a comment\r\n\r\n"
                               "[JOYPAD]\r\nProductName=\"Pad \x83\x70\x83\x62\x83\x68\"\r\n";
    writeBytes(mPath, edited);
    EXPECT_EQ(read("WINDOW", "MAINX"), "12");  // an outside edit is seen at once
    EXPECT_EQ(read("Joypad", "productname"), "Pad \x83\x70\x83\x62\x83\x68");

    EXPECT_TRUE(write("Window", "MainX", "40"));
    EXPECT_TRUE(write("GAME", "MouseBaseSpeed", "1.000000"));
    EXPECT_EQ(readBytes(mPath), "; hand edited\r\n[window]\r\nMainX=40\r\n\tMainY=3 ; not a comment\r\n\r\n"
                                "[JOYPAD]\r\nProductName=\"Pad \x83\x70\x83\x62\x83\x68\"\r\n"
                                "[GAME]\r\nMouseBaseSpeed=1.000000\r\n");
    EXPECT_TRUE(write("window", "mainx", nullptr));
    EXPECT_EQ(read("Window", "MainX"), "FALLBACK");
    EXPECT_EQ(read("Window", "MainY"), "3 ; not a comment");
}

// A pad's product name comes from the device: it must not be able to add
// lines, sections or keys of its own to the settings.
TEST_F(ProfileFileTest, RefusesTextThatWouldAddLines) {
    const std::string before = "[JOYPAD]\r\nProductName=Pad\r\n";
    writeBytes(mPath, before);
    const char* const values[] = {"Pad\r\n[DISPLAY]\r\nVSYNC=1", "Pad\nScreenMode=FULLSCREEN", "Pad\r"};
    for (const char* value : values) EXPECT_FALSE(write("JOYPAD", "ProductName", value)) << value;
    EXPECT_FALSE(write("JOYPAD]\r\n[DISPLAY", "VSYNC", "1"));
    EXPECT_FALSE(write("JOYPAD", "A\r\nVSYNC", "1"));
    EXPECT_FALSE(write("JOYPAD", "[DISPLAY]", "1"));
    EXPECT_FALSE(write("JOYPAD", "A=B", "1"));
    EXPECT_FALSE(write(nullptr, "A", "1"));
    EXPECT_FALSE(write("JOYPAD", nullptr, "1"));
    EXPECT_EQ(readBytes(mPath), before);
}

TEST_F(ProfileFileTest, DeletingFromNoFileCreatesNoneAndMissingFoldersFail) {
    EXPECT_TRUE(write("A", "k", nullptr));
    EXPECT_FALSE(std::filesystem::exists(mPath));
    const std::string nowhere = enginePath(mFolder.host("missing/config.ini"));
    EXPECT_FALSE(ProfileFile::writeString("A", "k", "v", nowhere.c_str()));
    EXPECT_FALSE(std::filesystem::exists(mFolder.host("missing")));
}

TEST_F(ProfileFileTest, ReplacingKeepsTheFilesPermissions) {
    writeBytes(mPath, "[A]\nk=1\n");
    ASSERT_EQ(chmod(mPath.c_str(), 0640), 0);
    ASSERT_TRUE(write("A", "k", "2"));
    struct stat info;
    ASSERT_EQ(stat(mPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(mPath + ".tmp"));
}

// The engine names the file in Shift-JIS with backslashes and in any case;
// a trail byte 0x5C ("\x95\x5C") is part of a name, not a separator.
TEST_F(ProfileFileTest, EnginePathsReachTheHostFile) {
    const std::string folder = mFolder.host("\xE8\xA1\xA8");  // the same name in UTF-8
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    writeBytes(folder + "/config.ini", "[A]\r\nk=1\r\n");
    const std::string path = mEngine.substr(0, mEngine.rfind('\\')) + "\\\x95\x5C\\CONFIG.INI";

    char out[256];
    EXPECT_EQ(ProfileFile::readString("A", "k", "", out, sizeof out, path.c_str()), 1u);
    EXPECT_STREQ(out, "1");
    EXPECT_TRUE(ProfileFile::writeString("A", "k", "2", path.c_str()));
    EXPECT_EQ(readBytes(folder + "/config.ini"), "[A]\r\nk=2\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/CONFIG.INI"));

    const char* nowhere = "Q:\\config.ini";
    EXPECT_EQ(ProfileFile::readString("A", "k", "none", out, sizeof out, nowhere), 4u);
    EXPECT_FALSE(ProfileFile::writeString("A", "k", "2", nowhere));
    EXPECT_FALSE(ProfileFile::writeString("A", "k", "2", nullptr));
}

std::string keyName(const char* prefix, int i) { return prefix + std::to_string(i); }

void writeKeys(const std::string& path, const char* prefix, int count) {
    for (int i = 0; i < count; ++i) {
        ProfileFile::writeString("KEYS", keyName(prefix, i).c_str(), std::to_string(i).c_str(), path.c_str());
    }
}

void expectKeys(const std::string& path, const char* prefix, int count) {
    for (int i = 0; i < count; ++i) {
        char out[256];
        ProfileFile::readString("KEYS", keyName(prefix, i).c_str(), "lost", out, sizeof out, path.c_str());
        EXPECT_EQ(std::string(out), std::to_string(i)) << keyName(prefix, i);
    }
}

// Every call reads, edits and replaces the whole file; without the locks, two
// writers would each write back a text lacking the other's key.
TEST_F(ProfileFileTest, ConcurrentWritersLoseNothing) {
    constexpr int kKeys = 25;
    const char* const threadPrefixes[] = {"t0_", "t1_", "t2_"};
    const char* const processPrefixes[] = {"p0_", "p1_"};
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const char* prefix : processPrefixes) {
        children.push_back(std::make_unique<ChildProcess>([&, prefix](ChildProcess&) {
            writeKeys(mEngine, prefix, kKeys);
            return 0;
        }));
        ASSERT_TRUE(children.back()->started());
    }
    std::vector<std::thread> threads;
    for (const char* prefix : threadPrefixes) threads.emplace_back([&, prefix] { writeKeys(mEngine, prefix, kKeys); });
    for (auto& thread : threads) thread.join();
    for (auto& child : children) EXPECT_EQ(child->wait(), 0);

    for (const char* prefix : threadPrefixes) expectKeys(mEngine, prefix, kKeys);
    for (const char* prefix : processPrefixes) expectKeys(mEngine, prefix, kKeys);
}

// A writer killed at any moment leaves the old or the new text, never a mix
// or a piece, and the next write works.
TEST_F(ProfileFileTest, KilledWriterNeverLeavesAPartialFile) {
    const std::string base = "; settings\r\n[GAME]\r\nMouseBaseSpeed = 1.0\r\n[JOYPAD]\r\nA=BUTTON_1\r\n";
    const std::string valueA(20000, 'a'), valueB(20000, 'b');
    std::set<std::string> complete = {base};
    for (const std::string* value : {&valueA, &valueB}) {
        nFs::ProfileText text(base);
        text.write("JOYPAD", "ProductName", value->c_str());
        complete.insert(text.text());
    }
    writeBytes(mPath, base);

    for (int round = 0; round < 12; ++round) {
        ChildProcess writer([&](ChildProcess& self) {
            for (long i = 0;; ++i) {
                if (!ProfileFile::writeString("JOYPAD", "ProductName", (i % 2 ? valueB : valueA).c_str(),
                                              mEngine.c_str())) {
                    return 1;
                }
                if (i == 0) self.report('S');
            }
        });
        ASSERT_TRUE(writer.started());
        ASSERT_EQ(writer.nextReport(), 'S');
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5 + 7 * round);
        while (std::chrono::steady_clock::now() < until) {
            ASSERT_EQ(complete.count(readBytes(mPath)), 1u) << "round " << round;
            char out[256];
            const u32 length = ProfileFile::readString("JOYPAD", "ProductName", "", out, sizeof out, mEngine.c_str());
            ASSERT_EQ(length, 255u);
            ASSERT_TRUE(out[0] == 'a' || out[0] == 'b');
        }
        writer.kill();
        EXPECT_EQ(writer.wait(), 128 + SIGKILL);
        ASSERT_EQ(complete.count(readBytes(mPath)), 1u) << "round " << round;
    }

    ASSERT_TRUE(ProfileFile::writeString("JOYPAD", "ProductName", nullptr, mEngine.c_str()));
    EXPECT_EQ(readBytes(mPath), base);
    EXPECT_FALSE(std::filesystem::exists(mPath + ".tmp"));
}

}  // namespace
