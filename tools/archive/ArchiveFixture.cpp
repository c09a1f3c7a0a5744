#include "ArchiveFixture.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace nArchiveFixture {

namespace {

constexpr size_t kPathField = 128;
constexpr size_t kEntrySize = 144;
constexpr uint32_t kSizeMask = 0x1FFFFFFF;

void putU16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putU64(std::string& out, uint64_t value) {
    putU32(out, static_cast<uint32_t>(value));
    putU32(out, static_cast<uint32_t>(value >> 32));
}

std::string packedOf(const Entry& entry) {
    std::string packed = zlibPack(entry.data);
    // Past the 2-byte header, inside the deflate data.
    if (entry.flipDeflateByte && packed.size() > 6) packed[2 + (packed.size() - 6) / 2] ^= 0x5A;
    packed.resize(packed.size() - std::min<size_t>(entry.truncateBy, packed.size()));
    return packed;
}

std::string pathField(const Entry& entry) {
    std::string field(kPathField, '\0');
    if (entry.pathWithoutNul) {
        const std::string& fill = entry.path.empty() ? std::string("x") : entry.path;
        for (size_t i = 0; i < kPathField; ++i) field[i] = fill[i % fill.size()];
    } else {
        std::memcpy(field.data(), entry.path.data(), std::min(entry.path.size(), kPathField - 1));
    }
    return field;
}

}  // namespace

uint32_t jamCrc(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())) ^ 0xFFFFFFFFu;
}

uint32_t classId(const std::string& className) { return jamCrc(className) & 0x7FFFFFFF; }

uint32_t pathHash(const std::string& path) {
    std::string kept;
    const size_t start = !path.empty() && path[0] == '\\' ? 1 : 0;
    for (size_t i = start; i < path.size() && kept.size() < kPathField - 1; ++i) {
        if (path[i] == '\\' && !kept.empty() && kept.back() == '\\') continue;
        kept.push_back(path[i]);
    }
    return jamCrc(kept);
}

uint64_t resourceKey(const std::string& className, const std::string& path) {
    return (static_cast<uint64_t>(classId(className)) << 32) | pathHash(path);
}

std::string compressibleBytes(size_t count, uint32_t seed) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + ((i / 64 + seed) % 7));
    return bytes;
}

std::string randomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string zlibPack(const std::string& data, int level) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), level) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

Archive Archive::keyList(std::vector<uint64_t> keys) {
    Archive archive;
    archive.magic = "ARCS";
    archive.keys = std::move(keys);
    return archive;
}

std::string build(const Archive& archive, std::vector<uint32_t>* offsets) {
    const bool keyList = archive.magic == "ARCS";
    const size_t count = keyList ? archive.keys.size() : archive.entries.size();
    std::string file = archive.magic.substr(0, 4);
    file.resize(4, '\0');
    putU16(file, archive.version);
    putU16(file, archive.count.value_or(static_cast<uint16_t>(count)));
    if (keyList) {
        for (uint64_t key : archive.keys) putU64(file, key);
    } else {
        std::string table;
        std::string data;
        const size_t dataStart = file.size() + kEntrySize * count;
        for (const Entry& entry : archive.entries) {
            data.append(entry.gapBefore, 'g');
            if (entry.alignTo != 0) {
                const size_t at = dataStart + data.size();
                data.append((entry.alignTo - at % entry.alignTo) % entry.alignTo, 'a');
            }
            const std::string packed = packedOf(entry);
            const uint32_t offset = static_cast<uint32_t>(dataStart + data.size());
            if (offsets != nullptr) offsets->push_back(offset);
            data += packed;
            table += pathField(entry);
            putU32(table, entry.rawClassId.value_or(classId(entry.className)));
            putU32(table, static_cast<uint32_t>(static_cast<int64_t>(packed.size()) + entry.packedDelta));
            const uint32_t unpacked = static_cast<uint32_t>(static_cast<int64_t>(entry.data.size()) + entry.unpackedDelta);
            putU32(table, (unpacked & kSizeMask) | (entry.quality << 29));
            putU32(table, entry.rawOffset.value_or(offset));
        }
        file += table;
        file += data;
    }
    if (archive.cutTo < file.size()) file.resize(archive.cutTo);
    return file;
}

std::string propParamHeader(uint32_t id, uint32_t magic, uint32_t format) {
    std::string header;
    putU32(header, magic);
    putU32(header, format);
    putU32(header, id);
    return header;
}

bool writeFile(const std::string& hostPath, const std::string& bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace nArchiveFixture
