#pragma once
// Writer of collision entry and node images for tests and fuzz seeds:
// geometry entries with their expansion fields, and node objects with their
// slots, box and user fields, after the images' layout alone. Shapes are
// written in their binary value form (spheres and boxes here).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

// The id a class record carries: the CRC-32 of its name (no final inversion)
// masked to 31 bits.
uint32_t collisionClassId(const char* className);

struct CollisionShape {
    enum Kind { NONE, SPHERE, AABB, CLASS_ID };
    Kind kind = NONE;
    float values[8] = {};  // sphere: x, y, z, r; box: min x, y, z, max x, y, z
    uint32_t classId = 0;  // CLASS_ID: written as the shape's class, without value
};

struct CollisionEntry {
    bool active = true;
    CollisionShape shape;
    float box[8] = {};
    uint32_t attribute = 0xFFFFFFFF;
    uint32_t userId = 0xFFFFFFFF;
    bool autoDelete = false;
    uint32_t userClassId = 0;  // non-zero ids are written with nothing after them
};

struct CollisionNode {
    bool active = true;
    std::vector<bool> filled;             // per slot: whether an entry follows
    std::vector<CollisionEntry> entries;  // one per filled slot, in order
    float box[8] = {};
    uint32_t attribute = 0xFFFFFFFF;
    uint32_t userData = 0;
    bool autoDelete = false;
    uint32_t userClassId = 0;
    uint32_t slotCountOverride = 0;  // non-zero: written in place of the slot count
};

// The expansion entry image of one entry.
void putCollisionEntry(std::vector<uint8_t>& out, const CollisionEntry& entry);
// The node object image.
std::vector<uint8_t> collisionNodeImage(const CollisionNode& node);

// Node object images that load, and images that break one rule each.
std::vector<Named> validCollisionNodes();
std::vector<Named> brokenCollisionNodes();

// ---- "sbc" collision meshes ----

// A triangle by its three corners (x, y, z each) and attribute record index.
struct SbcTriangleIn {
    std::array<float, 9> corners = {};
    uint16_t attribute = 0;
};

struct SbcPartIn {
    std::vector<SbcTriangleIn> triangles;
    int32_t id = 0;
};

// What the writer makes of a triangle list: parts with their leaves (one
// triangle, or two coplanar neighbours sharing an edge), a tree (four-wide
// or binary nodes from a median split) or a grid over each part's leaves, and
// the top structure over the parts.
struct SbcMesh {
    std::vector<SbcPartIn> parts;
    std::vector<uint32_t> attributes = {1};  // attribute words
    uint32_t version = 2015021600;
    uint8_t magicByte3 = 0;
    uint32_t topKind = 1;   // 0, 1 tree; 2 grid; else none
    uint32_t partKind = 1;
    int32_t nodeFormat = 1;  // 1 four-wide, 2 binary
    bool pairLeaves = true;
    bool packedGrid = true;
    uint8_t gridWidth = 0;  // 0 u32, 1 u16, 2 no cells
    uint16_t gridCells = 4;  // columns and rows
    uint32_t keptValues[4] = {0, 0, 0, 0};
};

// Where the writer put the sections, for broken variants and tests.
struct SbcLayout {
    size_t extraAt = 80;
    size_t partsAt = 84;
    size_t firstStructureAt = 0;  // the first part's "BVHC" block or stored elements
    size_t trianglesAt = 0;
    size_t verticesAt = 0;
    size_t attributesAt = 0;
    size_t leavesAt = 0;
    size_t gridsAt = 0;  // the first "grco" block
    uint32_t leafNum = 0;
    uint32_t pairedLeafNum = 0;
    std::vector<uint32_t> partLeafNum;
};

std::vector<uint8_t> sbcFile(const SbcMesh& mesh, SbcLayout* layout = nullptr);

// Samples: a floor of n x n unit quads in y = 0 (one part), a closed box
// room of six walls (a part each, ids 0-5), and a rolling terrain of
// 250 x 200 quads (100,000 triangles) cut into 2 x 2 parts.
SbcMesh sbcFloorGrid(uint32_t quads);
SbcMesh sbcBoxRoom();
SbcMesh sbcTerrain();
// The terrain's height at a corner (x, z) of its quads.
float sbcTerrainHeight(float x, float z);
// One unit floor quad per identifier, part k at x = k (binary trees, so that
// parts of any count load).
SbcMesh sbcPartsWithIds(const std::vector<int32_t>& ids);

// Files that load (every structure kind, node format, grid form and width)
// and files that break one rule each.
std::vector<Named> validSbcFiles();
std::vector<Named> brokenSbcFiles();

}  // namespace nModelFixture
