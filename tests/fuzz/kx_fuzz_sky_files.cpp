// Takes fuzzer bytes as a sky description ("sky") and as a star catalog
// ("stc"): each loads or refuses, an accepted one saves again, and every
// star of an accepted catalog is read. No resource manager exists, so
// texture paths resolve to nothing. Seeds come from the sky writer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/environment/rSky.h"
#include "fx/environment/rStarCatalog.h"
#include "texture/SkyWriter.h"

namespace {
volatile f32 gSink;

void writeSeeds(const std::string& folder) {
    nTextureFixture::Sky sky;
    writeFuzzSeed(folder + "/default.sky", nTextureFixture::writeSky(sky));
    sky.sunTexture = "sample\\sky\\sun";
    sky.moonTexture = "sample\\sky\\moon";
    sky.reverseRotation = 1;
    writeFuzzSeed(folder + "/textured.sky", nTextureFixture::writeSky(sky));
    writeFuzzSeed(folder + "/empty.stc", nTextureFixture::writeStarCatalog({}));
    writeFuzzSeed(folder + "/three.stc",
                  nTextureFixture::writeStarCatalog({{0, 0, 5800, 1}, {1.5f, 0.5f, 9000, 0.2f}, {3, -1, 3000, 4}}));
}

std::vector<uint8_t> saveOf(cResource& resource) {
    std::vector<uint8_t> out(1 << 16);
    KxMemoryStream stream;
    stream.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
    if (!resource.save(stream)) abort();
    out.resize(stream.tell());
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rSky sky;
    if (sky.load(stream)) {
        if (saveOf(sky).size() > size) abort();
    }
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    rStarCatalog catalog;
    if (catalog.load(stream)) {
        if (12 + u64(catalog.getStarNum()) * 16 > size) abort();
        for (u32 i = 0; i < catalog.getStarNum(); ++i) gSink = catalog.getStar(i)->mBrightness;
        if (catalog.getStarNum() < 4096 && saveOf(catalog).size() != 12 + catalog.getStarNum() * 16u) abort();
    } else if (catalog.getStarNum() != 0) {
        abort();
    }
    return 0;
}
