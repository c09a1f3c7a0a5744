#include "core/io/KxCipherStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"

namespace {

const char kKey[] = "stream test key";

std::vector<u8> pattern(u32 size)
{
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; ++i)
        bytes[i] = u8(i * 7 + 3);
    return bytes;
}

std::vector<u8> contents(const KxMemoryStream& stream)
{
    return std::vector<u8>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

// Enciphers plaintext through a writing cipher stream into a growing memory stream.
// The bytes are taken before the cipher stream goes, since it closes its inner stream.
std::vector<u8> encipher(const std::vector<u8>& plain, u32 blockSize)
{
    KxMemoryStream inner(0, KxMemoryStream::READABLE | KxMemoryStream::OWNS_BUFFER, nullptr);
    KxCipherStream cipher(KxCipherStream::WRITING, &inner, kKey, blockSize);
    EXPECT_EQ(cipher.write(plain.data(), u32(plain.size())), plain.size());
    EXPECT_TRUE(cipher.flush());
    return contents(inner);
}

// Reads over a fixed run of bytes: forward only, and with a size that may claim more
// than it holds.
class cForwardStream : public KxStream {
public:
    cForwardStream(const std::vector<u8>& bytes, u32 claimedSize) : mBytes(bytes), mClaimedSize(claimedSize) {}

    bool canRead() const override { return true; }
    u32 tell() const override { return mPosition; }
    u32 getSize() const override { return mClaimedSize; }
    u32 read(void* pBuffer, u32 size) override
    {
        u32 left = u32(mBytes.size()) - mPosition;
        u32 take = size < left ? size : left;
        std::memcpy(pBuffer, mBytes.data() + mPosition, take);
        mPosition += take;
        return take;
    }

private:
    std::vector<u8> mBytes;
    u32 mClaimedSize;
    u32 mPosition = 0;
};

} // namespace

TEST(KxCipherStream, PadsTheLastUnitAndReadsBackThePadding)
{
    const std::vector<u8> plain = pattern(10);
    std::vector<u8> enciphered = encipher(plain, 4096);
    ASSERT_EQ(enciphered.size(), 16u);
    EXPECT_NE(std::memcmp(enciphered.data(), plain.data(), 10), 0);

    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(enciphered.data(), 16, KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 4096);
    EXPECT_EQ(cipher.getSize(), 16u);
    u8 out[20] = {};
    EXPECT_EQ(cipher.read(out, sizeof out), 16u);
    EXPECT_EQ(std::memcmp(out, plain.data(), 10), 0);
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(out[i], 0) << i;
}

TEST(KxCipherStream, EnciphersEachUnitWithTheContextsCipher)
{
    std::vector<u8> plain(16);
    std::memcpy(plain.data(), "equalsixequalsix", 16);
    std::vector<u8> enciphered = encipher(plain, 64);
    ASSERT_EQ(enciphered.size(), 16u);
    EXPECT_EQ(std::memcmp(enciphered.data(), enciphered.data() + 8, 8), 0);

    KxCipherContext context;
    context.setKey(kKey);
    ASSERT_TRUE(context.initKeySchedule());
    u8 expected[16];
    context.encrypt(plain.data(), expected, 16);
    EXPECT_EQ(std::memcmp(enciphered.data(), expected, 16), 0);
}

TEST(KxCipherStream, AFullBlockGoesOutBeforeTheFlush)
{
    KxMemoryStream inner(0, KxMemoryStream::OWNS_BUFFER, nullptr);
    KxCipherStream cipher(KxCipherStream::WRITING, &inner, kKey, 4096);
    const std::vector<u8> plain = pattern(4096);
    EXPECT_EQ(cipher.write(plain.data(), 4096), 4096u);
    EXPECT_EQ(inner.tell(), 4096u);
    EXPECT_TRUE(cipher.flush());
    EXPECT_EQ(inner.tell(), 4096u);
}

