#include "shader_package/CompiledPackageWriter.h"

#include <cstring>

#include "shader_package/PackageWriter.h"

namespace nShaderPackage {

namespace {

constexpr uint32_t SPKG_HEADER = 48;
constexpr uint32_t BUCKETS = 4096;
constexpr uint64_t ENTRIES = 0x8050;
constexpr uint32_t ENTRY = 112;

void put16(std::vector<uint8_t>& image, size_t at, uint16_t value) { std::memcpy(image.data() + at, &value, 2); }

// Appends `size` zero bytes aligned to 16 and answers their offset in the block.
uint64_t reserve(std::vector<uint8_t>& block, size_t size) {
    while (block.size() % 16 != 0) block.push_back(0);
    const uint64_t at = block.size();
    block.resize(block.size() + size);
    return at;
}

}  // namespace

std::vector<uint8_t> writeCompiledPackage(const CompiledPackage& package) {
    std::vector<uint8_t> block(ENTRIES + uint64_t{ENTRY} * package.programs.size(), 0);
    std::vector<uint8_t> body;
    std::vector<uint32_t> bindings;
    std::vector<uint32_t> objects;
    for (size_t i = 0; i < package.programs.size(); ++i) {
        const CompiledProgram& program = package.programs[i];
        const size_t at = ENTRIES + ENTRY * i;
        writeU32(block, at + 0x00, program.flags);
        writeU32(block, at + 0x04, program.spare);
        writeU64(block, at + 0x08, bindings.size());
        for (size_t s = 0; s < 6; ++s) {
            writeU32(block, at + 0x10 + 4 * s, program.summaries[s]);
            writeU64(block, at + 0x28 + 8 * s, program.stages[s]);
        }
        writeU64(block, at + 0x58, program.layout);
        writeU64(block, at + 0x60, objects.size());
        writeU32(block, at + 0x68, static_cast<uint32_t>(program.objects.size()));
        bindings.insert(bindings.end(), program.bindings.begin(), program.bindings.end());
        objects.insert(objects.end(), program.objects.begin(), program.objects.end());
    }
    auto pool = [&](size_t field, const std::vector<uint32_t>& words) {
        if (words.empty()) return;
        const uint64_t at = reserve(block, 4 * words.size());
        std::memcpy(block.data() + at, words.data(), 4 * words.size());
        writeU64(block, field, at);
    };
    pool(0x00, bindings);
    pool(0x08, objects);
    if (!package.layouts.empty()) {
        const uint64_t at = reserve(block, 32 * package.layouts.size());
        for (size_t i = 0; i < package.layouts.size(); ++i) {
            for (size_t s = 0; s < 4; ++s) writeU32(block, at + 32 * i + 4 * s, package.layouts[i][s]);
        }
        writeU64(block, 0x10, at);
    }
    for (size_t stage = 0; stage < 6; ++stage) {
        const std::vector<CodeRecord>& records = package.code[stage];
        if (records.empty()) continue;
        const uint64_t at = reserve(block, 16 * records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const CodeRecord& record = records[i];
            while (body.size() % 16 != 0) body.push_back(0);
            writeU32(block, at + 16 * i, static_cast<uint32_t>(record.code.size()) << 10);
            writeU32(block, at + 16 * i + 4, record.codeId);
            writeU64(block, at + 16 * i + 8, body.size());
            body.insert(body.end(), record.code.begin(), record.code.end());
        }
        writeU64(block, 0x18 + 8 * stage, at);
    }
    // Chains: each new node goes in front of its bucket's chain.
    const uint64_t nodes = reserve(block, 16 * (package.programs.size() + 1));
    writeU64(block, 0x48, nodes);
    std::vector<uint32_t> heads(BUCKETS, 0);
    for (size_t i = 0; i < package.programs.size(); ++i) {
        const CompiledProgram& program = package.programs[i];
        const uint32_t node = static_cast<uint32_t>(i + 1);
        const uint32_t bucket = program.key & 0xFFF;
        const size_t at = nodes + 16 * node;
        writeU64(block, at, program.key);
        writeU32(block, at + 8, heads[bucket]);
        writeU32(block, at + 12, static_cast<uint32_t>(i) | (program.hiddenFromKey32 ? 0x80000000u : 0));
        heads[bucket] = node;
    }
    for (uint32_t bucket = 0; bucket < BUCKETS; ++bucket) writeU64(block, 0x50 + 8ull * bucket, heads[bucket]);

    std::vector<uint8_t> image(SPKG_HEADER, 0);
    writeU32(image, 0, SPKG_MAGIC);
    writeU32(image, 4, package.packageId);
    put16(image, 8, SPKG_VERSION);
    put16(image, 10, static_cast<uint16_t>(package.programs.size()));
    for (size_t stage = 0; stage < 6; ++stage) put16(image, 12 + 2 * stage, static_cast<uint16_t>(package.code[stage].size()));
    put16(image, 24, static_cast<uint16_t>(package.layouts.size()));
    writeU32(image, 28, static_cast<uint32_t>(package.programs.size()));
    writeU32(image, 36, static_cast<uint32_t>(body.size()));
    writeU64(image, 40, SPKG_HEADER + block.size());
    image.insert(image.end(), block.begin(), block.end());
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

}  // namespace nShaderPackage
