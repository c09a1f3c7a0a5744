#include "model_fixture/CollisionBlockWriter.h"

#include <algorithm>
#include <cstring>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

void putBox4(std::vector<uint8_t>& out, const FixtureBox& box) {
    const float values[8] = {box[0], box[1], box[2], 0.0f, box[3], box[4], box[5], 0.0f};
    putFloats(out, values, 8);
}

void putElement(std::vector<uint8_t>& out, uint8_t elementType, uint32_t element) {
    if (elementType == 0) put32(out, element);
    if (elementType == 1) put16(out, uint16_t(element));
}

FixtureBox uniteBoxes(const std::vector<FixtureBox>& boxes, size_t lo, size_t hi) {
    FixtureBox box = boxes[lo];
    for (size_t i = lo + 1; i < hi; ++i) {
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], boxes[i][k]);
            box[3 + k] = std::max(box[3 + k], boxes[i][3 + k]);
        }
    }
    return box;
}

struct BvhChild {
    bool inner;
    uint32_t ref;
    FixtureBox box;
};

// Node of the range [lo, hi), numbered before its children so the root is 0.
uint32_t buildBvhNode(size_t fan, const std::vector<FixtureBox>& boxes, size_t lo, size_t hi,
                      std::vector<std::vector<BvhChild>>& nodes) {
    const uint32_t index = uint32_t(nodes.size());
    nodes.emplace_back();
    std::vector<BvhChild> children;
    const size_t count = hi - lo;
    for (size_t k = 0; k < fan; ++k) {
        const size_t a = count <= fan ? lo + k : lo + count * k / fan;
        const size_t b = count <= fan ? lo + k + 1 : lo + count * (k + 1) / fan;
        if (a >= hi || b <= a) continue;
        if (b - a == 1) {
            children.push_back({false, uint32_t(a), boxes[a]});
        } else {
            const uint32_t child = buildBvhNode(fan, boxes, a, b, nodes);
            children.push_back({true, child, uniteBoxes(boxes, a, b)});
        }
    }
    nodes[index] = children;
    return index;
}

void putNode4(std::vector<uint8_t>& out, const std::vector<BvhChild>& children) {
    uint8_t flags = 0;
    for (size_t k = 0; k < children.size(); ++k) flags |= uint8_t(children[k].inner ? 1u << k : 1u << (4 + k));
    for (int i = 0; i < 4; ++i) put8(out, flags);
    for (size_t k = 0; k < 4; ++k) put16(out, k < children.size() ? uint16_t(children[k].ref) : 0);
    put32(out, 0);
    for (int component = 0; component < 6; ++component) {
        for (size_t k = 0; k < 4; ++k) putF(out, k < children.size() ? children[k].box[component] : 0.0f);
    }
}

void putNode2(std::vector<uint8_t>& out, const std::vector<BvhChild>& children) {
    uint8_t flags = 0;
    for (size_t k = 0; k < 2; ++k) {
        putBox4(out, k < children.size() ? children[k].box : FixtureBox{});
        if (k < children.size()) flags |= uint8_t(children[k].inner ? 1u << k : 1u << (2 + k));
    }
    for (size_t k = 0; k < 2; ++k) put16(out, k < children.size() ? uint16_t(children[k].ref) : 0);
    put8(out, flags);
    putZeros(out, 11);
}

FixtureBox uniteOrdered(const std::vector<FixtureBox>& boxes, const std::vector<uint32_t>& order, size_t lo,
                        size_t hi) {
    FixtureBox box = boxes[order[lo]];
    for (size_t i = lo + 1; i < hi; ++i) {
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], boxes[order[i]][k]);
            box[3 + k] = std::max(box[3 + k], boxes[order[i]][3 + k]);
        }
    }
    return box;
}

// Sorts order[lo, hi) about its median along the longest axis of the boxes'
// centres and answers the median's position.
size_t medianSplit(const std::vector<FixtureBox>& boxes, std::vector<uint32_t>& order, size_t lo, size_t hi) {
    const FixtureBox bound = uniteOrdered(boxes, order, lo, hi);
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (bound[3 + k] - bound[k] > bound[3 + axis] - bound[axis]) axis = k;
    }
    const size_t mid = lo + (hi - lo) / 2;
    std::nth_element(order.begin() + long(lo), order.begin() + long(mid), order.begin() + long(hi),
                     [&](uint32_t a, uint32_t b) {
                         return boxes[a][axis] + boxes[a][3 + axis] < boxes[b][axis] + boxes[b][3 + axis];
                     });
    return mid;
}

