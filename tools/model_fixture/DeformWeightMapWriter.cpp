#include "model_fixture/DeformWeightMapWriter.h"

#include <cmath>
#include <cstring>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

constexpr uint32_t kTextureRowBytes[14] = {256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 512, 512, 256, 256};

// Texel (c, r) of texture k of a level of `rows` rows, four floats.
void putTexel(std::vector<uint8_t>& texels, uint32_t rows, uint32_t k, uint32_t c, uint32_t r,
              const std::array<float, 4>& value) {
    size_t at = 0;
    for (uint32_t i = 0; i < k; ++i) at += size_t(kTextureRowBytes[i]) * rows;
    const uint32_t texelBytes = kTextureRowBytes[k] / 32;
    at += size_t(r) * kTextureRowBytes[k] + size_t(c) * texelBytes;
    for (uint32_t i = 0; i < 4; ++i) {
        if (texelBytes == 16) {
            const uint32_t bits = bitsOf(value[i]);
            for (uint32_t b = 0; b < 4; ++b) texels[at + i * 4 + b] = uint8_t(bits >> (8 * b));
        } else {
            const uint16_t half = halfOf(value[i]);
            texels[at + i * 2] = uint8_t(half);
            texels[at + i * 2 + 1] = uint8_t(half >> 8);
        }
    }
}

Named named(const char* name, std::vector<uint8_t> bytes) { return Named{name, std::move(bytes)}; }

}  // namespace

std::array<uint32_t, DWM_SETTING_WORDS> DwmFile::defaultSettings() {
    return {0, 0, 0, bitsOf(80.0f), bitsOf(10.0f), 0, bitsOf(0.0f), 0, 0, 0, 0x7fffffff, 0x3fffffff, 0, 1,
            0x3fffffff, bitsOf(3.0f), 1, 1, bitsOf(1.0f), 1, bitsOf(0.0f), bitsOf(-980.0f), bitsOf(0.0f),
            bitsOf(0.0f), bitsOf(1.0f), bitsOf(1.0f), bitsOf(1.0f), 0xffffffff, 0xffffffff, bitsOf(100.0f), 0};
}

uint16_t halfOf(float value) {
    const uint32_t bits = bitsOf(value);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (((bits >> 23) & 0xFF) == 0xFF) return uint16_t(sign | 0x7C00 | (mantissa != 0 ? 0x200 : 0));
    if (exponent >= 31) return uint16_t(sign | 0x7C00);
    if (exponent <= 0) {
        if (exponent < -10) return sign;
        mantissa |= 0x800000;
        const uint32_t shift = uint32_t(14 - exponent);
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1) != 0)) ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = (uint32_t(exponent) << 10) | (mantissa >> 13);
    const uint32_t rest = mantissa & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1) != 0)) ++half;  // may carry into the exponent
    return uint16_t(sign | half);
}

std::vector<uint8_t> writeDwm(const DwmFile& file, DwmSections* sections) {
    std::vector<uint8_t> out;
    put32(out, file.magic);
    put32(out, file.version);
    for (uint32_t word : file.settings) put32(out, word);
    put32(out, file.levelCount);
    DwmSections where;
    for (const DwmLevel& level : file.levels) {
        where.levels.push_back(uint32_t(out.size()));
        put32(out, level.vertices);
        put32(out, level.rows);
        put32(out, level.param);
        out.insert(out.end(), level.texels.begin(), level.texels.end());
        put32(out, uint32_t(level.stream.size()));
        out.insert(out.end(), level.stream.begin(), level.stream.end());
    }
    where.tables = uint32_t(out.size());
    put32(out, file.stride);
    put32(out, uint32_t(file.aux.size()));
    for (uint32_t word : file.aux) put32(out, word);
    put32(out, uint32_t(file.simFlags.size()));
    for (uint32_t word : file.simFlags) put32(out, word);
    for (uint32_t word : file.offsets) put32(out, word);
    where.end = uint32_t(out.size());
    if (sections != nullptr) *sections = where;
    return out;
}

