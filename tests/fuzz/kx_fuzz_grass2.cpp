// Takes fuzzer bytes as a painted-ground grass field ("gr2", by its tag) or
// a second grass setting resource ("gr2s"). An accepted field is read as
// online, so that its clusters are generated here a bounded number of
// attempts at a time: every blade must land in its cell's run and the
// packed runs in the vertex buffer. It is then saved and must load again.
// Seeds come from the grass fixture writer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/grass/rGrass2.h"
#include "fx/grass/rGrass2Setting.h"
#include "grass_fixture/Grass2Fixture.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {
sRender* gRender = nullptr;

constexpr u32 ATTEMPTS_PER_CALL = 512;
constexpr u32 CALLS = 8;
constexpr u32 CLUSTERS_GENERATED = 4;

void writeSeeds(const std::string& folder) {
    using nGrassFixture::paintedGround;
    writeFuzzSeed(folder + "/painted.gr2", nGrassFixture::writeGr2(paintedGround({1, 2, 100.0f, 5.0f, 20.0f, 2})));
    nGrassFixture::Gr2 two = paintedGround({2, 1, 50.0f, 5.0f, 40.0f, 1});
    two.settings[1] = "grass\\meadow";
    writeFuzzSeed(folder + "/two.gr2", nGrassFixture::writeGr2(two));
    nGrassFixture::Gr2 baked = paintedGround({1, 1, 10.0f, 1.0f, 1.0f, 1});
    baked.baked = true;
    baked.clusters[0].cache.vertices.assign(3 * 64, 7);
    baked.clusters[0].cache.cells[0].count[0] = 3;
    writeFuzzSeed(folder + "/baked.gr2", nGrassFixture::writeGr2(baked));
    writeFuzzSeed(folder + "/settings.gr2s", nGrassFixture::writeGr2s({}));
}

// Aborts on a run outside the cluster's slots or, once done, outside the
// blades the buffer holds.
void checkCache(const rGrass2::Cluster& cluster, const rGrass2::BladeCache& cache) {
    if (cache.mBlades > cluster.slotCount()) abort();
    u64 sum = 0;
    for (u32 i = 0; i < rGrass2::CELLS; ++i) {
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            const rGrass2::Cell& cell = cache.mCells[i];
            if (cell.mCount[c] > cluster.mCells[i].mCount[c]) abort();
            if (cache.mDone && u64(cell.mFirst[c]) + cell.mCount[c] > cache.mBlades) abort();
            sum += cell.mCount[c];
        }
    }
    if (sum != cache.mBlades) abort();
    if (cache.mDone && cache.mpVertexBuffer != nullptr && cache.mpVertexBuffer->mSize != cache.mBlades * 64) abort();
}

void fuzzField(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 12) {
        const u32 online = 1;
        std::memcpy(bytes.data() + 8, &online, sizeof online);
    }
    rGrass2 grass;
    if (!grass.loadBytes(bytes.data(), bytes.size())) return;
    for (u32 i = 0; i < grass.getClusterNum() && i < CLUSTERS_GENERATED; ++i) {
        rGrass2::Cluster& cluster = *grass.getCluster(i);
        rGrass2::BladeCache* cache = rGrass2::BladeCache::create();
        if (cache == nullptr) abort();
        for (u32 call = 0; call < CALLS && !cache->mDone; ++call) {
            grass.generate(cluster, *cache, ATTEMPTS_PER_CALL);
            checkCache(cluster, *cache);
        }
        rGrass2::BladeCache::destroy(cache);
    }
    KxMemoryStream saved;
    if (!grass.save(saved, 0)) return;
    rGrass2 again;
    if (!again.loadBytes(static_cast<const u8*>(saved.getBuffer()), saved.tell())) abort();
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
    if (size >= 4 && std::memcmp(data, "PGRS", 4) == 0) {
        fuzzField(data, size);
    } else {
        rGrass2Setting setting;
        if (setting.loadBytes(data, size)) {
            KxMemoryStream saved;
            if (!setting.save(saved)) abort();
        }
    }
    flushFuzzRender(gRender);
    return 0;
}