// Node of order[lo, hi), numbered before its children so the root is 0: up
// to `fan` children from repeated median splits of the largest range.
uint32_t buildMedianNode(size_t fan, const std::vector<FixtureBox>& boxes, std::vector<uint32_t>& order, size_t lo,
                         size_t hi, std::vector<std::vector<BvhChild>>& nodes) {
    const uint32_t index = uint32_t(nodes.size());
    nodes.emplace_back();
    std::vector<std::pair<size_t, size_t>> ranges{{lo, hi}};
    while (ranges.size() < fan) {
        size_t widest = 0;
        for (size_t r = 1; r < ranges.size(); ++r) {
            if (ranges[r].second - ranges[r].first > ranges[widest].second - ranges[widest].first) widest = r;
        }
        const auto [a, b] = ranges[widest];
        if (b - a < 2) break;
        const size_t mid = medianSplit(boxes, order, a, b);
        ranges[widest] = {a, mid};
        ranges.insert(ranges.begin() + long(widest) + 1, {mid, b});
    }
    std::vector<BvhChild> children;
    for (const auto& [a, b] : ranges) {
        if (b - a == 1) {
            children.push_back({false, order[a], boxes[order[a]]});
        } else {
            const FixtureBox box = uniteOrdered(boxes, order, a, b);
            children.push_back({true, buildMedianNode(fan, boxes, order, a, b, nodes), box});
        }
    }
    nodes[index] = children;
    return index;
}

void putBvhNodes(BvhBlock& block, const std::vector<std::vector<BvhChild>>& nodes) {
    for (const std::vector<BvhChild>& node : nodes) {
        if (block.format == 1) {
            putNode4(block.nodes, node);
        } else {
            putNode2(block.nodes, node);
        }
    }
    block.nodeCount = uint32_t(nodes.size());
}

std::vector<uint8_t> patched32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    return bytes;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t dropped) {
    bytes.resize(bytes.size() > dropped ? bytes.size() - dropped : 0);
    return bytes;
}

GridBlock gridOf(uint16_t columns, uint16_t rows, uint8_t elementType, bool packed) {
    GridBlock grid;
    grid.bound = {0, 0, 0, float(columns), 1, float(rows)};
    grid.columns = columns;
    grid.rows = rows;
    grid.elementType = elementType;
    grid.packed = packed;
    grid.cells.resize(size_t(columns) * rows);
    return grid;
}

// 2 by 2 cells: (0, 0) lists 0 and 1, (0, 1) lists 2.
GridBlock threeElementGrid(uint8_t elementType, bool packed) {
    GridBlock grid = gridOf(2, 2, elementType, packed);
    grid.cells[0] = {0, 1};
    grid.cells[2] = {2};
    return grid;
}

HeightFieldFile unitPatchField(uint16_t columns, uint16_t rows, bool packed) {
    HeightFieldFile file;
    file.grid = gridOf(columns, rows, 0, packed);
    file.attributes.resize(2);
    file.attributes[1][0] = 7;
    for (uint16_t r = 0; r < rows; ++r) {
        for (uint16_t c = 0; c < columns; ++c) {
            HeightFieldPatch patch;
            patch.x0 = int16_t(c), patch.z0 = int16_t(r), patch.x1 = int16_t(c + 1), patch.z1 = int16_t(r + 1);
            patch.diagonal = uint8_t((c + r) % 2);
            patch.attrNo[1] = 1;
            file.grid.cells[c + size_t(r) * columns] = {uint32_t(file.patches.size())};
            file.patches.push_back(patch);
        }
    }
    for (uint32_t i = 0; i < uint32_t(columns + 1) * (rows + 1); ++i) file.heights.push_back(float(i % 5) * 0.5f);
    return file;
}

std::vector<FixtureBox> rowOfBoxes(size_t count) {
    std::vector<FixtureBox> boxes;
    for (size_t i = 0; i < count; ++i) {
        const float x = float(i);
        boxes.push_back({x, 0, 0, x + 0.8f, 1, 1});
    }
    return boxes;
}

ObcShape shapeOf(uint32_t type) {
    ObcShape shape;
    shape.type = type;
    for (uint32_t i = 0; i < obcShapeFloats(type); ++i) shape.values.push_back(float(i) * 0.25f + 1.0f);
    return shape;
}

ObcFile oneSphereObc() {
    ObcFile file;
    file.records.resize(1);
    file.records[0][3] = 9;
    ObcPart part;
    part.param = 5;
    part.vectors[0] = 1.5f;
    part.values = {42};
    part.shapes = {shapeOf(5)};
    file.parts.push_back(part);
    return file;
}

}  // namespace

