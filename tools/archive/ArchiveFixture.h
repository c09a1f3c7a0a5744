#pragma once
// Archive fixtures: builds "arc" files (and "prp" headers) byte for byte from
// a description, with the class ids and resource keys computed here by the
// published rules, independently of the engine:
//   class id = JAMCRC(class name) & 0x7FFFFFFF
//   path hash = JAMCRC(path after one leading '\', runs of '\' taken as one)
//   key = class id << 32 | path hash
// where JAMCRC is the reflected CRC-32 (0xEDB88320, preset all ones) without
// the final complement.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nArchiveFixture {

inline constexpr uint32_t BLOCK = 128 * 1024;

uint32_t jamCrc(const std::string& bytes);
uint32_t classId(const std::string& className);
uint32_t pathHash(const std::string& path);
uint64_t resourceKey(const std::string& className, const std::string& path);

// `count` bytes that deflate to almost nothing / not at all.
std::string compressibleBytes(size_t count, uint32_t seed);
std::string randomBytes(size_t count, uint32_t seed);
// One zlib stream (RFC 1950).
std::string zlibPack(const std::string& data, int level = 6);

struct Entry {
    std::string path;
    std::string className;           // its id, unless rawClassId is given
    std::optional<uint32_t> rawClassId;
    uint32_t quality = 0;            // bits 29-31 of the size word
    std::string data;                // unpacked bytes

    // Placement.
    uint32_t gapBefore = 0;          // filler bytes in front of the data
    uint32_t alignTo = 0;            // the data starts at a multiple of this

    // Deliberate faults.
    bool flipDeflateByte = false;    // one byte inside the deflate data changed
    uint32_t truncateBy = 0;         // packed bytes cut from the stream's end (the size stays true)
    int64_t unpackedDelta = 0;       // declared unpacked size minus the true one
    int64_t packedDelta = 0;         // declared packed size minus the true one
    std::optional<uint32_t> rawOffset;  // declared offset in place of the real one
    bool pathWithoutNul = false;     // the path field is filled to its last byte
};

struct Archive {
    std::string magic = std::string("ARC\0", 4);
    uint16_t version = 7;
    std::optional<uint16_t> count;   // header count in place of the entries' number
    std::vector<Entry> entries;
    std::vector<uint64_t> keys;      // the key list of an "ARCS" archive
    size_t cutTo = SIZE_MAX;         // the file ends here (a short header, a short table)

    static Archive keyList(std::vector<uint64_t> keys);
};

// An entry of `className` at `path` holding `data`, placed plainly.
inline Entry entryOf(const std::string& path, const std::string& className, std::string data) {
    Entry entry;
    entry.path = path;
    entry.className = className;
    entry.data = std::move(data);
    return entry;
}
inline Entry entryOf(const std::string& path, const std::string& className, const std::vector<uint8_t>& bytes) {
    return entryOf(path, className, std::string(bytes.begin(), bytes.end()));
}

// The archive's bytes; `offsets`, when given, receives each entry's data offset.
std::string build(const Archive& archive, std::vector<uint32_t>* offsets = nullptr);
// The 12-byte header of a property-parameter file.
std::string propParamHeader(uint32_t classId, uint32_t magic = 0x5A505250, uint32_t format = 0x77CED14C);

bool writeFile(const std::string& hostPath, const std::string& bytes);

}  // namespace nArchiveFixture
