// Takes fuzzer bytes as a grass-wind resource ("grw"): the checks, then an
// accepted file saved and loaded again, bound to a point wind and played
// past its end. Seeds come from the grass fixture writer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/io/KxMemoryStream.h"
#include "fuzz/FuzzSeeds.h"
#include "fx/grass/rGrassWind.h"
#include "fx/grass/uGrassWind.h"
#include "grass_fixture/GrassFixture.h"

namespace {
volatile f32 gSink;

void writeSeeds(const std::string& folder) {
    using nGrassFixture::grwKey;
    nGrassFixture::Grw grw;
    grw.maxFrame = 30;
    grw.loop = true;
    grw.autoDeath = true;
    grw.sets.push_back({"mAmplification", 6.0f, 2.0f, {grwKey(10, 0), grwKey(20, 65535)}});
    grw.sets.push_back({"mBasePhaseSpeed", 1.0f, 0.0f, {grwKey(0, 100)}});
    grw.sets.push_back({"mWindGroup", 1.0f, 0.0f, {}});
    writeFuzzSeed(folder + "/tracks.grw", nGrassFixture::writeGrw(grw));
    writeFuzzSeed(folder + "/empty.grw", nGrassFixture::writeGrw({}));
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
    rGrassWind resource;
    if (!resource.loadBytes(data, size)) return 0;
    KxMemoryStream saved;
    if (!resource.save(saved)) std::abort();
    rGrassWind again;
    if (!again.loadBytes(static_cast<const u8*>(saved.getBuffer()), saved.tell()) ||
        again.getParamSetNum() != resource.getParamSetNum()) {
        std::abort();
    }
    uGrassWindPoint wind;
    wind.setResource(&again);
    const u32 frames = again.mMaxFrame < 200 ? again.mMaxFrame + 2 : 200;
    for (u32 i = 0; i < frames; ++i) wind.mBinder.update(1.5f);
    gSink = wind.mAmplification + wind.mAttenuation + wind.mParam.mBasePhaseSpeed;
    wind.setResource(nullptr);
    return 0;
}