void putGridBlock(std::vector<uint8_t>& out, const GridBlock& grid) {
    put32(out, 0x6f637267);
    put32(out, 0x77c09c94);
    putBox4(out, grid.bound);
    put16(out, grid.columns);
    put16(out, grid.rows);
    put8(out, grid.elementType);
    put8(out, grid.packed ? 1 : 0);
    if (grid.packed) {
        uint32_t first = 0;
        for (const std::vector<uint32_t>& cell : grid.cells) {
            put16(out, uint16_t(cell.size()));
            put16(out, 0);
            put32(out, first);
            first += uint32_t(cell.size());
        }
        put32(out, grid.indexNumOverride != 0 ? grid.indexNumOverride : first);
        for (const std::vector<uint32_t>& cell : grid.cells) {
            for (uint32_t element : cell) putElement(out, grid.elementType, element);
        }
        return;
    }
    if (grid.elementType > 1) return;
    for (uint16_t c = 0; c < grid.columns; ++c) {
        for (uint16_t r = 0; r < grid.rows; ++r) {
            const std::vector<uint32_t>& cell = grid.cells[c + size_t(r) * grid.columns];
            put32(out, uint32_t(cell.size()));
            for (uint32_t element : cell) putElement(out, grid.elementType, element);
        }
    }
}

std::vector<uint8_t> gridBlock(const GridBlock& grid) {
    std::vector<uint8_t> out;
    putGridBlock(out, grid);
    return out;
}

std::vector<uint8_t> heightFieldFile(const HeightFieldFile& file) {
    std::vector<uint8_t> out;
    put32(out, 0x48434253);
    put32(out, file.version);
    put32(out, uint32_t(file.patches.size()));
    put32(out, uint32_t(file.attributes.size()));
    put32(out, file.heightNumOverride != 0 ? file.heightNumOverride : uint32_t(file.heights.size()));
    putGridBlock(out, file.grid);
    for (const HeightFieldPatch& p : file.patches) {
        putFloats(out, p.normal0, 3);
        put16(out, p.attrNo[0]);
        put16(out, p.attrNo[1]);
        putFloats(out, p.normal1, 3);
        put8(out, p.enable[0]);
        put8(out, p.enable[1]);
        put8(out, p.planar);
        put8(out, p.flat);
        putFloats(out, p.boundMin, 3);
        put32(out, uint32_t(p.boundNo));
        putFloats(out, p.boundMax, 3);
        for (int16_t corner : {p.x0, p.z0, p.x1, p.z1}) put16(out, uint16_t(corner));
        put8(out, p.diagonal);
    }
    for (const std::array<uint8_t, 32>& record : file.attributes) out.insert(out.end(), record.begin(), record.end());
    putFloats(out, file.heights.data(), file.heights.size());
    return out;
}

HeightFieldFile oneBigPatchField() {
    HeightFieldFile file;
    file.grid = gridOf(2, 2, 1, true);
    for (std::vector<uint32_t>& cell : file.grid.cells) cell = {0};
    HeightFieldPatch patch;
    patch.x1 = 2, patch.z1 = 2;
    patch.flat = 1;
    patch.boundMax[0] = 2, patch.boundMax[2] = 2;
    file.patches.push_back(patch);
    file.attributes.resize(1);
    file.heights.assign(9, 0.0f);
    return file;
}

std::vector<uint8_t> bvhBlock(const BvhBlock& block) {
    std::vector<uint8_t> out;
    put32(out, block.magic);
    put32(out, block.version);
    put32(out, uint32_t(block.format));
    put32(out, 0);
    putBox4(out, block.bound);
    put32(out, block.nodeCount);
    put32(out, block.primitiveCount);
    putZeros(out, 8);
    out.insert(out.end(), block.nodes.begin(), block.nodes.end());
    return out;
}

BvhBlock bvhOverBoxes(int32_t format, const std::vector<FixtureBox>& boxes) {
    BvhBlock block;
    block.format = format;
    block.primitiveCount = uint32_t(boxes.size());
    if (boxes.empty()) return block;
    block.bound = uniteBoxes(boxes, 0, boxes.size());
    std::vector<std::vector<BvhChild>> nodes;
    buildBvhNode(format == 1 ? 4 : 2, boxes, 0, boxes.size(), nodes);
    putBvhNodes(block, nodes);
    return block;
}

