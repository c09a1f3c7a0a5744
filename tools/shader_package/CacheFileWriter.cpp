#include "shader_package/CacheFileWriter.h"

#include <cstring>

#include "shader_package/PackageWriter.h"

namespace nShaderPackage {

std::vector<uint8_t> writeRequest(const CacheRequest& request) {
    const uint32_t count = static_cast<uint32_t>(request.entries.size());
    std::vector<uint8_t> bytes(0x30 + 16ull * count, 0);
    writeU64(bytes, 0x00, request.key);
    writeU32(bytes, 0x08, 9);
    writeU32(bytes, 0x0c, 16 * (count + 4));
    writeU32(bytes, 0x10, request.technique);
    for (size_t i = 0; i < 4; ++i) writeU32(bytes, 0x14 + 4 * i, request.layouts[i]);
    writeU32(bytes, 0x24, request.encoding);
    std::memcpy(bytes.data() + 0x2c, &request.pass, 2);
    const uint16_t entries = static_cast<uint16_t>(count);
    std::memcpy(bytes.data() + 0x2e, &entries, 2);
    for (uint32_t i = 0; i < count; ++i) {
        writeU32(bytes, 0x30 + 16 * i, request.entries[i].identity);
        writeU64(bytes, 0x38 + 16 * i, request.entries[i].value);
    }
    return bytes;
}

std::vector<uint8_t> writeCacheFile(const CacheFile& file) {
    std::vector<uint8_t> image(CACHE_REQUEST, 0);
    writeU32(image, 0x00, CACHE_MAGIC);
    const uint16_t versions[2] = {53, 37};
    std::memcpy(image.data() + 4, versions, 4);
    writeU64(image, 0x08, file.data);
    for (size_t i = 0; i < 4; ++i) writeU32(image, 0x18 + 4 * i, file.layouts[i]);
    writeU32(image, 0x28, file.layoutHash);
    std::memcpy(image.data() + CACHE_DIGEST, file.digest.data(), file.digest.size());
    const std::vector<uint8_t> request = writeRequest(file.request);
    image.insert(image.end(), request.begin(), request.end());
    for (size_t stage = 0; stage < 6; ++stage) {
        const CodeRecord& record = file.code[stage];
        if (record.code.empty()) continue;
        while (image.size() % 16 != 0) image.push_back(0);
        const size_t at = 0x38 + 16 * stage;
        writeU32(image, at, static_cast<uint32_t>(record.code.size()) << 10);
        writeU32(image, at + 4, record.codeId);
        writeU64(image, at + 8, image.size());
        image.insert(image.end(), record.code.begin(), record.code.end());
    }
    return image;
}

}  // namespace nShaderPackage
