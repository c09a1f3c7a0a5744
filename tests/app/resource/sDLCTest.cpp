// Add-on packages: files served through the file layer's hooks, with handles
// that tell open files of one entry apart and reads and seeks kept inside
// the entry.
#include "app/resource/sDLC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io/KxFile.h"
#include "core/io/KxFileHooks.h"
#include "core/io/KxMemoryStream.h"

namespace {

// Entries "a.txt" (5 bytes), "Dir/b.bin" (3 bytes) and "c.txt" (4 bytes) back
// to back in one stream.
constexpr char kData[] = "HELLOxyzWXYZ";

std::unique_ptr<sDLC::Package> makePackage() {
    auto package = std::make_unique<sDLC::Package>();
    package->mEntries = {{"a.txt", 0}, {"Dir/b.bin", 5}, {"c.txt", 8}};
    package->mEndOffset = 12;
    auto* stream = kxNewStream<KxMemoryStream>();
    stream->attach(const_cast<char*>(kData), 12, KxMemoryStream::READABLE);
    package->mpStream = stream;
    return package;
}

class sDLCTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpDLC = kxNew<sDLC>();
        ASSERT_NE(mpDLC, nullptr);
        ASSERT_TRUE(mpDLC->addPackage(makePackage()));
    }
    void TearDown() override {
        kxDelete(mpDLC);
        EXPECT_FALSE(kxFileAddOnHooks.isInstalled()) << "the hooks go with the system";
    }
    std::string readAll(u32 handle, u32 count) {
        char buffer[32] = {};
        const u32 done = mpDLC->read(handle, buffer, count);
        return std::string(buffer, done);
    }
    sDLC* mpDLC = nullptr;
};

TEST_F(sDLCTest, OpensOfOneEntryDifferInTheInstanceAndAClosedInstanceIsReused) {
    ASSERT_TRUE(kxFileAddOnHooks.isInstalled());
    const u32 first = mpDLC->open("Dir/b.bin");
    const u32 second = mpDLC->open("Dir/b.bin");
    EXPECT_EQ(first, 0x00000001u);
    EXPECT_EQ(second ^ first, 0x00010000u) << "only bits 16-23 differ";
    EXPECT_EQ(mpDLC->getSize(first), 3u);
    mpDLC->close(first);
    EXPECT_EQ(mpDLC->open("Dir/b.bin"), first);
    EXPECT_EQ(mpDLC->getOpenFileNum(), 2u);
    EXPECT_EQ(mpDLC->open("dir/B.bin"), sDLC::NO_HANDLE) << "names compare with their case";
    EXPECT_FALSE(mpDLC->exists("A.TXT"));
    EXPECT_TRUE(mpDLC->exists("c.txt"));
}

TEST_F(sDLCTest, ReadsAndSeeksStayInsideTheEntry) {
    const u32 handle = mpDLC->open("Dir/b.bin");
    EXPECT_EQ(readAll(handle, 2), "xy");
    EXPECT_EQ(readAll(handle, 10), "z") << "never the next entry's bytes";
    EXPECT_EQ(readAll(handle, 10), "");
    struct Case {
        s32 value;
        u32 mode;
        u32 position;
    };
    const Case cases[] = {{0, 3, 3}, {1, 3, 2}, {7, 3, 0}, {1, 1, 1}, {9, 1, 3}, {-2, 2, 1}, {5, 2, 3}, {-9, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(mpDLC->seek(handle, c.value, c.mode), c.position) << c.value << " mode " << c.mode;
    }
    mpDLC->seek(handle, 0, 3);
    EXPECT_EQ(readAll(handle, 4), "") << "nothing is left at the end";
    mpDLC->seek(handle, 1, 1);
    char buffer[8] = {};
    EXPECT_EQ(mpDLC->readAsync(handle, buffer, 8), 2u);
    EXPECT_EQ(mpDLC->wait(handle), 0u);
    EXPECT_STREQ(buffer, "yz");
}

TEST_F(sDLCTest, TheFileLayerReadsPackageEntriesThroughTheHooks) {
    KxFile file;
    ASSERT_TRUE(file.open("c.txt", KxFile::MODE_READ));
    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "WXYZ");
    file.close();
    EXPECT_EQ(mpDLC->getOpenFileNum(), 0u);
}

TEST(sDLCPackageTest, DirectoriesWhoseOffsetsFallBackAreRefused) {
    sDLC* dlc = kxNew<sDLC>();
    auto package = makePackage();
    package->mEndOffset = 6;
    EXPECT_FALSE(dlc->addPackage(std::move(package)));
    package = makePackage();
    package->mEntries[1].mOffset = 9;
    EXPECT_FALSE(dlc->addPackage(std::move(package)));
    EXPECT_EQ(dlc->getPackageNum(), 0u);
    kxDelete(dlc);
}

}  // namespace
