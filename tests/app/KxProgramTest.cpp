// The program as a whole, run as a child process: a test program cannot run
// the core's start-up itself (its test-only classes are not in the class tree).
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/ChildProcess.h"
#include "app/support/FakeMachine.h"
#include "app/support/FileText.h"
#include "platform/os/Thread.h"
#include "platform/ScratchDir.h"

namespace {

// The program lies next to the test programs.
std::string programPath() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + "kx";
}

// Runs kx in the folder with the arguments; the lock file lies there too, and
// no display is used.
// The program's standard error goes to `errors` when one is named.
ChildProcess startProgram(const ScratchDir& dir, std::vector<std::string> arguments, const std::string& errors = "") {
    const std::string program = programPath();
    return ChildProcess([&](ChildProcess&) {
        if (chdir(dir.path().c_str()) != 0) return 90;
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, 2) < 0) return 92;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("KX_WINDOW_BACKEND");
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        return 91;
    });
}

class KxProgramTest : public ::testing::Test {
protected:
    // The program starts in a copy of the data folder the build wrote.
    void SetUp() override {
        if (access(programPath().c_str(), X_OK) != 0) GTEST_SKIP() << "kx is not built";
        const std::string program = programPath();
        const std::string data = program.substr(0, program.rfind('/') + 1) + "data/nativeDX11x64";
        std::error_code error;
        std::filesystem::copy(data, mDir.host("nativeDX11x64"), std::filesystem::copy_options::recursive, error);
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
    // The main system asks for one job thread, which the item keeps.
    EXPECT_EQ(section("CPU"), "[CPU]\r\nJobThread=1\r\n");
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
    ChildProcess first = startProgram(mDir, {"--headless", "--seconds", "60"});
    ASSERT_TRUE(first.started());
    // The first copy holds the lock once its windows exist; wait for the lock file.
    const std::string lockFile = mDir.host("kx-sSkeletonMain.lock");
    for (int i = 0; i < 5000 && access(lockFile.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ChildProcess second = startProgram(mDir, {"--headless", "--frames", "1"});
    EXPECT_EQ(second.wait(), 1);

    // SIGTERM arrives as a close of the main window: the usual shutdown. A
    // close before the main system exists is ignored, so it is sent again
    // while the program goes on (a signal after shutdown began would end it
    // at once, hence the long wait).
    int exitCode = -2;
    for (int tries = 0; tries < 10 && exitCode == -2; ++tries) {
        first.signal(SIGTERM);
        exitCode = first.waitFor(3000);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(fileText(mDir.host("config.ini")).find("MainX=32"), std::string::npos);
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
