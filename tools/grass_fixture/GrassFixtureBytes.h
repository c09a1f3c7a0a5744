#pragma once
// Little-endian appends shared by the grass fixture writers.
#include <cstdint>
#include <cstring>
#include <vector>

namespace nGrassFixture {

template <class T>
void put(std::vector<uint8_t>& out, T value) {
    // Grown first, then copied into: g++ 12 misreads an insert into an
    // empty vector as a write past its end.
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

inline void putFloats(std::vector<uint8_t>& out, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) put(out, values[i]);
}

}  // namespace nGrassFixture
