// Loads fuzzer bytes as a skinned collision mesh: a mesh that loads names
// only vertices, palette entries, attribute records and triangles it has,
// saves to the bytes it was read from, and loads again from them to the
// same bytes; one that does not load is left empty.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "physics/static/rDynamicSbc.h"

namespace {

void skinFuzzCheckIndices(const rDynamicSbc& mesh) {
    for (u32 t = 0; t < mesh.getTriangleNum(); ++t) {
        const rDynamicSbc::cTriangle& triangle = mesh.getTriangles()[t];
        for (u16 corner : triangle.mVertex) {
            if (corner >= mesh.getVertexNum()) abort();
        }
        if (mesh.getAttribute(triangle.mAttribute) == nullptr) abort();
    }
    for (u32 v = 0; v < mesh.getVertexNum(); ++v) {
        for (u32 slot = 0; slot < rDynamicSbc::INFLUENCES; ++slot) {
            const u32 bone = mesh.getBoneIndices()[v] >> (8 * slot) & 0xFF;
            if (rDynamicSbc::usesInfluence(mesh.getWeights()[v], slot) && bone >= mesh.getBoneNum()) abort();
        }
    }
    for (u32 p = 0; p < mesh.getPartsNum(); ++p) {
        const rDynamicSbc::cPart& part = *mesh.getPart(p);
        for (u32 n = 0; n < part.mCount; ++n) {
            if (part.mpTriangles[n] >= mesh.getTriangleNum()) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rDynamicSbc* mesh = kxNew<rDynamicSbc>();
    FuzzBlockInput input(data, size);
    if (mesh->read(input.bounded)) {
        skinFuzzCheckIndices(*mesh);
        const std::vector<uint8_t> saved = fuzzWrittenBytes([&](KxBinaryWriter& w) { mesh->write(w); });
        if (saved.size() != input.bounded.position() || !std::equal(saved.begin(), saved.end(), data)) abort();
        rDynamicSbc* again = kxNew<rDynamicSbc>();
        FuzzBlockInput reread(saved);
        if (!again->read(reread.bounded)) abort();
        if (fuzzWrittenBytes([&](KxBinaryWriter& w) { again->write(w); }) != saved) abort();
        kxDelete(again);
    } else if (mesh->getVertexNum() != 0 || mesh->getTriangleNum() != 0 || mesh->getPartsNum() != 0 ||
               mesh->getBoneNum() != 0 || mesh->getAttributeNum() != 0) {
        abort();
    }
    kxDelete(mesh);
    return 0;
}
