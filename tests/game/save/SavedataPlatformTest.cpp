// The save layer over the platform library's storage in the profile folder.
#include "game/save/sSavedataEx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"

extern char** environ;

namespace {

constexpr const char* kName = "gear_sys.dat";

struct SystemDeleter {
    void operator()(cSystem* system) const { kxDelete(system); }
};
using SavedataPtr = std::unique_ptr<sSavedataEx, SystemDeleter>;

cSaveFileRequest requestFor(std::vector<u8>& block) {
    cSaveFileRequest request{};
    std::strncpy(request.mPath, kName, sizeof request.mPath - 1);
    request.mpData = block.data();
    request.mSize = u32(block.size());
    return request;
}

s32 finish(sSavedataEx& save, u32 code) {
    if (code != 0) return s32(code);
    while (save.isBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    return save.getResult();
}

class SavedataPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        mSave.reset(kxNew<sSavedataEx>());
        mSave->setKey("platform test key");
        mSave->setCipher(1);
    }
    void TearDown() override {
        mSave.reset();
        nOnline::shutdown();
        nOnline::setStorageMissing(false);
        nOnline::setCloudFlags(true, true);
        nOnline::setProfileRoot(nullptr);
    }

    ScratchDir mDir;
    SavedataPtr mSave;
    std::vector<u8> mA = std::vector<u8>(3000, 0xAA);
    std::vector<u8> mB = std::vector<u8>(3000, 0xBB);
};

TEST_F(SavedataPlatformTest, NoStorageAndFailedWritesGiveTheirCodes) {
    ASSERT_EQ(finish(*mSave, mSave->saveFile(requestFor(mA))), 0);
    EXPECT_TRUE(std::filesystem::exists(mDir.host("remote/gear_sys.dat")));

    nOnline::failNextWrite();
    EXPECT_EQ(finish(*mSave, mSave->saveFile(requestFor(mB))), 9);
    nOnline::setCloudFlags(true, false);
    nOnline::failNextWrite();
    EXPECT_EQ(finish(*mSave, mSave->saveFile(requestFor(mB))), 2);
    std::vector<u8> back(3000, 0);
    EXPECT_EQ(finish(*mSave, mSave->loadFile(requestFor(back))), 0);
    EXPECT_EQ(back, mA);
    nOnline::failNextRead();
    EXPECT_EQ(finish(*mSave, mSave->loadFile(requestFor(back))), 3);

    nOnline::setStorageMissing(true);
    EXPECT_EQ(finish(*mSave, mSave->saveFile(requestFor(mB))), 9);
    EXPECT_EQ(finish(*mSave, mSave->loadFile(requestFor(back))), 9);
    EXPECT_EQ(finish(*mSave, mSave->deleteFile(requestFor(back))), 9);
    u8 exists = 1;
    EXPECT_EQ(mSave->existsFile(requestFor(back), &exists), 8u);
    EXPECT_EQ(exists, 0);
}

std::vector<std::string> folderNames(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.host("remote"))) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The saver of the killed-saver test: this test binary started anew (so no
// lock of the parent's threads is inherited), told its profile root and crash
// point through the environment. It saves the two contents in turn, after
// making the file "ready" beside the storage folder.
TEST(SavedataSaverHelper, SavesUntilKilled) {
    const char* root = std::getenv("KX_SAVER_ROOT");
    if (root == nullptr) GTEST_SKIP() << "run by AKilledSaverLeavesOneWholeFile";
    nOnline::setProfileRoot(root);
    ASSERT_TRUE(nOnline::init());
    nOnline::setCrashPoint(std::getenv("KX_SAVER_POINT"));
    SavedataPtr save(kxNew<sSavedataEx>());
    save->setKey("platform test key");
    save->setCipher(1);
    std::vector<u8> contents[2] = {std::vector<u8>(3000, 0xAA), std::vector<u8>(3000, 0xBB)};
    std::fclose(std::fopen((std::string(root) + "/ready").c_str(), "w"));
    for (int i = 0; i < 100000; ++i) finish(*save, save->saveFile(requestFor(contents[i % 2])));
}

// Killed at a crash point or at any moment, the saver leaves a file that loads
// as one of its contents, and no scratch file once the storage starts again.
TEST_F(SavedataPlatformTest, AKilledSaverLeavesOneWholeFile) {
    ASSERT_EQ(finish(*mSave, mSave->saveFile(requestFor(mA))), 0);
    mSave.reset();
    std::mt19937 random(81);
    const char* points[] = {"scratch-written", "scratch-synced", "renamed"};
    const std::string ready = mDir.host("ready");
    for (int round = 0; round < 3 + 60; ++round) {
        SCOPED_TRACE(round);
        // Everything the child needs is made before the fork: it only execs.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "GTEST_", 6) != 0) environment.push_back(*entry);
        }
        environment.push_back("KX_SAVER_ROOT=" + mDir.path());
        if (round < 3) environment.push_back(std::string("KX_SAVER_POINT=") + points[round]);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=SavedataSaverHelper.SavesUntilKilled";
        char* argv[] = {self.data(), filter.data(), nullptr};

        ChildProcess child([&](ChildProcess&) {
            execve(argv[0], argv, envp.data());
            return 127;
        });
        ASSERT_TRUE(child.started());
        int waited = 0;
        while (!std::filesystem::exists(ready) && waited++ < 60000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(std::filesystem::exists(ready));
        std::filesystem::remove(ready);
        if (round >= 3) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            child.kill();
        }
        EXPECT_EQ(child.waitFor(60000), 128 + SIGKILL);

        nOnline::shutdown();
        ASSERT_TRUE(nOnline::init());
        EXPECT_EQ(folderNames(mDir), std::vector<std::string>{kName});
        SavedataPtr reader(kxNew<sSavedataEx>());
        reader->setKey("platform test key");
        reader->setCipher(1);
        std::vector<u8> back(3000, 0);
        ASSERT_EQ(finish(*reader, reader->loadFile(requestFor(back))), 0);
        EXPECT_TRUE(back == mA || back == mB);
    }
}

}  // namespace
