#include "core/io/KxBinaryWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/container/KxArray.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxVector.h"

namespace {

// A growing stream that can be read back.
class cSink : public KxMemoryStream {
public:
    cSink() : KxMemoryStream(0, READABLE | OWNS_BUFFER, nullptr) {}
    // The bytes before the position (the writers below end at the stream's end).
    std::vector<u8> bytes() const { return std::vector<u8>(getBuffer(), getBuffer() + tell()); }
};

std::vector<u8> bytesOf(std::initializer_list<int> values)
{
    return std::vector<u8>(values.begin(), values.end());
}

u64 loadU64(const std::vector<u8>& bytes, size_t at)
{
    u64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

} // namespace

TEST(KxBinaryWriter, WritesScalarsLittleEndianInCallOrder)
{
    cSink sink;
    {
        KxBinaryWriter writer(&sink, 64, 16);
        writer.writeU8(0x01);
        writer.writeU16(0x0302);
        writer.writeS16(-2);
        writer.writeU32(0x07060504);
        writer.writeS32(-1);
        writer.writeU64(0x0F0E0D0C0B0A0908ull);
        writer.writeF32(1.0f);
        writer.writeF64(-2.0);
        writer.writePointer(0x11);
        writer.writeSignedPointer(-3);
        writer.writeString("ab");
        writer.writeVector3(KxVector3{1.0f, 2.0f, 3.0f, 9.0f});
        EXPECT_EQ(writer.tell(), 64u);
        EXPECT_EQ(sink.tell(), 0u); // still buffered
    }
    std::vector<u8> expected = bytesOf({1, 2, 3, 0xFE, 0xFF, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF, 0xFF,
                                        8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0x80, 0x3F,
                                        0, 0, 0, 0, 0, 0, 0, 0xC0, 0x11, 0, 0, 0, 0, 0, 0, 0,
                                        0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 0,
                                        0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40});
    EXPECT_EQ(sink.bytes(), expected);
}

TEST(KxBinaryWriter, BigEndianFormSwapsEveryWideValue)
{
    cSink sink;
    {
        KxBinaryWriterBE writer(&sink, 64, 16);
        writer.writeU8(0x01);
        writer.writeU16(0x0203);
        writer.writeS32(-2);
        writer.writeU64(0x0102030405060708ull);
        writer.writeF32(1.0f);
        writer.writeBytes("xy", 2);
        writer.writeU32(0);
        EXPECT_TRUE(writer.patchU32(21, 0xA1B2C3D4));
        EXPECT_FALSE(writer.patchU32(22, 1)); // not all of it buffered
    }
    EXPECT_EQ(sink.bytes(), bytesOf({1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8,
                                     0x3F, 0x80, 0, 0, 'x', 'y', 0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST(KxBinaryWriter, FlushesOnlyWhenAValueWouldNotFit)
{
    cSink sink;
    KxBinaryWriter writer(&sink, 4096, 16);
    std::vector<u8> run(4095, 0x55);
    writer.writeBytes(run.data(), 4095);
    EXPECT_EQ(sink.tell(), 0u);
    writer.writeU32(7);
    EXPECT_EQ(sink.tell(), 4095u);
    EXPECT_EQ(writer.tell(), 4099u);

    // A value that exactly fills the buffer waits for the next write.
    writer.writeBytes(run.data(), 4088);
    EXPECT_EQ(sink.tell(), 4095u);
    writer.writeU32(8);
    EXPECT_EQ(sink.tell(), 4095u);
    writer.writeU8(9);
    EXPECT_EQ(sink.tell(), 4095u + 4096u);
    EXPECT_EQ(writer.getStreamSize(), sink.getSize());
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(sink.tell(), 4095u + 4097u);
}

TEST(KxBinaryWriter, LongRunsGoStraightToTheStreamAfterTheBuffer)
{
    cSink sink;
    KxBinaryWriter writer(&sink, 4096, 16);
    writer.writeU16(0xBBAA);
    std::vector<u8> run(4096, 0x33);
    EXPECT_EQ(writer.writeBytes(run.data(), 4096), 4096u);
    EXPECT_EQ(sink.tell(), 4098u);
    std::vector<u8> bytes = sink.bytes();
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[1], 0xBB);
    EXPECT_EQ(bytes[4097], 0x33);
}

TEST(KxBinaryWriter, PatchesEveryPlaceholderOfAReference)
{
    cSink sink;
    int target = 0;
    {
        KxBinaryWriter writer(&sink, 256, 16);
        writer.writeU32(0xCAFE);
        EXPECT_TRUE(writer.writeReference(&target));
        EXPECT_TRUE(writer.writeReference(&target));
        writer.writeU32(0);
        EXPECT_TRUE(writer.defineReference(&target)); // at 24
        EXPECT_FALSE(writer.defineReference(&target));
        EXPECT_TRUE(writer.writeReference(&target));
        EXPECT_FALSE(writer.defineReference(nullptr));
    }
    std::vector<u8> bytes = sink.bytes();
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(loadU64(bytes, 4), 24u);
    EXPECT_EQ(loadU64(bytes, 12), 24u);
    EXPECT_EQ(loadU64(bytes, 24), 24u);
}

TEST(KxBinaryWriter, PatchesAFlushedPlaceholderThroughTheStream)
{
    cSink sink;
    int target = 0;
    KxBinaryWriter writer(&sink, 16, 16);
    writer.writeU32(1);
    writer.writeReference(&target); // at 4
    for (int i = 0; i < 10; ++i)
        writer.writeU32(u32(i));
    ASSERT_GT(sink.tell(), 12u);
    u32 before = writer.tell();
    EXPECT_TRUE(writer.defineReference(&target));
    EXPECT_EQ(writer.tell(), before);
    writer.writeU8(0xEE);
    EXPECT_TRUE(writer.flush());
    std::vector<u8> bytes = sink.bytes();
    ASSERT_EQ(bytes.size(), size_t(before) + 1);
    EXPECT_EQ(loadU64(bytes, 4), before);
    EXPECT_EQ(bytes.back(), 0xEE);
}

TEST(KxBinaryWriter, OffsetsCountFromTheScopeBase)
{
    cSink sink;
    int early = 0, late = 0;
    KxBinaryWriter writer(&sink, 512, 16);
    std::vector<u8> pad(100, 0);
    writer.writeBytes(pad.data(), 100);
    ASSERT_TRUE(writer.pushScope());
    writer.writeReference(&early); // placeholder at 100
    writer.writeBytes(pad.data(), 72);
    EXPECT_TRUE(writer.defineReference(&early)); // at 180
    writer.writeReference(&early);                // at 180, after the target
    EXPECT_TRUE(writer.defineReference(&late));
    ASSERT_TRUE(writer.popScope());
    EXPECT_FALSE(writer.popScope());
    // The closed scope's references are forgotten: a new placeholder.
    writer.writeReference(&early);
    writer.flush();
    std::vector<u8> bytes = sink.bytes();
    EXPECT_EQ(loadU64(bytes, 100), 80u);
    EXPECT_EQ(loadU64(bytes, 180), 80u);
    EXPECT_EQ(loadU64(bytes, 188), 0u);
}

TEST(KxBinaryWriter, WritesRecordsByFormat)
{
    struct __attribute__((packed)) Record {
        u32 word;
        u16 half;
        u32 bits; // 4 bits, then 28
        u8 byte;
    };
    static_assert(sizeof(Record) == 11);
    const Record records[2] = {{0x11223344, 0x5566, 0xABCDEF9u << 4 | 0x7, 0x88},
                               {1, 2, 0xFFFFFFF0, 4}};

    cSink little;
    {
        KxBinaryWriter writer(&little, 64, 4);
        writer.writeStruct(records, "D W {4, 28} B", 2);
    }
    std::vector<u8> bytes = little.bytes();
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(std::memcmp(bytes.data(), &records, 22), 0);

    cSink big;
    {
        KxBinaryWriterBE writer(&big, 64, 4);
        writer.writeStruct(records, "DW{4 28}B", 2);
    }
    bytes = big.bytes();
    ASSERT_EQ(bytes.size(), 22u);
    // The 4-bit field (7) moves to the top four bits, the 28-bit one below it.
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 6, bytes.begin() + 10), bytesOf({0x7A, 0xBC, 0xDE, 0xF9}));
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 6), bytesOf({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 17, bytes.begin() + 21), bytesOf({0x0F, 0xFF, 0xFF, 0xFF}));
}

TEST(KxBinaryWriter, RecordPointersBecomeReferences)
{
    int target = 0;
    const void* record[2] = {&target, &target};
    cSink sink;
    {
        KxBinaryWriter writer(&sink, 64, 4);
        writer.writeStruct(record, "LL", 1);
        writer.defineReference(&target);
    }
    std::vector<u8> bytes = sink.bytes();
    EXPECT_EQ(loadU64(bytes, 0), 16u);
    EXPECT_EQ(loadU64(bytes, 8), 16u);
}

TEST(KxBinaryWriter, AlignsWithZeroBytes)
{
    cSink sink;
    KxBinaryWriter writer(&sink, 64, 4);
    std::vector<u8> run(17, 0xFF);
    writer.writeBytes(run.data(), 16);
    writer.align(16);
    EXPECT_EQ(writer.tell(), 16u);
    writer.writeU8(0xFF);
    writer.align(16);
    EXPECT_EQ(writer.tell(), 32u);
    writer.flush();
    std::vector<u8> bytes = sink.bytes();
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 17, bytes.end()), std::vector<u8>(15, 0));
}