DwmLevel softStripLevel(uint32_t rows, float spacing, uint32_t modelVertices, uint32_t streamOffset) {
    DwmLevel level;
    level.vertices = 32 * rows;
    level.rows = rows;
    level.param = rows;
    level.texels.assign(size_t(rows) * 4096, 0);
    static constexpr int32_t kSteps[8][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, -1}};
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < 32; ++c) {
            const float mobility = r == 0 ? 0.0f : 1.0f;
            const std::array<float, 4> rest{float(c) * spacing, -float(r) * spacing, 0.0f, 1.0f};
            putTexel(level.texels, rows, 0, c, r, {rest[0], rest[1], rest[2], mobility});
            for (uint32_t k = 0; k < 8; ++k) {
                const int32_t nc = int32_t(c) + kSteps[k][0];
                const int32_t nr = int32_t(r) + kSteps[k][1];
                if (nc < 0 || nc >= 32 || nr < 0 || nr >= int32_t(rows)) continue;
                const float length = spacing * std::sqrt(float(kSteps[k][0] * kSteps[k][0] + kSteps[k][1] * kSteps[k][1]));
                putTexel(level.texels, rows, 1 + k, c, r, {float(kSteps[k][0]), float(kSteps[k][1]), length, 1.0f});
            }
            putTexel(level.texels, rows, 9, c, r, {1.0f, 0.0f, 0.0f, 0.0f});
            putTexel(level.texels, rows, 10, c, r, rest);
            putTexel(level.texels, rows, 11, c, r, rest);
            putTexel(level.texels, rows, 13, c, r, {0.0f, 0.0f, 0.0f, r == 0 ? 0.0f : 1.0f});
        }
    }
    putZeros(level.stream, streamOffset);
    for (uint32_t i = 0; i < modelVertices && rows != 0; ++i) {
        putF(level.stream, float(i % 32));
        putF(level.stream, float((i / 32) % rows));
    }
    return level;
}

DwmFile softStrip(uint32_t rows, uint32_t primitives, uint32_t softPrimitive, uint32_t modelVertices, float spacing) {
    DwmFile file;
    file.levels.push_back(softStripLevel(rows, spacing, modelVertices));
    file.aux = {7, 11};
    file.simFlags.assign(primitives, 0);
    file.offsets.assign(primitives, 0);
    if (softPrimitive < primitives) file.simFlags[softPrimitive] = 1;
    return file;
}

SoftBodySample sampleSoftBody() {
    SoftBodySample sample;
    sample.model = skinnedArm();
    sample.map = softStrip(2);
    sample.map.settings[DWM_SETTING_VTX_COL_SIZE] = bitsOf(0.02f);
    sample.map.settings[DWM_SETTING_SIM_CULLING] = 0;
    sample.map.settings[DWM_SETTING_GRAVITY + 1] = bitsOf(-98.0f);
    sample.sphereCentre = {1.55f, -0.13f, 0.0f};
    sample.sphereRadius = 0.06f;
    return sample;
}

std::vector<Named> validDwmFiles() {
    std::vector<Named> files;
    files.push_back(named("strip", writeDwm(softStrip())));
    DwmFile zero = softStrip(1);
    zero.levelCount = 0;
    files.push_back(named("level_count_0", writeDwm(zero)));
    DwmFile three = softStrip(2, 2, 1);
    three.levelCount = 3;
    three.levels.push_back(softStripLevel(1, 0.2f, 32));
    three.levels.push_back(DwmLevel{});
    files.push_back(named("three_levels", writeDwm(three)));
    return files;
}

std::vector<Named> brokenDwmFiles() {
    std::vector<Named> files;
    DwmSections where;
    const std::vector<uint8_t> strip = writeDwm(softStrip(), &where);
    files.push_back(named("truncated", std::vector<uint8_t>(strip.begin(), strip.end() - 1)));
    std::vector<uint8_t> levels = strip;
    patch32(levels, DWM_OFFSET_LEVEL_COUNT, 256);
    files.push_back(named("levels_256", levels));
    std::vector<uint8_t> rows = strip;
    patch32(rows, where.levels[0] + 4, 16385);
    files.push_back(named("rows_16385", rows));
    std::vector<uint8_t> stream = strip;
    patch32(stream, where.levels[0] + 12 + 2 * 4096, 0x7FFFFFF0);
    files.push_back(named("stream_past_end", stream));
    std::vector<uint8_t> aux = strip;
    patch32(aux, where.tables + 4, 1000);
    files.push_back(named("aux_past_end", aux));
    std::vector<uint8_t> prims = strip;
    patch32(prims, where.tables + 8 + 4 * 2, 2);
    files.push_back(named("prims_past_end", prims));
    return files;
}

}  // namespace nModelFixture
