#pragma once
// Shader cache file ("sch") writer: one program's code by stage, the stream
// layouts it was compiled for and the program request it answers, laid out
// the way the engine's loader reads them:
//   0x00 "SCH\0", versions 53 and 37, the data word; 0x18 four stream-layout
//   identities and the layout hash; 0x38 six code records (vertex, pixel,
//   geometry, hull, domain, compute; offsets from the file's start); 0x98
//   the 20-byte digest; 0xb0 the request (key, kind 9, size, technique,
//   stream layouts, encoding word, pass, entries); then the code bodies.
// The digest covers stamps of the shader package; callers compute it with
// the engine and write it at CACHE_DIGEST.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shader_package/CompiledPackageWriter.h"

namespace nShaderPackage {

inline constexpr uint32_t CACHE_MAGIC = 0x00484353;
inline constexpr size_t CACHE_DIGEST = 0x98;
inline constexpr size_t CACHE_REQUEST = 0xb0;

struct CacheRequestEntry {
    uint32_t identity = 0;
    uint64_t value = 0;  // parameter value, bound function identity, or constant data offset
};

struct CacheRequest {
    uint64_t key = 0;
    uint32_t technique = 0;
    uint16_t pass = 0;
    std::array<uint32_t, 4> layouts{};
    uint32_t encoding = 0;
    std::vector<CacheRequestEntry> entries;
};

struct CacheFile {
    uint64_t data = 0;
    std::array<uint32_t, 4> layouts{};  // compiled for
    uint32_t layoutHash = 0;
    std::array<CodeRecord, 6> code;     // by stage; empty code: no record
    std::array<uint8_t, 20> digest{};
    CacheRequest request;
};

// The request's bytes alone (as at CACHE_REQUEST).
std::vector<uint8_t> writeRequest(const CacheRequest& request);
std::vector<uint8_t> writeCacheFile(const CacheFile& file);

}  // namespace nShaderPackage
