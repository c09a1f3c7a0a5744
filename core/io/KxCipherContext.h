#pragma once
// Blowfish over 8-byte units, each unit on its own (no chaining), and the engine's
// 20-byte digest. Within a unit, bytes 0-3 are the left half and bytes 4-7 the right
// half, each a little-endian word; the published Blowfish vectors take them big-endian.
#include "platform/types.h"
#include "core/io/KxCipherSettings.h"

class KxCipherContext {
public:
    static constexpr u32 UNIT_SIZE = 8;

    // Starts with the built-in default key and no key schedule.
    KxCipherContext();
    virtual ~KxCipherContext();

    KxCipherContext(const KxCipherContext&) = delete;
    KxCipherContext& operator=(const KxCipherContext&) = delete;

    // Takes the NUL-terminated key by pointer; the caller keeps it alive while the
    // context is in use. An empty or null key is refused (false, key unchanged).
    // The schedule keeps the old key until initKeySchedule runs again.
    bool setKey(const char* pKey);
    // Builds the P-array and S-boxes from the current key; false when the tables
    // cannot be allocated, which leaves the context without a schedule.
    bool initKeySchedule();
    bool hasKeySchedule() const { return mpPArray != nullptr; }

    // Enciphers size bytes unit by unit, zero-filling the last unit; the destination
    // needs room for size rounded up to a multiple of 8, the count returned. Source
    // and destination may be the same buffer. 0 without a schedule.
    u32 encrypt(const void* pSource, void* pDestination, u32 size) const;
    // Deciphers size bytes. A last part shorter than a unit is deciphered from the
    // whole unit of the source, which must hold it, and only its first bytes are
    // stored. Returns size, or 0 without a schedule.
    u32 decrypt(const void* pSource, void* pDestination, u32 size) const;

    // One unit in place; without a schedule the words are left unchanged.
    void encryptBlock(u32& left, u32& right) const;
    void decryptBlock(u32& left, u32& right) const;

private:
    u32 round(u32 x) const;
    void encipher(u32& left, u32& right) const;
    void decipher(u32& left, u32& right) const;
    u32 nextKeyWord(u32& keyIndex) const;
    void releaseSchedule();

    const char* mpKey;
    u32 mKeyLength;
    u32* mpPArray;
    u32* mpSBoxes;
};

// The engine's 20-byte digest, built like SHA-1 over the given constants: the five
// chaining words are stored little-endian. A negative length counts as 0. The context
// takes no part; it is there for callers that hold one for their cipher.
void kxCipherDigest(const KxCipherContext* pContext, const void* pData, s32 length, u8* pOut);
void kxCipherDigest(const KxCipherDigestConstants& constants, const void* pData, s32 length,
                    u8* pOut);
