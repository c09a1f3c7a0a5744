#include "core/io/KxCipherContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct BlockVector {
    const char* key;
    u32 plainLeft, plainRight;
    u32 cipherLeft, cipherRight;
};

// Published Blowfish vectors whose keys hold no zero byte, so they pass as texts.
const BlockVector kBlockVectors[] = {
    {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
    {"\x11\x11\x11\x11\x11\x11\x11\x11", 0x11111111, 0x11111111, 0x2466DD87, 0x8B963C9D},
    {"\x01\x23\x45\x67\x89\xAB\xCD\xEF", 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
    {"\x11\x11\x11\x11\x11\x11\x11\x11", 0x01234567, 0x89ABCDEF, 0x7D0CC630, 0xAFDA1EC7},
    {"\xFE\xDC\xBA\x98\x76\x54\x32\x10", 0x01234567, 0x89ABCDEF, 0x0ACEAB0F, 0xC6A0A28D},
    {"\x7C\xA1\x10\x45\x4A\x1A\x6E\x57", 0x01A1D6D0, 0x39776742, 0x59C68245, 0xEB05282B},
    {"\x01\x31\xD9\x61\x9D\xC1\x37\x6E", 0x5CD54CA8, 0x3DEF57DA, 0xB1B8CC0B, 0x250F09A0},
    {"\x07\xA1\x13\x3E\x4A\x0B\x26\x86", 0x0248D438, 0x06F67172, 0x1730E577, 0x8BEA1DA4},
    {"abcdefghijklmnopqrstuvwxyz", 0x424C4F57, 0x46495348, 0x324ED0FE, 0xF413A203},
    {"Who is John Galt?", 0xFEDCBA98, 0x76543210, 0xCC91732B, 0x8022F684},
};

void putLittle(u8* p, u32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = u8(v >> (8 * i));
}

std::string hex(const u8* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// A digest's bytes hold its words little-endian; the SHA-1 notation writes them big-endian.
std::string wordsSwapped(const std::string& bigEndianHex)
{
    std::string s;
    for (size_t i = 0; i < bigEndianHex.size(); i += 8)
        for (int b = 3; b >= 0; --b)
            s += bigEndianHex.substr(i + 2 * b, 2);
    return s;
}

} // namespace

TEST(KxCipherContext, UnitCipherGivesThePublishedVectors)
{
    for (const BlockVector& v : kBlockVectors) {
        SCOPED_TRACE(hex(reinterpret_cast<const u8*>(v.key), std::strlen(v.key)));
        KxCipherContext context;
        ASSERT_TRUE(context.setKey(v.key));
        ASSERT_TRUE(context.initKeySchedule());

        u32 left = v.plainLeft, right = v.plainRight;
        context.encryptBlock(left, right);
        EXPECT_EQ(left, v.cipherLeft);
        EXPECT_EQ(right, v.cipherRight);
        context.decryptBlock(left, right);
        EXPECT_EQ(left, v.plainLeft);
        EXPECT_EQ(right, v.plainRight);
    }
}

TEST(KxCipherContext, RunsTakeTheHalvesOfAUnitLittleEndian)
{
    const BlockVector& v = kBlockVectors[8];
    KxCipherContext context;
    context.setKey(v.key);
    ASSERT_TRUE(context.initKeySchedule());

    u8 unit[8], expected[8];
    putLittle(unit, v.plainLeft);
    putLittle(unit + 4, v.plainRight);
    putLittle(expected, v.cipherLeft);
    putLittle(expected + 4, v.cipherRight);
    EXPECT_EQ(context.encrypt(unit, unit, 8), 8u);
    EXPECT_EQ(hex(unit, 8), hex(expected, 8));
}

TEST(KxCipherContext, PadsTheLastUnitWithZerosAndDecryptsOnlyTheAskedBytes)
{
    KxCipherContext context;
    ASSERT_TRUE(context.initKeySchedule());
    const char text[] = "thirteen byte";
    u8 cipher[16];
    EXPECT_EQ(context.encrypt(text, cipher, 13), 16u);

    u8 plain[17];
    std::memset(plain, 0xAA, sizeof plain);
    EXPECT_EQ(context.decrypt(cipher, plain, 16), 16u);
    EXPECT_EQ(std::memcmp(plain, text, 13), 0);
    EXPECT_EQ(hex(plain + 13, 4), "000000aa");

    std::memset(plain, 0xAA, sizeof plain);
    context.decrypt(cipher, plain, 13);
    EXPECT_EQ(std::memcmp(plain, text, 13), 0);
    EXPECT_EQ(plain[13], 0xAA);
}

TEST(KxCipherContext, EqualUnitsGiveEqualCiphertextInPlace)
{
    KxCipherContext context;
    ASSERT_TRUE(context.initKeySchedule());
    u8 data[24];
    std::memcpy(data, "samesame", 8);
    std::memcpy(data + 8, "samesame", 8);
    std::memcpy(data + 16, "samesamf", 8);
    context.encrypt(data, data, sizeof data);
    EXPECT_EQ(hex(data, 8), hex(data + 8, 8));
    EXPECT_NE(hex(data, 8), hex(data + 16, 8));
    EXPECT_NE(std::memcmp(data, "samesame", 8), 0);
}

TEST(KxCipherContext, StartsWithTheBuiltInDefaultKey)
{
    EXPECT_STREQ(kxCipherSettings().mDefaultKey, "tenotena plumeq<+_+>");
    KxCipherContext context;
    ASSERT_TRUE(context.initKeySchedule());
    u32 left = 0, right = 0;
    context.encryptBlock(left, right);
    EXPECT_EQ(left, 0xDC9D9572u);
    EXPECT_EQ(right, 0xD6D26BA6u);
}

TEST(KxCipherContext, KeyChangesTakeEffectOnlyWithANewSchedule)
{
    KxCipherContext context;
    ASSERT_TRUE(context.initKeySchedule());
    u32 before[2] = {1, 2};
    context.encryptBlock(before[0], before[1]);

    ASSERT_TRUE(context.setKey("another key"));
    u32 stale[2] = {1, 2};
    context.encryptBlock(stale[0], stale[1]);
    EXPECT_EQ(stale[0], before[0]);
    EXPECT_EQ(stale[1], before[1]);

    ASSERT_TRUE(context.initKeySchedule());
    u32 fresh[2] = {1, 2};
    context.encryptBlock(fresh[0], fresh[1]);
    EXPECT_NE(fresh[0], before[0]);
}

TEST(KxCipherContext, RefusesEmptyKeysAndDoesNothingWithoutASchedule)
{
    KxCipherContext context;
    EXPECT_FALSE(context.setKey(""));
    EXPECT_FALSE(context.setKey(nullptr));
    EXPECT_FALSE(context.hasKeySchedule());

    u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(context.encrypt(data, data, 8), 0u);
    EXPECT_EQ(context.decrypt(data, data, 8), 0u);
    u32 left = 5, right = 6;
    context.encryptBlock(left, right);
    EXPECT_EQ(left, 5u);
    EXPECT_EQ(right, 6u);
    EXPECT_EQ(data[7], 8);

    // The default key stays in force after the refusals.
    ASSERT_TRUE(context.initKeySchedule());
    left = right = 0;
    context.encryptBlock(left, right);
    EXPECT_EQ(left, 0xDC9D9572u);
}

TEST(KxCipherDigest, HasTheStructureOfSha1)
{
    const KxCipherDigestConstants sha1 = {
        {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0},
        {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6},
    };
    struct Case {
        std::string data;
        const char* sha1;
    };
    // 55 bytes still fit the length into their block, 56 need a second one.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.size());
        u8 out[KX_CIPHER_DIGEST_SIZE];
        kxCipherDigest(sha1, c.data.data(), s32(c.data.size()), out);
        EXPECT_EQ(hex(out, sizeof out), wordsSwapped(c.sha1));
    }
}

TEST(KxCipherDigest, KeepsItsOwnConstantsForSaveCompatibility)
{
    // Save files carry this digest: changing the constants makes them unverifiable.
    KxCipherContext context;
    u8 out[KX_CIPHER_DIGEST_SIZE];
    kxCipherDigest(&context, "abc", 3, out);
    EXPECT_EQ(hex(out, sizeof out), "c8d7b7fda19a3a4b56717dba49d5bc6c479809ed");

    std::vector<u8> data(1024);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = u8(i);
    kxCipherDigest(&context, data.data(), s32(data.size()), out);
    EXPECT_EQ(hex(out, sizeof out), "20a37444cf886c6569d2ce1c7b1c96534b66df19");

    u8 empty[KX_CIPHER_DIGEST_SIZE];
    kxCipherDigest(&context, nullptr, 0, empty);
    kxCipherDigest(&context, "ignored", -5, out);
    EXPECT_EQ(hex(out, sizeof out), hex(empty, sizeof empty));
    EXPECT_EQ(hex(empty, sizeof empty), "2b3292ccf6439abe6d9dff0a925a7ea247f9ca86");
}
