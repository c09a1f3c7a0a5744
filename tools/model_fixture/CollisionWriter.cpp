#include "model_fixture/CollisionWriter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model_fixture/CollisionBlockWriter.h"
#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

uint32_t collisionClassId(const char* className) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char* c = className; *c != '\0'; ++c) {
        crc ^= static_cast<uint8_t>(*c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc & 0x7FFFFFFF;
}

namespace {

void putShape(std::vector<uint8_t>& out, const CollisionShape& shape) {
    switch (shape.kind) {
        case CollisionShape::NONE:
            put32(out, 0);
            return;
        case CollisionShape::SPHERE:
            put32(out, collisionClassId("KxGeomSphere"));
            putFloats(out, shape.values, 4);
            return;
        case CollisionShape::AABB: {
            put32(out, collisionClassId("KxGeomAABB"));
            // The vectors interleaved: x of both, y of both, z, then the w pair.
            const float* v = shape.values;
            const float interleaved[8] = {v[0], v[3], v[1], v[4], v[2], v[5], 0.0f, 0.0f};
            putFloats(out, interleaved, 8);
            return;
        }
        case CollisionShape::CLASS_ID:
            put32(out, shape.classId);
            return;
    }
}

CollisionShape sphereShape(float x, float y, float z, float r) {
    CollisionShape shape;
    shape.kind = CollisionShape::SPHERE;
    const float values[4] = {x, y, z, r};
    for (int i = 0; i < 4; ++i) shape.values[i] = values[i];
    return shape;
}

CollisionShape boxShape(float x0, float y0, float z0, float x1, float y1, float z1) {
    CollisionShape shape;
    shape.kind = CollisionShape::AABB;
    const float values[6] = {x0, y0, z0, x1, y1, z1};
    for (int i = 0; i < 6; ++i) shape.values[i] = values[i];
    return shape;
}

CollisionEntry entryOf(const CollisionShape& shape) {
    CollisionEntry entry;
    entry.shape = shape;
    return entry;
}

CollisionNode nodeOf(std::vector<CollisionEntry> entries) {
    CollisionNode node;
    node.filled.assign(entries.size(), true);
    node.entries = std::move(entries);
    return node;
}

}  // namespace

void putCollisionEntry(std::vector<uint8_t>& out, const CollisionEntry& entry) {
    put8(out, entry.active ? 1 : 0);
    putShape(out, entry.shape);
    putFloats(out, entry.box, 8);
    put32(out, entry.attribute);
    put32(out, entry.userId);
    put8(out, entry.autoDelete ? 1 : 0);
    put32(out, entry.userClassId);
}

std::vector<uint8_t> collisionNodeImage(const CollisionNode& node) {
    std::vector<uint8_t> out;
    put8(out, node.active ? 1 : 0);
    put32(out, node.slotCountOverride != 0 ? node.slotCountOverride : static_cast<uint32_t>(node.filled.size()));
    size_t next = 0;
    for (bool filled : node.filled) {
        put8(out, filled ? 1 : 0);
        if (filled && next < node.entries.size()) putCollisionEntry(out, node.entries[next++]);
    }
    putFloats(out, node.box, 8);
    put32(out, node.attribute);
    put32(out, node.userData);
    put8(out, node.autoDelete ? 1 : 0);
    put32(out, node.userClassId);
    return out;
}

std::vector<Named> validCollisionNodes() {
    std::vector<Named> files;
    CollisionNode sphereAndEmpty = nodeOf({entryOf(sphereShape(1, 2, 3, 1))});
    sphereAndEmpty.filled.push_back(false);
    files.push_back({"sphere and an empty slot", collisionNodeImage(sphereAndEmpty)});

    CollisionEntry inactive = entryOf(boxShape(-1, -1, -1, 1, 1, 1));
    inactive.active = false;
    inactive.attribute = 0x3;
    inactive.userId = 7;
    CollisionNode mixed = nodeOf({entryOf(sphereShape(0, 0, 0, 2)), inactive, entryOf(CollisionShape{})});
    mixed.attribute = 0x10;
    mixed.userData = 99;
    files.push_back({"sphere, inactive box and an entry without shape", collisionNodeImage(mixed)});

    files.push_back({"no slots", collisionNodeImage(CollisionNode{})});
    return files;
}

std::vector<Named> brokenCollisionNodes() {
    std::vector<Named> files;
    CollisionShape notAShape;
    notAShape.kind = CollisionShape::CLASS_ID;
    notAShape.classId = collisionClassId("nCollision::cCollisionNode");
    files.push_back({"a shape id naming a node class", collisionNodeImage(nodeOf({entryOf(notAShape)}))});

    CollisionShape unknown;
    unknown.kind = CollisionShape::CLASS_ID;
    unknown.classId = 0x7ABCDEF1;
    files.push_back({"a shape id no class carries", collisionNodeImage(nodeOf({entryOf(unknown)}))});

    CollisionShape abstractShape;
    abstractShape.kind = CollisionShape::CLASS_ID;
    abstractShape.classId = collisionClassId("KxGeomConvex");
    files.push_back({"an abstract shape class", collisionNodeImage(nodeOf({entryOf(abstractShape)}))});

    CollisionNode counted = nodeOf({entryOf(sphereShape(0, 0, 0, 1))});
    counted.slotCountOverride = 0x40000000;
    files.push_back({"a slot count beyond the data", collisionNodeImage(counted)});

    CollisionNode user = nodeOf({});
    user.userClassId = collisionClassId("nCollision::cAllocaterIntermediate");
    files.push_back({"a user class that creates nothing", collisionNodeImage(user)});

    CollisionEntry lostUser = entryOf(sphereShape(0, 0, 0, 1));
    lostUser.userClassId = collisionClassId("nCollision::cScrCommonFilter");
    files.push_back({"a user object without its form", collisionNodeImage(nodeOf({lostUser}))});

    std::vector<uint8_t> cut = collisionNodeImage(nodeOf({entryOf(sphereShape(0, 0, 0, 1))}));
    cut.resize(cut.size() / 2);
    files.push_back({"cut in the middle of an entry", cut});
    return files;
}

}  // namespace nModelFixture

