#include "shader_package/MaterialFileWriter.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxCrc32.h"
#include "shader_package/PackageWriter.h"

namespace nShaderPackage {

namespace {

constexpr size_t HEADER = 40;
constexpr size_t TEXTURE_ENTRY = 152;
constexpr size_t RECORD = 72;

size_t alignTo(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void writeF32(std::vector<uint8_t>& image, size_t at, float value) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    writeU32(image, at, word);
}

constexpr size_t CONSTANT_WORDS = 44, ALPHA_WORD = 12;

uint32_t crcOf(const std::string& text) { return kxCrc32(text.c_str(), 0xFFFFFFFF); }

// The entries (24 bytes each), then each constant buffer's data on a
// 16-byte boundary, offsets from the first entry.
std::vector<uint8_t> parameterBlock(const std::vector<MaterialParameterSpec>& parameters) {
    std::vector<uint8_t> block(alignTo(24 * parameters.size(), 16), 0);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const MaterialParameterSpec& parameter = parameters[i];
        const size_t at = 24 * i;
        writeU32(block, at, parameter.kind & 0xF);
        writeU32(block, at + 16, parameter.identity);
        if (parameter.kind == 1 && !parameter.data.empty()) {
            const size_t offset = block.size();
            block.resize(alignTo(offset + 4 * parameter.data.size(), 16), 0);
            for (size_t k = 0; k < parameter.data.size(); ++k) writeF32(block, offset + 4 * k, parameter.data[k]);
            writeU64(block, at + 8, offset);
        } else if (parameter.kind == 3) {
            writeU64(block, at + 8, parameter.texture);
        } else if (parameter.kind != 1) {
            writeU32(block, at + 8, parameter.reference);
        }
    }
    return block;
}

}  // namespace

std::vector<uint8_t> writeAnimationBlock(const std::vector<MaterialClipSpec>& clips) {
    std::vector<uint8_t> block(8 + 8 * clips.size(), 0);
    writeU32(block, 0, static_cast<uint32_t>(clips.size()));
    for (size_t c = 0; c < clips.size(); ++c) {
        const MaterialClipSpec& clip = clips[c];
        const size_t header = alignTo(block.size(), 8);
        block.resize(header + 24 + 8 * clip.tracks.size(), 0);
        writeU64(block, 8 + 8 * c, header);
        writeU32(block, header, clip.duration);
        writeU32(block, header + 4,
                 (clip.loop ? 1u : 0u) | (clip.autoPlay ? 2u : 0u) | static_cast<uint32_t>(clip.tracks.size()) << 2 |
                     static_cast<uint32_t>(clip.identities.size()) << 18);
        writeU32(block, header + 16, crcOf(clip.name));
        if (!clip.identities.empty()) {
            const size_t list = block.size();
            block.resize(list + 4 * clip.identities.size(), 0);
            for (size_t i = 0; i < clip.identities.size(); ++i) writeU32(block, list + 4 * i, clip.identities[i]);
            writeU64(block, header + 8, list);
        }
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            const MaterialTrackSpec& track = clip.tracks[t];
            const size_t at = alignTo(block.size(), 8);
            const bool described = track.kind != 3 && track.kind != 5;
            block.resize(at + (described ? 12 : 8) + 4 * track.keys.size(), 0);
            writeU64(block, header + 24 + 8 * t, at);
            writeU32(block, at, track.identity);
            writeU32(block, at + 4, track.kind | track.interpolation | track.keyCount << 8);
            if (described) writeU32(block, at + 8, track.descriptor);
            const size_t keys = at + (described ? 12 : 8);
            for (size_t k = 0; k < track.keys.size(); ++k) writeU32(block, keys + 4 * k, track.keys[k]);
        }
    }
    return block;
}

std::vector<uint8_t> writeMaterialFile(const MaterialFile& file) {
    const size_t textures = HEADER;
    const size_t materials = textures + TEXTURE_ENTRY * file.textures.size();
    std::vector<uint8_t> image(materials + RECORD * file.materials.size(), 0);
    writeU32(image, 0, MATERIAL_MAGIC);
    writeU32(image, 4, MATERIAL_VERSION);
    writeU32(image, 8, static_cast<uint32_t>(file.materials.size()));
    writeU32(image, 12, static_cast<uint32_t>(file.textures.size()));
    writeU32(image, 16, file.packageId);
    writeU64(image, 24, file.textures.empty() ? 0 : textures);
    writeU64(image, 32, file.materials.empty() ? 0 : materials);
    for (size_t i = 0; i < file.textures.size(); ++i) {
        const MaterialTexture& texture = file.textures[i];
        const size_t at = textures + TEXTURE_ENTRY * i;
        writeU32(image, at, texture.classId);
        if (texture.classId != 0) {
            std::memcpy(image.data() + at + 24, texture.path.c_str(), std::min<size_t>(texture.path.size(), 127));
            continue;
        }
        writeU32(image, at + 24, texture.curveType);
        writeU32(image, at + 28, texture.format);
        writeU32(image, at + 32, texture.count);
        writeU32(image, at + 36, texture.levels);
        writeF32(image, at + 40, texture.minimum);
        writeF32(image, at + 44, texture.maximum);
        writeF32(image, at + 48, texture.parameter);
        std::memcpy(image.data() + at + 56, texture.keys.data(), 32);
    }
    for (size_t m = 0; m < file.materials.size(); ++m) {
        const MaterialRecordSpec& material = file.materials[m];
        const size_t at = materials + RECORD * m;
        writeU32(image, at, material.classId);
        writeU32(image, at + 8, crcOf(material.name));
        writeU32(image, at + 16, material.blend);
        writeU32(image, at + 20, material.depthStencil);
        writeU32(image, at + 24, material.rasterizer);
        writeU32(image, at + 28, (material.word28 & ~0xFFFu) | static_cast<uint32_t>(material.parameters.size()));
        writeU32(image, at + 32, material.word32);
        for (size_t k = 0; k < 4; ++k) writeF32(image, at + 36 + 4 * k, material.blendFactor[k]);
        if (!material.parameters.empty()) {
            const std::vector<uint8_t> block = parameterBlock(material.parameters);
            image.resize(alignTo(image.size(), 16), 0);
            writeU32(image, at + 12, static_cast<uint32_t>(block.size()));
            writeU64(image, at + 56, image.size());
            append(image, block);
        }
        if (!material.clips.empty()) {
            image.resize(alignTo(image.size(), 8), 0);
            writeU64(image, at + 64, image.size());
            append(image, writeAnimationBlock(material.clips));
        }
    }
    return image;
}

std::vector<float> baseColourConstants(uint32_t abgr) {
    std::vector<float> words(CONSTANT_WORDS, 0.0f);
    for (uint32_t k = 0; k < 3; ++k) words[k] = float(abgr >> (8 * k) & 0xFFu) / 255.0f;
    words[ALPHA_WORD] = float(abgr >> 24) / 255.0f;
    return words;
}

}  // namespace nShaderPackage
