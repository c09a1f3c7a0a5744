#pragma once
// Writer of convex hull files ("hul") for tests and fuzz seeds, after the
// file layout alone: the vertices, each vertex's neighbour count, the
// neighbour table's stride, the neighbour lists without padding, the box
// (maximum first) and the bounding sphere.
#include <array>
#include <cstdint>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t kHulMagic = 0x004C5548;  // "HUL" and a zero byte

struct HulShape {
    uint32_t version = 2;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::vector<uint32_t>> neighbors;  // one list per vertex
    uint32_t stride = 0;                           // 0: the longest list
    std::array<float, 3> boxMax{};
    std::array<float, 3> boxMin{};
    std::array<float, 4> sphere{};  // centre, radius
};

std::vector<uint8_t> hulFile(const HulShape& shape);

// The cube (-h..h)^3: vertex i has x = +h when bit 0 of i is set, y by bit
// 1, z by bit 2; its three neighbours differ in one bit each, in bit order.
HulShape hulCube(float half = 1.0f);

// Files that load (empty, the cube, a version word with upper bytes, a
// padded stride, a short tail) and files that break one rule each.
std::vector<Named> validHulFiles();
std::vector<Named> brokenHulFiles();

}  // namespace nModelFixture