TEST(KxBinaryWriter, ReportsWhatDidNotReachTheStream)
{
    u8 small[8];
    KxMemoryStream full(0, 0, nullptr);
    full.attach(small, sizeof small, KxMemoryStream::WRITABLE);
    KxBinaryWriter writer(&full, 64, 4);
    writer.writeU64(1);
    EXPECT_TRUE(writer.flush());
    writer.writeU32(2);
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.hasFailed());
    std::vector<u8> run(100, 0);
    EXPECT_EQ(writer.writeBytes(run.data(), 100), 0u);
}

TEST(KxBinaryWriter, RefusesBeyondItsTables)
{
    cSink sink;
    int keys[3];
    KxBinaryWriter writer(&sink, 64, 2);
    EXPECT_TRUE(writer.writeReference(&keys[0]));
    EXPECT_TRUE(writer.defineReference(&keys[1]));
    EXPECT_FALSE(writer.hasFailed());
    EXPECT_FALSE(writer.defineReference(&keys[2]));
    EXPECT_TRUE(writer.hasFailed());
    EXPECT_FALSE(writer.writeReference(&keys[2]));
    EXPECT_EQ(writer.tell(), 16u); // the placeholder keeps the layout
    EXPECT_FALSE(writer.flush());

    KxBinaryWriter deep(&sink, 64, 2);
    for (u32 depth = 1; depth < KxBinaryWriter::SCOPE_CAPACITY; ++depth)
        ASSERT_TRUE(deep.pushScope());
    EXPECT_FALSE(deep.pushScope());
    EXPECT_FALSE(deep.flush());
}

TEST(KxBinaryWriter, ClassRefsTravelAsIdsAndReadBackAsRecords)
{
    cSink sink;
    {
        KxBinaryWriter writer(&sink, 64, 16);
        EXPECT_TRUE(writer.writeClassRef(&KxArray::DTI));
        EXPECT_TRUE(writer.writeClassRef(nullptr));
        writer.writeU32(0x7FFFFFF1u); // an id no record has
    }
    const std::vector<u8> bytes = sink.bytes();
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(u32(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | u32(bytes[3]) << 24), KxArray::DTI.getId());
    sink.seek(0, 0);
    KxBinaryReader reader(&sink, 16);
    EXPECT_EQ(reader.readClassRef(), &KxArray::DTI);
    EXPECT_EQ(reader.readClassRef(), nullptr);
    EXPECT_EQ(reader.readClassRef(), nullptr);
    EXPECT_EQ(reader.readClassRef(), nullptr); // past the end
}
