#include "model_fixture/HullWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

std::vector<uint8_t> hulFile(const HulShape& shape) {
    std::vector<uint8_t> out;
    put32(out, kHulMagic);
    put32(out, shape.version);
    put32(out, uint32_t(shape.vertices.size()));
    for (const auto& v : shape.vertices) putFloats(out, v.data(), 3);
    uint32_t longest = 0;
    for (size_t i = 0; i < shape.vertices.size(); ++i) {
        const uint32_t count = i < shape.neighbors.size() ? uint32_t(shape.neighbors[i].size()) : 0;
        longest = std::max(longest, count);
        put32(out, count);
    }
    put32(out, shape.stride != 0 ? shape.stride : longest);
    for (size_t i = 0; i < shape.vertices.size() && i < shape.neighbors.size(); ++i) {
        for (uint32_t n : shape.neighbors[i]) put32(out, n);
    }
    putFloats(out, shape.boxMax.data(), 3);
    putFloats(out, shape.boxMin.data(), 3);
    putFloats(out, shape.sphere.data(), 4);
    return out;
}

HulShape hulCube(float half) {
    HulShape cube;
    for (uint32_t i = 0; i < 8; ++i) {
        cube.vertices.push_back({(i & 1) != 0 ? half : -half, (i & 2) != 0 ? half : -half, (i & 4) != 0 ? half : -half});
        cube.neighbors.push_back({i ^ 1u, i ^ 2u, i ^ 4u});
    }
    cube.boxMax = {half, half, half};
    cube.boxMin = {-half, -half, -half};
    cube.sphere = {0, 0, 0, half * std::sqrt(3.0f)};
    return cube;
}

std::vector<Named> validHulFiles() {
    std::vector<Named> files;
    files.push_back({"empty", hulFile(HulShape{})});
    files.push_back({"cube", hulFile(hulCube())});
    HulShape word = hulCube(2.0f);
    word.version = 0x00000102;  // only the low byte counts
    files.push_back({"version_word", hulFile(word)});
    HulShape padded = hulCube();
    padded.stride = 5;
    padded.neighbors[7].pop_back();  // lists shorter than the stride
    files.push_back({"padded_stride", hulFile(padded)});
    files.push_back({"short_tail", hulFile(hulCube())});
    files.back().bytes.resize(files.back().bytes.size() - 16);  // no sphere: it reads as zeros
    return files;
}

std::vector<Named> brokenHulFiles() {
    std::vector<Named> files;
    const HulShape base = hulCube();
    auto variant = [&files, &base](const char* name, auto change) {
        HulShape shape = base;
        change(shape);
        files.push_back({name, hulFile(shape)});
    };
    variant("magic", [](HulShape&) {});
    files.back().bytes[0] = 'h';
    variant("version", [](HulShape& s) { s.version = 3; });
    variant("count_above_stride", [](HulShape& s) {
        s.stride = 3;
        s.neighbors[2].push_back(7);
    });
    variant("neighbor_index", [](HulShape& s) { s.neighbors[5][1] = 8; });
    variant("non_finite", [](HulShape& s) { s.vertices[3][1] = std::numeric_limits<float>::quiet_NaN(); });
    variant("non_finite_box", [](HulShape& s) { s.boxMax[1] = std::numeric_limits<float>::infinity(); });
    variant("negative_radius", [](HulShape& s) { s.sphere[3] = -1.0f; });
    variant("vertex_count", [](HulShape&) {});
    files.back().bytes[10] = 0x40;  // vertices past the data
    variant("neighbor_total", [](HulShape&) {});
    files.back().bytes[12 + 12 * 8 + 4 * 4 + 2] = 0x10;  // vertex 4's list past the data
    variant("truncated", [](HulShape&) {});
    files.back().bytes.resize(12 + 16 * 8 + 4 + 4 * 20);  // inside the neighbour lists
    return files;
}

}  // namespace nModelFixture
