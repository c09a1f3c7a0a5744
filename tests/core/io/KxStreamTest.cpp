#include "core/io/KxStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/support/RecordingAllocator.h"

namespace {

// Reads without being able to seek, and records each request.
class cForwardStream : public KxStream {
public:
    bool canRead() const override { return true; }
    u32 read(void*, u32 size) override
    {
        mReads.push_back(size);
        return 0;
    }
    u32 seek(s32, u32) override
    {
        ++mSeeks;
        return 0;
    }

    std::vector<u32> mReads;
    u32 mSeeks = 0;
};

} // namespace

TEST(KxStream, BaseAnswersNeutrally)
{
    KxStream* pStream = kxNew<KxStream>();
    ASSERT_NE(pStream, nullptr);
    u8 byte = 0;
    EXPECT_FALSE(pStream->canRead());
    EXPECT_FALSE(pStream->canWrite());
    EXPECT_FALSE(pStream->canSeek());
    EXPECT_FALSE(pStream->isAsync());
    EXPECT_FALSE(pStream->isBusy());
    EXPECT_TRUE(pStream->isValid());
    EXPECT_EQ(pStream->read(&byte, 1), 0u);
    EXPECT_EQ(pStream->readAsync(&byte, 1), 0u);
    EXPECT_EQ(pStream->write(&byte, 1), 0u);
    EXPECT_EQ(pStream->seek(5, KxStream::FROM_START), 0u);
    EXPECT_EQ(pStream->tell(), 0u);
    EXPECT_EQ(pStream->getSize(), 0u);
    EXPECT_TRUE(pStream->flush());
    pStream->skip(10);
    EXPECT_EQ(pStream->tell(), 0u);
    EXPECT_TRUE(pStream->isKindOf(&KxObject::DTI));
    delete pStream;
}

TEST(KxStream, SkipReadsInChunksWhenItCannotSeek)
{
    cForwardStream stream;
    stream.skip(3000);
    EXPECT_EQ(stream.mReads, (std::vector<u32>{1024, 1024, 952}));
    EXPECT_EQ(stream.mSeeks, 0u);

    stream.mReads.clear();
    stream.skip(0);
    stream.skip(-5);
    EXPECT_TRUE(stream.mReads.empty());
}

TEST(KxStream, SkipSeeksWhenItCan)
{
    u8 buffer[100];
    KxMemoryStream stream(0, 0, nullptr);
    stream.attach(buffer, sizeof buffer, KxMemoryStream::READABLE);
    stream.skip(30);
    EXPECT_EQ(stream.tell(), 30u);
    stream.skip(-10);
    EXPECT_EQ(stream.tell(), 30u);
    stream.skip(1000);
    EXPECT_EQ(stream.tell(), 100u);
}

TEST(KxStream, StreamsAreBuiltInPlaceFromTheirClassSlot)
{
    cRecordingAllocator allocator;
    cSlotOverride slot(40, &allocator);
    cRecordSlotOverride record(KxMemoryStream::DTI, 40);

    KxMemoryStream* pStream = kxNewStream<KxMemoryStream>(64u, KxMemoryStream::WRITABLE, nullptr);
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(allocator.mAllocs, 1u);
    EXPECT_EQ(allocator.mLastTag, KxMemoryStream::DTI.getId());
    EXPECT_EQ(allocator.mLastSize, KxMemoryStream::DTI.getSize());
    EXPECT_EQ(pStream->getSize(), 64u);
    EXPECT_EQ(pStream->write("x", 1), 1u);
    delete pStream;
    EXPECT_EQ(allocator.mFrees, 1u);

    allocator.mRefuse = true;
    EXPECT_EQ(kxNewStream<KxMemoryStream>(64u, KxMemoryStream::WRITABLE, nullptr), nullptr);
}
