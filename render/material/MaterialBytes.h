#pragma once
// Unaligned reads and writes of the words inside material and animation
// blocks, whose fields follow one another without padding.
#include <cstring>

#include "platform/types.h"

namespace nDraw {

template <class T>
T readAt(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T>
void writeAt(u8* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

}  // namespace nDraw