// ---- "sbc" collision meshes ----

namespace nModelFixture {

namespace {

using SbcPoint = std::array<float, 3>;

struct SbcTriangleOut {
    uint16_t vertex[3];
    float normal[3];
    uint16_t attribute;
};

struct SbcLeafOut {
    uint16_t triangle[2];
    uint8_t corner[4];
    uint16_t attribute;
};

struct SbcPartOut {
    std::vector<SbcPoint> vertices;
    std::vector<SbcTriangleOut> triangles;
    std::vector<SbcLeafOut> leaves;
    std::vector<FixtureBox> leafBoxes;
    FixtureBox box = {};
};

SbcPoint sbcSub(const SbcPoint& a, const SbcPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

SbcPoint sbcNormal(const SbcPoint& a, const SbcPoint& b, const SbcPoint& c) {
    const SbcPoint u = sbcSub(b, a), v = sbcSub(c, a);
    SbcPoint n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0f) {
        for (float& value : n) value /= length;
    }
    return n;
}

void sbcGrow(FixtureBox& box, const SbcPoint& p, bool first) {
    for (int k = 0; k < 3; ++k) {
        box[k] = first ? p[k] : std::min(box[k], p[k]);
        box[3 + k] = first ? p[k] : std::max(box[3 + k], p[k]);
    }
}

FixtureBox sbcUnite(const FixtureBox& a, const FixtureBox& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]),
            std::max(a[3], b[3]), std::max(a[4], b[4]), std::max(a[5], b[5])};
}

bool sbcCoplanar(const SbcPartOut& part, uint32_t t0, uint32_t t1) {
    const SbcTriangleOut& a = part.triangles[t0];
    const SbcTriangleOut& b = part.triangles[t1];
    const float dot = a.normal[0] * b.normal[0] + a.normal[1] * b.normal[1] + a.normal[2] * b.normal[2];
    const SbcPoint& pa = part.vertices[a.vertex[0]];
    const SbcPoint& pb = part.vertices[b.vertex[0]];
    const float gap = a.normal[0] * (pb[0] - pa[0]) + a.normal[1] * (pb[1] - pa[1]) + a.normal[2] * (pb[2] - pa[2]);
    return dot > 0.9999f && std::fabs(gap) < 1e-4f;
}

