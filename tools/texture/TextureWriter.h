#pragma once
// Writers of texture files ("tex") and render-target texture files ("rtex")
// for tests, fuzz seeds, benchmarks and the program's system textures. They
// follow the file layouts alone: the caller hands the bytes of every level.
#include <cstdint>
#include <vector>

namespace nTextureFixture {

// The version word: sRGB switch set or clear.
inline constexpr uint16_t kVersionSrgb = 0x10A3;
inline constexpr uint16_t kVersionLinear = 0x90A3;

struct Tex {
    uint16_t version = kVersionLinear;
    uint32_t kind = 2;  // 1 or 2 2D, 3 volume, 6 cube
    uint32_t shift = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t format = 7;
    bool flag10 = false;  // header bit 31: texture flag 0x10
    std::vector<uint8_t> cubeData;  // cubes: 108 bytes (padded or cut)
    // faces[face][level]: the bytes of each level, largest first. The level
    // count is the first face's.
    std::vector<std::vector<std::vector<uint8_t>>> faces;
};

// The file: header, cube data, the offset table, then every face's levels
// back to back, face 0 first.
std::vector<uint8_t> writeTex(const Tex& tex);

// A cube's 108-byte data block from its light's 27 SH coefficients (nine
// red, nine green, nine blue), as little-endian floats.
std::vector<uint8_t> shCubeData(const float coefficients[27]);

struct Rtex {
    uint32_t kind = 1;  // 1 plain, 2 possibly a normal target, 6 cube
    uint32_t width = 0;   // 1/4096 of the screen when screenRelative
    uint32_t height = 0;
    uint32_t levels = 1;
    uint32_t format = 7;
    uint32_t arrays = 1;
    uint32_t depth = 0;
    bool screenRelative = false;
    bool renderTarget = true;  // bit 30, which loading requires
};

std::vector<uint8_t> writeRtex(const Rtex& rtex);

// Level bytes of an uncompressed format: rows of width × bytesPerTexel
// rounded up to 4 bytes, `height` rows (times `depth` slices), every byte
// from `fill` (called with the byte's index).
std::vector<uint8_t> makeLevel(uint32_t width, uint32_t height, uint32_t depth, uint32_t bytesPerTexel,
                               uint8_t (*fill)(uint64_t index) = nullptr);

// The program's system textures as {file name with extension, bytes}: a
// white font, a grey cube with its chain, a checked comparison texture, a
// white detailed font, the small white picture of the image planes
// ("NullWhite") and the environment maps' render-target cube ("KfEnvCube":
// kEnvCubeSide texels, kEnvCubeLevels levels, 8-bit RGBA).
struct NamedFile {
    const char* name;
    std::vector<uint8_t> bytes;
};
inline constexpr uint32_t kEnvCubeSide = 128;
inline constexpr uint32_t kEnvCubeLevels = 8;
std::vector<NamedFile> systemTextures(uint16_t version);
// The screen filters' textures, for the folder beside the system textures'
// ("filter"): the TV noise's 64 x 64 noise (every byte from a hash of its
// index) and its 64 x 64 scan-line mask (even rows white, odd rows at 208);
// the scene copy "KfTempSceneTexture", a screen-sized render target; the
// volume noise as "VolumeNoise_LIN" for the noise fogs and as "VolumeNoise"
// for the mirage.
inline constexpr uint32_t kFilterTextureSide = 64;
// The volume noise's side and the diaphragm's top level.
inline constexpr uint32_t kVolumeNoiseSide = 16;
inline constexpr uint32_t kDiaphragmSide = 16;
// One level of the diaphragm: RGBA bytes, 255 inside the disc of radius
// side / 2 about the centre (by texel centres), 0 outside.
std::vector<uint8_t> diaphragmLevel(uint32_t side);
std::vector<NamedFile> systemFilterTextures(uint16_t version);

// The water's textures, for the folder "water" beside the system textures':
// 32 x 32 RGBA, one level each. The detail map "WaterDetail_LIN" is a normal
// map of one sine bump across and one down (r = 128 + 64 sin(2 pi x / 32),
// g the same of y, b 255); the caustics "WaterCaustics_LIN" a net of white
// lines every 8 texels (rows and columns 0, 8, 16, 24) over 32; the foam
// "WaterFoam_LIN" white where the index hash's byte is at least 192, else
// black. Alpha is 255 throughout.
inline constexpr uint32_t kWaterTextureSide = 32;
enum class WaterPattern { Detail, Caustics, Foam };
std::vector<uint8_t> waterLevel(WaterPattern pattern, uint32_t side);
std::vector<NamedFile> waterTextures(uint16_t version);

// The sky's textures, for the folder "sample/sky" of the data root: the star
// sprite "star" (16 x 16, white, alpha falling from 255 at the centre to 0
// at the edge), the sun disc "sun" (32 x 32, a white disc of radius 16 by
// texel centres, clear outside) and the moon disc "moon" (the same disc in
// grey 200), and the clouds' puff "cloud" (64 x 64, white, alpha falling
// as the star's). RGBA, one level each.
inline constexpr uint32_t kStarTextureSide = 16;
inline constexpr uint32_t kCloudTextureSide = 64;
inline constexpr uint32_t kSkyDiscSide = 32;
std::vector<NamedFile> skyTextures(uint16_t version);

// The weather place's floor checker "checker", for the same folder: 2 x 2
// opaque texels (rows top down, each word the bytes R, G, B, A from its low
// byte up), one level, so that a projector throwing it shows four squares.
inline constexpr uint32_t kFloorChecker[4] = {0xFF2060E0u, 0xFFE0C020u, 0xFF20C0E0u, 0xFF8020A0u};
std::vector<NamedFile> floorTextures(uint16_t version);

}  // namespace nTextureFixture
