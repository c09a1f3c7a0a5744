// Takes fuzzer bytes as a grass field ("grs"): the checks, then an accepted
// file's box tree walked (every leaf's cluster run inside the vertex buffer,
// every inner box around its children), saved and loaded again. Seeds come
// from the grass fixture writer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/grass/rGrass.h"
#include "grass_fixture/GrassFixture.h"

namespace {
sRender* gRender = nullptr;

void writeSeeds(const std::string& folder) {
    using nGrassFixture::generatedField;
    writeFuzzSeed(folder + "/chain.grs", nGrassFixture::writeGrs(generatedField({1, 3, 2, 100.0f, 20.0f, 2})));
    writeFuzzSeed(folder + "/quads.grs", nGrassFixture::writeGrs(generatedField({0, 2, 3, 50.0f, 10.0f, 3})));
    nGrassFixture::Grs textured = generatedField({1, 1, 1, 10.0f, 5.0f, 1});
    textured.settings[0].textures[0] = {"grass\\albedo", 0x1234};
    writeFuzzSeed(folder + "/textured.grs", nGrassFixture::writeGrs(textured));
    writeFuzzSeed(folder + "/empty.grs", nGrassFixture::writeGrs({}));
}

// Boxes of file floats may hold NaN, which no box contains.
bool finite(const rGrass::cClusterVolume* volume) {
    for (const KxVector3& v : volume->mAABB) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    }
    return true;
}

bool contains(const rGrass::cClusterVolume* outer, const rGrass::cClusterVolume* inner) {
    const KxVector3* a = outer->mAABB;
    const KxVector3* b = inner->mAABB;
    return a[0].x <= b[0].x && a[0].y <= b[0].y && a[0].z <= b[0].z && b[1].x <= a[1].x && b[1].y <= a[1].y &&
           b[1].z <= a[1].z;
}

// The leaves met; aborts on a leaf outside the buffer or a box that does
// not hold its children.
u32 walk(const rGrass& grass) {
    std::vector<const rGrass::cClusterNode*> stack;
    if (grass.mClusterTree.getRoot() != nullptr) stack.push_back(grass.mClusterTree.getRoot());
    u32 leaves = 0;
    while (!stack.empty()) {
        const rGrass::cClusterNode* node = stack.back();
        stack.pop_back();
        const rGrass::cClusterVolume* volume = node->mpVolume;
        if (volume == nullptr) abort();
        if (const rGrass::cCluster* cluster = volume->mpData) {
            if (cluster->mVertexBase < 0 || u64(cluster->mVertexBase) + cluster->mVertexCount > grass.mVertexTotal) {
                abort();
            }
            ++leaves;
            continue;
        }
        for (const rGrass::cClusterNode* child : {node->mpLeft, node->mpRight}) {
            if (child == nullptr) continue;
            if (child->mpVolume != nullptr && finite(child->mpVolume) && !contains(volume, child->mpVolume)) abort();
            stack.push_back(child);
        }
    }
    return leaves;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    gRender = startFuzzRender();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    {
        rGrass grass;
        if (!grass.loadBytes(data, size)) return 0;
        if (walk(grass) != grass.getClusterNum() || grass.mClusterTree.getLeafCount() != grass.getClusterNum()) abort();
        KxMemoryStream saved;
        grass.save(saved);
        rGrass again;
        if (!again.loadBytes(static_cast<const u8*>(saved.getBuffer()), saved.tell())) abort();
        u32 kept = 0;
        for (u32 i = 0; i < grass.getClusterNum(); ++i) kept += grass.getCluster(i)->mVertexCount != 0;
        if (again.getClusterNum() != kept || walk(again) != kept) abort();
    }
    flushFuzzRender(gRender);
    return 0;
}
