#pragma once
// Little-endian byte writing shared by the model and motion-list writers.
#include <cstdint>
#include <cstring>
#include <vector>

namespace nModelFixture {

inline void put8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }
inline void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
inline void put64(std::vector<uint8_t>& out, uint64_t value) {
    put32(out, uint32_t(value));
    put32(out, uint32_t(value >> 32));
}
inline void putF(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}
inline void putFloats(std::vector<uint8_t>& out, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) putF(out, values[i]);
}
inline void putZeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

}  // namespace nModelFixture
