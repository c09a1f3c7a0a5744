#pragma once
// Byte access the camera subsystem's file readers share: little-endian values
// at any alignment and whole reads from a stream.
#include <cstring>

#include "core/io/KxStream.h"

template <class T>
T kxReadUnaligned(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Reads exactly `size` bytes; false on a short read.
inline bool kxReadExactly(KxStream& stream, u8* out, u32 size) {
    u32 got = 0;
    while (got < size) {
        const u32 read = stream.read(out + got, size - got);
        if (read == 0) return false;
        got += read;
    }
    return true;
}
