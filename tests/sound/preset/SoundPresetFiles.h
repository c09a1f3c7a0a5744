#pragma once
// Reverb and EQ preset files built in memory for the tests.
#include <cstring>
#include <vector>

#include "platform/types.h"

struct PresetFileBuilder {
    std::vector<u8> bytes;

    PresetFileBuilder(const char* magic, u16 version, u16 count, u32 word = 0) {
        bytes.resize(12);
        std::memcpy(bytes.data(), magic, 4);
        std::memcpy(bytes.data() + 4, &version, 2);
        std::memcpy(bytes.data() + 6, &count, 2);
        std::memcpy(bytes.data() + 8, &word, 4);
    }
    template <class T>
    PresetFileBuilder& put(T value) {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    // A record: the id, then `words` 32-bit values.
    template <class T>
    PresetFileBuilder& record(u32 id, u32 words, T fill) {
        put(id);
        for (u32 i = 0; i < words; ++i) put(fill);
        return *this;
    }
};
