#pragma once
// Compiled shader package ("spkg") writer: lays out finished programs the
// way the engine's loader reads them:
//   a 48-byte header "SPK\0", the shader package's id, version 39, the
//   counts, the body size and the table size;
//   the table block: eleven offsets (binding pool, object pool, input-layout
//   entries, six code-record tables, hash nodes), 4096 bucket heads, the
//   112-byte program entries, then the pools, entries, records and nodes;
//   the body with the code of every record.
// Node 0 is a key-0 node no look-up answers, so an empty bucket 0 (whose
// head always names a node) finds nothing; real nodes start at 1.
#include <array>
#include <cstdint>
#include <vector>

namespace nShaderPackage {

inline constexpr uint32_t SPKG_MAGIC = 0x004B5053;
inline constexpr uint16_t SPKG_VERSION = 39;
inline constexpr uint64_t NO_INDEX = ~0ull;

struct CodeRecord {
    uint32_t codeId = 0;
    std::vector<uint8_t> code;  // empty: a record without code
};

struct CompiledProgram {
    uint64_t key = 0;            // bits 0-31 FNV part, 32-63 CRC part
    bool hiddenFromKey32 = false;  // the FNV part is shared with another program
    uint32_t flags = 0;
    uint32_t spare = 0;
    std::array<uint32_t, 6> summaries{};  // vertex, pixel, geometry, hull, domain, compute
    std::vector<uint32_t> bindings;
    std::vector<uint32_t> objects;
    std::array<uint64_t, 6> stages{NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX, NO_INDEX};
    uint64_t layout = NO_INDEX;
};

struct CompiledPackage {
    uint32_t packageId = 0;
    std::vector<CompiledProgram> programs;
    std::array<std::vector<CodeRecord>, 6> code;  // by stage, as the program's stage indices
    std::vector<std::array<uint32_t, 4>> layouts;  // stream-layout identities
};

std::vector<uint8_t> writeCompiledPackage(const CompiledPackage& package);

}  // namespace nShaderPackage
