#include "platform/fs/ScratchFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/ScratchDir.h"
#include "platform/fs/FsError.h"

TEST(ScratchFile, KeepsDataByOffsetWithoutANameInItsFolder)
{
    ScratchDir dir;
    nFs::ScratchFile file;
    ASSERT_TRUE(file.create(dir.path().c_str()));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    std::vector<u8> data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = u8(i * 13);
    EXPECT_EQ(file.writeAt(5000, data.data(), 10000), 10000u);
    EXPECT_EQ(file.writeAt(0, "head", 4), 4u);

    std::vector<u8> back(10000);
    EXPECT_EQ(file.readAt(5000, back.data(), 10000), 10000u);
    EXPECT_EQ(back, data);
    char head[4];
    EXPECT_EQ(file.readAt(0, head, 4), 4u);
    EXPECT_EQ(std::string(head, 4), "head");
    EXPECT_EQ(file.readAt(14990, back.data(), 100), 10u);
    EXPECT_EQ(file.readAt(20000, back.data(), 100), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.readAt(0, head, 4), 0u);
    EXPECT_EQ(file.writeAt(0, head, 4), 0u);
    EXPECT_EQ(file.lastError(), nOs::kErrorInvalidHandle);
}

TEST(ScratchFile, FailsInAMissingFolder)
{
    ScratchDir dir;
    nFs::ScratchFile file;
    EXPECT_FALSE(file.create(dir.host("missing").c_str()));
    EXPECT_FALSE(file.isOpen());
    EXPECT_NE(file.lastError(), nOs::kErrorSuccess);
}

TEST(ScratchFile, UsesTheTemporaryFolderByDefault)
{
    nFs::ScratchFile file;
    ASSERT_TRUE(file.create());
    EXPECT_EQ(file.writeAt(0, "x", 1), 1u);
}
