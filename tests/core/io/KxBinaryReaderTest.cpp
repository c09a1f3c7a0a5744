#include "core/io/KxBinaryReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/math/KxVector.h"

namespace {

// A readable stream over a copy of the given bytes.
class cSource : public KxMemoryStream {
public:
    explicit cSource(std::vector<u8> bytes) : KxMemoryStream(0, 0, nullptr), mBytes(std::move(bytes))
    {
        attach(mBytes.data(), u32(mBytes.size()), READABLE);
    }

private:
    std::vector<u8> mBytes;
};

std::vector<u8> counting(u32 size)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; ++i)
        bytes[i] = u8(i);
    return bytes;
}

} // namespace

TEST(KxBinaryReader, ReadsLittleEndianValues)
{
    cSource source({0x01, 0x02, 0x03, 0xFE, 0xFF, 0x04, 0x05, 0x06, 0x07, 8, 9, 10, 11, 12, 13, 14, 15,
                    0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40});
    KxBinaryReader reader(&source, 16);
    EXPECT_EQ(reader.readU8(), 0x01);
    EXPECT_EQ(reader.readU16(), 0x0302);
    EXPECT_EQ(reader.readS16(), -2);
    EXPECT_EQ(reader.readU32(), 0x07060504u);
    EXPECT_EQ(reader.readU64(), 0x0F0E0D0C0B0A0908ull);
    EXPECT_EQ(reader.readF32(), 1.0f);
    EXPECT_EQ(reader.readF64(), -2.0);
    KxVector2 pair = reader.readFloat2();
    EXPECT_EQ(pair.x, 1.0f);
    EXPECT_EQ(pair.y, 2.0f);
    EXPECT_EQ(reader.tell(), 37u);
}

TEST(KxBinaryReader, GivesZerosAtTheEndOfTheData)
{
    cSource source({1, 2, 3, 4, 5, 6, 7});
    KxBinaryReader reader(&source, 4096);
    EXPECT_EQ(reader.readU32(), 0x04030201u);
    // Three bytes remain: a 32-bit value cut short is not delivered in part.
    EXPECT_EQ(reader.readU32(), 0u);
    EXPECT_EQ(reader.tell(), 7u);
    EXPECT_EQ(reader.readU8(), 0u);
    EXPECT_EQ(reader.readU64(), 0u);
    EXPECT_EQ(reader.readF64(), 0.0);
    KxFloat3 triple = reader.readFloat3();
    EXPECT_EQ(triple.x, 0.0f);
    EXPECT_EQ(triple.y, 0.0f);
    EXPECT_EQ(triple.z, 0.0f);
    KxVector4 quad = reader.readFloat4();
    EXPECT_EQ(quad.w, 0.0f);
    EXPECT_EQ(reader.tell(), 7u);
}

TEST(KxBinaryReader, ValuesSpanningRefillsArriveWhole)
{
    cSource source(counting(64));
    KxBinaryReader reader(&source, 12);
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(reader.readU64() & 0xFF, i * 8) << i;
    EXPECT_EQ(reader.readU8(), 0u);
}

TEST(KxBinaryReader, ReadStringCutsLongTextsAndConsumesThemWhole)
{
    std::vector<u8> bytes(600, 'q');
    bytes.push_back(0);
    bytes.push_back('z');
    cSource source(bytes);
    KxBinaryReader reader(&source, 64);
    std::vector<char> text(512, '#');
    EXPECT_EQ(reader.readString(text.data(), 512), 511u);
    EXPECT_EQ(std::string(text.data()), std::string(511, 'q'));
    EXPECT_EQ(reader.tell(), 601u);
    EXPECT_EQ(reader.readU8(), 'z');
}

TEST(KxBinaryReader, ReadStringStopsAtTheEndOfTheData)
{
    cSource source({'a', 'b', 0, 'c', 'd'});
    KxBinaryReader reader(&source, 64);
    char text[8];
    EXPECT_EQ(reader.readString(text, 0), 0u); // nothing stored, the string consumed
    EXPECT_EQ(reader.readString(text, sizeof text), 2u);
    EXPECT_STREQ(text, "cd");
    EXPECT_EQ(reader.readString(text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
}

TEST(KxBinaryReader, ReadBytesServesFromTheBufferAndTheStream)
{
    const std::vector<u8> bytes = counting(300);
    cSource source(bytes);
    KxBinaryReader reader(&source, 64);

    // First thing read: nothing is buffered yet.
    std::vector<u8> out(100, 0xEE);
    EXPECT_EQ(reader.readBytes(out.data(), 100), 100u);
    EXPECT_EQ(out, std::vector<u8>(bytes.begin(), bytes.begin() + 100));
    EXPECT_EQ(reader.readU8(), 100);

    EXPECT_EQ(reader.readBytes(out.data(), 10), 10u);
    EXPECT_EQ(out[9], 110);
    EXPECT_EQ(reader.readBytes(out.data(), 100), 100u);
    EXPECT_EQ(out[0], 111);
    EXPECT_EQ(out[99], u8(210));
    EXPECT_EQ(reader.tell(), 211u);
    EXPECT_EQ(reader.readBytes(out.data(), 100), 89u);
    EXPECT_EQ(out[88], u8(299));
    EXPECT_EQ(reader.readU8(), 0u);
}

TEST(KxBinaryReader, LeavesTheStreamAfterTheLastByteConsumed)
{
    cSource source(counting(5000));
    {
        KxBinaryReader reader(&source, 4096);
        reader.readBytes(nullptr, 0);
        u8 ten[10];
        reader.readBytes(ten, 10);
        EXPECT_EQ(source.tell(), 4096u);
    }
    EXPECT_EQ(source.tell(), 10u);
}

TEST(KxBinaryReader, SeekFromTheLogicalPositionEmptiesTheBuffer)
{
    cSource source(counting(200));
    KxBinaryReader reader(&source, 64);
    reader.skip(10);
    EXPECT_EQ(reader.seek(4, 1), 14u);
    EXPECT_EQ(source.tell(), 14u);
    EXPECT_EQ(reader.readU8(), 14);
    EXPECT_EQ(reader.seek(0, 0), 0u);
    EXPECT_EQ(reader.readU8(), 0);
    EXPECT_EQ(reader.seek(8, 2), 192u);
    EXPECT_EQ(reader.readU8(), 192);
}

TEST(KxBinaryReader, SkipsAndAlignsUpToTheEnd)
{
    cSource source(counting(100));
    KxBinaryReader reader(&source, 16);
    reader.readU8();
    reader.align(16);
    EXPECT_EQ(reader.tell(), 16u);
    reader.align(16);
    EXPECT_EQ(reader.tell(), 16u);
    reader.skip(40);
    EXPECT_EQ(reader.readU8(), 56);
    reader.skip(1000);
    EXPECT_EQ(reader.tell(), 100u);
    reader.align(64);
    EXPECT_EQ(reader.tell(), 100u);
}