// T0's edge e (corners e, e + 1) is shared with T1: the leaf's corner bytes
// name the edge's two corners, T0's third corner and T1's corner off the edge.
SbcLeafOut sbcPairLeaf(const SbcPartOut& part, uint32_t t0, uint32_t t1, int edge) {
    const SbcTriangleOut& a = part.triangles[t0];
    const SbcTriangleOut& b = part.triangles[t1];
    const uint16_t w = a.vertex[edge], x = a.vertex[(edge + 1) % 3];
    uint8_t off = 0;
    for (uint8_t k = 0; k < 3; ++k) {
        if (b.vertex[k] != w && b.vertex[k] != x) off = k;
    }
    return {{uint16_t(t0), uint16_t(t1)}, {uint8_t(edge), uint8_t((edge + 1) % 3), uint8_t((edge + 2) % 3), off},
            a.attribute};
}

void sbcMakeLeaves(SbcPartOut& part, bool pair) {
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint32_t>> edges;
    const auto key = [](uint16_t p, uint16_t q) { return std::make_pair(std::min(p, q), std::max(p, q)); };
    for (uint32_t t = 0; t < part.triangles.size(); ++t) {
        for (int e = 0; e < 3; ++e) edges[key(part.triangles[t].vertex[e], part.triangles[t].vertex[(e + 1) % 3])].push_back(t);
    }
    std::vector<bool> used(part.triangles.size(), false);
    for (uint32_t t = 0; t < part.triangles.size(); ++t) {
        if (used[t]) continue;
        used[t] = true;
        SbcLeafOut leaf{{uint16_t(t), 0xFFFF}, {0, 1, 2, 0}, part.triangles[t].attribute};
        for (int e = 0; e < 3 && pair && leaf.triangle[1] == 0xFFFF; ++e) {
            for (uint32_t other : edges[key(part.triangles[t].vertex[e], part.triangles[t].vertex[(e + 1) % 3])]) {
                if (used[other] || !sbcCoplanar(part, t, other)) continue;
                used[other] = true;
                leaf = sbcPairLeaf(part, t, other, e);
                break;
            }
        }
        FixtureBox box = {};
        int corner = 0;
        for (uint16_t triangle : leaf.triangle) {
            if (triangle == 0xFFFF) continue;
            for (uint16_t v : part.triangles[triangle].vertex) sbcGrow(box, part.vertices[v], corner++ == 0);
        }
        part.leaves.push_back(leaf);
        part.leafBoxes.push_back(box);
    }
}

SbcPartOut sbcBuildPart(const SbcPartIn& in, bool pair) {
    SbcPartOut part;
    std::map<SbcPoint, uint16_t> known;
    for (const SbcTriangleIn& triangle : in.triangles) {
        SbcTriangleOut out{};
        SbcPoint corners[3];
        for (int k = 0; k < 3; ++k) {
            corners[k] = {triangle.corners[3 * k], triangle.corners[3 * k + 1], triangle.corners[3 * k + 2]};
            auto [it, added] = known.emplace(corners[k], uint16_t(part.vertices.size()));
            if (added) part.vertices.push_back(corners[k]);
            out.vertex[k] = it->second;
            sbcGrow(part.box, corners[k], part.triangles.empty() && k == 0);
        }
        const SbcPoint n = sbcNormal(corners[0], corners[1], corners[2]);
        std::copy(n.begin(), n.end(), out.normal);
        out.attribute = triangle.attribute;
        part.triangles.push_back(out);
    }
    sbcMakeLeaves(part, pair);
    return part;
}

