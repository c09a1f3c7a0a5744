#include "core/io/KxMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/support/RecordingAllocator.h"

TEST(KxMemoryStream, GrowsByDoublingWhenBuiltThroughItsRecord)
{
    KxMemoryStream* pStream = kxNew<KxMemoryStream>();
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(pStream->getMode(), KxMemoryStream::WRITABLE | KxMemoryStream::OWNS_BUFFER);
    EXPECT_EQ(pStream->getSize(), 4096u);

    u32 sizesSeen[3] = {};
    u32 changes = 0;
    u32 lastSize = pStream->getSize();
    sizesSeen[changes++] = lastSize;
    for (u32 i = 0; i < 10000; ++i) {
        u8 byte = u8(i);
        ASSERT_EQ(pStream->write(&byte, 1), 1u);
        if (pStream->getSize() != lastSize && changes < 3)
            sizesSeen[changes++] = lastSize = pStream->getSize();
    }
    EXPECT_EQ(sizesSeen[1], 8192u);
    EXPECT_EQ(sizesSeen[2], 16384u);
    EXPECT_EQ(pStream->tell(), 10000u);
    EXPECT_EQ(pStream->getSize(), 16384u);
    EXPECT_EQ(pStream->getBuffer()[9999], u8(9999));
    EXPECT_EQ(pStream->getBuffer()[4095], u8(4095));
    EXPECT_FALSE(pStream->hasOverflowed());
    delete pStream;
}

TEST(KxMemoryStream, AttachedBufferRefusesWhatDoesNotFit)
{
    u8 buffer[16] = {};
    KxMemoryStream stream(0, 0, nullptr);
    stream.attach(buffer, sizeof buffer, KxMemoryStream::WRITABLE);
    const u8 data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    EXPECT_EQ(stream.write(data, 10), 10u);
    EXPECT_EQ(stream.write(data, 10), 0u);
    EXPECT_EQ(stream.tell(), 10u);
    EXPECT_TRUE(stream.hasOverflowed());
    EXPECT_EQ(stream.write(data, 6), 6u);
    EXPECT_EQ(stream.tell(), 16u);
    EXPECT_TRUE(stream.hasOverflowed());
    EXPECT_EQ(buffer[15], 6);

    // Attaching again starts afresh.
    stream.attach(buffer, sizeof buffer, KxMemoryStream::WRITABLE);
    EXPECT_FALSE(stream.hasOverflowed());
    stream.close();
    EXPECT_EQ(buffer[0], 1); // the caller's memory is never freed
}

TEST(KxMemoryStream, AttachDropsOwnershipOfTheCallersBytes)
{
    u8 buffer[16];
    KxMemoryStream stream(0, 0, nullptr);
    stream.attach(buffer, 16, 0x7);
    EXPECT_EQ(stream.getMode(), 0x3u);
    stream.attach(nullptr, 0, 0x4);
    EXPECT_EQ(stream.getMode(), 0x4u);
    EXPECT_FALSE(stream.canWrite());
}

TEST(KxMemoryStream, SeeksStayWithinTheBuffer)
{
    u8 buffer[16];
    KxMemoryStream stream(0, 0, nullptr);
    stream.attach(buffer, sizeof buffer, KxMemoryStream::READABLE);
    struct Case {
        u32 start;
        s32 offset;
        u32 whence;
        u32 result;
        u32 position;
    };
    const Case cases[] = {
        {0, 5, KxStream::FROM_END, 11, 11},
        {0, 20, KxStream::FROM_END, 0, 0},
        {0, 20, KxStream::FROM_START, 16, 16},
        {14, 4, KxStream::FROM_CURRENT, 16, 16},
        {7, 0, 3, 0, 7},
        {3, -1, KxStream::FROM_START, 16, 16},
        {3, -5, KxStream::FROM_END, 16, 16}, // never beyond the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.whence);
        stream.seek(s32(c.start), KxStream::FROM_START);
        EXPECT_EQ(stream.seek(c.offset, c.whence), c.result);
        EXPECT_EQ(stream.tell(), c.position);
    }
}

