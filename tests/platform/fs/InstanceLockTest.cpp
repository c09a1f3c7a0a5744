#include "platform/fs/InstanceLock.h"

#include "platform/ChildProcess.h"
#include "platform/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test gets its own runtime folder, so runs in parallel never meet.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mRuntime.path().empty());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        mHadRuntime = old != nullptr;
        if (old) mOldRuntime = old;
        setenv("XDG_RUNTIME_DIR", mRuntime.path().c_str(), 1);
    }
    void TearDown() override {
        if (mHadRuntime) {
            setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    ScratchDir mRuntime;
    bool mHadRuntime = false;
    std::string mOldRuntime;
};

// Exit codes of a child that tries the lock once.
constexpr int kGotIt = 0;
constexpr int kHeldElsewhere = 1;
constexpr int kFailed = 2;

int tryOnce(const char* name) {
    nFs::InstanceLock lock;
    bool held = false;
    if (lock.acquire(name, &held)) return kGotIt;
    return held ? kHeldElsewhere : kFailed;
}

TEST_F(InstanceLockTest, OneHolderAcrossProcessesAndFreedWhenTheHolderIsKilled) {
    ChildProcess holder([](ChildProcess& self) {
        nFs::InstanceLock lock;
        bool held = true;
        self.report(lock.acquire("kx game", &held) && !held ? 'H' : 'F');
        pause();
        return 0;
    });
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.nextReport(), 'H');

    nFs::InstanceLock mine;
    bool held = false;
    EXPECT_FALSE(mine.acquire("kx game", &held));
    EXPECT_TRUE(held);
    EXPECT_FALSE(mine.isHeld());

    holder.kill();
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);
    EXPECT_TRUE(mine.acquire("kx game", &held));
    EXPECT_FALSE(held);

    ChildProcess second([](ChildProcess&) { return tryOnce("kx game"); });
    EXPECT_EQ(second.wait(), kHeldElsewhere);

    mine.release();
    ChildProcess third([](ChildProcess&) { return tryOnce("kx game"); });
    EXPECT_EQ(third.wait(), kGotIt);
}

TEST_F(InstanceLockTest, TwoLocksInOneProcessExcludeEachOther) {
    nFs::InstanceLock first, second;
    bool held = false;
    ASSERT_TRUE(first.acquire("same", &held));
    EXPECT_FALSE(second.acquire("same", &held));
    EXPECT_TRUE(held);
    EXPECT_TRUE(second.acquire("other", &held));
    first.release();
    EXPECT_TRUE(second.acquire("same", nullptr));
}

TEST_F(InstanceLockTest, NamesStayInsideTheFolderAndNeverShareAFile) {
    const char* names[] = {"../escape", "a/b", "a%2Fb", "a_b", "/etc/passwd", "..", "\x95\x5C"};
    nFs::InstanceLock locks[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_TRUE(locks[i].acquire(names[i], nullptr)) << names[i];
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mRuntime.path())) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, std::size(names));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mRuntime.path()).parent_path() / "escape"));
}

TEST_F(InstanceLockTest, RefusesEmptyAndOverlongNames) {
    nFs::InstanceLock lock;
    bool held = true;
    EXPECT_FALSE(lock.acquire(nullptr, &held));
    EXPECT_FALSE(held);
    EXPECT_FALSE(lock.acquire("", &held));
    EXPECT_FALSE(lock.acquire(std::string(300, 'x').c_str(), &held));
    EXPECT_FALSE(held);
    EXPECT_TRUE(lock.acquire(std::string(200, 'x').c_str(), &held));
}

TEST_F(InstanceLockTest, FallsBackToTmpWithoutARuntimeFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string name = "kx-fallback-" + std::to_string(getpid());
    nFs::InstanceLock lock;
    ASSERT_TRUE(lock.acquire(name.c_str(), nullptr));
    const std::string file = "/tmp/kx-" + name + ".lock";
    EXPECT_TRUE(std::filesystem::exists(file));
    lock.release();
    std::filesystem::remove(file);
}

}  // namespace