BvhBlock bvhMedianOverBoxes(int32_t format, const std::vector<FixtureBox>& boxes) {
    BvhBlock block;
    block.format = format;
    block.primitiveCount = uint32_t(boxes.size());
    if (boxes.empty()) return block;
    block.bound = uniteBoxes(boxes, 0, boxes.size());
    std::vector<uint32_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::vector<std::vector<BvhChild>> nodes;
    buildMedianNode(format == 1 ? 4 : 2, boxes, order, 0, boxes.size(), nodes);
    putBvhNodes(block, nodes);
    return block;
}

uint32_t obcShapeFloats(uint32_t type) {
    switch (type) {
        case 5: return 4;
        case 6: return 9;
        case 7: return 8;
        case 8: return 20;
        case 11: return 12;
        default: return 0;
    }
}

std::vector<uint8_t> collisionObjFile(const ObcFile& file) {
    std::vector<uint8_t> out;
    put32(out, file.magic);
    put32(out, file.version);
    put32(out, uint32_t(file.records.size()));
    put32(out, uint32_t(file.parts.size()));
    for (const std::array<uint8_t, 32>& record : file.records) out.insert(out.end(), record.begin(), record.end());
    for (const ObcPart& part : file.parts) {
        put32(out, part.countOverride != 0 ? part.countOverride : uint32_t(part.shapes.size()));
        put32(out, part.param);
        putFloats(out, part.vectors, 8);
        for (uint32_t value : part.values) put32(out, value);
        for (const ObcShape& shape : part.shapes) {
            put32(out, shape.type);
            putFloats(out, shape.values.data(), shape.values.size());
        }
    }
    return out;
}

// ---- The fixture sets ----

std::vector<Named> validGridBlocks() {
    GridBlock big = gridOf(5, 4, 0, false);
    for (uint32_t i = 0; i < 20; ++i) big.cells[i] = {i, i + 100};
    return {{"packed_u32", gridBlock(threeElementGrid(0, true))},
            {"packed_u16", gridBlock(threeElementGrid(1, true))},
            {"packed_none", gridBlock(gridOf(3, 2, 2, true))},
            {"dynamic_u32", gridBlock(threeElementGrid(0, false))},
            {"dynamic_u16", gridBlock(threeElementGrid(1, false))},
            {"dynamic_none", gridBlock(gridOf(2, 3, 2, false))},
            {"dynamic_5x4", gridBlock(big)}};
}

std::vector<Named> brokenGridBlocks() {
    const std::vector<uint8_t> packed = gridBlock(threeElementGrid(0, true));
    const std::vector<uint8_t> dynamic = gridBlock(threeElementGrid(0, false));
    GridBlock pastIndex = threeElementGrid(0, true);
    pastIndex.indexNumOverride = 2;
    GridBlock hugeIndex = threeElementGrid(0, true);
    hugeIndex.indexNumOverride = 0x40000000;
    std::vector<uint8_t> zeroColumns = packed;
    zeroColumns[40] = zeroColumns[41] = 0;
    std::vector<uint8_t> zeroRows = packed;
    zeroRows[42] = zeroRows[43] = 0;
    std::vector<uint8_t> hugeTable = packed;
    hugeTable[40] = hugeTable[41] = hugeTable[42] = hugeTable[43] = 0xFF;
    return {{"wrong_magic", patched32(packed, 0, 0x6f637268)},
            {"wrong_version", patched32(packed, 4, 0x77c09c95)},
            {"zero_columns", zeroColumns},
            {"zero_rows", zeroRows},
            {"table_past_data", hugeTable},
            {"index_past_data", gridBlock(hugeIndex)},
            {"cell_past_index", gridBlock(pastIndex)},
            {"dynamic_count_over_u16", patched32(dynamic, 46, 70000)},
            {"dynamic_truncated", cut(dynamic, 2)},
            {"packed_truncated", cut(packed, 3)}};
}

std::vector<Named> validHeightFields() {
    HeightFieldFile diagonals = unitPatchField(4, 2, false);
    return {{"one_big_patch", heightFieldFile(oneBigPatchField())},
            {"unit_patches_dynamic", heightFieldFile(diagonals)},
            {"unit_patches_packed", heightFieldFile(unitPatchField(3, 3, true))}};
}

