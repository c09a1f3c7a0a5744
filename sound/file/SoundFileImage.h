#pragma once
// The shared reading and writing of the sound resources' binary images: a
// stream read whole into memory (16-byte aligned, so records at aligned
// offsets can be used in place), bounds checks of offsets and counts, and a
// little-endian builder with offset fix-ups for the writers.
#include <cstring>
#include <vector>

#include "platform/types.h"

class KxStream;

// The stream's bytes from its position to its end; false when empty or short.
bool kxSoundReadImage(KxStream& stream, std::vector<u8>& image);

// A little-endian value at any alignment.
template <class T>
T kxSoundValueAt(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Whether `count` records of `size` bytes at `offset` lie inside `limit`
// bytes, at a multiple of `alignment`.
inline bool kxSoundFits(u64 limit, u64 offset, u64 count, u64 size, u64 alignment = 1) {
    if (offset > limit || offset % alignment != 0) return false;
    if (size != 0 && count > (limit - offset) / size) return false;
    return true;
}

// Whether a NUL ends the text at `offset` inside the image.
bool kxSoundHasText(const std::vector<u8>& image, u64 offset);

// The number-to-index table: one 16-bit slot more than the largest number,
// 0xFFFF for none; numbers of 0xFFFF and above get no slot.
void kxSoundBuildNumberTable(const std::vector<u32>& numbers, std::vector<u16>& table);
// The index of `number` through the table, or by search over `numbers`
// when the table is empty; -1 when absent.
s32 kxSoundFindNumber(const std::vector<u16>& table, const std::vector<u32>& numbers, u32 number);

class SoundImageBuilder {
public:
    template <class T>
    void put(T value) {
        const size_t at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }
    void putBytes(const void* data, size_t size);
    void putText(const char* text); // with its NUL
    void zeros(size_t count) { mBytes.resize(mBytes.size() + count, 0); }
    void align(size_t boundary);
    template <class T>
    void patch(size_t at, T value) {
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }
    size_t size() const { return mBytes.size(); }
    const std::vector<u8>& bytes() const { return mBytes; }
    // Writes everything; false when the stream takes less.
    bool writeTo(KxStream& stream) const;

private:
    std::vector<u8> mBytes;
};