// The cells of a grid over `bound` that each box overlaps in x and z.
GridBlock sbcGridOver(const FixtureBox& bound, const std::vector<FixtureBox>& boxes, const SbcMesh& mesh) {
    GridBlock grid;
    grid.bound = bound;
    grid.columns = grid.rows = mesh.gridCells;
    grid.elementType = mesh.gridWidth;
    grid.packed = mesh.packedGrid;
    grid.cells.assign(size_t(grid.columns) * grid.rows, {});
    const float sizeX = (bound[3] - bound[0]) / grid.columns, sizeZ = (bound[5] - bound[2]) / grid.rows;
    const auto cellOf = [](float offset, float size, uint16_t count) {
        const int cell = size > 0.0f ? int(offset / size) : 0;
        return std::clamp(cell, 0, int(count) - 1);
    };
    for (uint32_t e = 0; e < boxes.size() && mesh.gridWidth < 2; ++e) {
        const int c0 = cellOf(boxes[e][0] - bound[0], sizeX, grid.columns), c1 = cellOf(boxes[e][3] - bound[0], sizeX, grid.columns);
        const int r0 = cellOf(boxes[e][2] - bound[2], sizeZ, grid.rows), r1 = cellOf(boxes[e][5] - bound[2], sizeZ, grid.rows);
        for (int c = c0; c <= c1; ++c) {
            for (int r = r0; r <= r1; ++r) grid.cells[size_t(c) + size_t(r) * grid.columns].push_back(e);
        }
    }
    return grid;
}

uint64_t sbcPackedBytes(const GridBlock& grid) {
    if (!grid.packed) return 0;
    uint64_t indices = 0;
    for (const std::vector<uint32_t>& cell : grid.cells) indices += cell.size();
    const uint64_t width = grid.elementType == 0 ? 4 : grid.elementType == 1 ? 2 : 0;
    return grid.cells.size() * 8 + indices * width;
}

void sbcPutBox(std::vector<uint8_t>& out, const FixtureBox& box) {
    const float values[8] = {box[0], box[1], box[2], 0.0f, box[3], box[4], box[5], 0.0f};
    putFloats(out, values, 8);
}

void sbcPutElements(std::vector<uint8_t>& out, const std::vector<FixtureBox>& boxes) {
    for (uint32_t e = 0; e < boxes.size(); ++e) {
        putFloats(out, boxes[e].data(), 3);
        put32(out, e);
        putFloats(out, boxes[e].data() + 3, 3);
    }
}

bool sbcIsTree(uint32_t kind) { return kind == 0 || kind == 1; }

// The structure of one kind over boxes: its block or stored elements, and
// for a grid its "grco" block for later.
void sbcPutStructure(std::vector<uint8_t>& out, uint32_t kind, const FixtureBox& bound,
                     const std::vector<FixtureBox>& boxes, const SbcMesh& mesh, std::vector<GridBlock>& grids,
                     uint64_t& extra) {
    if (sbcIsTree(kind)) {
        BvhBlock block = bvhMedianOverBoxes(mesh.nodeFormat, boxes);
        block.bound = bound;
        extra += block.nodes.size();
        const std::vector<uint8_t> bytes = bvhBlock(block);
        out.insert(out.end(), bytes.begin(), bytes.end());
    } else if (kind == 2) {
        sbcPutElements(out, boxes);
        grids.push_back(sbcGridOver(bound, boxes, mesh));
        extra += sbcPackedBytes(grids.back());
    }
}

}  // namespace

