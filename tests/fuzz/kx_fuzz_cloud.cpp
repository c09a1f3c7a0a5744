// Takes fuzzer bytes as a cloud resource ("cld"): it loads or refuses; an
// accepted one holds a puff count within its tables and saves again to the
// bytes it read, up to the texture path that resolves to nothing here (no
// resource manager exists). Seeds come from the cloud writer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/environment/rCloud.h"
#include "texture/CloudWriter.h"

namespace {

void writeSeeds(const std::string& folder) {
    nTextureFixture::Cloud cloud;
    writeFuzzSeed(folder + "/default.cld", nTextureFixture::writeCloud(cloud));
    cloud.seed = 7;
    cloud.oriented = 1;
    cloud.mirrorFlags = 3;
    cloud.puffs.resize(3);
    cloud.puffs[1].startTime = 10;
    cloud.puffs[2].texRect[2] = cloud.puffs[2].texRect[3] = 32;
    cloud.texture = "sample\\cloud\\cloud";
    writeFuzzSeed(folder + "/three.cld", nTextureFixture::writeCloud(cloud));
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
    rCloud cloud;
    if (!cloud.load(stream)) return 0;
    if (cloud.mPuffNum > rCloud::PUFF_CAPACITY || size < rCloud::FIXED_BYTES) abort();
    std::vector<uint8_t> out(rCloud::FIXED_BYTES + 64);
    KxMemoryStream written;
    written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
    if (!cloud.save(written) || written.tell() != rCloud::FIXED_BYTES) abort();
    // Only the two padding bytes are written as zero whatever was read.
    for (size_t i = 0; i < rCloud::FIXED_BYTES - 1; ++i) {
        const bool zeroed = i == 14 || i == 15;
        if (!zeroed && out[i] != bytes[i]) abort();
    }
    return 0;
}
