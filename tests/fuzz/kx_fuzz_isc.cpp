// Loads fuzzer bytes as an image-space collision file ("isc"): only files of
// the whole layout load, and a loaded one saves back to the bytes it read
// (the back-pass word written as 0 or 1). The camera of a loaded box is
// finite or not made at all. The target writes its own seeds (the fixture's
// valid and broken files).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "model_fixture/IscWriter.h"
#include "physics/secondary/rISC.h"
#include "physics/secondary/uISC.h"

namespace {

void writeSeeds(const std::string& folder) {
    for (auto* list : {nModelFixture::validIscFiles, nModelFixture::brokenIscFiles})
        for (const nModelFixture::Named& file : list()) writeFuzzSeed(folder + "/" + file.name + ".isc", file.bytes);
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
    if (size > (1u << 16)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    auto* resource = kxNew<rISC>();
    if (resource->load(stream)) {
        if (size < rISC::FILE_SIZE) abort();
        u8 saved[rISC::FILE_SIZE] = {};
        KxMemoryStream out;
        out.attach(saved, sizeof(saved), KxMemoryStream::WRITABLE);
        if (!resource->save(out) || out.tell() != rISC::FILE_SIZE) abort();
        u8 expected[rISC::FILE_SIZE];
        std::memcpy(expected, data, sizeof(expected));
        const u32 useBack = expected[80] | expected[81] | expected[82] | expected[83];
        std::memset(expected + 80, 0, 4);
        expected[80] = useBack != 0 ? 1 : 0;
        if (std::memcmp(saved, expected, sizeof(saved)) != 0) abort();
        uISC::BoxCamera camera;
        if (uISC::buildBoxCamera(resource->mCam, camera)) {
            for (const auto& row : camera.mViewProj.m)
                for (f32 v : row)
                    if (!std::isfinite(v)) abort();
            if (!std::isfinite(camera.mDepthAxis.x + camera.mDepthAxis.y + camera.mDepthAxis.z)) abort();
        }
    }
    kxDelete(resource);
    return 0;
}