std::vector<uint8_t> sbcFile(const SbcMesh& mesh, SbcLayout* layout) {
    SbcLayout where;
    std::vector<SbcPartOut> parts;
    for (const SbcPartIn& in : mesh.parts) {
        // A part's triangles and vertices are numbered in 16 bits (0xFFFF
        // marks no triangle): a larger part cannot be written.
        if (in.triangles.size() >= 0xFFFF) return {};
        parts.push_back(sbcBuildPart(in, mesh.pairLeaves));
        if (parts.back().vertices.size() > 0xFFFF) return {};
    }
    uint32_t leafNum = 0, triangleNum = 0, vertexNum = 0;
    FixtureBox whole = {};
    std::vector<FixtureBox> partBoxes;
    for (size_t p = 0; p < parts.size(); ++p) {
        leafNum += uint32_t(parts[p].leaves.size());
        triangleNum += uint32_t(parts[p].triangles.size());
        vertexNum += uint32_t(parts[p].vertices.size());
        whole = p == 0 ? parts[p].box : sbcUnite(whole, parts[p].box);
        partBoxes.push_back(parts[p].box);
        where.partLeafNum.push_back(uint32_t(parts[p].leaves.size()));
        for (const SbcLeafOut& leaf : parts[p].leaves) where.pairedLeafNum += leaf.triangle[1] != 0xFFFF ? 1 : 0;
    }
    where.leafNum = leafNum;
    // Structures first, so that X is known before the header is written.
    std::vector<uint8_t> structures;
    std::vector<GridBlock> grids;
    uint64_t extra = 0;
    std::vector<size_t> structureAt;
    for (const SbcPartOut& part : parts) {
        structureAt.push_back(structures.size());
        sbcPutStructure(structures, mesh.partKind, part.box, part.leafBoxes, mesh, grids, extra);
    }
    sbcPutStructure(structures, mesh.topKind, whole, partBoxes, mesh, grids, extra);

    std::vector<uint8_t> out;
    put8(out, 'S'), put8(out, 'B'), put8(out, 'C'), put8(out, mesh.magicByte3);
    put32(out, mesh.version);
    put32(out, mesh.topKind);
    put32(out, mesh.partKind);
    put16(out, uint16_t(parts.size()));
    put16(out, uint16_t(mesh.attributes.size()));
    put32(out, leafNum);
    put32(out, triangleNum);
    put32(out, vertexNum);
    for (uint32_t value : mesh.keptValues) put32(out, value);
    sbcPutBox(out, whole);
    put32(out, uint32_t(extra));
    uint32_t firstLeaf = 0, firstTriangle = 0, firstVertex = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        sbcPutBox(out, parts[p].box);
        putZeros(out, 24);
        put32(out, firstLeaf);
        put16(out, mesh.partKind == 2 ? uint16_t(parts[p].leaves.size()) : 0);
        put16(out, 0);
        put32(out, firstTriangle);
        put32(out, 0);
        put32(out, firstVertex);
        put32(out, 0);
        put32(out, uint32_t(mesh.parts[p].id));
        putZeros(out, 12);
        firstLeaf += uint32_t(parts[p].leaves.size());
        firstTriangle += uint32_t(parts[p].triangles.size());
        firstVertex += uint32_t(parts[p].vertices.size());
    }
    where.firstStructureAt = out.size();
    out.insert(out.end(), structures.begin(), structures.end());
    where.trianglesAt = out.size();
    for (const SbcPartOut& part : parts) {
        for (const SbcTriangleOut& t : part.triangles) {
            putFloats(out, t.normal, 3);
            for (uint16_t v : t.vertex) put16(out, v);
            put16(out, t.attribute);
            putZeros(out, 8);
            put32(out, 0x7E);  // the contact regions' flag word
        }
    }
    where.verticesAt = out.size();
    for (const SbcPartOut& part : parts) {
        for (const SbcPoint& v : part.vertices) {
            putFloats(out, v.data(), 3);
            put32(out, 0);
        }
    }
    where.attributesAt = out.size();
    for (uint32_t word : mesh.attributes) {
        put32(out, word);
        putZeros(out, 28);
    }
    where.leavesAt = out.size();
    for (const SbcPartOut& part : parts) {
        for (const SbcLeafOut& leaf : part.leaves) {
            put16(out, leaf.triangle[0]);
            put16(out, leaf.triangle[1]);
            for (uint8_t corner : leaf.corner) put8(out, corner);
            put16(out, leaf.attribute);
        }
    }
    where.gridsAt = out.size();
    for (const GridBlock& grid : grids) putGridBlock(out, grid);
    if (layout != nullptr) *layout = where;
    return out;
}

namespace {

// Two triangles of the quad (x0, z0)-(x1, z1) at the four heights, sharing
// the diagonal from (x0, z0) to (x1, z1); both face up.
void sbcPutQuad(SbcPartIn& part, float x0, float z0, float x1, float z1, const float heights[4]) {
    part.triangles.push_back({{x0, heights[0], z0, x0, heights[2], z1, x1, heights[3], z1}, 0});
    part.triangles.push_back({{x0, heights[0], z0, x1, heights[3], z1, x1, heights[1], z0}, 0});
}

}  // namespace

