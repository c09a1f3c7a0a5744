#pragma once
// Material file ("mrl") writer for fixtures: textures (resource paths or
// baked curves) and material records with their parameter entries,
// constant data and animation clips, laid out as the engine's loader reads
// them: the 40-byte header, the texture table (152 bytes an entry), the
// material table (72 bytes a record), then per record its parameter block
// (on a 16-byte boundary) and its animation block. Identities are written
// as given (the loader uses their name hash); the package id and the class
// ids of textures and materials are the caller's.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nShaderPackage {

inline constexpr uint32_t MATERIAL_MAGIC = 0x004C524D;
inline constexpr uint32_t MATERIAL_VERSION = 34;

struct MaterialTexture {
    uint32_t classId = 0;  // 0: a baked curve
    std::string path;
    uint32_t curveType = 0;
    uint32_t format = 14;
    uint32_t count = 0;
    uint32_t levels = 1;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float parameter = 0.0f;
    std::array<uint16_t, 16> keys{};
};

struct MaterialParameterSpec {
    uint32_t kind = 0;
    uint32_t identity = 0;      // the parameter's identity
    uint32_t reference = 0;     // kinds 0 and 4: the referenced object; kind 2: the state
    uint64_t texture = 0;       // kind 3: one-based index into the texture table (0: default)
    std::vector<float> data;    // kind 1: the constant data (none: no data)
};

struct MaterialTrackSpec {
    uint32_t identity = 0;
    uint32_t kind = 0;
    uint32_t interpolation = 0;
    uint32_t descriptor = 0;  // kinds 0, 1, 2, 4, 6, 7
    uint32_t keyCount = 0;
    std::vector<uint32_t> keys;  // the key words (texture keys: frame, 0, index low, index high)
};

struct MaterialClipSpec {
    uint32_t duration = 0;
    bool loop = false;
    bool autoPlay = false;
    std::string name;
    std::vector<uint32_t> identities;
    std::vector<MaterialTrackSpec> tracks;
};

struct MaterialRecordSpec {
    uint32_t classId = 0;
    std::string name;
    uint32_t blend = 0;
    uint32_t depthStencil = 0;
    uint32_t rasterizer = 0;
    uint32_t word28 = 0;  // everything but the parameter count (bits 0-11)
    uint32_t word32 = 0;
    std::array<float, 4> blendFactor{0, 0, 0, 1};
    std::vector<MaterialParameterSpec> parameters;
    std::vector<MaterialClipSpec> clips;  // none: no animation block
};

struct MaterialFile {
    uint32_t packageId = 0;
    std::vector<MaterialTexture> textures;
    std::vector<MaterialRecordSpec> materials;
};

std::vector<uint8_t> writeMaterialFile(const MaterialFile& file);
// The constant data of a lit material of one base colour (0xAABBGGRR): the
// colour in words 0-2, its alpha in word 12, the other words (second
// colour, factors) 0. The model program scales it by the scene's lighting.
std::vector<float> baseColourConstants(uint32_t abgr);
// The animation block of `clips`, offsets from its start.
std::vector<uint8_t> writeAnimationBlock(const std::vector<MaterialClipSpec>& clips);

}  // namespace nShaderPackage
