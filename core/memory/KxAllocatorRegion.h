#pragma once
// Address arithmetic shared by the allocators that manage one region.
#include "platform/types.h"

// `value` rounded up to a multiple of the power of two `alignment`.
constexpr u64 kxAlignUp(u64 value, u64 alignment) { return (value + alignment - 1) & ~(alignment - 1); }

inline char* kxAlignUp(char* address, u64 alignment) {
    return reinterpret_cast<char*>(kxAlignUp(reinterpret_cast<uintptr_t>(address), alignment));
}

// Bytes from `address` to the next multiple of `alignment` (0 when it is one).
inline u64 kxAlignGap(const void* address, u64 alignment) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return kxAlignUp(at, alignment) - at;
}

// Narrows a caller's buffer to the whole `alignment` units inside it: the
// start moves up to the first multiple of the alignment and the size shrinks
// to a multiple of it, so nothing outside [buffer, buffer + size) is touched.
// A buffer with no whole unit inside becomes size 0.
inline void kxTrimBuffer(char*& buffer, u64& size, u64 alignment) {
    const u64 gap = kxAlignGap(buffer, alignment);
    if (buffer == nullptr || size <= gap) {
        size = 0;
        return;
    }
    buffer += gap;
    size = (size - gap) & ~(alignment - 1);
}

// Alignments are powers of two; anything else is refused. (Written out:
// std::has_single_bit becomes a library call without a popcount instruction.)
constexpr bool kxIsAlignment(u64 alignment) { return alignment != 0 && (alignment & (alignment - 1)) == 0; }