std::vector<Named> brokenHeightFields() {
    HeightFieldFile version = oneBigPatchField();
    version.version = 0x77cf9565;
    HeightFieldFile heights = oneBigPatchField();
    heights.heights.resize(8);
    HeightFieldFile corner = oneBigPatchField();
    corner.patches[0].x1 = 3;
    HeightFieldFile negative = oneBigPatchField();
    negative.patches[0].z0 = -1;
    HeightFieldFile attribute = oneBigPatchField();
    attribute.patches[0].attrNo[1] = 1;
    HeightFieldFile element = oneBigPatchField();
    element.grid.cells[3] = {1};
    HeightFieldFile columns = oneBigPatchField();
    columns.grid.columns = 0;
    HeightFieldFile huge = oneBigPatchField();
    huge.heightNumOverride = 0x3FFFFFFF;
    const std::vector<uint8_t> valid = heightFieldFile(oneBigPatchField());
    return {{"wrong_magic", patched32(valid, 0, 0x48434254)},
            {"wrong_version", heightFieldFile(version)},
            {"height_count", heightFieldFile(heights)},
            {"corner_outside", heightFieldFile(corner)},
            {"corner_negative", heightFieldFile(negative)},
            {"attribute_number", heightFieldFile(attribute)},
            {"grid_element", heightFieldFile(element)},
            {"grid_zero_columns", heightFieldFile(columns)},
            {"height_count_huge", heightFieldFile(huge)},
            {"truncated", cut(valid, 1)}};
}

std::vector<Named> validBvhBlocks() {
    BvhBlock online;
    online.format = 0;
    online.nodeCount = 9;
    return {{"node2_four", bvhBlock(bvhOverBoxes(2, rowOfBoxes(4)))},
            {"node2_five", bvhBlock(bvhOverBoxes(2, rowOfBoxes(5)))},
            {"node4_ten", bvhBlock(bvhOverBoxes(1, rowOfBoxes(10)))},
            {"node4_three", bvhBlock(bvhOverBoxes(1, rowOfBoxes(3)))},
            {"format0", bvhBlock(online)}};
}

std::vector<Named> brokenBvhBlocks() {
    const std::vector<uint8_t> two = bvhBlock(bvhOverBoxes(2, rowOfBoxes(4)));
    const std::vector<uint8_t> four = bvhBlock(bvhOverBoxes(1, rowOfBoxes(10)));
    std::vector<uint8_t> magic = two;
    magic[3] = 'D';
    // Node 0 of the two-child block: child references at 64 + 64.
    std::vector<uint8_t> inner = two;
    inner[128] = 9;
    std::vector<uint8_t> primitive = two;
    primitive[64 + 80 + 64] = 7;  // node 1's child 0, a primitive
    std::vector<uint8_t> cyclic = two;
    cyclic[128] = 0;
    std::vector<uint8_t> primitive4 = four;
    primitive4[64 + 4] = 0xFF;  // node 0's child 0
    return {{"wrong_magic_byte", magic},
            {"wrong_version", patched32(two, 4, 2008120101)},
            {"nodes_past_data", patched32(two, 48, 4)},
            {"nodes_huge", patched32(four, 48, 0x7FFFFFFF)},
            {"inner_child_range", inner},
            {"primitive_range", primitive},
            {"node4_reference_range", primitive4},
            {"cyclic_root", cyclic},
            {"truncated_header", cut(two, two.size() - 40)}};
}

std::vector<Named> validCollisionObjs() {
    ObcFile everyShape;
    everyShape.magic = 0;
    ObcPart part;
    for (uint32_t type : {5u, 6u, 7u, 8u, 11u}) {
        part.shapes.push_back(shapeOf(type));
        part.values.push_back(type * 3);
    }
    everyShape.parts = {part, ObcPart{}};
    return {{"empty", collisionObjFile(ObcFile{})},
            {"one_sphere", collisionObjFile(oneSphereObc())},
            {"every_shape", collisionObjFile(everyShape)}};
}

std::vector<Named> brokenCollisionObjs() {
    ObcFile version = oneSphereObc();
    version.version = 0x77b15dd9;
    ObcFile cylinder = oneSphereObc();
    cylinder.parts[0].shapes[0].type = 9;
    ObcFile hull = oneSphereObc();
    hull.parts[0].shapes[0].type = 10;
    ObcFile count = oneSphereObc();
    count.parts[0].countOverride = 0x10000000;
    const std::vector<uint8_t> valid = collisionObjFile(oneSphereObc());
    return {{"wrong_version", collisionObjFile(version)},
            {"cylinder_type", collisionObjFile(cylinder)},
            {"hull_type", collisionObjFile(hull)},
            {"shape_count_huge", collisionObjFile(count)},
            {"records_huge", patched32(valid, 8, 0x08000000)},
            {"parts_huge", patched32(valid, 12, 0x08000000)},
            {"truncated_shape", cut(valid, 4)}};
}

}  // namespace nModelFixture