TEST(KxCipherStream, RoundTripsAcrossBlocksInUnevenPieces)
{
    const std::vector<u8> plain = pattern(1000);
    KxMemoryStream sink(0, KxMemoryStream::OWNS_BUFFER, nullptr);
    KxCipherStream writer(KxCipherStream::WRITING, &sink, kKey, 64);
    u32 written = 0;
    for (u32 piece = 1; written < plain.size(); piece = piece * 3 % 97 + 1) {
        u32 take = std::min<u32>(piece, u32(plain.size()) - written);
        ASSERT_EQ(writer.write(plain.data() + written, take), take);
        written += take;
    }
    EXPECT_EQ(writer.tell(), 1000u);
    EXPECT_TRUE(writer.flush());
    std::vector<u8> enciphered = contents(sink);
    EXPECT_EQ(enciphered.size(), 1000u);

    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(enciphered.data(), 1000, KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 64);
    std::vector<u8> out(1000);
    u32 done = 0;
    for (u32 piece = 5; done < out.size(); piece = piece * 5 % 131 + 1) {
        u32 take = std::min<u32>(piece, u32(out.size()) - done);
        ASSERT_EQ(cipher.read(out.data() + done, take), take);
        done += take;
    }
    EXPECT_EQ(out, plain);
    u8 extra;
    EXPECT_EQ(cipher.read(&extra, 1), 0u);
}

TEST(KxCipherStream, SeeksAndSkipsWhileReading)
{
    const std::vector<u8> plain = pattern(512);
    std::vector<u8> enciphered = encipher(plain, 64);
    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(enciphered.data(), u32(enciphered.size()), KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 64);

    u8 out[40];
    struct Case {
        s32 offset;
        u32 whence;
        u32 position;
    };
    const Case cases[] = {
        {300, KxStream::FROM_START, 300},
        {-5, KxStream::FROM_START, 0},
        {40, KxStream::FROM_END, 472},
        {-100, KxStream::FROM_CURRENT, 412}, // from 512, after the read
        {60, KxStream::FROM_START, 60}, // the read below crosses into the next block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(cipher.seek(c.offset, c.whence), c.position);
        ASSERT_EQ(cipher.read(out, 40), 40u);
        EXPECT_EQ(std::memcmp(out, plain.data() + c.position, 40), 0);
    }

    cipher.skip(100); // from 100, past the block
    ASSERT_EQ(cipher.read(out, 8), 8u);
    EXPECT_EQ(std::memcmp(out, plain.data() + 200, 8), 0);
}

TEST(KxCipherStream, NeverReadsBeyondTheDataAfterASeekPastTheEnd)
{
    const std::vector<u8> plain = pattern(64);
    std::vector<u8> enciphered = encipher(plain, 64);
    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(enciphered.data(), 64, KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 64);

    EXPECT_EQ(cipher.seek(5000, KxStream::FROM_START), 64u);
    u8 out[16];
    EXPECT_EQ(cipher.read(out, sizeof out), 0u);
    EXPECT_EQ(cipher.seek(-300, KxStream::FROM_END), 64u);
    cipher.seek(0, KxStream::FROM_START);
    cipher.skip(100000);
    EXPECT_EQ(cipher.tell(), 64u);
    EXPECT_EQ(cipher.read(out, sizeof out), 0u);
}

TEST(KxCipherStream, DeliversOnlyTheBytesTheInnerStreamHeld)
{
    // The inner stream claims 4,096 bytes but holds 100: 12 whole units and a stub.
    const std::vector<u8> plain = pattern(100);
    std::vector<u8> enciphered = encipher(plain, 64);
    enciphered.resize(100);
    cForwardStream inner(enciphered, 4096);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 64);

    std::vector<u8> out(200, 0xEE);
    EXPECT_EQ(cipher.read(out.data(), 200), 96u);
    EXPECT_EQ(std::memcmp(out.data(), plain.data(), 96), 0);
    EXPECT_EQ(out[96], 0xEE);
    EXPECT_EQ(cipher.read(out.data(), 200), 0u);
}

TEST(KxCipherStream, SkipsThroughAForwardOnlyStream)
{
    const std::vector<u8> plain = pattern(400);
    cForwardStream inner(encipher(plain, 64), 400);
    KxCipherStream cipher(KxCipherStream::READING, &inner, kKey, 64);
    EXPECT_FALSE(cipher.canSeek());
    EXPECT_EQ(cipher.seek(10, KxStream::FROM_START), 0u);

    u8 out[20];
    ASSERT_EQ(cipher.read(out, 10), 10u);
    cipher.skip(250);
    EXPECT_EQ(cipher.tell(), 260u);
    ASSERT_EQ(cipher.read(out, 20), 20u);
    EXPECT_EQ(std::memcmp(out, plain.data() + 260, 20), 0);
}

