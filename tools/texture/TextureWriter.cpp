#include "TextureWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nTextureFixture {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void put64(std::vector<uint8_t>& out, uint64_t value) {
    put32(out, uint32_t(value));
    put32(out, uint32_t(value >> 32));
}

}  // namespace

std::vector<uint8_t> shCubeData(const float coefficients[27]) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 27; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &coefficients[i], 4);
        put32(out, bits);
    }
    return out;
}

std::vector<uint8_t> writeTex(const Tex& tex) {
    const uint32_t faces = uint32_t(tex.faces.size());
    const uint32_t levels = faces != 0 ? uint32_t(tex.faces[0].size()) : 0;
    std::vector<uint8_t> out;
    put32(out, 0x00584554);
    put32(out, tex.version | ((tex.shift & 0xF) << 24) | ((tex.kind & 0xF) << 28));
    put32(out, (levels & 0x3F) | ((tex.width & 0x1FFF) << 6) | ((tex.height & 0x1FFF) << 19));
    put32(out, (faces & 0xFF) | ((tex.format & 0xFF) << 8) | ((tex.depth & 0x1FFF) << 16) | (tex.flag10 ? 1u << 31 : 0));
    if (tex.kind == 6) {
        std::vector<uint8_t> cube = tex.cubeData;
        cube.resize(108);
        out.insert(out.end(), cube.begin(), cube.end());
    }
    uint64_t at = out.size() + uint64_t(faces) * levels * 8;
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t level = 0; level < levels; ++level) {
            put64(out, at);
            at += level < tex.faces[face].size() ? tex.faces[face][level].size() : 0;
        }
    }
    for (const auto& face : tex.faces) {
        for (const auto& level : face) out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

std::vector<uint8_t> writeRtex(const Rtex& rtex) {
    std::vector<uint8_t> out;
    put32(out, 0x00585452);
    put32(out, 164u | ((rtex.kind & 0xF) << 28));
    put32(out, (rtex.levels & 0x3F) | ((rtex.width & 0x1FFF) << 6) | ((rtex.height & 0x1FFF) << 19));
    put32(out, (rtex.arrays & 0xFF) | ((rtex.format & 0xFF) << 8) | ((rtex.depth & 0x1FFF) << 16) |
                   (rtex.screenRelative ? 1u << 29 : 0) | (rtex.renderTarget ? 1u << 30 : 0));
    return out;
}

std::vector<uint8_t> makeLevel(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerTexel,
                               uint8_t (*fill)(uint64_t index)) {
    const uint64_t pitch = (uint64_t(std::max(width, 1u)) * bytesPerTexel + 3) & ~uint64_t(3);
    std::vector<uint8_t> level(pitch * std::max(height, 1u) * std::max(depth, 1u));
    if (fill != nullptr) {
        for (uint64_t i = 0; i < level.size(); ++i) level[i] = fill(i);
    }
    return level;
}

namespace {

Tex plainTex(uint32_t size, uint16_t version, uint8_t (*fill)(uint64_t)) {
    Tex tex;
    tex.version = version;
    tex.kind = 2;
    tex.width = tex.height = size;
    tex.faces.resize(1);
    tex.faces[0].push_back(makeLevel(size, size, 1, 4, fill));
    return tex;
}

Tex greyCube(uint32_t size, uint16_t version) {
    Tex tex;
    tex.version = version;
    tex.kind = 6;
    tex.width = tex.height = size;
    tex.faces.resize(6);
    for (auto& face : tex.faces) {
        for (uint32_t level = 0; (size >> level) != 0; ++level) {
            face.push_back(makeLevel(size >> level, size >> level, 1, 4, [](uint64_t) { return uint8_t(0x80); }));
        }
    }
    return tex;
}

uint8_t white(uint64_t) { return 0xFF; }
uint8_t checker(uint64_t i) { return ((i / 4) ^ (i / 16)) & 1 ? 0xFF : 0x00; }
uint8_t noiseByte(uint64_t i) {
    uint32_t x = uint32_t(i) * 0x9E3779B9u + 0x7F4A7C15u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return uint8_t(x >> 8);
}
uint8_t scanLineByte(uint64_t i) { return (i / (4 * kFilterTextureSide)) % 2 == 0 ? 0xFF : 0xD0; }

// The volume noise: every texel's four bytes from the same hash, 16^3.
Tex volumeNoise(uint16_t version) {
    Tex tex;
    tex.version = version;
    tex.kind = 3;
    tex.width = tex.height = tex.depth = kVolumeNoiseSide;
    tex.faces.resize(1);
    tex.faces[0].push_back(makeLevel(kVolumeNoiseSide, kVolumeNoiseSide, kVolumeNoiseSide, 4, noiseByte));
    return tex;
}

}  // namespace

std::vector<uint8_t> diaphragmLevel(uint32_t side) {
    std::vector<uint8_t> level = makeLevel(side, side, 1, 4);
    const float centre = float(side) * 0.5f, radius = float(side) * 0.5f;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
            const uint8_t value = dx * dx + dy * dy <= radius * radius ? 0xFF : 0x00;
            std::memset(&level[(size_t(y) * side + x) * 4], value, 4);
        }
    }
    return level;
}