TEST(KxMemoryStream, ReadsStopAtTheEnd)
{
    u8 buffer[16];
    for (u8 i = 0; i < 16; ++i)
        buffer[i] = i;
    KxMemoryStream stream(0, 0, nullptr);
    stream.attach(buffer, sizeof buffer, KxMemoryStream::READABLE);
    stream.seek(12, KxStream::FROM_START);
    u8 out[16] = {};
    EXPECT_EQ(stream.read(out, 10), 4u);
    EXPECT_EQ(out[3], 15);
    EXPECT_EQ(stream.read(out, 10), 0u);

    // A count that would wrap the position is still bounded by the size.
    stream.seek(2, KxStream::FROM_START);
    EXPECT_EQ(stream.read(out, 0xFFFFFFFFu), 14u);
    EXPECT_EQ(out[13], 15);
}

TEST(KxMemoryStream, RefusedGrowthSetsTheOverflowFlagAndKeepsTheData)
{
    cRecordingAllocator allocator;
    KxMemoryStream stream(8, KxMemoryStream::READABLE | KxMemoryStream::OWNS_BUFFER, &allocator);
    EXPECT_EQ(stream.write("12345678", 8), 8u);
    allocator.mRefuse = true;
    EXPECT_EQ(stream.write("9", 1), 0u);
    EXPECT_TRUE(stream.hasOverflowed());
    EXPECT_EQ(stream.getSize(), 8u);
    EXPECT_EQ(std::memcmp(stream.getBuffer(), "12345678", 8), 0);

    allocator.mRefuse = false;
    EXPECT_EQ(stream.write("9", 1), 1u);
    EXPECT_EQ(stream.getSize(), 16u);
    stream.close();
    EXPECT_EQ(allocator.mFrees, allocator.mAllocs - 1); // the refused ask gave nothing
    EXPECT_EQ(stream.getSize(), 16u);
    EXPECT_EQ(stream.getBuffer(), nullptr);
    EXPECT_EQ(stream.write("x", 1), 0u);
}

TEST(KxMemoryStream, EmptyOwnedBufferStartsGrowingAtTheDefaultCapacity)
{
    cRecordingAllocator allocator;
    KxMemoryStream stream(0, KxMemoryStream::OWNS_BUFFER, &allocator);
    ASSERT_NE(stream.getBuffer(), nullptr);
    EXPECT_EQ(stream.write("abc", 3), 3u);
    EXPECT_EQ(stream.getSize(), KxMemoryStream::DEFAULT_CAPACITY);

    u8 big[10000] = {};
    EXPECT_EQ(stream.write(big, sizeof big), sizeof big);
    EXPECT_EQ(stream.getSize(), 16384u);
}

TEST(KxMemoryStream, SetSizeGrowsOwnedBuffersOnly)
{
    KxMemoryStream owning(16, KxMemoryStream::READABLE | KxMemoryStream::OWNS_BUFFER, nullptr);
    owning.write("0123456789", 10);
    owning.seek(2, KxStream::FROM_START);
    owning.setSize(100);
    EXPECT_EQ(owning.getSize(), 100u);
    EXPECT_EQ(owning.tell(), 2u);
    EXPECT_EQ(std::memcmp(owning.getBuffer(), "0123456789", 10), 0);
    EXPECT_EQ(owning.getBuffer()[99], 0);
    owning.setSize(50);
    EXPECT_EQ(owning.getSize(), 100u);

    u8 buffer[16];
    KxMemoryStream attached(0, 0, nullptr);
    attached.attach(buffer, sizeof buffer, KxMemoryStream::WRITABLE);
    attached.setSize(100);
    EXPECT_EQ(attached.getSize(), 16u);
    EXPECT_EQ(attached.getBuffer(), buffer);
}
