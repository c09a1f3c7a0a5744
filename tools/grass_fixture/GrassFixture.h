#pragma once
// Writers of the grass subsystem's binary fixtures: grass-wind resources
// "grw" and grass fields "grs", with a generated field. They follow the file
// layouts alone and link nothing of the engine.
#include <cstdint>
#include <string>
#include <vector>

namespace nGrassFixture {

struct GrwSet {
    std::string name;
    float max = 1.0f;
    float min = 0.0f;
    std::vector<uint32_t> keys;
    // When set, written in place of the name's length (a damaged file).
    int64_t lengthOverride = -1;
};

struct Grw {
    uint32_t magic = 0x00575247;
    uint16_t version = 3396;
    uint32_t dti = 0;
    uint32_t maxFrame = 100;
    uint32_t priority = 127;
    bool loop = false;
    bool autoDeath = false;
    std::vector<GrwSet> sets;
    // When set, written in place of the set count.
    int64_t countOverride = -1;
};

// Frame in bits 17-31, value (0..65535 for 0..1) in bits 1-16.
inline uint32_t grwKey(uint32_t frame, uint32_t value) { return frame << 17 | (value & 0xFFFF) << 1; }

std::vector<uint8_t> writeGrw(const Grw& file);

// ---- Grass fields ("grs") ----

struct GrsTexture {
    std::string path;  // empty: no texture (a length of 0)
    uint32_t classId = 0;
    // When set, written in place of the path's length with its zero.
    int64_t lengthOverride = -1;
};

struct GrsCluster {
    int32_t vertexBase = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    float scale[4] = {1, 1, 1, 0};
    float offset[4] = {0, 0, 0, 0};
};

struct GrsSetting {
    float rootWeight = 0.0f;
    float tipWeight = 1.0f;
    float ratio = 0.0f;
    float tables[48][4] = {};  // positions, normals, tangents
    float scale = 100.0f;
    float aspect = 1.0f;
    float begin = 0.0f;
    float width = 0.0f;
    float wind[4] = {100.0f, 1.0f, 0.0f, 0.0f};
    float baseColor[4] = {1, 1, 1, 1};
    float colorRange[4] = {0, 0, 0, 0};
    float specularPower = 5.0f;
    GrsTexture textures[3];  // albedo, mask, normal
};

struct Grs {
    uint32_t tag = 0x00535247;
    uint16_t version = 4048;
    bool useComp = false;
    uint32_t bladeType = 0;
    uint32_t vertexTotal = 0;
    uint32_t vertexStride = 16;
    float maxLength = 100.0f;
    std::vector<uint8_t> vertices;  // written as they are
    std::vector<GrsCluster> clusters;
    std::vector<GrsSetting> settings;
    // When set, written in place of the counts.
    int64_t clusterCountOverride = -1;
    int64_t settingCountOverride = -1;
};

std::vector<uint8_t> writeGrs(const Grs& file);
// One setting record with its texture references.
void appendGrsSetting(std::vector<uint8_t>& out, const GrsSetting& setting);

// The packed vertex of the generated fields (stride 16, uncompressed): the
// blade root inside its cluster's box as three floats in 0..1, then the
// corner as a float: the vertex's number in its blade (0-7 for chain blades,
// 0-3 for quads) plus 8 for the second of the two blade shapes.
inline constexpr uint32_t GRS_VERTEX_STRIDE = 16;

struct GrsFieldShape {
    uint32_t bladeType = 1;   // 1 chain blades, else billboard quads
    uint32_t columns = 4;     // clusters along x and along z
    uint32_t bladesPerSide = 5;  // blades along each side of a cluster
    float clusterSize = 1000.0f;
    float bladeHeight = 100.0f;  // the clusters' box height
    uint32_t settingCount = 2;   // settings sharing each cluster's blades
};

// A flat ground at y = 0 centred on the origin: columns x columns clusters,
// each a grid of bladesPerSide^2 blades whose roots sit at the cells'
// centres; setting i takes the i-th equal share of each cluster's blades.
Grs generatedField(const GrsFieldShape& shape);
// The root of blade b of a cluster of the generated field, in 0..1.
void generatedRoot(const GrsFieldShape& shape, uint32_t blade, float out[3]);

// The compressed form of the packed vertex (stride 8): the root in 65535ths
// and the corner, four unsigned 16-bit numbers.
inline constexpr uint32_t GRS_PACKED_VERTEX_STRIDE = 8;
// A field of uncompressed vertices rewritten with compressed ones; roots
// outside 0..1 are clamped to the box.
Grs packedField(const Grs& field);

}  // namespace nGrassFixture