namespace {

// The depth-of-field sprites' aperture: a white disc on black with its
// whole chain, each level its own disc.
Tex diaphragm(uint16_t version) {
    Tex tex;
    tex.version = version;
    tex.kind = 2;
    tex.width = tex.height = kDiaphragmSide;
    tex.faces.resize(1);
    for (uint32_t side = kDiaphragmSide; side != 0; side >>= 1) tex.faces[0].push_back(diaphragmLevel(side));
    return tex;
}

}  // namespace

namespace {

// The environment maps' default target: a render-target cube of 8-bit
// RGBA with its whole chain.
Rtex envCube() {
    Rtex rtex;
    rtex.kind = 6;
    rtex.width = rtex.height = kEnvCubeSide;
    rtex.levels = kEnvCubeLevels;
    rtex.format = 7;
    return rtex;
}

// The scene copy the water and the screen map keep: a screen-sized 8-bit
// RGBA target.
Rtex sceneCopyTarget() {
    Rtex rtex;
    rtex.width = rtex.height = 4096;
    rtex.screenRelative = true;
    return rtex;
}

}  // namespace

std::vector<NamedFile> systemTextures(uint16_t version) {
    std::vector<NamedFile> files;
    files.push_back({"sysfont_AM_NOMIP.tex", writeTex(plainTex(16, version, white))});
    files.push_back({"DefaultCube_CM.tex", writeTex(greyCube(8, version))});
    files.push_back({"compare_NUKI_NOMIP.tex", writeTex(plainTex(4, version, checker))});
    files.push_back({"detail_sysfont_AM_NOMIP.tex", writeTex(plainTex(16, version, white))});
    files.push_back({"NullWhite.tex", writeTex(plainTex(4, version, white))});
    files.push_back({"KfEnvCube.rtex", writeRtex(envCube())});
    files.push_back({"diaphragm_MM.tex", writeTex(diaphragm(version))});
    return files;
}

std::vector<uint8_t> waterLevel(WaterPattern pattern, uint32_t side) {
    std::vector<uint8_t> level = makeLevel(side, side, 1, 4);
    const float turn = 6.2831853f / float(side);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* texel = &level[(size_t(y) * side + x) * 4];
            switch (pattern) {
            case WaterPattern::Detail:
                texel[0] = uint8_t(128.0f + 64.0f * std::sin(turn * float(x)));
                texel[1] = uint8_t(128.0f + 64.0f * std::sin(turn * float(y)));
                texel[2] = 0xFF;
                break;
            case WaterPattern::Caustics:
                std::memset(texel, x % 8 == 0 || y % 8 == 0 ? 0xFF : 0x20, 3);
                break;
            case WaterPattern::Foam:
                std::memset(texel, noiseByte(uint64_t(y) * side + x) >= 192 ? 0xFF : 0x00, 3);
                break;
            }
            texel[3] = 0xFF;
        }
    }
    return level;
}

