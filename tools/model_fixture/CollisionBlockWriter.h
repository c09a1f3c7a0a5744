#pragma once
// Writer of the collision layer's data blocks for tests, benchmarks and fuzz
// seeds: "grco" grids (packed and dynamic, element types 0, 1, 2), "sbch"
// height fields, "BVHC" hierarchies (four- and two-child nodes) and "obc"
// collision-object files, after the stored layouts alone, each as a valid set
// and a broken set in which every file breaks one rule a careful reader keeps.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

using FixtureBox = std::array<float, 6>;  // min x, y, z, max x, y, z

struct GridBlock {
    FixtureBox bound = {0, 0, 0, 1, 1, 1};
    uint16_t columns = 1;
    uint16_t rows = 1;
    uint8_t elementType = 0;
    bool packed = true;
    std::vector<std::vector<uint32_t>> cells;  // table order: column + row x columns
    // Broken forms: non-zero replaces the stored index count.
    uint32_t indexNumOverride = 0;
};

// The stored grid; a packed one lists the cells' elements in table order.
void putGridBlock(std::vector<uint8_t>& out, const GridBlock& grid);
std::vector<uint8_t> gridBlock(const GridBlock& grid);

struct HeightFieldPatch {
    float normal0[3] = {0, 1, 0};
    uint16_t attrNo[2] = {0, 0};
    float normal1[3] = {0, 1, 0};
    uint8_t enable[2] = {1, 1};
    uint8_t planar = 0;
    uint8_t flat = 0;
    float boundMin[3] = {};
    int32_t boundNo = -1;
    float boundMax[3] = {};
    int16_t x0 = 0, z0 = 0, x1 = 1, z1 = 1;
    uint8_t diagonal = 0;
};

struct HeightFieldFile {
    uint32_t version = 0x77cf9564;
    GridBlock grid;
    std::vector<HeightFieldPatch> patches;
    std::vector<std::array<uint8_t, 32>> attributes;
    std::vector<float> heights;
    uint32_t heightNumOverride = 0;  // non-zero: stored in place of the height count
};

std::vector<uint8_t> heightFieldFile(const HeightFieldFile& file);
// One patch over 2 by 2 lattice squares of a packed u16 grid of 2 by 2
// cells (every cell lists the patch), one attribute record, 9 heights.
HeightFieldFile oneBigPatchField();

struct BvhBlock {
    uint32_t magic = 0x43485642;
    uint32_t version = 2008120100;
    int32_t format = 2;
    FixtureBox bound = {};
    uint32_t nodeCount = 0;
    uint32_t primitiveCount = 0;
    std::vector<uint8_t> nodes;  // nodeCount nodes of the format
};

std::vector<uint8_t> bvhBlock(const BvhBlock& block);
// A stored hierarchy over the boxes in their order (pairs, then pairs of
// nodes, four at a time for format 1), node 0 its root.
BvhBlock bvhOverBoxes(int32_t format, const std::vector<FixtureBox>& boxes);
// The same over a top-down median split on the longest axis of the boxes'
// centres (two or four children a node).
BvhBlock bvhMedianOverBoxes(int32_t format, const std::vector<FixtureBox>& boxes);

struct ObcShape {
    uint32_t type = 5;
    std::vector<float> values;  // the shape's stored floats
};
struct ObcPart {
    uint32_t param = 0;
    float vectors[8] = {};
    std::vector<uint32_t> values;  // one per shape
    std::vector<ObcShape> shapes;
    uint32_t countOverride = 0;    // non-zero: stored in place of the shape count
};
struct ObcFile {
    uint32_t magic = 0x2043424f;  // "OBC "
    uint32_t version = 0x77b15dd8;
    std::vector<std::array<uint8_t, 32>> records;
    std::vector<ObcPart> parts;
};

std::vector<uint8_t> collisionObjFile(const ObcFile& file);
// The floats a shape type stores: 4 sphere, 9 capsule, 8 box, 20 oriented box, 12 triangle.
uint32_t obcShapeFloats(uint32_t type);

std::vector<Named> validGridBlocks();
std::vector<Named> brokenGridBlocks();
std::vector<Named> validHeightFields();
std::vector<Named> brokenHeightFields();
std::vector<Named> validBvhBlocks();
std::vector<Named> brokenBvhBlocks();
std::vector<Named> validCollisionObjs();
std::vector<Named> brokenCollisionObjs();

}  // namespace nModelFixture
