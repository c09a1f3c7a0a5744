#pragma once
// Writer of deform weight map files ("dwm") for tests and fuzz seeds: the
// header of settings words, max(N, 1) level blocks of fourteen textures and a
// per-vertex stream, then the stride, the auxiliary table and the two
// per-primitive tables. RGBA16F texels are written as IEEE half floats.
//
// The generated soft strip is a grid of 32 x R simulated vertices, one texel
// each, texel (c, r) resting at (c x spacing, -r x spacing, 0). Its textures:
//   init        rest position and mobility (x, y, z, row 0 pinned: 0, else 1);
//   constraint  group k: the neighbour k steps of (right, down, right-down,
//               left-down, left, up, left-up, right-up) as texel offsets
//               (dc, dr), its rest length and a weight of 1 (0 where there
//               is no neighbour), so groups k and k + 4 hold the two ends of
//               every pair;
//   pose 0      skin weights (1, 0, 0, 0); pose 1 and 2 the rest position
//               (32-bit); pose 3 skin joint indices (0, 0, 0, 0);
//   force       (0, 0, 0, row 0 pinned: 0, else 1).
// Its per-vertex stream gives each model vertex of a soft primitive its
// texel as two floats (column, row), 8 bytes a vertex.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t DWM_MAGIC = 0x004D5744;  // "DWM\0"
inline constexpr uint32_t DWM_VERSION = 0x35;
inline constexpr uint32_t DWM_HEADER_SIZE = 136;
inline constexpr uint32_t DWM_SETTING_WORDS = 31;
inline constexpr uint32_t DWM_STREAM_STRIDE = 8;
// Offsets of header words tests patch.
inline constexpr uint32_t DWM_OFFSET_VERSION = 4;
inline constexpr uint32_t DWM_OFFSET_GRASS_WIND = 8;
inline constexpr uint32_t DWM_OFFSET_LEVEL_COUNT = 132;

struct DwmLevel {
    uint32_t vertices = 0;
    uint32_t rows = 0;
    uint32_t param = 0;
    std::vector<uint8_t> texels;  // rows x 4096 bytes: the fourteen textures in file order
    std::vector<uint8_t> stream;
};

struct DwmFile {
    uint32_t magic = DWM_MAGIC;
    uint32_t version = DWM_VERSION;
    // The settings words in file order (offsets 8 to 128), the defaults of a
    // new map.
    std::array<uint32_t, DWM_SETTING_WORDS> settings = defaultSettings();
    uint32_t levelCount = 1;  // as stored; the levels written are `levels`
    std::vector<DwmLevel> levels;
    uint32_t stride = DWM_STREAM_STRIDE;
    std::vector<uint32_t> aux;
    std::vector<uint32_t> simFlags;
    std::vector<uint32_t> offsets;

    static std::array<uint32_t, DWM_SETTING_WORDS> defaultSettings();
};

// Where the writer put each part, for patching broken files.
struct DwmSections {
    std::vector<uint32_t> levels;  // offset of each level block
    uint32_t tables = 0;           // the stride word
    uint32_t end = 0;
};

uint16_t halfOf(float value);
std::vector<uint8_t> writeDwm(const DwmFile& file, DwmSections* sections = nullptr);

// The strip of `rows` rows for a model of `primitives` primitives, of which
// `softPrimitive` is marked soft; `modelVertices` model vertices each take
// texel (i mod 32, i / 32 mod rows) in the stream, which begins at
// `streamOffset`.
DwmLevel softStripLevel(uint32_t rows, float spacing, uint32_t modelVertices, uint32_t streamOffset = 0);
DwmFile softStrip(uint32_t rows = 2, uint32_t primitives = 1, uint32_t softPrimitive = 0, uint32_t modelVertices = 64,
                  float spacing = 0.1f);

// The sample soft body: the two-row strip over the skinned arm's 64
// vertices, its map set to a gravity of -98 along y, a vertex size of 0.02
// and no culling, and a sphere collider under the strip's middle that the
// hanging second row drapes over: its top lies 0.03 above that row's rest
// height, so the row is lifted by a few texels' worth in a frame (the scene
// hands the sphere to the unit as a collider shape).
struct SoftBodySample {
    Model model;
    DwmFile map;
    std::array<float, 3> sphereCentre{};
    float sphereRadius = 0.0f;
};
inline constexpr uint32_t DWM_SETTING_VTX_COL_SIZE = 15;
inline constexpr uint32_t DWM_SETTING_SIM_CULLING = 17;
inline constexpr uint32_t DWM_SETTING_GRAVITY = 20;
SoftBodySample sampleSoftBody();

// Valid maps (the strip, level count 0, three levels, an empty level) and
// broken ones (truncated, too many levels or rows, S, M or P past the data).
std::vector<Named> validDwmFiles();
std::vector<Named> brokenDwmFiles();

}  // namespace nModelFixture