TEST(KxCipherStream, WritingIntoTheMiddleKeepsTheBlocksOtherBytes)
{
    std::vector<u8> plain = pattern(200);
    KxMemoryStream inner(0, KxMemoryStream::READABLE | KxMemoryStream::OWNS_BUFFER, nullptr);
    KxCipherStream writer(KxCipherStream::WRITING, &inner, kKey, 64);
    writer.write(plain.data(), 200);
    EXPECT_EQ(writer.seek(70, KxStream::FROM_START), 70u);
    writer.write("XXXXX", 5);
    EXPECT_TRUE(writer.flush());
    inner.seek(0, KxStream::FROM_END);
    std::vector<u8> enciphered(inner.getBuffer(), inner.getBuffer() + 200);
    std::memcpy(plain.data() + 70, "XXXXX", 5);

    KxMemoryStream reader(0, 0, nullptr);
    reader.attach(enciphered.data(), 200, KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &reader, kKey, 64);
    std::vector<u8> out(200);
    ASSERT_EQ(cipher.read(out.data(), 200), 200u);
    EXPECT_EQ(out, plain);
}

TEST(KxCipherStream, AFailedInnerWriteIsReported)
{
    // Each block is larger than the inner stream's fixed buffer.
    u8 small[16];
    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(small, sizeof small, KxMemoryStream::WRITABLE);
    KxCipherStream cipher(KxCipherStream::WRITING, &inner, kKey, 64);
    const std::vector<u8> plain = pattern(100);
    EXPECT_EQ(cipher.write(plain.data(), 100), 0u);
    EXPECT_TRUE(cipher.hasFailed());
    EXPECT_EQ(cipher.write(plain.data(), 1), 0u);
    EXPECT_FALSE(cipher.flush());

    // The last, partial block fails only at the flush.
    KxMemoryStream inner2(0, 0, nullptr);
    inner2.attach(small, sizeof small, KxMemoryStream::WRITABLE);
    KxCipherStream cipher2(KxCipherStream::WRITING, &inner2, kKey, 64);
    EXPECT_EQ(cipher2.write(plain.data(), 20), 20u);
    EXPECT_FALSE(cipher2.flush());
    EXPECT_TRUE(inner2.hasOverflowed());
}

TEST(KxCipherStream, RefusesWhatItCannotWorkWith)
{
    KxMemoryStream inner(0, KxMemoryStream::READABLE | KxMemoryStream::OWNS_BUFFER, nullptr);
    const KxCipherStream refused[] = {
        {KxCipherStream::WRITING, &inner, kKey, 12},
        {KxCipherStream::WRITING, &inner, kKey, 0},
        {KxCipherStream::WRITING, &inner, "", 64},
        {KxCipherStream::WRITING, &inner, nullptr, 64},
        {KxCipherStream::WRITING, nullptr, kKey, 64},
    };
    for (const KxCipherStream& cipher : refused) {
        EXPECT_FALSE(cipher.canWrite());
        EXPECT_FALSE(cipher.canSeek());
    }

    KxCipherStream* pEmpty = kxNew<KxCipherStream>();
    ASSERT_NE(pEmpty, nullptr);
    u8 byte = 1;
    EXPECT_FALSE(pEmpty->canRead());
    EXPECT_EQ(pEmpty->write(&byte, 1), 0u);
    EXPECT_EQ(pEmpty->read(&byte, 1), 0u);
    EXPECT_EQ(pEmpty->seek(3, KxStream::FROM_START), 0u);
    EXPECT_FALSE(pEmpty->flush());
    delete pEmpty;

    // The wrong mode answers nothing either.
    KxCipherStream reading(KxCipherStream::READING, &inner, kKey, 64);
    EXPECT_EQ(reading.write(&byte, 1), 0u);
}

TEST(KxCipherStream, GoingAwayFlushesAndClosesTheInnerStream)
{
    u8 buffer[64] = {};
    KxMemoryStream inner(0, 0, nullptr);
    inner.attach(buffer, sizeof buffer, KxMemoryStream::WRITABLE);
    {
        KxCipherStream cipher(KxCipherStream::WRITING, &inner, kKey, 64);
        cipher.write("hello", 5);
    }
    EXPECT_EQ(inner.getBuffer(), nullptr);

    KxMemoryStream enciphered(0, 0, nullptr);
    enciphered.attach(buffer, 8, KxMemoryStream::READABLE);
    KxCipherStream cipher(KxCipherStream::READING, &enciphered, kKey, 64);
    char out[8] = {};
    EXPECT_EQ(cipher.read(out, 8), 8u);
    EXPECT_STREQ(out, "hello");
}
