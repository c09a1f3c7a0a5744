#include "core/io/KxMemoryCachedStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ScratchDir.h"

namespace {

std::vector<u8> pattern(u32 size)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; ++i)
        bytes[i] = u8(i * 31 + i / 256);
    return bytes;
}

} // namespace

TEST(KxMemoryCachedStream, MovesItsWindowWhenAWriteFillsIt)
{
    ScratchDir dir;
    KxMemoryCachedStream stream(4096, dir.path().c_str());
    const std::vector<u8> data = pattern(5000);
    EXPECT_EQ(stream.write(data.data(), 5000), 5000u);
    EXPECT_EQ(stream.tell(), 5000u);
    EXPECT_EQ(stream.getSize(), 5000u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // the scratch file has no name

    stream.setSize(1000);
    EXPECT_EQ(stream.getSize(), 1000u);
    stream.setSize(3000);
    EXPECT_EQ(stream.getSize(), 1000u);
    EXPECT_EQ(stream.seek(0, KxStream::FROM_START), 0u);
    std::vector<u8> back(2000);
    EXPECT_EQ(stream.read(back.data(), 2000), 1000u);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 1000, data.begin()));
}

TEST(KxMemoryCachedStream, KeepsEveryWindowThroughTheScratchFile)
{
    ScratchDir dir;
    KxMemoryCachedStream stream(4096, dir.path().c_str());
    const std::vector<u8> data = pattern(20000);
    u32 done = 0;
    for (u32 piece = 7; done < data.size(); piece = piece * 7 % 3001 + 1) {
        u32 take = std::min<u32>(piece, u32(data.size()) - done);
        ASSERT_EQ(stream.write(data.data() + done, take), take);
        done += take;
    }

    EXPECT_EQ(stream.seek(0, KxStream::FROM_START), 0u);
    std::vector<u8> back(20000);
    done = 0;
    for (u32 piece = 3; done < back.size(); piece = piece * 5 % 2999 + 1) {
        u32 take = std::min<u32>(piece, u32(back.size()) - done);
        ASSERT_EQ(stream.read(back.data() + done, take), take);
        done += take;
    }
    EXPECT_EQ(back, data);

    struct Case {
        s32 offset;
        u32 whence;
        u32 position;
    };
    const Case cases[] = {
        {9000, KxStream::FROM_START, 9000},
        {100, KxStream::FROM_END, 19900},
        {-12000, KxStream::FROM_CURRENT, 8000}, // from 20000, after the read
        {20001, KxStream::FROM_START, 8100},    // beyond the size: stays
        {-1, KxStream::FROM_START, 8200},
    };
    u8 chunk[100];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(stream.seek(c.offset, c.whence), c.position);
        u32 expected = std::min<u32>(100, 20000 - c.position);
        ASSERT_EQ(stream.read(chunk, 100), expected);
        EXPECT_TRUE(std::equal(chunk, chunk + expected, data.begin() + c.position));
    }
    EXPECT_EQ(stream.seek(5, 7), 0u);
}

TEST(KxMemoryCachedStream, OverwritesInTheMiddle)
{
    ScratchDir dir;
    KxMemoryCachedStream stream(1024, dir.path().c_str());
    std::vector<u8> data = pattern(5000);
    stream.write(data.data(), 5000);
    stream.seek(1000, KxStream::FROM_START);
    std::vector<u8> patch(2000, 0xAB);
    EXPECT_EQ(stream.write(patch.data(), 2000), 2000u);
    std::copy(patch.begin(), patch.end(), data.begin() + 1000);
    EXPECT_EQ(stream.getSize(), 5000u);

    stream.seek(0, KxStream::FROM_START);
    std::vector<u8> back(5000);
    EXPECT_EQ(stream.read(back.data(), 5000), 5000u);
    EXPECT_EQ(back, data);
    EXPECT_TRUE(stream.flush());
}

TEST(KxMemoryCachedStream, AMissingScratchFolderFailsOnlyTheOperationThatNeedsIt)
{
    ScratchDir dir;
    const std::string folder = dir.host("later");
    KxMemoryCachedStream stream(1024, folder.c_str());
    const std::vector<u8> data = pattern(3000);

    EXPECT_EQ(stream.write(data.data(), 1000), 1000u); // fits the window
    EXPECT_EQ(stream.write(data.data() + 1000, 2000), 0u);
    EXPECT_EQ(stream.tell(), 1000u);
    EXPECT_FALSE(stream.flush());
    EXPECT_EQ(stream.seek(0, KxStream::FROM_START), 0u);

    std::filesystem::create_directory(folder);
    stream.seek(1000, KxStream::FROM_START);
    EXPECT_EQ(stream.write(data.data() + 1000, 2000), 2000u);
    stream.seek(0, KxStream::FROM_START);
    std::vector<u8> back(3000);
    EXPECT_EQ(stream.read(back.data(), 3000), 3000u);
    EXPECT_EQ(back, data);
}

TEST(KxMemoryCachedStream, StartsEmptyAgainAfterClose)
{
    KxMemoryCachedStream* pStream = kxNew<KxMemoryCachedStream>();
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(pStream->getWindowSize(), KxMemoryCachedStream::DEFAULT_WINDOW_SIZE);
    u8 byte = 0;
    EXPECT_EQ(pStream->read(&byte, 1), 0u); // no window before the first write
    EXPECT_EQ(pStream->write("abc", 3), 3u);
    pStream->close();
    EXPECT_EQ(pStream->getSize(), 0u);
    EXPECT_EQ(pStream->tell(), 0u);
    EXPECT_EQ(pStream->read(&byte, 1), 0u);
    EXPECT_EQ(pStream->write("d", 1), 1u);
    EXPECT_EQ(pStream->getSize(), 1u);
    delete pStream;
}
