#include "sound/file/SoundFileImage.h"

#include "core/io/KxStream.h"

bool kxSoundReadImage(KxStream& stream, std::vector<u8>& image) {
    const u32 size = stream.getSize();
    const u32 start = stream.tell();
    image.clear();
    if (size <= start) return false;
    image.resize(size - start);
    for (u32 got = 0; got < image.size();) {
        const u32 n = stream.read(image.data() + got, static_cast<u32>(image.size()) - got);
        if (n == 0) {
            image.clear();
            return false;
        }
        got += n;
    }
    return true;
}

bool kxSoundHasText(const std::vector<u8>& image, u64 offset) {
    if (offset >= image.size()) return false;
    return std::memchr(image.data() + offset, 0, image.size() - offset) != nullptr;
}

void kxSoundBuildNumberTable(const std::vector<u32>& numbers, std::vector<u16>& table) {
    table.clear();
    s64 largest = -1;
    for (u32 number : numbers) {
        if (number < 0xFFFF && number > largest) largest = number;
    }
    if (largest < 0) return;
    table.assign(static_cast<size_t>(largest) + 1, 0xFFFF);
    for (size_t i = 0; i < numbers.size() && i < 0xFFFF; ++i) {
        if (numbers[i] < 0xFFFF) table[numbers[i]] = static_cast<u16>(i);
    }
}

s32 kxSoundFindNumber(const std::vector<u16>& table, const std::vector<u32>& numbers, u32 number) {
    if (table.empty()) {
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] == number) return static_cast<s32>(i);
        }
        return -1;
    }
    if (number >= table.size() || table[number] == 0xFFFF) return -1;
    return table[number];
}

void SoundImageBuilder::putBytes(const void* data, size_t size) {
    const u8* bytes = static_cast<const u8*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
}

void SoundImageBuilder::putText(const char* text) { putBytes(text, std::strlen(text) + 1); }

void SoundImageBuilder::align(size_t boundary) {
    while (mBytes.size() % boundary != 0) mBytes.push_back(0);
}

bool SoundImageBuilder::writeTo(KxStream& stream) const {
    return stream.write(mBytes.data(), static_cast<u32>(mBytes.size())) == mBytes.size();
}
