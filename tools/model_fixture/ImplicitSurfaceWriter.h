#pragma once
// Implicit-surface files ("is"): the magic "IS_n", a 0 word, the primitive
// count with one 44-byte record each (box maximum, box minimum, start
// index, index count, base vertex, stride, vertex-format hash), then the
// vertex bytes and the 16-bit index bytes, each after its byte size.
#include <array>
#include <cstdint>
#include <vector>

#include "ModelWriter.h"

namespace nModelFixture {

struct SurfacePrimitive {
    std::array<float, 3> boxMax{};
    std::array<float, 3> boxMin{};
    uint32_t startIndex = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t stride = 12;
    uint32_t formatHash = 0;
};

struct ImplicitSurface {
    uint32_t secondWord = 0;
    std::vector<SurfacePrimitive> primitives;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
};

std::vector<uint8_t> implicitSurfaceFile(const ImplicitSurface& surface);
// A closed box of eight positions (12-byte stride) and twelve triangles.
ImplicitSurface boxSurface(const std::array<float, 3>& low, const std::array<float, 3>& high);
// Valid files: the box, an empty file, an unknown format hash, two ranges.
std::vector<Named> validImplicitSurfaces();
// Files a careful loader refuses, each named for why.
std::vector<Named> brokenImplicitSurfaces();

}  // namespace nModelFixture
