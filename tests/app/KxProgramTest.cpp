// The program as a whole, run as a child process: a test program cannot run
// the core's start-up itself (its test-only classes are not in the class tree).
#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ChildProcess.h"
#include "app/support/FakeMachine.h"
#include "app/support/FileText.h"
#include "app/support/ProgramRun.h"
#include "platform/os/Thread.h"
#include "platform/ScratchDir.h"

namespace {

using nProgramRun::pngPixels;
using nProgramRun::programPath;

std::string programPath() { return programPath("kx"); }

ChildProcess startProgram(const ScratchDir& dir, std::vector<std::string> arguments, const std::string& errors = "") {
    return nProgramRun::startProgram("kx", dir, std::move(arguments), errors);
}

class KxProgramTest : public ::testing::Test {
protected:
    // The program starts in a copy of the data folder the build wrote.
    void SetUp() override {
        if (access(programPath().c_str(), X_OK) != 0) FAIL() << "kx is not built";
        const std::string program = programPath();
        const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
        const std::error_code error = nProgramRun::copyDataFolder(data, mDir.host("nativeDX11x64"));
        ASSERT_FALSE(error) << data << ": " << error.message();
    }
    ScratchDir mDir;
};

TEST_F(KxProgramTest, AnUnattendedRunEndsWithZeroAndSavesEveryItemAndTheWindowsPlace) {
    ChildProcess run = startProgram(mDir, {"--headless", "--frames", "30"});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait(), 0);
    const std::string text = fileText(mDir.host("config.ini"));
    auto section = [&](const std::string& name) {
        const size_t start = text.find("[" + name + "]\r\n");
        if (start == std::string::npos) return std::string();
        const size_t end = text.find("\r\n[", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    };
    EXPECT_EQ(section("GAME"), "[GAME]\r\nMouseBaseSpeed=2.000000\r\n");
    // The main system asks for one job thread, which the item keeps; the
    // render device renders on its own thread on every machine with two cores.
    EXPECT_EQ(section("CPU"), "[CPU]\r\nJobThread=1\r\nRenderingThread=ON\r\n");
    EXPECT_EQ(section("Window"), "[Window]\r\nMainX=32\r\nMainY=32\r\n");
    const std::string joypad = section("JOYPAD");
    size_t keys = 0;
    for (size_t at = joypad.find('='); at != std::string::npos; at = joypad.find('=', at + 1)) ++keys;
    EXPECT_EQ(keys, 20u);
    for (const char* line : {"\r\nA=2\r\n", "\r\nLSTICK_VERT=Y\r\n", "\r\nRSTICK_HORZ=RZ\r\n"}) {
        EXPECT_NE(joypad.find(line), std::string::npos) << line;
    }
}

TEST_F(KxProgramTest, ASecondCopyExitsWithOneAndSigtermClosesTheFirst) {
    // Its first presented frame shows that its main system runs.
    const std::string shots = mDir.host("shots");
    std::filesystem::create_directories(shots);
    ChildProcess first = startProgram(mDir, {"--headless", "--seconds", "60", "--capture", shots});
    ASSERT_TRUE(first.started());
    const std::string firstFrame = shots + "/frame_00001.png";
    for (int i = 0; i < 30000 && access(firstFrame.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ChildProcess second = startProgram(mDir, {"--headless", "--frames", "1"});
    EXPECT_EQ(second.wait(), 1);

    // SIGTERM arrives as a close of the main window: the usual shutdown,
    // the device's teardown included (a second signal would end it at once).
    first.signal(SIGTERM);
    const int exitCode = first.waitFor(60000);
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(fileText(mDir.host("config.ini")).find("MainX=32"), std::string::npos);
}

// The width and height of a PNG file's header; zero when it is no PNG.
std::pair<u32, u32> pngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header))) return {0, 0};
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    auto word = [&](int at) { return u32(header[at]) << 24 | u32(header[at + 1]) << 16 | u32(header[at + 2]) << 8 | header[at + 3]; };
    return {word(16), word(20)};
}

