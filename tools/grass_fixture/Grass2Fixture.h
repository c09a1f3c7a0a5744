#pragma once
// Writers of the second grass kind's fixtures: painted-ground fields "gr2"
// (baked or with triangles) and their setting resources "gr2s", with a
// generated painted ground. They follow the file layouts alone.
#include <cstdint>
#include <string>
#include <vector>

#include "GrassFixture.h"

namespace nGrassFixture {

inline constexpr uint32_t GR2_NO_MAP = 0xFFFFFFFF;

struct Gr2Vertex {
    float pos[3] = {};
    uint32_t weight[3] = {255, 0, 0};  // channel weights; the low byte is used
    uint32_t density = 255;
    uint32_t colour = 255;
    uint32_t height = 255;
    float u = 0.0f;
    float v = 0.0f;
};

struct Gr2Triangle {
    double cumulativeArea = 0.0;
    uint32_t colourMap = GR2_NO_MAP;
    uint32_t heightMap = GR2_NO_MAP;
    Gr2Vertex corners[3];
};

struct Gr2Cell {
    float min[3] = {};
    float max[3] = {};
    uint32_t first[3] = {};
    uint32_t count[3] = {};
};

struct Gr2Cache {
    uint32_t attempts = 0;
    uint32_t channelBlades[3] = {};
    bool done = true;
    uint32_t delay = 3;
    Gr2Cell cells[25];
    std::vector<uint8_t> vertices;  // 64 bytes a blade; their count is B
    int64_t bladeOverride = -1;      // written in place of B
};

struct Gr2Cluster {
    uint32_t random[4] = {};
    float min[3] = {};
    float max[3] = {};
    uint32_t bladeCount[3] = {};
    double totalArea = 0.0;
    Gr2Cell cells[25];
    Gr2Cache cache;                    // written when the file is baked
    std::vector<Gr2Triangle> triangles;  // written when it is not
    int64_t triangleCountOverride = -1;
};

struct Gr2 {
    uint32_t tag = 0x53524750;
    uint16_t version = 9;
    uint8_t byte6 = 5;
    uint8_t byte7 = 3;
    bool online = false;
    bool baked = false;
    uint32_t channelMask = 0xFFFFFFFF;
    // density, cluster size, min and max threshold, min and max scale, axis
    // blend, axis offset
    float values[8] = {1.0f, 5000.0f, 0.1f, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f};
    float box[6] = {};
    std::vector<Gr2Cluster> clusters;
    std::string settings[3];  // empty: no reference
    int64_t clusterCountOverride = -1;
};

std::vector<uint8_t> writeGr2(const Gr2& file);

struct Gr2s {
    uint32_t version = 10;
    uint32_t count = 8;
    std::vector<GrsSetting> settings = std::vector<GrsSetting>(8);
};

std::vector<uint8_t> writeGr2s(const Gr2s& file);

// A flat painted ground at y = 0: columns x columns square clusters of
// clusterSize from the origin along +x and +z, each cut into quads x quads
// squares of two triangles. Triangles whose centre lies in the lower half
// of its cluster along x are painted (density 255), the others bare (0);
// those in the lower half along z grow channel 0, the others channel 1.
// Each cluster's 5 x 5 cells reserve `run` slots per channel, cell-major.
struct Gr2PaintShape {
    uint32_t columns = 1;
    uint32_t quads = 4;
    float clusterSize = 1000.0f;
    float cellHeight = 10.0f;  // the cells' boxes reach from y = 0 to this
    float density = 20.0f;     // attempts per 10,000 units of area
    uint32_t run = 8;
    bool online = false;
};

Gr2 paintedGround(const Gr2PaintShape& shape);
// Whether the painted ground of the shape lets blades grow at the point of
// cluster-local x, z (0..clusterSize), and the channel they take there.
bool paintedAt(const Gr2PaintShape& shape, float x, float z, uint32_t* channel);

}  // namespace nGrassFixture
