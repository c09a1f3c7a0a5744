#include "core/io/KxCipherContext.h"

#include <cstring>

#include "core/memory/KxAllocatorSlots.h"
#include "core/io/KxCipherTables.h"

namespace {

constexpr u32 kRounds = 16;
constexpr u32 kSBoxTotal = KX_CIPHER_SBOXES * KX_CIPHER_SBOX_WORDS;

u32* allocTable(u32 words)
{
    return static_cast<u32*>(kxGlobalAlloc(u64(words) * sizeof(u32)));
}

void freeTable(u32* pTable)
{
    if (pTable != nullptr)
        kxGlobalFreeChecked(pTable);
}

u32 loadLittle(const u8* p)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void storeLittle(u8* p, u32 value)
{
    p[0] = u8(value);
    p[1] = u8(value >> 8);
    p[2] = u8(value >> 16);
    p[3] = u8(value >> 24);
}

} // namespace

KxCipherContext::KxCipherContext()
    : mpKey(kxCipherSettings().mDefaultKey),
      mKeyLength(u32(std::strlen(mpKey))),
      mpPArray(nullptr),
      mpSBoxes(nullptr)
{
}

KxCipherContext::~KxCipherContext()
{
    releaseSchedule();
}

bool KxCipherContext::setKey(const char* pKey)
{
    if (pKey == nullptr || pKey[0] == '\0')
        return false;
    mpKey = pKey;
    mKeyLength = u32(std::strlen(pKey));
    return true;
}

void KxCipherContext::releaseSchedule()
{
    freeTable(mpPArray);
    freeTable(mpSBoxes);
    mpPArray = nullptr;
    mpSBoxes = nullptr;
}

u32 KxCipherContext::nextKeyWord(u32& keyIndex) const
{
    u32 word = 0;
    for (int i = 0; i < 4; ++i) {
        word = word << 8 | u8(mpKey[keyIndex]);
        keyIndex = (keyIndex + 1) % mKeyLength;
    }
    return word;
}

bool KxCipherContext::initKeySchedule()
{
    releaseSchedule();
    u32* pPArray = allocTable(KX_CIPHER_P_WORDS);
    u32* pSBoxes = allocTable(kSBoxTotal);
    if (pPArray == nullptr || pSBoxes == nullptr) {
        freeTable(pPArray);
        freeTable(pSBoxes);
        return false;
    }
    std::memcpy(pPArray, kxCipherInitialP, sizeof kxCipherInitialP);
    std::memcpy(pSBoxes, kxCipherInitialS, sizeof kxCipherInitialS);

    u32 keyIndex = 0;
    for (u32 i = 0; i < KX_CIPHER_P_WORDS; ++i)
        pPArray[i] ^= nextKeyWord(keyIndex);

    mpPArray = pPArray;
    mpSBoxes = pSBoxes;

    // Each pair of words is replaced by the encipherment of the previous pair, so the
    // schedule in its partly built state takes part in building the rest.
    u32 left = 0;
    u32 right = 0;
    for (u32 i = 0; i < KX_CIPHER_P_WORDS; i += 2) {
        encipher(left, right);
        mpPArray[i] = left;
        mpPArray[i + 1] = right;
    }
    for (u32 i = 0; i < kSBoxTotal; i += 2) {
        encipher(left, right);
        mpSBoxes[i] = left;
        mpSBoxes[i + 1] = right;
    }
    return true;
}

u32 KxCipherContext::round(u32 x) const
{
    const u32* s = mpSBoxes;
    return ((s[x >> 24] + s[256 + ((x >> 16) & 0xFF)]) ^ s[512 + ((x >> 8) & 0xFF)]) +
           s[768 + (x & 0xFF)];
}

void KxCipherContext::encipher(u32& left, u32& right) const
{
    u32 l = left;
    u32 r = right;
    for (u32 i = 0; i < kRounds; ++i) {
        l ^= mpPArray[i];
        r ^= round(l);
        u32 t = l;
        l = r;
        r = t;
    }
    left = r ^ mpPArray[kRounds + 1];
    right = l ^ mpPArray[kRounds];
}

void KxCipherContext::decipher(u32& left, u32& right) const
{
    u32 l = left;
    u32 r = right;
    for (u32 i = kRounds + 1; i > 1; --i) {
        l ^= mpPArray[i];
        r ^= round(l);
        u32 t = l;
        l = r;
        r = t;
    }
    left = r ^ mpPArray[0];
    right = l ^ mpPArray[1];
}