TEST_F(KxProgramTest, EveryFrameIsPresentedByTheRenderDeviceAtTheWindowsSize) {
    // The device's swap chain writes each presented frame to the capture
    // folder; the device-less stand-in presents nothing.
    const std::string shots = mDir.host("shots");
    std::filesystem::create_directories(shots);
    ChildProcess run = startProgram(mDir, {"--headless", "--frames", "30", "--capture", shots});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait(), 0);
    // Beside the frames lies the run's mix, "audio.wav".
    u32 presented = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots))
        presented += entry.path().filename().string().rfind("frame_", 0) == 0 ? 1 : 0;
    EXPECT_TRUE(std::filesystem::exists(shots + "/audio.wav"));
    // The close comes after the thirtieth frame; frames until it is handled
    // are presented too, numbered on without a gap.
    EXPECT_GE(presented, 30u);
    for (u32 frame = 1; frame <= presented; ++frame) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame_%05u.png", frame);
        EXPECT_EQ(pngSize(shots + name), std::make_pair(1280u, 720u)) << name;
    }
    // Until areas draw, a frame is the display copy of the cleared final
    // picture: black over the whole back buffer.
    const std::vector<unsigned char> pixels = pngPixels(shots + "/frame_00010.png");
    ASSERT_EQ(pixels.size(), size_t(1280) * 720 * 4);
    size_t coloured = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) coloured += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    EXPECT_EQ(coloured, 0u);
}

// The sound system's passes keep to the frames in a capture and a stepped
// run's loads end in the frame that asked for them, so two runs of the same
// script write the same mix, the launcher's music included (its menu shows
// from about frame 542); they run side by side, each in its own copy of the
// data folder.
TEST_F(KxProgramTest, TwoCapturesOfTheSameScriptWriteTheSameMix) {
    ScratchDir second;
    const std::string program = programPath();
    const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
    ASSERT_FALSE(nProgramRun::copyDataFolder(data, second.host("nativeDX11x64")));
    const std::string script = std::string(KX_APP_TEST_DATA) + "/screens_chapter_choice.input";
    auto capture = [&](const ScratchDir& dir) {
        std::filesystem::create_directories(dir.host("shots"));
        return startProgram(dir, {"--headless", "--fixed-step", "--frames", "650", "--input", script, "--capture",
                                  dir.host("shots")});
    };
    ChildProcess run = capture(mDir);
    ChildProcess otherRun = capture(second);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(otherRun.started());
    ASSERT_EQ(run.waitFor(600000), 0);
    ASSERT_EQ(otherRun.waitFor(600000), 0);
    const std::string first = fileText(mDir.host("shots/audio.wav"));
    const std::string other = fileText(second.host("shots/audio.wav"));
    // 650 frames of 1,600 stereo 32-bit samples behind the header.
    ASSERT_GE(first.size(), size_t(650) * 1600 * 8);
    EXPECT_NE(first.find_first_not_of('\0', first.size() - size_t(60) * 1600 * 8), std::string::npos)
        << "the launcher's music is not heard";
    // A stepped run waits for its loads at each frame, so both runs hear
    // every sound in the same frame: the two mixes are the same file.
    const auto differ = std::mismatch(first.begin(), first.end(), other.begin(), other.end());
    EXPECT_TRUE(differ.first == first.end() && differ.second == other.end())
        << "the mixes differ from byte " << (differ.first - first.begin());
}

TEST_F(KxProgramTest, AnUnattendedRunCanBeBoundedBySeconds) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess run = startProgram(mDir, {"--headless", "--seconds", "0.3"});
    EXPECT_EQ(run.wait(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(KxProgramTest, WithoutTheShaderPackageTheProgramEndsWithOneNamingIt) {
    std::filesystem::remove_all(mDir.host("nativeDX11x64/custom_shaders"));
    ChildProcess run = startProgram(mDir, {"--headless", "--frames", "5"}, mDir.host("errors.txt"));
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait(), 1);
    EXPECT_NE(fileText(mDir.host("errors.txt")).find("Shader compile failed. custom_shaders\\CustomShaderPackage"),
              std::string::npos)
        << fileText(mDir.host("errors.txt"));
}

}  // namespace