std::vector<NamedFile> waterTextures(uint16_t version) {
    auto tex = [version](WaterPattern pattern) {
        Tex t;
        t.version = version;
        t.kind = 2;
        t.width = t.height = kWaterTextureSide;
        t.faces.resize(1);
        t.faces[0].push_back(waterLevel(pattern, kWaterTextureSide));
        return writeTex(t);
    };
    std::vector<NamedFile> files;
    files.push_back({"WaterDetail_LIN.tex", tex(WaterPattern::Detail)});
    files.push_back({"WaterCaustics_LIN.tex", tex(WaterPattern::Caustics)});
    files.push_back({"WaterFoam_LIN.tex", tex(WaterPattern::Foam)});
    return files;
}

std::vector<NamedFile> systemFilterTextures(uint16_t version) {
    std::vector<NamedFile> files;
    files.push_back({"TVNoise_LIN.tex", writeTex(plainTex(kFilterTextureSide, version, noiseByte))});
    files.push_back({"TVMask_LIN.tex", writeTex(plainTex(kFilterTextureSide, version, scanLineByte))});
    files.push_back({"VolumeNoise_LIN.tex", writeTex(volumeNoise(version))});
    files.push_back({"KfTempSceneTexture.rtex", writeRtex(sceneCopyTarget())});
    // The mirage's default noise: the same volume under the name it asks for.
    files.push_back({"VolumeNoise.tex", writeTex(volumeNoise(version))});
    return files;
}

namespace {

// A side x side RGBA level whose texel at distance r (by texel centres,
// in half sides) from the centre is colour(r) with alpha alpha(r).
template <class Colour, class Alpha>
std::vector<uint8_t> radialLevel(uint32_t side, Colour colour, Alpha alpha) {
    std::vector<uint8_t> level = makeLevel(side, side, 1, 4);
    const float half = float(side) * 0.5f;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* texel = &level[(size_t(y) * side + x) * 4];
            std::memset(texel, colour(r), 3);
            texel[3] = alpha(r);
        }
    }
    return level;
}

std::vector<uint8_t> radialTex(uint32_t side, uint16_t version, std::vector<uint8_t> level) {
    Tex t;
    t.version = version;
    t.kind = 2;
    t.width = t.height = side;
    t.faces.resize(1);
    t.faces[0].push_back(std::move(level));
    return writeTex(t);
}

}  // namespace

std::vector<NamedFile> skyTextures(uint16_t version) {
    auto disc = [](float r) { return uint8_t(r <= 1.0f ? 255 : 0); };
    auto fall = [](float r) { return uint8_t(r >= 1.0f ? 0 : 255.0f * (1.0f - r) + 0.5f); };
    std::vector<NamedFile> files;
    files.push_back({"star.tex", radialTex(kStarTextureSide, version,
                                           radialLevel(kStarTextureSide, [](float) { return uint8_t(255); }, fall))});
    files.push_back({"sun.tex", radialTex(kSkyDiscSide, version,
                                          radialLevel(kSkyDiscSide, [](float) { return uint8_t(255); }, disc))});
    files.push_back({"moon.tex", radialTex(kSkyDiscSide, version,
                                           radialLevel(kSkyDiscSide, [](float) { return uint8_t(200); }, disc))});
    // The clouds' puff: white, its alpha falling as the star's over a wider sprite.
    files.push_back({"cloud.tex", radialTex(kCloudTextureSide, version,
                                            radialLevel(kCloudTextureSide, [](float) { return uint8_t(255); }, fall))});
    return files;
}

std::vector<NamedFile> floorTextures(uint16_t version) {
    Tex t;
    t.version = version;
    t.width = t.height = 2;
    t.faces.resize(1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(kFloorChecker);
    t.faces[0].emplace_back(bytes, bytes + sizeof(kFloorChecker));
    return {{"checker.tex", writeTex(t)}};
}

}  // namespace nTextureFixture