float sbcTerrainHeight(float x, float z) { return 3.0f * std::sin(x * 0.15f) * std::cos(z * 0.11f) + 0.37f * std::sin(x * z * 0.01f); }

SbcMesh sbcFloorGrid(uint32_t quads) {
    SbcMesh mesh;
    mesh.parts.resize(1);
    const float flat[4] = {0, 0, 0, 0};
    for (uint32_t x = 0; x < quads; ++x) {
        for (uint32_t z = 0; z < quads; ++z) sbcPutQuad(mesh.parts[0], float(x), float(z), float(x + 1), float(z + 1), flat);
    }
    return mesh;
}

SbcMesh sbcBoxRoom() {
    SbcMesh mesh;
    mesh.attributes = {1, 2};
    // Corners of the room (0, 0, 0)-(10, 4, 10); each wall two triangles facing in.
    const float c[8][3] = {{0, 0, 0}, {10, 0, 0}, {0, 4, 0}, {10, 4, 0}, {0, 0, 10}, {10, 0, 10}, {0, 4, 10}, {10, 4, 10}};
    const int walls[6][4] = {{0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int w = 0; w < 6; ++w) {
        SbcPartIn part;
        part.id = w;
        const auto corner = [&](int k) { return c[walls[w][k]]; };
        const uint16_t attribute = w == 0 ? 0 : 1;
        part.triangles.push_back({{corner(0)[0], corner(0)[1], corner(0)[2], corner(1)[0], corner(1)[1], corner(1)[2],
                                   corner(2)[0], corner(2)[1], corner(2)[2]},
                                  attribute});
        part.triangles.push_back({{corner(0)[0], corner(0)[1], corner(0)[2], corner(2)[0], corner(2)[1], corner(2)[2],
                                   corner(3)[0], corner(3)[1], corner(3)[2]},
                                  attribute});
        mesh.parts.push_back(part);
    }
    return mesh;
}

SbcMesh sbcTerrain() {
    constexpr uint32_t kColumns = 250, kRows = 200, kTiles = 2;
    SbcMesh mesh;
    mesh.pairLeaves = false;
    for (uint32_t tile = 0; tile < kTiles * kTiles; ++tile) {
        SbcPartIn part;
        part.id = int32_t(tile);
        const uint32_t x0 = (tile % kTiles) * kColumns / kTiles, z0 = (tile / kTiles) * kRows / kTiles;
        for (uint32_t x = x0; x < x0 + kColumns / kTiles; ++x) {
            for (uint32_t z = z0; z < z0 + kRows / kTiles; ++z) {
                const float heights[4] = {sbcTerrainHeight(float(x), float(z)), sbcTerrainHeight(float(x + 1), float(z)),
                                          sbcTerrainHeight(float(x), float(z + 1)),
                                          sbcTerrainHeight(float(x + 1), float(z + 1))};
                sbcPutQuad(part, float(x), float(z), float(x + 1), float(z + 1), heights);
            }
        }
        mesh.parts.push_back(part);
    }
    return mesh;
}

SbcMesh sbcPartsWithIds(const std::vector<int32_t>& ids) {
    SbcMesh mesh;
    const float flat[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < ids.size(); ++k) {
        SbcPartIn part;
        part.id = ids[k];
        sbcPutQuad(part, float(k), 0, float(k + 1), 1, flat);
        mesh.parts.push_back(part);
    }
    return mesh;
}

namespace {

std::vector<uint8_t> sbcPatched16(std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
    return bytes;
}

std::vector<uint8_t> sbcPatched32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
    return bytes;
}

SbcMesh sbcWith(SbcMesh mesh, uint32_t partKind, uint32_t topKind) {
    mesh.partKind = partKind;
    mesh.topKind = topKind;
    return mesh;
}

}  // namespace

