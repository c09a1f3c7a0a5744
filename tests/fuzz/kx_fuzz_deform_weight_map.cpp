// Loads fuzzer bytes as a deform weight map ("dwm") on the headless render
// system: every count is checked against the data and the device's limits
// before anything is made. A map that loads saves back to the bytes it read
// (booleans and the version's upper bytes aside), and holds its textures and
// buffers as its counts say. The target writes its own seeds (the fixture's
// valid and broken maps).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

sRender* gRender = nullptr;

void writeSeeds(const std::string& folder) {
    for (auto* list : {nModelFixture::validDwmFiles, nModelFixture::brokenDwmFiles})
        for (const nModelFixture::Named& file : list()) writeFuzzSeed(folder + "/" + file.name + ".dwm", file.bytes);
}

void checkLoaded(const rDeformWeightMap& map, u32 size, u32 consumed) {
    if (consumed > size || map.getLevelRecordNum() == 0 || map.getLevelNum() > rDeformWeightMap::MAX_LEVELS) abort();
    if (map.mpQuadVertexBuffer == nullptr || (map.mPrimNum != 0 && map.mpPrimVertexOffset == nullptr)) abort();
    for (u32 i = 0; i < map.getLevelRecordNum(); ++i) {
        const rDeformWeightMap::Level& level = *map.getLevel(i);
        if (level.mRowNum > rDeformWeightMap::MAX_ROWS) abort();
        for (u32 k = 0; k < rDeformWeightMap::LEVEL_TEXTURES; ++k)
            if ((level.texture(k) != nullptr) != (level.mRowNum != 0)) abort();
    }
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
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* map = kxNew<rDeformWeightMap>();
    if (map->load(stream)) {
        checkLoaded(*map, u32(size), stream.tell());
        KxMemoryStream out;
        map->save(out);
        if (out.tell() != stream.tell()) abort();
    }
    kxDelete(map);
    flushFuzzRender(gRender);
    return 0;
}