void KxCipherContext::encryptBlock(u32& left, u32& right) const
{
    if (hasKeySchedule())
        encipher(left, right);
}

void KxCipherContext::decryptBlock(u32& left, u32& right) const
{
    if (hasKeySchedule())
        decipher(left, right);
}

u32 KxCipherContext::encrypt(const void* pSource, void* pDestination, u32 size) const
{
    if (!hasKeySchedule())
        return 0;
    const u8* pIn = static_cast<const u8*>(pSource);
    u8* pOut = static_cast<u8*>(pDestination);
    for (u32 done = 0; done < size; done += UNIT_SIZE) {
        u32 take = size - done < UNIT_SIZE ? size - done : UNIT_SIZE;
        u8 unit[UNIT_SIZE] = {};
        std::memcpy(unit, pIn + done, take);
        u32 left = loadLittle(unit);
        u32 right = loadLittle(unit + 4);
        encipher(left, right);
        storeLittle(pOut + done, left);
        storeLittle(pOut + done + 4, right);
    }
    return (size + UNIT_SIZE - 1) & ~(UNIT_SIZE - 1);
}

u32 KxCipherContext::decrypt(const void* pSource, void* pDestination, u32 size) const
{
    if (!hasKeySchedule())
        return 0;
    const u8* pIn = static_cast<const u8*>(pSource);
    u8* pOut = static_cast<u8*>(pDestination);
    for (u32 done = 0; done < size; done += UNIT_SIZE) {
        u32 left = loadLittle(pIn + done);
        u32 right = loadLittle(pIn + done + 4);
        decipher(left, right);
        u8 unit[UNIT_SIZE];
        storeLittle(unit, left);
        storeLittle(unit + 4, right);
        u32 take = size - done < UNIT_SIZE ? size - done : UNIT_SIZE;
        std::memcpy(pOut + done, unit, take);
    }
    return size;
}

namespace {

u32 rotateLeft(u32 x, int n)
{
    return x << n | x >> (32 - n);
}

void compressDigestBlock(const KxCipherDigestConstants& constants, u32 (&chain)[5], const u8* pBlock)
{
    u32 w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = u32(pBlock[4 * t]) << 24 | u32(pBlock[4 * t + 1]) << 16 | u32(pBlock[4 * t + 2]) << 8 |
               u32(pBlock[4 * t + 3]);
    for (int t = 16; t < 80; ++t)
        w[t] = rotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    u32 a = chain[0], b = chain[1], c = chain[2], d = chain[3], e = chain[4];
    for (int t = 0; t < 80; ++t) {
        u32 f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        u32 next = rotateLeft(a, 5) + f + e + constants.mStepConstants[t / 20] + w[t];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
    chain[4] += e;
}

} // namespace

void kxCipherDigest(const KxCipherDigestConstants& constants, const void* pData, s32 length, u8* pOut)
{
    constexpr u32 kBlock = 64;
    constexpr u32 kLengthField = 8;
    const u8* pIn = static_cast<const u8*>(pData);
    u32 size = length > 0 ? u32(length) : 0;

    u32 chain[KX_CIPHER_DIGEST_WORDS];
    std::memcpy(chain, constants.mInitialState, sizeof chain);

    u32 whole = size - size % kBlock;
    for (u32 done = 0; done < whole; done += kBlock)
        compressDigestBlock(constants, chain, pIn + done);

    u8 tail[2 * kBlock] = {};
    u32 rest = size - whole;
    if (rest != 0)
        std::memcpy(tail, pIn + whole, rest);
    tail[rest] = 0x80;
    u32 tailSize = rest + 1 + kLengthField > kBlock ? 2 * kBlock : kBlock;
    u64 bits = u64(size) * 8;
    for (u32 i = 0; i < kLengthField; ++i)
        tail[tailSize - 1 - i] = u8(bits >> (8 * i));
    for (u32 done = 0; done < tailSize; done += kBlock)
        compressDigestBlock(constants, chain, tail + done);

    for (u32 i = 0; i < KX_CIPHER_DIGEST_WORDS; ++i)
        storeLittle(pOut + 4 * i, chain[i]);
}

void kxCipherDigest(const KxCipherContext*, const void* pData, s32 length, u8* pOut)
{
    kxCipherDigest(kxCipherSettings().mDigest, pData, length, pOut);
}
