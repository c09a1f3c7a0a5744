// The save layer over the platform library's storage in the profile folder.
#include "game/save/sSavedataEx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"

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

// A child saves the two contents in turn; killed at a crash point or at any
// moment, it leaves a file that loads as one of them and no scratch file.
TEST_F(SavedataPlatformTest, AKilledSaverLeavesOneWholeFile) {
    ASSERT_EQ(finish(*mSave, mSave->saveFile(requestFor(mA))), 0);
    mSave.reset();
    std::mt19937 random(81);
    const char* points[] = {"scratch-written", "scratch-synced", "renamed"};
    for (int round = 0; round < 3 + 60; ++round) {
        SCOPED_TRACE(round);
        const char* point = round < 3 ? points[round] : nullptr;
        ChildProcess child([&](ChildProcess& self) {
            sSavedataEx* save = kxNew<sSavedataEx>();
            save->setKey("platform test key");
            save->setCipher(1);
            nOnline::setCrashPoint(point);
            self.report('r');
            for (int i = 0; i < 100000; ++i) finish(*save, save->saveFile(requestFor(i % 2 ? mA : mB)));
            return 0;
        });
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.nextReport(), 'r');
        if (point == nullptr) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            child.kill();
        }
        EXPECT_EQ(child.waitFor(30000), 128 + SIGKILL);

        nOnline::shutdown();
        ASSERT_TRUE(nOnline::init());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mDir.host("remote"))) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{kName});
        SavedataPtr reader(kxNew<sSavedataEx>());
        reader->setKey("platform test key");
        reader->setCipher(1);
        std::vector<u8> back(3000, 0);
        ASSERT_EQ(finish(*reader, reader->loadFile(requestFor(back))), 0);
        EXPECT_TRUE(back == mA || back == mB);
    }
}

}  // namespace