std::vector<Named> validSbcFiles() {
    const SbcMesh floor = sbcFloorGrid(4);
    SbcMesh floorParts = floor;
    floorParts.parts.push_back(sbcFloorGrid(2).parts[0]);
    floorParts.parts.back().id = 7;
    SbcMesh binary = sbcBoxRoom();
    binary.nodeFormat = 2;
    SbcMesh single = floorParts;
    single.pairLeaves = false;
    SbcMesh grid16 = sbcWith(floorParts, 2, 2);
    grid16.gridWidth = 1;
    SbcMesh unpacked = sbcWith(floorParts, 2, 1);
    unpacked.packedGrid = false;
    SbcMesh unpacked16 = unpacked;
    unpacked16.gridWidth = 1;
    SbcMesh noCells = sbcWith(floorParts, 2, 2);
    noCells.gridWidth = 2;
    SbcMesh lastVersion = floor;
    lastVersion.version = 2015021699;
    lastVersion.magicByte3 = 0x7F;
    return {{"floor, four-wide trees", sbcFile(floor)},
            {"two floors, four-wide trees", sbcFile(floorParts)},
            {"box room, four-wide trees", sbcFile(sbcBoxRoom())},
            {"box room, binary trees", sbcFile(binary)},
            {"one-triangle leaves", sbcFile(single)},
            {"kind 0 trees", sbcFile(sbcWith(floorParts, 0, 0))},
            {"packed u32 grids", sbcFile(sbcWith(floorParts, 2, 2))},
            {"packed u16 grids", sbcFile(grid16)},
            {"unpacked u32 part grids", sbcFile(unpacked)},
            {"unpacked u16 part grids", sbcFile(unpacked16)},
            {"grids without cells", sbcFile(noCells)},
            {"no structures", sbcFile(sbcWith(floorParts, 3, 3))},
            {"last version, free magic byte", sbcFile(lastVersion)}};
}

std::vector<Named> brokenSbcFiles() {
    SbcLayout at;
    const std::vector<uint8_t> good = sbcFile(sbcFloorGrid(4), &at);
    SbcLayout gridAt;
    const SbcMesh gridMesh = sbcWith(sbcFloorGrid(4), 2, 3);
    const std::vector<uint8_t> grid = sbcFile(gridMesh, &gridAt);
    const size_t firstIndexAt = gridAt.gridsAt + 46 + size_t(gridMesh.gridCells) * gridMesh.gridCells * 8 + 4;
    std::vector<uint8_t> truncated = good;
    truncated.resize(good.size() - 5);
    return {{"version below", sbcPatched32(good, 4, 2015021599)},
            {"version above", sbcPatched32(good, 4, 2015021700)},
            {"wrong magic", sbcPatched16(good, 1, 0x4442)},
            {"truncated", truncated},
            {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
            {"extra bytes short", sbcPatched32(good, at.extraAt, 16)},
            {"leaf count past the data", sbcPatched32(good, 20, 0x0FFFFFFF)},
            {"triangle count overflowing the block", sbcPatched32(good, 24, 0x08000000)},
            {"vertex index", sbcPatched16(good, at.trianglesAt + 12, 0xFFFF)},
            {"triangle attribute", sbcPatched16(good, at.trianglesAt + 18, 7)},
            {"leaf triangle", sbcPatched16(good, at.leavesAt, 0xFFF0)},
            {"leaf corner k4", sbcPatched16(good, at.leavesAt + 4, 6)},
            {"leaf corner k7", sbcPatched16(good, at.leavesAt + 6, 0x0300)},
            {"leaf attribute", sbcPatched16(good, at.leavesAt + 8, 9)},
            {"first leaf", sbcPatched32(good, at.partsAt + 56, 5)},
            {"first vertex", sbcPatched32(good, at.partsAt + 72, 0x10000)},
            {"tree version", sbcPatched32(good, at.firstStructureAt + 4, 2008120101)},
            {"tree child", sbcPatched16(good, at.firstStructureAt + 64 + 4, 0xFFFF)},
            {"grid index", sbcPatched32(grid, firstIndexAt, 0xFFFF)},
            {"grid version", sbcPatched32(grid, gridAt.gridsAt + 4, 2009111701)}};
}

}  // namespace nModelFixture
