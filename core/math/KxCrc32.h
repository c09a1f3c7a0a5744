#pragma once
// CRC-32 of NUL-terminated text (reflected, polynomial 0xEDB88320) without the
// final inversion, so a result passed back as the start value continues the
// checksum over further text. Class ids, map keys and resource keys use it.
#include <array>
#include <type_traits>

#include "platform/types.h"

inline constexpr std::array<u32, 256> kxCrc32Table = [] {
    std::array<u32, 256> table{};
    for (u32 i = 0; i < 256; ++i) {
        u32 value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[i] = value;
    }
    return table;
}();

// constexpr so that class ids can be computed when the records are compiled.
constexpr u32 kxCrc32(const char* text, u32 start) {
    u32 crc = start;
    // Some compilers cannot compare a static array's address with null while
    // compiling; there a null text fails to compile anyway.
    if (!std::is_constant_evaluated() && text == nullptr) {
        return crc;
    }
    for (; *text != '\0'; ++text) {
        crc = kxCrc32Table[(crc ^ static_cast<u8>(*text)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}
