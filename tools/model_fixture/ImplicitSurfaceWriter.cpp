#include "ImplicitSurfaceWriter.h"

#include "FixtureBytes.h"

namespace nModelFixture {

std::vector<uint8_t> implicitSurfaceFile(const ImplicitSurface& surface) {
    std::vector<uint8_t> out;
    put32(out, 0x6E5F5349u);
    put32(out, surface.secondWord);
    put32(out, uint32_t(surface.primitives.size()));
    for (const SurfacePrimitive& p : surface.primitives) {
        putFloats(out, p.boxMax.data(), 3);
        putFloats(out, p.boxMin.data(), 3);
        put32(out, p.startIndex);
        put32(out, p.indexCount);
        put32(out, p.baseVertex);
        put32(out, p.stride);
        put32(out, p.formatHash);
    }
    put32(out, uint32_t(surface.vertices.size()));
    out.insert(out.end(), surface.vertices.begin(), surface.vertices.end());
    put32(out, uint32_t(surface.indices.size()));
    out.insert(out.end(), surface.indices.begin(), surface.indices.end());
    return out;
}

ImplicitSurface boxSurface(const std::array<float, 3>& low, const std::array<float, 3>& high) {
    ImplicitSurface surface;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const float p[3] = {corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 4 ? high[2] : low[2]};
        putFloats(surface.vertices, p, 3);
    }
    // Two triangles per face, wound outwards.
    const uint16_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : faces) {
        for (uint16_t index : face) put16(surface.indices, index);
    }
    SurfacePrimitive primitive;
    primitive.boxMax = high;
    primitive.boxMin = low;
    primitive.indexCount = 36;
    surface.primitives.push_back(primitive);
    return surface;
}

std::vector<Named> validImplicitSurfaces() {
    std::vector<Named> files;
    files.push_back({"box", implicitSurfaceFile(boxSurface({-1, -1, -1}, {1, 1, 1}))});
    files.push_back({"empty", implicitSurfaceFile(ImplicitSurface{})});
    ImplicitSurface unknown = boxSurface({0, 0, 0}, {2, 3, 4});
    unknown.primitives[0].formatHash = 0xDEADB000u;
    files.push_back({"unknown_format", implicitSurfaceFile(unknown)});
    ImplicitSurface halves = boxSurface({-2, 0, -2}, {2, 1, 2});
    halves.primitives[0].indexCount = 18;
    SurfacePrimitive second = halves.primitives[0];
    second.startIndex = 18;
    halves.primitives.push_back(second);
    files.push_back({"two_ranges", implicitSurfaceFile(halves)});
    return files;
}

std::vector<Named> brokenImplicitSurfaces() {
    std::vector<Named> files;
    const ImplicitSurface box = boxSurface({-1, -1, -1}, {1, 1, 1});
    const std::vector<uint8_t> whole = implicitSurfaceFile(box);
    std::vector<uint8_t> magic = whole;
    magic[3] = 'm';
    files.push_back({"bad_magic", magic});
    ImplicitSurface second = box;
    second.secondWord = 1;
    files.push_back({"second_word_1", implicitSurfaceFile(second)});
    std::vector<uint8_t> count = whole;
    count[8] = 0xFF, count[9] = 0xFF, count[10] = 0xFF, count[11] = 0xFF;
    files.push_back({"huge_count", count});
    std::vector<uint8_t> vertexSize = whole;
    const size_t vertexWord = 12 + 44;
    vertexSize[vertexWord + 3] = 0x7F;
    files.push_back({"vertex_size_past_end", vertexSize});
    files.push_back({"ends_early", std::vector<uint8_t>(whole.begin(), whole.end() - 3)});
    files.push_back({"header_only", std::vector<uint8_t>(whole.begin(), whole.begin() + 12)});
    ImplicitSurface range = box;
    range.primitives[0].startIndex = 30;
    files.push_back({"index_range_past_end", implicitSurfaceFile(range)});
    ImplicitSurface base = box;
    base.primitives[0].baseVertex = 1;
    files.push_back({"base_vertex_past_end", implicitSurfaceFile(base)});
    ImplicitSurface stride = box;
    stride.primitives[0].stride = 0;
    files.push_back({"stride_0", implicitSurfaceFile(stride)});
    ImplicitSurface wide = box;
    wide.primitives[0].stride = 16;
    files.push_back({"stride_past_end", implicitSurfaceFile(wide)});
    // A base and stride whose product with the highest index wraps 64 bits.
    ImplicitSurface wraps = box;
    wraps.primitives[0].baseVertex = 0xFFFFFFFFu;
    wraps.primitives[0].stride = 0xFFFF0002u;
    files.push_back({"stride_wraps", implicitSurfaceFile(wraps)});
    return files;
}

}  // namespace nModelFixture
